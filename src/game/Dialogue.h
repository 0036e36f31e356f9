#ifndef ORVANE_GAME_DIALOGUE_H
#define ORVANE_GAME_DIALOGUE_H

#include <string>
#include <vector>

#include "engine/FreeType.h"
#include "engine/GTemps.h"
#include "engine/Texte.h"
#include "game/instruction.h"
#include "world/Info.h"

class Camera;
class Gtexture;
class Texture;
class TokenReader;

// Plays the dialogue script of one map ("data/dialogs/<map name>_dialog.txt"):
// numbered steps showing a text box, a caption or a full-window picture,
// typed letter by letter, chained after their time, with scripted camera
// moves and map changes (posted as a "change map" notice).
class Dialogue
{
public:
    // Scripts hold a few dozen steps; anything beyond this is refused.
    static constexpr std::size_t kMaxSteps = 4096;

    Dialogue();
    ~Dialogue();
    Dialogue(const Dialogue&) = delete;
    Dialogue& operator=(const Dialogue&) = delete;

    Texture* m_texture = nullptr;  // the box picture, or the current picture step's picture
    Gtexture* gtext = nullptr;     // not owned; without it picture steps show no picture
    Camera* cam = nullptr;         // not owned; without it steps make no camera moves

    // Prepares the player for a new map: script not read, no step, no texts.
    void initialiser(int largeur, int hauteur, const char* fontpath);
    // The font is loaded again by the next initialiser.
    void free() { fontload = false; }
    void setMap(const std::string& path) { m_map = path; }
    const std::string& getMap() const { return m_map; }
    // "data/dialogs/" + the map path after its last "/" + "_dialog.txt".
    static std::string cheminScript(const std::string& map);

    void commencerDialogue(int id);
    void updateTime(double f) { ft = f; }
    // Draws the current step, then advances the script.
    void dessiner();
    Info* getInfo() { return &m_info; }

    // Reads every step of a script; bad values are reported and skipped.
    static std::vector<instruction> lireScript(TokenReader& in);

    int getCurInstr() const { return cur_instr; }
    // A step in the box (format 0) is shown: the box covers the picture's
    // lower third.
    bool boiteMontree() const;
    // The step last asked for (-1 before any) and how many starts were asked
    // for, whether the script held the step or not.
    int getEtape() const { return m_etape; }
    int getDebuts() const { return m_debuts; }
    bool isLoaded() const { return load; }
    bool fontLoaded() const { return fontload; }
    const std::vector<instruction>& getInstructions() const { return instructions; }
    const std::vector<Texte>& getTextes() const { return textes; }
    double getAlpha() const { return m_alpha; }
    int getTendence() const { return tendence; }
    static void couleur(int code, int& r, int& g, int& b);

private:
    void loadDialogue();
    void update();
    void updateTxt();
    void placer(Texte& t, int format) const;
    void mettreEnBoite(const std::string& texte);
    void mettreEnLegende(const std::string& texte);
    void signalerCoupe(std::size_t lignes, const char* ou);
    void dessinerFond();

    bool fontload = false;
    freetype::font_data m_font;
    bool load = false;
    std::string m_map;
    std::vector<Texte> textes;
    std::vector<instruction> instructions;
    // The current step's text as it is shown (in a box, broken into lines
    // that fit, as many as the box holds), the height and size of its first
    // line there, and the left edge of a caption.
    std::string m_affiche;
    float m_boiteY = 0.2f;
    float m_boiteTaille = 1;
    float m_legendeX = 0.4f;
    // The steps of the script read whose text was found too long, reported once.
    std::vector<bool> m_coupes;
    int cur_instr = -1;
    double m_alpha = 0;
    int m_hauteur = 480;
    int m_largeur = 640;
    GTemps actualisation;
    GTemps newlettre;
    GTemps avantlimage;
    double ft = 0;
    int tendence = 0;
    Info m_info;
    int m_etape = -1;
    int m_debuts = 0;
};

#endif
