#ifndef ORVANE_GAME_JEU_H
#define ORVANE_GAME_JEU_H

#include <SDL.h>

#include <bitset>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/EtatGL.h"
#include "engine/Explosion.h"
#include "engine/Fade.h"
#include "engine/FreeType.h"
#include "engine/GTemps.h"
#include "engine/Lights.h"
#include "engine/Skybox.h"
#include "engine/Vector3D.h"
#include "game/Dialogue.h"
#include "world/Dommage.h"
#include "game/Interface.h"
#include "game/DessinObjets.h"
#include "world/Camera.h"
#include "world/Grille.h"
#include "online/Datagram.h"
#include "world/Ids.h"
#include "world/MapFile.h"
#include "platform/Browser.h"

class Aldisplay;
class Bouton;
class Chat;
class Gmodel;
class Gsounds;
class Gtexture;
class HeroControls;
class Objet;
class Online;
class OuvertureUrl;
class TokenReader;
class World;
struct player;

// The game screen: plays a map frame by frame until the player leaves it, a
// level is won or a multiplayer match ends. One long-lived object entered
// again for every play; map changes happen inside the running loop.
class Jeu
{
public:
    // Object records one map file may hold (a map made in the editor holds
    // hundreds); every object costs memory and work in every frame.
    static constexpr std::size_t kMaxObjets = MapFile::kMaxObjets;
    // Damage zones the list keeps before the ended ones are dropped.
    static constexpr std::size_t kMaxZones = 256;
    // Objects one load of a map may make: its object records and every part
    // its composites bring, nested ones included. Checked before each record
    // is read; a composite that would go beyond it is left without parts.
    static constexpr std::size_t kBudgetObjets = 100000;
    // Monsters made by the spawners of a map alive at once, all spawners
    // together; a spawner is not asked while they are that many.
    static constexpr std::size_t kMaxApparus = 96;
    // Pick-ups left by monsters lying untaken in a map at once; a monster
    // that dies while they are that many leaves none.
    static constexpr std::size_t kMaxButins = 96;
    // Below this height an object with physics other than a hero has fallen
    // out of the world: the movement takes all its life there.
    static constexpr double kFondDuMonde = 0;

    // Objects made during a network match (a spawner's monsters, the red
    // slimes of a split, loot) are made by the host alone and numbered from
    // a range only the host hands out: id = kPremierIdMatch + rank *
    // kGenresMatch + kind, the kind telling what the object is. A client
    // makes such an object from the host's first state of it, under the
    // host's number, so that both name it alike in whatever order things
    // happen on either side. The numbers stay below the largest id a
    // datagram carries.
    static constexpr unsigned kPremierIdMatch = 5000000;
    static constexpr unsigned kDernierIdMatch = 9999999;
    static constexpr unsigned kGenresMatch = 16;
    static constexpr int kGenreButin = 0;      // loot: a life bonus
    static constexpr int kGenreApparu = 1;     // 1 + the spawner kind's place among Spawner::kinds()
    static constexpr int kGenreEclat = 9;      // 9 + level - 1: a red slime of a split, level 1 to 3
    static constexpr int kGenresConnus = 12;
    // The kind of an object made during a match, from its number; -1 for
    // any other number.
    static int genreMatch(unsigned id);

    Jeu();
    ~Jeu();
    Jeu(const Jeu&) = delete;
    Jeu& operator=(const Jeu&) = delete;

    // Plays map in the mode m_mode; leaves the next command in para.
    void jouer();

    // The caption shown after a death in a challenge level, and for how long (ms).
    static constexpr const char* kAnnonceMortChallenge =
        "A death costs time: the clock runs on, #n"
        "and the gems, drops and mushrooms start again. #n"
        "\"Restart\" on the pause screen starts anew. ";
    static constexpr int kDureeAnnonceMort = 6000;

    // The three steps of jouer, for callers that drive the frames themselves:
    // start a play, run one frame, end the play. frame() answers whether the
    // loop goes on.
    void commencer();
    bool frame();
    void terminer();
    // Draws the scene as it stands, as frame() draws it, with nothing moved
    // and no rule applied: for a program that looks at a still world.
    void dessinerImmobile() { dessiner(); }
    // Starts a play, runs at most n frames (or until the loop ends), ends it.
    void jouerFrames(int n);

    // Loads path + ".txt" into the scene, replacing the previous one.
    void loadMap(const std::string& path);
    // Frame factor from the time since the last frame, handed to everything that animates.
    void updateTimes();

    // Reads every pending input event and acts on it: movement requests,
    // jump, spells, clicks, the use key E, pause, mouse capture, frame-rate
    // label, score table, chat box and the window's close request. Works on
    // events only (no keyboard state), so pushed events drive it completely.
    // While the chat's text box is open the events are the box's; a Return
    // that opens or closes it hands the rest of the pass over.
    void checkKeyboard();
    // The game's own events, up to a Return that opens the chat's text box:
    // true then (events may be left for the box).
    bool lireEvenementsJeu();
    // While the chat's text box is open: the events go to the chat, up to
    // the one that closes it: true then (events may be left for the game).
    // The window's close request also ends the play, and Escape drops the
    // line being typed and closes the box.
    bool checkKeyboardChat();
    // Acts on the frame's notices of the collision buckets and of the
    // dialogue: map change, dialogue step, level won, camera.
    void checkInfos();
    // The map change after a fade-out: keeps the hero, saves, loads map,
    // places the hero and starts the fade-in.
    void rq(const std::string& carte, Vector3D destination, double heading);
    // The level-complete screen: time, score, score upload, next level,
    // restart, quit. Ends the play whatever the choice.
    void win();
    // The pause screen: resume, sound and music switches, restart
    // (challenge), quit or return to the lobby (multiplayer host).
    void pause();
    // "Return to Lobby" of the host's pause screen: the match ends through its
    // objective, and the loop leaves for the lobby after the objective's delay.
    void retourLobby();
    // Opens the score page of the score server for this level's score. The
    // page is opened by the desktop's opener, whose outcome comes later:
    // suivrePageScores follows it.
    void sendScoreOnline(int score);
    // Follows the score pages being opened; the first that cannot be opened
    // in this play is said once, in a line on the error stream and in a
    // caption on the screen (kAvisPageScores). Answers whether it was said.
    bool suivrePageScores();
    // Score pages whose opening has not ended yet.
    std::size_t pagesScoresEnCours() const { return m_pagesScores.size(); }
    static constexpr const char* kAvisPageScores =
        "The score page could not be opened: #nno web browser was found. ";
    static constexpr int kDureeAvisPageScores = 8000;
    // "Time: 0h1m23s456ms" for a play time of 83456 ms.
    static std::string texteTempsWin(int t);
    // The challenge level after map among the file names of the challenge
    // folder (taken in name order, ".txt" files only); "" for none.
    static std::string niveauSuivant(const std::string& map, std::vector<std::string> noms);

    // Takes o out of the scene (buckets, registry, every target pointer) and frees it.
    void supprimerObjet(Objet* o);
    // Creates an object of type t through the factory, appended to objets and
    // wired to the caches; null when t is not an object type.
    Objet* creerObjet(const std::string& t);

    // Drops the copies of the players marked as gone (their heroes leave the
    // grid and the hero list, later indices move down); a gone player whose
    // copy was never made is only marked removed.
    void retirerJoueursPartis(std::vector<player>& joueurs);
    // Makes a hero copy for every player who has none yet (not removed, not
    // gone): its id, its index in the hero list, its skin.
    void ajouterCopiesJoueurs(std::vector<player>& joueurs);

    // The local hero, or null before a play.
    Objet* heros() const { return orvane.empty() ? nullptr : orvane.front(); }
    // The local hero's own operations, or null when it has none.
    HeroControls* commandesHeros() const;
    bool multijoueur() const;
    // The texture path handed to the under-water tint when the camera is in
    // the water object eau: "" (the grey tint) when it has no texture.
    static std::string teinteEau(const Objet* eau);
    // The spawner kinds the game may create: monsters only.
    static bool especeMonstre(const std::string& kind);

    // Services, owned by the start-up.
    Gmodel* models = nullptr;
    Gtexture* gtext = nullptr;
    Aldisplay* aldisplay = nullptr;
    Gsounds* gsounds = nullptr;
    World* world = nullptr;
    Online* online = nullptr;
    Chat* chat = nullptr;

    std::string map;                 // the map played, without ".txt"
    std::string para = "ras";        // the next command for the start-up loop
    std::string m_nextmap;           // map of the pending map change or of the next level
    std::string m_mode = "perso";    // the game mode
    bool m_match = false;            // this play is a network match (the menu's mode "host" or "client")

    freetype::font_data m_font;
    Interface interf;
    Dialogue dialogue;
    Skybox skybox;
    Grille grille;
    std::vector<Objet*> orvane;      // the heroes: 0 the local one, then the remote copies; owned
    std::vector<Dommage> dommages;
    std::vector<Explosion> explosions;
    Camera camera;
    std::vector<Objet*> objets;      // every object of the scene; owned
    Ids repertoire;
    Lights lights;
    std::string music;               // the music named by the map; empty for none
    unsigned int static_list = 0;    // display list of the whole static scenery (m_dessin's)
    GTemps depuis_last_frame;
    double ft = 0;
    Fade fade;
    bool m_continuer = false;
    Vector3D posdepart;
    Vector3D m_nextdesti;
    double m_nextrotacamera = -1;
    GTemps depuis_start;
    int timeWin = 0;
    int sizeMap = 0;
    SDL_Event event{};
    bool appuiHaut = false;
    bool grab = true;
    // The loop has seen this match's end (and said so once).
    bool m_finMatchVue = false;

    // The prompt the HUD shows next to a door, well or character, and for how long (ms).
    std::string action;
    int actionDuree = 0;
    // Jumps the hero may chain, from the map's "jumps:" key; -1 when the map names none.
    int sauts = -1;
    bool m_meteosCoupees = false;  // the map being read asked for too many weather layers
    // The under-water tint of the last frame: shown, and the water's texture ("" grey).
    bool teinteActive = false;
    std::string teinte;
    // Where the timing line goes (standard output).
    std::ostream* sortieTemps;
    // Milliseconds the last frame spent drawing and swapping (the rest is logic).
    double dureeDessin = 0;
    // Milliseconds of that drawing the camera took to settle its eye.
    double dureeCamera = 0;
    // The timing line of the last frame, without its newline.
    const std::string& derniereLigneTemps() const { return m_ligneFinie; }
    // Client: how many numbers of the host's match objects this side remembers.
    std::size_t numerosMatchVus() const { return m_idsMatchVus.size(); }

private:
    // Frame phases, in the order of a frame.
    void phaseEntree();
    // Once SIGTERM has come: the play ends (the end the system asks for, a
    // finished match or not) and the frame goes no further. The input, the
    // moves and the drawing ask, so that a long frame (a hostile crowd)
    // does not hold the end.
    bool arretDemande();
    void phaseBoutonsSouris();
    Objet* apparitionDuJoueur() const;
    void decrireMonstres();
    GTemps m_descriptionMonstres;
    void tracerPlacesMonstres();
    static constexpr int kPeriodeMonstresMs = 250;
    GTemps m_tracePlaces;
    void herosMultijoueur();
    void rosterMultijoueur();
    void objectifMultijoueur();
    void echangerObjets();
    void meilleurScore();
    void chatMortHeros();
    void appliquerDommages();
    void mortsObjets();
    void ecouteurSon();
    void changerMusique(const std::string& chemin);
    void reglesObjets();
    void finPasseHeros();
    void mortHeros();
    void reglesHeros();
    void mouvements();
    // One step of every move, at the frame factor the objects were given.
    void mouvementsPas();
    // Hands the frame factor f to the objects, the local hero and the remote heroes.
    void donnerFt(double f);
    // The longest frame played in full, in 15 ms steps.
    static constexpr double kPasMax = 8;
    void notices();
    void dessiner();
    void butsFade();
    // The camera during a "remap" fade: held from 100 to 399 ms when the fade
    // asks for it, let go after `reprise` ms and at the end of the fade.
    void suivreRemap(int reprise);
    // A frame's picture is sent to the renderer as soon as it is drawn
    // (`envoyerImage`) and shown after the next frame's logic (`montrerImage`),
    // so that a renderer working on its own threads (a software one) fills it
    // in meanwhile. For the same reason the drawing hands over what it has
    // queued after the steps that queue much (the sky when it has a cube or
    // weather, the still scenery); a hand-over of little costs more than it
    // saves. `echangerTampons` sends and shows at once.
    void echangerTampons();
    void envoyerImage();
    void montrerImage();
    void autosave();
    void vieillirDommages();
    void finLigneTemps();

    // The modal screens: their frozen scene, their buttons, their events.
    void dessinerFige(std::vector<Bouton>& boutons);
    void figer(bool oui);
    std::vector<Bouton> pageWin();
    std::vector<Bouton> pagePause(bool options);
    Bouton nouveauBouton(const std::string& texte, double y);
    void survol(std::vector<Bouton>& boutons);
    // Follows the pointer over a modal screen; true for a left-button press.
    bool suivreSouris(const SDL_Event& e);

    // Loading steps.
    void viderScene();
    void lireMap(TokenReader& in);
    void lireReglage(const std::string& cle, TokenReader& in);
    // parts: what the map's composites have handed over so far (bounded).
    void aplatirLDC(std::size_t index, int& parts);
    void cablerScene(TokenReader& terrain);
    void compilerStatiques();

    // Multiplayer: spawn points, the start of a play, copies of new players,
    // kills and the respawn.
    std::vector<Objet*> pointsApparition() const;
    void placerSurApparition(Objet* hero);
    void identifierHerosLocal();
    void placerJoueurMultijoueur();
    void debutMultijoueur();
    void signalerMort(const Dommage& zone);
    void compterVictime(const Dommage& zone);
    void respawnMultijoueur(Objet* hero);

    // Rules of one object of the pass.
    void reglesMonstre(Objet* o);
    void tirerRoquette(Objet* zombie);
    void diviserRedslime(Objet* parent);
    void lacherButin(Objet* monstre);
    // The monsters' pick-ups of this map still lying untaken, by id.
    std::size_t butinsLaisses();
    std::set<unsigned> m_butins;
    bool m_butinsPleinsDit = false;  // the cap was told for this map
    void reglesCanon(Objet* canon);
    void reglesPorte(Objet* porte);
    void reglesPuits(Objet* puits);
    void reglesPnj(Objet* pnj);
    // apparus: the spawners' monsters alive now (counted at the first spawner of the pass).
    void reglesSpawner(Objet* spawner, std::size_t& apparus);
    // A monster of kind k at pos, as a spawner makes it; idSpawner -1 for
    // none; idHote the host's number on a client, 0 to number it here.
    Objet* faireApparu(const std::string& k, const Vector3D& pos, int idSpawner, unsigned idHote);
    Objet* faireButin(const Vector3D& pos, unsigned idHote);
    // A red slime of a split, on a client: of the given level, at pos.
    Objet* faireEclat(int niveau, const Vector3D& pos, unsigned idHote);
    // Registers an object made during play: on a client under the host's
    // number, on the host from its own range, otherwise from `local` on.
    void numeroter(Objet* o, int genre, unsigned idHote, unsigned local);
    // Client: the host's states of objects this side lacks make them.
    void creerDuMatch(const std::vector<infosSocket>& inconnus);
    bool clientEnLigne() const;
    unsigned m_rangMatch = 0;                       // host: the next rank to hand out
    // Client: numbers already made (or seen dead), at most kBudgetObjets of them.
    std::unordered_set<unsigned> m_idsMatchVus;
    bool m_matchPleinDit = false;  // client: the caps on the host's objects were told for this map
    std::size_t monstresApparus() const;
    // Spawners whose place is taken: since when (ms), or kBlocageDit once
    // told, for the rest of the map.
    std::map<unsigned, unsigned> m_spawnersBloques;
    static constexpr unsigned kBlocageMs = 10000;
    static constexpr unsigned kBlocageDit = static_cast<unsigned>(-1);
    // Deaths: answers whether o was removed from objets.
    bool mourir(Objet* o);

    // Input: one key, one mouse button, the use key.
    void toucheEnfoncee(SDLKey k);
    void toucheRelachee(SDLKey k);
    // Notes whether the chat read the key's latest press; returns what was
    // noted before.
    bool noterTouche(SDLKey k, bool duChat);
    // Keys whose press the chat's text box read: their release is the box's
    // too, also when it comes after the Return that sent the line (a typist
    // lets go of the last letter after pressing Return), so it is no play key.
    std::bitset<SDLK_LAST> m_touchesDuChat;
    // Lets go of every held movement key and mouse button: their releases
    // go to the chat's text box, not to the hero.
    void relacherCommandes();
    void boutonSouris(Uint8 bouton, bool enfonce);
    void utiliser();
    void utiliserPorte(Objet* porte);
    void utiliserPuits(Objet* puits);
    void utiliserPnj(Objet* pnj);
    void dialoguer(const int* id);
    // A multiplayer match whose end has been declared: nothing more spawns,
    // drops loot or splits, and the play waits for its way back to the lobby.
    bool matchFini() const;
    // Stores every object marked as needing a save as a slot; true when there was one.
    bool garderSlots();

    // Wiring every object the game makes shares.
    void cabler(Objet* o);
    void marquer(const char* format, int ms);
    // The developer's trace of what the scene holds, after the first frame of
    // each map, when ORVANE_TRACE_SCENE is set.
    void tracerScene();

    // The static scenery, compiled per map, the switches at rest and the
    // moving objects, drawn leaving out what is out of view.
    DessinObjets m_dessin;
    // The box of a monster a spawner would make, to see whether its place is clear.
    std::unique_ptr<Objet> m_sondeApparition;
    // What the camera's probe touches, kept from frame to frame.
    std::vector<Objet*> m_touchesSonde;
    // The GL state at the start of the play, given back at its end.
    EtatGL m_etatGL;
    bool m_sceneTracee = false;     // the scene trace of the map loaded last is written
    bool m_changementEnAttente = false;  // a map change waits for the running fade to end
    bool m_changementCarte = false;      // inside rq: the record in memory is the newest
    // The score pages being opened, and whether a failure was said in this play.
    std::vector<std::unique_ptr<OuvertureUrl>> m_pagesScores;
    bool m_echecPageScoresDit = false;
    GTemps m_herosMort;              // since the local hero died
    bool m_herosMortVu = false;
    bool m_imageEnvoyee = false;  // a drawn frame waits to be shown
    unsigned m_reference = 0;        // reference tick of the timing line
    unsigned m_fpsDepuis = 0;
    int m_fps = 0;
    int m_sourisX = -1, m_sourisY = -1;  // last mouse position seen by a modal screen
    std::string m_ligne;
    std::string m_ligneFinie;
};

#endif
