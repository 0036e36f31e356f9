// The route programs make no picture. No verdict of a route reads one, and
// making it was most of a route's processor time; yet the game's loop runs
// its whole drawing code every frame, as the game does (the hero's punch
// lands at a frame of its drawn animation, the camera settles the view that
// W follows, an object out of view is not drawn and so not moved by its
// drawing). What is left out is only what makes pixels: Mesa runs its
// renderer that draws nothing (GALLIUM_NOOP, in the program's own thread),
// and the calls that hand it vertices (glBegin to glEnd, glVertex, glNormal,
// glTexCoord, glDrawArrays, glDrawElements: GLU's shapes make theirs through
// these too) return at once. No state the game reads back comes from them:
// the matrices, the lists, the textures and their sizes are Mesa's as ever.
//
// ORVANE_ROUTE_PICTURE=1 draws the picture for real: the calls go on to the
// GL library. The check that the play is the same both ways runs so
// (routes/same_play_check.cmake).
#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace {

bool routeDrawsPicture()
{
    static const bool oui = [] {
        const char* v = std::getenv("ORVANE_ROUTE_PICTURE");
        return v != nullptr && std::strcmp(v, "1") == 0;
    }();
    return oui;
}

// Before the window opens: the renderer is chosen when the first GL context is made.
const bool g_rendererChosen = [] {
    if (!routeDrawsPicture()) {
        ::setenv("GALLIUM_NOOP", "1", 1);
        ::setenv("GALLIUM_THREAD", "0", 1);
    }
    return true;
}();

// The GL library's own function of that name.
template <typename F>
F glLibrary(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

#define ORVANE_VERTEX_CALL(name, params, args)                                   \
    void name params                                                             \
    {                                                                            \
        if (routeDrawsPicture()) {                                               \
            static const auto f = glLibrary<void(*) params>(#name);              \
            f args;                                                              \
        }                                                                        \
    }

ORVANE_VERTEX_CALL(glBegin, (GLenum mode), (mode))
ORVANE_VERTEX_CALL(glEnd, (), ())
ORVANE_VERTEX_CALL(glVertex2d, (GLdouble x, GLdouble y), (x, y))
ORVANE_VERTEX_CALL(glVertex2f, (GLfloat x, GLfloat y), (x, y))
ORVANE_VERTEX_CALL(glVertex3d, (GLdouble x, GLdouble y, GLdouble z), (x, y, z))
ORVANE_VERTEX_CALL(glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
ORVANE_VERTEX_CALL(glVertex3dv, (const GLdouble* v), (v))
ORVANE_VERTEX_CALL(glVertex3fv, (const GLfloat* v), (v))
ORVANE_VERTEX_CALL(glNormal3d, (GLdouble x, GLdouble y, GLdouble z), (x, y, z))
ORVANE_VERTEX_CALL(glNormal3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
ORVANE_VERTEX_CALL(glNormal3dv, (const GLdouble* v), (v))
ORVANE_VERTEX_CALL(glNormal3fv, (const GLfloat* v), (v))
ORVANE_VERTEX_CALL(glTexCoord2d, (GLdouble s, GLdouble t), (s, t))
ORVANE_VERTEX_CALL(glTexCoord2f, (GLfloat s, GLfloat t), (s, t))
ORVANE_VERTEX_CALL(glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
ORVANE_VERTEX_CALL(glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
                   (mode, count, type, indices))
