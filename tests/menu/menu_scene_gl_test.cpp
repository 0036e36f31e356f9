// The menu's background scene drawn for real behind the pages: what the scene
// file places in front of the camera shows in the middle of the window, the
// pages stay over it, and lighting follows the scene file's key.

#include "menu/Menu.h"

#include "characters/CharacterTypes.h"
#include "engine/Aldisplay.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "game/World.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "support/GlTestWindow.h"
#include "world/FTypes.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The scene hero at (10, 10, 5) on a field of cells; the camera looks at him
// from 3.8 further along x, so a large block at x 4 fills the middle of the view.
std::string scene(const std::string& settings, bool block)
{
    std::string s = "@ settings: " + settings + "\n@ heros: id: 1 x: 10 y: 10 z: 5 t: 0.3\n";
    if (block)
        s += "@ block: x: 4 y: 10 z: 5 tx: 0.5 ty: 4 tz: 4 text: data/textures/scene_red.png\n";
    s += "@ ter_set: xmax: 20 ymax: 20 zmax: 10\n";
    for (int x = 2; x < 18; ++x)
        for (int y = 2; y < 18; ++y)
            s += "@ case: x: " + std::to_string(x) + " y: " + std::to_string(y) +
                 " z: 4 s: 1 p: -1 text: data/textures/scene_green.png\n";
    return s;
}

class MenuSceneGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        registerObjectTypes();
        registerCharacterTypes();
        registerMechanismTypes();
        fs::create_directories("data/fonts");
        fs::copy_file(std::string(ORVANE_RUNTIME_DIR) + "/data/fonts/estre.TTF", "data/fonts/estre.TTF",
                      fs::copy_options::overwrite_existing);
        gltest::writePicture("data/textures/scene_red.png", 0xdd1010);
        gltest::writePicture("data/textures/scene_green.png", 0x10a010);
        models.setGtext(&textures);
        menu.aldisplay = &gltest::display();
        menu.gtext = &textures;
        menu.models = &models;
        menu.world = &world;
        world.fichier_save = "data/save/none.txt";
        // Unlit, so that the pictures show their own colours.
        glDisable(GL_LIGHTING);
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        log = testing::internal::GetCapturedStderr();
        std::remove("data/maps/menu.txt");
        // Other tests expect the factory's plain objects for the object and
        // character kinds (the mechanisms stay registered, as elsewhere).
        const std::vector<std::string> mecanismes = {"switch", "porte", "well", "target_move", "teleporteur", "spawner"};
        for (const std::string& n : fTypeNames())
            if (std::find(mecanismes.begin(), mecanismes.end(), n) == mecanismes.end())
                registerFType(n, nullptr);
        glDisable(GL_LIGHTING);
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void write(const std::string& text)
    {
        std::filesystem::create_directories("data/maps");
        FILE* f = std::fopen("data/maps/menu.txt", "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }

    // Two frames (the first sets the projection the second draws with).
    std::vector<unsigned char> frame()
    {
        menu.dessinerImage();
        menu.dessinerImage();
        return gltest::readPixels();
    }

    Gtexture textures;
    Gmodel models;
    World world;
    Menu menu;
    std::string log;
};

TEST_F(MenuSceneGl, TheSceneShowsBehindThePages)
{
    write(scene("meteo: sun lighting: 1", true));
    menu.firstIniButton(Menu::kMain, "");
    menu.loadMap();
    ASSERT_EQ(menu.getObjets().size(), 1u);
    const std::vector<unsigned char> p = frame();

    // The block straight ahead, in the middle of the window.
    const gltest::Rgb middle = gltest::pixel(p, gltest::kWidth / 2, gltest::kHeight / 2);
    // (Lit by the scene's lighting, without a light of its own: darker than the picture.)
    EXPECT_GT(middle.r, 30) << middle.r << " " << middle.g << " " << middle.b;
    EXPECT_GT(middle.r, 3 * middle.g) << middle.r << " " << middle.g << " " << middle.b;
    EXPECT_GT(middle.r, 3 * middle.b);
    // The ground below it, in the lower corner beside the block.
    const gltest::Rgb ground = gltest::pixel(p, gltest::kWidth - 10, 10);
    EXPECT_GT(ground.g, 20) << ground.r << " " << ground.g << " " << ground.b;
    EXPECT_GT(ground.g, 3 * ground.r) << ground.r << " " << ground.g << " " << ground.b;

    // The page's first button stands over the scene: its letters change the
    // pixels of its line against the same scene without buttons.
    const Bouton& adventure = menu.getBoutons().front();
    const int y0 = static_cast<int>(adventure.m_y * gltest::kHeight);
    const int x0 = static_cast<int>(adventure.m_x * gltest::kWidth);
    menu.getBoutons().clear();
    const std::vector<unsigned char> sans = frame();
    int differents = 0;
    for (int y = y0; y < y0 + 14; ++y)
        for (int x = x0; x < x0 + 60; ++x) {
            const gltest::Rgb a = gltest::pixel(p, x, y);
            const gltest::Rgb b = gltest::pixel(sans, x, y);
            differents += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
        }
    EXPECT_GT(differents, 40);
    menu.libererScene();
}

TEST_F(MenuSceneGl, WithoutASceneFileThePagesShowOverAPlainSky)
{
    std::remove("data/maps/menu.txt");
    menu.firstIniButton(Menu::kMain, "");
    menu.loadMap();
    const std::vector<unsigned char> p = frame();
    const gltest::Rgb middle = gltest::pixel(p, gltest::kWidth / 2, gltest::kHeight / 2);
    // The plain sky: blue over red.
    EXPECT_GT(middle.b, middle.r + 40) << middle.r << " " << middle.g << " " << middle.b;
    EXPECT_GT(middle.b, 150) << middle.r << " " << middle.g << " " << middle.b;
}

TEST_F(MenuSceneGl, LightingIsSwitchedOnButNeverOff)
{
    glEnable(GL_LIGHTING);
    write(scene("lighting: 0", false));
    menu.loadMap();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    glDisable(GL_LIGHTING);
    write(scene("lighting: 1", false));
    menu.loadMap();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    menu.libererScene();
}

} // namespace
