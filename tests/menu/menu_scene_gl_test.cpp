// The menu's background scene drawn for real behind the pages: what the scene
// file places in front of the camera shows in the middle of the window, the
// pages stay over it, lighting follows the scene file's key, and a scene of
// every kind of object keeps the picture it had when each object drew itself.

#include "menu/Menu.h"

#include "characters/CharacterTypes.h"
#include "engine/Aldisplay.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "progress/World.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "engine/GTemps.h"
#include "support/GlTestWindow.h"
#include "support/ReferenceFrame.h"
#include "world/FTypes.h"
#include "support/FakeClock.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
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

using testsupport::fakeClock;
using testsupport::g_now;

// A scene of every kind the scene file may place, spread over 48 x 48 cells
// of two textures (their fields cross the terrain's chunk borders), under a
// sky cube with the sun, lit: still blocks, some turned, some tiled; falling
// blocks; trees of a trunk and a crown; rocks; water; a gem; a switch; a
// plain object, no two in one place. Much of it lies behind the camera or far
// aside.
std::string sceneDeReference(double x, double y)
{
    std::ostringstream s;
    s << "@ settings: skybox: Reference meteo: sun time: day lighting: 1\n";
    s << "@ heros: id: 1 x: " << x << " y: " << y << " z: 2 t: 0.3\n";
    s << "@ light: x: 24 y: 20 z: 12 cr: 255 cg: 240 cb: 215 at: 0.01\n";
    unsigned seed = 17;
    // The cells around the hero are kept for the objects placed by hand.
    std::set<std::pair<int, int>> pris;
    for (int a = -7; a <= 1; ++a)
        for (int b = -4; b <= 5; ++b)
            pris.insert({static_cast<int>(x) + a, static_cast<int>(y) + b});
    // A free cell of 2..45 by 2..45.
    const auto place = [&seed, &pris] {
        for (;;) {
            seed = seed * 1103515245u + 12345u;
            const int a = 2 + static_cast<int>((seed >> 8) % 44u);
            seed = seed * 1103515245u + 12345u;
            const int b = 2 + static_cast<int>((seed >> 8) % 44u);
            if (pris.insert({a, b}).second)
                return std::make_pair(a, b);
        }
    };
    for (int i = 0; i < 60; ++i) {
        const auto [bx, by] = place();
        s << "@ block: x: " << bx << " y: " << by << " z: 1.6 t: " << (i % 4 == 0 ? 0.6 : 0.35)
          << " text: data/textures/" << (i % 3 == 0 ? "ref_bleu.png" : "ref_caisse.png");
        if (i % 5 == 1)
            s << " rx: " << 15 * (i % 7) << " rz: " << 35 * (i % 4);
        if (i % 6 == 2)
            s << " mosaic: 1";
        if (i % 8 == 3)
            s << " p: 1";
        s << "\n";
    }
    for (int i = 0; i < 12; ++i) {
        const auto [tx, ty] = place();
        s << "@ block: x: " << tx << " y: " << ty << " z: 2.2 tx: 0.25 ty: 0.25 tz: 1.2 text: data/textures/ref_terre.png\n";
        s << "@ cylindre: x: " << tx << " y: " << ty << " z: 4.6 tx: 1.3 ty: 1.3 tz: 0.9 text: data/textures/ref_herbe.png\n";
    }
    for (int i = 0; i < 5; ++i) {
        const auto [rx, ry] = place();
        s << "@ rock: x: " << rx << " y: " << ry << " z: 1.5 t: 0.7 rx: " << 20 * i
          << " rz: " << 40 * i << " text: data/textures/ref_pierre.png\n";
    }
    s << "@ eau: x: " << x - 6 << " y: " << y + 3 << " z: 1.3 tx: 2 ty: 2 tz: 0.4 text: data/textures/ref_bleu.png\n";
    s << "@ bonus: x: " << x - 4 << " y: " << y - 2.5 << " z: 2 t: 0.4 text: data/textures/ref_caisse.png\n";
    s << "@ switch: id: 40 x: " << x - 3 << " y: " << y + 1.5 << " z: 1 t: 0.4 text: data/textures/ref_pierre.png"
      << " cible: 2\n";
    s << "@ objet: x: " << x - 5 << " y: " << y - 4 << " z: 1.5 t: 0.3 text: data/textures/ref_terre.png\n";
    s << "@ ter_set: xmax: 50 ymax: 50 zmax: 10\n";
    for (int cx = 1; cx <= 48; ++cx)
        for (int cy = 1; cy <= 48; ++cy) {
            const bool terre = cx >= 12 && cx <= 21 && cy >= 10 && cy <= 35;
            s << "@ case: x: " << cx << " y: " << cy << " z: 1 s: 1 p: -1 text: data/textures/"
              << (terre ? "ref_terre.png" : "ref_herbe.png") << "\n";
        }
    return s.str();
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

// Drawn as play draws its scene (the still scenery compiled once, the
// moving objects gathered by texture, the terrain by chunk, what lies out of
// view left out), the scene behind the main page keeps the picture it had
// when each object drew itself, from two places of the scene hero; the logo
// over it too.
TEST_F(MenuSceneGl, ASceneOfEveryKindKeepsItsPicture)
{
    for (const char* face : {"back", "bottom", "top"})
        gltest::writePicture(std::string("data/skybox/Reference/") + face + ".png", gltest::ramp(60, 110, 240));
    gltest::writePicture("data/textures/ref_herbe.png", gltest::ramp(120, 230, 90));
    gltest::writePicture("data/textures/ref_terre.png", gltest::ramp(230, 150, 80));
    gltest::writePicture("data/textures/ref_pierre.png", gltest::ramp(200, 200, 220));
    gltest::writePicture("data/textures/ref_caisse.png", gltest::ramp(250, 180, 40));
    gltest::writePicture("data/textures/ref_bleu.png", gltest::ramp(60, 90, 250));
    // The logo: a band in the upper part of the window, its edges fading out.
    assemble::Image logo(64, 64, assemble::Rgba{0, 0, 0, 0});
    for (int y = 6; y < 24; ++y)
        for (int x = 10; x < 54; ++x) {
            const int bord = std::min({x - 10, 53 - x, y - 6, 23 - y});
            logo.rect(x, y, 1, 1,
                      assemble::Rgba{static_cast<std::uint8_t>(200 + x), static_cast<std::uint8_t>(120 + 2 * y), 40,
                                     static_cast<std::uint8_t>(std::min(255, 20 + 60 * bord))});
        }
    gltest::writePicture("data/logo.png", logo);
    g_now = 5000;
    GTemps::setClock(&fakeClock);
    const struct
    {
        const char* name;
        double x, y;
    } places[] = {{"menu_milieu", 30, 24}, {"menu_coin", 44, 6}};
    for (const auto& p : places) {
        write(sceneDeReference(p.x, p.y));
        // The run's start: the main page, the scene, the logo.
        menu.initialiser();
        ASSERT_GT(menu.getObjets().size(), 90u);
        frame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << p.name;
        gltest::expectKept("tests/menu/reference", p.name, gltest::readFrame());
        // What lies behind the camera or far aside was not sent.
        std::size_t statiques = 0;
        for (Objet* o : menu.getObjets())
            statiques += DessinObjets::statique(o) ? 1 : 0;
        EXPECT_GT(statiques, 50u) << p.name;
        EXPECT_GT(menu.getDessin().decor().dessines(), 0u) << p.name;
        EXPECT_LT(menu.getDessin().decor().dessines(), statiques * 3 / 4) << p.name;
        EXPECT_GT(menu.getGrille().morceauxDessines(), 0u) << p.name;
        EXPECT_LT(menu.getGrille().morceauxDessines(), menu.getGrille().morceaux()) << p.name;
        menu.libererScene();
    }
    GTemps::setClock(nullptr);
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
