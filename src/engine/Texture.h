#ifndef ORVANE_ENGINE_TEXTURE_H
#define ORVANE_ENGINE_TEXTURE_H

#include <string>

struct SDL_Surface;
class Gtexture;

// Loads the picture at `path` into a new OpenGL texture (RGBA, bottom row
// first, mipmapped when useMipMap) and returns its name; 0 when the picture
// cannot be read or no GL context is current.
unsigned int loadTexture(const std::string& path, bool useMipMap);

// A new surface of the same size and format whose rows are those of `surface`
// in reverse order; the caller frees both. Null when it cannot be made.
SDL_Surface* flipSurface(SDL_Surface* surface);

// True while a window with an OpenGL context is open, so GL calls are allowed.
bool glContextReady();

// The texels of level 0 of the GL texture `id` (largeur x hauteur) whose
// component `canal` (GL_ALPHA, GL_LUMINANCE...) is not 0, as [i0, i1) across
// and [j0, j1) up. False when none is. Binds the texture directly.
bool texelsNonNuls(unsigned id, int largeur, int hauteur, unsigned canal, int& i0, int& i1, int& j0, int& j1);

// One OpenGL texture identified by the relative path it was loaded from.
class Texture
{
public:
    // An unloaded texture when chemin is empty, otherwise loaded at once.
    explicit Texture(const std::string& chemin = "");
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Loads the picture at c (with mipmaps) and logs the outcome. A path that
    // the data path gate refuses is treated as a missing file.
    void load(const std::string& c);
    // Binds through the cache's last-bound shortcut; a texture without a
    // cache is never bound. force binds even when it is the last bound.
    void bind(bool force = false);
    void setGtext(Gtexture* gtext) { m_gtext = gtext; }
    Gtexture* getGtext() const { return m_gtext; }
    const std::string& getChemin() const { return m_chemin; }
    unsigned int getId() const { return m_id; }
    // Linear filters and clamp-to-edge on both axes (binds directly).
    void cleanBorders();
    // The texels of the full-size picture whose alpha is not 0, widened by
    // marge texels on each side (within the picture), as texture coordinates
    // [s0, s1] across and [t0, t1] up. False, with the whole picture, when
    // none is or it cannot be read (binds directly).
    bool partieVisible(int marge, double& s0, double& t0, double& s1, double& t1) const;
    // The full-size picture's width and height in texels (0 when not loaded;
    // binds directly).
    void taille(int& largeur, int& hauteur) const;
    // Deletes the GL texture name; only valid in the context it was made in.
    void release();
    // Forgets the GL name without deleting it (its context is gone).
    void forget() { m_id = 0; }

private:
    Gtexture* m_gtext = nullptr;
    std::string m_chemin;
    unsigned int m_id = 0;
};

#endif
