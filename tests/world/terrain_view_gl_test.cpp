/*
 * Checks that drawing the terrain with a view frustum, which leaves out pieces outside the view,
 * gives the same picture and the same final GL state as drawing it whole. A test builds terrain
 * lines, passes them to charger, which reads them and calls loadFields, then calls dessiner once
 * without and once with the frustum and compares the results. Editor mode has to be set before
 * charger runs.
 */
#include "world/Grille.h"

#include "engine/Frustum.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The cells x0..x0+7, y 0..7 at height 0, x slowest, with a texture or none.
void bande(std::ostringstream& text, int x0, const std::string& texture)
{
    for (int x = x0; x < x0 + 8; ++x)
        for (int y = 0; y < 8; ++y) {
            text << "@ case: x: " << x << " y: " << y << " z: 0 s: 1 p: -1";
            if (!texture.empty())
                text << " text: " << texture;
            text << "\n";
        }
}

class TerrainVueGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::display();
        gltest::writePicture("data/textures/vue_vert.bmp", 0x00FF00);
        gltest::writePicture("data/textures/vue_rouge.bmp", 0xFF0000);
        gltest::writePicture("data/textures/vue_jaune.bmp", 0xFFFF00);
        // The see-through grid picture is known by its name.
        gltest::writePicture("data/textures/grille.png", 0x0000FF);
        testsupport::CapturedErrors capture;
        for (const char* t : {"data/textures/vue_vert.bmp", "data/textures/vue_rouge.bmp",
                              "data/textures/vue_jaune.bmp", "data/textures/grille.png"})
            textures.addTexture(t);
        capture.end();
    }
    void TearDown() override
    {
        grid.delAll();
        textures.delAll();
    }
    void charger(const std::string& lignes)
    {
        TokenReader in(lignes, "terrain");
        testsupport::CapturedErrors capture;
        grid.readCases(in, &textures);
        grid.loadFields();
        capture.end();
    }
    // Draws with the entering state fixed: yellow bound, alpha test passing all.
    std::vector<unsigned char> dessiner(bool parVue, GLint& lieeApres, GLint& alphaApres)
    {
        // glGetError returns one pending error per call, so old ones are drained first to keep
        // them out of erreur. The limit of 8 ends the loop even if errors keep coming.
        for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
        }
        gltest::topView(-0.5, 7.5);
        // No cell uses yellow, so yellow in the picture would mean a cell was drawn with the
        // texture bound on entry.
        textures.getTexture("data/textures/vue_jaune.bmp")->bind(true);
        // The drawing is expected to leave GL_GREATER, so starting from another function shows
        // that it was set.
        glAlphaFunc(GL_ALWAYS, 0);
        if (parVue) {
            Frustum vue;
            // Taken from the current GL view, so topView has to come first.
            vue.depuisGL();
            grid.displayGrille(vue);
        } else {
            grid.displayGrille();
        }
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &lieeApres);
        glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaApres);
        erreur = glGetError();
        return gltest::readPixels();
    }

    Gtexture textures;
    Grille grid;
    // Overwritten by each call of dessiner, so it tells of the latest draw.
    GLenum erreur = GL_NO_ERROR;
};

TEST_F(TerrainVueGl, LeavingOutPiecesOutOfViewDrawsTheSamePicture)
{
    std::ostringstream text;
    text << "@ ter_set: xmax: 48 ymax: 8 zmax: 4\n";
    // Out of view: green, with one see-through cell.
    text << "@ case: x: 20 y: 0 z: 0 s: 1 p: -1 text: data/textures/grille.png\n";
    bande(text, 21, "data/textures/vue_vert.bmp");
    // In view and untextured: drawn with what the cells before left bound.
    bande(text, 0, "");
    // Out of view, far right.
    bande(text, 30, "data/textures/vue_rouge.bmp");
    bande(text, 40, "data/textures/vue_vert.bmp");
    charger(text.str());
    ASSERT_GE(grid.morceaux(), 3u);

    GLint lieeEntier = 0, alphaEntier = 0, lieeVue = 0, alphaVue = 0;
    const auto entier = dessiner(false, lieeEntier, alphaEntier);
    const auto vue = dessiner(true, lieeVue, alphaVue);
    EXPECT_LT(grid.morceauxDessines(), grid.morceaux());
    EXPECT_GE(grid.morceauxDessines(), 2u);
    EXPECT_TRUE(entier == vue);
    EXPECT_EQ(lieeVue, lieeEntier);
    EXPECT_EQ(alphaEntier, GL_GREATER);
    EXPECT_EQ(alphaVue, GL_GREATER);
    EXPECT_EQ(erreur, static_cast<GLenum>(GL_NO_ERROR));
    // The view shows columns 0 to 7, which have no texture and take the one left bound by the
    // green band at 21 to 28. That band is out of view, so a skipped piece must still pass on its
    // texture: yellow or red here would give r = 255.
    const gltest::Rgb centre = gltest::pixel(vue, gltest::kWidth / 2, gltest::kHeight / 2);
    EXPECT_EQ(centre.g, 255);
    EXPECT_EQ(centre.r, 0);
}

TEST_F(TerrainVueGl, EverythingInViewDrawsEveryPiece)
{
    std::ostringstream text;
    text << "@ ter_set: xmax: 8 ymax: 8 zmax: 4\n";
    bande(text, 0, "data/textures/vue_rouge.bmp");
    for (int y = 0; y < 8; ++y)
        text << "@ case: x: 0 y: " << y << " z: 1 s: 1 p: 0 text: data/textures/vue_vert.bmp\n";
    charger(text.str());
    GLint liee = 0, alpha = 0;
    const auto entier = dessiner(false, liee, alpha);
    const auto vue = dessiner(true, liee, alpha);
    EXPECT_EQ(grid.morceauxDessines(), grid.morceaux());
    // The 64 red cells and the 8 green ones form two unbroken runs, expected as one piece for each
    // texture.
    EXPECT_EQ(grid.morceaux(), 2u);
    EXPECT_TRUE(entier == vue);
}

TEST_F(TerrainVueGl, TheEditorDrawsEveryCellWhateverTheView)
{
    // Set before charger so that the loadFields call inside it compiles nothing.
    grid.setMode("editeur");
    std::ostringstream text;
    text << "@ ter_set: xmax: 40 ymax: 8 zmax: 4\n";
    bande(text, 0, "data/textures/vue_rouge.bmp");
    bande(text, 20, "data/textures/vue_vert.bmp");
    charger(text.str());
    EXPECT_EQ(grid.getList(), 0u);
    GLint liee = 0, alpha = 0;
    const auto entier = dessiner(false, liee, alpha);
    const auto vue = dessiner(true, liee, alpha);
    EXPECT_TRUE(entier == vue);
    EXPECT_EQ(gltest::pixel(vue, gltest::kWidth / 2, gltest::kHeight / 2).r, 255);
}

} // namespace
