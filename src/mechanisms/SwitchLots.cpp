/*
 * Draws resting switches in batches, one vertex buffer for each pairing of a 16-unit map square
 * with a texture, instead of one by one. Each frame, dessiner compares every switch with the place
 * and look stored in it, marks the batches whose content changed, has compiler rebuild those, then
 * draws the visible ones. The buffers hold full-detail corners, while the index list is made anew
 * each frame from the view. tient reads the flag that dessiner leaves in the switch, so its answer
 * dates from the last dessiner.
 */
#include "mechanisms/SwitchLots.h"

// Must stand before the GL headers, which declare glGenBuffers, glBufferData and the like only
// when it is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

#include "engine/Aldisplay.h"
#include "engine/Frustum.h"
#include "engine/Texture.h"
#include "mechanisms/Switch.h"
#include "world/Objet.h"

namespace {

// Side of the square chunks the batches are made of.
constexpr double kCoteLot = 16;

// floor keeps squares equal in size across zero: -3 gives -1 and 20 gives 1, whereas a bare cast
// would put everything from -15 to 15 in square 0.
int morceau(double v) { return static_cast<int>(std::floor(v / kCoteLot)); }

} // namespace

bool SwitchLots::tient(const Objet* o)
{
    if (o == nullptr || o->getGenre() != Objet::Genre::Switch)
        return false;
    const Switch* s = dynamic_cast<const Switch*>(o);
    return s != nullptr && s->enLot();
}

// Emptied batches keep their slot in m_lots, so that the indices held by m_index and by the
// switches stay valid; they are left out of the count.
std::size_t SwitchLots::lots() const
{
    return static_cast<std::size_t>(
        std::count_if(m_lots.begin(), m_lots.end(), [](const Lot& l) { return !l.membres.empty(); }));
}

void SwitchLots::liberer()
{
    // Buffer names mean something only in the context that made them. In a later one the same
    // number could name another buffer, so they are then just forgotten.
    if (glContextReady() && m_generation == Aldisplay::contextGeneration())
        for (const Lot& l : m_lots) {
            if (l.liste != 0)
                glDeleteBuffers(1, &l.liste);
        }
    m_lots.clear();
    m_index.clear();
    m_dessines = 0;
    m_triangles = 0;
}

void SwitchLots::dessiner(const std::vector<Objet*>& objets, const Frustum& vue)
{
    m_dessines = 0;
    m_triangles = 0;
    const bool gl = glContextReady();
    if (m_generation != Aldisplay::contextGeneration()) {
        // The buffers of an earlier context are gone with it.
        m_lots.clear();
        m_index.clear();
        m_generation = Aldisplay::contextGeneration();
    }
    // Membership is gathered again from the list on each call; the old count is kept to notice
    // departures further down.
    for (Lot& l : m_lots) {
        l.anciensMembres = l.membres.size();
        l.membres.clear();
    }
    for (Objet* o : objets) {
        if (o == nullptr || o->getGenre() != Objet::Genre::Switch)
            continue;
        Switch* s = dynamic_cast<Switch*>(o);
        if (s == nullptr)
            continue;
        Switch::PlaceLot& place = s->m_lot;
        const bool repos = gl && s->auRepos();
        const bool connu = place.lots == this && place.index < m_lots.size();
        // Out of a batch, only the flag matters. In one, anything that alters the stored corners
        // or the batch key must match, or the buffer would show an outdated switch.
        const bool pareil = connu && place.dedans == repos &&
                            (!repos || (place.position == s->m_position && place.taille == s->m_taille &&
                                        place.enfoncer == s->enfoncer && place.skin == s->skin &&
                                        place.texture == s->m_texture));
        if (!pareil) {
            // Its old batch loses it and its new batch takes it: both are made again.
            if (connu && place.dedans)
                m_lots[place.index].sale = true;
            place.lots = this;
            place.dedans = repos;
            if (repos) {
                place.position = s->m_position;
                place.taille = s->m_taille;
                place.enfoncer = s->enfoncer;
                place.skin = s->skin;
                place.texture = s->m_texture;
                const Cle cle(morceau(s->m_position.X), morceau(s->m_position.Y), s->m_texture);
                auto it = m_index.find(cle);
                if (it == m_index.end()) {
                    // The size is read before emplace_back, so it is the index of the batch about
                    // to be added.
                    it = m_index.emplace(cle, m_lots.size()).first;
                    m_lots.emplace_back();
                    m_lots.back().cle = cle;
                    m_lots.back().texture = s->m_texture;
                }
                place.index = it->second;
                m_lots[place.index].sale = true;
            }
        }
        if (place.dedans)
            m_lots[place.index].membres.push_back(s);
    }
    // Comparing counts is enough: if one switch leaves and another joins, the count stays equal,
    // but the newcomer has already marked the batch above.
    for (Lot& l : m_lots) {
        // A switch gone from the list leaves its batch too.
        if (l.membres.size() != l.anciensMembres)
            l.sale = true;
        if (l.sale)
            compiler(l);
    }
    m_orientation.depuisGL();
    for (const Lot& l : m_lots) {
        if (l.liste == 0 || l.membres.empty() || !vue.voitBoite(l.bas, l.haut))
            continue;
        m_indices.clear();
        // Takes four corners in order around the face and cuts it along b-d, the diagonal planFace
        // assumes for its first triangle.
        const auto quad = [this](unsigned a, unsigned b, unsigned c, unsigned d) {
            m_indices.insert(m_indices.end(), {a, b, d, b, c, d});
        };
        for (const Lot::Piece& p : l.pieces) {
            if (!vue.voitSphere(p.centre, p.rayon))
                continue;
            const PlanQuad* plan = &l.plans[p.premierPlan];
            const unsigned b = p.premier;
            if (p.boite) {
                for (unsigned f = 0; f < 6; ++f)
                    if (!m_orientation.cachee(plan[f]))
                        quad(b + 4 * f, b + 4 * f + 1, b + 4 * f + 2, b + 4 * f + 3);
                continue;
            }
            // Of the rings' corners, every pas-th: the slices display()
            // draws at this scale. A wider side is sent unless each of the
            // slices it spans turns away.
            constexpr auto n = static_cast<unsigned>(Switch::kTranches);
            // The slice count must divide kTranches: 20, 10 or 5 slices give steps of 1, 2 or 4,
            // and the last side then ends exactly on the ring's closing corners.
            const auto pas = n / static_cast<unsigned>(Switch::tranchesVues(
                                     p.rayonBouton, vue.pixelsParUnite(p.centreBouton, p.rayonSphereBouton)));
            for (unsigned i = 0; i < n; i += pas) {
                bool montre = false;
                for (unsigned j = i; j < i + pas && !montre; ++j)
                    montre = !m_orientation.cachee(plan[j]);
                // A strip stores its corners in zigzag, so the last two are swapped to go around
                // the face: with b = 0, i = 0 and a step of 1, the corners are 0, 1, 3, 2.
                if (montre)
                    quad(b + 2 * i, b + 2 * i + 1, b + 2 * (i + pas) + 1, b + 2 * (i + pas));
            }
            // The lid is flat, so the one plane stored after the n side planes decides for its
            // whole fan.
            if (!m_orientation.cachee(plan[n])) {
                const unsigned centre = b + 2 * (n + 1);
                for (unsigned i = 1; i <= n; i += pas)
                    m_indices.insert(m_indices.end(), {centre, centre + i, centre + i + pas});
            }
        }
        if (m_indices.empty())
            continue;
        // Saved once, before the first batch really drawn; the test on m_dessines after the loop
        // pairs the pop with it.
        if (m_dessines == 0)
            glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        l.texture->bind(false);
        // Must be bound before glInterleavedArrays, whose null pointer then means offset 0 in this
        // buffer. The format is the eight floats a corner of geometrieRepos.
        glBindBuffer(GL_ARRAY_BUFFER, l.liste);
        glInterleavedArrays(GL_T2F_N3F_V3F, 0, nullptr);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_INT, m_indices.data());
        m_triangles += m_indices.size() / 3;
        ++m_dessines;
    }
    if (m_dessines != 0) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glPopClientAttrib();
    }
}

namespace {

// The plane of the face of corners a, b, d (eight floats a corner), as the
// renderer meets its first triangle.
PlanQuad planFace(const std::vector<float>& v, unsigned a, unsigned b, unsigned d)
{
    // plan takes four corners, so d is repeated to stand for a triangle.
    SommetMonde q[4];
    const unsigned coins[4] = {a, b, d, d};
    for (int k = 0; k < 4; ++k) {
        const float* c = &v[static_cast<std::size_t>(coins[k]) * 8];
        q[k] = SommetMonde{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
    }
    return quadsmonde::plan(q);
}

} // namespace

void SwitchLots::compiler(Lot& l)
{
    l.sale = false;
    l.pieces.clear();
    l.plans.clear();
    if (l.membres.empty()) {
        if (l.liste != 0)
            glDeleteBuffers(1, &l.liste);
        l.liste = 0;
        return;
    }
    if (l.liste == 0)
        glGenBuffers(1, &l.liste);
    // Clearing dedans also makes the next dessiner see a difference, so the batch is attempted
    // again then.
    if (l.liste == 0) {
        // No buffer to be had: these switches draw themselves.
        for (Switch* s : l.membres)
            s->m_lot.dedans = false;
        l.membres.clear();
        return;
    }
    // Each switch's corners, the sphere around them and the planes of its
    // faces: the side strip's quads and the boxes' quads, each cut along the
    // same diagonal, and the lid's fan around its centre, every triangle
    // turning as its primitive's does.
    m_sommets.clear();
    constexpr auto n = static_cast<unsigned>(Switch::kTranches);
    for (const Switch* s : l.membres) {
        Lot::Piece p;
        // Read before geometrieRepos appends, so it is the index of this switch's first corner in
        // the shared buffer. A second switch after a box starts at 24.
        p.premier = static_cast<unsigned>(m_sommets.size() / 8);
        p.premierPlan = static_cast<unsigned>(l.plans.size());
        p.boite = s->getSkin() == 1;
        p.rayonBouton = s->m_taille.X;
        s->sphereBouton(p.centreBouton, p.rayonSphereBouton);
        s->geometrieRepos(m_sommets);
        const unsigned b = p.premier;
        if (p.boite) {
            for (unsigned f = 0; f < 6; ++f)
                l.plans.push_back(planFace(m_sommets, b + 4 * f, b + 4 * f + 1, b + 4 * f + 3));
        } else {
            for (unsigned i = 0; i < n; ++i)
                l.plans.push_back(planFace(m_sommets, b + 2 * i, b + 2 * i + 1, b + 2 * i + 2));
            // The side takes 2 * (n + 1) = 42 corners, so the lid's centre is the 43rd, followed
            // by its rim.
            const unsigned centre = b + 2 * (n + 1);
            l.plans.push_back(planFace(m_sommets, centre, centre + 1, centre + 2));
        }
        // Inverted bounds, which the first corner replaces on each axis.
        Vector3D bas(1e300, 1e300, 1e300), haut(-1e300, -1e300, -1e300);
        const std::size_t fin = m_sommets.size() / 8;
        for (std::size_t k = b; k < fin; ++k) {
            const Vector3D q(m_sommets[k * 8 + 5], m_sommets[k * 8 + 6], m_sommets[k * 8 + 7]);
            bas = Vector3D(std::min(bas.X, q.X), std::min(bas.Y, q.Y), std::min(bas.Z, q.Z));
            haut = Vector3D(std::max(haut.X, q.X), std::max(haut.Y, q.Y), std::max(haut.Z, q.Z));
        }
        p.centre = (bas + haut) * 0.5;
        // A second pass is needed because the radius is measured from the centre, known only once
        // all corners have been seen.
        for (std::size_t k = b; k < fin; ++k) {
            const Vector3D q(m_sommets[k * 8 + 5], m_sommets[k * 8 + 6], m_sommets[k * 8 + 7]);
            p.rayon = std::max(p.rayon, (q - p.centre).length());
        }
        l.pieces.push_back(p);
    }
    // The box around the whole batch lets dessiner skip it with one test before looking at its
    // pieces.
    l.bas = Vector3D(1e300, 1e300, 1e300);
    l.haut = Vector3D(-1e300, -1e300, -1e300);
    for (std::size_t i = 0; i + 8 <= m_sommets.size(); i += 8) {
        const Vector3D p(m_sommets[i + 5], m_sommets[i + 6], m_sommets[i + 7]);
        l.bas = Vector3D(std::min(l.bas.X, p.X), std::min(l.bas.Y, p.Y), std::min(l.bas.Z, p.Z));
        l.haut = Vector3D(std::max(l.haut.X, p.X), std::max(l.haut.Y, p.Y), std::max(l.haut.Z, p.Z));
    }
    glBindBuffer(GL_ARRAY_BUFFER, l.liste);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_sommets.size() * sizeof(float)), m_sommets.data(),
                 GL_STATIC_DRAW);
    // Left bound, it would make later vertex pointers into client memory be read as offsets in
    // this buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
