/*
 * Runs the playable hero in three forms held in etat: 0 fights on foot, 1 rolls as a ball, 2
 * shoots. Once a frame updateTime turns held buttons into attacks, numbered codes reach specific
 * and specificBool, and display draws the form before logiqueApresDessin advances punch, mana,
 * fairy and shield. Punches, dashes and boosts change m_vitesse in place, so whatever ends one
 * must undo exactly what it added. The progress record in world may be null, as on a remote
 * player's copy, and the life, mana and spell code tests for that.
 */
#include "characters/Heros.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include "characters/Fairy.h"
#include "engine/CMesh.h"
#include "engine/Gmodel.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/Sound.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "engine/utils.h"
#include "world/Dommage.h"
#include "progress/Spell.h"
#include "progress/World.h"
#include "world/FTypes.h"
#include "world/Ombre.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;
const char* const kTextureRollo = "data/textures/rollo.jpg";
const char* const kMeshRolloG = "data/models/rolloopti.obj";
const char* const kModeleHeros = "data/models/md2/Adventurer.md2";
// Frames between two lines of the developer's trace.
constexpr int kTracePeriode = 5;

// A key has at least two characters and ends in ':' or '!': "forme:" is one, a lone ":" is not.
// readObj then cuts off that last character to get the name.
bool cle(const std::string& token) { return token.size() > 1 && (token.back() == ':' || token.back() == '!'); }

// The developer's trace of the local hero is on (ORVANE_TRACE_HERO), as the
// environment says now: asked once a frame at most.
bool traceHeros()
{
    const char* v = std::getenv("ORVANE_TRACE_HERO");
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------------

Heros::Heros()
{
    setType("heros");
    m_taille = Vector3D(0.4, 0.4, 0.4);
    m_taille_col = Vector3D(0.35, 0.35, 0.35);
    m_vie = 10;
    m_physik = true;
    tempsVie.reset();
    // The hurt timer starts with 3000 on it, above the 1000 that perdreVie, ejecter and rouge
    // compare it with.
    tempsVie.setTimePast(3000);
    deaddepuis.reset();
    lastJump.reset();
    lastattack.reset();
    lastattack2.reset();
    lastbruitpas.reset();
    lasttransformation.reset();
    lastboost.reset();
    lastregenmana.reset();
    aggripesince.reset();
    shieldsince.reset();
}

Heros::~Heros()
{
    // The hero owns both objects: the fairy made by iniFairy and the block made by leverBouclier.
    // Either may still be null, which delete accepts.
    delete fairy;
    delete m_shield;
}

void Heros::son(const std::string& chemin)
{
    if (gsounds == nullptr)
        return;
    // The local player hears his own hero at full level wherever he stands; another player's hero
    // sounds from his position in the world.
    if (local()) {
        gsounds->play(chemin);
        return;
    }
    gsounds->playAt(chemin, m_position, 2, 15);
}

// ---- Life, knock-back, jumps, landing, grip ---------------------------------------------------------

void Heros::perdreVie(int valeur)
{
    // Zero or a negative value heals and ignores the hurt timer. With 6 of 7 lives, -1 gives 7; a
    // second -1 would give 8 and is held at 7.
    if (valeur <= 0) {
        if (m_vie - valeur > viemax)
            m_vie = viemax;
        else
            m_vie -= valeur;
    } else {
        // A wound counts only on a living hero and more than about 1000 ms after the last one, so
        // standing against a monster does not drain a life per frame.
        tempsVie.couler();
        if (m_vie > 0 && tempsVie.ecouler(1000)) {
            exploded = false;
            if (m_attack) {
                m_attack = false;
                // The walk gets its speed back; a knock-back's rise is not doubled.
                if (etat == 0) {
                    m_vitesse.X *= 2;
                    m_vitesse.Y *= 2;
                }
            }
            lacherPrise();
            m_vie -= valeur;
            tempsVie.reset();
            if (m_vie > 0) {
                if (local() && etat == 0)
                    son("data/sounds/hurt.wav");
            } else {
                deaddepuis.reset();
                if (local() && etat == 0)
                    son("data/sounds/orvane_die.wav");
            }
        }
    }
    // The record's life is refreshed after every call, whether the hero was healed, hurt or
    // spared, and cut to a whole number.
    if (world != nullptr)
        world->herosvie = static_cast<int>(m_vie);
}

void Heros::ejecter(Vector3D from)
{
    // Shares the timer of perdreVie: during the second after a wound the hero cannot be thrown
    // again.
    tempsVie.couler();
    if (!tempsVie.ecouler(1000))
        return;
    // Objet::ejecter leaves a zero horizontal part (a point straight above or
    // below) at zero: the hero then bounces straight up.
    Objet::ejecter(from);
    // Marks the jumps as used up, so a thrown hero cannot jump in the air; atterir sets the count
    // back to zero.
    m_saut_faits = m_nombre_sauts;
}

void Heros::jump()
{
    lastJump.couler();
    // A swimmer afloat does not jump (the water gives his jumps back at
    // every touch); one who stands on the bottom of shallow water, which is
    // too shallow to lift him, does, or nothing higher than a step would
    // ever take him out of it.
    if (!lastJump.ecouler(100) || (m_inwater && !m_surLeFond) || m_freez || (m_attack && etat == 0))
        return;
    // With two jumps allowed, the counts 0 and 1 pass and the third try is refused until atterir
    // clears the count. The 100 ms delay above keeps one key press from spending both.
    if (m_saut_faits >= m_nombre_sauts)
        return;
    m_vitesse.Z = 0.125;
    ++m_saut_faits;
    lastJump.reset();
    if (local() && etat == 0)
        son(myIntRand(0, 100) <= 50 ? "data/sounds/jump2.wav" : "data/sounds/jump1.wav");
}

void Heros::atterir(std::string ou)
{
    // The base class is told "terre" for water as well; the difference between the two surfaces is
    // handled below.
    Objet::atterir("terre");
    if (ou == "terre") {
        // A fall at 0.4 or faster costs one life, subject to the same one-second protection as
        // other wounds.
        if (m_vitesse.Z <= -0.4)
            perdreVie(1);
        // Touching the ground ends a grip. He is set back horizontally by one m_directeur, away
        // from the ledge, and m_impagrip keeps setAggripe from taking hold again in the same pass.
        if (m_aggrip) {
            std::cerr << "atterissage" << std::endl;
            lacherPrise();
            m_impagrip = true;
            m_position -= Vector3D(m_directeur.X, m_directeur.Y, 0);
        }
    }
    // Water touches him in every move while he is in it: it gives his jumps
    // back when he comes down into it or floats, not while he rises. A jump
    // from the bottom of shallow water rises through it and costs one jump,
    // as on land, until he lands again.
    if (ou == "terre" || m_vitesse.Z <= 0)
        m_saut_faits = 0;
    // Water touches him before the ground stops his fall, so a hero on the
    // bottom ends each move landed on the ground.
    m_surLeFond = ou == "terre";
}

void Heros::setAggripe(bool a)
{
    // Letting go and being refused a grip both go through lacherPrise, so a climb under way is
    // ended too and the hero does not stay frozen.
    if (!a || m_impagrip)
        lacherPrise();
    if (m_impagrip)
        return;
    // Code 21 measures its 300 ms from here, so the key that lets go has no effect on a grip just
    // taken.
    aggripesince.reset();
    m_aggrip = a;
}

// Held and frozen, the hero is hauling himself up: only the end of that
// animation lets go of the ledge and frees him. When the grip goes before
// (a hit, a landing, letting go), the climb is broken off and he is free too,
// not frozen for ever.
void Heros::lacherPrise()
{
    if (m_aggrip && m_freez)
        m_freez = false;
    m_aggrip = false;
}

void Heros::respawn()
{
    // Restores place and activity but not life; the caller sets that, as rezOnline does.
    m_position = m_depart;
    m_active = true;
}

void Heros::activer(bool a)
{
    // Switching the hero off does not leave him off: respawn puts him at m_depart and makes him
    // active again.
    m_active = a;
    if (!a)
        respawn();
}

void Heros::updateTime(double fonction_temps)
{
    // Movement of the ball and the fairy uses half the frame factor, the MD2 animation the whole:
    // a factor of 2 gives 1 here and 2 there.
    ft = fonction_temps / 2;
    emd2.ft = fonction_temps;
    // Once per frame after the input: the held buttons attack, and so does a
    // button pressed and let go within the frame (a click shorter than a frame).
    if (m_clicGauche || m_clicGaucheCourt)
        attack();
    if (m_clicDroit || m_clicDroitCourt)
        attack2();
    m_clicGaucheCourt = m_clicDroitCourt = false;
    // Runs on each frame spent dead, so abilities picked up before the death do not survive it.
    if (m_vie <= 0)
        loseAbilitys();
    tirAutorise();
    rocketAutorise();
    boomAutorise();
}

void Heros::tracer()
{
    if (!local() || !traceHeros())
        return;
    // Once a frame after the moves: every few frames, and at once when a
    // punch starts or ends, a grip is taken or let go or the hero goes into
    // or out of water, which may last fewer frames than that on a slow
    // machine; and the top of a rise (the last frame that climbed, written
    // when the next one does not), so that the height of a jump is seen at
    // any frame rate.
    const bool monte = m_traceZConnu && m_position.Z > m_tracePos.Z + 1e-6;
    // For heights 1.0, 1.2, 1.1 the third frame no longer climbs, so the 1.2 kept from the frame
    // before is written as the top.
    if (m_traceMonte && !monte)
        ecrireTrace(m_tracePos);
    m_tracePos = m_position;
    m_traceZConnu = true;
    m_traceMonte = monte;
    const bool change = m_attack != m_traceAttack || m_aggrip != m_traceGrip || m_inwater != m_traceEau;
    // A change writes at once and also restarts the count, so the next regular line comes five
    // frames after it.
    if (++m_traceFrames < kTracePeriode && !change)
        return;
    m_traceFrames = 0;
    m_traceAttack = m_attack;
    m_traceGrip = m_aggrip;
    m_traceEau = m_inwater;
    ecrireTrace(m_position);
}

void Heros::ecrireTrace(const Vector3D& p) const
{
    char ligne[200];
    std::snprintf(ligne, sizeof ligne, "hero: %.3f %.3f %.3f attack: %d grip: %d water: %d facing: %.1f", p.X, p.Y,
                  p.Z, m_attack ? 1 : 0, m_aggrip ? 1 : 0, m_inwater ? 1 : 0, m_rz);
    std::cerr << ligne << std::endl;
    // Where the blob shadow was last drawn (the frame before this one).
    if (getOmbre() != nullptr) {
        // The shadow line lets its position be compared with the hero's; a hero without a shadow
        // writes the first line alone.
        const Vector3D o = getOmbre()->getPos();
        std::snprintf(ligne, sizeof ligne, "shadow: %.3f %.3f %.3f", o.X, o.Y, o.Z);
        std::cerr << ligne << std::endl;
    }
}

// ---- Message codes ----------------------------------------------------------------------------------

void Heros::specific(Objet* o, int lequel)
{
    // A living monster's touch: a dead one, or a hero with m_fly set, has no effect.
    if (lequel == 0 && o != nullptr && o->getType() == "monstre" && o->getVie() > 0 && !m_fly) {
        o->specific(static_cast<Objet*>(nullptr), 0);
        // The throw has to come before the wound: perdreVie restarts the hurt timer, and ejecter
        // would then refuse to move him.
        ejecter(o->getPos());
        const bool vivant = m_vie > 0;
        perdreVie(1);
        // The life is compared before and after because perdreVie may have spared him; the cause
        // is recorded only when this touch took the last life, in a multiplayer game.
        if (vivant && m_vie <= 0 && idonline != -1 && o->specificString(1) == "zombie")
            howdied = 1;
    }
    // Remembers the kind of ground under his feet, from which evenementsHumain chooses the
    // footstep sound.
    if (lequel == 2 && o != nullptr)
        texture_bot = o->getType();
    if (lequel == 3)
        afficher = true;
    if (lequel == 4)
        afficher = false;
    // One more life at most, and full life with it: with 5 of 7, viemax becomes 8 and perdreVie(5
    // - 8) heals by 3.
    if (lequel == 5) {
        ++viemax;
        perdreVie(static_cast<int>(m_vie) - viemax);
    }
    if (lequel == 6 && !m_attack)
        attack();
    if (lequel == 7)
        gauntlet = true;
    // Codes 8, 9 and 10 ask for forms 0, 1 and 2; code 11 goes round them, from 2 back to 0.
    if (lequel >= 8 && lequel <= 10)
        transformation(lequel - 8);
    if (lequel == 11)
        transformation((etat + 1) % 3);
    if (lequel == 12)
        moveRollo();
    if (lequel == 14)
        boost();
    // Leaves a request that specificBool(11) hands out once.
    if (lequel == 15)
        needProjectil = true;
    if (lequel == 16)
        exploded = true;
    if (lequel == 17 && !m_attack2)
        attack2();
    if (lequel == 18)
        novaH = true;
    if (lequel == 19)
        boostR = true;
    if (lequel == 20)
        rocketsG = true;
    if (lequel == 21) {
        // The grip holds for its first 300 ms, and while he hauls himself up it ends with the
        // animation, not with this code.
        aggripesince.couler();
        if (aggripesince.ecouler(300) && !m_freez)
            m_aggrip = false;
    }
    if (lequel == 22) {
        // A remote player's cast: the cast alone, no secondary attack.
        clicDroit();
        clicDroitUp();
        m_clicDroitCourt = false;
    }
    if (lequel == 30 && fairy != nullptr)
        fairy->setNewObj(o);
    // leverBouclier uses the fairy without testing it, so the test belongs here.
    if (lequel == 31 && !shieldActivated && fairy != nullptr)
        leverBouclier();
    // A remote player's selected spell: only the four spells exist, so a
    // value from the network outside them is refused.
    if (lequel >= 1000 && lequel <= 1100 && Spell::idValide(lequel - 1000)) {
        selectedSpell = lequel - 1000;
        if (fairy != nullptr)
            fairy->setSelectedSpell(selectedSpell);
    }
}

bool Heros::specificBool(int lequel, Objet* o)
{
    switch (lequel) {
    // Codes 1 and 3 ask the same question at two ranges, 5 and 2.5, measured between positions; a
    // null object is out of range.
    case 1:
        return o != nullptr && (o->getPos() - m_position).length() < 5;
    case 2:
        return m_attack;
    case 3:
        return o != nullptr && (o->getPos() - m_position).length() < 2.5;
    case 4:
        return gauntlet;
    case 5:
        return etat == 1;
    case 6:
        return m_clicDroit;
    case 7:
        return etat == 0;
    case 8:
        return etat == 2;
    case 9:
        return boosted;
    case 10:
        return envoiProjectil;
    case 11:
        // Reading the request clears it, so a caller must act on a true answer: asking again gives
        // false.
        if (needProjectil) {
            needProjectil = false;
            return true;
        }
        return false;
    case 12:
        // Code 16 sets exploded, and the next wound that counts clears it; until then the answer
        // stays false in the ball and shooter forms too.
        return !exploded && (etat == 1 || etat == 2);
    case 13:
        return m_attack2;
    case 14:
        return novaH;
    case 15:
        return boostR;
    case 16:
        return rocketsG;
    case 17:
        return m_aggrip;
    case 18:
        return m_inair;
    case 20:
        return fairy != nullptr;
    case 21:
        // The 5000 ms run from the raising of the shield, the same span it stays up, so a new one
        // can be raised as soon as the old one has dropped.
        shieldsince.couler();
        return !shieldActivated && shieldsince.ecouler(5000);
    case 22:
        return shieldActivated;
    default:
        return false;
    }
}

int* Heros::specificIntP(int lequel, Objet*)
{
    // These are addresses of live fields, so a write through them changes the hero, the record or
    // the fairy directly. Code 4 points into the fairy and must not be kept beyond its life.
    switch (lequel) {
    case 1:
        return &viemax;
    case 2:
        return &etat;
    case 3:
        // A remote copy has no record: nothing to reach.
        return world != nullptr ? &world->herosmanamax : nullptr;
    case 4:
        return fairy != nullptr ? fairy->getEtatP() : nullptr;
    case 5:
        return &selectedSpell;
    default:
        return nullptr;
    }
}

// ---- Object line ------------------------------------------------------------------------------------

void Heros::readObj(TokenReader& in)
{
    // Life is carried over the reading: whatever the line's keys do to m_vie, the value from
    // before is put back at the end.
    const double vie = m_vie;
    std::string token;
    while (in.next(token)) {
        if (token == "@")
            break;
        if (!cle(token))
            continue;
        const std::string key = token.substr(0, token.size() - 1);
        if (key == "forme") {
            int f = 0;
            if (lireEntier(in, key, f)) {
                if (f >= 0 && f <= 2) {
                    // startforme keeps the map's form apart from etat, which transformation
                    // changes during play.
                    etat = f;
                    startforme = f;
                } else {
                    in.report("form " + std::to_string(f) + " is not 0, 1 or 2; human form kept");
                }
            }
        } else if (!lireCleCommune(in, key)) {
            in.report("unknown key " + TokenReader::quote(token) + " for \"heros\"; skipped");
        }
    }
    alivesince.reset();
    // The map's start point: where a fall out of the world brings the hero back.
    m_depart = m_position;
    m_vie = vie;
    // The body is always 0.4 x 0.4 x 0.8 after a load, whatever size the line gave.
    setTaille(Vector3D(0.4, 0.4, 0.8));
    chargerRessourcesForme();
    m_velocity = Vector3D(0, 0, 0);
}

void Heros::chargerRessourcesForme()
{
    // Adding comes before fetching so that the cache knows the path. Without a cache the pointer
    // concerned keeps its value and display draws by another way.
    if (gtext != nullptr) {
        gtext->addTexture(kTextureRollo);
        texture_rollo = gtext->getTexture(kTextureRollo);
    }
    if (models != nullptr) {
        models->addMesh(kMeshRolloG);
        rolloG = models->getMesh(kMeshRolloG);
    }
}

std::string Heros::ecrireObj()
{
    std::string ligne = Objet::ecrireObj();
    // Writes the form the map gave, not the one he has now; form 0 is the default and is left out.
    if (startforme != 0)
        ligne += " forme: " + std::to_string(startforme);
    return ligne;
}

// ---- Combat -----------------------------------------------------------------------------------------

void Heros::attack()
{
    if (m_vie <= 0)
        return;
    lastattack.couler();
    if (etat == 0) {
        // On foot he punches only from the ground, dry and free to move. m_attack also means that
        // the walk is halved, say from 0.1 to 0.05, until logiqueApresDessin or perdreVie doubles
        // it back.
        if (!m_attack && lastattack.ecouler(460) && !m_freez && !m_inwater && !m_inair) {
            // A punch slows the walk; the vertical speed is the fall's.
            m_vitesse.X /= 2;
            m_vitesse.Y /= 2;
            m_attack = true;
            // Held, the button punches every 460 ms of play: a punch that
            // came due within this frame counts from that moment, not from
            // the frame's start (frames of 50 ms would punch every 500).
            m_dureeCoup = lastattack.relancer(460, std::max(0.0, emd2.ft) * 15);
            // Every punch plays its animation from the start, so that each
            // one passes its hit frame once.
            emd2.recommencer();
            const int r = myIntRand(0, 100);
            if (r <= 40)
                son("data/sounds/orvane_punch.wav");
            else if (r <= 70)
                son("data/sounds/orvane_punch2.wav");
            else
                son("data/sounds/orvane_punch3.wav");
        }
    } else if (etat == 1) {
        if (lastattack.ecouler(1500) && !m_freez) {
            // The boost is taken out before the dash doubles the speed. At 0.1 plus 0.5 of boost,
            // the speed goes to 0.1 and then 0.2, which moveRollo can halve back to 0.1; doubling
            // 0.6 would leave boost behind.
            if (boosted) {
                boosted = false;
                m_vitesse.X -= vitBoosted;
                m_vitesse.Y -= vitBoosted;
                vitBoosted = 0;
            }
            m_attack = true;
            m_vitesse.X *= 2;
            m_vitesse.Y *= 2;
            lastattack.reset();
            son("data/sounds/rollo_attack.wav");
        }
    } else if (etat == 2) {
        // The shooter form just raises the flag. tirAutorise restarts lastattack when it grants
        // the shot, so resetting it here would hold that shot back.
        lastattack.couler();
        if (!m_freez && lastattack.ecouler(200))
            m_attack = true;
    }
}

void Heros::attack2()
{
    // The right button depends on the form: nova on foot, boost as a ball, rocket as a shooter.
    // The flag raised here is taken up by boomAutorise or rocketAutorise, which restart the timer.
    lastattack2.couler();
    if (etat == 0) {
        if (!m_freez && lastattack2.ecouler(1500))
            m_attack2 = true;
    } else if (etat == 1) {
        boost();
    } else if (etat == 2) {
        if (!m_freez && lastattack2.ecouler(500))
            m_attack2 = true;
    }
}

void Heros::boost()
{
    lastboost.couler();
    // Needs the boost pick-up. The speed does not change here: moveRollo builds it up and takes it
    // away, following lastboost.
    if (etat == 1 && lastboost.ecouler(3000) && !boosted && boostR) {
        boosted = true;
        lastboost.reset();
        son("data/sounds/rollo_turbo.wav");
    }
}

void Heros::ajouterDommage(Vector3D pos, Vector3D taille, int duree, int cause)
{
    // Without a zone list the blow does no damage. The cause is 1 for a punch and 2 for a dash,
    // and the gauntlet raises the zone from level 1 to 2.
    if (m_dommages == nullptr)
        return;
    m_dommages->emplace_back();
    Dommage& z = m_dommages->back();
    z.initialiser("brut", 1.0, pos, taille);
    z.setDuree(duree);
    z.type = cause;
    z.herosOrigine = idonline;
    z.setNiveau(gauntlet ? 2 : 1);
    // The local hero's own zones are set not to reach a hero.
    if (local())
        z.setAtteintHero(false);
}

void Heros::moveRollo()
{
    const double f = ft;
    if (!m_attack && !boosted && m_vitesse.X > 0.1)
        m_vitesse = Vector3D(0.1, 0.1, 0.1);
    lastattack.couler();
    lastboost.couler();
    // A dash lays a new zone of 50 ms at each step, one and a half times his size, so the damage
    // travels with the ball.
    if (m_attack)
        ajouterDommage(m_position, m_taille * 1.5, 50, 2);
    // The dash ends after 1000 ms and halves the speed that attack() doubled; the next may start
    // 1500 ms after the first began.
    if (m_attack && lastattack.ecouler(1000)) {
        std::cerr << "vitesse reset" << std::endl;
        m_attack = false;
        m_vitesse.X /= 2;
        m_vitesse.Y /= 2;
    }
    // Boost timeline: nothing until 700 ms, then a rise of s per step until vitBoosted reaches
    // about 4, then a fall from 2800 ms. The later limit is tested first because a time past 2800
    // is also past 700. With f at 2, s is 0.01.
    if (boosted) {
        const double s = f * 0.005;
        if (lastboost.ecouler(2800)) {
            if (vitBoosted > 0) {
                m_vitesse.X -= s;
                m_vitesse.Y -= s;
                vitBoosted -= s;
            }
        } else if (lastboost.ecouler(700)) {
            if (vitBoosted < 4) {
                m_vitesse.X += s;
                m_vitesse.Y += s;
                vitBoosted += s;
            }
        }
    }
    // Whatever is left of the boost goes at 3500 ms. vitBoosted holds the exact share that came
    // from it, so the speed returns to what it was before.
    if (boosted && lastboost.ecouler(3500)) {
        boosted = false;
        m_vitesse.X -= vitBoosted;
        m_vitesse.Y -= vitBoosted;
        vitBoosted = 0;
    }
    // Friction pulls each axis towards zero by f / 125, and a held key pushes five times as hard.
    // With f at 2 and m_directeur along X, 0.5 becomes 0.484 and then 0.564.
    const double fr = f / 125;
    m_velocity.X += m_velocity.X > 0 ? -fr : fr;
    m_velocity.Y += m_velocity.Y > 0 ? -fr : fr;
    const Vector3D d = m_directeur;
    const double k = 5 * f / 125;
    if (nextmove[2]) {
        m_velocity.X += d.X * k;
        m_velocity.Y += d.Y * k;
    }
    if (nextmove[3]) {
        m_velocity.X -= d.X * k;
        m_velocity.Y -= d.Y * k;
    }
    // Sideways pushes turn m_directeur by a quarter: facing (1, 0), key 1 pushes towards (0, -1)
    // and key 0 towards (0, 1).
    if (nextmove[1]) {
        m_velocity.X += d.Y * k;
        m_velocity.Y += -d.X * k;
    }
    if (nextmove[0]) {
        m_velocity.X += -d.Y * k;
        m_velocity.Y += d.X * k;
    }
    // Each axis is limited by itself, so a diagonal roll can reach a length of about 1.41.
    m_velocity.X = std::max(-1.0, std::min(1.0, m_velocity.X));
    m_velocity.Y = std::max(-1.0, std::min(1.0, m_velocity.Y));
}

void Heros::transformation(int forme)
{
    lasttransformation.couler();
    // A remote copy obeys at once, since its player's game has already decided. The local hero
    // changes form only in a multiplayer game, at most every 2000 ms, and not during an attack,
    // climb or boost.
    const bool permis = !local() || (idonline != -1 && lasttransformation.ecouler(2000) && !m_attack &&
                                     !m_freez && !boosted && forme != etat);
    if (!permis)
        return;
    m_attack = false;
    m_attack2 = false;
    lasttransformation.reset();
    etat = forme;
    // The ball starts at rest, without the momentum of an earlier roll.
    if (forme == 1)
        m_velocity = Vector3D(0, 0, 0);
}

void Heros::loseAbilitys()
{
    // The gauntlet is not among them and stays with the hero.
    rocketsG = false;
    novaH = false;
    boostR = false;
}

bool Heros::tirAutorise()
{
    if (m_vie <= 0 || etat != 2)
        return false;
    lastattack.couler();
    // A granted shot restarts the timer, the flag drops after 140 ms, and from 200 ms attack() can
    // raise it for the next one. A held button thus fires about every 200 ms, with a gap between.
    if (lastattack.ecouler(200) && m_attack) {
        lastattack.reset();
        return true;
    }
    if (lastattack.ecouler(140))
        m_attack = false;
    return false;
}

bool Heros::rocketAutorise()
{
    if (m_vie <= 0 || etat != 2 || !rocketsG)
        return false;
    lastattack2.couler();
    // Same scheme as the shots, on the second timer: one rocket per 500 ms, the flag dropping
    // after 400.
    if (lastattack2.ecouler(500) && m_attack2) {
        lastattack2.reset();
        return true;
    }
    if (lastattack2.ecouler(400))
        m_attack2 = false;
    return false;
}

bool Heros::boomAutorise()
{
    if (m_vie <= 0 || etat != 0 || !novaH)
        return false;
    lastattack2.couler();
    // The nova follows the same scheme with 1500 and 1000 ms, and both the human form and the
    // pick-up are required.
    if (lastattack2.ecouler(1500) && m_attack2) {
        lastattack2.reset();
        return true;
    }
    if (lastattack2.ecouler(1000))
        m_attack2 = false;
    return false;
}

// ---- Spells and fairy -------------------------------------------------------------------------------

void Heros::switchSpell(int dir)
{
    // A negative lastSpellID means that no spell is owned, so there is nothing to select.
    if (world == nullptr || world->lastSpellID() < 0 || dir == 0)
        return;
    // The record's walk is bounded: an odd list (ids it cannot own) never
    // traps the selection in an endless search.
    selectedSpell = world->spellSuivant(selectedSpell, dir);
    // Hero, record and fairy each hold the selection, and the three are set together so that the
    // spell cast, saved and shown agree.
    world->selectedSpell = selectedSpell;
    if (fairy != nullptr)
        fairy->setSelectedSpell(selectedSpell);
}

void Heros::switchToSpell(int s)
{
    // An id that the record does not own leaves the selection as it was.
    if (world == nullptr || !world->gotSpell(s))
        return;
    selectedSpell = s;
    world->selectedSpell = s;
    if (fairy != nullptr)
        fairy->setSelectedSpell(s);
}

void Heros::clicDroit()
{
    // The button is noted before the tests on fairy and mana, so attack2 still follows from
    // updateTime when no spell can be cast.
    m_clicDroit = m_clicDroitCourt = true;
    if (fairy == nullptr || fairy->getEtat() != 0)
        return;
    // A local hero gets past the next test only with a record and mana left, so the branch without
    // a record serves remote copies, which spend nothing here.
    const bool avecRecord = local() && world != nullptr;
    if (local() && !(world != nullptr && world->herosmana > 0))
        return;
    fairy->setIdOnline(idonline);
    fairy->setIdHeros(static_cast<int>(m_id));
    if (!avecRecord) {
        // A copy aims by its angle m_alpha: 0 gives (-1, 0, 0) and 90 gives (0, -1, 0), always
        // level.
        fairy->useSpell(selectedSpell, Vector3D(-std::cos(m_alpha * kDeg), -std::sin(m_alpha * kDeg), 0));
        return;
    }
    // A shield that is up or not yet ready is refused before cast(), so the try costs neither mana
    // nor the spell's own delay.
    if (selectedSpell == 3 && !specificBool(21))
        return;
    Spell* s = world->getSpell(selectedSpell);
    if (s == nullptr || !s->cast())
        return;
    fairy->useSpell(selectedSpell, m_directeur);
    if (traceHeros())
        std::cerr << "hero: cast " << selectedSpell << std::endl;
    // The mana timer runs on while the reserve is full. Without this restart, a cast after more
    // than 5 s at full mana would get its point back in the next frame.
    if (world->herosmana >= world->herosmanamax)
        lastregenmana.reset();
    world->herosmana -= 1;
}

void Heros::leverBouclier()
{
    shieldActivated = true;
    shieldsince.reset();
    // The block is made at the first shield and kept for later ones. It stays with the hero, who
    // moves, draws and deletes it himself.
    if (m_shield == nullptr) {
        std::vector<Objet*> fabrique;
        addFType("block", fabrique);
        m_shield = fabrique.front();
    }
    fairy->setNewObj(m_shield);
}

void Heros::iniFairy()
{
    if (fairy != nullptr)
        return;
    // A second call changes nothing, so pick-up and respawn may both ask. The caches and the
    // selected spell are given before ini(), which loads the textures and takes the look of that
    // spell.
    fairy = new Fairy();
    fairy->giveCible(this);
    fairy->setGsounds(gsounds);
    fairy->setGtexture(gtext);
    fairy->setGmodels(models);
    fairy->setDommages(m_dommages);
    fairy->setExplosions(m_explosions);
    fairy->setSelectedSpell(selectedSpell);
    fairy->setIdOnline(idonline);
    fairy->ini();
    fairy->setWorld(world);
}

bool Heros::fairyNeedsNewObj() const { return fairy != nullptr && fairy->needNewObj(); }

// ---- Pick-ups, skins, remote copies -----------------------------------------------------------------

void Heros::grabBonus(std::string type, Objet* o)
{
    // Pick-ups count for the local hero alone and while the object still has life, so a spent one
    // gives nothing.
    if (o == nullptr || o->getVie() <= 0 || !local())
        return;
    // A lasting pick-up: its object is kept by the next save, and the HUD shows
    // the saving icon once that save is written.
    bool montre = false;
    const auto marques = [&] {
        if (world != nullptr && world->mode == "adventure") {
            montre = true;
            o->needsave = true;
        }
    };
    if (type == "vie") {
        perdreVie(-1);
        son("data/sounds/vie.wav");
    } else if (type == "mana") {
        if (world != nullptr && world->herosmana < world->herosmanamax)
            ++world->herosmana;
        son("data/sounds/vie.wav");
    } else if (type == "bonus1") {
        if (world != nullptr) {
            // a is the current count and abest its highest so far; atotal grows only past that
            // record. With a best of 12, the fifth one adds nothing to the total, and the
            // thirteenth raises both.
            ++world->a;
            if (world->a > world->abest) {
                world->abest = world->a;
                ++world->atotal;
            }
            world->addBonuspris(static_cast<int>(o->getId()));
        }
        son("data/sounds/rubis.wav");
    } else if (type == "bonus2") {
        if (world != nullptr) {
            ++world->b;
            ++world->btotal;
        }
        marques();
        son("data/sounds/goutte.wav");
    } else if (type == "bonus3") {
        if (world != nullptr) {
            ++world->c;
            ++world->ctotal;
        }
        marques();
        son("data/sounds/champi.wav");
    } else if (type == "new_vie") {
        // Raises the maximum by one and fills life up to it, in the record and in the hero, so
        // that the two agree.
        if (world != nullptr) {
            ++world->herosviemax;
            viemax = world->herosviemax;
            world->herosvie = viemax;
        } else {
            ++viemax;
        }
        m_vie = viemax;
        marques();
        son("data/sounds/mushroom.wav");
    } else if (type == "gauntlet") {
        gauntlet = true;
        if (world != nullptr)
            world->gauntlet = true;
        marques();
        son("data/sounds/futuristic_wave.mp3");
    } else if (type == "fairy") {
        // Called before the record is touched, so the fairy exists when its spell is set below.
        iniFairy();
        if (world != nullptr) {
            world->fairy = true;
            // A first fairy brings a mana reserve of 3 and, if no spell is owned yet, spell 0
            // already selected.
            if (world->herosmanamax < 1)
                world->herosmanamax = 3;
            if (world->lastSpellID() < 0) {
                world->selectedSpell = 0;
                selectedSpell = 0;
                fairy->setSelectedSpell(0);
                world->spells.emplace_back(0);
            }
        }
        marques();
    } else if (type == "rockets") {
        rocketsG = true;
        son("data/sounds/reload.wav");
    } else if (type == "boost") {
        boostR = true;
        son("data/sounds/bonusboost.wav");
    } else if (type == "nova") {
        novaH = true;
        son("data/sounds/bonusnova.wav");
    } else if (type == "bonus4") {
        if (world != nullptr)
            ++world->d;
    } else {
        // An unknown type leaves before the save.
        return;
    }
    // In adventure mode every known pick-up saves, since montre is tested after save() has run;
    // the icon appears only for a lasting one whose save succeeded.
    if (world != nullptr && world->mode == "adventure" && world->save(0) && montre)
        world->montresave = true;
}

void Heros::copyHero(Heros* h)
{
    if (h == nullptr)
        return;
    // The copy uses the local hero's caches, not copies of them, and they must be in place before
    // the resources are fetched at the end.
    models = h->models;
    setGtexture(h->gtext);
    setTaille(h->getTaille());
    m_velocity = Vector3D(0, 0, 0);
    setScaleMesh(h->getScaleMesh());
    chargerRessourcesForme();
}

void Heros::changerSkin(const std::string& mot, const char* perso, const char* rollo, const char* rolloGTexture)
{
    skin = mot;
    // The old model is cleared first, so that changing skin replaces it instead of adding a second
    // one.
    clearMD2();
    if (models != nullptr) {
        models->addMD2(kModeleHeros);
        addMD2(models->getMD2(kModeleHeros), scale_mesh);
    }
    // A null perso asks for the model with its own look; otherwise the three paths must all be
    // given, as the other two are not tested.
    if (perso == nullptr || gtext == nullptr)
        return;
    gtext->addTexture(perso);
    gtext->addTexture(rollo);
    gtext->addTexture(rolloGTexture);
    emd2.setLastMD2Text(gtext->getTexture(perso));
    texture_rollo = gtext->getTexture(rollo);
    mesh_texture = gtext->getTexture(rolloGTexture);
}

void Heros::skinOrvane() { changerSkin("orvane", nullptr, nullptr, nullptr); }
void Heros::skinQuarn()
{
    changerSkin("quarn", "data/models/md2/Player2.png", "data/textures/rollo2.JPG", "data/models/rolloG2.JPG");
}
void Heros::skinYeth()
{
    changerSkin("yeth", "data/models/md2/Player3.png", "data/textures/rollo3.JPG", "data/models/rolloG3.JPG");
}
void Heros::skinDrusk()
{
    changerSkin("drusk", "data/models/md2/Player4.png", "data/textures/rollo4.JPG", "data/models/rolloG4.JPG");
}
void Heros::skinZorvik()
{
    changerSkin("zorvik", "data/models/md2/Player5.png", "data/textures/rollo5.JPG", "data/models/rolloG5.JPG");
}

void Heros::skinPourJoueur(int id)
{
    // Skins repeat every five players: id 7 gives 2, the Yeth skin, and a negative id the first
    // one.
    switch (id < 0 ? 0 : id % 5) {
    case 1:
        skinQuarn();
        break;
    case 2:
        skinYeth();
        break;
    case 3:
        skinDrusk();
        break;
    case 4:
        skinZorvik();
        break;
    default:
        skinOrvane();
        break;
    }
}

void Heros::rezOnline()
{
    if (world == nullptr)
        return;
    m_velocity = Vector3D(0, 0, 0);
    m_vitesse = Vector3D(0.1, 0.1, 0);
    loseAbilitys();
    // Life and mana are written to the record, and life to the hero too: perdreVie works on the
    // hero's values and copies them over.
    world->herosviemax = 7;
    world->herosvie = 7;
    m_vie = 7;
    viemax = 7;
    world->herosmanamax = 8;
    world->herosmana = 8;
    world->giveAllSpells();
    iniFairy();
}

// ---- Drawing and animation --------------------------------------------------------------------------

bool Heros::rouge() const
{
    // Works on a copy of the timer, because couler() changes it and this method is const.
    GTemps t = tempsVie;
    t.couler();
    // For a second after a wound he blinks in steps of 200 ms: red from 0 to 199, plain to 399,
    // red again to 599, and so on.
    return !t.ecouler(1000) && (t.timePast() / 200) % 2 == 0;
}

Heros::Animation Heros::animation() const
{
    // The order of the tests is the priority: death, grip, climb, rise, fall, water, punch, walk,
    // rest. evenementsHumain recognises a movement by the first frame given here, so the two must
    // change together.
    const int cur = emd2.cur_frame;
    const bool bouge = nextmove[0] || nextmove[1] || nextmove[2] || nextmove[3];
    if (m_vie <= 0) {
        // Death runs in stages picked by the frame reached: from 225, slowly through 235 to 239,
        // on from 240, then held still at 250 so that the body stays down.
        if (cur >= 250 && cur <= 253)
            return {250, 251, 0};
        if (cur >= 240 && cur <= 249)
            return {241, 253, 0.07};
        if (cur >= 235 && cur <= 239)
            return {235, 241, 0.03};
        return {225, 251, 0.07};
    }
    if (m_aggrip) {
        if (m_freez)
            return {335, 365, 0.07};
        if (nextmove[2] || nextmove[3])
            return {300, 320, 0.07};
        if (nextmove[0] || nextmove[1])
            return {320, 335, 0.07};
        // Hanging without moving holds the present frame at speed 0.
        return {cur, cur, 0};
    }
    if (m_freez)
        return {16, 40, 0.01};
    if (m_vitesse.Z > 0.05)
        return {140, 160, 0.2};
    // With his jumps used up he falls even near the top of the arc. Frames 160 to 169 lead in
    // once, then 170 to 180 repeat; swimming and walking are split in the same way.
    if (m_vitesse.Z < -0.15 || (m_inair && !m_inwater && m_saut_faits >= m_nombre_sauts))
        return cur > 169 ? Animation{170, 180, 0.1} : Animation{160, 175, 0.1};
    if (m_inwater && bouge)
        return cur > 199 ? Animation{200, 220, 0.05} : Animation{195, 220, 0.05};
    if (m_inwater)
        return {185, 195, 0.05};
    if (m_attack)
        return {255, 275, 0.12};
    if (bouge)
        return cur > 59 ? Animation{60, 119, 0.28} : Animation{50, 119, 0.28};
    return {1, 49, 0.1};
}

void Heros::evenementsHumain(const Animation& a)
{
    // Each event belongs to a key frame and happens once each time the
    // animation passes that frame, whether this drawing shows it, went past
    // it, or the frame was already shown by the drawing before.
    if (m_vie <= 0)
        return;
    // The climb ends here: he is freed and set on the ledge, one m_directeur forward and 3.3 times
    // his height up, 2.64 for a height of 0.8.
    if (a.debut == 335 && emd2.passages(364, 365) > 0) {
        m_freez = false;
        m_aggrip = false;
        m_position += Vector3D(m_directeur.X, m_directeur.Y, 3.3 * m_taille.Z);
    }
    if (a.debut == 255 && m_attack) {
        // The fist's zone lies one unit ahead and 0.8 up; at m_rz 0 that is towards -X. One is
        // laid per passage of frame 268, so a slow frame that skips over it still strikes.
        const double rz = m_rz * kDeg;
        for (int n = emd2.passages(268); n > 0; --n)
            ajouterDommage(m_position + Vector3D(-std::cos(rz), -std::sin(rz), 0.8), Vector3D(0.4, 0.4, 0.4), 200, 1);
    }
    // 195 and 200 are the swimming strokes; floating still starts at 185 and makes no sound.
    if ((a.debut == 195 || a.debut == 200) && local()) {
        lastbruitpas.couler();
        if (lastbruitpas.ecouler(200) && emd2.passages(201) > 0) {
            lastbruitpas.reset();
            son(Gtexture::getSoundGround("swimwater", 1));
        }
    }
    // The two feet touch down near frames 68 and 92 and use sounds 1 and 2 of the ground. The 100
    // ms delay keeps a footfall that spans two frames from sounding twice.
    if ((a.debut == 50 || a.debut == 60) && local() && gsounds != nullptr) {
        lastbruitpas.couler();
        if (lastbruitpas.ecouler(100)) {
            if (emd2.passages(68, 69) > 0) {
                lastbruitpas.reset();
                son(Gtexture::getSoundGround(texture_bot, 1));
            } else if (emd2.passages(92, 93) > 0) {
                lastbruitpas.reset();
                son(Gtexture::getSoundGround(texture_bot, 2));
            }
        }
    }
}

void Heros::dessinerHumain()
{
    // Chosen once and kept for the events after the drawing, since display() moves cur_frame and a
    // second choice could name another movement.
    const Animation a = animation();
    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z);
    glRotated(m_rz + 180, 0, 0, 1);
    // Repeats the conditions under which animation() picks a floating or swimming pose and lowers
    // that pose into the water, by about 0.57 for a height of 0.8.
    if (m_vie > 0 && m_inwater && !m_aggrip && !m_freez && m_vitesse.Z <= 0.05 &&
        !(m_vitesse.Z < -0.15 || (m_inair && !m_inwater && m_saut_faits >= m_nombre_sauts)))
        glTranslated(0, 0, -m_taille.Z / 1.4);
    emd2.display(a.debut, a.fin, a.vitesse, -1);
    glPopMatrix();
    evenementsHumain(a);
}

void Heros::display()
{
    if (m_active && m_dessin) {
        emd2.setAfficherRendu(afficher);
        // Front faces are culled for the MD2 model; the branches that draw spheres or the shooter
        // mesh switch to back faces for themselves.
        glCullFace(GL_FRONT);
        if (m_texture != nullptr)
            m_texture->bind();
        if (m_select)
            displayBox();
        const bool enRouge = rouge();
        if (enRouge) {
            glDisable(GL_TEXTURE_2D);
            if (gtext != nullptr)
                gtext->setLastBind(nullptr);
            glColor4ub(255, 0, 0, 255);
            glDisable(GL_LIGHTING);
        }
        if (m_vie <= 0)
            deaddepuis.couler();
        const Vector3D& p = m_position;
        const Vector3D& t = m_taille;
        // Without its model, the human or shooter form falls through to the plain mesh, and
        // without that to a coarse sphere. The ball has no such way out: once dead it is not
        // drawn.
        if (etat == 0 && emd2.size() > 0) {
            dessinerHumain();
        } else if (etat == 1) {
            if (m_vie > 0) {
                glCullFace(GL_BACK);
                glPushMatrix();
                glTranslated(p.X, p.Y, p.Z + t.Z / 2);
                // The roll comes from the position, not from a stored angle: one unit turns the
                // ball by 100 degrees, close to true rolling for a radius of 0.6.
                glRotated(p.X * 100, 0, 1, 0);
                glRotated(p.Y * -100, 1, 0, 0);
                if (texture_rollo != nullptr && !enRouge)
                    texture_rollo->bind();
                if (!enRouge && m_attack) {
                    glColor4ub(200, 100, 100, 255);
                    glDisable(GL_LIGHTING);
                } else if (!enRouge && boosted) {
                    glColor4ub(100, 100, 200, 255);
                    glDisable(GL_LIGHTING);
                }
                GLUquadric* q = gluNewQuadric();
                gluQuadricTexture(q, GL_TRUE);
                gluSphere(q, 1.5 * t.X, 25, 25);
                gluDeleteQuadric(q);
                glPopMatrix();
                glCullFace(GL_FRONT);
            }
        } else if (etat == 2 && rolloG != nullptr) {
            if (m_vie > 0) {
                glCullFace(GL_BACK);
                glPushMatrix();
                glTranslated(p.X, p.Y, p.Z + t.Z);
                glRotated(m_rz - 90, 0, 0, 1);
                glScaled(0.35, 0.35, 0.35);
                // A skin's texture replaces the mesh's own materials; the first skin sets none.
                if (mesh_texture != nullptr) {
                    mesh_texture->bind();
                    rolloG->drawNoTexture();
                } else {
                    rolloG->draw();
                }
                glPopMatrix();
                glCullFace(GL_FRONT);
            }
        } else if (mesh != nullptr) {
            glPushMatrix();
            glTranslated(p.X, p.Y, p.Z + t.Z);
            glRotated(m_rz + 180, 0, 0, 1);
            glScaled(scale_mesh, scale_mesh, scale_mesh);
            mesh->draw();
            glPopMatrix();
        } else {
            glCullFace(GL_BACK);
            glPushMatrix();
            glTranslated(p.X, p.Y, p.Z + t.Z / 2);
            glRotated(m_rotation.X, 1, 0, 0);
            glRotated(m_rotation.Y, 0, 1, 0);
            glRotated(m_rotation.Z, 0, 0, 1);
            GLUquadric* q = gluNewQuadric();
            gluQuadricTexture(q, GL_TRUE);
            gluSphere(q, 1.5 * t.X, 5, 5);
            gluDeleteQuadric(q);
            glPopMatrix();
            glCullFace(GL_FRONT);
        }
        // Colour, texturing, lighting and culling are put back whatever branch ran, or the next
        // object would inherit the red or the tint.
        glColor4ub(255, 255, 255, 255);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
        glCullFace(GL_BACK);
    }
    // Outside the test above on purpose: punch, mana, fairy and shield go on while the hero is not
    // drawn.
    logiqueApresDessin(true);
}

void Heros::logiqueApresDessin(bool dessiner)
{
    // The punch lasts 460 ms of play: the time its animation is advanced by
    // (a frame longer than one step counts as one step), so that at any frame
    // rate it ends at the same point of its animation, past its hit frame.
    if (etat == 0 && m_attack)
        m_dureeCoup += std::max(0.0, emd2.ft) * 15;
    // With emd2.ft at 2 a frame adds 30, so a punch starting from 0 ends on the 16th frame.
    // m_attack is tested as well because a wound may already have ended the punch and doubled the
    // speed back.
    if (etat == 0 && m_dureeCoup >= 460 && m_attack) {
        m_attack = false;
        m_vitesse.X *= 2;
        m_vitesse.Y *= 2;
    }
    // One point of mana returns per 5 s while the reserve is not full.
    lastregenmana.couler();
    if (world != nullptr && lastregenmana.ecouler(5000) && world->herosmana < world->herosmanamax) {
        lastregenmana.reset();
        ++world->herosmana;
    }
    // A resting fairy is hidden and still while afficher is off, but one that is casting or
    // returning goes on, so a spell under way can finish.
    if (fairy != nullptr && (afficher || fairy->getEtat() != 0)) {
        if (dessiner)
            fairy->display();
        fairy->updateMovement(ft);
    }
    // The shield block is in no need of movement of its own: it is put on the hero at each pass
    // until its 5000 ms are over, then kept for the next raising.
    if (m_shield != nullptr && shieldActivated) {
        m_shield->setPos(m_position);
        if (dessiner)
            m_shield->display();
        shieldsince.couler();
        if (shieldsince.ecouler(5000))
            shieldActivated = false;
    }
}
