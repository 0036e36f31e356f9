#ifndef ORVANE_WORLD_FIELDCOLLISION_H
#define ORVANE_WORLD_FIELDCOLLISION_H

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
    }
    void clearInsts() { m_inst.clear(); }
    // Appends o unless it is listed already.
    void addInstance(Objet* o);
    // Removes o, keeping the others in order; an absent o is ignored.
    void findAndDeleteObj(Objet* o);
    bool holds(const Objet* o) const;

    std::vector<Objet*> getInsts() const { return m_inst; }
    std::vector<Case*> getCases() const { return cases; }
    const std::vector<Objet*>& insts() const { return m_inst; }
    const std::vector<Case*>& casesRef() const { return cases; }
    // True when the bucket holds at least one cell or one object.
    bool fieldPris() const { return !cases.empty() || !m_inst.empty(); }
    Info* getInfo() { return &m_info; }

    // Whether o may stand where it is, against the objects and cells of this
    // bucket, applying everything touching them entails (messages, damage,
    // notices, pushing, switching off). Called by the grid's terrain test.
    bool move_okay(Objet* o);

private:
    Vector3D m_position;
    Vector3D m_taille;
    std::vector<Case*> cases;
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
    std::vector<Objet*> m_inst;
    int m_cote = 1;
    Info m_info;
};

#endif
