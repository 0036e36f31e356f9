// The player's input during play: keys, mouse buttons, the chat line, and the
// actions the hero's use key starts on doors, wells and villagers.

#include "game/Jeu.h"

#include "engine/Gsounds.h"
#include "characters/HeroControls.h"
#include "progress/World.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "platform/Arret.h"
#include "world/Objet.h"

// ---- Input ------------------------------------------------------------------------------------

bool Jeu::arretDemande()
{
    if (!arret::demande())
        return false;
    m_continuer = false;
    para = "quitter";
    return true;
}

void Jeu::phaseEntree()
{
    if (arretDemande())
        return;
    checkKeyboard();
}

HeroControls* Jeu::commandesHeros() const { return dynamic_cast<HeroControls*>(heros()); }

void Jeu::checkKeyboard()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    // The chat's text box reads the events itself while it is open. Each
    // turn takes at least one event off the queue, or ends the pass.
    bool suite = true;
    while (suite)
        suite = chat != nullptr && chat->boxOpened() ? checkKeyboardChat() : lireEvenementsJeu();
}

bool Jeu::lireEvenementsJeu()
{
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN:
            noterTouche(event.key.keysym.sym, false);
            toucheEnfoncee(event.key.keysym.sym);
            // Return opened the text box: what was typed after it is the box's.
            if (chat != nullptr && chat->boxOpened())
                return true;
            break;
        case SDL_KEYUP:
            // The release of a key the chat read is the chat's, but for
            // Return's, which the chat needs before it opens again.
            if (!noterTouche(event.key.keysym.sym, false) || event.key.keysym.sym == SDLK_RETURN)
                toucheRelachee(event.key.keysym.sym);
            break;
        case SDL_MOUSEMOTION:
            camera.onMouseMotion(event.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
            boutonSouris(event.button.button, true);
            break;
        case SDL_MOUSEBUTTONUP:
            boutonSouris(event.button.button, false);
            break;
        case SDL_QUIT:
            if (!matchFini()) {
                m_continuer = false;
                para = "quitter";
            }
            break;
        default:
            break;
        }
    }
    return false;
}

bool Jeu::checkKeyboardChat()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || chat == nullptr)
        return false;
    // Every event the chat would take itself, and so in the same order, up
    // to the one that closes the box: what follows it in the pass is the
    // game's again. A person at a few frames a second may press Return for
    // the next line, or walk on, in the pass that sent a line.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            noterTouche(event.key.keysym.sym, event.type == SDL_KEYDOWN);
        if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE && chat->boxOpened()) {
            // On the release, so that no pause screen opens behind the box.
            chat->closeTextBox();
            return true;
        }
        chat->handleEvent(event);
        if (event.type == SDL_QUIT && !matchFini()) {
            m_continuer = false;
            para = "quitter";
        }
        if (!chat->boxOpened())
            return true;
    }
    return false;
}

bool Jeu::noterTouche(SDLKey k, bool duChat)
{
    if (static_cast<int>(k) < 0 || static_cast<int>(k) >= SDLK_LAST)
        return false;
    const bool avant = m_touchesDuChat[k];
    m_touchesDuChat[k] = duChat;
    return avant;
}

void Jeu::relacherCommandes()
{
    Objet* hero = heros();
    if (hero != nullptr) {
        hero->nextGauche(false);
        hero->nextDroite(false);
        hero->nextHaut(false);
        hero->nextBas(false);
    }
    appuiHaut = false;
    if (HeroControls* commandes = commandesHeros()) {
        commandes->clicGaucheUp();
        commandes->clicDroitUp();
    }
    if (multijoueur())
        online->drawstats = false;
}

void Jeu::toucheEnfoncee(SDLKey k)
{
    Objet* hero = heros();
    HeroControls* commandes = commandesHeros();
    const bool vivant = hero != nullptr && hero->getVie() > 0;
    if (k >= SDLK_1 && k <= SDLK_9) {
        if (vivant && commandes != nullptr)
            commandes->switchToSpell(k - SDLK_1);
        return;
    }
    switch (k) {
    case SDLK_TAB:
        if (multijoueur())
            online->drawstats = true;
        break;
    case SDLK_RETURN:
        if (chat != nullptr && chat->active()) {
            chat->openTextBox(commandes != nullptr ? commandes->getIdOnline() : -1, 0.1);
            if (chat->boxOpened())
                relacherCommandes();
        }
        break;
    case SDLK_SPACE:
        if (commandes != nullptr)
            commandes->jump();
        break;
    case SDLK_a:
        if (vivant)
            hero->nextGauche(true);
        break;
    case SDLK_d:
        if (vivant)
            hero->nextDroite(true);
        break;
    case SDLK_s:
        if (vivant)
            hero->nextBas(true);
        break;
    case SDLK_w:
        if (vivant)
            hero->nextHaut(true);
        appuiHaut = true;
        break;
    default:
        break;
    }
}

void Jeu::toucheRelachee(SDLKey k)
{
    Objet* hero = heros();
    const bool vivant = hero != nullptr && hero->getVie() > 0;
    switch (k) {
    case SDLK_TAB:
        if (multijoueur())
            online->drawstats = false;
        break;
    case SDLK_RETURN:
        if (chat != nullptr && chat->active())
            chat->enterUp();
        break;
    case SDLK_a:
        if (vivant)
            hero->nextGauche(false);
        break;
    case SDLK_d:
        if (vivant)
            hero->nextDroite(false);
        break;
    case SDLK_s:
        if (vivant)
            hero->nextBas(false);
        break;
    case SDLK_w:
        if (vivant)
            hero->nextHaut(false);
        appuiHaut = false;
        break;
    case SDLK_ESCAPE:
        if (!matchFini() && !camera.getQuest().questactive)
            pause();
        break;
    case SDLK_c:
        grab = !grab;
        SDL_ShowCursor(grab ? SDL_DISABLE : SDL_ENABLE);
        SDL_WM_GrabInput(grab ? SDL_GRAB_ON : SDL_GRAB_OFF);
        break;
    case SDLK_e:
        utiliser();
        break;
    case SDLK_f:
        interf.setFPS(!interf.affFPS);
        break;
    default:
        break;
    }
}

void Jeu::boutonSouris(Uint8 bouton, bool enfonce)
{
    HeroControls* commandes = commandesHeros();
    if (commandes == nullptr)
        return;
    if (bouton == SDL_BUTTON_LEFT) {
        if (enfonce)
            commandes->clicGauche();
        else
            commandes->clicGaucheUp();
    } else if (bouton == SDL_BUTTON_RIGHT) {
        if (enfonce)
            commandes->clicDroit();
        else
            commandes->clicDroitUp();
    } else if (bouton == SDL_BUTTON_WHEELUP && !enfonce) {
        commandes->switchSpell(-1);
    } else if (bouton == SDL_BUTTON_WHEELDOWN && !enfonce) {
        commandes->switchSpell(1);
    }
}

void Jeu::dialoguer(const int* id)
{
    if (id != nullptr && *id != -1)
        dialogue.commencerDialogue(*id);
}

// Every door, well and character in reach reacts to one press, in list order.
void Jeu::utiliser()
{
    if (heros() == nullptr)
        return;
    // By index: a reaction may append objects (a burst's owner, a dialogue's).
    for (std::size_t i = 0; i < objets.size(); ++i) {
        Objet* o = objets[i];
        const std::string genre = o->getType();
        if (genre == "porte")
            utiliserPorte(o);
        else if (genre == "well")
            utiliserPuits(o);
        else if (genre == "npc")
            utiliserPnj(o);
    }
}

void Jeu::utiliserPorte(Objet* porte)
{
    if (!heros()->specificBool(1, porte) || porte->specificBool(1))
        return;
    const int* besoin = porte->specificIntP(1);
    const int total = world != nullptr ? world->atotal : 0;
    if (porte->specificBool(2) && besoin != nullptr && total < *besoin) {
        dialoguer(porte->specificIntP(3));
        return;
    }
    porte->needSend = true;
    porte->specific(nullptr, 1);
    dialoguer(porte->specificIntP(2));
}

void Jeu::utiliserPuits(Objet* puits)
{
    if (!heros()->specificBool(3, puits) || puits->specificBool(1) || puits->specificBool(3))
        return;
    const int* besoin = puits->specificIntP(1);
    const int total = world != nullptr ? world->btotal : 0;
    if (puits->specificBool(2) && besoin != nullptr && total < *besoin) {
        dialoguer(puits->specificIntP(3));
        return;
    }
    puits->specific(nullptr, 1);
    dialoguer(puits->specificIntP(2));
}

void Jeu::utiliserPnj(Objet* pnj)
{
    Objet* hero = heros();
    if (pnj->getVie() <= 0 || !hero->specificBool(3, pnj))
        return;
    const int* besoin = pnj->specificIntP(1, hero);
    const bool don = !pnj->specificString(1).empty() && besoin != nullptr && world != nullptr &&
                     world->ctotal >= *besoin;
    if (!don) {
        dialogue.commencerDialogue(2);
        return;
    }
    ++world->herosmanamax;
    explosions.emplace_back();
    Explosion& e = explosions.back();
    e.setGtexture(gtext);
    e.setTexture(pnj->getTexture());
    e.initialiser("manamax", 0.1, hero->getPos(), Vector3D(0, 0, 0.5), 4000, 100, 0.25);
    world->save(0);
    if (gsounds != nullptr)
        gsounds->play("data/sounds/mushroom.wav");
    dialogue.commencerDialogue(3);
}

// The hero's held attacks run in the hero's own frame step; here only the
// fireball handshake: a fairy that asks for an object gets a new block.
void Jeu::phaseBoutonsSouris()
{
    for (std::size_t h = 0; h < orvane.size(); ++h) {
        const HeroControls* commandes = dynamic_cast<HeroControls*>(orvane[h]);
        if (commandes == nullptr || !commandes->fairyNeedsNewObj())
            continue;
        Objet* boule = creerObjet("block");
        orvane[h]->specific(boule, 30);
        repertoire.addId(boule, 10);
        grille.addInst(boule);
    }
}
