// The game loop's multiplayer duties: the roster of remote heroes, spawn points,
// the match's objective and end, object states, kill sentences and respawns.

#include "game/Jeu.h"

#include <algorithm>
#include <iostream>

#include "engine/utils.h"
#include "characters/HeroControls.h"
#include "progress/World.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "world/FTypes.h"
#include "world/Objet.h"

// From the frame the end is declared, the win that ends the match included
// (the death checks run before the rules; the status follows at the next
// objective test), on host and client alike.
bool Jeu::matchFini() const { return multijoueur() && online->finDeclaree(); }

// ---- Multiplayer --------------------------------------------------------------------------------

void Jeu::rosterMultijoueur()
{
    if (!multijoueur())
        return;
    std::lock_guard<std::mutex> lock(online->verrou);
    ajouterCopiesJoueurs(online->playerList);
    retirerJoueursPartis(online->playerList);
}

// The remote heroes take what their players sent, and every hero's state is
// copied out for the network threads, which never touch the heroes.
void Jeu::herosMultijoueur()
{
    if (multijoueur())
        online->echangerHeros(orvane);
}

std::vector<Objet*> Jeu::pointsApparition() const
{
    std::vector<Objet*> points;
    for (Objet* o : objets)
        if (o->getType() == "block" && o->specificBool(4))
            points.push_back(o);
    return points;
}

void Jeu::placerSurApparition(Objet* hero)
{
    const std::vector<Objet*> points = pointsApparition();
    const Objet* point =
        points.empty() ? nullptr : points[static_cast<std::size_t>(myIntRand(0, static_cast<int>(points.size()) - 1))];
    hero->setPos(point != nullptr ? point->getPos() : posdepart);
    grille.degager(hero, point);
}

// Online the local hero plays for its own player: the host is player 0, a
// client takes its own id and the second skin.
void Jeu::identifierHerosLocal()
{
    HeroControls* commandes = commandesHeros();
    if (!multijoueur() || commandes == nullptr)
        return;
    if (online->serv()) {
        commandes->setIdOnline(0);
        return;
    }
    int id = -1;
    {
        std::lock_guard<std::mutex> lock(online->verrou);
        if (!online->playerList.empty())
            id = online->playerList.front().id;
    }
    commandes->setIdOnline(id);
    commandes->skinPourJoueur(1);
}

// The spawn point a player starts a match on: each player id has its own
// (taken in turn when there are more players than points), so the players
// of one match start apart.
Objet* Jeu::apparitionDuJoueur() const
{
    const std::vector<Objet*> points = pointsApparition();
    if (points.empty())
        return nullptr;
    int id = 0;
    if (online != nullptr) {
        std::lock_guard<std::mutex> lock(online->verrou);
        if (!online->playerList.empty())
            id = std::max(0, online->playerList.front().id);
    }
    return points[static_cast<std::size_t>(id) % points.size()];
}

void Jeu::placerJoueurMultijoueur()
{
    if (!multijoueur())
        return;
    {
        std::lock_guard<std::mutex> lock(online->verrou);
        if (online->serv() && online->objectf.type == 1)
            return;
    }
    if (chat != nullptr)
        chat->setSide(0);
    if (heros() != nullptr) {
        const Objet* point = apparitionDuJoueur();
        heros()->setPos(point != nullptr ? point->getPos() : posdepart);
        grille.degager(heros(), point);
    }
    online->drawstats = false;
}

void Jeu::debutMultijoueur()
{
    if (!multijoueur() || heros() == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(online->verrou);
        online->map = &map;
    }
    if (!online->serv()) {
        // A client starts on its own spawn point, which is its start point too.
        if (const Objet* point = apparitionDuJoueur()) {
            heros()->setPos(point->getPos());
            grille.degager(heros(), point);
            posdepart = heros()->getPos();
        }
    }
    if (commandesHeros() != nullptr)
        commandesHeros()->rezOnline();
}

void Jeu::ajouterCopiesJoueurs(std::vector<player>& joueurs)
{
    if (orvane.empty() || orvane.size() >= joueurs.size())
        return;
    for (player& p : joueurs) {
        if (p.id == -3 || !p.lien.actif())
            continue;
        const bool copie = std::any_of(orvane.begin(), orvane.end(), [&p](Objet* h) {
            const HeroControls* c = dynamic_cast<HeroControls*>(h);
            return c != nullptr && c->getIdOnline() == p.id;
        });
        if (copie)
            continue;
        addFType("heros", orvane);
        Objet* h = orvane.back();
        h->setGtexture(gtext);
        h->setGsounds(gsounds);
        h->atterir("terre");
        HeroControls* c = dynamic_cast<HeroControls*>(h);
        if (c != nullptr)
            c->copyHero(commandesHeros());
        h->setDommages(&dommages);
        h->setExplosions(&explosions);
        h->setID(static_cast<int>(orvane.size()) + 1);
        p.idObj = static_cast<int>(orvane.size()) - 1;
        if (c != nullptr) {
            c->iniFairy();
            c->setIdOnline(p.id);
            c->skinPourJoueur(p.id);
        }
        std::cerr << "add un orvane " << p.idObj << std::endl;
        if (commandesHeros() != nullptr && !joueurs.empty())
            commandesHeros()->skinPourJoueur(joueurs.front().id);
    }
}

void Jeu::retirerJoueursPartis(std::vector<player>& joueurs)
{
    for (player& p : joueurs) {
        if (p.lien.actif() || p.id == -3)
            continue;
        const int gone = p.idObj;
        if (gone > 0 && gone < static_cast<int>(orvane.size())) {
            std::cerr << "Joueur déco. Decalage." << gone << ":" << joueurs.size() << std::endl;
            for (std::size_t i = 1; i < joueurs.size(); ++i)
                if (joueurs[i].idObj > gone) {
                    --joueurs[i].idObj;
                    std::cerr << joueurs[i].idObj << ":" << gone << std::endl;
                }
            std::cerr << "Suppression." << gone << std::endl;
            Objet* copie = orvane[static_cast<std::size_t>(gone)];
            grille.findAndDeleteObj(copie);
            for (Objet* o : objets)
                if (o->getCible() == copie)
                    o->giveCible(nullptr);
            orvane.erase(orvane.begin() + gone);
            delete copie;
            std::cerr << "orvane decremated->" << orvane.size() << std::endl;
        }
        // A player whose copy was never made only leaves the list's count.
        p.idObj = -1;
        p.id = -3;
    }
}

void Jeu::objectifMultijoueur()
{
    if (!multijoueur())
        return;
    online->checkObjAtteint(chat);
    std::lock_guard<std::mutex> lock(online->verrou);
    if (online->objectf.status != 2)
        return;
    if (!m_finMatchVue) {
        m_finMatchVue = true;
        std::cerr << "match: over, back to the lobby in 6 s" << std::endl;
    }
    // A finished match holds everyone still, then goes back to the lobby.
    if (heros() != nullptr)
        heros()->freez(true);
    for (Objet* o : objets)
        if (o->getType() == "monstre")
            o->freez(true);
    online->objectf.finishedSince.couler();
    if (online->objectf.finishedSince.timePast() >= 6000) {
        para = "lobby";
        m_continuer = false;
    }
}

void Jeu::echangerObjets()
{
    if (!multijoueur())
        return;
    decrireMonstres();
    std::vector<infosSocket> inconnus;
    online->objetsUpdate(&objets, &inconnus);
    if (!online->serv())
        creerDuMatch(inconnus);
}

// The host describes its living monsters four times a second, so that they
// stand where the host's stand on every screen.
void Jeu::decrireMonstres()
{
    // Once the match is over nothing more is described: the monsters are
    // frozen and their states would only wait for the next match.
    if (!online->serv() || matchFini())
        return;
    m_descriptionMonstres.couler();
    if (!m_descriptionMonstres.ecouler(kPeriodeMonstresMs))
        return;
    m_descriptionMonstres.reset();
    // Monsters, and the monsters and red slimes made during the match
    // whatever their type says.
    for (Objet* o : objets) {
        const int genre = genreMatch(o->getId());
        if ((o->getType() == "monstre" || genre > kGenreButin) && o->getVie() >= 1 && o->getActive())
            online->decrireObjet(o);
    }
}

void Jeu::chatMortHeros()
{
    if (!multijoueur() || heros() == nullptr)
        return;
    if (heros()->getVie() >= 1) {
        // Alive again: his next death is reported anew.
        online->heroEnVie();
        return;
    }
    HeroControls* commandes = commandesHeros();
    std::string nom;
    bool decime = false;
    {
        std::lock_guard<std::mutex> lock(online->verrou);
        if (!online->playerList.empty())
            nom = online->playerList.front().name;
        const objectif& o = online->objectf;
        if (online->serv() && o.type == 3 && o.but == -1 && o.status != 2 && !online->won()) {
            decime = std::none_of(orvane.begin() + 1, orvane.end(), [](Objet* h) { return h->getVie() > 0; });
        }
    }
    if (commandes != nullptr && commandes->getHowDied() == 1) {
        commandes->setHowDied(-1);
        if (chat != nullptr)
            chat->newMessage(nom + " got eaten alive...", -2);
    }
    if (decime) {
        online->win();
        if (chat != nullptr)
            chat->newMessage("You got decimated...", -2);
    }
}

// Online the hero comes back at once, on a spawn point, without a reload.
void Jeu::respawnMultijoueur(Objet* hero)
{
    int delai = 4000;
    {
        std::lock_guard<std::mutex> lock(online->verrou);
        if (online->objectf.type == 3)
            delai = 10000;
    }
    if (m_herosMort.timePast() <= delai)
        return;
    for (int sens : {2, 3, 1, 0})
        hero->nextmove[sens] = false;
    if (world != nullptr)
        hero->setVie(world->herosviemax);
    placerSurApparition(hero);
    if (commandesHeros() != nullptr)
        commandesHeros()->rezOnline();
    m_herosMortVu = false;
}
