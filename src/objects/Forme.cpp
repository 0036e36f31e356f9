/*
 * Holds what cones, cylinders and rocks have in common and leaves the shape itself to each kind.
 * The display method sets up the OpenGL state, the object's frame and a quadric, then calls
 * dessinerForme, which may hand a lying shape to dessinerBuche. Reading offers each key to the
 * kind before the common list and ends with apresLecture; writing puts the kind's keys last. The
 * panel likewise places the kind's buttons between the shared ones and those of Objet.
 */
#include "objects/Forme.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <ostream>
#include <sstream>

#include "engine/CMesh.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "objects/Panneau.h"

namespace {

// A name that is empty, has a blank or holds "@" cannot be read back as one token, so ecrireObj
// leaves it out.
bool unJeton(const std::string& v) { return !v.empty() && v.find_first_of(" \t\r\n\v\f@") == std::string::npos; }

// Every curved surface of a shape is five-sided.
constexpr int kCotes = 5;

} // namespace

void Forme::perdreVie(int valeur)
{
    if (m_destructible)
        Objet::perdreVie(valeur);
}

void Forme::specific(Objet*, int) {}

// ---- Drawing --------------------------------------------------------------------------------------

Forme::Pose Forme::pose() const
{
    const Vector3D& t = m_taille;
    // Strictly longer than both others: a cube stands, and so does a shape of half-sizes (2, 2,
    // 1).
    if (t.X > t.Y && t.X > t.Z)
        return Pose::CoucheX;
    if (t.Y > t.X && t.Y > t.Z)
        return Pose::CoucheY;
    return Pose::Debout;
}

// Worked out from the position alone, so a log pushed back to its place has its old angle again.
// The signs make the top turn the way the log moves: half a unit along +y turns a log lying along
// x by -16 degrees.
double Forme::roulis() const
{
    switch (pose()) {
    case Pose::CoucheX:
        return -32 * m_position.Y;
    case Pose::CoucheY:
        return 32 * m_position.X;
    default:
        return 0;
    }
}

// GLU builds a cylinder from the origin along +z, so the frame is moved to one end of the log and
// z is turned along it. Half-sizes (3, 1, 1) give a start at x -3, a length of 6 and a radius of
// 1, the z half-size, which also lifts the axis so that the log rests on its base. The matrix is
// left changed; display restores it.
bool Forme::dessinerBuche(void* quadrique)
{
    GLUquadric* q = static_cast<GLUquadric*>(quadrique);
    const Vector3D& t = m_taille;
    const Pose p = pose();
    if (p == Pose::Debout)
        return false;
    const double longueur = p == Pose::CoucheX ? 2 * t.X : 2 * t.Y;
    if (p == Pose::CoucheX) {
        glTranslated(-t.X, 0, t.Z);
        glRotated(90, 0, 1, 0);
    } else {
        glTranslated(0, -t.Y, t.Z);
        glRotated(-90, 1, 0, 0);
    }
    // After the turn above, z is the log's own axis, so this rolls it without moving its ends.
    glRotated(roulis(), 0, 0, 1);
    gluCylinder(q, t.Z, t.Z, longueur, kCotes, kCotes);
    gluDisk(q, 0, t.Z, kCotes, kCotes);
    glTranslated(0, 0, longueur);
    gluDisk(q, 0, t.Z, kCotes, kCotes);
    return true;
}

void Forme::display()
{
    if (!((m_active && m_dessin) || m_fly))
        return;
    if (sansFaces())
        glDisable(GL_CULL_FACE);
    if (m_texture != nullptr)
        m_texture->bind(false);
    if (m_select)
        displayBox();
    // Reached with m_dessin off only when m_fly is set. Blending is switched off again after the
    // shape.
    if (!m_dessin)
        noDessin();
    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z + hauteurOrigine());
    glRotated(m_rotation.X, 1, 0, 0);
    glRotated(m_rotation.Y, 0, 1, 0);
    glRotated(m_rotation.Z, 0, 0, 1);
    GLUquadric* q = gluNewQuadric();
    // gluNewQuadric gives null when memory runs out. The shape is then left out, but the matrix
    // and the culling are still restored below.
    if (q != nullptr) {
        gluQuadricTexture(q, GL_TRUE);
        dessinerForme(q);
        gluDeleteQuadric(q);
    }
    glPopMatrix();
    if (!m_dessin)
        glDisable(GL_BLEND);
    if (sansFaces())
        glEnable(GL_CULL_FACE);
}

// ---- Object line ------------------------------------------------------------------------------------

bool Forme::lireCleForme(TokenReader&, const std::string&) { return false; }

void Forme::ecrireCleForme(std::ostream&) const {}

void Forme::readObj(TokenReader& in)
{
    static const char* const communes[] = {"id",  "x",    "y",     "z",    "dx",     "dy",  "dz",
                                           "destination", "crz", "t", "tx", "ty", "tz", "rx",
                                           "ry",  "rz",   "block", "p",    "text",   "cible", "dessin",
                                           "mov", "destr", "damage", "vie", "disactivate", "m", "md2"};
    std::string token;
    std::string key;
    // Each turn handles the key found by the turn before; the first has none yet. Both "@" and the
    // end of the input stop the loop.
    while (token != "@") {
        if (key.empty()) {
        } else if (key == "tx") {
            // A rock is as wide and high as long, a cylinder as deep as wide.
            double v = 0;
            if (lireNombre(in, key, v)) {
                // Both 0 and 10000 are accepted. A value outside is reported and the size stays as
                // it was.
                if (v < 0 || v > 1e4) {
                    in.report("value out of range for \"tx\"; skipped");
                } else {
                    Vector3D t = m_taille;
                    t.X = v;
                    if (m_type == "rock")
                        t = Vector3D(v, v, v);
                    else if (m_type == "cylindre")
                        t.Y = v;
                    setTaille(t);
                }
            }
        } else if (key == "destroycol") {
            int i = 0;
            if (lireEntier(in, key, i)) {
                // A shape marked this way must be destructible, or perdreVie would ignore its
                // losses. A 0 clears only this mark and leaves m_destructible alone.
                m_destroycol = i != 0;
                if (m_destroycol)
                    m_destructible = true;
            }
        } else if (!lireCleForme(in, key)) {
            // The kind did not want the key. One missing from this list too is passed over
            // silently, and its value is then tried as a key in turn.
            for (const char* c : communes)
                if (key == c) {
                    // A mesh and its parts are read at scale 1.
                    if (key == "m" || key == "md2")
                        scale_mesh = 1;
                    lireCleCommune(in, key);
                    break;
                }
        }
        if (!in.next(token))
            break;
        // Drops the closing mark, ":" for a key with a value or "!" for a flag such as
        // "disactivate!".
        key = token.substr(0, token.size() - 1);
    }
    alivesince.reset();
    // Called last because a kind may need several keys together, as the cylinder needs both its bg
    // and its texture, in whatever order they came.
    apresLecture();
}

std::string Forme::ecrireObj()
{
    std::ostringstream l;
    const auto item = [&l](const char* key, const std::string& value) { l << ' ' << key << ": " << value; };
    ecrireEntete(l, m_taille);
    if (m_texture != nullptr && unJeton(m_texture->getChemin()))
        item("text", m_texture->getChemin());
    ecrireBascules(l);
    // The life a new shape has is left out; any other is kept.
    if (m_vie != m_vieDefaut)
        item("vie", texteNombre(m_vie));
    if (m_destroycol)
        item("destroycol", "1");
    if (m_damage != 0)
        item("damage", std::to_string(m_damage));
    // Written with "!" because it takes no value.
    if (disactivate)
        l << " disactivate! ";
    if (mesh != nullptr && unJeton(mesh->getRepertoire()))
        item("m", mesh->getRepertoire());
    emd2.write(&l);
    if (unJeton(destimap))
        item("destination", destimap);
    ecrireArrivee(l);
    ecrireCleForme(l);
    return l.str();
}

// ---- Editor panel --------------------------------------------------------------------------------------

void Forme::setButtons(std::vector<Bouton>* v, bool clear)
{
    if (v == nullptr)
        return;
    if (clear)
        v->clear();
    v->push_back(panneau::drapeau("destructible: ", 0.1, 0.35, m_destructible));
    v->push_back(panneau::entier("damage: ", 0.1, 0.3, &m_damage));
    v->push_back(panneau::drapeau("destroycol: ", 0.1, 0.25, m_destroycol));
    ajouterBoutons(v);
    // Objet must not clear the list here, or the buttons added above would be lost.
    Objet::setButtons(v, false);
}

void Forme::ajouterBoutons(std::vector<Bouton>*) {}

void Forme::checkClicks(std::vector<Bouton>* v, unsigned int id)
{
    if (v == nullptr || id >= v->size())
        return;
    // The chain below stops at the first label that matches, so a click flips at most one flag.
    // Objet::checkClicks is not called, so a common flag answers clicks only if its label is
    // listed here.
    Bouton& b = (*v)[id];
    // The first label found is flipped; "strongest: " does nothing here.
    panneau::basculer(b, "physique: ", m_physik) || panneau::basculer(b, "poussable: ", m_mov) ||
        panneau::basculer(b, "bloque: ", m_block) || panneau::basculer(b, "dessin: ", m_dessin) ||
        panneau::basculer(b, "destructible: ", m_destructible) ||
        panneau::basculer(b, "destroycol: ", m_destroycol);
}
