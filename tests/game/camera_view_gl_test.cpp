// The hero seen from the camera in the shipped levels, drawn in the real
// window on a fake clock: wherever a ledge, a block, a wall or a tree's leaves
// stand between the hero and where the camera would put its eye, the eye comes
// in front of them, and the hero's own pixels are in the picture.
#include "game/LevelPlay.h"

#include "engine/GTemps.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using levelplay::g_now;

class CameraViewGl : public levelplay::LevelFixture
{
protected:
    CameraViewGl() : LevelFixture("camera-view") {}
};

// A play of a shipped level in the test window, with the models.
struct Vue
{
    explicit Vue(const std::string& map)
    {
        models.setGtext(&textures);
        models.initialiser();
        jeu.aldisplay = &gltest::display();
        jeu.gtext = &textures;
        jeu.models = &models;
        jeu.world = &world;
        jeu.sortieTemps = &lignes;
        jeu.grab = false;
        jeu.m_mode = "challenge";
        world.mode = "challenge";
        world.fichier_save = "data/save/save1.txt";
        jeu.map = map;
        testsupport::CapturedErrors capture;
        jeu.commencer();
        capture.end();
    }
    ~Vue()
    {
        testsupport::CapturedErrors capture;
        jeu.terminer();
        capture.end();
        models.delAll();
        textures.delAll();
    }
    void frame(unsigned pas)
    {
        testsupport::CapturedErrors capture;
        g_now += pas;
        jeu.frame();
        capture.end();
    }
    // The pixels of the frame that differ when the hero is not drawn: the
    // hero as the player sees him. The second picture is drawn at the same
    // instant, so nothing else moves.
    int pixelsDuHeros()
    {
        frame(0);
        const auto avec = gltest::readPixels();
        jeu.heros()->setDessin(false);
        frame(0);
        const auto sans = gltest::readPixels();
        jeu.heros()->setDessin(true);
        int n = 0;
        for (int x = 0; x < gltest::kWidth; ++x)
            for (int y = 0; y < gltest::kHeight; ++y) {
                const gltest::Rgb a = gltest::pixel(avec, x, y), b = gltest::pixel(sans, x, y);
                n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24 ? 1 : 0;
            }
        return n;
    }

    Gtexture textures;
    Gmodel models;
    World world;
    std::ostringstream lignes;
    Jeu jeu;
};

// Places where a solid or leaves stand between the hero and the camera's eye at its
// full distance: the hero held there (frozen), the view turned as given
// (yaw and pitch, in degrees).
struct Place
{
    const char* niveau;
    const char* quoi;
    Vector3D heros;
    double alpha;
    double beta;
};

const Place kPlaces[] = {
    // The Tower's first flight: the ledge above hides the hero from behind and below it.
    {"challenge/4.Tower", "first flight, the ledge slab above", Vector3D(15.3, 18.7, 5.3), 270, 20},
    {"challenge/4.Tower", "first flight's top ledge, the rock pillars ahead, seen from below", Vector3D(15.2, 18.0, 4.5),
     80, -20},
    // The wood, where the fairy's first spell is cast towards the glade's
    // gate: a tree stands behind the hero.
    {"adventure/bosquet3", "the tree at (24, 3) behind, its leaves", Vector3D(26.16, 6.0, 1.0), 244.7, 20},
};

TEST_F(CameraViewGl, TheHeroIsSeenWhereASolidStandsBetweenHimAndTheEye)
{
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(std::string(p.niveau) + ": " + p.quoi);
        Vue vue(std::string("data/maps/") + p.niveau);
        Objet* hero = vue.jeu.heros();
        ASSERT_NE(hero, nullptr);
        hero->setPos(p.heros);
        hero->freez(true);
        vue.jeu.camera.setAlpha(p.alpha);
        vue.jeu.camera.setBeta(p.beta);
        // The level's opening view move, if any, ends first.
        for (int i = 0; i < 4000 && vue.jeu.camera.getQuest().questactive; ++i)
            vue.frame(15);
        ASSERT_FALSE(vue.jeu.camera.getQuest().questactive);
        vue.jeu.camera.setAlpha(p.alpha);
        vue.jeu.camera.setBeta(p.beta);
        for (int i = 0; i < 40; ++i) {
            hero->setPos(p.heros);
            vue.frame(15);
        }
        hero->setPos(p.heros);
        const int n = vue.pixelsDuHeros();
        // (The hero whole at the camera's full distance is some 3,000 pixels
        // of the test window; behind the wood's leaves, 600 showed through.)
        EXPECT_GT(n, 1500) << "the hero is not in the picture, or hardly";
    }
}

} // namespace
