#include "world/DecorStatique.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/Frustum.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "world/Objet.h"
#include "world/QuadsMonde.h"

namespace {

// Side of the square chunks the batches are made of.
constexpr double kCoteLot = 16;

// The texture an object's drawing binds, or null when it binds none.
const Texture* liaison(const Objet* o)
{
    const Texture* t = o->getTexture();
    return t != nullptr && t->getGtext() != nullptr ? t : nullptr;
}

// The cache's last-bound shortcut forgotten, so that the list compiled next
// binds its texture itself.
void oublierLiaison(const Texture* t)
{
    if (t != nullptr)
        t->getGtext()->setLastBind(nullptr);
}

} // namespace

void DecorStatique::liberer()
{
    if (m_liste != 0 && glContextReady())
        glDeleteLists(m_liste, static_cast<GLsizei>(m_nombre));
    m_liste = 0;
    m_nombre = 0;
    m_elements.clear();
}

void DecorStatique::compiler(const std::vector<Objet*>& objets)
{
    liberer();
    if (!glContextReady())
        return;
    const std::size_t n = objets.size();
    // The binding before and after each object, in the given order.
    std::vector<const Texture*> avant(n), apres(n);
    const Texture* liee = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        avant[i] = liee;
        if (const Texture* t = liaison(objets[i]))
            liee = t;
        apres[i] = liee;
    }
    // Batches by chunk and binding: entry binding first, then each texture
    // in the order met; one by one the rest, the last object last.
    struct Lot
    {
        long long cx, cy;
        const Texture* texture;
        std::vector<std::size_t> membres;
        Vector3D bas, haut;
    };
    std::vector<Lot> lots;
    std::map<std::tuple<long long, long long, const Texture*>, std::size_t> index;
    std::vector<std::size_t> seuls;
    std::vector<Vector3D> centres(n);
    std::vector<double> rayons(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const bool evitable = objets[i]->sphereDessin(centres[i], rayons[i]);
        if (!evitable || i + 1 == n) {
            if (!evitable)
                rayons[i] = -1;
            seuls.push_back(i);
            continue;
        }
        const long long cx = static_cast<long long>(std::floor(centres[i].X / kCoteLot));
        const long long cy = static_cast<long long>(std::floor(centres[i].Y / kCoteLot));
        const Texture* t = apres[i];
        const Vector3D r(rayons[i], rayons[i], rayons[i]);
        const auto place = index.emplace(std::make_tuple(cx, cy, t), lots.size());
        if (place.second)
            lots.push_back(Lot{cx, cy, t, {}, centres[i] - r, centres[i] + r});
        Lot* it = &lots[place.first->second];
        it->membres.push_back(i);
        it->bas = Vector3D(std::min(it->bas.X, centres[i].X - r.X), std::min(it->bas.Y, centres[i].Y - r.Y),
                           std::min(it->bas.Z, centres[i].Z - r.Z));
        it->haut = Vector3D(std::max(it->haut.X, centres[i].X + r.X), std::max(it->haut.Y, centres[i].Y + r.Y),
                            std::max(it->haut.Z, centres[i].Z + r.Z));
    }
    std::vector<const Texture*> ordre;
    for (const Lot& l : lots)
        if (std::find(ordre.begin(), ordre.end(), l.texture) == ordre.end())
            ordre.push_back(l.texture);
    std::stable_partition(ordre.begin(), ordre.end(), [](const Texture* t) { return t == nullptr; });

    m_nombre = static_cast<unsigned>(lots.size() + seuls.size() + 1);
    m_liste = glGenLists(static_cast<GLsizei>(m_nombre));
    if (m_liste == 0) {
        m_nombre = 0;
        return;
    }
    unsigned prochaine = m_liste + 1;
    std::vector<SommetMonde> quads;
    std::vector<std::size_t> autres;
    for (const Texture* t : ordre)
        for (const Lot& l : lots) {
            if (l.texture != t)
                continue;
            Element e;
            e.liste = prochaine++;
            e.lot = true;
            e.evitable = true;
            e.bas = l.bas;
            e.haut = l.haut;
            e.avant = e.apres = t;
            e.objets = static_cast<unsigned>(l.membres.size());
            oublierLiaison(t);
            glNewList(e.liste, GL_COMPILE);
            // The members that tell their quads in the world go in one call
            // (no matrix change between them); the others draw themselves
            // after. Whichever member comes last leaves its normal and
            // texture coordinates current.
            quads.clear();
            autres.clear();
            SommetMonde reste{};
            bool resteQuad = false;
            for (std::size_t i : l.membres) {
                resteQuad = objets[i]->quadsMonde(quads, reste);
                if (!resteQuad)
                    autres.push_back(i);
            }
            quadsmonde::dessiner(quads);
            for (std::size_t i : autres)
                objets[i]->display();
            if (resteQuad)
                quadsmonde::laisser(reste);
            glEndList();
            m_elements.push_back(e);
        }
    for (std::size_t i : seuls) {
        Element e;
        e.liste = prochaine++;
        e.evitable = rayons[i] >= 0 && i + 1 < n;
        e.centre = centres[i];
        e.rayon = std::max(0.0, rayons[i]);
        e.avant = avant[i];
        e.apres = apres[i];
        e.objets = 1;
        oublierLiaison(liaison(objets[i]));
        oublierLiaison(avant[i]);
        glNewList(e.liste, GL_COMPILE);
        objets[i]->display();
        glEndList();
        m_elements.push_back(e);
    }
    glNewList(m_liste, GL_COMPILE);
    const Texture* courante = nullptr;
    bool premiere = true;
    for (const Element& e : m_elements)
        appeler(e, courante, premiere);
    glEndList();
}

void DecorStatique::appeler(const Element& e, const Texture*& liee, bool& premiere) const
{
    // The binding is made directly: the texture cache's last-bound shortcut
    // knows nothing of lists.
    if (e.avant != nullptr && (premiere || e.avant != liee)) {
        glBindTexture(GL_TEXTURE_2D, e.avant->getId());
        premiere = false;
    }
    glCallList(e.liste);
    if (e.apres != nullptr) {
        liee = e.apres;
        premiere = false;
    }
}

void DecorStatique::dessiner(const Frustum& vue) const
{
    m_dessines = 0;
    m_appels = 0;
    if (m_liste == 0)
        return;
    const Texture* liee = nullptr;
    bool premiere = true;
    for (const Element& e : m_elements) {
        if (e.evitable && !(e.lot ? vue.voitBoite(e.bas, e.haut) : vue.voitSphere(e.centre, e.rayon)))
            continue;
        appeler(e, liee, premiere);
        m_dessines += e.objets;
        ++m_appels;
    }
}

void DecorStatique::dessiner(const Frustum& vue, const Vector3D& oeil) const
{
    m_dessines = 0;
    m_appels = 0;
    if (m_liste == 0)
        return;
    const Texture* liee = nullptr;
    bool premiere = true;
    const std::size_t n = m_elements.size();
    std::size_t i = 0;
    while (i < n) {
        const Element& e = m_elements[i];
        if (!e.lot) {
            if (!e.evitable || vue.voitSphere(e.centre, e.rayon)) {
                appeler(e, liee, premiere);
                m_dessines += e.objets;
                ++m_appels;
            }
            ++i;
            continue;
        }
        // The batches of one binding are drawn in any order for the same
        // picture (opaque, depth-tested): nearest first.
        m_ordre.clear();
        std::size_t j = i;
        for (; j < n && m_elements[j].lot && m_elements[j].avant == e.avant; ++j) {
            const Element& b = m_elements[j];
            if (!vue.voitBoite(b.bas, b.haut))
                continue;
            const double dx = std::max({b.bas.X - oeil.X, 0.0, oeil.X - b.haut.X});
            const double dy = std::max({b.bas.Y - oeil.Y, 0.0, oeil.Y - b.haut.Y});
            const double dz = std::max({b.bas.Z - oeil.Z, 0.0, oeil.Z - b.haut.Z});
            m_ordre.emplace_back(dx * dx + dy * dy + dz * dz, j);
        }
        std::sort(m_ordre.begin(), m_ordre.end());
        for (const auto& o : m_ordre) {
            const Element& b = m_elements[o.second];
            appeler(b, liee, premiere);
            m_dessines += b.objets;
            ++m_appels;
        }
        i = j;
    }
}
