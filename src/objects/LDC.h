#ifndef ORVANE_OBJECTS_LDC_H
#define ORVANE_OBJECTS_LDC_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "world/Objet.h"

class Texture;

// A composite object (type "LDC"): level objects read from an LDC file, kept
// with positions relative to the composite's own position (its base centre
// is the group's origin). Map lines name the file with "ldc:"; LDC files may
// hold LDC lines themselves, so groups nest. The composite draws its
// components inside its own transform and collides as one box (when
// strongest) or through each of its blocking components. One marked as
// environment ("env!") is dissolved into plain map objects by the map
// loaders as soon as its line has been read.
//
// An LDC file holds object lines only, each "@ type:" and that kind's keys;
// every other line (light records included) is skipped token by token. Files come from
// "data/models/ldc/" only. An include of a file that is being read (a file
// that includes itself, directly or through other files) or that nests deeper
// than kMaxProfondeur is left out, with one line naming the file that holds
// it; the rest of every file is kept. A read that brings more than
// kMaxComposants components (or too many bytes) into one composite is refused
// with one line: the outermost composite of that read is left without
// components (and keeps the size of its line).
class LDC : public Objet
{
public:
    static constexpr int kMaxProfondeur = 8;
    static constexpr std::size_t kMaxComposants = 4096;

    // The components the reads of this thread may still bring in, all
    // together (the budget of a map's load; kSansBudget: none). A read that
    // would go beyond it is refused as an oversized one is, and spends what
    // was left; a read that is kept spends what it brought in.
    static constexpr std::size_t kSansBudget = static_cast<std::size_t>(-1);
    static void setBudget(std::size_t n);
    static std::size_t budget();

    LDC();
    LDC(const LDC&) = delete;
    LDC& operator=(const LDC&) = delete;
    // Destroys every component.
    ~LDC() override;

    void display() override;
    // Whether o touches the composite (see the class comment).
    bool collision(Objet* o) override;
    // 1: drops the first component (one step of dissolving); 2: the sprite
    // components face o.
    void specific(Objet* o, int lequel) override;
    // 1: reads the components from the LDC file s.
    void specific(std::string s, int lequel) override;
    // 1: environment; 2: still holds components; 3: a component has a sprite.
    bool specificBool(int lequel, Objet* o = nullptr) override;
    // 1: the path of the LDC file.
    std::string specificString(int lequel, Objet* o = nullptr) override;
    void readObj(TokenReader& in) override;
    std::string ecrireObj() override;
    // The first component, moved to its place in the map (through nested
    // composites); null without components.
    Objet* getCible() override;
    // The components animate with the composite's frame factor.
    void updateTime(double fonction_temps) override;
    void freezMD2(bool f) override;
    // What the ground under a touching hero is made of: the texture of the
    // component touched last, else the composite's own.
    Texture* getTextureSol() const override;
    void setButtons(std::vector<Bouton>* v, bool clear) override;
    void checkClicks(std::vector<Bouton>* v, unsigned int id) override;

    // Loads the components from the LDC file chemin and sizes the composite.
    void readLDC(const std::string& chemin);
    // Reads components from an open LDC text (the file format above); used
    // by readLDC and by tests. source names the text in diagnostics.
    void lireComposants(TokenReader& in);

    const std::vector<Objet*>& getComps() const { return comps; }
    // The boxes its drawn parts fill in the world (a gateway's posts and
    // lintel): each solid part's box and what each part says it draws,
    // turned and placed as the composite draws them.
    void boitesDessinees(std::vector<std::pair<Vector3D, Vector3D>>& boites) const override;
    void conesDessines(std::vector<ConeDessine>& cones) const override;
    bool coneDebout() const;
    const std::vector<Objet*>& getCompsCol() const { return compsCol; }
    const std::string& getChemin() const { return ldc_chemin; }
    bool getEnvironment() const { return environment; }
    void setEnvironment(bool e) { environment = e; }

    // The 25 type names an LDC file may hold, in the order they are tested.
    static const std::vector<std::string>& typesAcceptes();

    // How many parts collision() has asked so far (each blocking part placed
    // in the map and asked in turn), over every composite of this thread.
    static std::uint64_t partsDemandees();

private:
    // readLDC for the file chemin named in the text depuis (null: none), which
    // the diagnostics name.
    void lireFichier(const std::string& chemin, const TokenReader* depuis);
    void viderComposants();
    // Half-sizes enclosing every component, symmetric about the origin in x
    // and y and from the base upwards in z.
    void dimensionner();

    // Where an object may touch what it meets: a box holding every place
    // at which collision() can answer true with it, whatever the other
    // object is; false when no such box is known (shapes that collide by
    // their own surfaces, values that are not finite).
    struct Portee
    {
        double x0, y0, z0, x1, y1, z1;
        bool rencontre(const Portee& b) const
        {
            return x0 <= b.x1 && b.x0 <= x1 && y0 <= b.y1 && b.y0 <= y1 && z0 <= b.z1 && b.z0 <= z1;
        }
    };
    static bool portee(Objet* o, Portee& p);
    // The blocking parts sorted into squares of the plane by their reach,
    // relative to the composite, so that a test asks only the parts near
    // the other object, in their order. Made at the first test after the
    // parts change.
    void indexer();
    void oublierIndex() { m_indexPret = false; }
    // Indexes into compsCol of the parts that may touch what reaches r
    // (relative to the composite; null: all), in compsCol order.
    void candidats(const Portee* r, std::vector<std::uint32_t>& out);

    bool m_indexPret = false;
    std::vector<Portee> m_portees;              // per blocking part, relative
    std::vector<std::uint32_t> m_partout;       // parts asked whatever the place
    std::vector<std::uint32_t> m_debuts, m_rangs;  // squares -> parts
    double m_cote = 1, m_gx0 = 0, m_gy0 = 0;
    int m_nx = 0, m_ny = 0;
    bool m_porteeBornee = false;                // m_porteeTotale holds every part
    Portee m_porteeTotale{0, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> m_marques;       // per part: the query that listed it last
    std::uint32_t m_requete = 0;

    std::string ldc_chemin;
    std::vector<Objet*> comps;
    std::vector<Objet*> compsCol;
    bool environment = false;
    // The last file given would have looped or nested too deep: the
    // composite that read this one leaves it out.
    bool m_inclusionRefusee = false;
    // Texture of the component touched last (the ground under the hero).
    Texture* m_textureSol = nullptr;
};

#endif
