// The view of a hero beside the king slime, played in the game loop in the
// real window on a fake clock: the camera keeps its eye out of the king's big
// body, so the picture is never the inside of the king.
#include "characters/Heros.h"
#include "characters/Kingslime.h"

#include "engine/GTemps.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "game/Jeu.h"
#include "progress/World.h"
#include "support/CapturedErrors.h"
#include "support/FakeClock.h"
#include "support/GlTestWindow.h"
#include "support/TerrainText.h"
#include "world/FTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using testsupport::fakeClock;
using testsupport::g_now;

// The frame lengths played, in ms: 200, 66 and 20 frames a second.
const unsigned kPas[] = {5, 15, 50};

const char* const kSalle = "data/maps/roi/salle";

class KingViewGl : private testsupport::FakeClockFirst, public ::testing::Test
{
protected:
    KingViewGl() : FakeClockFirst(&fakeClock, g_now, 900000)
    {
        registerFType("heros", &makeObjet<Heros>);
        registerFType("kingslime", &makeObjet<Kingslime>);
        for (const char* f : {"data/models/md2/Adventurer.md2", "data/models/md2/Adventurer.png",
                              "data/models/redslime.obj", "data/models/redslime.mtl", "data/models/redslime.png",
                              "data/models/crown.obj", "data/models/crown.mtl", "data/models/crown.png", "data/red.jpg"}) {
            fs::create_directories(fs::path(f).parent_path());
            std::error_code ignored;
            fs::copy_file(fs::path(ORVANE_RUNTIME_DIR) / f, f, fs::copy_options::overwrite_existing, ignored);
        }
        fs::create_directories("data/save");
        world.fichier_save = "data/save/roi.txt";
        fs::remove(world.fichier_save);
        models.setGtext(&textures);
        models.initialiser();
        jeu.aldisplay = &gltest::display();
        jeu.gtext = &textures;
        jeu.models = &models;
        jeu.world = &world;
        jeu.sortieTemps = &lignes;
        jeu.grab = false;
    }
    ~KingViewGl() override
    {
        testsupport::CapturedErrors capture;
        jeu.terminer();
        capture.end();
        models.delAll();
        textures.delAll();
        registerFType("heros", nullptr);
        registerFType("kingslime", nullptr);
    }
    // The hero at (10, 10) and, 1.5 east of him, the king of the arena: a
    // body 6 wide and 5 high.
    void jouer()
    {
        testsupport::CapturedErrors capture;
        if (!jeu.objets.empty())
            jeu.terminer();
        fs::create_directories(fs::path(kSalle).parent_path());
        std::ofstream(std::string(kSalle) + ".txt")
            << "@ settings: jumps: 2 time: day\n"
               "@ heros: id: 1 x: 10 y: 10 z: 1 md2: data/models/md2/Adventurer.md2\n"
               "@ kingslime: id: 2 x: 14.9 y: 10 z: 1 tx: 3 ty: 3 tz: 2.5 rz: 270 p: 1 vie: 15 "
               "m: data/models/redslime.obj scale_mesh: 3 name: kingslime params: \n"
            << testsupport::gridLine(26, 22, 6) << testsupport::flatCells(1, 24, 1, 20);
        jeu.map = kSalle;
        jeu.commencer();
        capture.end();
    }
    void frame(unsigned pas)
    {
        testsupport::CapturedErrors capture;
        g_now += pas;
        jeu.frame();
        capture.end();
    }
    Kingslime* roi()
    {
        for (Objet* o : jeu.objets)
            if (auto* k = dynamic_cast<Kingslime*>(o))
                return k;
        return nullptr;
    }
    // Whether p lies inside o's collision box.
    static bool dedans(const Vector3D& p, const Objet& o)
    {
        const Vector3D c = o.getPos(), t = o.getTailleCol();
        return p.X > c.X - t.X && p.X < c.X + t.X && p.Y > c.Y - t.Y && p.Y < c.Y + t.Y && p.Z > c.Z &&
               p.Z < c.Z + 2 * t.Z;
    }
    // The share of the frame just drawn that is the king's red (the inside of
    // its body is dark, unlit).
    static double partRouge()
    {
        const auto px = gltest::readPixels();
        int rouges = 0, n = 0;
        for (int x = 0; x < gltest::kWidth; x += 4)
            for (int y = 0; y < gltest::kHeight; y += 4) {
                const gltest::Rgb c = gltest::pixel(px, x, y);
                rouges += c.r >= 8 && c.r > 2 * c.g && c.r > 2 * c.b ? 1 : 0;
                ++n;
            }
        return static_cast<double>(rouges) / n;
    }

    Gtexture textures;
    Gmodel models;
    World world;
    std::ostringstream lignes;
    Jeu jeu;
};

// The eye looks at the hero from the king's side, then goes round him once:
// wherever it stands, it is not inside the king, and the king never fills
// the picture. Played at several frame lengths.
TEST_F(KingViewGl, TheEyeStaysOutOfTheKingBesideTheHero)
{
    for (const unsigned pas : kPas) {
        SCOPED_TRACE("frames of " + std::to_string(pas) + " ms");
        jouer();
        Kingslime* k = roi();
        ASSERT_NE(k, nullptr);
        ASSERT_NE(jeu.heros(), nullptr);
        // From the east, level with the hero's head: straight into the king.
        jeu.camera.setAlpha(0);
        jeu.camera.setBeta(5);
        int dedansVus = 0;
        for (int t = 0; t < 1000; t += static_cast<int>(pas)) {
            frame(pas);
            dedansVus += dedans(jeu.camera.getPos(), *k) ? 1 : 0;
        }
        EXPECT_EQ(dedansVus, 0) << "frames with the eye inside the king";
        EXPECT_FALSE(dedans(jeu.camera.getPos(), *k));
        EXPECT_LT(partRouge(), 0.6) << "the king fills the view";
        EXPECT_GE((jeu.camera.getPos() - jeu.camera.getTarget()).length(), 0.15);

        // Round the hero in 3 s of play, the mouse turning the view.
        const double tour = 360.0 * pas / 3000.0;
        double plusRouge = 0;
        for (int t = 0; t < 3000; t += static_cast<int>(pas)) {
            jeu.camera.setAlpha(jeu.camera.getAlpha() + tour);
            frame(pas);
            dedansVus += dedans(jeu.camera.getPos(), *k) ? 1 : 0;
            if (t % 250 < static_cast<int>(pas))
                plusRouge = std::max(plusRouge, partRouge());
        }
        EXPECT_EQ(dedansVus, 0) << "frames with the eye inside the king";
        EXPECT_LT(plusRouge, 0.6) << "the king fills the view";
        // Looking away from the king, the camera is back at its full distance
        // (it backs out by 0.1 a frame).
        jeu.camera.setAlpha(180);
        for (int i = 0; i < 60; ++i)
            frame(pas);
        EXPECT_NEAR((jeu.camera.getPos() - jeu.camera.getTarget()).length(), jeu.camera.getDistanceMax(), 1e-6);
    }
}

} // namespace
