// The hero seen from the camera in the shipped levels, drawn in the real
// window on a fake clock: wherever a ledge, a block, a wall, a tree's leaves
// or a monster stand between the hero and where the camera would put its eye,
// the eye comes in front of them, and the hero is in the picture whole, not
// his head filling it.
#include "game/LevelPlay.h"

#include "engine/GTemps.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    // hero as the player sees him, their count and their box. The second
    // picture is drawn at the same instant, so nothing else moves.
    gltest::Empreinte pixelsDuHeros()
    {
        frame(0);
        const auto avec = gltest::readPixels();
        jeu.heros()->setDessin(false);
        frame(0);
        const auto sans = gltest::readPixels();
        jeu.heros()->setDessin(true);
        gltest::Empreinte e;
        for (int x = 0; x < gltest::kWidth; ++x)
            for (int y = 0; y < gltest::kHeight; ++y) {
                const gltest::Rgb a = gltest::pixel(avec, x, y), b = gltest::pixel(sans, x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 24)
                    continue;
                ++e.n;
                e.x0 = std::min(e.x0, x), e.x1 = std::max(e.x1, x);
                e.y0 = std::min(e.y0, y), e.y1 = std::max(e.y1, y);
            }
        return e;
    }

    Gtexture textures;
    Gmodel models;
    World world;
    std::ostringstream lignes;
    Jeu jeu;
};

// Places where a solid, leaves or a monster stand between the hero and the
// camera's eye at its full distance: the hero held there (frozen), the view
// turned as given (yaw and pitch, in degrees); the hero dead or alive, and the
// level's first slime held on the line back from his head, that far from it.
struct Place
{
    const char* niveau;
    const char* quoi;
    Vector3D heros;
    double alpha;
    double beta;
    bool mort = false;
    double slime = 0;
};

const Place kPlaces[] = {
    // The Tower's first flight: the ledge above hides the hero from behind and below it.
    {"challenge/4.Tower", "first flight, the ledge slab above", Vector3D(15.3, 18.7, 5.3), 270, 20},
    {"challenge/4.Tower", "first flight's top ledge, the rock pillars ahead, seen from below", Vector3D(15.2, 18.0, 4.5),
     80, -20},
    // The wood, where the fairy's first spell is cast towards the glade's
    // gate: a tree stands behind the hero.
    {"adventure/bosquet3", "the tree at (24, 3) behind, its leaves", Vector3D(26.16, 6.0, 1.0), 244.7, 20},
    // Nearer the tree: its trunk and leaves close behind the hero.
    {"adventure/bosquet3", "the tree at (24, 3) close behind", Vector3D(25.2, 4.6, 1.0), 244.7, 20},
    // The Cave's pit: the hero dead among the slimes, looking up a little,
    // one slime where the eye would be.
    {"challenge/3.Cave", "dead in the pit, a slime where the eye would be", Vector3D(20, 10, 2), 0, -20, true, 3.8},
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
        Objet* slime = nullptr;
        for (Objet* o : vue.jeu.objets)
            if (p.slime > 0 && slime == nullptr && o->specificString(1) == "slime")
                slime = o;
        ASSERT_EQ(slime != nullptr, p.slime > 0);
        const auto tenir = [&] {
            hero->setPos(p.heros);
            if (p.mort)
                hero->setVie(0);
            if (slime != nullptr) {
                const double a = p.alpha * M_PI / 180, b = p.beta * M_PI / 180;
                const Vector3D c = p.heros + Vector3D(std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), 0) * p.slime;
                slime->setPos(c);
                slime->freez(true);
            }
        };
        for (int i = 0; i < 40; ++i) {
            tenir();
            vue.frame(15);
        }
        tenir();
        const gltest::Empreinte h = vue.pixelsDuHeros();
        // (The hero whole at the camera's full distance is some 3,000 pixels
        // of the test window; behind the wood's leaves, 600 showed through;
        // from inside a slime, none.)
        EXPECT_GT(h.n, 1000) << "the hero is not in the picture, or hardly";
        // Whole: inside the picture, not his head filling it (under the
        // Tower's ledge and by the tree the head alone was a third of the
        // window and ran off its edges).
        EXPECT_LT(h.n, gltest::kWidth * gltest::kHeight / 8) << "the hero fills the picture";
        EXPECT_TRUE(h.x0 > 0 && h.y0 > 0 && h.x1 < gltest::kWidth - 1 && h.y1 < gltest::kHeight - 1)
            << "the hero runs off the picture: " << h.x0 << "," << h.y0 << " to " << h.x1 << "," << h.y1;
    }
}

} // namespace
