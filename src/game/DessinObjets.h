#ifndef ORVANE_GAME_DESSINOBJETS_H
#define ORVANE_GAME_DESSINOBJETS_H

#include <vector>

#include "mechanisms/SwitchLots.h"
#include "world/DecorStatique.h"
#include "world/LotsMobiles.h"

class Frustum;
class Gtexture;
class Objet;
class Vector3D;

// The objects of a scene drawn the way a frame of play draws them: the still
// scenery compiled once and drawn nearest the eye first, the switches at rest
// in batches, and the other objects of the pass gathered by texture; an
// object that tells the extent of its drawing and lies out of view is only
// bound, as its drawing would have bound its texture. Water, sprites, shots,
// teleport effects and composite objects with sprite parts are not of the
// pass: the owner draws them later in its frame, each at its place.
class DessinObjets
{
public:
    DessinObjets() = default;
    DessinObjets(const DessinObjets&) = delete;
    DessinObjets& operator=(const DessinObjets&) = delete;

    // Whether o belongs to the still scenery (compiled once).
    static bool statique(Objet* o);
    // Whether the pass draws o: it is in the scenery or among the objects
    // drawn one after the other.
    static bool dessine(Objet* o);

    // Frees what was compiled before, then compiles the still scenery of
    // objets. Needs a current GL context; without one nothing is compiled.
    void compiler(const std::vector<Objet*>& objets);
    // o is about to be destroyed: the scenery lets go of it.
    void oublier(const Objet* o) { m_decor.oublier(o); }
    // Whether o was compiled into the scenery and has left it since, having
    // changed in play: it is drawn one by one now.
    bool sorti(const Objet* o) const { return m_decor.sorti(o); }
    // Deletes the lists and buffers while a GL context is current, and
    // forgets them.
    void liberer();
    // The list drawing the whole scenery; 0 when none is compiled.
    unsigned liste() const { return m_decor.liste(); }
    const DecorStatique& decor() const { return m_decor; }

    // The pass: the scenery vue may see, nearest oeil first, once the
    // objects of it that changed have left it (DecorStatique::suivre; liste()
    // may then name another list); the switches at rest; then the other
    // objects of the pass, those that left the scenery among them, in the
    // order of objets.
    // gtext's last binding is forgotten before the objects draw.
    void dessiner(const std::vector<Objet*>& objets, const Frustum& vue, const Vector3D& oeil, Gtexture* gtext);

private:
    DecorStatique m_decor;
    SwitchLots m_switches;
    LotsMobiles m_mobiles;
};

#endif
