#include "characters/Kingslime.h"

#include <GL/gl.h>

#include <cmath>

#include "engine/CMesh.h"
#include "engine/Explosion.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/utils.h"
#include "world/Dommage.h"

namespace {

// Markers and minions in the pattern list.
constexpr std::size_t kPaires = 4;

} // namespace

Kingslime::Kingslime()
{
    name = "kingslime";
    agressive = false;
    timeBetweenAttacks = 6000;
    setVieDefaut(50);
}

int Kingslime::etape(int attaque) const
{
    if (attaque < 0 || static_cast<std::size_t>(attaque) >= attacks.size())
        return -1;
    return attacks[static_cast<std::size_t>(attaque)].cur_etape;
}

// ---- Message codes ------------------------------------------------------------------------

void Kingslime::specific(Objet* o, int lequel)
{
    if (m_vie <= 0) {
        // The death sequence is part of the game rules, so it runs whether
        // or not the king is drawn.
        if (lequel == 3)
            sequenceMort();
        return;
    }
    switch (lequel) {
    case 0:
        doitchill.reset();
        break;
    case 1:
        checkDetect(o);
        break;
    case 2:
        m_cible = nullptr;
        break;
    case 3:
        agir();
        break;
    case 4:
        jump();
        break;
    case 5:
        iniParameters();
        iniAttacks();
        break;
    case 6:
        agressive = true;
        lastattack.reset();
        tracer("fights");
        break;
    default:
        break;
    }
}

void Kingslime::iniAttacks()
{
    attacks.clear();
    attacks.emplace_back();
    attack bond;
    bond.etape = {false, true, true, true};
    bond.finished = false;
    attacks.push_back(bond);
    attack sort;
    sort.etape = {false, true};
    sort.finished = false;
    attacks.push_back(sort);
    if (models != nullptr) {
        models->addMesh("data/models/crown.obj");
        crown = models->getMesh("data/models/crown.obj");
        // Loading its texture bound it behind the texture cache's back.
        if (gtext != nullptr)
            gtext->setLastBind(nullptr);
    }
}

// ---- Action step --------------------------------------------------------------------------

void Kingslime::agir()
{
    doitchill.couler();
    if (++m_pasTrace >= 30 || agressive != m_attaqueTracee) {
        m_pasTrace = 0;
        m_attaqueTracee = agressive;
        tracer(agressive ? "fights" : "waits");
    }
    // Off the ground of the map nothing stops a fall: the king would drop out
    // of the world still in flight. Well before the height where a fall
    // kills, it comes back to where it last stood.
    if (m_vie > 0) {
        if (!m_ejecte && !m_inair) {
            m_sol = getPos();
            m_solConnu = true;
        } else if (m_solConnu && getPos().Z < kHauteurPerdue) {
            revenirAuSol();
        }
    }
    if (!agressive || m_ejecte || m_vie <= 0 || m_cible == nullptr || m_cible->getVie() <= 0)
        return;
    if (attacks.size() < 3)
        iniAttacks();

    lastattack.couler();
    if (performingAttack == -1 && lastattack.ecouler(timeBetweenAttacks)) {
        performingAttack = myIntRand(0, 2);
        lastattack.reset();
        if (performingAttack == Charge) {
            vitesseZJump = 0.6;
            m_vitesse = m_vitesse * 2;
            tracer("charges");
        } else if (performingAttack == Bond) {
            attack& a = attacks[Bond];
            a.finished = false;
            a.lastperformed.reset();
            a.cur_etape = 0;
            tracer("leaps");
        } else {
            lastCast.reset();
            attacks[Sort].cur_etape = 0;
            tracer("casts");
        }
    }

    if (performingAttack == Sort) {
        attack& a = attacks[Sort];
        if (lastattack.ecouler(4000)) {
            lastattack.reset();
            performingAttack = -1;
        } else if (lastattack.ecouler(1000) && a.cur_etape == 0) {
            a.cur_etape = 1;
            rappelerServants();
        }
        lastCast.couler();
        if (lastCast.ecouler(500)) {
            lastCast.relancer(500, ft * 15);
            sonPlat("data/sounds/bounce.wav");
            eclater("druide", 1.5, 1000, 0.3);
        }
        return;
    }

    if (performingAttack == Bond) {
        attack& a = attacks[Bond];
        if (lastattack.ecouler(10000)) {
            lastattack.reset();
            performingAttack = -1;
        } else if (lastattack.ecouler(4500) && a.cur_etape == 1) {
            a.cur_etape = 2;
        } else if (lastattack.ecouler(4000) && a.cur_etape == 0) {
            a.cur_etape = 1;
        }
        if (a.cur_etape == 0) {
            viserHauteur();
        } else if (a.cur_etape == 1) {
            m_directeur = Vector3D(0, 0, 0);
            m_vitesse = Vector3D(0.1, 0.1, 0);
        }
        return;
    }

    // Charge or chase.
    if (performingAttack == Charge && lastattack.ecouler(8000)) {
        lastattack.reset();
        vitesseZJump = 0.25;
        performingAttack = -1;
        m_vitesse = m_vitesse / 2;
    }
    timeJump = 2000;
    const Vector3D cible = m_cible->getPos();
    m_directeur = distance2V(m_position, cible) > 0.5 ? versSol(cible) / 1.5 : Vector3D(0, 0, 0);
    m_rz = cap(m_position, cible);
    quatreDirections(true);
    timeLastJump.couler();
    if (timeLastJump.ecouler(timeJump)) {
        // (every timeJump ms of play, whatever the frames' length)
        timeLastJump.relancer(timeJump, ft * 15);
        needSend = true;
        jump();
    } else {
        m_directeur = Vector3D(0, 0, 0);
    }
}

void Kingslime::viserHauteur()
{
    const Vector3D haut = m_cible->getPos() + Vector3D(0, 0, 25);
    Vector3D d = haut - m_position;
    m_directeur = d.normalize();
    m_vitesse = Vector3D(0.2, 0.2, 0.2);
    if (m_position.Z > m_cible->getPos().Z + 25)
        m_vitesse.Z = 0;
}

// The action step aims the leap's rise once a frame; the movement moves the
// king in steps of at most 15 ms and pulls it down at each. Were the aim
// kept and gravity at work between two action steps, a frame of 50 ms would
// rise slower, climb past the height the rise holds, swing farther to and
// fro across the point above the hero and sink more in the hover than a
// frame of 5 ms. So each step aims the rise again as the action step does,
// and holds the hover's height.
void Kingslime::applyGravity()
{
    const bool vol = agressive && !m_ejecte && m_vie > 0 && m_cible != nullptr && m_cible->getVie() > 0 &&
                     performingAttack == Bond && attacks.size() >= 3;
    if (vol && attacks[Bond].cur_etape == 0) {
        viserHauteur();
        return;
    }
    if (vol && attacks[Bond].cur_etape == 1) {
        m_vitesse.Z = 0;
        return;
    }
    Objet::applyGravity();
}

void Kingslime::revenirAuSol()
{
    setPos(m_sol);
    m_vitesse.Z = 0;
    setVelocity(Vector3D(0, 0, 0));
    atterir("sol");
    tracer("lands again");
}

void Kingslime::jump()
{
    if (m_freez)
        return;
    m_ejecte = true;
    m_directeur.Z += 0.5;
    m_vitesse.Z = vitesseZJump;
    sonPlace("data/sounds/slimjump.wav", 30, 100);
    tracer("hops");
}

void Kingslime::rappelerServants()
{
    for (std::size_t i = 0; i < kPaires; ++i) {
        Objet* marque = pattern(i);
        Objet* servant = pattern(i + kPaires);
        if (marque == nullptr || servant == nullptr)
            continue;
        if (servant->getVie() < 1 || servant->getPos().Z > marque->getPos().Z) {
            servant->setPos(marque->getPos());
            servant->setVie(3);
            servant->setBlock(true);
            servant->setVitesse(Vector3D(0.1, 0.1, 0));
            servant->specific(nullptr, 10);
            servant->specific(nullptr, 20);
        }
    }
    tracer("revives");
}

void Kingslime::eclater(const std::string& genre, double vitesse, int duree, double taille)
{
    if (m_explosions == nullptr)
        return;
    m_explosions->emplace_back();
    Explosion& e = m_explosions->back();
    e.setGtexture(gtext);
    e.initialiser(genre, vitesse, m_position, Vector3D(0, 0, 0.5), duree, 700, taille);
}

// ---- Landing and damage --------------------------------------------------------------------------

void Kingslime::atterir(std::string ou)
{
    Objet::atterir(ou);
    m_directeur = Vector3D(0, 0, 0);
    if (performingAttack != Bond || attacks.size() < 3 || attacks[Bond].cur_etape != 2)
        return;
    attacks[Bond].cur_etape = 3;
    sonPlat("data/sounds/explosion.wav");
    if (m_dommages != nullptr) {
        m_dommages->emplace_back();
        Dommage& z = m_dommages->back();
        // The zone reaches as far below the king's base as above it, so
        // that a hero the king lands on is caught too.
        const Vector3D taille = m_taille * 1.5;
        z.initialiser("brut", 1.0, m_position - Vector3D(0, 0, taille.Z), taille);
        z.setDuree(200);
        z.type = 1;
        z.herosOrigine = -2;
        z.setAtteintHero(true);
        z.setNiveau(2);
    }
    eclater("collision", 2.5, 2000, 0.5);
    tracer("shock");
}

void Kingslime::perdreVie(int valeur)
{
    tempsVie.couler();
    if (m_vie <= 0 || !tempsVie.ecouler(1000))
        return;
    Objet::perdreVie(valeur);
    if (m_vie <= 0) {
        deadsince.reset();
        needSend = true;
        m_block = false;
        m_vitesse = Vector3D(0, 0, 0);
        sonPlace("data/sounds/kingslimdie.wav", 1, 5);
    } else {
        sonPlat("data/sounds/monstre_hurt.wav");
    }
    tempsVie.reset();
    tracer(m_vie <= 0 ? "dies" : "hurt");
    if (m_cible != nullptr)
        Objet::ejecter(m_cible->getPos());
}

// ---- Death ----------------------------------------------------------------------------------

void Kingslime::sequenceMort()
{
    // A beaten king stays beaten for the save: its death is stored at the
    // next autosave, whatever took its last life.
    if (!m_mortGardee) {
        m_mortGardee = true;
        needsave = true;
    }
    for (std::size_t i = 0; i < kPaires; ++i) {
        Objet* servant = pattern(i + kPaires);
        if (pattern(i) != nullptr && servant != nullptr && servant->getVie() > 0)
            servant->perdreVie(servant->getVie());
    }
    deadsince.couler();
    if (!deadsince.ecouler(2000)) {
        scale_mesh += ft / -20;
        if (scale_mesh <= 0)
            scale_mesh = 0.001;
    } else if (!anneanti) {
        anneanti = true;
        sonPlat("data/sounds/explosion.wav");
        eclater("collision", 2.5, 2000, 0.5);
        tracer("bursts");
    }
}

// ---- Saved state ----------------------------------------------------------------------------

slot Kingslime::getSlot()
{
    slot s = Boss::getSlot();
    if (m_vie <= 0) {
        s.act = false;
        s.bouton_enfoncer = true;
    }
    return s;
}

void Kingslime::useSlot(slot s)
{
    Boss::useSlot(s);
    if (!s.bouton_enfoncer)
        return;
    // Beaten: dead and gone, as its death sequence left it, and its minions
    // died with it. Nothing of the fight is played again (no burst, no
    // drops), and a switch waiting for the king's death finds it dead.
    m_vie = 0;
    m_block = false;
    m_vitesse = Vector3D(0, 0, 0);
    agressive = false;
    performingAttack = -1;
    scale_mesh = 0.001;
    anneanti = true;
    m_mortGardee = true;
    for (std::size_t i = 0; i < kPaires; ++i) {
        Objet* servant = pattern(i + kPaires);
        if (pattern(i) == nullptr || servant == nullptr)
            continue;
        servant->setVie(0);
        servant->activer(false);
    }
    tracer("beaten");
}

// ---- Drawing --------------------------------------------------------------------------------

void Kingslime::display()
{
    if (!((m_active && m_dessin) || m_fly))
        return;
    const bool rouge = debutDessin(1000, true);
    if (mesh != nullptr) {
        glDisable(GL_CULL_FACE);
        glPushMatrix();
        glTranslated(m_position.X, m_position.Y, m_position.Z);
        glRotated(m_rz + 90, 0, 0, 1);
        glScaled(scale_mesh, scale_mesh, scale_mesh);
        if (rouge) {
            if (gtext != nullptr)
                gtext->setLastBind(nullptr);
            mesh->drawNoTexture();
        } else {
            mesh->draw();
        }
        glPopMatrix();
        if (crown != nullptr) {
            glPushMatrix();
            glTranslated(m_position.X, m_position.Y, m_position.Z + m_taille.Z * scale_mesh / 3);
            const double s = scale_mesh * 3.3;
            glScaled(s, s, s);
            crown->draw();
            glPopMatrix();
        }
        glEnable(GL_CULL_FACE);
    }
    finDessin();
}
