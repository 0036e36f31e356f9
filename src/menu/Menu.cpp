// The menu's loop: one run from the first page to the command it returns, its
// events, and the multiplayer connection's news for the pages.

#include "menu/Menu.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "engine/Aldisplay.h"
#include "engine/DataPath.h"
#include "engine/Gmodel.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/Settings.h"
#include "menu/MenuImages.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "platform/Arret.h"

Menu::Menu() = default;

Menu::~Menu() { libererScene(); }

int Menu::largeur() const { return aldisplay != nullptr ? aldisplay->largeur : 640; }

int Menu::hauteur() const { return aldisplay != nullptr ? std::max(aldisplay->hauteur, 1) : 480; }

// ---- One run -----------------------------------------------------------------------------------

std::string Menu::jouer()
{
    // The sound switches: a switch that is on in the file turns on; one that
    // is off leaves the sound manager as it is.
    Settings settings;
    if (settings.readSwitches() && gsounds != nullptr) {
        if (settings.son != 0)
            gsounds->active(true);
        if (settings.musique != 0)
            gsounds->activeZik(true);
    }
    // A fresh sound output; its effects load one per pass, so that the page
    // shows and answers at once even where loading them takes seconds.
    if (gsounds != nullptr)
        gsounds->reinitialiser();
    std::size_t effets = 0;
    initialiser();

    m_continuer = true;
    while (m_continuer) {
        if (arret::demande()) {
            // The system ends the program (SIGTERM).
            areturn = "quitter";
            break;
        }
        if (gsounds != nullptr && effets < Gsounds::effectNames().size())
            gsounds->addSound(Gsounds::effectNames()[effets++]);
        lireEvenements();
        passeMultijoueur();
        updateTimes();
        bougerScene();
        checkInfos();
        dialogue.updateTime(ft);
        // Every menu sound plays at the listener; up is the sound library's y axis.
        if (gsounds != nullptr)
            gsounds->update(Vector3D(0, 0, 0), Vector3D(0, 0, 0), Vector3D(0, 0, 0), Vector3D(0, 1, 0));
        displayALL();
    }

    // The scene goes first, while the context its terrain and objects were
    // drawn in is still the current one.
    libererScene();
    if (wantsSwitchFullscreen) {
        if (aldisplay != nullptr)
            aldisplay->reinitialiserVideo();
        if (gtext != nullptr)
            gtext->reinitialiser();
        if (models != nullptr)
            models->reinitialiser();
        wantsSwitchFullscreen = false;
    }
    if (gsounds != nullptr)
        gsounds->freeAll();
    // The next run loads its music again and builds its scene afresh.
    music.clear();
    std::cerr << "menu: command \"" << areturn << "\", map \"" << printable(mapcible) << "\", mode \"" << mode
              << "\"" << std::endl;
    return areturn;
}

void Menu::initialiser()
{
    SDL_ShowCursor(SDL_ENABLE);
    SDL_WM_GrabInput(SDL_GRAB_OFF);
    creerHeros();
    std::cerr << "Initialisation menu..." << std::endl;
    firstIniButton(kMain, "");
    loadMap();

    res_dispo.clear();
    SDL_Rect** modes = SDL_ListModes(nullptr, SDL_FULLSCREEN | SDL_HWSURFACE);
    if (modes != nullptr && modes != reinterpret_cast<SDL_Rect**>(-1))
        for (int i = 0; modes[i] != nullptr; ++i)
            res_dispo.push_back(resolution{modes[i]->w, modes[i]->h});

    if (gtext != nullptr) {
        for (const char* icon : {kIconFolder, kIconChrono, kIconGem, kIconDrop, kIconMushroom, kLogo})
            gtext->addTexture(icon);
        m_texturelogo = gtext->getTexture(kLogo);
    }
    partieLogo();
    if (chat != nullptr)
        chat->activate(largeur(), hauteur(), kChatFont);
    depuis_last_frame.reset();
}

void Menu::lireEvenements()
{
    SDL_Event e;
    for (;;) {
        // While the lobby's text box is open it reads the events itself: a
        // Return that opens it hands it the rest of the pass, and the one
        // that sends its line hands the rest back (a person at a few frames
        // a second may press Return for the next line in the same pass).
        if (chat != nullptr && chat->boxOpened()) {
            chat->checkKeyboard();
            if (chat->boxOpened())
                return;
        }
        if (!SDL_PollEvent(&e))
            return;
        handleEvent(e);
    }
}

void Menu::handleEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_RETURN && mactu == kLobby && online != nullptr && online->active() &&
            chat != nullptr && chat->active()) {
            int id = -1;
            {
                std::lock_guard<std::mutex> lock(online->verrou);
                if (!online->playerList.empty())
                    id = online->playerList.front().id;
            }
            chat->openTextBox(id, 0.5);
        }
        break;
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_RETURN) {
            // Every release is reported, not only the lobby's: the text entries
            // share the chat's box, and the release of the Return that confirmed
            // one often comes after it closed, here. Unreported, it would cost the
            // next entry its first Return.
            if (chat != nullptr)
                chat->enterUp();
        } else if (e.key.keysym.sym == SDLK_ESCAPE) {
            if (mactu != kMain) {
                // Leaving the multiplayer pages ends the multiplayer game, as
                // their Back does: nothing stays connected behind the other
                // pages, and no later play is taken for a match.
                if (mactu == kJoining || mactu == kLobby || mactu == kMultiMaps)
                    closeMultiplayer();
                iniButtons(kMain, "");
            } else {
                areturn = "quitter";
                m_continuer = false;
            }
        }
        break;
    case SDL_MOUSEMOTION:
        checkSelec(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_WHEELUP || e.button.button == SDL_BUTTON_WHEELDOWN) {
            const double dy = e.button.button == SDL_BUTTON_WHEELUP ? -0.1 : 0.1;
            for (std::size_t i = 0; i + 2 < boutons.size(); ++i)
                boutons[i].bouger(0, dy);
        } else if (e.button.button == SDL_BUTTON_LEFT) {
            checkClicks(e.button.x, e.button.y, "gauche");
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            checkClicks(e.button.x, e.button.y, "droite");
        }
        break;
    case SDL_QUIT:
        areturn = "quitter";
        m_continuer = false;
        break;
    default:
        break;
    }
}

void Menu::passeMultijoueur()
{
    if (para != nullptr && *para == "lobby") {
        *para = "ras";
        mactu = kLobby;
        if (online != nullptr) {
            std::lock_guard<std::mutex> lock(online->verrou);
            if (!online->carte.empty())
                mapcible = online->carte;
            online->objectf.status = 0;
            online->winner.clear();
        }
        if (online != nullptr) {
            online->resetStats();
            online->viderObjets();
        }
        iniButtons(kLobby, boutons.empty() ? std::string() : boutons.front().texte);
    }
    if (online == nullptr || !online->active())
        return;
    if (mactu == kJoining && online->playerFound()) {
        mode = "client";
        mactu = kLobby;
        {
            std::lock_guard<std::mutex> lock(online->verrou);
            mapcible = online->carte;
        }
        iniButtons(kLobby, boutons.empty() ? std::string() : boutons.front().texte);
    }
    if (mactu == kJoining && !online->playerFound())
        direHoteMuet();
    if (mactu != kLobby)
        return;
    int status = 0;
    {
        std::lock_guard<std::mutex> lock(online->verrou);
        status = online->objectf.status;
    }
    if (online->serv()) {
        if (status == 1) {
            m_continuer = false;
            mode = "host";
        }
        return;
    }
    bool refusee = false;
    std::string nomRefuse;
    {
        // A client plays the map its host chose last.
        std::lock_guard<std::mutex> lock(online->verrou);
        status = online->objectf.status;
        if (!online->carte.empty())
            mapcible = online->carte;
        refusee = online->carteHoteRefusee;
        nomRefuse = online->carteRefusee;
    }
    mode = "client";
    if (status == 1 && online->playerFound()) {
        if (!refusee && carteIci(mapcible)) {
            m_continuer = false;
            return;
        }
        // A map the host plays but this side lacks would give an empty world;
        // a map the host named that this side refuses (not one of the
        // multiplayer maps) is one it does not have, and the map before it is
        // not the host's. A player who cannot play the match is not counted
        // in it: this side leaves the game (its leave report tells the host
        // at once, and the host's lists tell the others), and the multiplayer
        // page says why.
        const std::string fichier = printable(refusee ? nomRefuse : mapcible) + ".txt";
        std::cerr << "menu: left the game. The host's map is not here: " << fichier << std::endl;
        closeMultiplayer();
        m_erreurReseau = "The host's map is not here:\n" + fichier;
        iniButtons(kMultiSetup, boutons.empty() ? std::string() : boutons.front().texte);
        return;
    }
    m_lobbyRefresh.couler();
    if (m_lobbyRefresh.ecouler(1000)) {
        m_lobbyRefresh.reset();
        lobbyRelabel();
    }
}

bool Menu::carteIci(const std::string& carte)
{
    const std::string fichier = carte + ".txt";
    std::error_code ec;
    return isSafeDataPath(fichier, "data/maps/") && std::filesystem::is_regular_file(fichier, ec);
}

// The joining page tells, after a few seconds without an answer, that the
// host does not answer; the join goes on being asked until Back.
void Menu::direHoteMuet()
{
    std::string refus;
    {
        std::lock_guard<std::mutex> lock(online->verrou);
        refus = online->refusHote;
    }
    if (!refus.empty()) {
        // The host answered, and says why there is no place for this side.
        for (Bouton& b : boutons)
            if (b.texte == "Joining server..." || b.texte.rfind("No answer from ", 0) == 0) {
                b.texte = refus + " Still trying...";
                b.addAuTexte(std::string(), true);
                relayout(b);
                std::cerr << "menu: the host says: " << printable(refus) << std::endl;
            }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(online->verrou);
        online->attenteHote.couler();
        if (!online->attenteHote.ecouler(kHoteMuetMs))
            return;
    }
    for (Bouton& b : boutons)
        if (b.texte == "Joining server...") {
            b.texte = "No answer from " + m_ip + ":" + std::to_string(m_port) + ", still trying...";
            b.addAuTexte(std::string(), true);
            relayout(b);
            std::cerr << "menu: no answer from the host at " << printable(m_ip) << ":" << m_port << std::endl;
        }
}

void Menu::lobbyRelabel()
{
    if (boutons.size() < 5)
        return;
    objectif o;
    std::string carte;
    {
        std::lock_guard<std::mutex> lock(online->verrou);
        o = online->objectf;
        carte = mapcible;
    }
    o_type = o.type;
    o_but = o.but;
    o_value = o.value;
    Bouton& b1 = boutons[1];
    b1.addAuTexte(carte, true);
    b1.m_x = 0.1;
    b1.m_y = 0.55;
    b1.ini(largeur(), hauteur(), &m_font);
    boutons[2].addAuTexte(Online::typeIntToString(o.type), true);
    boutons[3].addAuTexte(o.type != 0 ? std::string("--") : Online::butIntToString(o.but), true);
    boutons[4].texte = "Value: ";
    boutons[4].addAuTexte(o.type != 0 ? std::string("--") : std::to_string(o.value), true);
    for (int i = 2; i <= 4; ++i)
        boutons[i].ini(largeur(), hauteur());
}

void Menu::checkInfos()
{
    grille.checkInfosFields();
    std::vector<Info*> infos = *grille.getInfosCases();
    infos.push_back(dialogue.getInfo());
    for (Info* info : infos) {
        if (info == nullptr || info->empty())
            continue;
        if (info->texte.front() == "dialogue" && !info->valeur.empty() && std::isfinite(info->valeur.front()) &&
            std::fabs(info->valeur.front()) < 1e9)
            dialogue.commencerDialogue(static_cast<int>(info->valeur.front()));
        // Map changes, wins and camera notices mean nothing in the menu.
        info->clear();
    }
    grille.killInfos();
}

void Menu::mettreIcone(Bouton& b, const char* icone, double iy)
{
    if (gtext != nullptr)
        b.m_texture = gtext->getTexture(icone);
    b.m_ix = 0.025;
    b.m_iy = iy;
    // Rows of a list stand a twentieth of the window apart: an icon as tall
    // would reach into the rows above and below.
    b.m_icone = std::min(b.m_icone, std::floor(hauteur() / 20.0) - 2);
}
