#include "menu/Menu.h"

#include <GL/gl.h>
#include <algorithm>
#include <climits>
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
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "engine/utils.h"
#include "characters/HeroControls.h"
#include "progress/World.h"
#include "menu/MenuImages.h"
#include "online/Chat.h"
#include "online/Datagram.h"
#include "online/Online.h"
#include "platform/Browser.h"
#include "world/MapFile.h"
#include "world/Objet.h"

namespace {

const Vector3D kReturnColour(50, 150, 85);

const Vector3D kCountColour(250, 250, 255);

const Vector3D kWhite(255, 255, 255);

constexpr const char* kSoundCursor = "data/sounds/cursor.wav";

constexpr const char* kSoundButton = "data/sounds/bouton.wav";

constexpr const char* kSoundBack = "data/sounds/back.wav";

// Letter size of the number dialog's "OK" and "Cancel".
constexpr float kTailleChoix = 0.75f;

bool contient(const std::string& s, const std::string& what) { return s.find(what) != std::string::npos; }

bool finitPar(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string sansTxt(const std::string& path) { return path.substr(0, path.size() - 4); }

// A button of an entry dialog; a plain label when it is not clickable.
Bouton boutonDialogue(const std::string& texte, double x, double y, bool clicable = true)
{
    Bouton b;
    b.texte = texte;
    b.m_x = x;
    b.m_y = y;
    b.clicable = clicable;
    return b;
}

} // namespace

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
        if (gsounds != nullptr && effets < Gsounds::effectNames().size())
            gsounds->addSound(Gsounds::effectNames()[effets++]);
        if (chat != nullptr && chat->boxOpened()) {
            chat->checkKeyboard();
        } else {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                handleEvent(e);
        }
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
        if (online != nullptr)
            online->resetStats();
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
    {
        // A client plays the map its host chose last.
        std::lock_guard<std::mutex> lock(online->verrou);
        if (!online->carte.empty())
            mapcible = online->carte;
    }
    if (status == 1 && online->playerFound()) {
        m_continuer = false;
        mode = "client";
    }
    mode = "client";
    m_lobbyRefresh.couler();
    if (m_lobbyRefresh.ecouler(1000)) {
        m_lobbyRefresh.reset();
        lobbyRelabel();
    }
}

// The joining page tells, after a few seconds without an answer, that the
// host does not answer; the join goes on being asked until Back.
void Menu::direHoteMuet()
{
    online->attenteHote.couler();
    if (!online->attenteHote.ecouler(kHoteMuetMs))
        return;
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

void Menu::checkSelec(int x, int y)
{
    for (Bouton& b : boutons) {
        if (b.click(x, y, "gauche")) {
            b.selec = true;
            lastselect.couler();
            if (lastselect.ecouler(10) && lastselecttext != b.texte) {
                lastselect.reset();
                jouerSon(kSoundCursor);
            }
            lastselecttext = b.texte;
        } else {
            b.selec = false;
        }
    }
}

void Menu::jouerSon(const std::string& son)
{
    m_lastSound = son;
    ++m_sonsJoues;
    if (gsounds != nullptr)
        gsounds->play(son);
}

void Menu::avertir(const std::string& texte)
{
    std::cerr << "menu: " << texte << std::endl;
    m_avis = Bouton();
    m_avis.texte = texte;
    m_avis.clicable = false;
    m_avis.m_color = Vector3D(255, 80, 60);
    m_avis.m_x = 0.1;
    m_avis.m_y = 0.12;
    m_avis.ini(largeur(), hauteur(), &m_font);
    m_avisDepuis.reset();
}

void Menu::fin(const std::string& commande)
{
    areturn = commande;
    m_continuer = false;
}

// ---- Pages -------------------------------------------------------------------------------------

void Menu::firstIniButton(int m, const std::string& s)
{
    // The menu's dialogue player: the window size and font, the menu camera,
    // the texture cache, its box picture and the menu's own script.
    dialogue.initialiser(largeur(), hauteur(), kFont);
    dialogue.cam = &camera;
    dialogue.gtext = gtext;
    if (gtext != nullptr) {
        gtext->addTexture(kDialogueBox);
        dialogue.m_texture = gtext->getTexture(kDialogueBox);
    }
    dialogue.setMap(kDialogueMap);
    if (glContextReady())
        m_font.load(kFont, 16);
    iniButtons(m, s);
}

Bouton& Menu::ajouter(const std::string& texte, double x, double y)
{
    boutons.emplace_back();
    Bouton& b = boutons.back();
    b.texte = texte;
    b.m_x = x;
    b.m_y = y;
    // A halo keeps the letters readable over the live scene.
    b.contour = true;
    b.ini(largeur(), hauteur(), &m_font);
    return b;
}

void Menu::ajouterRetour(const std::string& texte, double y)
{
    Bouton& b = ajouter(texte, 0.12, y);
    b.m_color = kReturnColour;
}

Bouton& Menu::ajouterCache(const std::string& s)
{
    Bouton& b = ajouter(s, 0.1, 0.9);
    b.afficheTexte = false;
    b.clicable = false;
    return b;
}

void Menu::relayout(Bouton& b) { b.ini(largeur(), hauteur()); }

void Menu::tenirDans(Bouton& b, double largeurMax)
{
    // Without a loaded font the menu font's letters are taken as a 48th of
    // the window wide.
    constexpr double kLettre = 1.0 / 48.0;
    constexpr double kPlusPetit = 0.7;
    const double place = largeurMax - 0.01;
    const std::string& texte = b.textefinal;
    const double mesure = largeur() > 0 ? b.largeurTexte() / largeur() : 0;
    const double besoin = mesure > 0 ? mesure : kLettre * static_cast<double>(texte.size());
    if (texte.empty() || besoin <= place || place <= 0)
        return;
    double taille = place / besoin;
    if (taille < kPlusPetit) {
        // Still too long: the end of the path, which names the file, is kept.
        taille = kPlusPetit;
        const double lettre = besoin / static_cast<double>(texte.size());
        const auto garde = static_cast<std::size_t>(std::max(0.0, place / (lettre * taille) - 3));
        if (garde < texte.size())
            b.textefinal = "..." + texte.substr(texte.size() - garde);
        relayout(b);
    }
    b.setTailleTexte(static_cast<float>(taille));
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

Menu::Entries Menu::listEntries(const std::string& dir)
{
    namespace fs = std::filesystem;
    Entries out;
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.')
            continue;
        const std::string path = dir + name;
        if (fs::is_directory(path, ec))
            out.folders.push_back(path);
        else if (finitPar(name, ".txt") && fs::is_regular_file(path, ec))
            out.files.push_back(sansTxt(path));
    }
    return out;
}

std::string Menu::tempsJoue(int ms, bool newGame)
{
    const int s = ms / 1000;
    if (s < 0)
        return std::string();
    if (newGame && s == 0)
        return "new game";
    return std::to_string(s / 3600) + "h" + std::to_string((s % 3600) / 60) + "m" + std::to_string(s % 60) + "s";
}

void Menu::iniButtons(int m, const std::string& s)
{
    mactu = m;
    boutons.clear();
    switch (m) {
    case kMain:
        ajouter("Adventure", 0.1, 0.55);
        ajouter("Challenges", 0.1, 0.5);
        ajouter("Multiplayer", 0.1, 0.45);
        ajouter("Map perso", 0.1, 0.4);
        ajouter("Editor", 0.1, 0.35);
        ajouter("Options", 0.1, 0.3);
        ajouterRetour("Quit", 0.25);
        break;
    case kMapBrowser:
    case kEditMapBrowser:
    case kLdcBrowser:
        pageBrowser(m, s);
        break;
    case kEditor:
        ajouter("Open map", 0.1, 0.5);
        ajouter("New map", 0.1, 0.45);
        ajouter("Open LDC", 0.1, 0.4);
        ajouter("New LDC", 0.1, 0.35);
        ajouterRetour("Back", 0.3);
        break;
    case kOptions:
        ajouter("Video", 0.1, 0.5);
        ajouter("Audio", 0.1, 0.45);
        ajouterRetour("Back", 0.4);
        break;
    case kVideo: {
        if (aldisplay != nullptr) {
            aldisplay->largeurt = aldisplay->largeur;
            aldisplay->hauteurt = aldisplay->hauteur;
        }
        const int lt = aldisplay != nullptr ? aldisplay->largeurt : 0;
        const int ht = aldisplay != nullptr ? aldisplay->hauteurt : 0;
        Bouton& r = ajouter("Resolution: ", 0.1, 0.5);
        r.addAuTexte(std::to_string(lt) + " / " + std::to_string(ht), true);
        relayout(r);
        Bouton& f = ajouter("Fullscreen: ", 0.1, 0.45);
        f.addAuTexte(intToOnOff(aldisplay != nullptr ? aldisplay->fullscr : 0), true);
        relayout(f);
        Bouton& a = ajouter("Antialiasing: ", 0.1, 0.4);
        a.addAuTexte(intToOnOff(aldisplay != nullptr ? aldisplay->antialia : 0), true);
        relayout(a);
        ajouter("Apply", 0.1, 0.35);
        ajouterRetour("Back", 0.3);
        break;
    }
    case kAudio: {
        Bouton& so = ajouter("Sound: ", 0.1, 0.5);
        so.addAuTexte(intToOnOff(gsounds != nullptr && gsounds->isOn() ? 1 : 0), true);
        relayout(so);
        Bouton& mu = ajouter("Music: ", 0.1, 0.45);
        mu.addAuTexte(intToOnOff(gsounds != nullptr && gsounds->isMusicOn() ? 1 : 0), true);
        relayout(mu);
        ajouterRetour("Back", 0.4);
        break;
    }
    case kSaveSlots:
        pageSaveSlots();
        break;
    case kSaveDetail:
        pageSaveDetail(s);
        break;
    case kChallenges:
        ajouterCache(s);
        pageChallenges();
        break;
    case kMultiSetup:
        ajouterCache(s);
        pageMultiSetup();
        break;
    case kMultiMaps:
        ajouterCache(s);
        pageMultiMaps();
        break;
    case kJoining:
        ajouterCache(s);
        pageJoining();
        break;
    case kLobby:
        pageLobby(s);
        break;
    default:
        break;
    }
    Bouton& v = ajouter(kVersion, 0.02, 0.02);
    v.clicable = false;
    std::cerr << "menu: page " << m << ", " << boutons.size() << " buttons" << std::endl;
    ajouter(kWebAddress, 0.68, 0.02);
}

void Menu::pageBrowser(int m, const std::string& s)
{
    const std::string root = m == kLdcBrowser ? MapFile::kLdcDir : MapFile::kMapsDir;
    std::string dir = s.empty() ? root : s;
    // Only folders under the page's own root are listed.
    if (!isSafeDataPath(dir, root) && dir != root) {
        std::cerr << "menu: folder \"" << printable(dir) << "\" is not under " << root << std::endl;
        dir = root;
    }
    if (dir.back() != '/')
        dir += '/';
    const Entries e = listEntries(dir);
    std::size_t row = 0;
    for (const std::string& f : e.folders) {
        Bouton& b = ajouter(f, 0.1, 0.7 - static_cast<double>(row++) / 20);
        mettreIcone(b, kIconFolder, -0.01);
    }
    for (const std::string& f : e.files)
        ajouter(f, 0.1, 0.7 - static_cast<double>(row++) / 20);
    ajouterRetour(dir == root ? "Back" : "Previous", 0.7 - static_cast<double>(row) / 20);
}

void Menu::pageSaveSlots()
{
    std::vector<std::string> saves;
    for (const std::string& f : listEntries("data/save/").files)
        saves.push_back(f);
    const double n = static_cast<double>(saves.size());
    for (std::size_t i = 0; i < saves.size(); ++i) {
        const std::string& cache = saves[i];
        const std::string nom = cache.size() > 5 ? cache.substr(cache.size() - 5) : cache;
        Bouton& b = ajouter(nom, 0.1, 0.5 - static_cast<double>(i) / 20);
        b.texte_cache = cache;
    }
    for (std::size_t i = 0; i < saves.size(); ++i) {
        World w;
        w.fichier_save = saves[i] + ".txt";
        w.loadMap();
        Bouton& b = ajouter("", 0.4, 0.5 - static_cast<double>(i) / 20);
        b.addAuTexte(tempsJoue(w.timeplayed, true), true);
        b.clicable = false;
        relayout(b);
    }
    ajouterRetour("Back", 0.5 - n / 20);
}

void Menu::pageSaveDetail(const std::string& s)
{
    World w;
    w.fichier_save = s + ".txt";
    w.loadAll();
    auto ligne = [&](const std::string& texte, double x, double y, const Vector3D& couleur) -> Bouton& {
        Bouton& b = ajouter("", x, y);
        b.addAuTexte(texte, true);
        b.clicable = false;
        b.m_color = couleur;
        relayout(b);
        return b;
    };
    // The two paths stop short of the texts to their right.
    Bouton& chemin = ligne(s, 0.1, 0.55, kWhite);
    chemin.texte = s;
    tenirDans(chemin, 0.4 - 0.1);
    tenirDans(ligne("Life: " + std::to_string(w.herosvie) + "/" + std::to_string(w.herosviemax), 0.4, 0.55, kWhite),
              0.6 - 0.4);
    ligne(w.moment, 0.6, 0.55, kWhite);
    const struct {
        int value;
        double x;
        const char* icon;
        double iy;
    } totals[] = {{w.atotal, 0.65, kIconGem, -0.02}, {w.ctotal, 0.75, kIconMushroom, -0.01},
                  {w.btotal, 0.85, kIconDrop, -0.03}};
    ligne(w.getMap(), 0.1, 0.5, kWhite);
    const std::size_t carte = boutons.size() - 1;
    for (const auto& t : totals)
        mettreIcone(ligne(std::to_string(t.value), t.x, 0.5, kCountColour), t.icon, t.iy);
    // The map's path stops short of the first count's icon.
    const Bouton& gemme = boutons[carte + 1];
    const double bordIcone = gemme.m_x - gemme.m_ix - gemme.m_icone / 2 / std::max(largeur(), 1);
    tenirDans(boutons[carte], bordIcone - boutons[carte].m_x);
    ajouter("Play", 0.1, 0.4);
    ajouterRetour("Back", 0.35);
}

void Menu::pageChallenges()
{
    if (world != nullptr)
        world->loadChallenge();
    const std::string dir = "data/maps/challenge/";
    const std::vector<std::string> levels = listEntries(dir).files;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double y = 0.7 - static_cast<double>(i) / 20;
        const std::string& path = levels[i];
        Bouton& b = ajouter(getNameFromFile(path + ".txt"), 0.1, y);
        b.texte_cache = path;
        const challenge_level l = world != nullptr ? world->getLevel(path) : challenge_level();
        const struct {
            std::string texte;
            double x;
            const char* icon;
            double iy;
        } cols[] = {{std::to_string(l.b1), 0.5, kIconGem, -0.02},
                    {std::to_string(l.b3), 0.6, kIconMushroom, -0.01},
                    {std::to_string(l.b2), 0.7, kIconDrop, -0.03},
                    {tempsJoue(l.time, false), 0.8, kIconChrono, -0.01}};
        for (const auto& c : cols) {
            Bouton& k = ajouter("", c.x, y);
            k.addAuTexte(c.texte, true);
            k.clicable = false;
            k.m_color = kCountColour;
            mettreIcone(k, c.icon, c.iy);
            relayout(k);
        }
    }
    ajouterRetour("Back", 0.7 - static_cast<double>(levels.size()) / 20);
}

bool Menu::readMultiplayer(const std::string& path, int& port, std::string& ip, std::string& name)
{
    port = 0;
    ip.clear();
    name.clear();
    TokenReader in;
    if (!in.open(path)) {
        std::cerr << "can't open multiplayer file " << printable(path, 200) << std::endl;
        return false;
    }
    int p = 0;
    if (!in.nextInt(p)) {
        // The bad token is the port's place: the address and the name follow it.
        std::string bad;
        in.next(bad);
        in.report("the port " + TokenReader::quote(bad) + " must be a whole number from 0 to " +
                  std::to_string(kMaxPort) + "; using 0");
        p = 0;
    } else if (p < 0 || p > kMaxPort) {
        in.report("the port " + std::to_string(p) + " is not from 0 to " + std::to_string(kMaxPort) + "; using 0");
        p = 0;
    }
    port = p;
    in.next(ip);
    in.next(name);
    return true;
}

bool Menu::writeMultiplayer(const std::string& path, int port, const std::string& ip, const std::string& name)
{
    // Empty values may only end the line, where reading them back gives them empty again.
    const bool ipOk = MapFile::isToken(ip) || (ip.empty() && name.empty());
    const bool nameOk = MapFile::isToken(name) || name.empty();
    if (port < 0 || port > kMaxPort || !ipOk || !nameOk) {
        std::cerr << "multiplayer settings not written: port 0 to 65535, and an address and a name without blanks"
                  << " are needed" << std::endl;
        return false;
    }
    return MapFile::writeWhole(path, std::to_string(port) + " " + ip + " " + name);
}

void Menu::pageMultiSetup()
{
    readMultiplayer(kMultiplayerFile, m_port, m_ip, m_name);
    Bouton& n = ajouter("Name: ", 0.1, 0.55);
    n.addAuTexte(m_name, true);
    relayout(n);
    Bouton& p = ajouter("Port: ", 0.1, 0.5);
    p.addAuTexte(m_port, true);
    relayout(p);
    Bouton& i = ajouter("IP: ", 0.1, 0.45);
    i.addAuTexte(m_ip, true);
    relayout(i);
    ajouter("Host", 0.1, 0.4);
    ajouter("Join", 0.1, 0.35);
    ajouterRetour("Back", 0.3);
    if (!m_erreurReseau.empty()) {
        Bouton& e = ajouter(m_erreurReseau, 0.1, 0.6);
        e.clicable = false;
        e.m_color = kReturnColour;
        m_erreurReseau.clear();
    }
}

void Menu::pageMultiMaps()
{
    // The map's path travels in the datagrams' text field: a longer one
    // would reach the other players cut, naming no file, so it is not offered.
    std::vector<std::string> maps;
    for (const std::string& m : listEntries(kMultiMapsDir).files) {
        if (m.size() <= datagram::kTexte)
            maps.push_back(m);
        else
            std::cerr << "menu: multiplayer map \"" << printable(m) << "\" not offered: its path is longer than the "
                      << datagram::kTexte << " bytes a datagram carries" << std::endl;
    }
    for (std::size_t i = 0; i < maps.size(); ++i) {
        Bouton& b = ajouter(getNameFromFile(maps[i] + ".txt"), 0.1, 0.7 - static_cast<double>(i) / 20);
        b.texte_cache = maps[i];
    }
    ajouterRetour("Back", 0.7 - static_cast<double>(maps.size()) / 20);
}

void Menu::pageJoining()
{
    if (online != nullptr) {
        online->activer(true);
        {
            std::lock_guard<std::mutex> lock(online->verrou);
            online->map = &mapcible;
        }
        online->setServeur(false);
        online->initialiser(m_name, m_ip, m_port, 60);
        if (online->erreur().empty())
            online->lobbyThreads(chat);
    }
    const std::string erreur = online != nullptr ? online->erreur() : std::string();
    if (!erreur.empty()) {
        // Nothing to wait for: say why instead.
        online->fermer();
        Bouton& e = ajouter("Cannot join: " + erreur, 0.1, 0.5);
        e.clicable = false;
        ajouterRetour("Back", 0.45);
        return;
    }
    std::string carte;
    if (online != nullptr) {
        std::lock_guard<std::mutex> lock(online->verrou);
        carte = mapcible;
    } else {
        carte = mapcible;
    }
    Bouton& m = ajouter("", 0.1, 0.55);
    m.addAuTexte(carte, true);
    m.clicable = false;
    m.m_color = kReturnColour;
    relayout(m);
    Bouton& j = ajouter("Joining server...", 0.1, 0.5);
    j.clicable = false;
    ajouterRetour("Back", 0.45);
}

void Menu::pageLobby(const std::string& s)
{
    if (online != nullptr)
        online->iniStats(largeur(), hauteur(), kChatFont);
    if (chat != nullptr) {
        chat->closeTextBox();
        chat->enterUp();
        chat->setSide(1);
    }
    ajouterCache(s);
    const bool hote = online != nullptr && online->serv();
    std::string carte;
    {
        std::unique_lock<std::mutex> lock;
        if (online != nullptr)
            lock = std::unique_lock<std::mutex>(online->verrou);
        if (mapcible.empty())
            mapcible = kDefaultMultiMap;
        if (hote)
            online->carte = mapcible;
        carte = mapcible;
    }
    Bouton& m = ajouter("Map: ", 0.1, 0.55);
    m.addAuTexte(carte, true);
    m.clicable = hote;
    relayout(m);
    Bouton& t = ajouter("Type: ", 0.1, 0.5);
    t.addAuTexte(Online::typeIntToString(o_type), true);
    t.clicable = false;
    relayout(t);
    Bouton& g = ajouter("Goal: ", 0.1, 0.45);
    g.addAuTexte(Online::butIntToString(o_but), true);
    g.clicable = hote;
    relayout(g);
    Bouton& v = ajouter("Value(x): ", 0.1, 0.4);
    v.addAuTexte(o_value == -1 ? std::string("--") : std::to_string(o_value), true);
    v.clicable = hote;
    relayout(v);
    Bouton& st = ajouter("Start", 0.1, 0.35);
    st.clicable = hote;
    ajouterRetour("Back", 0.3);
}

// ---- Actions -----------------------------------------------------------------------------------

void Menu::checkClicks(int x, int y, const std::string& touche)
{
    if (chat != nullptr && chat->boxOpened())
        return;
    for (std::size_t i = 0; i < boutons.size(); ++i) {
        if (!boutons[i].click(x, y, touche))
            continue;
        // A copy: an action may rebuild the page.
        Bouton b = boutons[i];
        const std::string label = b.texte;
        bool matched = actionEntree(b);
        if (!matched)
            matched = actionLabel(b, i);
        if (matched) {
            jouerSon(label == "Back" || label == "Previous" || label == "Quit" ? kSoundBack : kSoundButton);
            return;
        }
    }
}

// List entries first: their names come from files and may hold any action's words.
bool Menu::actionEntree(Bouton& b)
{
    if (b.m_touche != "gauche")
        return false;
    if (contient(b.texte_cache, "data/save/")) {
        iniButtons(kSaveDetail, b.texte_cache);
        return true;
    }
    if (contient(b.texte_cache, "data/maps/")) {
        if (mactu == kChallenges) {
            mapcible = b.texte_cache;
            fin(areturn);
        } else if (mactu == kMultiMaps) {
            chooseMultiMap(b.texte_cache);
        }
        return true;
    }
    const bool browser = mactu == kMapBrowser || mactu == kEditMapBrowser || mactu == kLdcBrowser;
    if (!browser || b.texte == "Back" || b.texte == "Previous" || b.texte == kWebAddress || !b.clicable)
        return false;
    const std::string root = mactu == kLdcBrowser ? MapFile::kLdcDir : MapFile::kMapsDir;
    if (b.texte.compare(0, root.size(), root) != 0)
        return false;
    if (b.m_texture != nullptr || std::filesystem::is_directory(b.texte)) {
        iniButtons(mactu, b.texte + "/");
        return true;
    }
    mapcible = b.texte;
    if (mactu == kMapBrowser)
        areturn = "jouer";
    else if (mactu == kLdcBrowser)
        areturn = "editeurLDC";
    fin(areturn);
    return true;
}

bool Menu::actionLabel(Bouton& b, std::size_t index)
{
    const std::string& t = b.texte;
    const bool left = b.m_touche == "gauche";
    const bool hote = online != nullptr && online->serv();
    const std::string premier = boutons.empty() ? std::string() : boutons.front().texte;

    if (left && t == "Adventure") {
        iniButtons(kSaveSlots, "");
    } else if (left && t == "Play") {
        if (world != nullptr) {
            world->fichier_save = premier + ".txt";
            world->setMap("");
        }
        mode = "adventure";
        mapcible = "campagne";
        fin("jouer");
    } else if (left && t == "Challenges") {
        mode = "challenge";
        iniButtons(kChallenges, premier);
        areturn = "jouer";
    } else if (left && t == "Multiplayer") {
        iniButtons(kMultiSetup, premier);
        areturn = "jouer";
    } else if (left && t == "Host") {
        host();
    } else if (left && t == "Join") {
        closeMultiplayer();
        mode = "client";
        iniButtons(kJoining, premier);
    } else if (left && t == "Map perso") {
        mode = "perso";
        iniButtons(kMapBrowser, MapFile::kMapsDir);
        areturn = "jouer";
    } else if (left && t == "Editor") {
        iniButtons(kEditor, "");
    } else if (left && t == "Options") {
        iniButtons(kOptions, "");
    } else if (left && t == "Video") {
        iniButtons(kVideo, "");
    } else if (left && t == "Audio") {
        iniButtons(kAudio, "");
    } else if (contient(t, "Resolution: ")) {
        stepResolution(left, boutons[index]);
    } else if (left && (contient(t, "Fullscreen: ") || contient(t, "Antialiasing: "))) {
        if (aldisplay != nullptr) {
            int& v = contient(t, "Fullscreen: ") ? aldisplay->fullscr : aldisplay->antialia;
            v = v == 0 ? 1 : 0;
            boutons[index].addAuTexte(intToOnOff(v), true);
            relayout(boutons[index]);
        }
    } else if (left && contient(t, "Apply")) {
        // The new video mode comes with a new GL context: the dialogue's font
        // and the sky's pictures are loaded again by the next run.
        dialogue.free();
        skybox.oublierImages();
        wantsSwitchFullscreen = true;
        fin("");
    } else if (left && (contient(t, "Sound: ") || contient(t, "Music: "))) {
        if (gsounds != nullptr) {
            const bool v = contient(t, "Sound: ") ? gsounds->basculerSon() : gsounds->basculerMusique();
            boutons[index].addAuTexte(intToOnOff(v ? 1 : 0), true);
            relayout(boutons[index]);
        }
    } else if (left && hote && contient(t, "Value(x): ")) {
        o_value = numberEntry ? numberEntry(o_value) : entrerNombre(o_value);
        if (o_but >= 0 && o_value < 1)
            o_value = 1;
        online->setObjectif(o_type, o_but, o_value);
        boutons[index].addAuTexte(o_value == -1 ? std::string("--") : std::to_string(o_value), true);
        relayout(boutons[index]);
    } else if (left && hote && contient(t, "Goal: ")) {
        o_but = o_but == 0 ? 1 : 0;
        // A goal needs a number of kills or minutes; none would end the match at once.
        if (o_value < 1) {
            o_value = 15;
            for (Bouton& v : boutons)
                if (v.texte == "Value(x): ") {
                    v.addAuTexte(o_value, true);
                    relayout(v);
                }
        }
        online->setObjectif(o_type, o_but, o_value);
        boutons[index].addAuTexte(Online::butIntToString(o_but), true);
        relayout(boutons[index]);
    } else if (left && contient(t, "Port: ")) {
        editMultiplayer(0);
    } else if (left && contient(t, "IP: ")) {
        editMultiplayer(1);
    } else if (left && contient(t, "Name: ")) {
        editMultiplayer(2);
    } else if (left && contient(t, "New map")) {
        nouveauFichier(false);
    } else if (left && contient(t, "Open map")) {
        iniButtons(kEditMapBrowser, MapFile::kMapsDir);
        areturn = "editeur";
    } else if (left && contient(t, "New LDC")) {
        nouveauFichier(true);
    } else if (left && contient(t, "Open LDC")) {
        iniButtons(kLdcBrowser, MapFile::kLdcDir);
        areturn = "editeurLDC";
    } else if (left && t == "Back") {
        back();
    } else if (left && t == "Previous") {
        iniButtons(mactu, mactu == kLdcBrowser ? MapFile::kLdcDir : MapFile::kMapsDir);
    } else if (left && t == "Quit") {
        fin("quitter");
    } else if (left && hote && t == "Start") {
        if (online->active()) {
            fin(areturn);
            mode = "host";
            online->setStatus(1);
            online->resetTime();
        }
    } else if (left && hote && contient(t, "Map:")) {
        iniButtons(kMultiMaps, kMultiMapsDir);
    } else if (left && t == kWebAddress) {
        openUrl(std::string("https://") + kWebAddress);
    } else {
        return false;
    }
    return true;
}

void Menu::back()
{
    const std::string premier = boutons.empty() ? std::string() : boutons.front().texte;
    switch (mactu) {
    case kVideo:
    case kAudio:
        iniButtons(kOptions, "");
        break;
    case kSaveDetail:
        iniButtons(kSaveSlots, "");
        break;
    case kMultiMaps:
        iniButtons(kLobby, premier);
        break;
    case kJoining:
    case kLobby:
        closeMultiplayer();
        iniButtons(kMultiSetup, premier);
        break;
    case kEditMapBrowser:
    case kLdcBrowser:
        iniButtons(kEditor, "");
        break;
    default:
        iniButtons(kMain, "");
        break;
    }
}

void Menu::stepResolution(bool left, Bouton& b)
{
    if (aldisplay == nullptr || res_dispo.empty())
        return;
    int j = -1;
    for (std::size_t i = 0; i < res_dispo.size(); ++i)
        if (res_dispo[i].largeur == aldisplay->largeurt && res_dispo[i].hauteur == aldisplay->hauteurt)
            j = static_cast<int>(i);
    std::cerr << "j: " << j << std::endl;
    j += left ? -1 : 1;
    const int n = static_cast<int>(res_dispo.size());
    if (j < 0)
        j = n - 1;
    else if (j >= n)
        j = 0;
    aldisplay->largeurt = res_dispo[static_cast<std::size_t>(j)].largeur;
    aldisplay->hauteurt = res_dispo[static_cast<std::size_t>(j)].hauteur;
    b.addAuTexte(std::to_string(aldisplay->largeurt) + " / " + std::to_string(aldisplay->hauteurt), true);
    relayout(b);
}

void Menu::editMultiplayer(int which)
{
    // The edit starts from the file as it is now; a missing file gives port 0
    // and an empty address and name, and this edit creates it.
    int port = 0;
    std::string ip;
    std::string name;
    readMultiplayer(kMultiplayerFile, port, ip, name);
    if (which == 0) {
        const int v = numberEntry ? numberEntry(port) : entrerNombre(port, kMaxPort);
        if (v == port)
            return;  // cancelled, or nothing changed
        if (v < 1 || v > kMaxPort) {
            avertir("The port must be a number from 1 to 65535");
            return;
        }
        port = v;
    } else {
        std::string& value = which == 1 ? ip : name;
        const std::string typed = textEntry ? textEntry(value) : entrerString(value);
        if (!textEntry && m_entreeAnnulee)
            return;
        if (!MapFile::isToken(typed)) {
            avertir("Refused: the value must not be empty nor hold blanks");
            return;
        }
        value = typed;
    }
    // The file is three tokens: an address still empty before a name is
    // written as the local machine, so that the name is not read as the address.
    if (ip.empty() && !name.empty())
        ip = kDefaultAddress;
    if (!writeMultiplayer(kMultiplayerFile, port, ip, name)) {
        avertir("Can't write " + std::string(kMultiplayerFile));
        return;
    }
    m_port = port;
    m_ip = ip;
    m_name = name;
    // Every value as written: another one may have changed in the file.
    for (Bouton& k : boutons) {
        if (k.texte == "Name: ")
            k.addAuTexte(m_name, true);
        else if (k.texte == "Port: ")
            k.addAuTexte(m_port, true);
        else if (k.texte == "IP: ")
            k.addAuTexte(m_ip, true);
        else
            continue;
        relayout(k);
    }
}

void Menu::closeMultiplayer()
{
    if (online != nullptr && online->active())
        online->fermer();
}

void Menu::host()
{
    if (online == nullptr)
        return;
    // A game still running from an earlier visit is closed first.
    closeMultiplayer();
    mode = "host";
    mactu = kLobby;
    online->activer(true);
    {
        std::lock_guard<std::mutex> lock(online->verrou);
        online->map = &mapcible;
        // Only a multiplayer map can be hosted; anything else gives the default one.
        if (mapcible.compare(0, 22, "data/maps/multiplayer/") != 0 || mapcible.size() > datagram::kTexte ||
            !isSafeDataPath(mapcible + ".txt", "data/maps/multiplayer/")) {
            mapcible.clear();
            // The default map is a deathmatch: its objective, not one left
            // from an earlier choice.
            o_type = 0;
            o_but = 0;
            o_value = 15;
        }
    }
    online->setServeur(true);
    online->initialiser(m_name, m_ip, m_port, 60);
    if (!online->erreur().empty()) {
        // No lobby without a socket: back to the set-up page, which says why.
        m_erreurReseau = "Cannot host: " + online->erreur();
        online->fermer();
        iniButtons(kMultiSetup, "");
        return;
    }
    online->setObjectif(o_type, o_but, o_value);
    online->lobbyThreads(chat);
    iniButtons(kLobby, boutons.empty() ? std::string() : boutons.front().texte);
}

void Menu::chooseMultiMap(const std::string& map)
{
    mactu = kLobby;
    const std::string prefix = map.substr(0, map.find('_'));
    {
        std::unique_lock<std::mutex> lock;
        if (online != nullptr)
            lock = std::unique_lock<std::mutex>(online->verrou);
        mapcible = map;
        objectif* o = online != nullptr ? &online->objectf : nullptr;
        if (o != nullptr)
            online->carte = mapcible;
        int type = 2;
        if (prefix == "data/maps/multiplayer/deathmatch") {
            type = 0;
            if (o != nullptr) {
                o->but = 0;
                o->value = 15;
            }
            o_but = 0;
            o_value = 15;
        } else {
            type = prefix == "data/maps/multiplayer/coop" ? 1 : prefix == "data/maps/multiplayer/survival" ? 3 : 2;
            // No goal in these games: the lobby shows none and none stays in force.
            if (o != nullptr) {
                o->but = -1;
                o->value = -1;
            }
            o_but = -1;
            o_value = -1;
        }
        if (o != nullptr)
            o->type = type;
        o_type = type;
    }
    iniButtons(kLobby, boutons.empty() ? std::string() : boutons.front().texte);
}

void Menu::nouveauFichier(bool ldc)
{
    const std::string typed = textEntry ? textEntry("") : entrerString("");
    if (!textEntry && m_entreeAnnulee)
        return;
    const std::string folder = ldc ? MapFile::kLdcDir : MapFile::kMapsDir;
    const std::string content = ldc ? MapFile::newLdcTemplate() : MapFile::newMapTemplate();
    MapFile::Creation c = MapFile::create(folder, typed, content, false);
    if (c == MapFile::Creation::Exists) {
        const std::string question = "Replace " + folder + typed + ".txt?";
        const bool oui = confirmEntry ? confirmEntry(question) : confirmer(question);
        if (!oui)
            return;
        c = MapFile::create(folder, typed, content, true);
    }
    if (c == MapFile::Creation::BadName) {
        avertir("Not a plain file name: letters, digits, _ - . only");
        return;
    }
    if (c != MapFile::Creation::Created) {
        avertir("Can't write " + folder + printable(typed) + ".txt");
        return;
    }
    mapcible = MapFile::pathFor(folder, typed);
    fin(ldc ? "editeurLDC" : "editeur");
}

// ---- Entry dialogs -----------------------------------------------------------------------------

bool Menu::addDigit(int* a, int d, int limit)
{
    // On a negative value the digit is added too: -1 then 5 gives -5.
    const long long r = static_cast<long long>(*a) * 10 + d;
    if (r > limit || r > INT_MAX || r < INT_MIN)
        return false;
    *a = static_cast<int>(r);
    return true;
}

void Menu::delDigit(int* a) { *a /= 10; }

void Menu::pace(unsigned& reference)
{
    const unsigned t = SDL_GetTicks();
    if (t - reference > 30)
        reference = t;
    else
        SDL_Delay(reference + 30 - t);
}

void Menu::imageDialogue(unsigned& reference, const std::function<void()>& dessus)
{
    updateTimes();
    placerCamera();
    display();
    dessus();
    glFlush();
    SDL_GL_SwapBuffers();
    pace(reference);
}

int Menu::entrerNombre(int erg, int limit)
{
    int valeur = erg;
    std::vector<Bouton> bout = {boutonDialogue("Enter a number(NumPad): ", -0.5, 0.7, false),
                                boutonDialogue("OK", 0.45, 0.6), boutonDialogue("Cancel", 0.5, 0.6),
                                boutonDialogue("", -0.5, 0.65, false)};
    bout[3].addAuTexte(valeur, true);
    for (Bouton& b : bout)
        b.ini(largeur(), hauteur(), &m_font);
    // "OK" and "Cancel" stand a twentieth of the width apart: their letters
    // are drawn small enough for each to end inside its own clickable area.
    bout[1].setTailleTexte(kTailleChoix);
    bout[2].setTailleTexte(kTailleChoix);

    std::cerr << "menu: number entry from " << erg << std::endl;
    const auto rendre = [](int v) {
        std::cerr << "menu: number entry gives " << v << std::endl;
        return v;
    };
    unsigned reference = SDL_GetTicks();
    int mx = -1, my = -1;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_KEYUP) {
                const SDLKey k = e.key.keysym.sym;
                if (k == SDLK_BACKSPACE)
                    delDigit(&valeur);
                else if (k == SDLK_ESCAPE)
                    return rendre(erg);
                else if (k >= SDLK_KP0 && k <= SDLK_KP9 && !addDigit(&valeur, k - SDLK_KP0, limit))
                    std::cerr << "menu: the number would pass " << limit << "; digit refused" << std::endl;
                bout[3].addAuTexte(valeur, true);
                bout[3].m_x = -0.5;
                bout[3].ini(largeur(), hauteur());
            } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
                mx = e.button.x;
                my = e.button.y;
                for (Bouton& b : bout) {
                    if (!b.click(e.button.x, e.button.y, "gauche"))
                        continue;
                    if (b.texte == "Cancel")
                        return rendre(erg);
                    if (b.texte == "OK")
                        return rendre(valeur);
                }
            } else if (e.type == SDL_MOUSEMOTION) {
                mx = e.motion.x;
                my = e.motion.y;
            } else if (e.type == SDL_QUIT) {
                // Closing the window quits the game.
                areturn = "quitter";
                m_continuer = false;
                return rendre(erg);
            }
        }
        for (std::size_t i = 1; i < bout.size(); ++i)
            bout[i].selec = bout[i].click(mx, my, "gauche");
        glClear(Aldisplay::kEffacement);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0.5f);
        imageDialogue(reference, [&bout] {
            for (Bouton& b : bout)
                b.display();
        });
    }
}

std::string Menu::entrerString(const std::string& s)
{
    m_entreeAnnulee = false;
    if (chat == nullptr)
        return s;
    std::cerr << "menu: text entry" << std::endl;
    chat->openNeedString(s, 0.55);
    Bouton prompt = boutonDialogue("Enter a string and press ENTER: ", -0.5, 0.6, false);
    prompt.ini(largeur(), hauteur(), &m_font);
    unsigned reference = SDL_GetTicks();
    while (chat->boxOpened()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT)
                m_entreeAnnulee = true;
            chat->handleEvent(e);
        }
        glClear(Aldisplay::kEffacement);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0.5f);
        imageDialogue(reference, [this, &prompt] {
            prompt.display();
            chat->draw();
        });
    }
    const std::string typed = chat->entry();
    chat->closeTextBox();
    return typed;
}

bool Menu::confirmer(const std::string& question)
{
    std::vector<Bouton> bout = {boutonDialogue(question, -0.5, 0.7, false), boutonDialogue("Yes", 0.42, 0.6),
                                boutonDialogue("No", 0.52, 0.6)};
    for (Bouton& b : bout)
        b.ini(largeur(), hauteur(), &m_font);
    unsigned reference = SDL_GetTicks();
    int mx = -1, my = -1;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_ESCAPE)
                return false;
            if (e.type == SDL_QUIT)
                return false;
            if (e.type == SDL_MOUSEMOTION) {
                mx = e.motion.x;
                my = e.motion.y;
            } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
                if (bout[1].click(e.button.x, e.button.y, "gauche"))
                    return true;
                if (bout[2].click(e.button.x, e.button.y, "gauche"))
                    return false;
            }
        }
        for (std::size_t i = 1; i < bout.size(); ++i)
            bout[i].selec = bout[i].click(mx, my, "gauche");
        glClear(Aldisplay::kEffacement);
        glLoadIdentity();
        imageDialogue(reference, [&bout] {
            for (Bouton& b : bout)
                b.display();
        });
    }
}
