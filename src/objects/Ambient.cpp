/*
 * Starts one named sound at a fixed place again and again, and carries that emitter through the
 * level record and the editor panel. readObj fills the fields and ecrireObj writes them back; in
 * play, the code 1 call decides from a single clock, lastplay, whether a start is due. jouer makes
 * the start and winds that clock back, and tirerAttente draws the next random wait. The panel is
 * given the addresses of the integer fields, so an edit there does not pass through the setters.
 */
#include "objects/Ambient.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <sstream>

#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/Sound.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "engine/utils.h"
#include "objects/Panneau.h"

namespace {

constexpr const char* kIcone = "data/textures/objs/ambient.png";

// A record is cut at blanks and ended by "@", so a name holding either could not be read back as
// one value; ecrireObj writes N/A for it, as for an empty name.
bool unJeton(const std::string& v) { return !v.empty() && v.find_first_of(" \t\r\n\v\f@") == std::string::npos; }

// A box of half-sizes t around the origin, the whole picture once on each face.
void boiteIcone(const Vector3D& t)
{
    const double x = t.X, y = t.Y, z = t.Z;
    // Row f belongs to row f of normales, and the corners run counterclockwise seen from outside,
    // as back-face culling needs. A half-size of 0.5 gives a box 1 wide.
    const double faces[6][4][3] = {
        {{x, y, -z}, {-x, y, -z}, {-x, y, z}, {x, y, z}},     {{x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}},
        {{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}}, {{-x, y, -z}, {-x, -y, -z}, {-x, -y, z}, {-x, y, z}},
        {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}},     {{-x, y, -z}, {x, y, -z}, {x, -y, -z}, {-x, -y, -z}},
    };
    static const double normales[6][3] = {{0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    static const double st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (int f = 0; f < 6; ++f) {
        glNormal3d(normales[f][0], normales[f][1], normales[f][2]);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2d(st[k][0], st[k][1]);
            glVertex3d(faces[f][k][0], faces[f][k][1], faces[f][k][2]);
        }
    }
    glEnd();
}

} // namespace

Ambient::Ambient()
{
    m_type = "ambient";
    m_active = true;
    Objet::setTaille(0.5);
    m_block = false;
    m_physik = false;
    // With this false, display() returns at once unless m_fly is set, so the icon stays out of
    // normal drawing.
    m_dessin = false;
    m_texture = nullptr;
}

void Ambient::setRandtime(bool r, int mini, int maxi)
{
    randtime = r;
    minnextplay = std::min(mini, maxi);
    maxnextplay = std::max(mini, maxi);
}

// ---- Schedule --------------------------------------------------------------------------------------

void Ambient::tirerAttente() { nextplay = myIntRand(minnextplay, maxnextplay); }

// The caller must have checked gsounds for null. The clock is wound back even when the sound is
// not found; such a try is not counted in m_departs.
void Ambient::jouer()
{
    if (gsounds->getSound(son) != nullptr) {
        gsounds->playAt(son, m_position, dmin, dmax);
        ++m_departs;
        m_dernierDepart = GTemps::now();
    }
    lastplay.reset();
}

void Ambient::specific(Objet* o, int lequel)
{
    if (lequel == 2) {
        actSound = true;
        return;
    }
    if (lequel != 1)
        return;
    // A timeplay of 0 stands for the sound's own length. Once a length is found it stays in the
    // field, so getTimeplay and the record then give that number. The cap keeps a large unsigned
    // length from turning negative as an int.
    if (timeplay == 0 && gsounds != nullptr) {
        const Sound* s = gsounds->getSound(son);
        if (s != nullptr)
            timeplay = static_cast<int>(std::min<unsigned>(s->getLength(), INT_MAX));
    }
    lastplay.couler();
    if (!actSound || o == nullptr || gsounds == nullptr || !gsounds->on || !lastplay.ecouler(timeplay))
        return;
    // Both waits run from the same reset of lastplay, so with randtime the longer one decides:
    // timeplay 3000 with nextplay 5000 starts the sound at 5000 ms, with nextplay 2000 at 3000 ms.
    // While nextplay is still -1, a due call only draws a wait and restarts the clock.
    if (!randtime) {
        jouer();
    } else if (nextplay != -1 && lastplay.ecouler(nextplay)) {
        tirerAttente();
        lastplay.reset();
        jouer();
    } else if (nextplay == -1) {
        tirerAttente();
        lastplay.reset();
    }
}

void Ambient::specific(std::string s, int lequel)
{
    if (lequel == 1)
        son = s;
}

std::string Ambient::specificString(int, Objet*) { return std::string(); }

// ---- Editor icon -------------------------------------------------------------------------------------

void Ambient::display()
{
    if (!((m_active && m_dessin) || m_fly))
        return;
    // The icon replaces whatever picture m_texture held; comparing the path avoids asking for it
    // again at each draw.
    if (gtext != nullptr && (m_texture == nullptr || m_texture->getChemin() != kIcone)) {
        gtext->addTexture(kIcone);
        m_texture = gtext->getTexture(kIcone);
    }
    if (!m_dessin)
        noDessin();
    if (m_select) {
        // The camera may stand inside a sphere, whose inner side would vanish with culling on.
        glDisable(GL_CULL_FACE);
        const auto lier = [this](const char* chemin) {
            Texture* t = gtext != nullptr ? gtext->getTexture(chemin) : nullptr;
            if (t != nullptr)
                t->bind(false);
        };
        lier("data/textures/blue.jpg");
        displayBox();
        glPushMatrix();
        glTranslated(m_position.X, m_position.Y, m_position.Z + m_taille.Z / 2);
        GLUquadric* q = gluNewQuadric();
        if (q != nullptr) {
            gluQuadricTexture(q, GL_TRUE);
            gluSphere(q, dmin, 20, 20);
            lier("data/textures/herbe.jpg");
            gluSphere(q, dmax, 20, 20);
            gluDeleteQuadric(q);
        }
        glPopMatrix();
        glEnable(GL_CULL_FACE);
    }
    if (m_texture != nullptr)
        m_texture->bind(false);
    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z + m_taille.Z);
    glRotated(m_rotation.X, 1, 0, 0);
    glRotated(m_rotation.Y, 0, 1, 0);
    glRotated(m_rotation.Z, 0, 0, 1);
    boiteIcone(m_taille);
    glPopMatrix();
    if (!m_dessin)
        glDisable(GL_BLEND);
}

// ---- Object line ----------------------------------------------------------------------------------------

void Ambient::readObj(TokenReader& in)
{
    std::string token;
    std::string key;
    // key is the last token without its final character: "dmin:" gives "dmin", and the matching
    // branch then reads the value itself. The first pass has no key and only fetches a token; a
    // key that matches no branch is passed over. The loop ends on "@" or when the input runs out.
    while (token != "@") {
        std::string v;
        int i = 0;
        if (key.empty()) {
        } else if (key == "id" || key == "x" || key == "y" || key == "z") {
            lireCleCommune(in, key);
        } else if (key == "son") {
            if (lireChemin(in, key, v))
                son = v;
        } else if (key == "dmin") {
            lireEntier(in, key, dmin);
        } else if (key == "dmax") {
            lireEntier(in, key, dmax);
        } else if (key == "timeplay") {
            if (lireEntier(in, key, i)) {
                if (i < 0)
                    in.report("timeplay " + std::to_string(i) + " is below 0; 0 is used");
                timeplay = std::max(i, 0);
            }
        } else if (key == "actSound") {
            if (lireEntier(in, key, i))
                actSound = i != 0;
        } else if (key == "randtime") {
            if (lireEntier(in, key, i))
                randtime = i != 0;
        } else if (key == "minnextplay") {
            lireEntier(in, key, minnextplay);
        } else if (key == "maxnextplay") {
            lireEntier(in, key, maxnextplay);
        }
        if (!in.next(token))
            break;
        key = token.substr(0, token.size() - 1);
    }
    // Checked after the loop because the two keys may come in either order.
    if (maxnextplay < minnextplay) {
        in.report("maxnextplay " + std::to_string(maxnextplay) + " is below minnextplay " +
                  std::to_string(minnextplay) + "; the two are swapped");
        std::swap(minnextplay, maxnextplay);
    }
    alivesince.reset();
}

std::string Ambient::ecrireObj()
{
    std::ostringstream l;
    const auto item = [&l](const char* key, const std::string& value) { l << ' ' << key << ": " << value; };
    l << "@ " << m_type << ":";
    if (m_id != 0)
        item("id", std::to_string(m_id));
    if (m_position.X != 0)
        item("x", texteNombre(m_position.X));
    if (m_position.Y != 0)
        item("y", texteNombre(m_position.Y));
    if (m_position.Z != 0)
        item("z", texteNombre(m_position.Z));
    item("son", unJeton(son) ? son : std::string("N/A"));
    item("dmin", std::to_string(dmin));
    item("dmax", std::to_string(dmax));
    item("timeplay", std::to_string(timeplay));
    // This field and the three below are left out while they hold the value a new object starts
    // with.
    if (!actSound)
        item("actSound", "0");
    if (randtime)
        item("randtime", "1");
    if (minnextplay != -1)
        item("minnextplay", std::to_string(minnextplay));
    if (maxnextplay != -1)
        item("maxnextplay", std::to_string(maxnextplay));
    return l.str();
}

// ---- Editor panel -------------------------------------------------------------------------------------------

void Ambient::setButtons(std::vector<Bouton>* v, bool)
{
    if (v == nullptr)
        return;
    Bouton s = panneau::bouton("son: ", 0.1, 0.35);
    s.addAuTexte(son, true);
    v->push_back(s);
    v->push_back(panneau::entier("timeplay: ", 0.1, 0.3, &timeplay));
    v->push_back(panneau::entier("dmin: ", 0.1, 0.25, &dmin));
    v->push_back(panneau::entier("dmax: ", 0.1, 0.2, &dmax));
    v->push_back(panneau::drapeau("actSound: ", 0.1, 0.15, actSound));
    v->push_back(panneau::drapeau("randtime: ", 0.1, 0.1, randtime));
    v->push_back(panneau::entier("minnextplay: ", 0.1, 0.05, &minnextplay));
    v->push_back(panneau::entier("maxnextplay: ", 0.1, 0, &maxnextplay));
    Objet::setButtons(v, false);
}

void Ambient::checkClicks(std::vector<Bouton>* v, unsigned int id)
{
    if (v == nullptr || id >= v->size())
        return;
    Bouton& b = (*v)[id];
    // The second label is tried only when the first did not take the click.
    if (!panneau::basculer(b, "actSound: ", actSound))
        panneau::basculer(b, "randtime: ", randtime);
}
