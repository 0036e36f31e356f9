#ifndef ORVANE_TESTS_ENGINE_PRESENTATIONGL_H
#define ORVANE_TESTS_ENGINE_PRESENTATIONGL_H

// Small helpers of the presentation GL tests: pictures written into the
// test's working directory and a plain 3D view.

#include "support/GlTestWindow.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace presgl {

// A plain picture of one colour at a relative path under the working
// directory (BMP bytes: the picture loader reads them whatever the extension).
inline bool writePicture(const std::string& path, int r, int g, int b, int size = 16)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, size, size, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
    if (!s)
        return false;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, static_cast<Uint8>(r), static_cast<Uint8>(g),
                                        static_cast<Uint8>(b)));
    const bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Clears to a colour and sets the 70-degree view from eye towards at, z up,
// with the engine's usual states.
inline void beginFrame(double r, double g, double b, const double eye[3], const double at[3])
{
    glViewport(0, 0, gltest::kWidth, gltest::kHeight);
    glClearColor(static_cast<GLfloat>(r), static_cast<GLfloat>(g), static_cast<GLfloat>(b), 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(70, static_cast<double>(gltest::kWidth) / gltest::kHeight, 0.01, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], at[0], at[1], at[2], 0, 0, 1);
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColor4f(1, 1, 1, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
}

inline bool near(const gltest::Rgb& p, int r, int g, int b, int tol = 12)
{
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

// Pixels of the frame within tol of a colour, in a rectangle.
inline int countNear(const std::vector<unsigned char>& px, int r, int g, int b, int tol, int x0 = 0, int y0 = 0,
                     int x1 = gltest::kWidth, int y1 = gltest::kHeight)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (near(gltest::pixel(px, x, y), r, g, b, tol))
                ++n;
    return n;
}

} // namespace presgl

#endif
