#ifndef ORVANE_WORLD_DECORSTATIQUE_H
#define ORVANE_WORLD_DECORSTATIQUE_H

#include <vector>

#include "engine/Vector3D.h"

class Frustum;
class Objet;
class Texture;

// The scenery that never moves, compiled once per map into display lists: one
// per object, in the order given, and liste() calling them all in that order.
// dessiner skips the objects that tell their drawing's extent
// (Objet::sphereDessin) when it lies out of view, and gives the next list that
// runs the texture binding the skipped ones would have left: the picture is
// the one liste() draws. The owner frees the lists with liberer (the lists
// belong to the context they were made in, which may be gone by destruction).
class DecorStatique
{
public:
    DecorStatique() = default;
    DecorStatique(const DecorStatique&) = delete;
    DecorStatique& operator=(const DecorStatique&) = delete;

    // Frees the previous lists, then compiles objets (drawn with display()).
    // Needs a current GL context.
    void compiler(const std::vector<Objet*>& objets);
    // Deletes the lists while a GL context is current, and forgets them.
    void liberer();
    // The list drawing the whole scenery; 0 when none is compiled.
    unsigned liste() const { return m_liste; }
    // Draws what vue may see of the scenery.
    void dessiner(const Frustum& vue) const;
    // Objects the last dessiner drew.
    unsigned dessines() const { return m_dessines; }

private:
    struct Element
    {
        Vector3D centre;
        double rayon = 0;
        bool evitable = false;     // it told its extent: may be skipped
        const Texture* texture = nullptr;  // what its drawing binds
    };
    unsigned m_liste = 0;
    std::vector<Element> m_elements;
    mutable unsigned m_dessines = 0;
};

#endif
