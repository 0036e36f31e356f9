#include "world/Case.h"

#include "world/Objet.h"

Case::Case(int sorte) : m_sorte(sorte) {}

void Case::pente(int d)
{
    m_sorte = 1;
    Triangles::pente(d);
}

bool Case::move_okay(Vector3D v)
{
    if (m_sorte == 0)
        return true;
    return Triangles::move_okay(v);
}

bool Case::move_okay(Objet* o)
{
    if (m_sorte == 0 || o == nullptr)
        return true;
    // The surface's body test, without copying the object's boxes.
    return !blocks(o->getPos(), o->getTailleCol().Z);
}

void Case::setPenteType(const std::string& name)
{
    if (name == "plat")
        pente(-1);
    else if (name == "pente")
        pente(0);
    else if (name == "coin")
        pente(8);
    else if (name == "creu")
        pente(9);
}

namespace {

// The shape one quarter turn away within its family, or the shape itself.
int turned(int shape, int step)
{
    // Each family's cycle, a quarter turn anticlockwise per step.
    static const int kCycles[3][4] = {{0, 3, 1, 2}, {5, 6, 7, 8}, {9, 4, 11, 10}};
    for (const auto& cycle : kCycles)
        for (int k = 0; k < 4; ++k)
            if (cycle[k] == shape)
                return cycle[(k + (step == 1 ? 1 : 3)) % 4];
    return shape;
}

} // namespace

void Case::tourner(int i)
{
    pente(i == 1 || i == -1 ? turned(m_pente, i) : m_pente);
}
