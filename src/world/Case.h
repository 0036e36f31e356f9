#ifndef ORVANE_WORLD_CASE_H
#define ORVANE_WORLD_CASE_H

#include <string>

#include "world/Triangles.h"

class Objet;

// One terrain cell of the grid: a surface with a kind. Kind 0 is an empty
// placeholder that never blocks and is never saved; giving a shape sets the
// kind to 1. Cells are copied by value.
class Case : public Triangles
{
public:
    explicit Case(int sorte);

    // Sets the kind to 1, then builds shape d.
    void pente(int d) override;
    using Triangles::move_okay;
    // True for a placeholder; otherwise the surface's point form.
    bool move_okay(Vector3D v) override;
    // True for a placeholder; otherwise whether the surface leaves o's body free.
    virtual bool move_okay(Objet* o);

    void setSorte(int s) { m_sorte = s; }
    int getSorte() const { return m_sorte; }
    // "plat", "pente", "coin" or "creu" (the editor's brush); other names change nothing.
    void setPenteType(const std::string& name);
    // A quarter turn of the shape within its family: 1 anticlockwise seen from
    // above, -1 back; the shape is then rebuilt.
    void tourner(int i);

private:
    int m_sorte;
};

#endif
