/*
 * Provides what characters share: guarded damage, reading and writing of their text record,
 * sounds, a trace line, and drawing. Several behaviours are chosen by comparing name with fixed
 * words, so the name read from a record decides sounds, animation rows and model orientation.
 * Drawing is bracketed: debutDessin changes the OpenGL state and reports the hurt flash, and
 * finDessin puts the state back. tempsVie links damage to drawing, as perdreVie resets it and
 * clignote derives the flash from it.
 */
#include "characters/NPC.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"

NPC::NPC()
{
    m_type = "npc";
    m_physik = true;
}

// ---- Message codes ------------------------------------------------------------------------

bool NPC::specificBool(int, Objet*) { return false; }

int* NPC::specificIntP(int lequel, Objet* o)
{
    if (lequel != 1 || o == nullptr || o->getType() != "heros")
        return nullptr;
    const int* manaMax = o->specificIntP(3);
    // A hero without a progress record (a remote copy) has no maximum mana.
    if (manaMax == nullptr)
        return nullptr;
    // Computed anew at each call from the asking hero: a maximum of 20 gives 36. The caller
    // receives the address of a member, so the next request overwrites the number it points to.
    item_nb = *manaMax * 2 - 4;
    return &item_nb;
}

std::string NPC::specificString(int lequel, Objet*) { return lequel == 1 ? item_need : "N/A"; }

// ---- Damage -------------------------------------------------------------------------------

void NPC::perdreVie(int valeur)
{
    tempsVie.couler();
    // A hit within 1000 ms of the last accepted one is dropped entirely: no damage, sound or
    // knock-back.
    if (m_vie <= 0 || !tempsVie.ecouler(1000))
        return;
    Objet::perdreVie(valeur);
    const bool mort = m_vie <= 0;
    if (mort) {
        // A dead character stops blocking, and its speed is cleared before the knock-back below.
        m_block = false;
        m_vitesse = Vector3D(0, 0, 0);
    }
    if (name == "Entity")
        sonPlat(mort ? "data/sounds/monstre_die.wav" : "data/sounds/monstre_hurt.wav");
    else if (name == "Bird")
        sonPlat(mort ? "data/sounds/bird_die.wav" : "data/sounds/bird_hurt.wav");
    tempsVie.reset();
    tracer(mort ? "dies" : "hurt");
    if (m_cible != nullptr)
        Objet::ejecter(m_cible->getPos());
}

// ---- Record -------------------------------------------------------------------------------

void NPC::lireRecord(TokenReader& in, bool personnage)
{
    // One word value of a key of the character's own; a key or the end of the
    // record in its place leaves the member alone.
    const auto mot = [&in](const std::string& key, std::string& v) {
        // Only peeks, so that a key or "@" found in place of the value stays for the main loop.
        // Consuming "@" here would make the reading run on into the next record.
        const std::string suivant = in.peek();
        if (suivant.empty() || suivant == "@" || ressembleACle(suivant)) {
            in.report("missing value for \"" + key + "\"");
            return false;
        }
        return in.next(v);
    };
    std::string token;
    while (in.next(token)) {
        if (token == "@")
            break;
        if (!ressembleACle(token))
            continue;  // a value whose key was refused
        // Drops the closing mark of the key: "name:" becomes "name" and "sit!" becomes "sit".
        const std::string key = token.substr(0, token.size() - 1);
        if (key == "name" || key == "item_need") {
            std::string v;
            // mot comes first so that the value is consumed even when it is not wanted; otherwise
            // it would be left behind as a stray token.
            if (mot(key, v) && personnage)
                (key == "name" ? name : item_need) = v;
        } else if (key == "sit") {
            if (personnage)
                sit = true;
        } else if (key == "strongest" && personnage) {
            // A character always reloads without it.
        } else if (!lireCleCommune(in, key)) {
            // Reached once the common keys have refused it too. Reading goes on, and any values of
            // the unknown key are skipped by the loop.
            in.report("unknown key \"" + token + "\" for \"" + m_type.nom() + "\"; skipped");
        }
    }
    alivesince.reset();
}

void NPC::readObj(TokenReader& in)
{
    lireRecord(in, true);
    // Each flag starts at a random frame of the range display plays, so that flags do not wave in
    // step.
    if (name == "Flag")
        emd2.randomizeFrame(1, 79);
}

std::string NPC::ecrireObj()
{
    std::ostringstream l;
    l << Objet::ecrireObj() << " name: " << name;
    // Left out when empty, because a key without a value would be reported as missing by
    // lireRecord. The value must be a single word, since one token is read back.
    if (!item_need.empty())
        l << " item_need: " << item_need;
    if (sit)
        l << " sit!";
    return l.str();
}

// ---- Helpers of the kinds --------------------------------------------------------------------

bool NPC::clignote(int fenetre)
{
    tempsVie.couler();
    const int t = tempsVie.timePast();
    // Red in every other 200 ms slice: with a window of 1000 that is 0 to 199, 400 to 599 and 800
    // to 999.
    return t >= 0 && t < fenetre && (t / 200) % 2 == 0;
}

void NPC::sonPlat(const std::string& chemin) const
{
    if (gsounds != nullptr)
        gsounds->play(chemin);
}

void NPC::sonPlace(const std::string& chemin, int dmin, int dmax) const
{
    // An unknown sound is skipped silently, unlike in sonPlat, which passes the path straight on.
    if (gsounds != nullptr && gsounds->getSound(chemin) != nullptr)
        gsounds->playAt(chemin, m_position, dmin, dmax);
}

void NPC::tracer(const char* evenement) const
{
    // The environment is read once, at the first call, so a later change has no effect. Unset,
    // empty and "0" all mean off.
    static const bool actif = [] {
        const char* v = std::getenv("ORVANE_TRACE_MONSTERS");
        return v != nullptr && *v != '\0' && std::string(v) != "0";
    }();
    if (!actif)
        return;
    char ligne[200];
    // The line is cut to the buffer and the name to 40 characters, so a long name cannot overrun
    // it or push out the figures.
    std::snprintf(ligne, sizeof ligne, "monster: %u %.40s %s life: %d at %.3f %.3f %.3f", m_id, name.c_str(),
                  evenement, getVie(), m_position.X, m_position.Y, m_position.Z);
    std::cerr << ligne << std::endl;
}

// Tells whether movement is requested, not whether the position changes: one request out of four
// is enough.
bool NPC::bouge() const { return nextmove[0] || nextmove[1] || nextmove[2] || nextmove[3]; }

bool NPC::debutDessin(int fenetre, bool unbind)
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    if (m_texture != nullptr)
        m_texture->bind(false);
    if (m_select)
        displayBox();
    // Concerns a character drawn only because it flies; finDessin turns blending off under the
    // same test, so m_dessin must not change in between.
    if (!m_dessin)
        noDessin();
    const bool rouge = clignote(fenetre);
    if (rouge) {
        if (unbind) {
            // This unbinds without going through gtext, so its record of the last texture is
            // cleared to match.
            glBindTexture(GL_TEXTURE_2D, 0);
            if (gtext != nullptr)
                gtext->setLastBind(nullptr);
        }
        glColor4ub(255, 0, 0, 255);
        // Without lighting the red shows at full strength, not shaded by the scene.
        glDisable(GL_LIGHTING);
    }
    return rouge;
}

void NPC::finDessin()
{
    // White removes the red tint, which would otherwise colour whatever is drawn next.
    glColor4ub(255, 255, 255, 255);
    glEnable(GL_LIGHTING);
    if (!m_dessin)
        glDisable(GL_BLEND);
    glCullFace(GL_BACK);
}

// ---- Drawing ------------------------------------------------------------------------------

NPC::Rangee NPC::rangeeAnimation() const
{
    const int frame = emd2.getFrame();
    const bool yeth = name == "Yeth";
    // The order of the tests is the priority: death, path following, rise or fall, hanging in the
    // air, swimming, walking, then rest.
    if (m_vie <= 0) {
        if (frame <= 332)
            return {328, 380, 0.01};
        if (frame < 370)
            return {333, 380, 0.03};
        return {370, 380, 0.1};
    }
    // Following a path needs all four requests, and it wins over the jump and fall rows below.
    const bool chemin = m_doitfollow && nextmove[0] && nextmove[1] && nextmove[2] && nextmove[3];
    if (chemin) {
        if (scale_mesh >= 3)
            return {75, 115, 0.05};
        return yeth ? Rangee{10, 49, 0.05} : Rangee{75, 115, 0.08};
    }
    const double vz = m_vitesse.Z;
    // Speeds between -0.05 and 0.05 count as level, so tiny vertical changes do not flip the
    // animation.
    if (vz > 0.05)
        return {210, 240, 0.2};
    // The fall plays up to frame 254, then creeps through the last few: frame 250 gets 240 to 260,
    // frame 256 gets 255 to 260 at a tenth of the speed.
    if (vz < -0.05)
        return frame <= 254 ? Rangee{240, 260, 0.1} : Rangee{255, 260, 0.01};
    if (m_inair && !m_inwater)
        return {230, 250, 0.2};
    if (m_inwater)
        return bouge() ? Rangee{146, 180, 0.1} : Rangee{181, 200, 0.05};
    if (bouge())
        return yeth ? Rangee{10, 49, 0.2} : Rangee{75, 115, 0.2};
    if (yeth && !sit)
        return {190, 229, 0.05};
    return {16, 40, 0.01};
}

void NPC::display()
{
    if (!((m_active && m_dessin) || m_fly))
        return;
    debutDessin(1000, true);
    if (emd2.size() > 0) {
        // A heading of 0 is taken as not set yet and replaced by the rotation the object was
        // placed with.
        if (m_rz == 0 && m_rotation.Z != 0)
            m_rz = m_rotation.Z;
        glPushMatrix();
        glTranslated(m_position.X, m_position.Y, m_position.Z);
        if (name == "Entity" || name == "Yeth") {
            const Rangee r = rangeeAnimation();
            if (m_inwater && bouge())
                glTranslated(0, 0, -m_taille.Z / 3);
            if (name == "Entity") {
                glRotated(m_rz, 0, 0, 1);
            } else {
                // The last call acts on the model first: it is tipped 90 degrees about x, then
                // turned to its heading.
                glRotated(m_rz - 90, 0, 0, 1);
                glRotated(90, 1, 0, 0);
            }
            emd2.display(r.first, r.last, r.speed, -1);
        } else if (name == "Bird") {
            // A dead bird is not drawn at all, whereas the flag below is still drawn at life 0.
            if (m_vie > 0) {
                glTranslated(0, 0, 0.5);
                glRotated(m_rz - 90, 0, 0, 1);
                glRotated(90, 1, 0, 0);
                emd2.display(1, 7, 0.05, -1);
            }
        } else if (name == "Flag") {
            if (m_vie >= 0) {
                glTranslated(0, 0, 0.5);
                glRotated(m_rz - 90, 0, 0, 1);
                emd2.display(1, 79, 0.1, -1);
            }
        }
        // Matches the push above on every path, including names for which nothing was drawn.
        glPopMatrix();
    }
    finDessin();
}
