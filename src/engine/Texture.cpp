/*
 * Turns picture files into OpenGL textures and measures the texels they hold. Pixels pass from the
 * decoded picture through a conversion to four bytes per pixel and a reversal of the rows to the
 * upload, and the texture object keeps the resulting GL name, 0 meaning not loaded. Ordinary
 * binding goes through a cache that remembers the last bound texture; taille, partieVisible and
 * cleanBorders bind directly and then clear that memory. Uploads, size queries and deletions are
 * skipped while no GL context is open.
 */
#include "engine/Texture.h"

#include "engine/DataPath.h"
#include "engine/GTemps.h"
#include "engine/Gtexture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

// SDL 1.2 gives a null surface until a video mode is set, and a mode set without the OpenGL flag
// has no context, so both are tested.
bool glContextReady()
{
    const SDL_Surface* screen = SDL_GetVideoSurface();
    return screen != nullptr && (screen->flags & SDL_OPENGL) != 0;
}

// Row y lands in row h - 1 - y: with 4 rows, row 0 goes to row 3. OpenGL takes the first row of an
// upload as the bottom one, hence the reversal. A null surface gives null, so a failed conversion
// can be passed straight in.
SDL_Surface* flipSurface(SDL_Surface* surface)
{
    if (!surface)
        return nullptr;
    const SDL_PixelFormat* f = surface->format;
    SDL_Surface* flipped = SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, f->BitsPerPixel,
                                                f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (!flipped)
        return nullptr;
    SDL_LockSurface(surface);
    SDL_LockSurface(flipped);
    // Pixel bytes of one row without its padding, as the two surfaces may have different pitches.
    const size_t rowBytes = static_cast<size_t>(surface->w) * f->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        const Uint8* from = static_cast<const Uint8*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        Uint8* to = static_cast<Uint8*>(flipped->pixels) + static_cast<size_t>(surface->h - 1 - y) * flipped->pitch;
        std::memcpy(to, from, rowBytes);
    }
    SDL_UnlockSurface(flipped);
    SDL_UnlockSurface(surface);
    return flipped;
}

unsigned int loadTexture(const std::string& path, bool useMipMap)
{
    // A folder or pipe named as a picture would hold the loader for ever.
    if (!regularFile(path, "picture"))
        return 0;
    SDL_Surface* picture = IMG_Load(path.c_str());
    if (!picture)
        return 0;

    // Four bytes per pixel in memory order red, green, blue, alpha.
    SDL_PixelFormat format;
    std::memset(&format, 0, sizeof format);
    format.BitsPerPixel = 32;
    format.BytesPerPixel = 4;
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    // A mask reads the pixel as one 32-bit number, so the order of the masks depends on the
    // machine's byte order; red must come first in memory for GL_RGBA with unsigned bytes.
    format.Rmask = 0x000000FF;
    format.Gmask = 0x0000FF00;
    format.Bmask = 0x00FF0000;
    format.Amask = 0xFF000000;
#else
    format.Rmask = 0xFF000000;
    format.Gmask = 0x00FF0000;
    format.Bmask = 0x0000FF00;
    format.Amask = 0x000000FF;
#endif
    // The shift is the count of zero bits below the mask: 0x0000FF00 gives 8.
    format.Rshift = __builtin_ctz(format.Rmask);
    format.Gshift = __builtin_ctz(format.Gmask);
    format.Bshift = __builtin_ctz(format.Bmask);
    format.Ashift = __builtin_ctz(format.Amask);
    format.alpha = 255;
    SDL_Surface* rgba = SDL_ConvertSurface(picture, &format, SDL_SWSURFACE);
    SDL_Surface* flipped = flipSurface(rgba);

    GLuint name = 0;
    // Without a context GL calls are undefined: the texture stays unloaded.
    if (flipped && glContextReady()) {
        glGenTextures(1, &name);
        if (name != 0) {
            glBindTexture(GL_TEXTURE_2D, name);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // The row length is counted in pixels, hence the division by 4. It is GL state that
            // outlives this upload, so it goes back to 0 below.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, flipped->pitch / 4);
            SDL_LockSurface(flipped);
            if (useMipMap) {
                gluBuild2DMipmaps(GL_TEXTURE_2D, 4, flipped->w, flipped->h, GL_RGBA, GL_UNSIGNED_BYTE,
                                  flipped->pixels);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            } else {
                glTexImage2D(GL_TEXTURE_2D, 0, 4, flipped->w, flipped->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             flipped->pixels);
                // The default minifying filter needs mipmaps; with level 0 alone the texture would
                // be incomplete.
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            }
            SDL_UnlockSurface(flipped);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
    }
    SDL_FreeSurface(flipped);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(picture);
    return name;
}

Texture::Texture(const std::string& chemin)
{
    if (!chemin.empty())
        load(chemin);
}

void Texture::load(const std::string& c)
{
    const unsigned start = GTemps::now();
    // Kept even when loading fails, so the object still knows its path.
    m_chemin = c;
    const bool permis = checkDataPath(c, "data/", "texture");
    std::error_code ec;
    m_id = permis ? loadTexture(c, true) : 0;
    // Before the window opens (the cache's first entry) a picture that is
    // there simply waits unloaded: nothing to report.
    const bool sansFenetre = permis && !glContextReady() && std::filesystem::is_regular_file(c, ec);
    if (m_id != 0)
        std::cerr << "Texture " << printable(c) << "(" << (GTemps::now() - start) << "ms)." << std::endl;
    else if (!sansFenetre)
        std::cerr << "Echec du chargement de la texture " << printable(c) << " !" << std::endl;
}

void Texture::bind(bool force)
{
    if (!m_gtext)
        return;
    // The cache compares objects, not GL names: after m_id changes in the same object, only force
    // is sure to bind the new name.
    if (force || m_gtext->getLastBind() != this) {
        glBindTexture(GL_TEXTURE_2D, m_id);
        m_gtext->setLastBind(this);
    }
}

// The bounds start inverted, so the first hit sets them and no hit leaves i0 above i1. In a row of
// 8 where texels 3 and 5 are not 0, i0 ends at 3 and i1 at 6.
bool texelsNonNuls(unsigned id, int largeur, int hauteur, unsigned canal, int& i0, int& i1, int& j0, int& j1)
{
    std::vector<GLubyte> texels(static_cast<std::size_t>(largeur) * hauteur);
    GLint alignement = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignement);
    // The buffer holds one byte per texel with no padding; at an alignment of 4, a row of 5 texels
    // would take 8 bytes and overrun it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexImage(GL_TEXTURE_2D, 0, static_cast<GLenum>(canal), GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignement);
    i0 = largeur;
    j0 = hauteur;
    i1 = j1 = 0;
    for (int j = 0; j < hauteur; ++j)
        for (int i = 0; i < largeur; ++i)
            if (texels[static_cast<std::size_t>(j) * largeur + i] != 0) {
                i0 = std::min(i0, i);
                i1 = std::max(i1, i + 1);
                j0 = std::min(j0, j);
                j1 = std::max(j1, j + 1);
            }
    return i0 < i1;
}

void Texture::taille(int& largeur, int& hauteur) const
{
    largeur = hauteur = 0;
    if (m_id == 0 || !glContextReady())
        return;
    glBindTexture(GL_TEXTURE_2D, m_id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &largeur);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &hauteur);
    // The cache did not see this bind; if it kept its last texture, a later bind of that one would
    // be wrongly skipped.
    if (m_gtext)
        m_gtext->setLastBind(nullptr);
}

bool Texture::partieVisible(int marge, double& s0, double& t0, double& s1, double& t1) const
{
    // Every early return leaves these whole-picture coordinates in place.
    s0 = t0 = 0;
    s1 = t1 = 1;
    int w = 0, h = 0;
    taille(w, h);
    if (w <= 0 || h <= 0)
        return false;
    int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    const bool vu = texelsNonNuls(m_id, w, h, GL_ALPHA, i0, i1, j0, j1);
    if (m_gtext)
        m_gtext->setLastBind(nullptr);
    if (!vu)
        return false;
    // A negative margin counts as 0. With a width of 64, visible texels [10, 20) and a margin of
    // 2, s0 is 8 / 64 = 0.125 and s1 is 22 / 64 = 0.34375.
    marge = std::max(marge, 0);
    s0 = static_cast<double>(std::max(0, i0 - marge)) / w;
    s1 = static_cast<double>(std::min(w, i1 + marge)) / w;
    t0 = static_cast<double>(std::max(0, j0 - marge)) / h;
    t1 = static_cast<double>(std::min(h, j1 + marge)) / h;
    return true;
}

// This replaces the mipmap filter set by loadTexture, so the smaller levels are no longer sampled.
// Clamping keeps linear filtering from mixing in the opposite edge.
void Texture::cleanBorders()
{
    glBindTexture(GL_TEXTURE_2D, m_id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (m_gtext)
        m_gtext->setLastBind(nullptr);
}

void Texture::release()
{
    if (m_id != 0 && glContextReady()) {
        const GLuint name = m_id;
        glDeleteTextures(1, &name);
    }
    // Cleared even without a context, so a second release deletes nothing.
    m_id = 0;
}
