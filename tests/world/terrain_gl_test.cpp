/*
 * Draws a small terrain in a GL window and checks the pixels read back from it. The fixture reads
 * a grid whose left half is red cells; each test then calls loadFields, sets a top view, calls
 * displayGrille and samples the picture. Play mode is expected to give a non-zero display list,
 * editor mode to leave it at 0 and draw the listed cells without one.
 */
#include "world/Grille.h"

#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"
#include "support/TerrainText.h"

#include <SDL.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class TerrainGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gltest::display();
        gltest::writePicture("data/textures/rouge.bmp", 0xFF0000);
        testsupport::CapturedErrors capture;
        textures.addTexture("data/textures/rouge.bmp");
        // Cells on the left half only: x 0 to 3.
        TokenReader in(testsupport::gridLine(8, 8, 4) +
                           testsupport::flatCells(0, 3, 0, 7, 0, " text: data/textures/rouge.bmp"),
                       "gl terrain");
        grid.readCases(in, &textures);
        capture.end();
    }
    void TearDown() override
    {
        // The cells point at textures the cache holds, so the grid goes first; a test may have
        // emptied it already.
        grid.delAll();
        textures.delAll();
    }
    Gtexture textures;
    Grille grid;
};

TEST_F(TerrainGl, PlayModeDrawsTheCompiledTerrain)
{
    testsupport::CapturedErrors capture;
    grid.loadFields();
    const std::string log = capture.end();
    EXPECT_NE(log.find("32 petites cases"), std::string::npos) << log;
    ASSERT_NE(grid.getList(), 0u);
    // Cells are one unit wide and centred on whole numbers, so -0.5 to 7.5 frames columns 0 to 7
    // exactly. A quarter of the width is x = 1.5, over red cells; three quarters is x = 5.5, where
    // there are none.
    gltest::topView(-0.5, 7.5);
    grid.displayGrille();
    const auto pixels = gltest::readPixels();
    const gltest::Rgb left = gltest::pixel(pixels, gltest::kWidth / 4, gltest::kHeight / 2);
    const gltest::Rgb right = gltest::pixel(pixels, gltest::kWidth * 3 / 4, gltest::kHeight / 2);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.g, 50);
    EXPECT_EQ(right.r, 0);
    grid.delAll();
    EXPECT_EQ(grid.getList(), 0u);
}

TEST_F(TerrainGl, EditorModeDrawsEveryListedCellAndCompilesNothing)
{
    grid.setMode("editeur");
    testsupport::CapturedErrors capture;
    grid.loadFields();
    capture.end();
    EXPECT_EQ(grid.getList(), 0u);
    // A cell deleted in the editor is no longer drawn.
    grid.delCase(Vector3D(0, 4, 0));
    gltest::topView(-0.5, 7.5);
    grid.displayGrille();
    auto pixels = gltest::readPixels();
    const int cellW = gltest::kWidth / 8, cellH = gltest::kHeight / 8;
    EXPECT_GT(gltest::pixel(pixels, cellW * 2 + cellW / 2, cellH * 4 + cellH / 2).r, 200);
    EXPECT_EQ(gltest::pixel(pixels, cellW / 2, cellH * 4 + cellH / 2).r, 0);

    // The cell sampled as red above is still listed, but under this mode name it is not drawn.
    grid.setMode("autre");
    gltest::topView(-0.5, 7.5);
    grid.displayGrille();
    pixels = gltest::readPixels();
    EXPECT_EQ(gltest::pixel(pixels, cellW * 2 + cellW / 2, cellH * 4 + cellH / 2).r, 0);
}

} // namespace
