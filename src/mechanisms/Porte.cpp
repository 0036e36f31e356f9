/*
 * Runs two mechanisms that are set off once and then finish by themselves: a gate of two leaves
 * that swings open, and a well that fills and switches its target off. Both start through specific
 * with code 1 and advance in bouger, which display calls before it decides whether to draw, so
 * display has to be called each frame even for an unseen object. Their state goes into a slot and
 * comes back from it as a finished pose, without sound or movement. Their settings are read from
 * and written to a text record that leaves out default values.
 */
#include "mechanisms/Porte.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include <GL/gl.h>
#include <GL/glu.h>

#include "engine/CFace.h"
#include "engine/CMesh.h"
#include "engine/DataPath.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "mechanisms/MechanismSupport.h"
#include "world/Ids.h"

namespace {

const char* const kSonOuverture = "data/sounds/gate_open.wav";
const char* const kSonOuverte = "data/sounds/secret.wav";
const char* const kSonPuits = "data/sounds/watermove.wav";
const char* const kTextureEau = "data/models/goutte.jpg";

// Counted separately by each thread, so a thread reads back just the faces scanned by its own
// calls.
thread_local std::uint64_t g_facesParcourues = 0;

} // namespace

// ---- Gate -----------------------------------------------------------------------------

Porte::Porte()
{
    m_type = "porte";
    tailleSelonRotation();
}

// rotaporte counts quarter turns: at 0 and 2 the gate lies along X, at 1 and 3 along Y, and the
// long and short sides swap. The size does not follow the field by itself, so this must run again
// after each change of rotaporte.
void Porte::tailleSelonRotation()
{
    if (rotaporte == 0 || rotaporte == 2)
        setTaille(Vector3D(2, 0.5, 1.75));
    else
        setTaille(Vector3D(0.5, 2, 1.75));
}

void Porte::specific(Objet*, int lequel)
{
    if (lequel == 1) {
        // A second request during or after the swing is ignored; otherwise the timer and the sound
        // would start again.
        if (ouvert || opening)
            return;
        // Set at the start of the swing, not at its end: the next bouger already stops the gate
        // from blocking, and a slot taken during the swing records it as open.
        ouvert = true;
        opening = true;
        depuisopen.reset();
        if (gsounds != nullptr)
            gsounds->play(kSonOuverture);
    } else if (lequel == 2) {
        // Code 2 fits the size to a rotaporte changed from outside, for instance through the
        // pointer held by its button.
        tailleSelonRotation();
    }
}

bool Porte::specificBool(int lequel, Objet*)
{
    if (lequel == 1)
        return ouvert;
    if (lequel == 2)
        return needgemmes;
    return false;
}

// Hands out the address of the field, so the caller can write as well as read. Codes other than 1
// to 3 fall back to dialog.
int* Porte::specificIntP(int lequel, Objet*)
{
    switch (lequel) {
    case 1:
        return &nbgemmes;
    case 2:
        return &dialogwin;
    case 3:
        return &dialogfail;
    default:
        return &dialog;
    }
}

void Porte::bouger()
{
    // Worked out anew on each call, so a value given to m_block elsewhere lasts only until the
    // next frame.
    m_block = !ouvert;
    if (!opening)
        return;
    depuisopen.couler();
    if (!depuisopen.ecouler(tempsouvrir)) {
        // The swing ends by time and not by angle: it adds 0.35 degrees per unit of ft, and the
        // leaves stay at whatever angle they have reached when tempsouvrir is over.
        angleopen += 0.35 * ft;
        return;
    }
    // Asks for a save at the end of the swing, and only for a gate that needs gems.
    if (needgemmes)
        needsave = true;
    opening = false;
    if (gsounds != nullptr)
        gsounds->play(kSonOuverte);
}

std::uint64_t Porte::facesParcourues() { return g_facesParcourues; }

// Appends one upright box per leaf, from two stages kept between calls: the bounds of the mesh,
// then the boxes of the current pose. While the gate swings only the second stage is redone, with
// eight corners per leaf instead of every face.
void Porte::boitesDessinees(std::vector<std::pair<Vector3D, Vector3D>>& boites) const
{
    if (mesh == nullptr || mesh->faces().empty())
        return;
    BoitesGardees& g = m_gardees;
    const std::vector<CFace>& faces = mesh->faces();
    // The mesh is recognised by its address, the address of its faces and their number; the
    // vertices themselves are not compared.
    if (!g.maillage || g.mesh != mesh || g.faces != faces.data() || g.nbFaces != faces.size()) {
        Vector3D lo = faces.front().vertex(0), hi = lo;
        for (const CFace& f : faces)
            for (int c = 0; c < 3; ++c) {
                const Vector3D& v = f.vertex(c);
                lo = Vector3D(std::min(lo.X, v.X), std::min(lo.Y, v.Y), std::min(lo.Z, v.Z));
                hi = Vector3D(std::max(hi.X, v.X), std::max(hi.Y, v.Y), std::max(hi.Z, v.Z));
            }
        g_facesParcourues += faces.size();
        g.mesh = mesh;
        g.faces = faces.data();
        g.nbFaces = faces.size();
        g.lo = lo;
        g.hi = hi;
        g.maillage = true;
        // New bounds make the kept boxes stale even if the gate has not moved, so the second stage
        // is forced to run.
        g.pose = false;
    }
    if (!g.pose || !(g.position == m_position) || g.rotation != m_rotation.Z || g.rz != m_rz ||
        g.angle != angleopen || g.echelle != scale_mesh || g.quarts != rotaporte) {
        // The transforms of display, about the vertical (a gate stands upright).
        const auto tourner = [](Vector3D p, double degres) {
            const double r = degres * M_PI / 180, c = std::cos(r), s = std::sin(r);
            return Vector3D(p.X * c - p.Y * s, p.X * s + p.Y * c, p.Z);
        };
        // display turns three times in a row about the same axis, so the angles can simply be
        // added.
        const double battant = m_rotation.Z + m_rz + angleopen;
        // Rounded down as in display; the second leaf's box would drift from its picture if only
        // one of them changed.
        const double entier = std::floor(angleopen);
        for (int feuille = 0; feuille < 2; ++feuille) {
            Vector3D bas(1e30, 1e30, 1e30), haut(-1e30, -1e30, -1e30);
            for (int k = 0; k < 8; ++k) {
                // The three bits of k choose between the low and high bound on each axis: k 5,
                // binary 101, gives high X, low Y and high Z.
                Vector3D p((k & 1) ? g.hi.X : g.lo.X, (k & 2) ? g.hi.Y : g.lo.Y, (k & 4) ? g.hi.Z : g.lo.Z);
                if (feuille == 1)
                    p = tourner(tourner(p, 180 - entier) + Vector3D(4, 0, 0), -entier);
                p = p * scale_mesh;
                // The same steps as the matrix in display, innermost first: swing about the hinge,
                // shift by -2, quarter turns, then the position raised by 0.5.
                p = tourner(tourner(p, battant) + Vector3D(-2, 0, 0), rotaporte * 90.0) + m_position +
                    Vector3D(0, 0, 0.5);
                bas = Vector3D(std::min(bas.X, p.X), std::min(bas.Y, p.Y), std::min(bas.Z, p.Z));
                haut = Vector3D(std::max(haut.X, p.X), std::max(haut.Y, p.Y), std::max(haut.Z, p.Z));
            }
            g.boites[feuille] = {bas, haut};
        }
        g.position = m_position;
        g.rotation = m_rotation.Z;
        g.rz = m_rz;
        g.angle = angleopen;
        g.echelle = scale_mesh;
        g.quarts = rotaporte;
        g.pose = true;
    }
    boites.push_back(g.boites[0]);
    boites.push_back(g.boites[1]);
}

void Porte::display()
{
    // The gate opens whether or not it is seen.
    bouger();
    // With m_fly set, the gate is drawn even when it is inactive or hidden.
    if (!((m_active && m_dessin) || m_fly))
        return;
    if (m_texture != nullptr)
        m_texture->bind(false);
    if (m_select)
        displayBox();
    if (!m_dessin)
        noDessin();
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    // OpenGL applies the last of these calls to the vertices first, so the leaf is scaled, swung
    // about its own hinge, and only then moved by -2 and placed in the world. A change here must
    // be repeated in boitesDessinees.
    glTranslated(m_position.X, m_position.Y, m_position.Z + 0.5);
    glRotated(rotaporte * 90.0, 0, 0, 1);
    glTranslated(-2, 0, 0);
    glRotated(m_rotation.X, 1, 0, 0);
    glRotated(m_rotation.Y, 0, 1, 0);
    glRotated(m_rotation.Z, 0, 0, 1);
    glRotated(m_rz, 0, 0, 1);
    glRotated(angleopen, 0, 0, 1);
    glScaled(scale_mesh, scale_mesh, scale_mesh);
    if (mesh != nullptr)
        mesh->draw();
    // The second leaf starts from the first one's matrix. Undoing the swing, moving 4 along and
    // turning by 180 - entier puts its hinge at the other side: closed, the leaves point at each
    // other at 0 and 180 degrees; at 90 both stand at 90.
    const double entier = std::floor(angleopen);
    glRotated(-entier, 0, 0, 1);
    glTranslated(4, 0, 0);
    glRotated(180 - entier, 0, 0, 1);
    if (mesh != nullptr)
        mesh->draw();
    glPopMatrix();
    glEnable(GL_CULL_FACE);
    if (!m_dessin)
        glDisable(GL_BLEND);
}

// The open state travels in the slot's bouton_enfoncer field, and useSlot must read it from the
// same place.
slot Porte::getSlot()
{
    slot s = Objet::getSlot();
    s.bouton_enfoncer = ouvert;
    return s;
}

void Porte::useSlot(slot s)
{
    setPos(Vector3D(s.x, s.y, s.z));
    setPhysik(s.p);
    activer(s.act);
    ouvert = s.bouton_enfoncer;
    if (ouvert) {
        // A gate restored as open takes its final angle at once. Clearing opening keeps bouger
        // from running the timer, the sound and the save request again.
        angleopen = 90;
        opening = false;
        m_block = false;
    }
    std::cerr << "traitement porte" << (ouvert ? 1 : 0) << std::endl;
}

void Porte::readObj(TokenReader& in)
{
    std::string token;
    while (in.next(token) && token != "@") {
        if (token == "needgemmes") {
            needgemmes = true;
            continue;
        }
        if (!ressembleACle(token))
            continue;
        // Drops the closing sign of the key, so "gn:" is compared as "gn". The gate's own keys
        // come first, then the common ones; an unknown key is reported and reading goes on.
        const std::string key = token.substr(0, token.size() - 1);
        if (key == "gn")
            lireEntier(in, key, nbgemmes);
        else if (key == "df")
            lireEntier(in, key, dialogfail);
        else if (key == "dw")
            lireEntier(in, key, dialogwin);
        else if (key == "rotaporte")
            lireEntier(in, key, rotaporte);
        else if (!lireCleCommune(in, key))
            in.report("unknown key \"" + printable(token) + "\" for \"porte\"; skipped");
    }
    // Done after the loop because rotaporte may stand anywhere in the record.
    tailleSelonRotation();
    alivesince.reset();
}

// Values left out are those readObj would not need to set: a count of 0 or less, a dialogue of -1,
// a rotation of 0. A gate asking for 5 gems adds " needgemmes gn: 5" to the common part.
std::string Porte::ecrireObj()
{
    std::ostringstream l;
    l << Objet::ecrireObj();
    if (needgemmes)
        l << " needgemmes";
    if (nbgemmes > 0)
        l << " gn: " << nbgemmes;
    if (dialogfail != -1)
        l << " df: " << dialogfail;
    if (dialogwin != -1)
        l << " dw: " << dialogwin;
    if (rotaporte != 0)
        l << " rotaporte: " << rotaporte;
    return l.str();
}

void Porte::setButtons(std::vector<Bouton>* v, bool)
{
    if (v == nullptr)
        return;
    v->push_back(meca::boutonBascule("needgemmes: ", 0.35, needgemmes));
    v->push_back(meca::boutonInt("nbgemmes: ", 0.3, &nbgemmes));
    v->push_back(meca::boutonInt("dialogfail: ", 0.25, &dialogfail));
    v->push_back(meca::boutonInt("dialogwin: ", 0.2, &dialogwin));
    v->push_back(meca::boutonInt("rotaporte: ", 0.15, &rotaporte));
    Objet::setButtons(v, false);
}

// The label must match the one in setButtons to the letter, or the click no longer finds its flag.
void Porte::checkClicks(std::vector<Bouton>* v, unsigned int id) { meca::basculer(v, id, "needgemmes: ", needgemmes); }

// ---- Well ---------------------------------------------------------------------------------

Well::Well()
{
    m_type = "well";
    sincefilling.reset();
}

// Looked up on each use instead of being kept, so a target that enters the registry after the well
// is still found. With a registry and an id, m_cible is not consulted.
Objet* Well::cibleActuelle()
{
    if (repertoire != nullptr && m_idc != 0)
        return repertoire->getObj(static_cast<unsigned>(m_idc));
    return m_cible;
}

void Well::specific(Objet*, int lequel)
{
    // Unlike the gate, the well sets its final flag at the end, so both flags are needed here to
    // refuse a second start.
    if (lequel != 1 || filled || filling)
        return;
    filling = true;
    sincefilling.reset();
    if (gsounds != nullptr)
        gsounds->play(kSonPuits);
}

bool Well::specificBool(int lequel, Objet*)
{
    if (lequel == 1)
        return filling;
    if (lequel == 2)
        return needgouttes;
    if (lequel == 3)
        return filled;
    return false;
}

int* Well::specificIntP(int lequel, Objet*)
{
    switch (lequel) {
    case 1:
        return &nbgouttes;
    case 2:
        return &dialogwin;
    case 3:
        return &dialogfail;
    default:
        return &dialog;
    }
}

void Well::bouger()
{
    // Stands before the test on filling because a restored well is not filling and would return
    // there. It runs once, then clears itself.
    if (m_eteindreCible) {
        if (Objet* cible = cibleActuelle())
            cible->activer(false);
        m_eteindreCible = false;
    }
    if (!filling)
        return;
    // The rise is proportional to the size: 250 units of ft add up to 250 * 0.004 = 1 times
    // m_taille.Z, the height useSlot gives to a full well.
    zplus += m_taille.Z * ft * 0.004;
    sincefilling.couler();
    if (!sincefilling.ecouler(timefilling) || filled)
        return;
    if (needgouttes)
        needsave = true;
    filling = false;
    filled = true;
    if (Objet* cible = cibleActuelle())
        cible->activer(false);
}

void Well::boitesDessinees(std::vector<std::pair<Vector3D, Vector3D>>& boites) const
{
    // The position is the middle of the base, not the centre of the box: with a size of 1.5 in X
    // and 2 in Z, the box reaches 1.5 to each side and 4 upwards.
    const double r = m_taille.X;
    boites.emplace_back(m_position - Vector3D(r, r, 0), m_position + Vector3D(r, r, 2 * m_taille.Z));
}

void Well::display()
{
    // The well fills whether or not it is seen.
    bouger();
    if (!((m_active && m_dessin) || m_fly))
        return;
    if (m_texture != nullptr)
        m_texture->bind(false);
    if (m_select)
        displayBox();
    if (!m_dessin)
        noDessin();
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z);
    glRotated(m_rotation.X, 1, 0, 0);
    glRotated(m_rotation.Y, 0, 1, 0);
    glRotated(m_rotation.Z, 0, 0, 1);
    glRotated(m_rz, 0, 0, 1);
    const double r = m_taille.X;
    meca::tube(r, 2 * m_taille.Z, 15);
    if (texture_eau != nullptr)
        texture_eau->bind(false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // The water starts at 0.8 of m_taille.Z. With Z 2 and a restored full well it lies at 1.6 + 2
    // = 3.6, just under the rim at 4; its radius of 0.8 * r meets the inner wall.
    glTranslated(0, 0, 0.8 * m_taille.Z + zplus);
    if (GLUquadric* q = gluNewQuadric()) {
        gluQuadricTexture(q, GL_TRUE);
        gluDisk(q, 0, 0.8 * r, 15, 15);
        gluDeleteQuadric(q);
    }
    glDisable(GL_BLEND);
    glPopMatrix();
    glEnable(GL_CULL_FACE);
    if (!m_dessin)
        glDisable(GL_BLEND);
    if (gtext != nullptr)
        gtext->setLastBind(nullptr);
}

slot Well::getSlot()
{
    slot s = Objet::getSlot();
    // Only a finished filling is recorded, so a well saved halfway comes back unfilled.
    s.bouton_enfoncer = filled;
    return s;
}

void Well::useSlot(slot s)
{
    setPos(Vector3D(s.x, s.y, s.z));
    setPhysik(s.p);
    activer(s.act);
    filled = s.bouton_enfoncer;
    if (filled) {
        zplus = m_taille.Z;
        filling = false;
        // The barrier it removed stays removed: now, and again at the next
        // frame in case the barrier's own state is applied after this one.
        if (Objet* cible = cibleActuelle())
            cible->activer(false);
        m_eteindreCible = true;
    }
    std::cerr << "traitement well" << (filled ? 1 : 0) << std::endl;
}

void Well::readObj(TokenReader& in)
{
    std::string token;
    while (in.next(token) && token != "@") {
        if (token == "needgouttes") {
            needgouttes = true;
            continue;
        }
        if (!ressembleACle(token))
            continue;
        const std::string key = token.substr(0, token.size() - 1);
        if (key == "ng") {
            lireEntier(in, key, nbgouttes);
        } else if (key == "df") {
            lireEntier(in, key, dialogfail);
        } else if (key == "dw") {
            lireEntier(in, key, dialogwin);
        } else if (key == "cd") {
            int v = 0;
            // cible_destroy keeps the number as written so that ecrireObj can repeat it, while
            // m_idc turns anything below 1 into 0, meaning no id. If no number can be read, both
            // stay as they were.
            if (lireEntier(in, key, v)) {
                cible_destroy = v;
                m_idc = v > 0 ? v : 0;
            }
        } else if (!lireCleCommune(in, key)) {
            in.report("unknown key \"" + printable(token) + "\" for \"well\"; skipped");
        }
    }
    // Without a texture store texture_eau is not set here, which is why display tests it before
    // binding.
    if (gtext != nullptr) {
        gtext->addTexture(kTextureEau);
        texture_eau = gtext->getTexture(kTextureEau);
    }
    alivesince.reset();
}

std::string Well::ecrireObj()
{
    std::ostringstream l;
    l << Objet::ecrireObj();
    if (needgouttes)
        l << " needgouttes";
    if (nbgouttes > 0)
        l << " ng: " << nbgouttes;
    if (dialogfail != -1)
        l << " df: " << dialogfail;
    if (dialogwin != -1)
        l << " dw: " << dialogwin;
    if (cible_destroy != -1)
        l << " cd: " << cible_destroy;
    return l.str();
}

void Well::setButtons(std::vector<Bouton>* v, bool)
{
    if (v == nullptr)
        return;
    v->push_back(meca::boutonBascule("needgouttes: ", 0.35, needgouttes));
    v->push_back(meca::boutonInt("nbgouttes: ", 0.3, &nbgouttes));
    v->push_back(meca::boutonInt("dialogfail: ", 0.25, &dialogfail));
    v->push_back(meca::boutonInt("dialogwin: ", 0.2, &dialogwin));
    v->push_back(meca::boutonInt("cible_destroy: ", 0.15, &cible_destroy));
    Objet::setButtons(v, false);
}

void Well::checkClicks(std::vector<Bouton>* v, unsigned int id) { meca::basculer(v, id, "needgouttes: ", needgouttes); }
