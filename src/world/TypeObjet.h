#ifndef ORVANE_WORLD_TYPEOBJET_H
#define ORVANE_WORLD_TYPEOBJET_H

#include <cstdint>
#include <iosfwd>
#include <string>

// The type name of an object together with a small tag for the names the
// movement, collision, rules and drawing passes tell apart every frame.
// Every assignment of a name looks its tag up once, so those passes compare
// tags instead of strings; any other name has the tag Autre.
class TypeObjet
{
public:
    enum class Genre : std::uint8_t {
        Autre,
        Ambient,
        Block,
        Bonus,
        Camera,
        Canon,
        Cone,
        Cylindre,
        Decor,
        Eau,
        Herbe,
        Heros,
        Kingslime,
        LDC,
        Monstre,
        Npc,
        Pente,
        Porte,
        Rock,
        Spawner,
        Switch,
        TargetMove,
        Teleporteur,
        Well,
    };

    explicit TypeObjet(const std::string& nom) : m_genre(genreDe(nom)), m_nom(nom) {}
    TypeObjet& operator=(const std::string& nom)
    {
        m_nom = nom;
        m_genre = genreDe(nom);
        return *this;
    }
    TypeObjet& operator=(const char* nom) { return *this = std::string(nom); }

    const std::string& nom() const { return m_nom; }
    operator const std::string&() const { return m_nom; }
    Genre genre() const { return m_genre; }

    // The tag of a type name.
    static Genre genreDe(const std::string& nom);

    friend bool operator==(const TypeObjet& a, const std::string& b) { return a.m_nom == b; }
    friend bool operator==(const TypeObjet& a, const char* b) { return a.m_nom == b; }
    friend bool operator!=(const TypeObjet& a, const std::string& b) { return a.m_nom != b; }
    friend bool operator!=(const TypeObjet& a, const char* b) { return a.m_nom != b; }
    friend std::ostream& operator<<(std::ostream& out, const TypeObjet& t);

private:
    // The tag first: the collision scans read it next to the boxes before them.
    Genre m_genre;
    std::string m_nom;
};

#endif
