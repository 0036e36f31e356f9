#ifndef ORVANE_EDITOR_EDITEUR_H
#define ORVANE_EDITOR_EDITEUR_H

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditeurSaisie.h"
#include "editor/Eobj.h"
#include "editor/Interaction.h"
#include "engine/Bouton.h"
#include "engine/FreeType.h"
#include "engine/GTemps.h"
#include "engine/Lights.h"
#include "engine/Skybox.h"
#include "engine/Vector3D.h"
#include "world/Camera.h"
#include "world/Case.h"
#include "world/Grille.h"
#include "world/Ids.h"

class Aldisplay;
class Chat;
class Gmodel;
class Gsounds;
class Gtexture;
class Objet;

// The level editor: builds and saves maps and composite objects (LDC files).
//
// One editor lives for the whole run; each jouer() call edits m_chemin +
// ".txt" in the edit mode m_mode_edit ("map" or "ldc") until the user leaves.
// Its work is split by concern:
//   Editeur.cpp          the screen, its frame loop and its key and mouse bindings
//   EditeurDessin.cpp    the frame factor, the drawing, whole-map scale and move
//   EditeurPlacement.cpp placing and removing objects and terrain at the brush
//   EditeurPicking.cpp   what lies under a click (GL selection)
//   EditeurFichier.cpp   reading and writing the edited file
//   EditeurPanel.cpp     the side panel's buttons and their actions
class Editeur
{
public:
    Editeur();
    ~Editeur();
    Editeur(const Editeur&) = delete;
    Editeur& operator=(const Editeur&) = delete;

    // Edits m_chemin in the edit mode m_mode_edit; leaves the next command in para.
    void jouer();

    // --- One session (what jouer() does around its frame loop) ---
    // Loads the file and prepares the template object, the brush and the camera.
    void ouvrir();
    // One frame: the events already handled, moves, draws, swaps.
    void frame();
    // Frees the scene and the template object.
    void fermer();

    // --- Input, as the frame loop hands it on ---
    // SDL key symbols (SDLKey values).
    void toucheEnfoncee(int sym);
    void toucheRelachee(int sym);
    void sourisPressee(int bouton, int x, int y);
    void sourisRelachee(int bouton, int x, int y);
    void sourisBougee(int x, int y, int xrel, int yrel);

    // --- Drawing and whole-map transforms ---
    void updateTimes();
    void draw();
    void translateMap(Vector3D v);
    void scaleMap(Vector3D v);

    // --- Placement ---
    void addObj();
    void deleteObj();
    // Removes the object at index i of objets: out of the registry and of
    // every collision bucket, every target pointing at it cleared, freed.
    void retirerObjet(std::size_t i);
    // Links a path point just placed (the last object) into its path.
    void chainerPoint();

    // --- Picking ---
    void pick(double x, double y);
    void processHits(int hits, const unsigned* buffer) const;
    // The name of the nearest of hits records of four words (number of names
    // 1, minimum depth, maximum depth, name); -1 when there is none.
    static long long choisirHit(int hits, const unsigned* buffer);

    // --- File ---
    void loadMap();
    // Writes the scene to m_chemin + ".txt" whole or not at all; false (and
    // reported) when the file could not be written.
    bool save();
    // The text save() writes for the scene as it is now.
    std::string contenuFichier() const;
    // The scene differs from the file as loaded or last saved.
    bool modifie() const;
    // Where unsaved work goes when the system ends the program: beside the
    // edited file, under a name no map or composite-object list takes.
    std::string cheminSecours() const;
    static constexpr const char* kSuffixeSecours = ".recovery";
    // With unsaved changes, writes the scene to cheminSecours() whole and
    // says so on the error stream; false when it could not be written.
    bool sauverSecours();
    // What opening chemin + ".txt" in the edit mode and saving it unchanged
    // writes, without a window (textures and models keep their paths in the
    // caches given). Empty when the file can't be read.
    static std::string texteReecrit(const std::string& chemin, const std::string& mode, Gtexture* textures,
                                    Gmodel* models);

    // --- Leaving ---
    // What the user answers when leaving with unsaved changes.
    enum class ChoixSortie { Sauver, Jeter, Rester };
    // Called once the frame loop was told to end (Escape, "Quitter", a window
    // close): with unsaved changes it asks whether to save, drop them or stay.
    // True when the editor may end; on "stay", or when the save fails, the
    // loop goes on and para is what it was before.
    bool confirmerSortie();
    // The question as a modal dialog over the scene (without a window: stay).
    ChoixSortie questionSortie();
    // The system asks the program to end (SIGTERM): true, with para
    // "quitter" and the frame loop told to end. The editor and each of its
    // dialogs leave at once; jouer() keeps unsaved work in the recovery file
    // instead of asking.
    bool arretDemande();
    // Answers in place of the dialog (tests).
    std::function<ChoixSortie()> demanderSortie;

    // --- Messages to the user ---
    // Shows text on the editor's screen for a few seconds (and on the error
    // stream). The seconds count from the first frame that shows it: a
    // message given while a large file loads is still read once it is up.
    void avertir(const std::string& texte);
    // The message shown, empty once it has gone.
    std::string avis();
    // Draws the message, if any, over what is drawn (each frame calls it,
    // with a window or not: its time starts at the first call).
    void dessinerAvis();
    static constexpr unsigned kAvisMs = 6000;

    // --- Side panel ---
    void iniInterf();
    // Runs the action of side-panel button i (its text decides).
    void actionPanneau(std::size_t i);
    // The object property dialog on objets[chosen]; unmarks every object first.
    void menuObj();
    // Handles a click on the property dialog's button i: the object's own
    // reaction, then the entry its binding asks for. True when the dialog ends.
    bool actionDialogue(std::size_t i);
    // After a map was typed for a teleporter: a bare name of a map under
    // data/maps/ becomes its path; a map that does not exist is told.
    void verifierCarte(Bouton& b);
    // The key c in the property dialog: o's look and kind become the template's.
    void copierVersModele(const Objet* o);

    // --- Entry dialogs and the file chooser (modal; without a window they
    // leave the value as it was) ---
    int entrerNombre(int erg, int limite = 0x7fffffff);
    std::string entrerString(std::string* s);
    // Edits *v live; puts the start value back unless confirmed with "Ok".
    Vector3D modifVector(Vector3D* v, const std::string& nom, double pas);
    // The same on a copy: the new vector, nothing when left unchanged.
    std::optional<Vector3D> modifVectorValeur(Vector3D v, const std::string& nom, double pas);
    std::string choisirFichierDialogue(const std::string& quoi, const std::string& dossier, bool complet,
                                       const std::vector<std::string>& filtres);
    // Number and text entry as the property dialog asks them: through the
    // hooks below when set (tests), else through the dialogs. A text is one
    // word unless plusieursMots (a switch script, a boss's id list); a typed
    // text that can't be kept is refused with a message and the value stays.
    int nombre(int depart);
    std::string texte(const std::string& depart, bool plusieursMots = false);
    std::function<int(int depart)> demanderNombre;
    std::function<std::string(const std::string& depart)> demanderTexte;
    // One frame of a modal dialog: the editor's scene, the dialog's buttons, paced.
    void imageDialogue(std::vector<Bouton>& bout, unsigned& reference);
    // Lays the buttons out with the editor's font (loaded on first use).
    void policeDialogue(std::vector<Bouton>& bout);

    // --- Dialogs another part of the editor provides; none set means "left
    // without a choice" ---
    // A vector typed by the user, starting from debut; nothing when the dialog
    // was cancelled, escaped or closed.
    std::function<std::optional<Vector3D>(Vector3D debut, const std::string& nom)> demanderVecteur;
    // A file chosen in dossier (caption, folder, full path or bare name,
    // filters); the folder itself when left without a choice.
    std::function<std::string(const std::string& legende, const std::string& dossier, bool complet,
                              const std::vector<std::string>& filtres)>
        choisirFichier;
    std::string choseFile(const std::string& legende, const std::string& dossier, bool complet,
                          const std::vector<std::string>& filtres);

    // Smallest half-size the size keys leave on an axis.
    static constexpr double kTailleMin = 1.0 / 64;
    // Largest brush size: a square of 2n-1 = 31 cells a side.
    static constexpr unsigned kCoteMax = 16;

    // Services, owned by the start-up.
    Gmodel* models = nullptr;
    Gtexture* gtext = nullptr;
    Aldisplay* aldisplay = nullptr;
    Gsounds* gsounds = nullptr;
    Chat* chat = nullptr;

    std::string m_chemin;            // the map or composite object edited, without ".txt"
    std::string para = "ras";        // the next command for the start-up loop
    std::string m_mode_edit = "map"; // "map" or "ldc"
    std::string m_mode = "perso";    // the file's game mode
    freetype::font_data m_font;
    Interaction interaction;
    unsigned int curcote = 1;        // brush size n
    std::string pentetype = "plat";
    bool m_continuer = false;
    std::vector<Bouton> boutons;       // the property dialog's buttons
    std::vector<Bouton> interf_editor; // the side panel
    int chosen = 0;
    double pas = 1.0;                // the brush snaps to multiples of 1/pas (1 to 64)
    Skybox skybox;
    std::vector<Objet*> objets;      // owned, in file order
    Camera camera;
    Grille grille;
    Ids repertoire;
    Objet* orvane = nullptr;         // the template object, owned
    Eobj follow;                     // the brush
    Case curcase{0};
    Lights lights;
    std::vector<std::string> parametres; // settings entries, "key: value"
    GTemps depuis_last_frame;
    double ft = 0;
    int rubis = 0, champis = 0, gouttes = 0;
    bool dessinerInterface = true;
    bool justgrab = false;
    double yboutonstexture = 0.0;
    bool pickHideFace = false;

    // State of one jouer() call.
    double cur_incr = 0.5;
    bool lock = false;
    bool touchebouton = false;
    // Pointer position of the last mouse event of this session.
    int sourisX = 0, sourisY = 0;

private:
    // Objects of the scene other than heroes (what the game's cap counts).
    std::size_t objetsHorsHeros() const;
    // o's box meets the box of the hero where he starts.
    bool surDepartHeros(const Objet* o) const;

    std::string m_contenuSauve;  // the file as loaded or last saved
    bool m_lu = false;           // the file could be read
    Vector3D m_brosseVue{-1e9, -1e9, -1e9};  // the brush position last written out
    std::string m_paraEntree;    // para when the session started
    std::string m_avis;
    GTemps m_avisTemps;
    bool m_avisMontre = false;  // a frame has shown the message: its time runs
    Bouton m_boutonAvis;
    void evenements();
    // The template's half-size plus d on each axis, never below kTailleMin.
    void tailleModele(Vector3D d);
    bool m_gl = false;     // a window is open: draw and load GL resources
    bool m_fontPrete = false;
};

#endif
