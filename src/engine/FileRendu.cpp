#include "engine/FileRendu.h"

#include "engine/Aldisplay.h"
#include "engine/Texture.h"
#include "platform/Arret.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iostream>

namespace filerendu {

namespace {

// Drawing happens on the main thread only.
unsigned long g_enFile = 0;
unsigned long g_attentes = 0;
unsigned long g_plusLongue = 0;
unsigned long g_abandons = 0;

// The renderer's fences, where it has them: the wait at a budget's end is for
// the budget before, so the renderer draws one while the next is sent.
struct Barrieres
{
    PFNGLFENCESYNCPROC poser = nullptr;
    PFNGLCLIENTWAITSYNCPROC attendre = nullptr;
    PFNGLDELETESYNCPROC effacer = nullptr;
    unsigned generation = 0;  // the context they were looked up for
    bool lues = false;
    GLsync derniere = nullptr;  // set at the last budget's end, in that context
    bool muetDit = false;       // the renderer's silence was reported
};
Barrieres g_barrieres;
// A test's stand-in for the renderer's calls, or null.
const AppelsBarrieres* g_tenantLieu = nullptr;

bool avecBarrieres()
{
    Barrieres& b = g_barrieres;
    if (b.lues && b.generation == Aldisplay::contextGeneration())
        return b.poser != nullptr;
    // A new window's context: its fences are not those of the old one.
    b = Barrieres{};
    b.lues = true;
    b.generation = Aldisplay::contextGeneration();
    if (g_tenantLieu != nullptr) {
        b.poser = g_tenantLieu->poser;
        b.attendre = g_tenantLieu->attendre;
        b.effacer = g_tenantLieu->effacer;
        return b.poser != nullptr && b.attendre != nullptr && b.effacer != nullptr;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool sync = (version != nullptr && (version[0] > '3' || (version[0] == '3' && version[2] >= '2'))) ||
                      (extensions != nullptr && std::strstr(extensions, "GL_ARB_sync") != nullptr);
    if (!sync)
        return false;
    b.poser = reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync"));
    b.attendre = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(SDL_GL_GetProcAddress("glClientWaitSync"));
    b.effacer = reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync"));
    if (b.poser == nullptr || b.attendre == nullptr || b.effacer == nullptr)
        b.poser = nullptr;
    return b.poser != nullptr;
}

// Waits until the renderer has drawn what was sent before the last budget's
// end (without fences: everything sent), and marks this one's end. After
// SIGTERM nothing is waited for: the frame ends.
void attendre()
{
    if (arret::demande())
        return;
    if (!avecBarrieres()) {
        glFinish();
        return;
    }
    Barrieres& b = g_barrieres;
    if (b.derniere != nullptr) {
        // A slice at a time, until the renderer answers (or fails), SIGTERM
        // comes or the slices run out.
        GLenum r = GL_TIMEOUT_EXPIRED;
        unsigned tranches = 0;
        while (r == GL_TIMEOUT_EXPIRED && !arret::demande()) {
            if (tranches == kTranchesMax) {
                ++g_abandons;
                if (!b.muetDit) {
                    b.muetDit = true;
                    std::cerr << "renderer: nothing drawn for " << kTranchesMax * kTrancheNs / 1000000000ull
                              << " s; the drawing goes on without waiting for it" << std::endl;
                }
                break;
            }
            r = b.attendre(b.derniere, GL_SYNC_FLUSH_COMMANDS_BIT, kTrancheNs);
            ++tranches;
        }
        b.effacer(b.derniere);
        b.derniere = nullptr;
        if (arret::demande())
            return;
    }
    b.derniere = b.poser(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The renderer starts on this budget now.
    glFlush();
}

} // namespace

void envoi(unsigned long n)
{
    if (g_enFile > 0 && g_enFile + n > kTriangles && glContextReady()) {
        attendre();
        ++g_attentes;
        g_enFile = 0;
    }
    g_enFile += n;
    g_plusLongue = std::max(g_plusLongue, g_enFile);
}

void rattrape() { g_enFile = 0; }

unsigned long attentes() { return g_attentes; }

unsigned long plusLongueFile() { return g_plusLongue; }

unsigned long abandons() { return g_abandons; }

void effacer()
{
    g_enFile = 0;
    g_attentes = 0;
    g_plusLongue = 0;
    g_abandons = 0;
}

void remplacerBarrieres(const AppelsBarrieres* appels)
{
    // The fence still pending belongs to the calls that made it.
    Barrieres& b = g_barrieres;
    if (b.derniere != nullptr && b.effacer != nullptr)
        b.effacer(b.derniere);
    b = Barrieres{};
    g_tenantLieu = appels;
}

} // namespace filerendu
