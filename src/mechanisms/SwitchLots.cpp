#include "mechanisms/SwitchLots.h"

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

int morceau(double v) { return static_cast<int>(std::floor(v / kCoteLot)); }

} // namespace

bool SwitchLots::tient(const Objet* o)
{
    if (o == nullptr || o->getGenre() != Objet::Genre::Switch)
        return false;
    const Switch* s = dynamic_cast<const Switch*>(o);
    return s != nullptr && s->enLot();
}

std::size_t SwitchLots::lots() const
{
    return static_cast<std::size_t>(
        std::count_if(m_lots.begin(), m_lots.end(), [](const Lot& l) { return !l.membres.empty(); }));
}

void SwitchLots::liberer()
{
    if (glContextReady() && m_generation == Aldisplay::contextGeneration())
        for (const Lot& l : m_lots) {
            if (l.liste != 0)
                glDeleteBuffers(1, &l.liste);
            if (l.indices != 0)
                glDeleteBuffers(1, &l.indices);
        }
    m_lots.clear();
    m_index.clear();
    m_dessines = 0;
}

void SwitchLots::dessiner(const std::vector<Objet*>& objets, const Frustum& vue)
{
    m_dessines = 0;
    const bool gl = glContextReady();
    if (m_generation != Aldisplay::contextGeneration()) {
        // The buffers of an earlier context are gone with it.
        m_lots.clear();
        m_index.clear();
        m_generation = Aldisplay::contextGeneration();
    }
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
    for (Lot& l : m_lots) {
        // A switch gone from the list leaves its batch too.
        if (l.membres.size() != l.anciensMembres)
            l.sale = true;
        if (l.sale)
            compiler(l);
    }
    for (const Lot& l : m_lots) {
        if (l.liste == 0 || l.membres.empty() || !vue.voitBoite(l.bas, l.haut))
            continue;
        if (m_dessines == 0)
            glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        l.texture->bind(false);
        glBindBuffer(GL_ARRAY_BUFFER, l.liste);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, l.indices);
        glInterleavedArrays(GL_T2F_N3F_V3F, 0, nullptr);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(l.nombreIndices), GL_UNSIGNED_INT, nullptr);
        ++m_dessines;
    }
    if (m_dessines != 0) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glPopClientAttrib();
    }
}

void SwitchLots::compiler(Lot& l)
{
    l.sale = false;
    l.nombreIndices = 0;
    if (l.membres.empty()) {
        if (l.liste != 0)
            glDeleteBuffers(1, &l.liste);
        if (l.indices != 0)
            glDeleteBuffers(1, &l.indices);
        l.liste = 0;
        l.indices = 0;
        return;
    }
    if (l.liste == 0)
        glGenBuffers(1, &l.liste);
    if (l.indices == 0)
        glGenBuffers(1, &l.indices);
    if (l.liste == 0 || l.indices == 0) {
        // No buffer to be had: these switches draw themselves.
        for (Switch* s : l.membres)
            s->m_lot.dedans = false;
        l.membres.clear();
        return;
    }
    // Each switch's primitives as triangles of its corners: the side strip's
    // quads and the boxes' quads each cut along the same diagonal, the lid's
    // fan around its centre, every triangle turning as its primitive's does.
    m_sommets.clear();
    m_indices.clear();
    const auto quad = [this](unsigned a, unsigned b, unsigned c, unsigned d) {
        m_indices.insert(m_indices.end(), {a, b, d, b, c, d});
    };
    for (const Switch* s : l.membres) {
        const auto premier = static_cast<unsigned>(m_sommets.size() / 8);
        s->geometrieRepos(m_sommets);
        if (s->getSkin() == 1) {
            for (unsigned f = 0; f < 6; ++f)
                quad(premier + 4 * f, premier + 4 * f + 1, premier + 4 * f + 2, premier + 4 * f + 3);
        } else {
            for (unsigned i = 0; i < static_cast<unsigned>(Switch::kTranches); ++i)
                quad(premier + 2 * i, premier + 2 * i + 1, premier + 2 * i + 3, premier + 2 * i + 2);
            const unsigned centre = premier + 2 * (Switch::kTranches + 1);
            for (unsigned i = 1; i <= static_cast<unsigned>(Switch::kTranches); ++i)
                m_indices.insert(m_indices.end(), {centre, centre + i, centre + i + 1});
        }
    }
    l.nombreIndices = static_cast<unsigned>(m_indices.size());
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
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, l.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(unsigned)),
                 m_indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}
