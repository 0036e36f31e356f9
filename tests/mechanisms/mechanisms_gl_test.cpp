// Drawing of the level mechanisms in a real window: each puts pixels where it
// stands, leaves the GL state as it found it and makes no GL error; gates,
// wells and switch waits advance from their drawing even when invisible.
#include "mechanisms/Porte.h"
#include "mechanisms/Spawner.h"
#include "mechanisms/Switch.h"
#include "mechanisms/TargetMove.h"
#include "mechanisms/Teleporteur.h"

#include "assemble/Image.h"
#include "engine/GTemps.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/TokenReader.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"
#include "support/FakeClock.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using assemble::Image;
using assemble::Rgba;

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

// Orthographic view from above, 40 pixels per unit, centred on the origin.
class MechanismsGl : public ::testing::Test
{
public:
    // The picture is written under the same relative path that the records below give in text:, so
    // that they can name it. The clock starts at 50000 and moves only when a test adds to g_now.
    void SetUp() override
    {
        gltest::display();
        textures = std::make_unique<Gtexture>();
        g_now = 50000;
        GTemps::setClock(&fakeClock);
        const fs::path p = fs::path(gltest::workDir()) / "data/textures/white.png";
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << assemble::encodePng(Image(8, 8, Rgba{255, 255, 255, 255}));
    }
    void TearDown() override
    {
        // The objects hold the texture set that lire gave them, so they go before it is emptied.
        // The fake clock is set on GTemps itself and would otherwise stay for the next test.
        objets.clear();
        textures->delAll();
        GTemps::setClock(nullptr);
    }

    // Makes a mechanism from its keys: textures and type first, then the keys closed by @, then a
    // frame factor of 1. The fixture owns the result; the pointer is good until TearDown.
    template <class T>
    T* lire(const std::string& type, const std::string& keys)
    {
        auto o = std::make_unique<T>();
        o->setGtexture(textures.get());
        o->setType(type);
        TokenReader in(keys + " @", "gl.txt");
        testsupport::CapturedErrors capture;
        o->readObj(in);
        capture.end();
        o->updateTime(1.0);
        T* t = o.get();
        objets.push_back(std::move(o));
        return t;
    }

    void dessus()
    {
        // Half sizes of 4 by 3 units at 40 pixels each put the origin at pixel (160, 120), which
        // marque relies on.
        gltest::orthoLook(4, 3, 30, Vector3D(0, 0, 10), Vector3D(0, 0, 0), Vector3D(0, 1, 0));
        textures->setLastBind(nullptr);
    }
    static bool gris(gltest::Rgb c) { return c.r == 128 && c.g == 128 && c.b == 128; }
    // True if something other than the grey background shows within two pixels of the point (u,
    // v), given in units from the centre: (0.8, 0) looks around pixel (192, 120). The point must
    // lie inside the window with that margin.
    bool marque(double u, double v)
    {
        const auto pixels = gltest::readPixels();
        const int x = static_cast<int>(160 + u * 40), y = static_cast<int>(120 + v * 40);
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (!gris(gltest::pixel(pixels, x + dx, y + dy)))
                    return true;
        return false;
    }
    void montrer(Objet* o, const char* quoi)
    {
        SCOPED_TRACE(quoi);
        // GL keeps an error until it is read, so old ones are emptied first; otherwise the drawing
        // below would answer for them.
        while (glGetError() != GL_NO_ERROR) {
        }
        testsupport::CapturedErrors capture;
        o->display();
        capture.end();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Fixed values, not a comparison with the state before: the view set up by the caller must
        // already have them.
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    }

    std::unique_ptr<Gtexture> textures;
    std::vector<std::unique_ptr<Objet>> objets;
};

TEST_F(MechanismsGl, EachMechanismDrawsWhereItStands)
{
    struct Cas
    {
        const char* quoi;
        std::function<Objet*()> faire;
        double u, v;
        bool vu;
    };
    const std::vector<Cas> cas = {
        {"push button", [&] { return lire<Switch>("switch", "t: 1 text: data/textures/white.png cible: 0"); }, 0.8, 0,
         true},
        {"box switch", [&] { return lire<Switch>("switch", "t: 1 skin: 1 cible: 0"); }, 0.9, 0.9, true},
        {"hidden switch", [&] { return lire<Switch>("switch", "t: 1 skin: 2 cible: 0"); }, 0, 0, false},
        {"spawner", [&] { return lire<Spawner>("spawner", "t: 1 text: data/textures/white.png"); }, 0.9, 0, true},
        {"well", [&] { return lire<Well>("well", "t: 1 text: data/textures/white.png"); }, 0.9, 0, true},
        {"path point in play", [&] { return lire<TargetMove>("target_move", ""); }, 0, 0, false},
        {"drawn path point", [&] { return lire<TargetMove>("target_move", "dessin: 1"); }, 0.25, 0, true},
        {"teleporter in play", [&] { return lire<Teleporteur>("teleporteur", "t: 1"); }, 0, 0, false},
        {"drawn teleporter", [&] { return lire<Teleporteur>("teleporteur", "t: 1 dessin: 1"); }, 0.9, 0.9, true},
    };
    // Each object is made after the view is set anew, so what an earlier case drew cannot count
    // for it. The point (2.5, 2.5), pixel (260, 220), must stay grey and catches a drawing that
    // spreads too far.
    for (const Cas& c : cas) {
        dessus();
        Objet* o = c.faire();
        montrer(o, c.quoi);
        EXPECT_EQ(marque(c.u, c.v), c.vu) << c.quoi;
        EXPECT_FALSE(marque(2.5, 2.5)) << c.quoi;
    }
    // In the editor every object flies and shows, translucent.
    dessus();
    Teleporteur* t = lire<Teleporteur>("teleporteur", "t: 1");
    t->setFly(true);
    montrer(t, "flying teleporter");
    EXPECT_TRUE(marque(0.9, 0.9));
}

TEST_F(MechanismsGl, InvisibleGateAndWellStillOpenAndFill)
{
    Porte* porte = lire<Porte>("porte", "dessin: 0 needgemmes gn: 1");
    Objet barriere;
    Well* puits = lire<Well>("well", "t: 1 dessin: 0 needgouttes ng: 1");
    puits->giveCible(&barriere);
    porte->specific(nullptr, 1);
    puits->specific(nullptr, 1);
    // 300 frames of 15 ms make 4500 ms, past the 4000 ms that opening and filling take. The test
    // does not call bouger() itself: display() has to do the advancing.
    for (int i = 0; i < 300; ++i) {
        g_now += 15;
        dessus();
        montrer(porte, "invisible gate");
        montrer(puits, "invisible well");
    }
    EXPECT_FALSE(porte->getBlock());
    EXPECT_FALSE(porte->getOpening());
    EXPECT_TRUE(porte->needsave);
    EXPECT_TRUE(puits->getFilled());
    EXPECT_FALSE(barriere.getActive());
    EXPECT_FALSE(marque(0, 0)) << "nothing of them shows";
}

TEST_F(MechanismsGl, AnInvisibleSwitchResumesItsWaitWhenDrawn)
{
    Objet cible;
    cible.setVie(10);
    Switch* s = lire<Switch>("switch", "dessin: 0 cible: 0 wait: 100 damageCible: 1");
    s->giveCible(&cible);
    s->specific(nullptr, 3);
    EXPECT_TRUE(s->getWaiting());
    Vector3D centre;
    double rayon = 0;
    EXPECT_FALSE(s->sphereDessin(centre, rayon)) << "a switch waiting is always drawn";
    // Exactly the wait of 100 ms has passed, which is enough. The drawing then ends the wait and
    // deals the damage once, 10 to 9.
    g_now += 100;
    dessus();
    montrer(s, "waiting switch");
    EXPECT_EQ(cible.getVie(), 9);
    EXPECT_FALSE(s->getWaiting());
}

TEST_F(MechanismsGl, PressedButtonIsDrawnLower)
{
    glViewport(0, 0, gltest::kWidth, gltest::kHeight);
    // Looks along y with z up, so the second coordinate of marque becomes a height. The identity
    // drops the view from above, since gluLookAt multiplies the current matrix; the orthographic
    // scale stays.
    const auto cote = [&] {
        dessus();
        glLoadIdentity();
        gluLookAt(0, -10, 0, 0, 0, 0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    Switch* s = lire<Switch>("switch", "t: 1 text: data/textures/white.png cible: 0");
    cote();
    montrer(s, "armed");
    EXPECT_TRUE(marque(0, 0.9));
    s->setEnfoncer(true);
    cote();
    montrer(s, "pressed");
    // Nothing at height 0.9 but still something at 0.4: the button has sunk and not vanished.
    EXPECT_FALSE(marque(0, 0.9));
    EXPECT_TRUE(marque(0, 0.4));
}

} // namespace
