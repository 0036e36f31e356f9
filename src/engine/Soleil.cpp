/*
 * Draws the sun or moon of a sky, the glow around it and the light it casts. RenderToTexture draws
 * the lit sphere into a small corner of the window, copies that corner into BlurTexture and clears
 * the window; DrawBlur then stretches the picture over the window in fading, additive layers. Both
 * return at once until initialiser has made the texture in the current GL context. The texture and
 * the sphere lists each remember the context generation they were made in, and are deleted only
 * while it is still current. The viewport and the layers rely on the size given to setResolution.
 */
#include "engine/Soleil.h"

#include "engine/Aldisplay.h"
#include "engine/Frustum.h"
#include "engine/Texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <vector>

namespace {

void drawSphere(double radius, int slices, int stacks, bool textured)
{
    GLUquadric* q = gluNewQuadric();
    if (!q)
        return;
    gluQuadricTexture(q, textured ? GL_TRUE : GL_FALSE);
    gluSphere(q, radius, slices, stacks);
    gluDeleteQuadric(q);
}

} // namespace

void Soleil::setPos(Vector3D pos)
{
    pos.write("sun pos set");
    m_position = pos;
}

// Each axis moves by ft times its argument, weighted by the direction: with ft 0.5, z 2 and
// direction (0, 0, 1) only Z changes, by 1. Nothing moves until updateTime has set ft, which
// starts at 0.
void Soleil::deplacer(double x, double y, double z)
{
    m_position.X += ft * x * m_directeur.X;
    m_position.Y += ft * y * m_directeur.Y;
    m_position.Z += ft * z * m_directeur.Z;
}

unsigned int Soleil::EmptyTexture()
{
    GLuint name = 0;
    std::vector<unsigned char> data(static_cast<size_t>(kGlowSize) * kGlowSize * 4, 0);
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, kGlowSize, kGlowSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    // The default minifying filter expects mipmaps; with only level 0 filled, the texture would be
    // incomplete without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}

void Soleil::initialiser()
{
    // Must come first: overwriting BlurTexture would lose the name of the earlier texture.
    clean();
    BlurTexture = EmptyTexture();
    blurGeneration = Aldisplay::contextGeneration();
}

// A non-zero name is not enough, since a name kept from an earlier context may stand for another
// texture in the current one.
bool Soleil::hasGlow() const
{
    return BlurTexture != 0 && blurGeneration == Aldisplay::contextGeneration() && glContextReady();
}

void Soleil::clean()
{
    // Asked before BlurTexture is zeroed, as hasGlow reads it. Names of a lost context are only
    // forgotten: deleting them could hit objects of the new one.
    if (hasGlow())
        glDeleteTextures(1, &BlurTexture);
    BlurTexture = 0;
    lueurNoire = false;
    if (listes != 0 && listesGeneration == Aldisplay::contextGeneration() && glContextReady())
        glDeleteLists(listes, 2);
    listes = 0;
}

// The specular colour is set for every type, the ambient and diffuse ones only for a known type.
// On false the previous material stays, and sphere() leaves the current colour alone.
bool Soleil::materiau(unsigned char colour[3])
{
    const GLfloat specular[] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    GLfloat material[4] = {0, 0, 0, 0};
    bool known = true;
    colour[0] = 255;
    colour[1] = 245;
    colour[2] = 135;
    if (m_type == "sun") {
        material[0] = 0.8f;
        material[1] = 0.6f;
        material[2] = 0.4f;
        material[3] = 1;
    } else if (m_type == "moon" || m_type == "orange") {
        material[0] = material[1] = material[2] = material[3] = 1;
        if (m_type == "moon")
            colour[1] = colour[2] = 255;
    } else {
        known = false;
    }
    if (known)
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
    return known;
}

unsigned Soleil::listeSphere(int materiel)
{
    if (listes == 0 || listesGeneration != Aldisplay::contextGeneration()) {
        // One block of two consecutive names: listes is the textured sphere, listes + 1 the plain
        // one, and clean() deletes both from the first.
        listes = glGenLists(2);
        listesGeneration = Aldisplay::contextGeneration();
        // With no list to call, sphere() draws nothing and the next call tries again.
        if (listes == 0)
            return 0;
        glNewList(listes, GL_COMPILE);
        drawSphere(15, 20, 20, true);
        glEndList();
        glNewList(listes + 1, GL_COMPILE);
        drawSphere(18, 20, 20, false);
        glEndList();
    }
    return listes + (materiel == 0 ? 0 : 1);
}

void Soleil::sphere(int materiel)
{
    GLubyte colour[3];
    const bool known = materiau(colour);
    // Out of view it colours no pixel (18 holds both spheres): only the
    // state its drawing leaves is set.
    Frustum vue;
    vue.depuisGL();
    if (!vue.voitSphere(m_position, 18)) {
        if (materiel == 0) {
            glBindTexture(GL_TEXTURE_2D, 0);
        } else {
            glColor3ub(255, 255, 255);
            glEnable(GL_LIGHTING);
        }
        return;
    }

    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z);
    if (materiel == 0) {
        glBindTexture(GL_TEXTURE_2D, 0);
        if (const unsigned l = listeSphere(0))
            glCallList(l);
    } else {
        // The plain sphere shows its flat colour, so lighting is off around it; white and lighting
        // come back for what is drawn next.
        glDisable(GL_LIGHTING);
        if (known)
            glColor3ub(colour[0], colour[1], colour[2]);
        if (const unsigned l = listeSphere(1))
            glCallList(l);
        glColor3ub(255, 255, 255);
        glEnable(GL_LIGHTING);
    }
    glPopMatrix();
}

void Soleil::RenderToTexture(bool fondNoir)
{
    if (!hasGlow())
        return;
    glViewport(0, 0, kGlowSize, kGlowSize);
    Frustum vue;
    if (fondNoir)
        vue.depuisGL();
    // Only the textured sphere, of radius 15, would be drawn here, so the test can be tighter than
    // the 18 used in sphere().
    if (fondNoir && !vue.voitSphere(m_position, 15)) {
        // What the sphere would leave: its material and no texture, then the glow's.
        GLubyte colour[3];
        materiau(colour);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindTexture(GL_TEXTURE_2D, BlurTexture);
        lueurNoire = true;
    } else {
        sphere(0);
        glBindTexture(GL_TEXTURE_2D, BlurTexture);
        // A luminance copy takes the red component, which is why fondNoir is about red. The call
        // also redefines the texture, replacing its RGBA storage.
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, 0, 0, kGlowSize, kGlowSize, 0);
        lueurNoire = false;
    }
    glClearColor(0, 0, 0, 0.5f);
    // glClear ignores the viewport, so this wipes the whole window and not just the glow's corner.
    glClear(Aldisplay::kEffacement);
    glViewport(0, 0, m_larg, m_haut);
}

void Soleil::blurFor(const std::string& type, int& times, float& inc)
{
    if (type == "sun" || type == "orange") {
        times = 10;
        inc = 0.1f;
    } else if (type == "moon") {
        times = 5;
        inc = 0.02f;
    }
}

// Counts as the loop of DrawBlur does, which passes over layer 4: 10 times give 9 steps and 8
// quads, 5 give 4 quads, 1 or less gives none. The two loops must change together.
int Soleil::blurQuads(int times)
{
    int quads = 0;
    for (int num = 0; num < times - 1; ++num)
        if (num != 4)
            ++quads;
    return quads;
}

// Window pixels with the origin at the top left and y downwards. Both matrices are pushed, so each
// call needs a matching ViewPerspective.
void Soleil::ViewOrtho()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, m_larg, m_haut, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void Soleil::ViewPerspective()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

namespace {

// The texels of the glow picture that are lit, widened by one for the linear
// filter: [i0, i1) across, [j0, j1) up. Black texels add nothing to the
// window, so the layers need only cover the lit part. False when none is lit.
bool partieAllumee(unsigned texture, int cote, int& i0, int& i1, int& j0, int& j1)
{
    if (!texelsNonNuls(texture, cote, cote, GL_LUMINANCE, i0, i1, j0, j1))
        return false;
    // The widening stops at the picture's edges: lit texels [0, 60) become [0, 61).
    i0 = std::max(0, i0 - 1);
    j0 = std::max(0, j0 - 1);
    i1 = std::min(cote, i1 + 1);
    j1 = std::min(cote, j1 + 1);
    return true;
}

} // namespace

void Soleil::DrawBlur(int times, float inc)
{
    if (!hasGlow())
        return;
    blurFor(m_type, times, inc);
    int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    // A skipped copy leaves an older picture in the texture, so lueurNoire is tested before the
    // texels are looked at.
    const bool allume = !lueurNoire && partieAllumee(BlurTexture, kGlowSize, i0, i1, j0, j1);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, BlurTexture);
    ViewOrtho();
    float spost = inc;
    // For the sun, with 10 times, the step is 0.02 and the layers fade from 0.18 down to 0.02.
    const float alphainc = 0.2f / static_cast<float>(times);
    float alpha = 0.2f - alphainc;
    const double W = m_larg, H = m_haut;
    // The texture coordinates the last whole layer would leave current (what
    // is drawn next without its own coordinates samples there).
    bool couche = false;
    float derniere = 0;
    glBegin(GL_QUADS);
    for (int num = 0; num < times - 1; ++num) {
        // With the sun's step of 0.1, layer 4 has spost at about one half, where e is about 0 and
        // the divisions below break down.
        if (num != 4) {
            couche = true;
            derniere = 1 - spost;
        }
        if (num != 4 && allume) {
            // Each layer stretches [spost, 1 - spost] of the picture over the
            // window (t downwards); only the part showing the lit texels is drawn,
            // with the coordinates the whole layer has there.
            // Past the middle (spost above one half) a layer shows the picture
            // mirrored: the lit part's ends swap.
            const double e = 1.0 - 2.0 * spost;
            // With spost 0.1, e is 0.8: texel 32 of 128 in a window 640 wide lands at (0.25 - 0.1)
            // / 0.8 * 640 = 120. For y the ends j1 and j0 trade places, because texel rows go up
            // and the window's y goes down.
            const double x0 = (static_cast<double>(i0) / kGlowSize - spost) / e * W;
            const double x1 = (static_cast<double>(i1) / kGlowSize - spost) / e * W;
            const double y0 = (1.0 - spost - static_cast<double>(j1) / kGlowSize) / e * H;
            const double y1 = (1.0 - spost - static_cast<double>(j0) / kGlowSize) / e * H;
            const double xa = std::max(0.0, std::min(x0, x1)), xb = std::min(W, std::max(x0, x1));
            const double ya = std::max(0.0, std::min(y0, y1)), yb = std::min(H, std::max(y0, y1));
            if (xa < xb && ya < yb) {
                // The inverse of the mapping above, taken after clamping to the window: x 120
                // gives 0.1 + 0.8 * 120 / 640 = 0.25, texel 32 again.
                const double sa = spost + e * xa / W, sb = spost + e * xb / W;
                const double ta = 1.0 - spost - e * ya / H, tb = 1.0 - spost - e * yb / H;
                glColor4f(1, 1, 1, alpha);
                glTexCoord2d(sa, ta);
                glVertex2d(xa, ya);
                glTexCoord2d(sa, tb);
                glVertex2d(xa, yb);
                glTexCoord2d(sb, tb);
                glVertex2d(xb, yb);
                glTexCoord2d(sb, ta);
                glVertex2d(xb, ya);
            }
        }
        spost += inc;
        alpha -= alphainc;
    }
    glEnd();
    // Done even when no quad was drawn, so the state left does not depend on what was lit. For the
    // sun the last layer has spost 0.9, which leaves 0.1.
    if (couche)
        glTexCoord2f(derniere, derniere);
    ViewPerspective();
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Soleil::lumiere()
{
    GLfloat ambient[4] = {0.3f, 0.3f, 0.3f, 1};
    GLfloat diffuse[4] = {0.3f, 0.3f, 0.3f, 1};
    if (m_type == "sun") {
        ambient[0] = ambient[1] = ambient[2] = 0.8f;
        diffuse[0] = diffuse[1] = diffuse[2] = 0.9f;
    } else if (m_type == "moon" || m_type == "orange") {
        diffuse[0] = diffuse[1] = diffuse[2] = 0.7f;
    }
    const GLfloat none[] = {0, 0, 0, 0};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
    const GLfloat position[] = {static_cast<GLfloat>(m_position.X), static_cast<GLfloat>(m_position.Y),
                                static_cast<GLfloat>(m_position.Z), 1};
    // GL transforms the position by the current model-view matrix, so the camera must already be
    // set when this runs. The last component, 1, makes it a point light, which attenuation needs.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    // With the default constant term of 1, the light falls to half at a distance of 1000: 1 / (1 +
    // 0.000001 * 1000 * 1000).
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.000001f);
}
