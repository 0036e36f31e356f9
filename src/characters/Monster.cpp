/*
 * Turns message codes into the behaviour of a hostile creature. Code 1 first lets checkDetect take
 * or drop a target, then agir makes one decision; the two share m_cible, m_detecte and m_attaque.
 * A fresh detection costs one step for the alert sound, and later steps run at the target or
 * wander. A decision only sets m_directeur, m_rz and the four movement requests, never the
 * position. Damage, knock-back and the red flash share the tempsVie stopwatch, which is sampled
 * with couler before its delay is tested.
 */
#include "characters/Monster.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/CMesh.h"
#include "engine/Gtexture.h"
#include "engine/utils.h"

Monster::Monster()
{
    m_type = "monstre";
    name = "monstre";
    m_physik = true;
    setVieDefaut(3);
    quatreDirections(true);
    // A random first delay keeps monsters created together from changing direction at the same
    // moment.
    tempsnextchill = myIntRand(1500, 2500);
    doitchill.reset();
    promenade.reset();
}

// ---- Message codes ------------------------------------------------------------------------

void Monster::specific(Objet* o, int lequel)
{
    if (m_vie <= 0)
        return;
    switch (lequel) {
    case 0:
        doitchill.reset();
        break;
    case 1:
        // The target is settled first, so the decision below already works with this call's
        // choice.
        checkDetect(o);
        agir();
        break;
    case 3:
        agressive = true;
        break;
    default:
        break;
    }
}

bool Monster::donnerButin()
{
    if (m_vie > 0 || m_bonusdonne)
        return false;
    // The flag is raised on the first successful call, whatever the caller then does with the
    // answer.
    m_bonusdonne = true;
    return true;
}

// donnerButin runs first and uses up the only chance, so a lost roll cannot be tried again. While
// the monster lives it answers false and no number is drawn.
bool Monster::tirerButin() { return donnerButin() && myDoubleRand(0, 10) < 3; }

bool Monster::specificBool(int lequel, Objet*)
{
    // Code 3 asks whether this death wins a survival match: only a boss's
    // does, so a plain monster (aggressive or not) answers false.
    return lequel == 1 ? tirerButin() : false;
}

int* Monster::specificIntP(int lequel, Objet*) { return lequel == 1 ? &idSpawner : nullptr; }

std::string Monster::specificString(int lequel, Objet*) { return lequel == 1 ? name : "N/A"; }

void Monster::readObj(TokenReader& in)
{
    // With false, the values of "name" and "item_need" are read but dropped, so a record cannot
    // change the species set by the constructor.
    lireRecord(in, false);
    m_block = true;
}

// ---- Target choice ------------------------------------------------------------------------------

void Monster::checkDetect(Objet* o)
{
    if (m_vie <= 0)
        return;
    // -1 stands for "no target", so that the first hero in range is accepted whatever its
    // distance.
    const double curDisCible = m_cible != nullptr ? distance2V(m_position, m_cible->getPos()) : -1;
    if (o != nullptr && o != m_cible && o != this && o->getType() == "heros" && o->getVie() > 0) {
        const double d = distance2V(m_position, o->getPos());
        const double dz = std::fabs(m_position.Z - o->getPos().Z);
        // A rival must be strictly nearer: with the target at 6, a hero at 4 takes its place and
        // one at 6 does not.
        if (d < rangeDetect && dz < 2 && (curDisCible == -1 || d < curDisCible)) {
            m_cible = o;
            m_detecte = true;
            tracer("hunts");
            return;
        }
    }
    // Only the call made with the current target can lose it for distance. Exactly at the limit
    // nothing changes: with a radius of 10, a hero is taken below 10 and dropped above 10.
    if (o != nullptr && o == m_cible && o != this) {
        const double d = distance2V(m_position, o->getPos());
        const double dz = std::fabs(m_position.Z - o->getPos().Z);
        if (d > rangeDetect || dz > 2) {
            m_detecte = false;
            m_attaque = false;
            m_cible = nullptr;
            return;
        }
    }
    if (m_cible != nullptr && m_cible->getType() != "heros") {
        m_detecte = false;
        m_cible = nullptr;
    }
}

// ---- Decision step ------------------------------------------------------------------------------

double Monster::cap(const Vector3D& a, const Vector3D& b)
{
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    double len = std::sqrt(dx * dx + dy * dy);
    // Avoids dividing by zero when both points coincide; dx / len is then 0 and the heading comes
    // out as 90.
    if (len == 0)
        len = 0.1;
    // Rounding could push the ratio just past 1, where acos gives no number, hence the clamp. acos
    // covers only 0 to 180, so the sign of dy picks the half: from (0,0) to (0,-1) it gives 90,
    // returned as 270.
    const double angle = std::acos(std::clamp(dx / len, -1.0, 1.0)) * 57.2957795;
    return a.Y > b.Y ? 360 - angle : angle;
}

Vector3D Monster::versSol(const Vector3D& p) const
{
    Vector3D d = p - m_position;
    // Height is removed before normalizing, so a target far above does not shorten the ground
    // direction: (3, 4, 7) gives (0.6, 0.8, 0).
    d.Z = 0;
    return d.normalize();
}

void Monster::quatreDirections(bool b)
{
    for (int i = 0; i < 4; ++i)
        nextmove[i] = b;
}

void Monster::foncer(double distance)
{
    // The caller must have checked m_cible. Within 0.5 the direction is zero but the requests stay
    // set, so bouge still answers true.
    const Vector3D cible = m_cible->getPos();
    m_directeur = distance > 0.5 ? versSol(cible) / 1.5 : Vector3D(0, 0, 0);
    m_rz = cap(m_position, cible);
    quatreDirections(true);
}

bool Monster::promener(bool pauses, bool premierEnX)
{
    promenade.couler();
    // Until the delay is up nothing is touched, so the direction and requests already set stay in
    // force.
    if (!promenade.ecouler(tempsnextchill))
        return false;
    tempsnextchill = myIntRand(1500, 2500);
    promenade.reset();
    if (pauses) {
        nextchill = myIntRand(0, 10) <= 2;
        if (nextchill) {
            m_directeur = Vector3D(0, 0, 0);
            quatreDirections(false);
            return true;
        }
    } else {
        nextchill = false;
    }
    int a = 0, b = 0;
    // The pair (0, 0) is drawn again because it would give no direction to walk in.
    do {
        a = myIntRand(-2, 2);
        b = myIntRand(-2, 2);
    } while (a == 0 && b == 0);
    const int x = premierEnX ? a : b;
    const int y = premierEnX ? b : a;
    m_randomcible = m_position + Vector3D(x, y, 0);
    // Only the bearing of the drawn point counts, not its distance: the direction has length 0.5,
    // against about 0.67 in a chase.
    m_directeur = versSol(m_randomcible) / 2;
    m_rz = cap(m_position, m_randomcible);
    quatreDirections(true);
    return true;
}

void Monster::agirMonstre(const std::string& sonAlerte, bool pauses)
{
    doitchill.couler();
    // Every 30 frames, and at once when it starts or gives up a chase (on a
    // slow machine 30 frames are many seconds).
    if (++m_pasTrace >= 30 || m_attaque != m_attaqueTracee) {
        m_pasTrace = 0;
        m_attaqueTracee = m_attaque;
        tracer(m_attaque ? "chases" : "wanders");
    }
    // A knocked-back or hopping monster decides nothing, so its flight direction is not
    // overwritten.
    if (m_ejecte || m_vie <= 0)
        return;
    // Clearing m_detecte makes the alert sound once per detection; the run itself starts at the
    // next step.
    if (m_detecte) {
        m_attaque = true;
        m_detecte = false;
        sonPlat(sonAlerte);
        return;
    }
    // A recent contact or a dead target does not clear m_attaque; the monster just wanders until
    // the test passes again.
    if (m_attaque && m_cible != nullptr && doitchill.ecouler(2000) && m_cible->getVie() > 0) {
        foncer(distance2V(m_position, m_cible->getPos()));
        return;
    }
    promener(pauses, false);
}

void Monster::agir() { agirMonstre("data/sounds/monstre_pull.wav", true); }

// ---- Damage and knock-back ------------------------------------------------------------------------

void Monster::perdreVie(int valeur)
{
    tempsVie.couler();
    // Refusing the dead also ensures that the death branch below runs once per life.
    if (m_vie <= 0 || !tempsVie.ecouler(1000))
        return;
    Objet::perdreVie(valeur);
    if (m_vie <= 0) {
        m_block = false;
        m_vitesse = Vector3D(0, 0, 0);
        sonPlat("data/sounds/monstre_die.wav");
    } else {
        sonPlat("data/sounds/monstre_hurt.wav");
    }
    // Starts the next guard window and the red flash that clignote reads from the same stopwatch.
    tempsVie.reset();
    tracer(m_vie <= 0 ? "dies" : "hurt");
    // Calls the base version directly: Monster::ejecter would refuse, since tempsVie has just been
    // reset.
    if (m_cible != nullptr)
        Objet::ejecter(m_cible->getPos());
}

void Monster::ejecter(Vector3D from)
{
    tempsVie.couler();
    if (!tempsVie.ecouler(1000))
        return;
    Objet::ejecter(from);
}

void Monster::sauter()
{
    if (m_freez)
        return;
    // Marks the monster as airborne, which makes agirMonstre return early during the hop.
    m_ejecte = true;
    m_directeur.Z += 0.5;
    m_vitesse.Z = 0.15;
    sonPlace("data/sounds/slimjump.wav", 5, 20);
}

void Monster::perdreVieGluant(int valeur)
{
    // Same guard and knock-back as perdreVie, but a death also raises needSend and its sound is
    // placed in the world.
    tempsVie.couler();
    if (m_vie <= 0 || !tempsVie.ecouler(1000))
        return;
    Objet::perdreVie(valeur);
    if (m_vie <= 0) {
        needSend = true;
        m_block = false;
        m_vitesse = Vector3D(0, 0, 0);
        sonPlace("data/sounds/slimdie.wav", 1, 5);
    } else {
        sonPlat("data/sounds/slimhurt.wav");
    }
    tempsVie.reset();
    tracer(m_vie <= 0 ? "dies" : "hurt");
    if (m_cible != nullptr)
        Objet::ejecter(m_cible->getPos());
}

// ---- Drawing ------------------------------------------------------------------------------

Monster::Rangee Monster::rangeeMonstre() const
{
    const int frame = emd2.getFrame();
    // The row follows the frame reached: 330 gets the slow start, 350 the faster middle, and from
    // 370 on only the last frames are given, so the fall is not replayed.
    if (m_vie <= 0) {
        if (frame <= 332)
            return {328, 380, 0.01};
        if (frame < 370)
            return {333, 380, 0.03};
        return {370, 380, 0.1};
    }
    if (m_inwater)
        return bouge() ? Rangee{146, 180, 0.1} : Rangee{181, 200, 0.05};
    if (!bouge())
        return {16, 40, 0.01};
    // The contact stopwatch as last sampled by the decision step.
    if (m_attaque && doitchill.ecouler(2000))
        return {41, 75, 0.2};
    return {75, 115, 0.2};
}

void Monster::dessinerMesh(bool rouge, double echelle, bool plat)
{
    if (mesh == nullptr)
        return;
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    // OpenGL applies these to the mesh last call first: it is scaled, turned, then moved into
    // place.
    glTranslated(m_position.X, m_position.Y, m_position.Z);
    glRotated(m_rz + 90, 0, 0, 1);
    glScaled(echelle, echelle, plat ? echelle * 0.5 : echelle);
    if (rouge) {
        if (gtext != nullptr)
            gtext->setLastBind(nullptr);
        mesh->drawNoTexture();
    } else {
        mesh->draw();
    }
    glPopMatrix();
    // debutDessin had culling on, so it is restored for the animation drawn next.
    glEnable(GL_CULL_FACE);
}

void Monster::display()
{
    if (!((m_active && m_dessin) || m_fly))
        return;
    const bool rouge = debutDessin(1000, true);
    dessinerMesh(rouge, scale_mesh, false);
    if (emd2.size() > 0)
        dessinerAnimation(rangeeMonstre());
    // Must follow every debutDessin, or the red colour, disabled lighting and reversed culling
    // would leak into later drawing.
    finDessin();
}

void Monster::dessinerAnimation(const Rangee& r)
{
    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z);
    // Only a moving swimmer is lowered: a height of 1.5 sinks it by 0.5.
    if (m_vie > 0 && m_inwater && bouge())
        glTranslated(0, 0, -m_taille.Z / 3);
    glRotated(m_rz, 0, 0, 1);
    emd2.display(r.first, r.last, r.speed, -1);
    glPopMatrix();
}
