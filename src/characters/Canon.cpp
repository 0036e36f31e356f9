/*
 * Runs a fixed turret that aims at nothing: it notices a hero, grants shots at a steady pace and
 * draws a box with a barrel. Code 1 of specific feeds heroes to checkDetect, which keeps
 * m_detecte. Code 1 of specificBool then asks tirer, which reads that flag and the stopwatch, and
 * specificIntP hands out the shot strength. The shot itself is not made here; the caller acts on
 * the permit.
 */
#include "characters/Canon.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <sstream>

#include "engine/Bouton.h"
#include "engine/Gtexture.h"
#include "engine/TokenReader.h"
#include "engine/utils.h"

Canon::Canon()
{
    m_type = "canon";
    name = "canon";
}

// ---- Message codes ------------------------------------------------------------------------

void Canon::specific(Objet* o, int lequel)
{
    if (lequel == 1 && m_vie > 0)
        checkDetect(o);
}

// Asking has an effect: a true answer uses the permit up and restarts the wait, so ask once per
// shot.
bool Canon::specificBool(int lequel, Objet*) { return lequel == 1 && tirer(); }

// Gives the address of the member itself, so a write through it changes this cannon's strength.
int* Canon::specificIntP(int lequel, Objet*) { return lequel == 2 ? &range : nullptr; }

bool Canon::tirer()
{
    timeTir.couler();
    if (!timeTir.ecouler(timeEntreTir) || m_vie <= 0 || !m_detecte)
        return false;
    // While the hero stays in sight, a shot every timeEntreTir ms of play
    // whatever the frames' length.
    timeTir.relancer(timeEntreTir, ft * 15);
    return true;
}

// ---- Target choice ----------------------------------------------------------------------------

bool Canon::enVue(Objet* o) const
{
    if (o == nullptr || o == this || o->getType() != "heros" || o->getVie() <= 0)
        return false;
    // The sight radius matters only for taking a target. With spotrange 5, a hero seen at 4 units
    // stays the target at 10 and is lost beyond kPortee, 15.
    return spotrange == -1 || distance2V(m_position, o->getPos()) < spotrange;
}

// Any hero in sight that is not the target takes over; the target is lost
// beyond kPortee units, and at once when it dies (a dead hero is never kept).
void Canon::checkDetect(Objet* o)
{
    if (m_vie <= 0)
        return;
    if (o != nullptr && o != m_cible && enVue(o)) {
        m_cible = o;
        m_detecte = true;
        return;
    }
    if (o != nullptr && o == m_cible && o != this &&
        (distance2V(m_position, o->getPos()) > kPortee || static_cast<int>(o->getVie()) <= 0)) {
        // Clearing m_detecte is what stops the fire, as tirer refuses without it.
        m_detecte = false;
        m_attaque = false;
        m_cible = nullptr;
        return;
    }
    if (m_cible != nullptr && m_cible->getType() != "heros") {
        m_detecte = false;
        m_cible = nullptr;
    }
}

// ---- Damage -------------------------------------------------------------------------------

void Canon::perdreVie(int valeur)
{
    tempsVie.couler();
    if (m_vie <= 0 || !tempsVie.ecouler(1000))
        return;
    Objet::perdreVie(valeur);
    if (m_vie <= 0) {
        // A dead cannon no longer stands in the way.
        m_block = false;
        m_vitesse = Vector3D(0, 0, 0);
        sonPlace("data/sounds/slimdie.wav", 1, 5);
    } else {
        sonPlat("data/sounds/slimhurt.wav");
    }
    // Reached by accepted hits only, so refused ones do not extend the 1000 ms guard.
    tempsVie.reset();
    tracer(m_vie <= 0 ? "dies" : "hurt");
}

// ---- Record -------------------------------------------------------------------------------

void Canon::readObj(TokenReader& in)
{
    scale_mesh = 0.001;
    std::string token;
    while (in.next(token)) {
        if (token == "@")
            break;
        if (!ressembleACle(token))
            continue;  // a value whose key was refused
        // The cannon's own keys are tried first; what is left goes to the common reader, and a key
        // unknown to both is reported and skipped.
        const std::string key = token.substr(0, token.size() - 1);
        if (key == "timeEntreTir") {
            lireEntier(in, key, timeEntreTir);
        } else if (key == "spotrange") {
            lireEntier(in, key, spotrange);
        } else if (key == "range") {
            lireEntier(in, key, range);
        } else if (key == "sculpture") {
            // Looks at the next token before taking it. Swallowing an "@" as the value would lose
            // the end of this record and run the loop into the next one.
            const std::string v = in.peek();
            if (v.empty() || v == "@" || ressembleACle(v))
                in.report("missing value for \"sculpture\"");
            else
                in.next(sculpture);
        } else if (!lireCleCommune(in, key)) {
            in.report("unknown key \"" + token + "\" for \"canon\"; skipped");
        }
    }
    alivesince.reset();
    // Set after the loop, so that the record cannot make a cannon that lets others through.
    m_block = true;
    m_type = "canon";
}

std::string Canon::ecrireObj()
{
    // Saving alters the object: m_rz takes the z of m_rotation, and display turns the body by
    // m_rz.
    m_rz = m_rotation.Z;
    scale_mesh = 0.001;
    m_type = "canon";
    std::ostringstream l;
    l << Objet::ecrireObj();
    // A value equal to its default is left out. The numbers tested here must match the initial
    // values of the members, or a saved cannon would come back with different ones.
    if (timeEntreTir != 1000)
        l << " timeEntreTir: " << timeEntreTir;
    if (spotrange != -1)
        l << " spotrange: " << spotrange;
    if (range != 1300)
        l << " range: " << range;
    if (!sculpture.empty()) {
        // One token: a blank or "@" typed into it would break the record.
        const std::size_t fin = sculpture.find_first_of(" \t\r\n@");
        // Cuts at the first blank or "@": "canon x" is written as "canon", while " canon" gives an
        // empty word and no key.
        const std::string mot = sculpture.substr(0, fin);
        if (!mot.empty())
            l << " sculpture: " << mot;
    }
    return l.str();
}

// ---- Editor panel -------------------------------------------------------------------------------

void Canon::setButtons(std::vector<Bouton>* v, bool clear)
{
    if (v == nullptr)
        return;
    if (clear)
        v->clear();
    // Makes one number field. The button holds the member's address, so the cannon must outlive
    // the panel.
    const auto entier = [v](const std::string& label, double y, int* membre) {
        Bouton b;
        b.texte = label;
        b.m_x = 0.1;
        b.m_y = y;
        b.needwhat = "int";
        b.int_change = membre;
        b.addAuTexte(*membre, true);
        v->push_back(b);
    };
    entier("range: ", 0.35, &range);
    entier("timeEntreTir: ", 0.3, &timeEntreTir);
    entier("spotrange: ", 0.25, &spotrange);
    // Bound to no member: checkClicks recognises this button by its label and flips the flag, so
    // the label must read the same in both places.
    Bouton d;
    d.texte = "destructible: ";
    d.m_x = 0.1;
    d.m_y = 0.2;
    d.addAuTexte(m_destructible ? 1 : 0, true);
    v->push_back(d);
    Objet::setButtons(v, false);
}

void Canon::checkClicks(std::vector<Bouton>* v, unsigned int id)
{
    Objet::checkClicks(v, id);
    // The id is an index into the list; one past its end is ignored.
    if (v == nullptr || id >= v->size())
        return;
    Bouton& b = (*v)[id];
    if (b.texte.find("destructible: ") == std::string::npos)
        return;
    m_destructible = !m_destructible;
    b.texte = "destructible: ";
    b.addAuTexte(m_destructible ? 1 : 0, true);
}

// ---- Drawing --------------------------------------------------------------------------------

namespace {

// One corner: position x, y, z and texture coordinates s, t.
struct Coin
{
    double x, y, z, s, t;
};

// One face of the body: its normal and four corners with texture coordinates.
void face(double nx, double ny, double nz, const Coin (&c)[4])
{
    glNormal3d(nx, ny, nz);
    for (const Coin& k : c) {
        glTexCoord2d(k.s, k.t);
        glVertex3d(k.x, k.y, k.z);
    }
}

} // namespace

void Canon::display()
{
    if (!((m_active && m_dessin && m_vie > 0) || m_fly))
        return;
    const bool rouge = debutDessin(1000, true);
    // With another sculpture nothing is drawn, but debutDessin and finDessin still run as a pair.
    if (sculpture == "canon") {
        const double tx = m_taille.X, ty = m_taille.Y, tz = m_taille.Z;
        // The box goes from -tz up to tz / 2 and is then raised by 0.5: with tz = 1 it spans -0.5
        // to 1 around the position's height.
        const double h = tz / 2;
        glDisable(GL_CULL_FACE);
        glPushMatrix();
        glTranslated(m_position.X, m_position.Y, m_position.Z + 0.5);
        // Less 90 because the front is the body's y axis: at a heading of 90 no turn is needed.
        glRotated(m_rz - 90, 0, 0, 1);
        glBegin(GL_QUADS);
        face(0, 1, 0, {{tx, ty, h, 1, 0}, {tx, ty, -tz, 1, 1}, {-tx, ty, -tz, 0, 1}, {-tx, ty, h, 0, 0}});
        face(1, 0, 0, {{tx, -ty, h, 1, 0}, {tx, -ty, -tz, 1, 1}, {tx, ty, -tz, 0, 1}, {tx, ty, h, 0, 0}});
        face(0, -1, 0, {{-tx, -ty, h, 0, 1}, {-tx, -ty, -tz, 0, 0}, {tx, -ty, -tz, 1, 0}, {tx, -ty, h, 1, 1}});
        face(-1, 0, 0, {{-tx, ty, h, 0, 1}, {-tx, ty, -tz, 0, 0}, {-tx, -ty, -tz, 1, 0}, {-tx, -ty, h, 1, 1}});
        face(0, 0, 1, {{tx, ty, h, 0, 1}, {-tx, ty, h, 0, 0}, {-tx, -ty, h, 1, 0}, {tx, -ty, h, 1, 1}});
        face(0, 0, -1, {{tx, ty, -tz, 0, 1}, {tx, -ty, -tz, 1, 1}, {-tx, -ty, -tz, 1, 0}, {-tx, ty, -tz, 0, 0}});
        glEnd();

        // The barrel, tilted up from the body's front.
        glRotated(90, 1, 0, 0);
        m_rotation.X = kInclinaison;
        // In the frame just turned by 90 degrees this shift is 0.5 forward and 1 up. The cylinder
        // runs from there back and down into the box, so the barrel's mouth is where the drawing
        // starts.
        glTranslated(0, 1, -0.5);
        glRotated(m_rotation.X, 1, 0, 0);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        if (gtext != nullptr)
            gtext->setLastBind(nullptr);
        glColor3ub(0, 0, 0);
        GLUquadric* q = gluNewQuadric();
        // Without a quadric the barrel is skipped, but the state and the matrix are still put back
        // below.
        if (q != nullptr) {
            gluQuadricTexture(q, GL_TRUE);
            gluCylinder(q, tx, tx, 2 * tz, 5, 5);
            // The cylinder is open, so a disk closes each end.
            gluDisk(q, 0, tx, 5, 5);
            glPushMatrix();
            glTranslated(0, 0, 2 * tz);
            gluDisk(q, 0, tx, 5, 5);
            glPopMatrix();
            gluDeleteQuadric(q);
        }
        // The current colour outlasts this call; left black, it would darken what is drawn next.
        glColor3ub(255, 255, 255);
        glEnable(GL_TEXTURE_2D);
        if (!rouge)
            glEnable(GL_LIGHTING);
        glPopMatrix();
        glEnable(GL_CULL_FACE);
    }
    finDessin();
}
