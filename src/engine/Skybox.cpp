/*
 * Draws the sky around the player and keeps what goes with it: cube pictures, weather layers, the
 * sun or moon, and fog. active(), addMeteo() and setTime() record what a map wants, initialiser()
 * loads the picture sets, and draw() picks a set by the time of day. Texture names belong to the
 * GL context that made them, so loading, drawing and freeing all compare context generations. In
 * dynamic time passerTemps() moves the sun along its path and swaps day and night at one corner of
 * it. Code here that binds textures directly ends by resetting the last bind kept by gtext.
 */
#include "engine/Skybox.h"

#include "engine/Aldisplay.h"
#include "engine/DataPath.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <iostream>
#include <map>

namespace {

const char* const kSkyFolder = "data/skybox/";
const char* const kNightFolder = "data/skybox/night/";
const char* const kDuskFolder = "data/skybox/twillight/";
const char* const kBrudslojan = "data/skybox/Brudslojan/";

} // namespace

// Any time but night and dusk falls to set 0, the one read from the map's own folder.
int Skybox::setFor(const std::string& m)
{
    if (m == "night")
        return 1;
    if (m == "dusk")
        return 2;
    return 0;
}

Vector3D Skybox::sunFogColour(const std::string& m)
{
    if (m == "day")
        return Vector3D(0.26, 0.39, 0.67);
    if (m == "dusk")
        return Vector3D(0.95, 0.39, 0.14);
    return Vector3D(0.05, 0.12, 0.22);
}

Brouillard Skybox::preset(const std::string& name, const std::string& m)
{
    Brouillard b;
    b.known = true;
    b.on = true;
    b.setsClear = true;
    // The one preset that fades by density; the others give start and end distances.
    if (name == "snowfog") {
        b.clear = Vector3D(0.7, 0.7, 0.7);
        b.exp2 = true;
        b.density = 0.1;
        b.colour = Vector3D(0.5, 0.5, 0.5);
    } else if (name == "lightfog") {
        b.clear = Vector3D(0.7, 0.7, 0.7);
        b.start = 50;
        b.end = 150;
        b.colour = Vector3D(0.7, 0.7, 0.7);
    } else if (name == "lightsunfog") {
        b.start = 150;
        b.end = 400;
        b.colour = sunFogColour(m);
    } else if (name == "sunfog") {
        b.start = 50;
        b.end = 250;
        b.colour = sunFogColour(m);
    } else if (name == "blackfog") {
        b.start = 10;
        b.end = 60;
        b.colour = Vector3D(0.1, 0.1, 0.1);
    } else if (name == "voidfog") {
        b.start = 10;
        b.end = 40;
    } else if (name == "nofog") {
        // Leaves the clear colour as it was, and makes updateFogs() switch fog off.
        b.on = false;
        b.setsClear = false;
        b.start = 10000;
        b.end = 60000;
        b.colour = Vector3D(0.1, 0.1, 0.1);
    } else {
        // A fresh value instead of b, so updateFogs() can tell an unknown name by its known flag
        // and leave GL alone.
        return Brouillard();
    }
    return b;
}

// The paths come in the slot order that draw() indexes: 0 back, 1 right, 2 bottom, 3 top, 4 front,
// 5 left.
std::vector<std::string> Skybox::facePaths(int set, const std::string& chemin)
{
    std::string folder = chemin;
    if (set == 1)
        folder = kNightFolder;
    else if (set == 2)
        folder = kDuskFolder;
    if (set == 0 && chemin == kBrudslojan)
        return {folder + "back.jpg", folder + "right.jpg", folder + "bottom.jpg",
                folder + "top.jpg",  folder + "front.jpg", folder + "left.jpg"};
    // The four sides share one picture; initialiser() loads a repeated path once per set.
    const std::string back = folder + "back.png";
    return {back, back, folder + "bottom.png", folder + "top.png", back, back};
}

// Only records the folder; the pictures wait for initialiser(). It also ends dynamic time, so
// setTime("dynamic") has to come after it.
void Skybox::active(const std::string& c)
{
    m_chemin = std::string(kSkyFolder) + c + "/";
    m_active = true;
    m_dynamic = false;
}

bool Skybox::addMeteo(const std::string& type)
{
    // The sun and moon are not layers: they go to soleil and are accepted even when the layer list
    // is full.
    if (type == "sun" || type == "moon") {
        m_solactive = true;
        soleil.setType(type);
        return true;
    }
    if (meteos.size() >= kMaxMeteos)
        return false;
    Meteo m;
    m.set(type);
    m.initialiser();
    // The stored copy shares its GL names with m, so m must not be cleaned here.
    meteos.push_back(m);
    if (type.find("fog") != std::string::npos)
        updateFogs(type);
    return true;
}

void Skybox::updateFogs(const std::string& type)
{
    // Remembered even when the name is unknown or no GL context is ready, so that setTime() can
    // apply it again later.
    fog = type;
    const Brouillard b = preset(type, moment);
    if (!b.known || !glContextReady())
        return;
    if (b.setsClear)
        glClearColor(static_cast<GLfloat>(b.clear.X), static_cast<GLfloat>(b.clear.Y),
                     static_cast<GLfloat>(b.clear.Z), 1);
    glFogi(GL_FOG_MODE, b.exp2 ? GL_EXP2 : GL_LINEAR);
    if (b.exp2) {
        glFogf(GL_FOG_DENSITY, static_cast<GLfloat>(b.density));
    } else {
        glFogf(GL_FOG_START, static_cast<GLfloat>(b.start));
        glFogf(GL_FOG_END, static_cast<GLfloat>(b.end));
    }
    const GLfloat colour[] = {static_cast<GLfloat>(b.colour.X), static_cast<GLfloat>(b.colour.Y),
                              static_cast<GLfloat>(b.colour.Z), 1};
    glFogfv(GL_FOG_COLOR, colour);
    if (b.on) {
        glEnable(GL_FOG);
        if (b.exp2) {
            glEnable(GL_DEPTH_TEST);
            glHint(GL_FOG_HINT, GL_NICEST);
        }
    } else {
        glDisable(GL_FOG);
    }
}

bool Skybox::timeValide(const std::string& time)
{
    return time == "day" || time == "dusk" || time == "night" || time == "dynamic";
}

void Skybox::setTime(const std::string& time)
{
    // "dynamic" keeps the present moment and only lets passerTemps() move the sun.
    if (time == "dynamic")
        m_dynamic = true;
    else
        moment = time;
    if (moment == "night")
        soleil.setType("moon");
    else if (moment == "day")
        soleil.setType("sun");
    else if (moment == "dusk")
        soleil.setType("orange");
    // The colour of sunfog and lightsunfog depends on the moment, so the fog is set again after
    // each change.
    updateFogs(fog);
    std::cerr << "time set to " << printable(time) << std::endl;
}

Skybox::~Skybox()
{
    freePictures();
    soleil.clean();
    // Destroying a Meteo does not free its GL names; only clean() does.
    for (Meteo& m : meteos)
        m.clean();
}

// Deletes the names only in the context that made them, but zeroes the slots in every case, so a
// second call has nothing to delete.
void Skybox::freePictures()
{
    if (loaded && loadedGeneration == Aldisplay::contextGeneration() && glContextReady()) {
        for (auto& set : TexIDSkyBox) {
            // Slots of one set may share a name: delete each name once.
            std::vector<GLuint> names;
            for (unsigned int n : set)
                if (n != 0 && std::find(names.begin(), names.end(), n) == names.end())
                    names.push_back(n);
            if (!names.empty())
                glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
        }
    }
    for (auto& set : TexIDSkyBox)
        for (unsigned int& n : set)
            n = 0;
    loaded = false;
}

void Skybox::initialiser(int larg, int haut, Lights* l)
{
    (void)l;
    soleil.setResolution(larg, haut);
    if (!m_active || m_chemin.empty()) {
        // The glow comes with a map's cube: a map without one shows its sun
        // bare, whatever map was shown before it.
        soleil.clean();
        return;
    }
    if (!glContextReady())
        return;
    const bool sameContext = loadedGeneration == Aldisplay::contextGeneration();
    if (!soleil.hasGlow())
        soleil.initialiser();
    // Same context and same folder: the pictures already loaded still serve, and a new map with
    // the same sky costs no reload.
    if (loaded && sameContext && loadedChemin == m_chemin)
        return;

    freePictures();
    taille = 200;
    const bool safe = checkDataPath(m_chemin + "back.png", kSkyFolder, "sky");
    for (int set = 0; set < kSets; ++set) {
        const std::vector<std::string> paths = facePaths(set, m_chemin);
        std::map<std::string, unsigned int> byPath;
        for (int face = 0; face < kFaces; ++face) {
            const std::string& p = paths[static_cast<size_t>(face)];
            auto found = byPath.find(p);
            if (found == byPath.end()) {
                // A folder that fails the path check blocks set 0 only, since the other sets use
                // fixed folders. A 0 is kept in byPath too, so a missing picture shared by several
                // faces is reported once per set.
                const unsigned int name = set == 0 && !safe ? 0 : loadTexture(p, true);
                if (name == 0)
                    std::cerr << "can't load sky picture " << printable(p) << std::endl;
                found = byPath.emplace(p, name).first;
            }
            TexIDSkyBox[set][face] = found->second;
        }
    }
    for (auto& set : TexIDSkyBox)
        for (unsigned int n : set) {
            glBindTexture(GL_TEXTURE_2D, n);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            // Clamping keeps linear filtering from blending in the opposite edge of a picture,
            // which would show as seams along the cube's edges.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    resetLastBind();
    loaded = true;
    loadedChemin = m_chemin;
    loadedGeneration = Aldisplay::contextGeneration();
}

void Skybox::updateTimes(double fonction_temps)
{
    for (Meteo& m : meteos)
        m.updateTime(fonction_temps);
    soleil.updateTime(fonction_temps);
}

// The sun goes round a tilted loop: from (280, 280, 280) across to (-280, -280, 280), down to z =
// -50, back across to (280, 280, -50), then up again. Between corners no branch matches and the
// direction stays as it was.
void Skybox::passerTemps()
{
    if (m_solactive && m_dynamic) {
        const double L = 280;
        const Vector3D p = soleil.getPos();
        if (p.X >= L && p.Y >= L && p.Z >= L) {
            soleil.setDirecteur(Vector3D(-0.5, -0.5, 0));
        } else if (p.X <= -L && p.Y <= -L && p.Z >= L) {
            soleil.setDirecteur(Vector3D(0, 0, -1));
        } else if (p.X <= -L && p.Y <= -L && p.Z <= -50) {
            // The direction test makes the corner count once: without it, day and night would swap
            // on each call until the sun had climbed above -50.
            soleil.setDirecteur(Vector3D(2, 2, 0));
        } else if (p.X >= L && p.Y >= L && p.Z <= -50 && soleil.getDir() != Vector3D(0, 0, 1)) {
            soleil.setDirecteur(Vector3D(0, 0, 1));
            switchDay();
        }
        soleil.deplacer(0.5, 0.5, 0.5);
    }
    for (Meteo& m : meteos)
        m.evoluer();
}

void Skybox::soleilRender(bool fondNoir)
{
    if (m_solactive)
        soleil.RenderToTexture(fondNoir);
}

// Clears the frame and tells whether the red part of the clear colour is 0; with the lightfog
// clear colour, red 0.7, the answer is false.
bool Skybox::effacer() const
{
    GLfloat fond[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, fond);
    if (lueurActive()) {
        // With the glow active only its square in the window's lower left corner is cleared.
        // glClear obeys the scissor, which must go off again or later drawing would be cut to that
        // square.
        glScissor(0, 0, Soleil::kGlowSize, Soleil::kGlowSize);
        glEnable(GL_SCISSOR_TEST);
        glClear(Aldisplay::kEffacement);
        glDisable(GL_SCISSOR_TEST);
    } else {
        glClear(Aldisplay::kEffacement);
    }
    return fond[0] == 0;
}

void Skybox::draw(Vector3D c)
{
    if (!m_active || m_chemin.empty() || !loaded || loadedGeneration != Aldisplay::contextGeneration())
        return;
    const unsigned int* faces = TexIDSkyBox[setFor(moment)];
    // The cube's faces are only taille / 2 = 100 away from c, so it must not write depth, or it
    // would hide everything farther off that is drawn after it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glColor3ub(255, 255, 255);

    const double S = taille;
    const double x0 = c.X - S / 2, x1 = x0 + S;
    const double y0 = c.Y - S / 2, y1 = y0 + S;
    const double z0 = c.Z - S / 2, z1 = z0 + S;

    // Bottom and top.
    glBindTexture(GL_TEXTURE_2D, faces[2]);
    glBegin(GL_QUADS);
    for (const auto& v : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
        // Bottom and top run the second coordinate in opposite directions: the corner (x0, y0)
        // gets (0, 1) here and (0, 0) on the top.
        glTexCoord2d((v.second - y0) / S, (x1 - v.first) / S);
        glVertex3d(v.first, v.second, z0);
    }
    glEnd();
    glBindTexture(GL_TEXTURE_2D, faces[3]);
    glBegin(GL_QUADS);
    for (const auto& v : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
        glTexCoord2d((v.second - y0) / S, (v.first - x0) / S);
        glVertex3d(v.first, v.second, z1);
    }
    glEnd();
    // Back and right, as strips.
    glBindTexture(GL_TEXTURE_2D, faces[0]);
    glBegin(GL_TRIANGLE_STRIP);
    // A strip needs its corners in zigzag, low pair then high pair, whereas the quads of the other
    // faces go round the edge.
    for (const auto& v : {std::pair{x0, z0}, {x1, z0}, {x0, z1}, {x1, z1}}) {
        // On each side wall the first coordinate grows from left to right as seen from inside.
        // Facing the y0 wall, x1 is on the left, so it gets 0 and x0 gets 1; the y1 wall is the
        // other way round.
        glTexCoord2d((x1 - v.first) / S, (v.second - z0) / S);
        glVertex3d(v.first, y0, v.second);
    }
    glEnd();
    glBindTexture(GL_TEXTURE_2D, faces[1]);
    glBegin(GL_TRIANGLE_STRIP);
    for (const auto& v : {std::pair{x0, z0}, {x1, z0}, {x0, z1}, {x1, z1}}) {
        glTexCoord2d((v.first - x0) / S, (v.second - z0) / S);
        glVertex3d(v.first, y1, v.second);
    }
    glEnd();
    // Left and front.
    glBindTexture(GL_TEXTURE_2D, faces[5]);
    glBegin(GL_QUADS);
    for (const auto& v : {std::pair{y0, z0}, {y1, z0}, {y1, z1}, {y0, z1}}) {
        glTexCoord2d((v.first - y0) / S, (v.second - z0) / S);
        glVertex3d(x0, v.first, v.second);
    }
    glEnd();
    glBindTexture(GL_TEXTURE_2D, faces[4]);
    glBegin(GL_QUADS);
    for (const auto& v : {std::pair{y0, z0}, {y1, z0}, {y1, z1}, {y0, z1}}) {
        glTexCoord2d((y1 - v.first) / S, (v.second - z0) / S);
        glVertex3d(x1, v.first, v.second);
    }
    glEnd();

    // These are switched on whatever they were before the call; blending stays off.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    resetLastBind();
}

void Skybox::soleilBlur()
{
    if (m_solactive) {
        if (!fog.empty())
            glDisable(GL_FOG);
        soleil.sphere(0);
        soleil.sphere(1);
        soleil.DrawBlur(25, 0.02f);
        if (!fog.empty())
            glEnable(GL_FOG);
        resetLastBind();
    } else {
        soleil.setType("no sun");
    }
    // Runs with or without a sun; in the second case soleil has just been given the type "no sun".
    soleil.lumiere();
}

void Skybox::meteosDraw(Vector3D position)
{
    for (Meteo& m : meteos)
        m.dessiner(position, moment);
    resetLastBind();
}

// Ends a map's sky but keeps the loaded pictures and their folder, so initialiser() can reuse
// them. With m_active off, draw() does nothing until active() is called again.
void Skybox::clearMeteos()
{
    for (Meteo& m : meteos)
        m.clean();
    meteos.clear();
    m_active = false;
    m_solactive = false;
    if (glContextReady())
        glDisable(GL_FOG);
    fog.clear();
    moment = "day";
}

void Skybox::liberer()
{
    clearMeteos();
    freePictures();
    // Has to come before the assignment below, which overwrites the state that clean() works from.
    soleil.clean();
    soleil = Soleil();
    taille = 200;
    m_chemin.clear();
    m_dynamic = false;
    loadedChemin.clear();
    loadedGeneration = 0;
}

// Any moment but day turns to day, dusk included.
void Skybox::switchDay()
{
    if (moment == "day") {
        soleil.setType("moon");
        moment = "night";
    } else {
        soleil.setType("sun");
        moment = "day";
    }
}

// Textures bound here go round gtext, so its record of the last one may no longer match what GL
// has bound.
void Skybox::resetLastBind()
{
    if (gtext)
        gtext->setLastBind(nullptr);
}
