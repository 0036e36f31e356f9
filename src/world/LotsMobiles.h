#ifndef ORVANE_WORLD_LOTSMOBILES_H
#define ORVANE_WORLD_LOTSMOBILES_H

#include <vector>

#include "world/QuadsMonde.h"

class Frustum;
class Objet;
class Texture;

// The moving objects of a frame drawn by texture: the objects that tell
// their quads in the world (Objet::quadsMonde) are gathered, one array per
// binding, and drawn in one call each when an object that draws itself
// comes or at the end of the frame's list. The picture is the one the
// objects draw one after the other (they are opaque and depth-tested), and
// the state left is theirs: the binding, normal and texture coordinates the
// last of them would leave. An object out of view draws nothing but still
// makes its texture the binding, as it does when drawn on its own. Where the
// renderer culls back faces, the faces turned away from the eye are not sent.
// The arrays are kept from frame to frame.
class LotsMobiles
{
public:
    // Takes o (true) when it is out of view or tells its quads; false when
    // it must draw itself (after vider()).
    bool ajouter(Objet* o, const Frustum& vue);
    // Draws what was gathered and leaves the state the objects would have left.
    void vider();
    // Draw calls the last vider() made (for the benchmarks and tests).
    unsigned appels() const { return m_appels; }

private:
    struct Groupe
    {
        Texture* texture = nullptr;  // null: the binding found before the objects
        std::vector<SommetMonde> quads;
    };
    std::vector<Groupe> m_groupes;
    std::size_t m_utilises = 0;  // groups in use this round
    Texture* m_liee = nullptr;   // binding the objects taken so far leave
    bool m_lie = false;          // one of them bound a texture
    SommetMonde m_reste{};
    bool m_avecReste = false;
    unsigned m_appels = 0;
    OrientationQuads m_orientation;  // read at the first object of a round
    bool m_orientationLue = false;
};

#endif
