// Every character and monster kind drawn for real in the test window, seen
// from above: alive it is on screen, and the kinds that vanish at death do.
#include "characters/Angrybird.h"
#include "characters/Bird.h"
#include "characters/Fish.h"
#include "characters/Monster.h"
#include "characters/NPC.h"
#include "characters/Redslime.h"
#include "characters/Slime.h"
#include "characters/Statue.h"
#include "characters/Zombie.h"

#include "engine/GTemps.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/TokenReader.h"
#include "support/GlTestWindow.h"
#include "support/FakeClock.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

using testsupport::fakeClock;
using testsupport::g_now;

// Draws one object of each character class into a real GL window and judges it by the pixels read
// back. The fixture copies the model files under the working directory, loads the shared models
// and saves the GL matrices; its destructor undoes the matrices and the clock. A test builds an
// object from record keys with lire, places it at the origin and passes it to dessiner, which
// counts lit pixels. The colour check reads the centre pixel itself instead.
class CharactersGlTest : public ::testing::Test
{
protected:
    CharactersGlTest()
    {
        GTemps::setClock(&fakeClock);
        g_now = 500000;
        // A fixed seed gives the same rand() draws in each run, so the pixel counts can be
        // repeated.
        std::srand(2);
        for (const char* f :
             {"data/models/slime.obj", "data/models/slime.mtl", "data/models/slime.png", "data/models/redslime.obj",
              "data/models/redslime.mtl", "data/models/redslime.png", "data/models/fish.obj", "data/models/fish.mtl",
              "data/models/fish.png", "data/models/md2/orva-corps.md2", "data/models/md2/orva-short.md2",
              "data/models/md2/orva-top.md2", "data/models/md2/zombie-corps1.png",
              "data/models/md2/zombie-corps2.png", "data/models/md2/zombie-short1.png",
              "data/models/md2/zombie-short2.png", "data/models/md2/monstre.png", "data/models/md2/yeth.png",
              "data/models/md2/bird.md2", "data/models/md2/bird.png", "data/models/md2/flag.md2",
              "data/models/md2/flag.png", "data/textures/rock.jpg"}) {
            fs::create_directories(fs::path(f).parent_path());
            // With an error_code, copy_file reports a failure there instead of throwing, so a file
            // that cannot be copied does not end the setup.
            std::error_code ignored;
            fs::copy_file(fs::path(ORVANE_RUNTIME_DIR) / f, f, fs::copy_options::overwrite_existing, ignored);
        }
        models.setGtext(&textures);
        models.initialiser();
        // The views below are the test's own: the window's projection is given back at the end.
        glMatrixMode(GL_PROJECTION);
        // Projection and modelview have separate stacks, so each is pushed once here and must be
        // popped once, under its own mode, in the destructor.
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
    }
    ~CharactersGlTest() override
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glViewport(0, 0, gltest::kWidth, gltest::kHeight);
        models.delAll();
        textures.delAll();
        GTemps::setClock(nullptr);
    }

    // An object of class T read from the keys of its map record.
    template <class T>
    std::unique_ptr<T> lire(const std::string& cles)
    {
        auto o = std::make_unique<T>();
        o->setGmodels(&models);
        o->setGtexture(&textures);
        // The "@" is the mark that opens a record in a map text, so the reader meets it right
        // after the last key; empty keys leave just " @".
        TokenReader in(cles + " @", "test");
        o->readObj(in);
        o->updateTime(1.0);
        return o;
    }
    // Lit pixels after drawing o from above on black.
    int dessiner(Objet& o)
    {
        gltest::topView(-3, 3);
        glEnable(GL_DEPTH_TEST);
        o.display();
        // GL switches outlast the call that sets them, so lighting turned on during display() must
        // not reach the next drawing.
        glDisable(GL_LIGHTING);
        const auto pixels = gltest::readPixels();
        int allumes = 0;
        // Steps of 2 both ways sample one pixel in four: a count of 30 stands for about 120 lit
        // pixels.
        for (int x = 0; x < gltest::kWidth; x += 2)
            for (int y = 0; y < gltest::kHeight; y += 2) {
                const gltest::Rgb p = gltest::pixel(pixels, x, y);
                // The sum must exceed 60: (20, 20, 20) still counts as black, (21, 20, 20) as lit.
                if (p.r + p.g + p.b > 60)
                    ++allumes;
            }
        return allumes;
    }

    // Declared before models, which holds its address, so it is destroyed after it.
    Gtexture textures;
    Gmodel models;
};

TEST_F(CharactersGlTest, EveryKindIsOnScreen)
{
    // The leading space lets this be appended straight after a name, as in "name: Entity" + corps.
    const char* const corps = " md2: data/models/md2/orva-corps.md2 tmd2: data/models/md2/monstre.png";
    struct Cas
    {
        const char* nom;
        std::function<std::unique_ptr<Objet>()> faire;
        // True demands exactly 0 lit pixels once life is 0; false demands more than 20.
        bool disparaitMort;
    };
    // Declared outside the zombie's lambda because the zombie is given its address and is drawn
    // after that lambda has returned.
    Objet heros;
    heros.setType("heros");
    heros.setPos(Vector3D(1, 0, 0));
    heros.setVie(3);
    const Cas cas[] = {
        {"npc Entity", [&] { return lire<NPC>(std::string("name: Entity") + corps); }, false},
        {"npc Yeth", [&] { return lire<NPC>(std::string("name: Yeth sit!") + corps); }, false},
        {"npc Bird",
         [&] {
             return lire<NPC>(
                 "name: Bird scale_mesh: 0.001 md2: data/models/md2/bird.md2 tmd2: data/models/md2/bird.png");
         },
         true},
        {"npc Flag",
         [&] {
             return lire<NPC>(
                 "name: Flag md2: data/models/md2/flag.md2 tmd2: data/models/md2/flag.png");
         },
         false},
        {"monster", [&] { return lire<Monster>(corps); }, false},
        {"bird",
         [&] {
             return lire<Bird>("md2: data/models/md2/bird.md2 tmd2: data/models/md2/bird.png");
         },
         true},
        {"angrybird",
         [&] {
             return lire<Angrybird>("md2: data/models/md2/bird.md2 tmd2: data/models/md2/bird.png");
         },
         true},
        {"fish", [&] { return lire<Fish>("m: data/models/fish.obj scale_mesh: 1"); }, false},
        {"slime", [&] { return lire<Slime>("m: data/models/slime.obj scale_mesh: 1"); }, false},
        {"redslime", [&] { return lire<Redslime>("m: data/models/redslime.obj scale_mesh: 1"); }, true},
        {"statue", [&] { return lire<Statue>("t: 0.5 text: data/textures/rock.jpg"); }, true},
        {"zombie",
         [&]() -> std::unique_ptr<Objet> {
             auto z = lire<Zombie>("");
             z->specific(nullptr, 5);
             z->checkDetect(&heros);  // a target within 20: drawn
             // Time passes between the two checks; the next test's fixture sets g_now back to
             // 500000.
             g_now += 400;
             z->checkDetect(&heros);
             return z;
         },
         false},
    };
    for (const Cas& c : cas) {
        std::unique_ptr<Objet> o = c.faire();
        o->setPos(Vector3D(0, 0, 0));
        const int vivant = dessiner(*o);
        EXPECT_GT(vivant, 30) << c.nom;
        // Same object, place and clock as the first drawing, so only the loss of life can change
        // the count.
        o->setVie(0);
        const int mort = dessiner(*o);
        if (c.disparaitMort)
            EXPECT_EQ(mort, 0) << c.nom;
        else
            EXPECT_GT(mort, 20) << c.nom << ": the corpse stays drawn";
    }
}

// Built like the table's zombie but without checkDetect, so it has no target. It stands at the
// origin, in the middle of the view, so a count of 0 does not come from being out of sight.
TEST_F(CharactersGlTest, ZombieFarFromItsTargetIsNotDrawn)
{
    auto z = lire<Zombie>("");
    z->specific(nullptr, 5);
    z->setPos(Vector3D(0, 0, 0));
    EXPECT_EQ(dessiner(*z), 0) << "no target: not drawn";
}

TEST_F(CharactersGlTest, HurtMonsterFlashesRed)
{
    auto s = lire<Slime>("m: data/models/slime.obj scale_mesh: 1");
    s->setPos(Vector3D(0, 0, 0));
    s->perdreVie(1);
    gltest::topView(-3, 3);
    s->display();
    const auto pixels = gltest::readPixels();
    // The view spans -3 to 3, so the window's middle pixel shows the origin, where the slime
    // stands.
    const gltest::Rgb centre = gltest::pixel(pixels, gltest::kWidth / 2, gltest::kHeight / 2);
    EXPECT_GT(centre.r, 200);
    // Red alone is not enough: a white pixel (255, 255, 255) passes the check above but fails
    // here.
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(centre.b, 40);
}

} // namespace
