#include "engine/Aldisplay.h"

#include "engine/DataPath.h"
#include "engine/Settings.h"

#include <SDL.h>
#include <SDL_image.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <malloc.h>
#include <cstring>
#include <iostream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace {
constexpr double kFieldOfView = 70.0;

#if defined(__SANITIZE_ADDRESS__)
// In a sanitized build the GL driver that the first context loaded stays
// loaded to the end. SDL closes the display at shut-down, which unloads the
// driver before LeakSanitizer looks; the blocks the driver keeps for the
// process would then be reported from a module that is gone, where no
// suppression can name them. Kept loaded, they are found still owned or
// named by the driver's file, which the suppression list covers.
int epinglerPilote(struct dl_phdr_info* info, size_t, void*)
{
    const char* nom = info->dlpi_name;
    if (nom != nullptr && (std::strstr(nom, "_dri.so") != nullptr || std::strstr(nom, "libgallium") != nullptr))
        dlopen(nom, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

void garderPiloteGl() { dl_iterate_phdr(&epinglerPilote, nullptr); }
#else
void garderPiloteGl() {}
#endif

// The software renderer takes a buffer for the vertices of every draw and
// frees it at the end of the draw. By default the C library gives the top
// of its heap back to the system as soon as a free leaves more than a little
// there: each draw of many vertices then grows the heap, has the new pages
// cleared and gives them back, which cost a frame of many small objects
// several times its drawing. The heap keeps what a frame frees for the next.
void garderMemoireDeRendu()
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    static const bool fait = [] {
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
        return true;
    }();
    (void)fait;
#endif
}
constexpr double kNear = 0.01;
constexpr double kFar = 1000.0;

// Sample counts antialiasing tries, most first; 0 is a window without it.
constexpr int kEchantillons[] = {16, 8, 4, 2, 0};

void demanderEchantillons(int n)
{
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, n > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, n);
}

// Asks for the buffer swap to wait for the display's refresh (the frame loops
// do not sleep: this is what lets them rest), unless ORVANE_VSYNC is "0". A
// driver that cannot, or will not, swaps as before.
void demanderSynchro()
{
#if SDL_VERSION_ATLEAST(1, 2, 10)
    const char* v = std::getenv("ORVANE_VSYNC");
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, v != nullptr && std::strcmp(v, "0") == 0 ? 0 : 1);
#endif
}
}

unsigned Aldisplay::s_contextGeneration = 0;

bool Aldisplay::initialisation()
{
    largeur = Settings::kDefaultWidth;
    hauteur = Settings::kDefaultHeight;
    fullscr = 0;
    antialia = 0;

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "can't open a window: SDL video does not start (" << SDL_GetError() << ")" << std::endl;
        return false;
    }
    // With no display SDL falls back to drawing off screen, where nobody sees the game.
    char pilote[32] = {0};
    const char* nom = SDL_VideoDriverName(pilote, sizeof pilote);
    if (piloteSansEcran(nom, std::getenv("SDL_VIDEODRIVER"))) {
        const char* display = std::getenv("DISPLAY");
        std::cerr << "can't open a window: no display to show it on ("
                  << (display == nullptr || *display == '\0'
                          ? std::string("DISPLAY is not set")
                          : "the X display \"" + printable(std::string(display).substr(0, 64)) + "\" can't be opened")
                  << ")" << std::endl;
        SDL_Quit();
        return false;
    }

    // SDL wants the icon before the first video mode.
    if (SDL_Surface* icon = regularFile(kIcon, "window icon") ? IMG_Load(kIcon) : nullptr) {
        SDL_WM_SetIcon(icon, nullptr);
        SDL_FreeSurface(icon);
    } else {
        std::cerr << "can't load window icon " << kIcon << ": " << IMG_GetError() << std::endl;
    }
    SDL_WM_SetCaption(kCaption, nullptr);

    Settings settings;
    if (settings.read()) {
        if (settings.valuesRead < 4)
            std::cerr << Settings::kFile << ": only " << settings.valuesRead
                      << " of the 4 video values could be read, the others keep their defaults" << std::endl;
        largeur = settings.largeur;
        hauteur = settings.hauteur;
        fullscr = settings.fullscr;
        antialia = settings.antialia;
    }
    if (!Settings::windowSizeValid(largeur, hauteur)) {
        std::cerr << Settings::kFile << ": window size " << largeur << "x" << hauteur << " is out of range, using "
                  << Settings::kDefaultWidth << "x" << Settings::kDefaultHeight << std::endl;
        largeur = Settings::kDefaultWidth;
        hauteur = Settings::kDefaultHeight;
    }
    return setMode(true);
}

bool Aldisplay::piloteSansEcran(const char* driver, const char* demande)
{
    if (driver == nullptr)
        return false;
    const std::string nom(driver);
    if (nom != "offscreen" && nom != "dummy")
        return false;
    return demande == nullptr || nom != demande;
}

bool Aldisplay::reinitialiserVideo()
{
    if (Settings::windowSizeValid(largeurt, hauteurt)) {
        largeur = largeurt;
        hauteur = hauteurt;
    } else {
        std::cerr << "video: window size " << largeurt << "x" << hauteurt << " is out of range, keeping "
                  << largeur << "x" << hauteur << std::endl;
    }
    // Face culling is left as the new context has it; what needs it turns it on.
    const bool ok = setMode(false);

    // Keep the sound and music switches of the old file, whatever its first
    // four values hold.
    Settings settings;
    settings.readSwitches();
    settings.largeur = largeur;
    settings.hauteur = hauteur;
    settings.fullscr = fullscr;
    settings.antialia = antialia;
    settings.write();
    return ok;
}

bool Aldisplay::setMode(bool cullFaces)
{
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    demanderSynchro();
    Uint32 flags = SDL_OPENGL;
    if (fullscr != 0)
        flags |= SDL_FULLSCREEN;

    if (antialia != 0) {
        // The most samples the display offers at this size, depth and
        // stencil. A count it does not have either sets no mode or gives a
        // window without them (SDL 1.2 on SDL 2 draws through a framebuffer of
        // its own, which it then makes without). Once asked, the request
        // stays for every later mode of the run: the count taken.
        int pris = -1;
        for (int n : kEchantillons) {
            demanderEchantillons(n);
            if (SDL_SetVideoMode(largeur, hauteur, 32, flags) == nullptr)
                continue;
            GLint obtenus = 0;
            glGetIntegerv(GL_SAMPLES, &obtenus);
            // The refused framebuffer's error is not the game's.
            while (glGetError() != GL_NO_ERROR) {
            }
            if (n == 0 || obtenus > 0) {
                pris = n == 0 ? 0 : obtenus;
                break;
            }
        }
        m_videoReady = pris >= 0;
        if (m_videoReady) {
            if (pris >= kEchantillons[0])
                std::cerr << "antialiasing: " << pris << " samples" << std::endl;
            else if (pris > 0)
                std::cerr << "antialiasing: " << kEchantillons[0] << " samples not offered, " << pris << " taken"
                          << std::endl;
            else
                std::cerr << "antialiasing: no multisample mode offered, the window has none" << std::endl;
        }
    } else {
        m_videoReady = SDL_SetVideoMode(largeur, hauteur, 32, flags) != nullptr;
    }
    if (!m_videoReady) {
        std::cerr << "can't set video mode " << largeur << "x" << hauteur << (fullscr ? " full screen" : "")
                  << (antialia ? " with antialiasing" : "") << ": " << SDL_GetError() << std::endl;
        // A plain window of the default size is the last resort.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        largeur = Settings::kDefaultWidth;
        hauteur = Settings::kDefaultHeight;
        fullscr = 0;
        antialia = 0;
        m_videoReady = SDL_SetVideoMode(largeur, hauteur, 32, SDL_OPENGL) != nullptr;
        if (!m_videoReady) {
            std::cerr << "can't open any window: " << SDL_GetError() << std::endl;
            return false;
        }
        std::cerr << "using a " << largeur << "x" << hauteur << " window instead" << std::endl;
    }
    ++s_contextGeneration;
    garderPiloteGl();
    garderMemoireDeRendu();
    setProjection(cullFaces);
    return true;
}

void Aldisplay::setProjection(bool cullFaces)
{
    glViewport(0, 0, largeur, hauteur);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, static_cast<double>(largeur) / hauteur, kNear, kFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    if (cullFaces)
        glEnable(GL_CULL_FACE);
}

void Aldisplay::activelight(bool b)
{
    if (!b) {
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        return;
    }
    glShadeModel(GL_SMOOTH);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);

    const GLfloat globalAmbient[] = {0.2f, 0.2f, 0.2f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, globalAmbient);

    const GLfloat ambient[] = {0.4f, 0.4f, 0.4f, 1.0f};
    const GLfloat diffuse[] = {0.8f, 0.8f, 0.8f, 1.0f};
    const GLfloat specular[] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.000001f);

    const GLfloat material[] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat none[] = {0.0f, 0.0f, 0.0f, 0.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, material);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material);
    glMaterialfv(GL_FRONT, GL_SPECULAR, none);
    glMaterialfv(GL_FRONT, GL_EMISSION, none);
    // The shininess GL keeps by default; with no specular colour it shows nowhere.
    glMaterialf(GL_FRONT, GL_SHININESS, 0.0f);
}
