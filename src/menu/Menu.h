#ifndef ORVANE_MENU_MENU_H
#define ORVANE_MENU_MENU_H

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Bouton.h"
#include "engine/FreeType.h"
#include "engine/GTemps.h"
#include "engine/Lights.h"
#include "engine/Skybox.h"
#include "game/DessinObjets.h"
#include "game/Dialogue.h"
#include "world/Camera.h"
#include "world/Grille.h"

class Aldisplay;
class Chat;
class Gmodel;
class Gsounds;
class Gtexture;
class Objet;
class Online;
class Texture;
class TokenReader;
class World;

// One display mode offered by the video page.
struct resolution
{
    int largeur;
    int hauteur;
};

// The front end: numbered pages of buttons. One run of jouer() ends with the
// command for the start-up loop, the chosen map in mapcible and the game mode
// in mode.
class Menu
{
public:
    // Pages (mactu).
    enum Page {
        kMain = 0, kMapBrowser = 1, kEditor = 2, kOptions = 3, kVideo = 4, kAudio = 5, kSaveSlots = 6,
        kSaveDetail = 7, kChallenges = 8, kMultiSetup = 9, kMultiMaps = 10, kJoining = 12, kEditMapBrowser = 13,
        kLdcBrowser = 14, kLobby = 15
    };
    static constexpr const char* kVersion = "v0.4993";
    static constexpr const char* kWebAddress = "orvane.example";
    static constexpr const char* kMultiplayerFile = "data/multiplayer.txt";
    static constexpr const char* kDefaultMultiMap = "data/maps/multiplayer/deathmatch_arena";
    static constexpr const char* kFont = "data/fonts/estre.TTF";
    static constexpr const char* kChatFont = "data/fonts/arial.TTF";
    static constexpr const char* kDialogueBox = "data/textures/signes/dialog.png";
    static constexpr const char* kDialogueMap = "data/menu";
    // The scene behind the pages: its map path, without ".txt".
    static constexpr const char* kSceneMap = "data/maps/menu";
    // Most objects and lights a scene file may hold; the rest are skipped.
    static constexpr std::size_t kMaxSceneObjects = 4096;
    static constexpr const char* kMultiMapsDir = "data/maps/multiplayer/";
    static constexpr int kMaxPort = 65535;
    static constexpr int kHoteMuetMs = 3000;  // the joining page tells a silent host after this
    // The address written for a name given before any address.
    static constexpr const char* kDefaultAddress = "127.0.0.1";

    Menu();
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // Runs the front end until the player leaves it; returns the command
    // ("jouer", "editeur", "editeurLDC", "quitter" or "").
    std::string jouer();

    void initialiser();
    void updateTimes();
    void displayALL();
    // What displayALL shows, drawn into the back buffer without showing it.
    void dessinerImage();
    void display();
    // Hover feedback at window pixel (x, y), y from the top edge.
    void checkSelec(int x, int y);
    // Reads the notices of the pass: a "dialogue" notice starts its step.
    void checkInfos();

    // The scene behind the pages, read from data/maps/menu.txt: its objects
    // of ten kinds, the scene hero, lights, terrain and six settings keys
    // (jumps, music, skybox, meteo, time, lighting); the sky then takes the
    // saved time of day. Any scene left from before is freed first.
    void loadMap();
    // One pass of the scene: every physical or path-following object moves,
    // then the scene hero.
    void bougerScene();
    // Frees the scene objects, the heroes, the grid and the lights.
    void libererScene();
    const std::vector<Objet*>& getObjets() const { return objets; }
    // The scene hero; null before the run builds it.
    Objet* heros() const { return orvane.empty() ? nullptr : orvane.front(); }
    const Grille& getGrille() const { return grille; }
    // How the scene's objects were drawn last (what was left out of view).
    const DessinObjets& getDessin() const { return m_dessin; }
    const Lights& getLights() const { return lights; }
    const Camera& getCamera() const { return camera; }
    const std::string& getMusic() const { return music; }
    bool eclairageScene() const { return m_eclairage; }

    // Pages: empties boutons and builds page m with its page argument s.
    void firstIniButton(int m, const std::string& s);
    void iniButtons(int m, const std::string& s);
    // The action of a mouse release at window pixel (x, y); touche "gauche" or "droite".
    void checkClicks(int x, int y, const std::string& touche);
    // The input of one pass of the menu loop: every pending event, to the
    // page or, once a Return has opened the chat's box, to the box.
    void lireEvenements();
    // One input event of the menu loop.
    void handleEvent(const SDL_Event& e);
    // The per-pass multiplayer steps (lobby command, join, lobby start).
    void passeMultijoueur();

    // Modal entry dialogs.
    // The number dialog; digits that would pass limit are refused.
    int entrerNombre(int erg, int limit = 0x7fffffff);
    // The text dialog. A window-close request ends it as cancelled
    // (entreeAnnulee() true) with the text typed so far.
    std::string entrerString(const std::string& s);
    bool entreeAnnulee() const { return m_entreeAnnulee; }
    // A yes/no question; true for yes.
    bool confirmer(const std::string& question);
    // *a = *a * 10 + d, unless that leaves the int range or passes limit
    // (refused: false, *a unchanged).
    static bool addDigit(int* a, int d, int limit = 0x7fffffff);
    static void delDigit(int* a);

    // Multiplayer settings file: port, address, name.
    static bool readMultiplayer(const std::string& path, int& port, std::string& ip, std::string& name);
    // Refuses values that are not one token (blank, "@"), an empty address
    // before a name, and ports out of range; empty values at the end are written empty.
    static bool writeMultiplayer(const std::string& path, int port, const std::string& ip, const std::string& name);
    // "1h2m5s" for a play time in ms; "new game" under a second when newGame is set.
    static std::string tempsJoue(int ms, bool newGame);
    // Directory entries of a browser: folders first, then ".txt" files, sorted.
    struct Entries
    {
        std::vector<std::string> folders;  // paths without trailing "/"
        std::vector<std::string> files;    // paths without ".txt"
    };
    static Entries listEntries(const std::string& dir);

    const std::vector<Bouton>& getBoutons() const { return boutons; }
    std::vector<Bouton>& getBoutons() { return boutons; }
    int getPage() const { return mactu; }
    const std::string& getReturn() const { return areturn; }
    bool continuer() const { return m_continuer; }
    void setContinuer(bool c) { m_continuer = c; }
    bool wantsVideoSwitch() const { return wantsSwitchFullscreen; }
    const std::string& lastSound() const { return m_lastSound; }
    int soundCount() const { return m_sonsJoues; }
    const std::string& notice() const { return m_avis.texte; }
    const Dialogue& getDialogue() const { return dialogue; }
    Dialogue& getDialogue() { return dialogue; }
    const Skybox& getSkybox() const { return skybox; }
    Skybox& getSkybox() { return skybox; }

    // Services, owned by the start-up.
    Gtexture* gtext = nullptr;
    Aldisplay* aldisplay = nullptr;
    Gmodel* models = nullptr;
    Gsounds* gsounds = nullptr;
    World* world = nullptr;
    Online* online = nullptr;
    Chat* chat = nullptr;

    std::string mapcible;            // the map chosen last, without ".txt"
    std::string mode = "adventure";  // the game mode chosen last
    std::string* para = nullptr;     // the start-up's command string

    std::string m_ip;
    std::string m_name;
    std::string m_erreurReseau;      // why the last Host or Join could not open the network, or why this side left (a row a line)
    int m_port = 0;
    int o_type = 0;
    int o_but = 0;
    int o_value = 15;

    std::vector<resolution> res_dispo;

    // Tests replace the modal dialogs with these when set.
    std::function<int(int)> numberEntry;
    std::function<std::string(const std::string&)> textEntry;
    std::function<bool(const std::string&)> confirmEntry;

private:
    int largeur() const;
    int hauteur() const;
    Bouton& ajouter(const std::string& texte, double x, double y);
    void ajouterRetour(const std::string& texte, double y);
    Bouton& ajouterCache(const std::string& s);
    void relayout(Bouton& b);
    void jouerSon(const std::string& son);
    void fin(const std::string& commande);

    void pageBrowser(int m, const std::string& s);
    void pageSaveSlots();
    void pageSaveDetail(const std::string& s);
    void pageChallenges();
    void pageMultiSetup();
    void pageMultiMaps();
    void pageJoining();
    void pageLobby(const std::string& s);

    // Actions; each answers whether it matched.
    bool actionEntree(Bouton& b);
    bool actionLabel(Bouton& b, std::size_t index);
    void back();
    void stepResolution(bool left, Bouton& b);
    void editMultiplayer(int which);
    void host();
    void closeMultiplayer();
    void chooseMultiMap(const std::string& map);
    void nouveauFichier(bool ldc);
    void direHoteMuet();
    void lobbyRelabel();

    void dessinerCiel();
    // The scene camera behind the scene hero, in front of the terrain.
    void placerCamera();
    void dessinerScene();
    // Finds the logo's visible part for the window's size.
    void partieLogo();
    // Cuts the text of a row of labels to the room before the next row.
    void tenirDans(Bouton& b, double largeurMax);
    // Gives a list's count its icon, small enough for the rows around it.
    void mettreIcone(Bouton& b, const char* icone, double iy);
    // The scene hero, made through the factory when there is none.
    Objet* creerHeros();
    // One settings key of the scene file (its value follows in the reader).
    void lireReglageScene(const std::string& cle, TokenReader& in, bool& meteosCoupees);
    void pace(unsigned& reference);
    // One frame of an entry dialog after the caller's clear: the menu under
    // it, `dessus` (the dialog) over it, shown at the menu's pace.
    void imageDialogue(unsigned& reference, const std::function<void()>& dessus);
    void avertir(const std::string& texte);
    // The map (a path without ".txt") is a file under data/maps/ on this side.
    static bool carteIci(const std::string& carte);

    freetype::font_data m_font;
    int mactu = 0;
    std::vector<Objet*> objets;   // the scene's objects; owned, freed at the end of each run
    Camera camera;
    Skybox skybox;
    Grille grille;
    DessinObjets m_dessin;        // the scene's objects drawn as play draws them
    Lights lights;
    std::vector<Objet*> orvane;   // the scene's heroes, the first the scene hero; owned
    std::string music;            // the music the scene plays; empty when none
    bool m_eclairage = false;     // the scene file switched lighting on (kept for later runs)
    bool m_fondNoir = false;      // the window was last cleared black (the sun's glow may be left out)
    Dialogue dialogue;
    bool m_continuer = false;
    std::vector<Bouton> boutons;
    std::string areturn = "quitter";
    GTemps depuis_last_frame;
    double ft = 0;
    Texture* m_texturelogo = nullptr;
    double m_logo[4] = {0, 0, 1, 1};  // the logo's visible part: s0, t0, s1, t1
    GTemps lastselect;
    std::string lastselecttext;
    bool wantsSwitchFullscreen = false;
    GTemps m_lobbyRefresh;
    std::string m_lastSound;
    int m_sonsJoues = 0;
    Bouton m_avis;          // a short notice under the page (refused names, failed writes)
    GTemps m_avisDepuis;
    bool m_entreeAnnulee = false;
};

#endif
