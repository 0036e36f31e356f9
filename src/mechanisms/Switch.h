#ifndef ORVANE_MECHANISMS_SWITCH_H
#define ORVANE_MECHANISMS_SWITCH_H

#include <cstddef>
#include <string>
#include <vector>

#include "engine/DiagnosticsRepetes.h"
#include "engine/GTemps.h"
#include "platform/Journal.h"
#include "world/Objet.h"

// A pressable trigger of a map (type "switch"). Any active object that moves
// into it presses it (message code 0); an accepted press runs its script, the
// words after its target id on its record line: waits, moves of its target,
// runs of other switches, sounds, music and camera moves. The script word
// "unique" uses it up until something re-arms it: another switch's
// "setunused" (code 1), the automatic return (code 2, ticked once per frame
// by the game loop) or a saved slot. Code 3 runs the script.
//
// A switch whose run saved its target ("save") and left it used for good
// ("unique", no automatic return) is saved with it: a later load of the map
// finds it used, and its work (its sounds, its camera move) is not played
// again over what the save already holds.
//
// The target is held by its id and looked up in the id registry at each use,
// so a removed object is never reached; without a registry the target given
// by giveCible is used.
//
// A run of the script never starts while a run of the same switch is in
// progress (a script that reaches itself through "act:" or "dact:" stops
// there, with a line), nested runs go at most kProfondeurMax deep, and one
// press starts at most kRunsMax runs in all. A number word that cannot be
// read, a refused path or a refused run is one line naming the switch and the
// word, written once for the switch; its repeats are counted. A number out of
// the range the world holds for it, or not finite, is refused so: the word
// that takes it is then not carried out at all (its arguments are still
// taken).
class Switch : public Objet
{
public:
    static constexpr int kProfondeurMax = 32;
    static constexpr int kRunsMax = 1000;
    // Longest script kept from a record or the editor, in characters.
    static constexpr std::size_t kScriptMax = 16384;

    Switch();

    void display() override;
    // The switch's extent, except while a wait is pending (then it must be
    // drawn every frame to resume the script), while it flies or is selected.
    bool sphereDessin(Vector3D& centre, double& rayon) const override;
    slot getSlot() override;
    void useSlot(slot s) override;
    // 0 press by o, 1 re-arm, 2 automatic-return tick, 3 run the script.
    void specific(Objet* o, int lequel) override;
    using Objet::specific;
    void readObj(TokenReader& in) override;
    std::string ecrireObj() override;
    void setButtons(std::vector<Bouton>* v, bool clear) override;
    void checkClicks(std::vector<Bouton>* v, unsigned int id) override;

    // One run of the script from its first word; o is hurt by "damage:".
    void handleActions(Objet* o);
    // Resumes a pending wait whose delay has passed.
    void handleTheWait();
    // No wait pending, or its delay has passed (samples the wait's stopwatch).
    bool waitingDone();

    // The target now: the registry's object of the target id, or the given one.
    Objet* cibleActuelle();

    const std::string& getParametres() const { return parametres; }
    void setParametres(const std::string& p);
    bool getEnfoncer() const { return enfoncer; }
    void setEnfoncer(bool e) { enfoncer = e; }
    bool getNeedPlayer() const { return needplayer; }
    void setNeedPlayer(bool n) { needplayer = n; }
    bool getWaiting() const { return waiting; }
    int getTimeToWait() const { return timeToWait; }
    bool getRaut() const { return raut; }
    int getTempsRaut() const { return tempsRaut; }
    int getSkin() const { return skin; }
    void setSkin(int s) { skin = s; }
    Vector3D getPosCibleDepart() const { return posCibleDepart; }

    // Whether the game draws the switch at rest in one of its batches
    // (SwitchLots) rather than by display().
    bool enLot() const { return m_lot.dedans; }
    // Whether the switch shows its rest look, which a batch may draw: active,
    // drawn, neither flying nor selected, no wait pending (display() must
    // resume it), a texture and the push-button or box look.
    bool auRepos() const;
    // Appends the corners of what display() draws at rest, with finished
    // positions, eight floats a corner (texture s, t; normal; position): for
    // the push button a quad strip of 2 (kTranches + 1) corners (its side),
    // then a triangle fan of kTranches + 2 (its lid); for the box six quads.
    static constexpr int kTranches = 20;
    void geometrieRepos(std::vector<float>& sommets) const;
    // The slices the push button is drawn with where a unit of length spans
    // pixelsParUnite pixels, for a button of that radius: the fewest of
    // kTranches, half and a quarter of it whose sides stand within half a
    // pixel of the round, less than the rasterizer's own rounding of an
    // edge. The far buttons of a field then cost a fraction of the near ones
    // and look the same; the batches and display() agree on it.
    static int tranchesVues(double rayon, double pixelsParUnite);
    // The sphere around the push button as it stands, whose scale on the
    // screen picks its slices.
    void sphereBouton(Vector3D& centre, double& rayon) const;

    // The game's name of the music playing, which "start_music:" and
    // "stop_music" keep in step (null: none to keep).
    static void suivreMusique(std::string* nom) { s_musique = nom; }
    // Deletes the push buttons' shared display lists (made per size on
    // first use) while their GL context is current; a play gives them back
    // at its end like the rest of its scene.
    static void libererListes();

    // The range a number of the script must lie in: what the world holds for
    // that kind of number (the kinds are in Switch.cpp).
    struct Plage
    {
        double min;
        double max;
        bool entier;  // whole numbers only
    };

private:
    friend class SwitchLots;
    // The batch the switch was last sorted into, and the look it was drawn with.
    struct PlaceLot
    {
        const void* lots = nullptr;
        std::size_t index = 0;
        bool dedans = false;
        Vector3D position, taille;
        bool enfoncer = false;
        int skin = 0;
        const Texture* texture = nullptr;
    };

    void appuyer(Objet* o);
    void refuserRelance(Objet* par);
    // The script's diagnostics: one line per problem for the switch.
    void signaler(const std::string& cle, const std::string& texte);
    // A number argument of instruction: defaut for an empty word (none left),
    // 0 for a word that is no number and the number a word begins with when
    // more follows it or, for a whole number, the whole part of a fraction;
    // those are reported. A number out of plage or not finite is refused with
    // a line naming the switch and the word, and sets m_refus: the word being
    // carried out does nothing, its other numbers are taken without a line.
    double nombre(const std::string& mot, const char* instruction, const Plage& plage, double defaut);
    // Three coordinates.
    Vector3D point(unsigned& pos, const char* instruction);
    bool cheminPermis(const std::string& chemin, const char* instruction);
    void retourAuto();
    void tracer();
    // Carries out the word mot; pos is the reading position after it.
    void executer(const std::string& mot, unsigned& pos, Objet* o);
    void dact(unsigned& pos);
    void camera(unsigned& pos);
    void dessinerLiens();
    void dessinerBouton();

    std::string parametres;
    bool enfoncer = false;
    bool needplayer = false;
    GTemps lastappuyer;
    bool raut = false;
    GTemps remonteApres;
    int tempsRaut = 0;
    Vector3D posCibleDepart;
    int skin = 0;
    bool waiting = false;
    int timeToWait = 0;
    GTemps waitForEvent;

    PlaceLot m_lot;
    bool m_enCours = false;
    // The word the running script carries out (what a refused run names).
    std::string m_motCourant;
    // A number of the word being carried out was refused.
    bool m_refus = false;
    // The run in progress saved its target.
    bool m_cibleGardee = false;
    DiagnosticsRepetes m_diagnostics;
    // Presses told in the log: a switch held down is pressed every second,
    // and its presses within ten seconds of a written line are counted and
    // told with the next one.
    static constexpr unsigned kPeriodeAppuis = 10000;
    journal::Repetition m_appuis{kPeriodeAppuis};
    bool m_traceVu = false;
    Vector3D m_tracePos;
    bool m_traceSuit = false;  // the target was on its way at the last line or call
    static int s_profondeur;
    static int s_runs;
    static std::string* s_musique;
};

#endif
