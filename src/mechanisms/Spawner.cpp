/*
 * Hands out permits to create monsters and draws the spawner as a tube. A permit passes the checks
 * of permisPossible(), then specificBool() counts the monster and restarts the cooldown;
 * specific() takes a dead one off the same count. The tube goes out either through display() or,
 * while dessinSimple() holds, as world quads with a bounding sphere, and these paths must apply
 * the same turns. readObj() and ecrireObj() carry the settings to and from a record, and the
 * editor panel changes the same fields in place.
 */
#include "mechanisms/Spawner.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include <GL/gl.h>
#include <GL/glu.h>

#include "engine/utils.h"
#include "engine/DataPath.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "mechanisms/MechanismSupport.h"

namespace {
// The spawner's number of slices around its tube.
constexpr int kTranches = 15;
} // namespace

// Never blocking once read, whatever its line says: so from the start, and
// one placed in the editor saves as it reads.
Spawner::Spawner()
{
    m_type = "spawner";
    m_block = false;
}

const std::vector<std::string>& Spawner::kinds()
{
    // Built on the first call and kept, so the reference stays good. The order is the editor's
    // cycle.
    static const std::vector<std::string> k = {"slime",      "redslime",    "zombie",     "zombierush",
                                               "zombietank", "zombiegiant", "zombieboss", "monstre"};
    return k;
}

bool Spawner::estKind(const std::string& k)
{
    const auto& l = kinds();
    return std::find(l.begin(), l.end(), k) != l.end();
}

std::string Spawner::kindSuivant(const std::string& k)
{
    const auto& l = kinds();
    const auto it = std::find(l.begin(), l.end(), k);
    if (it == l.end())
        return k;
    // The last kind wraps to the first: "monstre" is followed by "slime".
    return std::next(it) == l.end() ? l.front() : *std::next(it);
}

bool Spawner::setMonstretype(const std::string& k)
{
    if (!estKind(k))
        return false;
    monstretype = k;
    return true;
}

void Spawner::specific(Objet*, int lequel)
{
    if (lequel == 1 && nombre_monstre > 0)
        --nombre_monstre;
}

bool Spawner::permisPossible()
{
    lastspawn.couler();
    startTime.couler();
    // With max 0 a permit is possible at 31 alive and refused at 32; a negative max refuses every
    // permit, as the count is never below it. The window bounds are tested against startTime, so
    // startAfter 5000 and stopAfter 20000 leave about 15 seconds of permits.
    return m_vie > 0 && lastspawn.ecouler(cooldown) && (nombre_monstre < max || max == 0) &&
           nombre_monstre < kMaxVivants && (stopAfter == -1 || !startTime.ecouler(stopAfter)) &&
           (startAfter == -1 || startTime.ecouler(startAfter));
}

bool Spawner::specificBool(int lequel, Objet*)
{
    if (lequel == 2)
        return permisPossible();
    if (lequel != 1 || !permisPossible())
        return false;
    // The place is taken here, before the caller creates anything: a caller that then makes no
    // monster must send message code 1, or the place stays taken.
    ++nombre_monstre;
    // While nothing else holds it back, a monster every cooldown ms of play
    // whatever the frames' length.
    lastspawn.relancer(cooldown, ft * 15);
    return true;
}

std::string Spawner::specificString(int, Objet*) { return monstretype; }

void Spawner::display()
{
    if (!((m_active && m_dessin) || m_fly))
        return;
    if (m_texture != nullptr)
        m_texture->bind(false);
    if (m_select)
        displayBox();
    if (!m_dessin)
        noDessin();
    glPushMatrix();
    // OpenGL applies the last call first: the tube is turned by m_rz, then about Z, Y and X, and
    // only then moved to its position.
    glTranslated(m_position.X, m_position.Y, m_position.Z);
    glRotated(m_rotation.X, 1, 0, 0);
    glRotated(m_rotation.Y, 0, 1, 0);
    glRotated(m_rotation.Z, 0, 0, 1);
    glRotated(m_rz, 0, 0, 1);
    meca::tube(rayonTube(), hauteurTube(), kTranches);
    glPopMatrix();
    if (!m_dessin)
        glDisable(GL_BLEND);
}

bool Spawner::dessinSimple() const
{
    return m_active && m_dessin && !m_fly && !m_select && rayonTube() > 0 && hauteurTube() > 0;
}

// Keep in step with display(): the tube stands on the spawner's position, its
// floor 0.2 above its foot, turned about its foot by the turns in display()'s
// order.
bool Spawner::sphereDessin(Vector3D& centre, double& rayon) const
{
    if (!dessinSimple())
        return false;
    // The sphere must also hold the floor at 0.2, so a tube of height 0.1 counts as 0.2 high and
    // demi is 0.1.
    const double demi = std::max(hauteurTube(), 0.2) / 2;
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    tournerMatrice(m, m_rotation.X, 0);
    tournerMatrice(m, m_rotation.Y, 1);
    tournerMatrice(m, m_rotation.Z, 2);
    tournerMatrice(m, m_rz, 2);
    // The matrix's third column is the tube's axis once turned; going demi along it from the foot
    // reaches the middle.
    centre = m_position + Vector3D(m[0][2] * demi, m[1][2] * demi, m[2][2] * demi);
    // The farthest points are on the rims: radius 3 and height 8 give demi 4 and a sphere of
    // radius 5.
    rayon = std::sqrt(rayonTube() * rayonTube() + demi * demi);
    return true;
}

bool Spawner::quadsMonde(std::vector<SommetMonde>& quads, SommetMonde& reste) const
{
    if (!dessinSimple())
        return false;
    // The list may already hold other objects' vertices; only those added from here on are turned
    // and moved.
    const std::size_t debut = quads.size();
    if (!meca::quadsTube(rayonTube(), hauteurTube(), kTranches, quads, reste))
        return false;
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    tournerMatrice(m, m_rotation.X, 0);
    tournerMatrice(m, m_rotation.Y, 1);
    tournerMatrice(m, m_rotation.Z, 2);
    tournerMatrice(m, m_rz, 2);
    for (std::size_t i = debut; i < quads.size(); ++i) {
        SommetMonde& v = quads[i];
        // Copies, because v.x is overwritten before v.y and v.z are worked out from the old
        // values.
        const double p[3] = {v.x, v.y, v.z}, n[3] = {v.nx, v.ny, v.nz};
        v.x = static_cast<float>(m_position.X + m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2]);
        v.y = static_cast<float>(m_position.Y + m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2]);
        v.z = static_cast<float>(m_position.Z + m[2][0] * p[0] + m[2][1] * p[1] + m[2][2] * p[2]);
        // Normals are turned but not moved; turns keep their length, so they need no rescaling.
        v.nx = static_cast<float>(m[0][0] * n[0] + m[0][1] * n[1] + m[0][2] * n[2]);
        v.ny = static_cast<float>(m[1][0] * n[0] + m[1][1] * n[1] + m[1][2] * n[2]);
        v.nz = static_cast<float>(m[2][0] * n[0] + m[2][1] * n[1] + m[2][2] * n[2]);
    }
    return true;
}

void Spawner::readObj(TokenReader& in)
{
    std::string token;
    while (in.next(token) && token != "@") {
        if (!ressembleACle(token))
            continue;
        // Drops the key's closing mark: "max:" becomes "max".
        const std::string key = token.substr(0, token.size() - 1);
        if (key == "monstretype") {
            std::string k;
            if (lireChemin(in, key, k) && !setMonstretype(k))
                in.report("\"" + printable(k) + "\" is not a monster kind; \"" + monstretype + "\" kept");
        } else if (key == "max") {
            lireEntier(in, key, max);
        } else if (key == "cooldown") {
            lireEntier(in, key, cooldown);
        } else if (key == "scaling") {
            double v = scaling;
            if (lireNombre(in, key, v))
                scaling = v;
        } else if (key == "startAfter") {
            lireEntier(in, key, startAfter);
        } else if (key == "stopAfter") {
            lireEntier(in, key, stopAfter);
        } else if (!lireCleCommune(in, key)) {
            in.report("unknown key \"" + printable(token) + "\" for \"spawner\"; skipped");
        }
    }
    // After the loop, so that a blocking key in the record cannot win.
    m_block = false;
    // The window counts from the end of the read; the cooldown's stopwatch is left as it was.
    startTime.reset();
    alivesince.reset();
}

std::string Spawner::ecrireObj()
{
    // A key is left out when its field has the default set in the class, which a new spawner
    // reading the line keeps. Changing a default there means changing the test here.
    std::ostringstream l;
    l << Objet::ecrireObj();
    l << " monstretype: " << monstretype;
    if (max != 0)
        l << " max: " << max;
    l << " cooldown: " << cooldown;
    if (scaling != 1)
        l << " scaling: " << texteNombre(scaling);
    if (startAfter != -1)
        l << " startAfter: " << startAfter;
    if (stopAfter != -1)
        l << " stopAfter: " << stopAfter;
    return l.str();
}

void Spawner::setButtons(std::vector<Bouton>* v, bool)
{
    if (v == nullptr)
        return;
    // The panel gets the field's address, so a typed kind does not pass through setMonstretype();
    // checkClicks() tests it.
    v->push_back(meca::boutonTexte("monstretype: ", 0.35, &monstretype));
    v->push_back(meca::boutonInt("max: ", 0.3, &max));
    v->push_back(meca::boutonInt("cooldown: ", 0.25, &cooldown));
    v->push_back(meca::boutonDouble("scaling: ", 0.2, &scaling));
    v->push_back(meca::boutonInt("startAfter: ", 0.15, &startAfter));
    v->push_back(meca::boutonInt("stopAfter: ", 0.1, &stopAfter));
    Objet::setButtons(v, false);
}

void Spawner::checkClicks(std::vector<Bouton>* v, unsigned int id)
{
    if (v == nullptr || id >= v->size())
        return;
    Bouton& b = (*v)[id];
    // The button is found by its label, not its place in the list, so the text must match the one
    // in setButtons().
    if (b.texte.find("monstretype: ") != std::string::npos) {
        // A kind typed in the editor that is no monster kind goes back to "slime".
        if (!estKind(monstretype)) {
            std::cerr << "spawner " << m_id << ": \"" << printable(monstretype)
                      << "\" is not a monster kind; \"slime\" used" << std::endl;
            monstretype = "slime";
        } else {
            monstretype = kindSuivant(monstretype);
        }
        // The label is put back alone first, so the new kind does not follow the old one.
        b.texte = "monstretype: ";
        b.addAuTexte(monstretype, true);
        return;
    }
    // A change of m_block lasts only until the next readObj(), which sets it to false.
    meca::basculer(v, id, "bloque: ", m_block);
}
