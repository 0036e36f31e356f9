#ifndef ORVANE_WORLD_FIELDCOLLISION_H
#define ORVANE_WORLD_FIELDCOLLISION_H

#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/Vector3D.h"
#include "world/Info.h"

class Case;
class Objet;

// One collision bucket: a cube of 6 x 6 x 6 cells holding non-owning pointers
// to the terrain cells and the objects that lie in it, and one notice for the
// game loop that the contact rules write.
class FieldCollision
{
public:
    FieldCollision() = default;

    void setPos(Vector3D p) { m_position = p; }
    void setTaille(Vector3D t) { m_taille = t; }
    void setCote(int c) { m_cote = c; }
    Vector3D getPos() const { return m_position; }
    Vector3D getTaille() const { return m_taille; }
    int getCote() const { return m_cote; }

    // Appends a cell (the grid adds each cell once). A cell keeps its place
    // and size while it is in a bucket.
    void addCase(Case* c);
    void clearCases()
    {
        cases.clear();
        m_cotes.clear();
        m_casier = Casier::AFaire;
    }
    // Sorts the cells into the squares of the bucket's plane (the grid calls
    // it once its cells are in; the contact test does it itself otherwise).
    void rangerCases();
    void clearInsts()
    {
        m_inst.clear();
        m_heros.clear();
        m_listes.clear();
    }
    // Appends o unless it is listed already.
    void addInstance(Objet* o);
    // Removes o, keeping the others in order; an absent o is ignored.
    void findAndDeleteObj(Objet* o);
    bool holds(const Objet* o) const;

    std::vector<Objet*> getInsts() const { return m_inst; }
    std::vector<Case*> getCases() const { return cases; }
    const std::vector<Objet*>& insts() const { return m_inst; }
    const std::vector<Case*>& casesRef() const { return cases; }
    // The heroes among the objects, in the same order: what a monster that
    // lands looks for under it, without a look at every monster around.
    const std::vector<Objet*>& heros() const { return m_heros; }
    // True when the bucket holds at least one cell or one object.
    bool fieldPris() const { return !cases.empty() || !m_inst.empty(); }
    Info* getInfo() { return &m_info; }

    // Whether o may stand where it is, against the objects and cells of this
    // bucket, applying everything touching them entails (messages, damage,
    // notices, pushing, switching off). Called by the grid's terrain test.
    bool move_okay(Objet* o);

private:
    // What the contact test reads comes first, together.
    std::vector<Objet*> m_inst;
    std::vector<Case*> cases;
    // The entries of m_inst that are heroes (an object keeps its kind while
    // it is listed).
    std::vector<Objet*> m_heros;
    // The entries of m_inst, asked whether one is there: every moving object
    // is registered again every 200 ms, and a walk of a crowded bucket for
    // each would cost the square of the crowd.
    std::unordered_set<const Objet*> m_listes;
    // For each cell, the square beside which it cannot refuse a mover
    // (Triangles::aCote), widened to the next float outwards and kept next to
    // the others: the contact test passes over the cells plainly beside the
    // mover without reaching them and asks the cell itself about the rest. A
    // free-form quad (never beside) has a square holding every point.
    struct Cote
    {
        float x0, x1, y0, y1;
        bool dehors(const Vector3D& p) const { return p.X < x0 || p.X > x1 || p.Y < y0 || p.Y > y1; }
    };
    std::vector<Cote> m_cotes;
    // The cells by the unit squares of the plane the bucket's cells cover
    // (from m_ox, m_oy, m_nx by m_ny squares): the cells whose square (as in
    // m_cotes) meets square q are m_indices[m_debuts[q]] up to
    // m_indices[m_debuts[q + 1]], in the order of the cells, each with a copy
    // of its square so that a square's list is read in one go; the free-form
    // cells are listed in every square. A mover's base within the squares is
    // asked only of the cells of its square; one outside them only of the
    // free-form cells (m_partout), one that is no number of every cell.
    enum class Casier : std::uint8_t { AFaire, Pret, Aucun };
    Casier m_casier = Casier::AFaire;
    int m_nx = 0, m_ny = 0;
    // The bounds of the cells' squares, and the origin of the squares of the
    // plane: half a square below, so that a cell meets two squares a side.
    double m_x0 = 0, m_y0 = 0, m_x1 = -1, m_y1 = -1;
    double m_ox = 0, m_oy = 0;
    std::vector<std::uint32_t> m_debuts;
    struct Rangee
    {
        Cote cote;
        Case* cellule;
    };
    std::vector<Rangee> m_indices;
    std::vector<std::uint16_t> m_partout;
    // The square holding v on one axis (from the origin o), for v within the squares.
    static int carre(double v, double o) { return static_cast<int>(std::floor(v - o)); }
    // Runs the cell part of the contact test on cell c, whose square is
    // cote; false when it refuses o.
    bool caseOkay(const Cote& cote, Case* c, Objet* o, const Vector3D& base, bool moverHero, bool water);

    Vector3D m_position;
    Vector3D m_taille;
    int m_cote = 1;
    Info m_info;
};

#endif
