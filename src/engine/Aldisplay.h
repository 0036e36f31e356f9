#ifndef ORVANE_ENGINE_ALDISPLAY_H
#define ORVANE_ENGINE_ALDISPLAY_H

#include <GL/gl.h>

// The program's one window with its OpenGL context, its projection and the
// fixed GL state every screen relies on; keeper of the video part of
// "settings.txt".
class Aldisplay
{
public:
    static constexpr const char* kCaption = "Orvane Keep";
    static constexpr const char* kIcon = "data/orvane.png";
    // What a screen clears before drawing. The window has an 8-bit stencil
    // beside its 24-bit depth, which nothing draws with: clearing both fills
    // whole 32-bit words, where clearing the depth alone has to keep the
    // other 8 bits of each.
    static constexpr GLbitfield kEffacement = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

    int largeur = 640;  // window width in pixels
    int hauteur = 480;  // window height in pixels
    int largeurt = 0;   // width chosen on the video page
    int hauteurt = 0;   // height chosen on the video page
    int fullscr = 0;    // full screen when non-zero
    int antialia = 0;   // multisample antialiasing when non-zero

    // Opens the window from "settings.txt". False when no video mode at all
    // could be set; the reason is on the error stream.
    bool initialisation();
    // Applies largeurt, hauteurt, fullscr and antialia and rewrites
    // "settings.txt". The GL context is new afterwards: the caller reloads
    // textures and display lists.
    bool reinitialiserVideo();
    // Lighting with light 0 and the material, or no lighting.
    void activelight(bool b);
    // Whether the SDL video driver named driver shows nothing on any screen
    // (SDL's fallback when no display can be opened) without having been
    // asked for by name (demande, the SDL_VIDEODRIVER value; null when unset).
    static bool piloteSansEcran(const char* driver, const char* demande);

    // True while a window with a GL context is open.
    bool videoReady() const { return m_videoReady; }
    // Grows by one each time a video mode (and so a new GL context) is set;
    // 0 before the first. GL names made under another number are gone.
    static unsigned contextGeneration() { return s_contextGeneration; }

private:
    bool setMode(bool cullFaces);
    void setProjection(bool cullFaces);

    bool m_videoReady = false;
    static unsigned s_contextGeneration;
};

#endif
