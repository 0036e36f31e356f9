// Preloaded into the real game by an end-to-end test: a renderer whose
// fences never signal. The game looks its fence calls up through
// SDL_GL_GetProcAddress; this library answers that lookup for
// glClientWaitSync with a wait that sleeps a second whatever it is asked
// (a slow renderer's wait) and always answers GL_TIMEOUT_EXPIRED, and writes
// one line on the error stream the first time the game waits on it. Every
// other lookup goes to SDL. From that wait on, each frame the game shows
// (SDL_GL_SwapBuffers) is told on the error stream too.
#include <GL/gl.h>
#include <GL/glext.h>

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

std::atomic<bool> g_dit{false};

GLenum sansReponse(GLsync, GLbitfield, GLuint64 timeout)
{
    if (!g_dit.exchange(true)) {
        static const char ligne[] = "fence stand-in: the renderer never answers\n";
        const ssize_t ignore = write(2, ligne, sizeof ligne - 1);
        (void)ignore;
    }
    (void)timeout;
    timespec t{1, 0};
    while (nanosleep(&t, &t) != 0) {
    }
    return GL_TIMEOUT_EXPIRED;
}

} // namespace

extern "C" void* SDL_GL_GetProcAddress(const char* proc)
{
    using Lookup = void* (*)(const char*);
    static const Lookup sdl = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress"));
    if (proc != nullptr && std::strcmp(proc, "glClientWaitSync") == 0)
        return reinterpret_cast<void*>(&sansReponse);
    return sdl != nullptr ? sdl(proc) : nullptr;
}

extern "C" void SDL_GL_SwapBuffers(void)
{
    using Swap = void (*)(void);
    static const Swap sdl = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers"));
    if (g_dit.load()) {
        static const char ligne[] = "fence stand-in: a frame was shown\n";
        const ssize_t ignore = write(2, ligne, sizeof ligne - 1);
        (void)ignore;
    }
    if (sdl != nullptr)
        sdl();
}
