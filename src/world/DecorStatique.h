#ifndef ORVANE_WORLD_DECORSTATIQUE_H
#define ORVANE_WORLD_DECORSTATIQUE_H

#include <utility>
#include <vector>

#include "engine/Vector3D.h"

class Frustum;
class Objet;
class Texture;

// The scenery that never moves, compiled once per map into display lists.
// The objects that tell their drawing's extent (Objet::sphereDessin) are
// batched: one list per square chunk of the ground and texture they draw
// with, skipped when its box lies out of view. The others, and the last
// object, keep a list each and run after the batches in their order, each
// given the texture binding the objects before it would have left. liste()
// calls all of it: the picture is the one the objects draw one after the
// other. The owner frees the lists with liberer (the lists belong to the
// context they were made in, which may be gone by destruction).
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
    // The same picture, each run of batches with one binding drawn nearest
    // oeil first, so that what they hide costs the renderer little.
    void dessiner(const Frustum& vue, const Vector3D& oeil) const;
    // Objects the last dessiner drew.
    unsigned dessines() const { return m_dessines; }
    // Display lists the last dessiner called.
    unsigned appels() const { return m_appels; }

private:
    // A list of the scenery: a batch of objects or one object.
    struct Element
    {
        unsigned liste = 0;
        Vector3D bas, haut;        // box around what it draws (batches)
        Vector3D centre;           // sphere around what it draws (one object)
        double rayon = 0;
        bool evitable = false;     // may be skipped when out of view
        bool lot = false;          // a batch: the box tells its extent
        const Texture* avant = nullptr;  // binding it is drawn with (null: the one found)
        const Texture* apres = nullptr;  // binding it leaves
        unsigned objets = 0;
    };
    void appeler(const Element& e, const Texture*& liee, bool& premiere) const;

    unsigned m_liste = 0;
    unsigned m_nombre = 0;  // lists made, m_liste included
    std::vector<Element> m_elements;
    mutable unsigned m_dessines = 0;
    mutable unsigned m_appels = 0;
    mutable std::vector<std::pair<double, std::size_t>> m_ordre;  // (distance², element) of a run
};

#endif
