#ifndef ORVANE_TESTS_GAME_GAMETESTOBJECTS_H
#define ORVANE_TESTS_GAME_GAMETESTOBJECTS_H

#include <string>
#include <vector>

#include "engine/GTemps.h"
#include "world/FTypes.h"
#include "world/Info.h"
#include "world/Objet.h"

// Small stand-ins for the kinds the game loop talks to through message codes.
namespace gametest {

// A hero that ignores new damage for 1000 ms after a hit, as the real one does.
class Hero : public Objet
{
public:
    Hero()
    {
        setType("heros");
        setTaille(Vector3D(0.3, 0.3, 0.5));
        setVie(4);
    }
    void perdreVie(int v) override
    {
        garde.couler();
        if (touche && !garde.ecouler(1000))
            return;
        touche = true;
        garde.reset();
        coups.push_back(v);
        Objet::perdreVie(v);
    }
    void specific(Objet* o, int code) override
    {
        codes.push_back(code);
        Objet::specific(o, code);
    }
    bool specificBool(int code, Objet* o) override
    {
        if (code == 22)
            return bouclier;
        if (code == 1 || code == 3)
            return o != nullptr && distance(o) <= (code == 1 ? 5.0 : 2.5);
        return Objet::specificBool(code, o);
    }
    double distance(Objet* o) const { return (o->getPos() - getPos()).length(); }

    std::vector<int> coups;
    std::vector<int> codes;
    bool bouclier = false;

private:
    GTemps garde;
    bool touche = false;
};

// A monster: its species, its removal permit and its spawner id.
class Monstre : public Objet
{
public:
    Monstre() { setType("monstre"); }
    std::string specificString(int code, Objet* o) override
    {
        return code == 1 ? espece : Objet::specificString(code, o);
    }
    bool specificBool(int code, Objet* o) override
    {
        if (code == 2)
            return retirable;
        if (code == 1 && butin) {
            butin = false;
            return true;
        }
        return Objet::specificBool(code, o);
    }
    int* specificIntP(int code, Objet* o) override { return code == 1 ? &spawner : Objet::specificIntP(code, o); }
    void specific(Objet* o, int code) override
    {
        codes.push_back(code);
        Objet::specific(o, code);
    }
    std::string espece = "slime";
    bool retirable = false;
    bool butin = false;
    int spawner = -1;
    std::vector<int> codes;
};

// A spawner that may spawn once per frame while permis is set (and says so
// when asked whether it would).
class Spawner : public Objet
{
public:
    Spawner() { setType("spawner"); }
    bool specificBool(int code, Objet* o) override
    {
        return code == 1 || code == 2 ? permis : Objet::specificBool(code, o);
    }
    std::string specificString(int code, Objet* o) override
    {
        return code == 1 ? sorte : Objet::specificString(code, o);
    }
    void specific(Objet* o, int code) override
    {
        if (code == 1)
            ++morts;
        Objet::specific(o, code);
    }
    bool permis = false;
    std::string sorte = "slime";
    int morts = 0;
};

// A teleporter to another map: writes the change-map notice when touched.
class Teleporteur : public Objet
{
public:
    Teleporteur() { setType("teleporteur"); }
    bool specificBool(int code, Objet* o) override
    {
        return code == 1 ? !destimap.empty() : Objet::specificBool(code, o);
    }
    void modifInfo(Info* i, int) override
    {
        i->texte = {"change map", destimap, "black"};
        i->valeur = {destination.X, destination.Y, destination.Z, -1, 0, 10};
    }
};

// Gives a type name its test class for the life of the guard.
class Enregistrement
{
public:
    Enregistrement(const std::string& nom, FTypeMaker maker) : m_nom(nom) { registerFType(nom, maker); }
    ~Enregistrement() { registerFType(m_nom, nullptr); }
    Enregistrement(const Enregistrement&) = delete;
    Enregistrement& operator=(const Enregistrement&) = delete;

private:
    std::string m_nom;
};

// A flat floor of cells 1..n at height 1, then the given records.
inline std::string carte(const std::string& records, int n = 10)
{
    std::string s = "@ ter_set: xmax: " + std::to_string(n + 2) + " ymax: " + std::to_string(n + 2) + " zmax: 4\n";
    s += records;
    for (int x = 1; x <= n; ++x)
        for (int y = 1; y <= n; ++y)
            s += "@ case: x: " + std::to_string(x) + " y: " + std::to_string(y) + " z: 1 s: 1 p: -1\n";
    return s;
}

} // namespace gametest

#endif
