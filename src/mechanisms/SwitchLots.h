#ifndef ORVANE_MECHANISMS_SWITCHLOTS_H
#define ORVANE_MECHANISMS_SWITCHLOTS_H

#include <cstddef>
#include <map>
#include <tuple>
#include <vector>

#include "engine/Vector3D.h"
#include "world/QuadsMonde.h"

class Frustum;
class Objet;
class Switch;
class Texture;

// The game's switches at rest drawn in batches: one vertex buffer per square
// chunk of the ground and texture, holding the finished geometry of every
// switch of the chunk, drawn with one call of triangles and no matrix
// change, skipped when its box lies out of view. Of a batch in view only the
// switches that may be in view are sent, and of them, when the renderer culls
// back faces anyway, only the faces turned towards the eye, as the static
// scenery does. A far push button is sent with fewer slices, every second or
// fourth corner of its rings, as display() draws it there. A switch is at rest while it is active, drawn, neither
// flying nor selected, has no wait of its script pending, has a texture and
// the push-button or box look; its batch is made again when one of its
// switches is pressed, re-armed, moved, resized or leaves or joins it. Every
// other switch is drawn on its own, by its display(), which also resumes its
// pending wait. The picture is the one the switches draw one by one.
//
// Every frame the game hands the whole object list to dessiner (before it
// draws the objects one by one) and asks tient() of each object it would
// draw: a switch held in a batch is only bound, as an object out of view is.
class SwitchLots
{
public:
    SwitchLots() = default;
    ~SwitchLots() = default;
    SwitchLots(const SwitchLots&) = delete;
    SwitchLots& operator=(const SwitchLots&) = delete;

    // Sorts the switches of objets into batches, makes again the batches
    // that changed and draws those vue may see. Needs a current GL context
    // (without one nothing is batched: every switch draws itself).
    void dessiner(const std::vector<Objet*>& objets, const Frustum& vue);
    // Whether o is a switch the last dessiner drew in a batch.
    static bool tient(const Objet* o);
    // Deletes the buffers while a GL context is current, and forgets them.
    void liberer();

    // Batches holding switches, and those the last dessiner drew.
    std::size_t lots() const;
    unsigned lotsDessines() const { return m_dessines; }
    // Triangles the last dessiner sent.
    std::size_t triangles() const { return m_triangles; }

private:
    using Cle = std::tuple<int, int, const Texture*>;
    struct Lot
    {
        Cle cle;
        // The buffer of its corners, and each switch's sphere and first
        // corner and first face plane: a push button's side quads, then its
        // lid's; a box's six quads.
        unsigned liste = 0;
        struct Piece
        {
            Vector3D centre;
            double rayon = 0;
            unsigned premier = 0, premierPlan = 0;
            bool boite = false;
            // A push button's radius and the sphere whose scale on the
            // screen picks how many of its slices are sent.
            double rayonBouton = 0;
            Vector3D centreBouton;
            double rayonSphereBouton = 0;
        };
        std::vector<Piece> pieces;
        std::vector<PlanQuad> plans;
        std::vector<Switch*> membres;
        std::size_t anciensMembres = 0;
        bool sale = true;
        Vector3D bas, haut;
        Texture* texture = nullptr;
    };
    void compiler(Lot& lot);

    std::vector<Lot> m_lots;
    std::map<Cle, std::size_t> m_index;
    unsigned m_generation = 0;
    unsigned m_dessines = 0;
    std::size_t m_triangles = 0;
    // Storage for the geometry of a batch being made, kept from one to the next.
    std::vector<float> m_sommets;
    // This frame's: the triangles' corners of a batch, which faces the
    // renderer culls.
    std::vector<unsigned> m_indices;
    OrientationQuads m_orientation;
};

#endif
