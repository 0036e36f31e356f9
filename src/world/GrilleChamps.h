// The walk over the collision buckets that a box covers, shared by the grid's
// contact tests and the camera's pass.
#ifndef ORVANE_WORLD_GRILLECHAMPS_H
#define ORVANE_WORLD_GRILLECHAMPS_H

#include "world/FieldCollision.h"
#include "world/Grille.h"
#include "world/Objet.h"

template <class F>
void Grille::forEachField(Objet* o, F&& f) const
{
    if (o == nullptr || m_field_collision.empty())
        return;
    coord from, to;
    fieldRange(o->getPos(), o->getTaille(), from, to);
    for (int i = from.x; i <= to.x; ++i)
        for (int j = from.y; j <= to.y; ++j)
            for (int k = from.z; k <= to.z; ++k)
                if (FieldCollision* field = getField(i, j, k))
                    f(field);
}

#endif
