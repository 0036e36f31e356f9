#include "world/DecorStatique.h"

#include "engine/Frustum.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"
#include "world/Objet.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A unit square lying at its place, drawn the way scenery kinds draw: its
// texture bound through the cache first, no other state left behind. It tells
// its extent when asked to.
struct Dalle : Objet
{
    bool ditEtendue = true;
    void display() override
    {
        if (m_texture != nullptr)
            m_texture->bind(false);
        const Vector3D& p = m_position;
        glBegin(GL_QUADS);
        glTexCoord2d(0, 0);
        glVertex3d(p.X - 0.5, p.Y - 0.5, p.Z);
        glTexCoord2d(1, 0);
        glVertex3d(p.X + 0.5, p.Y - 0.5, p.Z);
        glTexCoord2d(1, 1);
        glVertex3d(p.X + 0.5, p.Y + 0.5, p.Z);
        glTexCoord2d(0, 1);
        glVertex3d(p.X - 0.5, p.Y + 0.5, p.Z);
        glEnd();
    }
    bool sphereDessin(Vector3D& centre, double& rayon) const override
    {
        centre = m_position;
        rayon = 0.75;
        return ditEtendue;
    }
};

using gltest::boundTexture;

// Pixel of the window centre of cell (x, y) in the top view.
gltest::Rgb at(const std::vector<unsigned char>& pixels, double x, double y)
{
    return gltest::pixel(pixels, static_cast<int>(x / 8 * gltest::kWidth), static_cast<int>(y / 8 * gltest::kHeight));
}

class DecorGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::display();
        gltest::writePicture("data/textures/decor_rouge.bmp", 0xFF0000);
        gltest::writePicture("data/textures/decor_vert.bmp", 0x00FF00);
        gltest::writePicture("data/textures/decor_jaune.bmp", 0xFFFF00);
        testsupport::CapturedErrors capture;
        for (const char* t : {"data/textures/decor_rouge.bmp", "data/textures/decor_vert.bmp",
                              "data/textures/decor_jaune.bmp"})
            textures.addTexture(t);
        capture.end();
    }
    void TearDown() override
    {
        decor.liberer();
        textures.delAll();
    }
    Dalle* dalle(double x, double y, const char* texture)
    {
        dalles.push_back(std::make_unique<Dalle>());
        Dalle* d = dalles.back().get();
        d->setGtexture(&textures);
        d->setPos(Vector3D(x, y, 0));
        if (texture != nullptr)
            d->setTexture(textures.getTexture(std::string("data/textures/") + texture));
        return d;
    }
    std::vector<Objet*> toutes() const
    {
        std::vector<Objet*> v;
        for (const auto& d : dalles)
            v.push_back(d.get());
        return v;
    }
    // Draws with the entering state fixed: yellow bound, the cache's shortcut cleared.
    std::vector<unsigned char> dessiner(bool parVue, GLint& lieeApres)
    {
        // Reading the pixels back may leave an error of its own.
        for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
        }
        gltest::topView(0, 8);
        textures.getTexture("data/textures/decor_jaune.bmp")->bind(true);
        if (parVue) {
            Frustum vue;
            vue.depuisGL();
            decor.dessiner(vue);
        } else {
            glCallList(decor.liste());
        }
        lieeApres = boundTexture();
        erreur = glGetError();
        return gltest::readPixels();
    }

    Gtexture textures;
    std::vector<std::unique_ptr<Dalle>> dalles;
    DecorStatique decor;
    GLenum erreur = GL_NO_ERROR;  // of the last drawing
};

TEST_F(DecorGl, SkippingWhatIsOutOfViewDrawsTheSamePicture)
{
    // Out of view, then an untextured square that draws with what it left bound.
    dalle(20, 4, "decor_rouge.bmp");
    dalle(1, 1, nullptr);
    dalle(3, 3, "decor_vert.bmp");
    dalle(-5, 3, "decor_rouge.bmp");
    dalle(5, 5, "decor_vert.bmp");
    dalle(6, 1, nullptr);
    // Out of view, but the only one not telling its extent: always drawn.
    Dalle* muette = dalle(30, 30, "decor_rouge.bmp");
    muette->ditEtendue = false;
    dalle(7, 7, nullptr);
    // The last one always runs, out of view or not.
    dalle(40, 40, "decor_vert.bmp");
    testsupport::CapturedErrors capture;
    decor.compiler(toutes());
    capture.end();
    ASSERT_NE(decor.liste(), 0u);
    ASSERT_EQ(glIsList(decor.liste()), GL_TRUE);

    GLint lieeEntiere = 0, lieeVue = 0;
    const auto entiere = dessiner(false, lieeEntiere);
    const auto vue = dessiner(true, lieeVue);
    EXPECT_EQ(decor.dessines(), 7u);
    EXPECT_TRUE(entiere == vue);
    EXPECT_EQ(lieeVue, lieeEntiere);
    // What the skipped squares left bound shows on the untextured ones.
    EXPECT_EQ(at(vue, 1, 1).r, 255);
    EXPECT_EQ(at(vue, 1, 1).g, 0);
    EXPECT_EQ(at(vue, 6, 1).g, 255);
    EXPECT_EQ(at(vue, 6, 1).r, 0);
    EXPECT_EQ(at(vue, 7, 7).r, 255);
    EXPECT_EQ(at(vue, 7, 7).g, 0);
    EXPECT_EQ(erreur, static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DecorGl, RecompilingAndFreeingReleaseTheLists)
{
    dalle(1, 1, "decor_vert.bmp");
    dalle(2, 2, nullptr);
    decor.compiler(toutes());
    const unsigned avant = decor.liste();
    ASSERT_NE(avant, 0u);
    decor.compiler(toutes());
    EXPECT_EQ(glIsList(avant + 1), GL_FALSE);
    const unsigned apres = decor.liste();
    EXPECT_EQ(glIsList(apres), GL_TRUE);
    EXPECT_EQ(glIsList(apres + 2), GL_TRUE);
    decor.liberer();
    EXPECT_EQ(decor.liste(), 0u);
    EXPECT_EQ(glIsList(apres), GL_FALSE);
    EXPECT_EQ(glIsList(apres + 2), GL_FALSE);

    // No objects: still one (empty) list for the whole scenery.
    decor.compiler({});
    EXPECT_NE(decor.liste(), 0u);
    Frustum vue;
    decor.dessiner(vue);
    EXPECT_EQ(decor.dessines(), 0u);
}

} // namespace
