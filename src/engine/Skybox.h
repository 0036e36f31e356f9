#ifndef ORVANE_ENGINE_SKYBOX_H
#define ORVANE_ENGINE_SKYBOX_H

#include <string>
#include <vector>

#include "engine/Meteo.h"
#include "engine/Soleil.h"
#include "engine/Vector3D.h"

class Gtexture;
class Lights;

// What a fog preset sets.
struct Brouillard
{
    bool known = false;      // a preset of that name exists
    bool on = false;         // fog switched on
    bool setsClear = false;  // the window's clear colour changes
    Vector3D clear;          // clear colour (alpha 1)
    bool exp2 = false;       // exponential squared, else linear
    double start = 0, end = 0, density = 0;
    Vector3D colour;         // fog colour (alpha 1)
};

// The sky of one scene: a textured cube chosen by the time of day, one of
// seven fog presets, the weather layers and the sun or moon. In dynamic time
// the sun travels a fixed path and day and night alternate.
class Skybox
{
public:
    static constexpr int kSets = 3;
    static constexpr int kFaces = 6;

    Skybox() = default;
    // Frees the pictures, the glow and the layers while their GL context is open.
    ~Skybox();
    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    // Chooses the map's own sky folder "data/skybox/<c>/"; turns the cube on
    // and dynamic time off.
    void active(const std::string& c);
    // Weather layers one sky holds: every layer costs each frame (a rain layer
    // is ten thousand drops), and a sky has a handful.
    static constexpr std::size_t kMaxMeteos = 16;

    // "sun" or "moon" shows the sun; any other name adds a weather layer (and
    // applies the fog preset of a name holding "fog"). False, adding nothing,
    // when the sky already holds kMaxMeteos layers.
    bool addMeteo(const std::string& type);
    void updateFogs(const std::string& type);
    // A time of day, or "dynamic" for moving time. Logs "time set to <time>".
    void setTime(const std::string& time);
    // "day", "dusk", "night" or "dynamic": the times a map or a save may name.
    static bool timeValide(const std::string& time);
    void setSoleilPos(Vector3D pos) { soleil.setPos(pos); }
    // Loads the pictures of the three sets when the folder is new to this sky
    // or the GL context changed since they were loaded. The sun's glow is
    // made for a sky with a cube and freed for one without.
    void initialiser(int larg, int haut, Lights* l);
    void updateTimes(double fonction_temps);
    void passerTemps();
    // The glow's picture of the sun (see Soleil::RenderToTexture; fondNoir:
    // the window was last cleared with a red of 0).
    void soleilRender(bool fondNoir = false);
    // Whether soleilRender draws and clears the whole window: what the
    // window held before matters only in its lower-left glow corner.
    bool lueurActive() const { return m_solactive && soleil.hasGlow(); }
    // Clears the window at the start of a frame (colour, depth and stencil):
    // only the glow's corner when soleilRender will clear all of it after
    // drawing there. Answers soleilRender's fondNoir for the frame.
    bool effacer() const;
    void draw(Vector3D position);
    void soleilBlur();
    void meteosDraw(Vector3D position);
    void clearMeteos();
    // Frees everything the sky made (the pictures, the glow, the weather
    // layers) and gives it back the state of a new sky, so that nothing of
    // one play reaches the next: a map without a cube shows no glow because
    // an earlier play had one. The names are freed while their context is
    // current; the cache given by setGtexture stays.
    void liberer();
    void switchDay();

    // Cache whose last-bound record is reset after the sky binds directly.
    void setGtexture(Gtexture* g) { gtext = g; }

    const std::string& getMoment() const { return moment; }
    const std::string& getFog() const { return fog; }
    const std::string& getChemin() const { return m_chemin; }
    bool getActive() const { return m_active; }
    bool getSolActive() const { return m_solactive; }
    bool getDynamic() const { return m_dynamic; }
    bool isLoaded() const { return loaded; }
    // The next initialiser reads the pictures again (after a new video mode).
    void oublierImages() { loaded = false; }
    const std::vector<Meteo>& getMeteos() const { return meteos; }
    Soleil& getSoleil() { return soleil; }
    // The set drawn at a time of day: 0 the map's own, 1 night, 2 dusk.
    static int setFor(const std::string& moment);
    // The colour of the sun fogs at a time of day.
    static Vector3D sunFogColour(const std::string& moment);
    // The preset of a name at a time of day.
    static Brouillard preset(const std::string& name, const std::string& moment);
    // The picture of each slot of a set for a folder.
    static std::vector<std::string> facePaths(int set, const std::string& chemin);
    unsigned int textureName(int set, int face) const { return TexIDSkyBox[set][face]; }

private:
    void freePictures();
    void resetLastBind();

    bool loaded = false;
    std::string moment = "day";
    bool m_active = false;
    unsigned int TexIDSkyBox[kSets][kFaces] = {};
    int taille = 200;
    std::string fog;
    std::string m_chemin;
    std::vector<Meteo> meteos;
    Soleil soleil;
    bool m_solactive = false;
    bool m_dynamic = false;
    std::string loadedChemin;
    unsigned loadedGeneration = 0;
    Gtexture* gtext = nullptr;
};

#endif
