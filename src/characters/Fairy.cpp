/*
 * Moves and draws the light that accompanies a hero, m_cible, and casts spells for it. State etat
 * is 0 at rest, 1 while casting and 2 on the way back; useSpell starts a cast, and updateMovement
 * carries it through the states. At rest m_position is an offset from the hero, but during a cast
 * it is a point in the world, so code that reads it must look at etat first. Blasts and damage
 * zones go into shared lists, while the fireball and the shield are objects handed in through
 * setNewObj.
 */
#include "characters/Fairy.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "engine/Explosion.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/Orbe.h"
#include "engine/Sound.h"
#include "engine/Texture.h"
#include "world/Dommage.h"
#include "progress/Spell.h"
#include "progress/World.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
// Relative to the resting point above the hero, not a place in the world.
const Vector3D kOffsetRepos(0.5, 0, -0.125);
const char* const kTextureFeu = "data/textures/fire.jpg";
const char* const kTextureNova = "data/textures/nova.jpg";

} // namespace

Fairy::Fairy()
{
    setType("fairy");
    setTaille(kTailleRepos);
    m_position = kOffsetRepos;
    m_physik = false;
    m_block = false;
    cdNextDamage.reset();
    startspell.reset();
}

void Fairy::ini()
{
    // The textures are loaded before actuSkin asks for them, so gtext has to be set before this
    // call.
    if (gtext != nullptr) {
        gtext->addTexture(kTextureFeu);
        gtext->addTexture(kTextureNova);
    }
    actuSkin();
}

void Fairy::actuSkin()
{
    // A spell chosen during a cast waits: updateMovement and setNewObj branch on spell, and
    // changing it midway would finish one cast by the rules of another.
    if (etat != 0)
        return;
    spell = selectedSpell;
    if (gtext == nullptr)
        return;
    if (spell == 0 || spell == 1)
        setTexture(gtext->getTexture(kTextureFeu));
    else if (spell >= 2 && spell <= 4)
        setTexture(gtext->getTexture(kTextureNova));
}

void Fairy::setSelectedSpell(int s)
{
    selectedSpell = s;
    actuSkin();
}

Vector3D Fairy::posRepos() const
{
    if (m_cible == nullptr)
        return Vector3D(0, 0, 0);
    // Twice the hero's z size above its position: a hero at height 3 with size 0.5 gives 4.
    return m_cible->getPos() + Vector3D(0, 0, 2 * m_cible->getTaille().Z);
}

double Fairy::degats() const
{
    if (world != nullptr) {
        // With a world, the damage comes from the spell in its list; a spell not in the list does
        // 0.
        for (Spell& s : world->spells)
            if (s.getID() == selectedSpell)
                return s.getDmg();
        return 0;
    }
    // A remote player's fairy: the damage of the spell's own kind.
    return Spell(selectedSpell).getDmg();
}

void Fairy::son(const std::string& chemin, bool aLaPlace)
{
    if (gsounds == nullptr)
        return;
    // Without a target there is no place to play at, so the sound is played plainly.
    if (!aLaPlace || m_cible == nullptr) {
        gsounds->play(chemin);
        return;
    }
    gsounds->playAt(chemin, m_cible->getPos(), 2, 15);
}

void Fairy::useSpell(int a, Vector3D dir)
{
    spell = a;
    etat = 1;
    // From here m_position is a world point, no longer the resting offset.
    m_position = posRepos();
    dirSpell = dir;
    // Brought to length 1, so that the speed of the cast does not depend on the length of dir.
    dirSpell.normalize();
    startspell.reset();
    soundPlayed = false;

    if (a == 2) {
        if (m_explosions != nullptr) {
            m_explosions->emplace_back();
            Explosion& e = m_explosions->back();
            e.setGtexture(gtext);
            e.initialiser("nova", 0.6, m_position + Vector3D(0, 0, -1), Vector3D(0, 0, 0.5), 600, 270, 0.25);
        }
        if (m_dommages != nullptr) {
            m_dommages->emplace_back();
            Dommage& z = m_dommages->back();
            z.initialiser("brut", degats(), m_position + Vector3D(0, 0, -3), Vector3D(4, 4, 4));
            z.setNiveau(2);
            z.type = 5;
            z.setDuree(400);
            z.herosOrigine = idonline;
            if (id_heros == 1)
                z.setAtteintHero(false);
        }
    } else if (a == 1) {
        // The fairy makes no object itself: the flag lets the next setNewObj launch one fireball.
        // The size drops to 0 and grows back in state 2.
        needNewObject = true;
        setTaille(0.0);
    }

    if (a == 0)
        son("data/sounds/bubble.wav", false);
    else if (a == 2)
        son("data/sounds/nova.wav", id_heros != 1);
}

void Fairy::updateMovement(double f)
{
    m_rz += 6 * f;
    // 1440 degrees is four full turns; the reset keeps the angle from growing without end.
    if (m_rz >= 1440)
        m_rz = 0;
    m_rotation.X += f;
    m_rotation.Y += f;

    if (etat == 0) {
        m_position = kOffsetRepos;
        m_rotation.Z += f;
        return;
    }

    // The comma matters: the stopwatch is brought up to date first, then read.
    const double depuis = (startspell.couler(), startspell.timePast());
    const Vector3D surHeros = m_cible != nullptr
                                  ? m_cible->getPos() + Vector3D(0, 0, m_cible->getTaille().Z - m_taille.Z / 2)
                                  : m_position;
    if (etat == 1) {
        switch (spell) {
        case 0:
            // Tested from the latest phase down. Under 200 ms the ball moves forward, sinks and
            // grows; from 200 to 400 it stays put; from 400 to 2000 it rolls on and slowly
            // shrinks, with its sound played once; at 2000 it turns back.
            if (depuis >= 2000) {
                etat = 2;
                setTaille(kTailleRepos);
            } else if (depuis >= 400) {
                deplacerB(dirSpell.X * f / 10, dirSpell.Y * f / 10, 0);
                setTaille(m_taille - Vector3D(f, f, f) / 1000);
                if (!soundPlayed) {
                    soundPlayed = true;
                    son("data/sounds/tremblement.wav", false);
                }
            } else if (depuis < 200) {
                deplacerB(dirSpell.X * f / 10, dirSpell.Y * f / 10, -f / 5);
                setTaille(m_taille + Vector3D(f, f, f) * 4 / 100);
            }
            // Called at each step of the cast; its own stopwatch limits it to one zone per 200 ms.
            createDamage();
            break;
        case 1:
            if (depuis >= 500)
                etat = 2;
            break;
        case 2:
            if (depuis >= 500) {
                etat = 2;
                setTaille(kTailleRepos);
            }
            break;
        case 3:
            m_position = surHeros;
            // Grows on the hero by 0.1 per unit of f until the size passes 1, then is set to
            // exactly 1 before the hero is asked (21) and told (31).
            if (m_taille.X <= 1) {
                setTaille(m_taille + Vector3D(f, f, f) * 4 / 40);
            } else {
                setTaille(1.0);
                if (m_cible != nullptr && m_cible->specificBool(21))
                    m_cible->specific(nullptr, 31);
                etat = 2;
            }
            break;
        default:
            etat = 2;
            break;
        }
        // The way back begins at the next call, even when the state has just become 2.
        return;
    }

    if (etat == 2) {
        if (spell == 1) {
            // Already an offset from the hero, though the state is still 2. The display method has
            // the same exception for spell 1, and the two must change together.
            m_position = kOffsetRepos;
            m_rotation.Z += f;
            setTaille(m_taille + Vector3D(f, f, f) * 4 / 100);
            if (m_taille.X >= kTailleRepos) {
                setTaille(kTailleRepos);
                etat = 0;
            }
        } else if (spell == 3) {
            m_position = surHeros;
            setTaille(m_taille - Vector3D(f, f, f) * 4 / 100);
            if (m_taille.X <= kTailleRepos) {
                setTaille(kTailleRepos);
                etat = 0;
            }
        } else {
            Vector3D d = posRepos() - m_position;
            // Tested before normalising, since a zero vector has no direction.
            if (d.isNull(0)) {
                etat = 0;
                actuSkin();
            } else {
                d.normalize();
                m_position += d * f;
                const Vector3D heros = m_cible != nullptr ? m_cible->getPos() : posRepos();
                // Being within 2 units of the hero is enough, as a step of length f could jump
                // over the exact resting point again and again.
                if ((m_position - heros).length() < 2) {
                    etat = 0;
                    // Called after etat is 0, because actuSkin does nothing in another state; a
                    // spell chosen during the cast is taken up now.
                    actuSkin();
                }
            }
        }
    }
}

void Fairy::createDamage()
{
    cdNextDamage.couler();
    // Each zone lasts 200 ms, the same as this wait, so the zones follow one another along the
    // path.
    if (!cdNextDamage.ecouler(200))
        return;
    cdNextDamage.reset();
    if (m_dommages != nullptr) {
        m_dommages->emplace_back();
        Dommage& z = m_dommages->back();
        z.initialiser("brut", degats(), m_position, m_taille);
        z.setDuree(200);
        z.type = 7;
        z.herosOrigine = idonline;
        z.setNiveau(2);
        if (id_heros == 1)
            z.setAtteintHero(false);
    }
    startspell.couler();
    // The blast is added only from 400 ms on, when the ball rolls, and sits below it by its z
    // size.
    if (spell == 0 && startspell.ecouler(400) && m_explosions != nullptr) {
        m_explosions->emplace_back();
        Explosion& e = m_explosions->back();
        e.setGtexture(gtext);
        e.initialiser("explosion", 0.085, m_position - Vector3D(0, 0, m_taille.Z), Vector3D(0, 0, 0.005), 700, 70,
                      0.1);
    }
}

void Fairy::setNewObj(Objet* o)
{
    if (o == nullptr || m_cible == nullptr)
        return;
    if (spell == 1 && needNewObject) {
        // Lowered at once, so that one cast launches one fireball.
        needNewObject = false;
        o->setGmodels(models);
        o->setGtexture(gtext);
        o->setExplosions(m_explosions);
        o->setType("block");
        o->setPhysik(true);
        const double a = m_cible->m_alpha;
        const double b = m_cible->m_beta;
        // Built from the hero's two angles, with 17.5 degrees of m_beta as level: a = 0 and b =
        // 17.5 give (-1, 0, 0), while b = -12.5 gives a z of sin 30, 0.5, before normalising.
        Vector3D d(-std::cos(a * kDeg), -std::sin(a * kDeg), std::sin((17.5 - b) * kDeg));
        d.normalize();
        // Starts two units along the shot and one unit up from the hero's position.
        o->setPos(m_cible->getPos() + d * 2 + Vector3D(0, 0, 1));
        o->specific("vie", 1);
        o->setDessin(true);
        o->setBlock(false);
        o->setVie(1);
        o->setTaille(0.25);
        o->setRZ(a);
        o->setRota(Vector3D(0, b - 17.5, 0));
        o->sculpture = "fireball";
        o->setTexture(m_texture);
        o->herosOrigine = idonline;
        o->setDirecteur(d);
        o->setFly(true);
        o->nextHaut(true);
        o->setDestroyCol(true);
        o->setDieAfter(4000);
        o->resetAliveSince();
        const Vector3D v = o->getVit();
        // Keeps the object's horizontal speed times 5 and replaces the vertical one: 0.1 * 5 gives
        // 0.5, whatever it was.
        o->setVitesse(Vector3D(v.X, v.Y, 0.1) * 5);
        son("data/sounds/rolloG_attack2.wav", id_heros != 1);
    } else if (spell == 3) {
        // There is no needNewObject test here: each call during spell 3 sets the object up again
        // at the fairy's present place, size and rotation.
        o->setGmodels(models);
        o->setGtexture(gtext);
        o->setExplosions(m_explosions);
        o->setType("block");
        o->setPhysik(false);
        o->setBlock(false);
        o->setPos(m_position);
        o->setTaille(m_taille);
        o->setRZ(m_rz);
        o->setRota(m_rotation);
        o->setDessin(true);
        o->setVie(1);
        o->sculpture = "shield";
        o->setTexture(m_texture);
        o->herosOrigine = idonline;
        o->setFly(true);
    }
}

// A spell outside 0 to 5 leaves the current colour as it is.
void Fairy::colorSphere() const
{
    if (spell == 0 || spell == 1)
        glColor3ub(200, 100, 20);
    else if (spell >= 2 && spell <= 5)
        glColor3ub(255, 255, 255);
}

void Fairy::display()
{
    if (m_cible == nullptr)
        return;
    if (m_texture != nullptr)
        m_texture->bind();
    glPushMatrix();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    const double s = m_taille.X;
    const Vector3D h = m_cible->getPos();
    if (etat == 0 || (etat == 2 && spell == 1)) {
        glEnable(GL_BLEND);
        // Adds the light to what is behind it, so the orb brightens the scene instead of covering
        // it.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        // The order makes the fairy circle: go above the hero, turn by m_rotation.Z, then step out
        // by the offset. Turning last would only spin it in place.
        glTranslated(h.X, h.Y, h.Z + 2 * m_cible->getTaille().Z);
        glRotated(m_rotation.Z, 0, 0, 1);
        glTranslated(m_position.X, m_position.Y, m_position.Z + s / 2);
    } else if (etat == 1 || etat == 2) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        // During a cast m_position is a world point, so the hero's position is left out.
        glTranslated(m_position.X, m_position.Y, m_position.Z + s / 2);
    } else {
        glPopMatrix();
        return;
    }
    glRotated(m_rotation.X, 1, 0, 0);
    glRotated(m_rotation.Y, 0, 1, 0);

    dessinerOrbe(s, m_rz, [this, s](GLUquadric* q) {
        colorSphere();
        gluSphere(q, 1.5 * s, 5, 5);
    });

    // Undoes the switches set above, so that what is drawn next finds textures, lighting and
    // culling on and the colour white.
    glDisable(GL_BLEND);
    glColor3ub(255, 255, 255);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glPopMatrix();
}
