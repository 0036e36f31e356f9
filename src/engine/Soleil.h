#ifndef ORVANE_ENGINE_SOLEIL_H
#define ORVANE_ENGINE_SOLEIL_H

#include <string>

#include "engine/Vector3D.h"

// The sun or the moon of a sky: a far sphere drawn lit and unlit, a glow made
// from a small picture of it, light 0 at its place and the scene's material
// for its type ("sun", "moon", "orange", "no sun").
class Soleil
{
public:
    static constexpr int kGlowSize = 128;

    // Makes the glow texture (a GL context must be current).
    void initialiser();
    // A new empty 128 x 128 RGBA texture with linear filters.
    unsigned int EmptyTexture();
    void setType(const std::string& type) { m_type = type; }
    const std::string& getType() const { return m_type; }
    void setResolution(int larg, int haut)
    {
        m_larg = larg;
        m_haut = haut;
    }
    void setDirecteur(Vector3D d) { m_directeur = d; }
    // Logs the position as "sun pos set" and moves the sphere there.
    void setPos(Vector3D pos);
    Vector3D getPos() const { return m_position; }
    Vector3D getDir() const { return m_directeur; }
    void updateTime(double f) { ft = f; }
    // Each coordinate grows by ft x argument x direction.
    void deplacer(double x, double y, double z);

    void sphere(int materiel);
    // Draws the sphere into the window's lower-left 128 x 128 corner and
    // copies that corner (its luminance) into the glow texture, then clears
    // the window. fondNoir tells that the corner was cleared with a red of
    // 0: with the sphere out of view the copy could only be black, and it is
    // skipped (the renderer need not finish the frame's work first); the
    // glow then draws nothing.
    void RenderToTexture(bool fondNoir = false);
    void DrawBlur(int times, float inc);
    void ViewOrtho();
    void ViewPerspective();
    void lumiere();

    // Whether a glow texture of the current GL context exists.
    bool hasGlow() const;
    // Frees the glow texture and the spheres' lists (when its context still exists) so the next
    // initialiser makes a new one.
    void clean();

    // Glow layers and step the type imposes on DrawBlur (others keep them).
    static void blurFor(const std::string& type, int& times, float& inc);
    // Quads DrawBlur draws for that many layers.
    static int blurQuads(int times);

private:
    // The material of the type (what sphere() sets before drawing).
    bool materiau(unsigned char couleur[3]);
    // The list drawing a sphere (0 textured, radius 15; 1 plain, radius 18),
    // made once per GL context.
    unsigned listeSphere(int materiel);

    double ft = 0;
    unsigned listes = 0;  // two lists: the spheres
    unsigned listesGeneration = 0;
    bool lueurNoire = false;  // the last copy was skipped: the glow texture is black
    unsigned int BlurTexture = 0;
    unsigned blurGeneration = 0;
    Vector3D m_position{280, 280, 200};
    Vector3D m_directeur{0, 0, 1};
    double rota = 0;
    std::string m_type;
    int m_larg = 640;
    int m_haut = 480;
};

#endif
