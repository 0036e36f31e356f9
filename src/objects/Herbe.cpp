/*
 * Fills a box with randomly placed crossed quads and draws them as alpha-tested grass. The blades
 * are stored in world coordinates derived from the patch's position and size, so whatever changes
 * either must lay them out again before the next display. Reading a line suspends that work and
 * does it once at the end; display only walks the stored list.
 */
#include "objects/Herbe.h"

#include <GL/gl.h>

#include <cmath>
#include <iostream>
#include <sstream>

#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "engine/utils.h"

namespace {

// A value holding a blank or "@" would split into several tokens or end the line when read back,
// so ecrireObj leaves it out, as it does an empty one.
bool unJeton(const std::string& v) { return !v.empty() && v.find_first_of(" \t\r\n\v\f@") == std::string::npos; }

} // namespace

Herbe::Herbe() { m_block = false; }

void Herbe::setPos(Vector3D pos)
{
    // The base call comes first because the layout reads the position it stores; the size setters
    // follow the same order.
    Objet::setPos(pos);
    iniRepartition();
}

void Herbe::setTaille(double t)
{
    Objet::setTaille(t);
    iniRepartition();
}

void Herbe::setTaille(Vector3D t)
{
    Objet::setTaille(t);
    iniRepartition();
}

void Herbe::specific(Objet*, int) {}

void Herbe::iniRepartition()
{
    // Clearing before the early return leaves the patch empty during a read, not filled with
    // blades for an old place.
    brins.clear();
    if (m_enLecture)
        return;
    const double tx = m_taille.X, ty = m_taille.Y, tz = m_taille.Z;
    const double px = m_position.X, py = m_position.Y, pz = m_position.Z;
    bool coupe = false;
    // Sizes are half-extents: 2.5 by 3 gives 3 * 3 = 9 blades over a footprint 5 by 6. A zero or
    // negative size gives none.
    for (int i = 0; i < tx && !coupe; ++i) {
        for (int j = 0; j < ty; ++j) {
            if (brins.size() >= kMaxBrins) {
                // The break leaves only the inner loop; this flag stops the outer one. A 64 by 64
                // patch gets exactly 4096 blades and no warning, since the loops end before this
                // test runs again.
                coupe = true;
                break;
            }
            const double rx = myDoubleRand(0, 2 * tx);
            const double ry = myDoubleRand(0, 2 * ty);
            // The blade's centre falls within the footprint, but its base reaches half a unit
            // either side, so it can stick out past the edge.
            const double x0 = px - tx + rx - 0.5;
            const double y0 = py - ty + ry - 0.5;
            const Vector3D haut(x0 + 0.5, y0 + 0.5, pz + 2 * tz);
            brin b;
            b.tr1[0] = Vector3D(x0, y0, pz);
            b.tr1[1] = Vector3D(x0 + 1, y0 + 1, pz);
            b.tr1[2] = haut;
            b.tr2[0] = Vector3D(x0 + 1, y0, pz);
            b.tr2[1] = Vector3D(x0, y0 + 1, pz);
            b.tr2[2] = haut;
            brins.push_back(b);
        }
    }
    if (coupe)
        std::cerr << "grass patch " << m_id << " of " << tx << " by " << ty << " is laid with " << kMaxBrins
                  << " blades only" << std::endl;
}

void Herbe::display()
{
    // While m_fly is set, hidden or inactive grass is drawn too.
    if (!((m_active && m_dessin) || m_fly))
        return;
    if (m_texture != nullptr)
        m_texture->bind(false);
    if (m_select)
        displayBox();
    if (!m_dessin)
        noDessin();
    glAlphaFunc(GL_GREATER, 0.1f);
    glEnable(GL_ALPHA_TEST);
    // Each quad must show from both sides, so culling is off for the blades and back on
    // afterwards.
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    const auto sommet = [](const Vector3D& v, double s, double t) {
        glTexCoord2d(s, t);
        glVertex3d(v.X, v.Y, v.Z);
    };
    for (const brin& b : brins) {
        const Vector3D& t1 = b.tr1[2];
        const Vector3D& t2 = b.tr2[2];
        glBegin(GL_QUADS);
        sommet(b.tr1[0], 0, 0);
        sommet(b.tr1[1], 1, 0);
        // The corners go round the quad: with x0 = 2 the top centre is at 2.5, so this one is at
        // 3, right above tr1[1].
        sommet(t1 + Vector3D(0.5, 0.5, 0), 1, 0.98);
        sommet(t1 - Vector3D(0.5, 0.5, 0), 0, 0.98);
        sommet(b.tr2[0], 0, 0);
        sommet(b.tr2[1], 1, 0);
        sommet(t2 + Vector3D(-0.5, 0.5, 0), 1, 0.98);
        sommet(t2 + Vector3D(0.5, -0.5, 0), 0, 0.98);
        glEnd();
    }
    glEnable(GL_CULL_FACE);
    glPopMatrix();
    if (!m_dessin)
        glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}

void Herbe::readObj(TokenReader& in)
{
    static const char* const communes[] = {"id", "x",  "y",  "z",  "dx",    "dy", "dz",   "destination",
                                           "crz", "t", "tx", "ty", "tz",    "block", "p", "text",
                                           "cible", "dessin"};
    m_enLecture = true;
    std::string token;
    std::string key;
    while (token != "@") {
        if (key.empty()) {
        } else if (key == "rz") {
            // Grass is never turned: the facing angle only.
            double v = 0;
            if (lireNombre(in, key, v))
                m_rz = v;
        } else {
            for (const char* c : communes)
                if (key == c) {
                    lireCleCommune(in, key);
                    break;
                }
        }
        if (!in.next(token))
            break;
        // Cuts the trailing colon, so "rz:" becomes "rz"; the next pass handles the key.
        key = token.substr(0, token.size() - 1);
    }
    // Must be lowered before iniRepartition, which would otherwise return with no blades.
    m_enLecture = false;
    alivesince.reset();
    iniRepartition();
}

std::string Herbe::ecrireObj()
{
    std::ostringstream l;
    const auto item = [&l](const char* key, const std::string& value) { l << ' ' << key << ": " << value; };
    ecrireEntete(l, m_taille);
    if (m_texture != nullptr && unJeton(m_texture->getChemin()))
        item("text", m_texture->getChemin());
    if (!m_dessin)
        item("dessin", "0");
    // The reader takes these as well: they are kept through a save.
    if (m_block)
        item("block", "1");
    if (unJeton(destimap))
        item("destination", destimap);
    ecrireArrivee(l);
    return l.str();
}

void Herbe::setButtons(std::vector<Bouton>* v, bool) { Objet::setButtons(v, false); }
