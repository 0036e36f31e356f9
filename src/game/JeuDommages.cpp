// Damage and death during play: the damage zones against the hero and the living
// objects, the deaths of objects with their bursts and drops, and the hero's death.

#include "game/Jeu.h"

#include <algorithm>

#include "engine/Gsounds.h"
#include "engine/Texture.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "world/Objet.h"

// ---- Damage zones and deaths ------------------------------------------------------------------

void Jeu::appliquerDommages()
{
    Objet* hero = heros();
    // By index: a hit may make its target append zones or objects.
    for (std::size_t z = 0; z < dommages.size(); ++z) {
        if (!dommages[z].active())
            continue;
        if (hero != nullptr && hero->getVie() > 0 && dommages[z].testeCollision(hero)) {
            dommages[z].affecter(hero);
            if (hero->getVie() < 1)
                signalerMort(dommages[z]);
        }
        for (std::size_t i = 0; i < objets.size() && z < dommages.size(); ++i) {
            Objet* o = objets[i];
            if (!o->getActive() || !(o->getPhysik() || o->getDestructible()) || o->getVie() <= 0)
                continue;
            if (dommages[z].testeCollision(o)) {
                dommages[z].affecter(o);
                if (o->getVie() < 1 && o->getType() == "monstre")
                    compterVictime(dommages[z]);
            }
        }
    }
}

// The local hero killed by a zone in a multiplayer game: the kill goes to
// the zone's maker; a team-mate's kill outside deathmatch has its own cause.
void Jeu::signalerMort(const Dommage& zone)
{
    if (!multijoueur())
        return;
    int moi = -1, cause = zone.type;
    {
        std::lock_guard<std::mutex> lock(online->verrou);
        if (!online->playerList.empty())
            moi = online->playerList.front().id;
        if (online->objectf.type != 0 && zone.herosOrigine != moi && zone.herosOrigine != -1)
            cause = 6;
    }
    online->aKillB(zone.herosOrigine, moi, cause);
}

// A monster killed by the local player's zone in a survival game counts as his kill.
void Jeu::compterVictime(const Dommage& zone)
{
    if (!multijoueur())
        return;
    std::lock_guard<std::mutex> lock(online->verrou);
    if (online->objectf.type == 3 && !online->playerList.empty() &&
        zone.herosOrigine == online->playerList.front().id)
        ++online->playerList.front().kills;
}

void Jeu::mortsObjets()
{
    std::size_t i = 0;
    while (i < objets.size()) {
        if (!mourir(objets[i]))
            ++i;  // a removed object's place now holds the next one
    }
}

bool Jeu::mourir(Objet* o)
{
    // Only an object with a lifetime needs the clock sampled, a read that
    // costs about what the rest of this test does.
    if (o->getDieAfter() != -1) {
        GTemps* vivant = o->getAliveSince();
        vivant->couler();
        if (vivant->ecouler(o->getDieAfter()))
            o->setVie(0);
    }
    if (!o->getActive() || o->getVie() >= 1)
        return false;

    const Vector3D pos = o->getPos();
    const std::string genre = o->getType();
    if (genre == "monstre" && multijoueur() && online->serv() && !online->won()) {
        bool survie = false;
        {
            std::lock_guard<std::mutex> lock(online->verrou);
            survie = online->objectf.type == 3 && online->objectf.but == -1;
        }
        if (survie && o->specificBool(3)) {
            online->win();
            if (chat != nullptr)
                chat->newMessage("You survived the invasion!", -2);
        }
    }
    if (o->getDestructible()) {
        if (gsounds != nullptr)
            gsounds->playAt("data/sounds/explosion.wav", pos, 5, 30);
        explosions.emplace_back();
        Explosion& e = explosions.back();
        e.setGtexture(gtext);
        e.setTexture(o->getTexture());
        if (o->getTexture() != nullptr)
            e.initialiser("bois", 0.4, pos, Vector3D(0, 0, o->getTaille().Z), 500, 50, 0.3);
        else
            e.initialiser("explosion", 0.4, pos, Vector3D(0, 0, o->getTaille().Z), 2000, 100, 0.5);
        // Switched off, it meets no more rules: its one loot roll is made here.
        if (genre == "monstre" && o->specificBool(1))
            lacherButin(o);
        o->setActive(false);
        return false;
    }
    if (genre == "bonus") {
        const std::string sorte = o->specificString(0);
        const Vector3D ici = heros() != nullptr ? heros()->getPos() : pos;
        if (sorte == "bonus2" || sorte == "gauntlet") {
            explosions.emplace_back();
            Explosion& e = explosions.back();
            e.setGtexture(gtext);
            e.setTexture(o->getTexture());
            if (sorte == "bonus2")
                e.initialiser("bonus2", 0.05, ici, Vector3D(0, 0, 0.5), 2000, 100, 0.0625);
            else
                e.initialiser("gauntlet", 0.025, ici, Vector3D(0, 0, 0.5), 4000, 100, 0.25);
        }
        if (!o->specificBool(1))
            o->setActive(false);
        return false;
    }
    if (o->getDestroyCol()) {
        explosions.emplace_back();
        Explosion& e = explosions.back();
        e.setGtexture(gtext);
        Texture* t = o->getTexture();
        if (t != nullptr && t->getChemin() != "data/textures/black.jpg")
            e.setTexture(t);
        const Vector3D at = pos + Vector3D(0, 0, -0.5);
        if (o->sculpture == "tir")
            e.initialiser("explosion", 0.05, at, Vector3D(0, 0, 0.5), 500, 10, 0.25);
        else if (o->sculpture == "fireball")
            e.initialiser("explosion", 0.4, at, Vector3D(0, 0, 0.5), 850, 70, 0.25);
        else
            e.initialiser("explosion", 0.05, at, Vector3D(0, 0, 0.5), 850, 70, 0.25);
        o->setActive(false);

        dommages.emplace_back();
        Dommage& z = dommages.back();
        z.initialiser("brut", 2.0, pos + Vector3D(0, 0, -0.2), Vector3D(0.4, 0.4, 0.4) * 1.5);
        if (o->sculpture == "tir") {
            z.type = 4;
        } else {
            z.setNiveau(2);
            z.type = 3;
        }
        z.setDuree(400);
        z.herosOrigine = o->herosOrigine;
        supprimerObjet(o);
        return true;
    }
    // A red slime's code 2 is its one-shot split permit, which only the
    // split may ask: the species is tested first.
    if (genre == "monstre" && o->specificString(1) != "kingslime" && o->specificString(1) != "redslime" &&
        o->specificBool(2)) {
        supprimerObjet(o);
        return true;
    }
    // A monster that died of falling out of the world: its body would hang
    // where it died, under the ground, for the rest of the map, in the list
    // and in the buckets every monster moving near there walks; a spawner
    // over a hole makes one every few seconds for as long as the map is
    // played, and each frame would cost more than the last. It goes once its
    // spawner has been told of its death (the rules of the frame after it
    // died tell it). A king slime never goes: its fight ends with it.
    if (genre == "monstre" && pos.Z < kFondDuMonde && o->specificString(1) != "kingslime") {
        const int* spawner = o->specificIntP(1);
        if (spawner == nullptr || *spawner == -1) {
            supprimerObjet(o);
            return true;
        }
    }
    return false;
}

void Jeu::supprimerObjet(Objet* o)
{
    if (o == nullptr)
        return;
    grille.findAndDeleteObj(o);
    repertoire.delId(o);
    m_dessin.oublier(o);
    for (Objet* x : objets)
        if (x != o && x->getCible() == o)
            x->giveCible(nullptr);
    for (Objet* h : orvane)
        if (h->getCible() == o)
            h->giveCible(nullptr);
    if (camera.getCible() == o)
        camera.setCible(heros());
    auto it = std::find(objets.begin(), objets.end(), o);
    if (it != objets.end())
        objets.erase(it);
    delete o;
}

void Jeu::mortHeros()
{
    Objet* hero = heros();
    if (hero == nullptr)
        return;
    if (hero->getVie() >= 1) {
        m_herosMortVu = false;
        return;
    }
    if (!m_herosMortVu) {
        m_herosMortVu = true;
        m_herosMort.reset();
        // Online a death counts when it happens, also one the match's end
        // comes before the respawn.
        if (multijoueur()) {
            std::lock_guard<std::mutex> lock(online->verrou);
            if (!online->playerList.empty())
                ++online->playerList.front().death;
        }
    }
    m_herosMort.couler();
    if (multijoueur()) {
        respawnMultijoueur(hero);
        return;
    }
    if (m_herosMort.timePast() > 4000) {
        m_nextmap = map;
        m_nextdesti = posdepart;
        m_nextrotacamera = 0;
        if (fade.getBut().empty()) {
            fade.stuckavance = false;
            fade.startFade(0, 500, "rqmap");
        }
        hero->setVelocity(Vector3D(0, 0, 0));
        hero->setVitesse(Vector3D(0.1, 0.1, 0));
    }
}

void Jeu::vieillirDommages()
{
    for (Dommage& z : dommages)
        z.update();
    // An ended zone stays in the list until the next map load, but a long
    // play on one map (a punch leaves a zone each time) must not make every
    // frame's pass longer and longer: past a bound the ended ones go.
    if (dommages.size() > kMaxZones)
        dommages.erase(std::remove_if(dommages.begin(), dommages.end(), [](const Dommage& z) { return !z.active(); }),
                       dommages.end());
}
