#ifndef ORVANE_GAME_INTERFACE_H
#define ORVANE_GAME_INTERFACE_H

#include <string>
#include <vector>

#include "engine/Etiquette.h"
#include "engine/FreeType.h"
#include "engine/GTemps.h"
#include "engine/Texte.h"

class Gtexture;
class World;

// The heads-up display drawn over the play, pause and level-complete screens:
// life, mana and spell bars, bonus counters and the counts a gate, well or
// character asks for, the action prompt, the frame rate, the challenge time
// and points, the saving icon and the under-water tint.
//
// Labels by index: 0 gems, 1 drops, 2 mushrooms, 3 frame rate, 4 life bar,
// 5 to 7 the counts asked for, 8 challenge time, 9 mana bar, 10 spell bar,
// 11 challenge points.
class Interface
{
public:
    static constexpr unsigned kLabels = 12;

    Interface();
    ~Interface();
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    std::string mode = "perso";       // copied from the game before initialiser
    World* world = nullptr;           // not owned
    Gtexture* gtext = nullptr;        // not owned
    int m_fps = 0;                    // frames of the last second, written by the game loop
    bool affFPS = false;              // the frame-rate label is switched on

    // Start of every play: the font once, the texts and labels once, then
    // configured again for the window size and mode.
    void initialiser(int largeur, int hauteur, const char* fontpath);
    void iniEtiquettes();
    // Per-frame update, before display.
    void actualiser(double ft);
    void display();
    // Challenge time and points from the level's elapsed time t (ms),
    // refreshed at most every 500 ms.
    void setTDS(int t);
    // The same at once (the level's end shows the time and points it was won with).
    void afficherTDS(int t);
    void setFPS(bool on);
    // The action prompt, shown for ms milliseconds.
    void activerAction(const std::string& texte, int ms);
    // A caption centred near the top of the window, shown for ms
    // milliseconds and fading out over its last half second; lines are
    // separated by "#n" as in every text (the printer drops the character
    // before it, a blank).
    void annoncer(const std::string& texte, int ms);
    // The caption's text while it is shown, "" otherwise.
    std::string annonce() const;

    void activerEtiquette(unsigned id);
    void activerEtiquette(unsigned id, int* v);
    void desactiverEtiquette(unsigned id, bool now);
    void setValeurEtiquette(unsigned id, int* v);
    void setValeurEtiquette(unsigned id, int n);
    bool activeEtiquette(unsigned id) const;
    // Labels 5 to 7 stop watching and show 0.
    void reinitialiserEtiquette();

    // Tint over the whole window while the camera is under water whose texture is path.
    void drawWaterEffect(const std::string& path);
    void fermer() {}

    // Helpers the drawing uses, public for the tests.
    static std::string texteTemps(int t);                 // "Time: 1h2m5s"
    static void couleurTeinte(const std::string& path, int& r, int& g, int& b);
    // Left edge of the spell bar for n owned spells.
    static double debutSorts(std::size_t n) { return 0.5 - static_cast<double>(n / 2) / 17.0; }
    // Tint of spell id's icon: black not owned, white/grey ready, pink/red cooling.
    static void couleurSort(bool possede, bool selectionne, int pourcent, int& r, int& g, int& b);
    // The whole seconds a cooling spell still waits, shown above its icon
    // ("3" for 2001 to 3000 ms); empty once it can be cast.
    static std::string texteAttente(int ms);

    const Etiquette* etiquette(unsigned id) const { return id < etiquettes.size() ? &etiquettes[id] : nullptr; }
    const std::vector<Texte>& getTextes() const { return textes; }
    bool fontLoaded() const { return fontload; }
    double getAlphaSaving() const { return alphasaving; }
    bool actionVisible() const;

private:
    void dessinerSauvegarde();
    void dessinerBarre(unsigned id, int valeur, int maxi, const char* plein, const char* vide);
    void dessinerSorts();
    // The seconds left of a cooling spell, written above its icon.
    void dessinerAttente(double xIcone, double yIcone, int ms);
    class Texture* texture(const std::string& chemin) const;

    GTemps tps_depuis_update;
    bool fontload = false;
    GTemps depuisAction;
    int tempsaction = 0;
    GTemps depuisAnnonce;
    int tempsAnnonce = 0;
    std::string m_annonce;
    void dessinerAnnonce();
    int lastherosvie = 0;
    // The numbers labels 0 to 2 and the hearts showed last, for the developer's trace.
    int m_traceCompteurs[3] = {-1, -1, -1};
    int m_traceVie = -1;
    // With ORVANE_TRACE_HERO set: one line each time a counter label shows
    // another number ("hud: gems 2" and so on), and the hero's life ("hud: life 3").
    void tracerCompteurs();
    freetype::font_data m_font;
    std::vector<Texte> textes;
    Texte m_attente;
    std::vector<Etiquette> etiquettes;
    int m_hauteur = 480;
    int m_largeur = 640;
    bool saving = false;
    double rotasaving = 0;
    double alphasaving = 0;
    double ft = 0;
};

#endif
