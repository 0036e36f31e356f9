// The king slime and the turret drawn for real in the test window, seen from
// above: the king with its crown, shrunk once dead; the turret's box with its
// black barrel along the heading, gone once dead.
#include "characters/Canon.h"
#include "characters/Kingslime.h"

#include "engine/GTemps.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/TokenReader.h"
#include "support/GlTestWindow.h"
#include "support/FakeClock.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

using testsupport::fakeClock;
using testsupport::g_now;

class BossesGlTest : public ::testing::Test
{
protected:
    BossesGlTest()
    {
        GTemps::setClock(&fakeClock);
        g_now = 500000;
        std::srand(3);
        for (const char* f : {"data/models/redslime.obj", "data/models/redslime.mtl", "data/models/redslime.png",
                              "data/models/crown.obj", "data/models/crown.mtl", "data/models/crown.png",
                              "data/textures/metal.jpg"}) {
            fs::create_directories(fs::path(f).parent_path());
            std::error_code ignored;
            fs::copy_file(fs::path(ORVANE_RUNTIME_DIR) / f, f, fs::copy_options::overwrite_existing, ignored);
        }
        models.setGtext(&textures);
        models.initialiser();
    }
    ~BossesGlTest() override
    {
        models.delAll();
        textures.delAll();
        GTemps::setClock(nullptr);
    }

    template <class T>
    std::unique_ptr<T> lire(const std::string& cles)
    {
        auto o = std::make_unique<T>();
        o->setGmodels(&models);
        o->setGtexture(&textures);
        TokenReader in(cles + " @", "test");
        o->readObj(in);
        o->updateTime(1.0);
        return o;
    }
    // Draws o from above on a blue ground over the square -r..r.
    std::vector<unsigned char> dessiner(Objet& o, double r = 3)
    {
        gltest::topView(-r, r);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        o.display();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        return gltest::readPixels();
    }
    // The pixel over the ground point (x, y).
    static gltest::Rgb au(const std::vector<unsigned char>& p, double x, double y, double r = 3)
    {
        return gltest::pixel(p, static_cast<int>((x + r) / (2 * r) * gltest::kWidth),
                             static_cast<int>((y + r) / (2 * r) * gltest::kHeight));
    }
    static bool fond(const gltest::Rgb& c) { return c.r < 10 && c.g < 10 && c.b > 240; }
    static bool noir(const gltest::Rgb& c) { return c.r < 30 && c.g < 30 && c.b < 30; }
    static int couvert(const std::vector<unsigned char>& p)
    {
        int n = 0;
        for (int x = 0; x < gltest::kWidth; x += 2)
            for (int y = 0; y < gltest::kHeight; y += 2)
                n += fond(gltest::pixel(p, x, y)) ? 0 : 1;
        return n;
    }

    Gtexture textures;
    Gmodel models;
};

TEST_F(BossesGlTest, KingSlimeWearsItsCrownAndShrinksAwayOnceDead)
{
    // The king as the level editor places it: half-sizes (6, 6, 4), mesh scale 6.
    auto k = lire<Kingslime>("tx: 6 ty: 6 tz: 4 m: data/models/redslime.obj scale_mesh: 6 params: ");
    const auto rouge = [](const gltest::Rgb& c) { return c.r > 120 && c.g < 90 && c.b < 90; };
    const auto or_ = [](const gltest::Rgb& c) { return c.r > 150 && c.g > 110 && c.b < 120; };
    auto p = dessiner(*k, 8);
    EXPECT_TRUE(rouge(au(p, 0, 0, 8))) << "no crown without the set-up";
    EXPECT_TRUE(rouge(au(p, 4.5, 0, 8)));
    k->iniAttacks();  // what the map loader's set-up does: the crown is loaded
    ASSERT_NE(k->getCrown(), nullptr);
    p = dessiner(*k, 8);
    // Its ring, seen from above, stands on the body and is narrower than it.
    EXPECT_TRUE(or_(au(p, 3.3, 0, 8)));
    EXPECT_TRUE(or_(au(p, 0, -3.3, 8)));
    EXPECT_TRUE(rouge(au(p, 4.8, 0, 8)));
    EXPECT_TRUE(rouge(au(p, 0, 4.8, 8)));
    EXPECT_TRUE(fond(au(p, 7, 0, 8)));

    // Dead, the sequence of the game rules shrinks it to nothing.
    k->perdreVie(50);
    ASSERT_LE(k->getVie(), 0);
    for (int i = 0; i < 130; ++i) {
        g_now += 15;
        k->specific(nullptr, 3);
    }
    EXPECT_LT(couvert(dessiner(*k, 8)), 10);
}

TEST_F(BossesGlTest, TurretBarrelPointsAlongTheHeading)
{
    const struct
    {
        double rz;
        double ax, ay;
    } cas[] = {{0, 1, 0}, {90, 0, 1}, {180, -1, 0}, {270, 0, -1}};
    for (const auto& c : cas) {
        std::string cles = "t: 0.5 sculpture: canon text: data/textures/metal.jpg rx: 10 rz: " + std::to_string(c.rz);
        auto t = lire<Canon>(cles);
        EXPECT_NE(t->ecrireObj().find(" rx: 10"), std::string::npos) << "not drawn yet, it keeps its own tilt";
        const auto p = dessiner(*t);
        // The barrel's mouth stands out ahead of the box; nothing behind it.
        EXPECT_TRUE(noir(au(p, 0.75 * c.ax, 0.75 * c.ay))) << c.rz;
        EXPECT_TRUE(fond(au(p, -0.75 * c.ax, -0.75 * c.ay))) << c.rz;
        // The box's textured top is seen at a back corner, beside the barrel.
        const gltest::Rgb boite = au(p, -0.45 * c.ax - 0.45 * c.ay, -0.45 * c.ay + 0.45 * c.ax);
        EXPECT_FALSE(fond(boite)) << c.rz;
        EXPECT_FALSE(noir(boite)) << c.rz;
        EXPECT_NE(t->ecrireObj().find(" rx: 45"), std::string::npos) << "once drawn, its line carries the drawing's tilt";
    }
    auto t = lire<Canon>("t: 0.5 sculpture: canon");
    EXPECT_GT(couvert(dessiner(*t)), 100);
    t->perdreVie(5);
    EXPECT_EQ(couvert(dessiner(*t)), 0) << "a dead turret is not drawn";
    auto sans = lire<Canon>("t: 0.5");
    EXPECT_EQ(couvert(dessiner(*sans)), 0) << "without its sculpture a turret is invisible";
}

} // namespace
