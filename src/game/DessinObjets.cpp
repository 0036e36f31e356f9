#include "game/DessinObjets.h"

#include <GL/gl.h>

#include "engine/Frustum.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/Vector3D.h"
#include "platform/Arret.h"
#include "world/Objet.h"

namespace {

// Among the objects drawn one after the other (not the scenery).
bool unParUn(Objet* o)
{
    return o->getGenre() != Objet::Genre::Eau && !o->getStatic() && o->getSprite() == nullptr &&
           o->sculpture != "tir" && o->sculpture != "teleport" &&
           !(o->getGenre() == Objet::Genre::LDC && o->specificBool(3));
}

// Draws o unless it tells the extent of its drawing and that lies out of vue;
// then it only binds its texture as its drawing would have, for the objects
// drawn after it. A switch drawn in a batch is only bound in the same way.
void dessinerSiVu(Objet* o, const Frustum& vue)
{
    Vector3D centre;
    double rayon = 0;
    if (SwitchLots::tient(o) || (o->sphereDessin(centre, rayon) && !vue.voitSphere(centre, rayon))) {
        if (Texture* t = o->getTexture())
            t->bind(false);
        return;
    }
    o->display();
}

} // namespace

bool DessinObjets::statique(Objet* o)
{
    return o->getGenre() != Objet::Genre::Eau && o->getStatic() && o->sculpture.empty();
}

bool DessinObjets::dessine(Objet* o) { return statique(o) || unParUn(o); }

void DessinObjets::compiler(const std::vector<Objet*>& objets)
{
    std::vector<Objet*> statiques;
    for (Objet* o : objets)
        if (statique(o))
            statiques.push_back(o);
    m_decor.compiler(statiques);
}

void DessinObjets::liberer()
{
    m_decor.liberer();
    m_switches.liberer();
}

void DessinObjets::dessiner(const std::vector<Objet*>& objets, const Frustum& vue, const Vector3D& oeil,
                            Gtexture* gtext)
{
    // What a switch, a slot or a path point changed of the scenery shows in
    // the frame it changed in.
    m_decor.suivre();
    m_decor.dessiner(vue, oeil);
    // The renderer may start on the scenery while the objects and what
    // follows them are sent.
    if (m_decor.faces() > 0 || m_decor.appels() > 0)
        glFlush();
    m_switches.dessiner(objets, vue);
    if (gtext != nullptr)
        gtext->setLastBind(nullptr);
    // SIGTERM stops the drawing of a crowd where it is: the picture is not shown.
    const bool sortis = m_decor.sortis();
    for (std::size_t i = 0; i < objets.size() && !arret::demande(); ++i) {
        Objet* o = objets[i];
        const bool unAUn = unParUn(o) || (sortis && statique(o) && o->getSprite() == nullptr && m_decor.sorti(o));
        if (unAUn && !m_mobiles.ajouter(o, vue)) {
            m_mobiles.vider();
            dessinerSiVu(o, vue);
        }
    }
    m_mobiles.vider();
}
