#ifndef ORVANE_EDITOR_EOBJ_H
#define ORVANE_EDITOR_EOBJ_H

#include <string>
#include <vector>

#include "engine/Vector3D.h"
#include "world/Case.h"

class Grille;
class Objet;
class Texture;

// The editor's brush. It follows the template object, snapped to a lattice of
// spacing 1/pas. Kind "objet" shows the template object where a placement
// would put it; kind "case" works on a square of terrain cells, the brush
// cells, which copy the shape and texture of the current cell.
class Eobj
{
public:
    Eobj() = default;

    void setOb(Objet* o) { ob = o; }
    void setCa(Case* c) { ca = c; }
    void setType(const std::string& t) { m_type = t; }
    const std::string& getType() const { return m_type; }
    void setDessin(bool d) { m_dessin = d; }
    bool getDessin() const { return m_dessin; }
    Vector3D getPos() const { return m_position; }
    // Kind "case": the current cell's texture; kind "objet": the template's.
    void setTexture(Texture* t);
    // "plat", "pente", "coin" or "creu" for the current cell.
    void setPenteType(const std::string& nom);
    // Brush size n (at least 1): a square of 2n-1 by 2n-1 cells.
    void setCoteCase(int n);
    int getCoteCase() const { return cotecase; }
    // Lays the brush cells row by row along x around the current cell.
    void actuCases();
    // Snaps the position to the template object's: x and y to the nearest
    // step, z down to a step.
    void followMove(double pas);
    // Terrain operations at the brush cells' centres.
    void addCases(Grille* g);
    void delCases(Grille* g);
    void terrainTransform(Grille* g, int d);
    // Draws the template object or the brush cells at the brush position.
    void display();

    const std::vector<Case>& getCases() const { return cases; }

private:
    std::vector<Case> cases;
    Objet* ob = nullptr;
    Case* ca = nullptr;
    std::string m_type;
    Vector3D m_position;
    bool m_dessin = true;
    int cotecase = 1;
};

#endif
