/*
 * Batches the quads of moving objects by texture. Each object goes through ajouter, which stores
 * its visible faces and records the state it would leave; when ajouter refuses one, vider must run
 * before that object draws itself. vider draws the groups, restores the recorded state and resets
 * the round.
 */
#include "world/LotsMobiles.h"

#include <algorithm>

#include "engine/Frustum.h"
#include "engine/Texture.h"
#include "world/Objet.h"

namespace {

// The texture an object's drawing binds, or null when it binds none.
Texture* liaison(const Objet* o)
{
    Texture* t = o->getTexture();
    return t != nullptr && t->getGtext() != nullptr ? t : nullptr;
}

} // namespace

bool LotsMobiles::ajouter(Objet* o, const Frustum& vue)
{
    Vector3D centre;
    double rayon = 0;
    // An object that gives no sphere is treated as in view.
    if (o->sphereDessin(centre, rayon) && !vue.voitSphere(centre, rayon)) {
        if (Texture* t = liaison(o)) {
            m_liee = t;
            m_lie = true;
        }
        return true;
    }
    Texture* t = liaison(o);
    // An object that binds nothing is drawn with the texture left by those before it: after one
    // that binds T, it joins T's group.
    Texture* cle = t != nullptr ? t : (m_lie ? m_liee : nullptr);
    Groupe* g = nullptr;
    for (std::size_t i = 0; i < m_utilises; ++i)
        if (m_groupes[i].texture == cle) {
            g = &m_groupes[i];
            break;
        }
    if (g == nullptr) {
        if (m_utilises == m_groupes.size())
            m_groupes.emplace_back();
        g = &m_groupes[m_utilises++];
        g->texture = cle;
        g->quads.clear();
    }
    const std::size_t avant = g->quads.size();
    SommetMonde reste{};
    if (!o->quadsMonde(g->quads, reste)) {
        // A refusal undoes any partial append and gives back a group left empty at the end; the
        // recorded binding has not been touched yet.
        g->quads.resize(avant);
        if (avant == 0 && g == &m_groupes[m_utilises - 1])
            --m_utilises;
        return false;
    }
    // The faces turned away from the eye, which the renderer would cull, are
    // not sent.
    if (!m_orientationLue) {
        m_orientation.depuisGL();
        m_orientationLue = true;
    }
    if (m_orientation.actif()) {
        // Kept quads slide down over hidden ones: with quads at 0, 4 and 8 and the middle one
        // hidden, 8 is copied to 4 and the size becomes 8.
        std::size_t garde = avant;
        for (std::size_t q = avant; q + 4 <= g->quads.size(); q += 4) {
            if (m_orientation.cachee(quadsmonde::plan(&g->quads[q])))
                continue;
            if (garde != q)
                std::copy_n(g->quads.begin() + static_cast<std::ptrdiff_t>(q), 4,
                            g->quads.begin() + static_cast<std::ptrdiff_t>(garde));
            garde += 4;
        }
        g->quads.resize(garde);
    }
    if (t != nullptr) {
        m_liee = t;
        m_lie = true;
    }
    m_reste = reste;
    m_avecReste = true;
    return true;
}

void LotsMobiles::vider()
{
    m_appels = 0;
    // The objects that bound nothing were drawn with the binding found: first.
    for (std::size_t i = 0; i < m_utilises; ++i)
        if (m_groupes[i].texture == nullptr && !m_groupes[i].quads.empty()) {
            quadsmonde::dessiner(m_groupes[i].quads);
            ++m_appels;
        }
    for (std::size_t i = 0; i < m_utilises; ++i) {
        Groupe& g = m_groupes[i];
        if (g.texture != nullptr && !g.quads.empty()) {
            g.texture->bind(false);
            quadsmonde::dessiner(g.quads);
            ++m_appels;
        }
    }
    // Groups are drawn in order of first use, so for objects using A, B, A the last draw leaves B
    // bound and A must be bound again.
    if (m_lie)
        m_liee->bind(false);
    if (m_avecReste)
        quadsmonde::laisser(m_reste);
    for (std::size_t i = 0; i < m_utilises; ++i)
        m_groupes[i].quads.clear();
    m_utilises = 0;
    m_liee = nullptr;
    m_lie = false;
    m_avecReste = false;
    m_orientationLue = false;
}
