/*
 * Keeps the editor's brush in step with the current cell and the template object, and applies it
 * to the grid. followMove sets the brush position, and display moves the current cell there and
 * lays the brush cells out again. The terrain operations use the cells as last laid out, so they
 * act on that layout and not directly on the brush position.
 */
#include "editor/Eobj.h"

#include <cmath>

#include "world/Grille.h"
#include "world/Objet.h"

void Eobj::setTexture(Texture* t)
{
    if (m_type == "case" && ca != nullptr)
        ca->setTexture(t);
    else if (m_type == "objet" && ob != nullptr)
        ob->setTexture(t);
}

void Eobj::setPenteType(const std::string& nom)
{
    if (ca != nullptr)
        ca->setPenteType(nom);
}

void Eobj::setCoteCase(int n)
{
    if (n < 1)
        n = 1;
    // An odd side leaves one cell in the middle: n = 3 gives 5, so 25 cells with offsets -2 to 2.
    // Until the first call the list is empty and terrain operations do nothing.
    cotecase = 2 * n - 1;
    cases.resize(static_cast<std::size_t>(cotecase) * static_cast<std::size_t>(cotecase), Case(0));
    actuCases();
}

void Eobj::actuCases()
{
    if (ca == nullptr)
        return;
    const int demi = (cotecase - 1) / 2;
    int dx = -demi, dy = -demi;
    const Vector3D centre = ca->getPos();
    for (Case& c : cases) {
        c.setTexture(ca->getTexture());
        c.adjPos(centre + Vector3D(dx, dy, 0));
        c.pente(ca->getPente());
        if (++dx > demi) {
            dx = -demi;
            ++dy;
        }
    }
}

void Eobj::followMove(double pas)
{
    if (ob == nullptr)
        return;
    const Vector3D p = ob->getPos();
    m_position = Vector3D(std::floor((p.X + 0.5) * pas) / pas, std::floor((p.Y + 0.5) * pas) / pas,
                          std::floor(p.Z * pas) / pas);
}

void Eobj::addCases(Grille* g)
{
    if (g == nullptr)
        return;
    for (const Case& c : cases)
        g->addCase(c, c.getPos());
}

void Eobj::delCases(Grille* g)
{
    if (g == nullptr)
        return;
    for (const Case& c : cases)
        g->delCase(c.getPos());
}

void Eobj::terrainTransform(Grille* g, int d)
{
    if (g == nullptr)
        return;
    for (const Case& c : cases)
        g->transformCase(c.getPos(), d);
}

void Eobj::display()
{
    if (!m_dessin)
        return;
    if (m_type == "case" && ca != nullptr) {
        ca->adjPos(m_position);
        ca->pente(ca->getPente());
        ca->displayCase(false);
        // Must follow the move of the current cell, whose position is the centre of the layout.
        actuCases();
        for (Case& c : cases) {
            c.displayCase(false);
            c.displayBox();
        }
    } else if (m_type == "objet" && ob != nullptr) {
        const Vector3D propre = ob->getPos();
        ob->setPos(m_position);
        ob->display();
        ob->displayBox();
        // followMove snaps from the template's own position, so the snapped one must not stay in
        // it.
        ob->setPos(propre);
    }
}
