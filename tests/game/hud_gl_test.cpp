// The heads-up display and the dialogue box drawn in the real window and
// checked on the grabbed frame, on a fake clock of 15 ms frames.
#include "game/Dialogue.h"
#include "game/Interface.h"
#include "progress/World.h"

#include "engine/Aldisplay.h"
#include "engine/Etiquette.h"
#include "engine/FreeType.h"
#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "engine/PresentationGl.h"
#include "engine/Texte.h"
#include "game/instruction.h"
#include "support/FakeClock.h"
#include "support/GlTestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using presgl::countNear;
using presgl::near;

using testsupport::fakeClock;
using testsupport::g_now;

// The fake clock is in place before the HUD is built: its label refresh
// starts on it.
class HudGl : private testsupport::FakeClockFirst, public ::testing::Test
{
protected:
    HudGl() : FakeClockFirst(&fakeClock, g_now, 200000) {}

    void SetUp() override
    {
        namespace fs = std::filesystem;
        testing::internal::CaptureStderr();
        fs::create_directories("data/fonts");
        fs::copy_file(std::string(ORVANE_RUNTIME_DIR) + "/data/fonts/estre.TTF", "data/fonts/estre.TTF",
                      fs::copy_options::overwrite_existing);
        // Plain pictures, so the colours on the frame say which icon is where.
        ASSERT_TRUE(presgl::writePicture("data/textures/bonus/vie.png", 230, 30, 50));
        ASSERT_TRUE(presgl::writePicture("data/textures/signes/vie_vide.png", 120, 120, 120));
        ASSERT_TRUE(presgl::writePicture("data/textures/bonus/mana.png", 60, 120, 250));
        ASSERT_TRUE(presgl::writePicture("data/textures/signes/mana_vide.png", 40, 40, 60));
        ASSERT_TRUE(presgl::writePicture("data/textures/signes/saving.png", 30, 220, 30));
        ASSERT_TRUE(presgl::writePicture("data/textures/signes/dialog.png", 200, 160, 60));
        ASSERT_TRUE(presgl::writePicture("data/textures/pictures/scene.png", 40, 200, 200));
        for (int n = 0; n <= 5; ++n)
            ASSERT_TRUE(presgl::writePicture("data/textures/spells/" + std::to_string(n) + ".png", 255, 255, 255));
        hud.gtext = &textures;
        hud.world = &world;
        world.herosvie = 0;
        world.herosviemax = 0;
        world.spells.clear();
    }
    void TearDown() override
    {
        textures.delAll();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    void clear()
    {
        const double eye[3] = {0, 0, 0}, at[3] = {1, 0, 0};
        presgl::beginFrame(0, 0, 0, eye, at);
    }
    // n frames of 15 ms: update and draw the HUD over black.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            g_now += 15;
            clear();
            hud.actualiser(1.0);
            hud.display();
        }
    }

    Gtexture textures;
    World world;
    Interface hud;
};

TEST_F(HudGl, LifeManaAndSpellBars)
{
    hud.initialiser(gltest::kWidth, gltest::kHeight, "data/fonts/estre.TTF");
    ASSERT_TRUE(hud.fontLoaded());
    world.herosviemax = 4;
    world.herosvie = 2;
    world.herosmanamax = 3;
    world.herosmana = 3;
    world.spells = {Spell(0), Spell(2)};
    world.selectedSpell = 0;
    g_now += 7000;  // both cooled down
    frames(20);
    // The life bar slid down from the top edge to about 0.93.
    EXPECT_TRUE(hud.activeEtiquette(4));
    EXPECT_NEAR(hud.etiquette(4)->getY(), 0.93, 0.011);
    const auto px = gltest::readPixels();
    const int yVie = static_cast<int>(hud.etiquette(4)->getY() * gltest::kHeight);
    // Icons of 15 pixels from x = 0.1 + i/50 - 0.05, each over the one before: two full, two empty.
    EXPECT_TRUE(near(gltest::pixel(px, 24, yVie + 7), 230, 30, 50, 30)) << "full heart";
    EXPECT_TRUE(near(gltest::pixel(px, 33, yVie + 7), 230, 30, 50, 30)) << "second full heart";
    EXPECT_TRUE(near(gltest::pixel(px, 40, yVie + 7), 120, 120, 120, 30)) << "empty heart";
    EXPECT_TRUE(near(gltest::pixel(px, 54, yVie + 7), 120, 120, 120, 30)) << "last empty heart";
    EXPECT_TRUE(near(gltest::pixel(px, 60, yVie + 7), 0, 0, 0, 4)) << "no fifth heart";
    // The mana bar sits below, all full.
    const int yMana = static_cast<int>(hud.etiquette(9)->getY() * gltest::kHeight);
    EXPECT_NEAR(hud.etiquette(9)->getY(), 0.88, 0.011);
    EXPECT_GT(countNear(px, 60, 120, 250, 30, 20, yMana + 2, 50, yMana + 6), 60);
    EXPECT_EQ(countNear(px, 40, 40, 60, 12, 20, yMana + 2, 50, yMana + 6), 0);
    // Spells 0 and 2 owned: 0 selected and ready (white), 1 not owned (black), 2 ready (grey).
    const double x0 = Interface::debutSorts(2);
    EXPECT_DOUBLE_EQ(x0, 0.5 - 1.0 / 17);
    const int y = static_cast<int>(0.05 * gltest::kHeight) + 7;
    const auto icone = [&](int id) {
        return gltest::pixel(px, static_cast<int>((x0 + id / 17.0 - 0.05) * gltest::kWidth) + 7, y);
    };
    EXPECT_TRUE(near(icone(0), 255, 255, 255, 20));
    EXPECT_TRUE(near(icone(1), 0, 0, 0, 10));
    EXPECT_TRUE(near(icone(2), 100, 100, 100, 20));
    // Spell 2 used just now: it is red while it cools down.
    ASSERT_TRUE(world.getSpell(2)->cast());
    frames(1);
    const auto px2 = gltest::readPixels();
    EXPECT_TRUE(near(gltest::pixel(px2, static_cast<int>((x0 + 2 / 17.0 - 0.05) * gltest::kWidth) + 7, y), 255, 0,
                     0, 20));
}

TEST_F(HudGl, NoSpellNoSpellIcon)
{
    hud.initialiser(gltest::kWidth, gltest::kHeight, "data/fonts/estre.TTF");
    world.herosvie = 1;
    world.herosviemax = 1;
    frames(10);
    const auto px = gltest::readPixels();
    EXPECT_EQ(countNear(px, 255, 255, 255, 60, 100, 0, 220, 25), 0);
}

TEST_F(HudGl, SavingIconFadesInThenOutAndStops)
{
    hud.initialiser(gltest::kWidth, gltest::kHeight, "data/fonts/estre.TTF");
    world.montresave = true;
    world.lastsave.reset();
    frames(30);  // 450 ms: fully in
    EXPECT_EQ(hud.getAlphaSaving(), 255);
    auto px = gltest::readPixels();
    // The icon turns around (0.9, 0.3) of the window.
    EXPECT_GT(countNear(px, 30, 220, 30, 40, 270, 60, 305, 85), 20);
    frames(80);  // 1650 ms: fading out
    EXPECT_LT(hud.getAlphaSaving(), 255);
    EXPECT_TRUE(world.montresave);
    frames(30);  // 2100 ms: gone, and the request cleared
    EXPECT_FALSE(world.montresave);
    px = gltest::readPixels();
    EXPECT_EQ(countNear(px, 30, 220, 30, 40, 260, 50, 320, 95), 0);
}

TEST_F(HudGl, WaterTintColours)
{
    hud.initialiser(gltest::kWidth, gltest::kHeight, "data/fonts/estre.TTF");
    const struct
    {
        const char* chemin;
        int r, g, b;
    } cas[] = {{"data/textures/a1.jpg", 146, 211, 209}, {"data/textures/a2.jpg", 20, 94, 71}, {"", 155, 155, 155}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.chemin);
        clear();
        hud.drawWaterEffect(c.chemin);
        const auto px = gltest::readPixels();
        // Alpha 100 over black.
        EXPECT_TRUE(near(gltest::pixel(px, 160, 120), c.r * 100 / 255, c.g * 100 / 255, c.b * 100 / 255, 4));
        EXPECT_TRUE(near(gltest::pixel(px, 2, 237), c.r * 100 / 255, c.g * 100 / 255, c.b * 100 / 255, 4));
        GLboolean lumiere = GL_FALSE, profondeur = GL_FALSE, blend = GL_TRUE;
        glGetBooleanv(GL_LIGHTING, &lumiere);
        glGetBooleanv(GL_DEPTH_TEST, &profondeur);
        glGetBooleanv(GL_BLEND, &blend);
        EXPECT_TRUE(lumiere && profondeur && !blend);
    }
}

// Lit pixels of a text in a rectangle.
int eclaires(const std::vector<unsigned char>& px, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const gltest::Rgb p = gltest::pixel(px, x, y);
            if (p.r + p.g + p.b > 300)
                ++n;
        }
    return n;
}

// The spell icons are red pictures, and a cooling spell is tinted red: a
// right click in its cooldown would show nothing. The whole seconds left are
// written above the cooling icon, and nothing above a ready one.
TEST_F(HudGl, ACoolingSpellShowsTheSecondsLeftAboveItsIcon)
{
    hud.initialiser(gltest::kWidth, gltest::kHeight, "data/fonts/estre.TTF");
    ASSERT_TRUE(hud.fontLoaded());
    world.herosviemax = 4;
    world.herosvie = 4;
    world.spells = {Spell(0), Spell(2)};
    world.selectedSpell = 0;
    g_now += 7000;  // both cooled down
    frames(20);
    ASSERT_TRUE(hud.activeEtiquette(10));
    const double x0 = Interface::debutSorts(2);
    // The icons (30 pixels of a 640 x 480 window) stand from y 0.05; the
    // number sits in the band just above them, as tall as an icon.
    const int cote = 30 * gltest::kHeight / 480;
    const int yHaut = static_cast<int>(0.05 * gltest::kHeight) + cote;
    const auto dessus = [&](const std::vector<unsigned char>& px, int id) {
        const int x = static_cast<int>((x0 + id / 17.0 - 0.05) * gltest::kWidth);
        return eclaires(px, x - cote / 4, yHaut + 1, x + cote + cote / 4, yHaut + cote);
    };
    auto px = gltest::readPixels();
    EXPECT_EQ(dessus(px, 0), 0) << "a ready spell shows no wait";
    EXPECT_EQ(dessus(px, 2), 0);

    // Spell 0 cast now: its 5 seconds stand above it, not above spell 2.
    ASSERT_TRUE(world.getSpell(0)->cast());
    frames(1);
    px = gltest::readPixels();
    EXPECT_GT(dessus(px, 0), 10) << "no wait shown above the cooling spell";
    EXPECT_EQ(dessus(px, 2), 0);

    // Once its cooldown has passed the number is gone.
    g_now += 5000;
    frames(1);
    px = gltest::readPixels();
    EXPECT_EQ(dessus(px, 0), 0);
}

TEST_F(HudGl, ChallengeTimeAndPointsOnlyInChallengeMode)
{
    hud.mode = "challenge";
    hud.initialiser(gltest::kWidth, gltest::kHeight, "data/fonts/estre.TTF");
    world.a = 2;
    g_now += 600;
    hud.setTDS(59999);
    EXPECT_EQ(hud.etiquette(8)->getTexteObj().getTexte(), "Time: 0h0m59s ");
    EXPECT_EQ(hud.etiquette(11)->getTexteObj().getTexte(), "Points: " + std::to_string(2000 + 30000 - 59999) + " ");
    hud.setTDS(70000);  // within 500 ms: not refreshed
    EXPECT_EQ(hud.etiquette(8)->getTexteObj().getTexte(), "Time: 0h0m59s ");
    // The level's end shows its own time and points at once: the HUD under
    // the level-complete screen tells the same.
    hud.afficherTDS(61234);
    EXPECT_EQ(hud.etiquette(8)->getTexteObj().getTexte(), "Time: 0h1m1s ");
    EXPECT_EQ(hud.etiquette(11)->getTexteObj().getTexte(), "Points: " + std::to_string(world.calculScore(61234)) + " ");
    frames(1);
    auto px = gltest::readPixels();
    EXPECT_GT(eclaires(px, 224, 0, 320, 14), 10);  // time at x 0.7 on the bottom edge
    EXPECT_GT(eclaires(px, 32, 0, 120, 14), 10);   // points at x 0.1

    // The next play in another mode draws neither.
    hud.mode = "perso";
    hud.initialiser(gltest::kWidth, gltest::kHeight, "data/fonts/estre.TTF");
    frames(1);
    px = gltest::readPixels();
    EXPECT_EQ(eclaires(px, 0, 0, 320, 14), 0);
}

TEST_F(HudGl, FrameRateLabelSlidesInAndOut)
{
    hud.initialiser(gltest::kWidth, gltest::kHeight, "data/fonts/estre.TTF");
    hud.m_fps = 58;
    hud.setFPS(true);
    EXPECT_TRUE(hud.affFPS);
    frames(12);
    EXPECT_EQ(hud.etiquette(3)->getTexteObj().getTexte(), "FPS: 58 ");
    auto px = gltest::readPixels();
    EXPECT_GT(eclaires(px, 250, 195, 320, 235), 10);
    hud.setFPS(false);
    frames(30);
    EXPECT_FALSE(hud.activeEtiquette(3));
    px = gltest::readPixels();
    EXPECT_EQ(eclaires(px, 250, 150, 320, 235), 0);
}

TEST_F(HudGl, ActionPromptForItsTime)
{
    hud.initialiser(gltest::kWidth, gltest::kHeight, "data/fonts/estre.TTF");
    hud.activerAction(" Open", 100);
    frames(1);
    EXPECT_TRUE(hud.actionVisible());
    EXPECT_GT(eclaires(gltest::readPixels(), 150, 70, 240, 100), 10);
    frames(7);
    EXPECT_FALSE(hud.actionVisible());
    EXPECT_EQ(eclaires(gltest::readPixels(), 150, 70, 240, 100), 0);
}

// ---- Every label in view at the game's window sizes --------------------------------------------

using gltest::Empreinte;
using gltest::FenetreAgrandie;
using gltest::lirePixels;
using gltest::lits;

Empreinte empreinte(Etiquette e, int w, int h)
{
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    e.m_forcedessin = true;
    e.dessiner(255, 255, 255);
    glEnable(GL_DEPTH_TEST);
    return lits(lirePixels(w, h), w, h);
}

// What one text leaves on a black w x h frame, drawn in white.
Empreinte empreinteTexte(Texte t, int w, int h)
{
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    t.draw(255, 255, 255);
    glEnable(GL_DEPTH_TEST);
    return lits(lirePixels(w, h), w, h);
}

// Plays the HUD as a slow window does (frames of 120 ms: the frame factor
// stays 1, so a slide by frames alone falls short), then reads every label
// where it rests: at the place the display gives it, drawn whole (as many
// pixels as the same label in the middle of the window) and inside.
TEST_F(HudGl, EveryLabelRestsWholeInsideTheWindowAtEachSize)
{
    // Plain opaque icons: a label's pixel count does not depend on where it
    // lies. Pictures another test installed there come back afterwards.
    const char* const icones[3] = {"data/textures/bonus/rubis.png", "data/textures/bonus/goutte.png",
                                   "data/textures/bonus/champi.png"};
    struct Remise
    {
        std::vector<std::pair<std::string, std::string>> fichiers;
        ~Remise()
        {
            for (const auto& f : fichiers)
                std::ofstream(f.first, std::ios::binary) << f.second;
        }
    } remise;
    for (const char* chemin : icones) {
        std::ifstream avant(chemin, std::ios::binary);
        if (avant)
            remise.fichiers.emplace_back(chemin, std::string(std::istreambuf_iterator<char>(avant), {}));
    }
    ASSERT_TRUE(presgl::writePicture(icones[0], 220, 30, 80));
    ASSERT_TRUE(presgl::writePicture(icones[1], 60, 140, 240));
    ASSERT_TRUE(presgl::writePicture(icones[2], 210, 30, 30));
    world.herosviemax = 4;
    world.herosvie = 3;
    world.herosmanamax = 3;
    world.herosmana = 2;
    world.spells = {Spell(0), Spell(1), Spell(2)};
    world.a = 7;
    world.b = 12;
    world.c = 3;
    world.atotal = 42;
    world.btotal = 103;
    world.ctotal = 15;
    int besoin[3] = {9, 25, 104};
    hud.mode = "challenge";
    const double in = 1.0 / 15;
    const struct
    {
        unsigned id;
        double x, y;  // the resting place; -1: set by the bar while drawing
    } places[] = {
        {0, 1 - in, 0.05}, {1, 1 - in, 0.1}, {2, 1 - in, 0.15}, {3, 0.8, 1 - in},  {4, -1, 1 - in},
        {5, in, 0.05},     {6, in, 0.1},     {7, in, 0.15},     {8, 0.7, 0.0},     {9, -1, 0.95 - in},
        {10, -1, 0.05},    {11, 0.1, 0.0},
    };
    const int tailles[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
    for (const auto& t : tailles) {
        const int w = t[0], h = t[1];
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        FenetreAgrandie fenetre(w, h);
        ASSERT_TRUE(fenetre.ok);
        textures.delAll();
        // Each size is a new play: the labels keep their state from the last one.
        hud.initialiser(w, h, "data/fonts/estre.TTF");
        ASSERT_TRUE(hud.fontLoaded());
        hud.m_fps = 61;
        hud.setFPS(true);
        int* trouves[3] = {&world.a, &world.b, &world.c};
        int* totaux[3] = {&world.atotal, &world.btotal, &world.ctotal};
        // One step left to count on each counter.
        for (unsigned i = 0; i < 3; ++i) {
            hud.setValeurEtiquette(i, *trouves[i] - 1);
            hud.activerEtiquette(i, trouves[i]);
            hud.setValeurEtiquette(i + 5, besoin[i] - 1);
            hud.activerEtiquette(i + 5, &besoin[i]);
        }
        world.herosvie = world.herosvie == 3 ? 2 : 3;  // a life change shows the bars
        const auto frame = [&] {
            g_now += 120;
            for (unsigned i = 5; i < 8; ++i)
                hud.activerEtiquette(i);  // still by the gate, the well and the character
            glViewport(0, 0, w, h);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            hud.setTDS(3725000);
            hud.actualiser(1.0);
            hud.display();
        };
        for (int i = 0; i < 15; ++i)
            frame();
        // The pause screen: the counters watch the totals and the life bar shows.
        for (unsigned i = 0; i < 3; ++i)
            hud.setValeurEtiquette(i, *totaux[i] - 1);
        for (int n = 0; n < 6; ++n) {
            for (unsigned i = 0; i < 3; ++i)
                hud.activerEtiquette(i, totaux[i]);
            hud.activerEtiquette(4);
            frame();
        }
        EXPECT_EQ(hud.etiquette(1)->getTexteObj().getTexte(), "103 ");
        EXPECT_EQ(hud.etiquette(7)->getTexteObj().getTexte(), "Needed: 104 ");
        EXPECT_EQ(hud.etiquette(6)->getTexteObj().getTexte(), "Needed: 25 ");
        for (const auto& p : places) {
            SCOPED_TRACE("label " + std::to_string(p.id));
            const Etiquette& e = *hud.etiquette(p.id);
            EXPECT_TRUE(e.getActive() || e.m_forcedessin);
            if (p.x >= 0) {
                EXPECT_NEAR(e.getX(), p.x, 1e-6);
            }
            EXPECT_NEAR(e.getY(), p.y, 1e-6);
            const Empreinte ici = empreinte(e, w, h);
            // The same label near the middle, moved by whole pixels: its
            // glyphs fall on the pixels alike, however long its text.
            Etiquette milieu = e;
            milieu.setX(static_cast<float>(e.getX() + std::round((0.4 - e.getX()) * w) / w));
            milieu.setY(static_cast<float>(e.getY() + std::round((0.5 - e.getY()) * h) / h));
            const Empreinte loin = empreinte(milieu, w, h);
            ASSERT_GT(loin.n, 20);
            EXPECT_NEAR(ici.n, loin.n, loin.n / 30 + 3) << "drawn whole";
            EXPECT_GE(ici.x0, 0);
            EXPECT_GE(ici.y0, 0);
            EXPECT_LT(ici.x1, w);
            EXPECT_LT(ici.y1, h);
        }
        // The whole display: the life bar's hearts lie under the top edge.
        glViewport(0, 0, w, h);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        hud.display();
        const auto px = lirePixels(w, h);
        int coeurs = 0;
        for (int y = h * 9 / 10; y < h; ++y)
            for (int x = 0; x < w / 4; ++x) {
                const size_t i = (static_cast<size_t>(y) * w + x) * 3;
                if (std::abs(px[i] - 230) < 30 && px[i + 1] < 60 && std::abs(px[i + 2] - 50) < 30)
                    ++coeurs;
            }
        EXPECT_GT(coeurs, w * h / 2000) << "hearts in view";
    }
    hud.setFPS(false);
}

// ---- The dialogue box and picture ------------------------------------------------------------------

class DialogueGl : public HudGl
{
protected:
    void SetUp() override
    {
        HudGl::SetUp();
        std::filesystem::create_directories("data/dialogs");
        std::ofstream("data/dialogs/gl_dialog.txt")
            << "id: 0 texte: \"Hello there\" format: 0 color: 0 wait: 5000 to: -1\n"
               "id: 1 texte: \"data/textures/pictures/scene.png\" format: 2 wait: 5000 to: 2\n"
               "id: 2 texte: \"data/textures/pictures/scene.png\" format: 2 wait: 5000 to: -1\n"
               "id: 3 texte: \"../outside.png\" format: 2 wait: 5000\n";
        d.initialiser(gltest::kWidth, gltest::kHeight, "data/fonts/estre.TTF");
        d.gtext = &textures;
        textures.addTexture("data/textures/signes/dialog.png");
        d.m_texture = textures.getTexture("data/textures/signes/dialog.png");
        d.setMap("data/maps/gl");
    }
    void dessiner(int n)
    {
        for (int i = 0; i < n; ++i) {
            g_now += 15;
            clear();
            d.updateTime(1);
            d.dessiner();
        }
    }
    Dialogue d;
};

TEST_F(DialogueGl, BoxAtTheBottomWithItsText)
{
    d.commencerDialogue(0);
    dessiner(30);
    EXPECT_EQ(d.getAlpha(), 255);
    const auto px = gltest::readPixels();
    // The box: 520 x 130 of 640 x 480 at (0.07, 0.04) of the window.
    EXPECT_TRUE(near(gltest::pixel(px, 30, 12), 200, 160, 60, 12));
    EXPECT_TRUE(near(gltest::pixel(px, 275, 70), 200, 160, 60, 12));
    EXPECT_TRUE(near(gltest::pixel(px, 290, 90), 0, 0, 0, 4));
    EXPECT_TRUE(near(gltest::pixel(px, 10, 5), 0, 0, 0, 4));
    // The text at (0.2, 0.2) in the colour of code 0, over the box.
    EXPECT_GT(countNear(px, 209, 177, 56, 30, 60, 44, 200, 62) + countNear(px, 255, 230, 100, 60, 60, 44, 200, 62),
              0);
    int autres = 0;
    for (int y = 44; y < 62; ++y)
        for (int x = 60; x < 200; ++x)
            if (!near(gltest::pixel(px, x, y), 200, 160, 60, 12))
                ++autres;
    EXPECT_GT(autres, 15);
}

TEST_F(DialogueGl, PictureCoversTheWindowAndUnsafePathsShowNone)
{
    d.commencerDialogue(1);
    dessiner(300);  // fades in by one unit a frame towards 255
    EXPECT_GT(d.getAlpha(), 250);
    auto px = gltest::readPixels();
    EXPECT_TRUE(near(gltest::pixel(px, 5, 5), 40, 200, 200, 12));
    EXPECT_TRUE(near(gltest::pixel(px, 315, 235), 40, 200, 200, 12));
    g_now += 400;
    d.commencerDialogue(3);
    EXPECT_EQ(d.getCurInstr(), 3);
    EXPECT_EQ(d.m_texture, nullptr);
    EXPECT_EQ(textures.getTexture("../outside.png"), nullptr);
}

// Every box step of every shipped dialogue, typed out in full at the usual
// window sizes: its text keeps its size and stays inside the box, clear of
// the box picture's frame (8 of the box's 520 x 130 units of a 640 x 480
// window, scaled with the window). Long lines are broken, and texts of four
// lines (the first challenge's greeting) are raised off the frame below.
TEST_F(DialogueGl, EveryShippedBoxTextStaysInsideTheBoxAtEachSize)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> scripts;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(ORVANE_SOURCE_DIR) / "content/data/dialogs"))
        scripts.push_back(e.path());
    ASSERT_GE(scripts.size(), 10u);
    const std::pair<int, int> tailles[] = {{640, 480}, {800, 600}, {1024, 768}};
    for (const auto& [w, h] : tailles) {
        FenetreAgrandie fenetre(w, h);
        ASSERT_TRUE(fenetre.ok) << w << "x" << h;
        const double bx = std::floor(0.07 * w), by = std::floor(0.04 * h), ux = w / 640.0, uy = h / 480.0;
        const int x0 = static_cast<int>(bx + 8 * ux), x1 = static_cast<int>(bx + 512 * ux);
        const int y0 = static_cast<int>(by + 8 * uy), y1 = static_cast<int>(by + 122 * uy);
        int etapes = 0;
        for (const fs::path& script : scripts) {
            const std::string nom = script.filename().string();
            const std::string carte = "data/maps/" + nom.substr(0, nom.size() - std::string("_dialog.txt").size());
            fs::copy_file(script, Dialogue::cheminScript(carte), fs::copy_options::overwrite_existing);
            Dialogue boite;
            boite.initialiser(w, h, "data/fonts/estre.TTF");
            boite.setMap(carte);
            boite.commencerDialogue(-1);  // reads the script
            for (std::size_t id = 0; id < boite.getInstructions().size(); ++id) {
                const instruction& pas = boite.getInstructions()[id];
                if (pas.format != 0 || pas.texte.empty())
                    continue;
                SCOPED_TRACE(nom + " step " + std::to_string(id) + " at " + std::to_string(w) + "x" +
                             std::to_string(h));
                ++etapes;
                g_now += 400;
                boite.commencerDialogue(static_cast<int>(id));
                ASSERT_EQ(boite.getCurInstr(), static_cast<int>(id));
                // Typed one letter at a time: until the text stops growing.
                int montre = -1;
                while (boite.getCurInstr() == static_cast<int>(id) && !boite.getTextes().empty() &&
                       boite.getTextes().front().getSize() != montre) {
                    montre = boite.getTextes().front().getSize();
                    g_now += static_cast<unsigned>(std::max(pas.vittxt, 1));
                    boite.updateTime(1);
                    boite.dessiner();
                }
                ASSERT_FALSE(boite.getTextes().empty());
                Texte texte = boite.getTextes().front();
                EXPECT_FLOAT_EQ(texte.getTaille(), 1) << "the text was made smaller";
                const Empreinte e = empreinteTexte(texte, w, h);
                ASSERT_GT(e.n, 0);
                // (a glyph may reach a little left of the pen)
                EXPECT_GE(e.x0, static_cast<int>(0.2 * w - 3 * ux)) << "the text starts left of its place";
                EXPECT_GT(e.x0, x0);
                EXPECT_LT(e.x1, x1) << "past the frame on the right";
                EXPECT_GT(e.y0, y0) << "on the frame below";
                EXPECT_LT(e.y1, y1) << "on the frame above";
            }
        }
        EXPECT_GE(etapes, 20);
    }
}

// Every caption step (format 1) of every shipped dialogue, typed out in full
// at the usual window sizes, stands in the middle of the window: "The end of
// the adventure." among them.
TEST_F(DialogueGl, EveryShippedCaptionIsCentredAtEachSize)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> scripts;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(ORVANE_SOURCE_DIR) / "content/data/dialogs"))
        scripts.push_back(e.path());
    const std::pair<int, int> tailles[] = {{640, 480}, {800, 600}, {1024, 768}};
    for (const auto& [w, h] : tailles) {
        FenetreAgrandie fenetre(w, h);
        ASSERT_TRUE(fenetre.ok) << w << "x" << h;
        int etapes = 0;
        for (const fs::path& script : scripts) {
            const std::string nom = script.filename().string();
            const std::string carte = "data/maps/" + nom.substr(0, nom.size() - std::string("_dialog.txt").size());
            fs::copy_file(script, Dialogue::cheminScript(carte), fs::copy_options::overwrite_existing);
            Dialogue legende;
            legende.initialiser(w, h, "data/fonts/estre.TTF");
            legende.setMap(carte);
            legende.commencerDialogue(-1);  // reads the script
            for (std::size_t id = 0; id < legende.getInstructions().size(); ++id) {
                const instruction& pas = legende.getInstructions()[id];
                if (pas.format != 1 || pas.texte.empty())
                    continue;
                SCOPED_TRACE(nom + " step " + std::to_string(id) + " \"" + pas.texte + "\" at " + std::to_string(w) +
                             "x" + std::to_string(h));
                ++etapes;
                g_now += 400;
                legende.commencerDialogue(static_cast<int>(id));
                ASSERT_EQ(legende.getCurInstr(), static_cast<int>(id));
                int montre = -1;
                while (legende.getCurInstr() == static_cast<int>(id) && !legende.getTextes().empty() &&
                       legende.getTextes().front().getSize() != montre) {
                    montre = legende.getTextes().front().getSize();
                    g_now += static_cast<unsigned>(std::max(pas.vittxt, 1));
                    legende.updateTime(1);
                    legende.dessiner();
                }
                ASSERT_FALSE(legende.getTextes().empty());
                const Empreinte e = empreinteTexte(legende.getTextes().front(), w, h);
                ASSERT_GT(e.n, 0);
                EXPECT_GE(e.x0, 0);
                EXPECT_LT(e.x1, w);
                // (glyphs reach a little past the pen on either side)
                EXPECT_NEAR((e.x0 + e.x1) / 2.0, w / 2.0, 0.02 * w) << "drawn from " << e.x0 << " to " << e.x1;
            }
        }
        EXPECT_GE(etapes, 2);
    }
}

// A text of 1 MB (150,000 words) in a box step, and one as a caption broken
// into 30,000 lines by "#": at the usual window sizes the box shows the four
// lines it holds, inside its frame, and the caption what the window holds;
// a frame draws the glyphs of those lines and no more, as a short step's frame
// draws its own. The file and step are named once on the error stream.
TEST_F(DialogueGl, AMegabyteOfTextDrawsWhatItsPlaceHolds)
{
    std::string mots, legende;
    for (int i = 0; i < 150000; ++i) {
        mots += std::string(i == 0 ? "" : " ") + (i % 3 != 0 ? "gate" : "travellers");
        legende += std::string(i == 0 ? "" : i % 5 == 0 ? " # " : " ") + (i % 3 != 0 ? "gate" : "well");
    }
    ASSERT_GE(mots.size(), 1000000u);
    ASSERT_EQ(mots.find('#'), std::string::npos);
    std::ofstream("data/dialogs/long_dialog.txt")
        << "id: 0 texte: \"" << mots << "\" format: 0 wait: 60000\n"
        << "id: 1 texte: \"Hello there\" format: 0 wait: 60000\n"
        << "id: 2 texte: \"" << legende << "\" format: 1 wait: 60000\n";
    // The glyphs print() is given for a text as the dialogue hands it over.
    const auto glyphes = [](const std::vector<std::string>& lignes) {
        std::size_t n = 0;
        for (const std::string& l : lignes)
            for (const std::string& p : freetype::printLines(l))
                n += static_cast<std::size_t>(std::count_if(p.begin(), p.end(), [](char c) { return c != ' '; }));
        return n;
    };
    const std::pair<int, int> tailles[] = {{640, 480}, {800, 600}};
    for (const auto& [w, h] : tailles) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        FenetreAgrandie fenetre(w, h);
        ASSERT_TRUE(fenetre.ok);
        testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        Dialogue boite;
        boite.initialiser(w, h, "data/fonts/estre.TTF");
        boite.gtext = &textures;
        boite.m_texture = textures.getTexture("data/textures/signes/dialog.png");
        boite.setMap("data/maps/long");
        const auto image = [&] {
            g_now += 15;
            clear();
            glViewport(0, 0, w, h);
            boite.updateTime(1);
            boite.dessiner();
            return freetype::glyphesDessines();
        };
        const auto commencer = [&](int id) {
            g_now += 400;
            boite.commencerDialogue(id);
            EXPECT_EQ(boite.getCurInstr(), id);
            for (int i = 0; i < 30; ++i)
                image();
            const std::size_t avant = freetype::glyphesDessines();
            return image() - avant;
        };

        const std::size_t court = commencer(1);
        EXPECT_EQ(court, glyphes({"Hello there "}));

        const std::size_t longue = commencer(0);
        ASSERT_FALSE(boite.getTextes().empty());
        const Texte texte = boite.getTextes().front();
        const std::vector<std::string> lignes = Texte::lignes(texte.getTexte());
        EXPECT_EQ(lignes.size(), 4u);
        EXPECT_EQ(longue, glyphes(lignes)) << "glyphs drawn past the lines shown";
        EXPECT_FLOAT_EQ(texte.getTaille(), 1);
        EXPECT_EQ(lignes.front().rfind("travellers gate gate travellers", 0), 0u) << lignes.front();
        const double bx = std::floor(0.07 * w), by = std::floor(0.04 * h), ux = w / 640.0, uy = h / 480.0;
        const Empreinte e = empreinteTexte(texte, w, h);
        ASSERT_GT(e.n, 0);
        EXPECT_GT(e.x0, static_cast<int>(bx + 8 * ux));
        EXPECT_LT(e.x1, static_cast<int>(bx + 512 * ux)) << "past the frame on the right";
        EXPECT_GT(e.y0, static_cast<int>(by + 8 * uy)) << "on the frame below";
        EXPECT_LT(e.y1, static_cast<int>(by + 122 * uy)) << "on the frame above";

        // The caption: its lines down to the bottom edge of the window at most.
        const std::size_t parLegende = commencer(2);
        ASSERT_FALSE(boite.getTextes().empty());
        const std::vector<std::string> montrees = Texte::lignes(boite.getTextes().front().getTexte());
        EXPECT_GE(montrees.size(), 15u);
        EXPECT_LE(montrees.size(), 18u);
        EXPECT_LE(parLegende, glyphes(montrees));
        EXPECT_GE(parLegende, glyphes({montrees.begin(), montrees.begin() + 15}));

        // The long step again, after another one: reported once.
        commencer(0);
        const std::string erreurs = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        std::size_t fois = 0;
        for (std::size_t p = erreurs.find("data/dialogs/long_dialog.txt: step 0"); p != std::string::npos;
             p = erreurs.find("data/dialogs/long_dialog.txt: step 0", p + 1))
            ++fois;
        EXPECT_EQ(fois, 1u) << erreurs.substr(0, 2000);
        EXPECT_NE(erreurs.find("data/dialogs/long_dialog.txt: step 2"), std::string::npos);
    }
}

// Captions wider than the window: a line of words three windows long, a word
// of 300 letters with no blank in it, and a text longer than the window's
// height holds once broken. At each window size every line drawn lies inside
// the window (no glyph's pen passes its sides, no pixel is lit in its edge
// columns), every letter of the first two is shown, the first line keeps its
// place near the top, and the third is broken only as far as the window
// shows, its file and step named once on the error stream.
TEST_F(DialogueGl, ACaptionWiderThanTheWindowIsBrokenInsideIt)
{
    std::string mots, enorme;
    for (int i = 0; i < 40; ++i)
        mots += std::string(i == 0 ? "" : " ") + (i % 3 == 0 ? "travellers" : i % 3 == 1 ? "gate" : "well");
    for (int i = 0; i < 2000; ++i)
        enorme += std::string(i == 0 ? "" : " ") + (i % 2 == 0 ? "mountain" : "path");
    const std::string mot(300, 'M');
    std::ofstream("data/dialogs/large_dialog.txt")
        << "id: 0 texte: \"" << mots << "\" format: 1 wait: 60000\n"
        << "id: 1 texte: \"Short # " << mot << "\" format: 1 wait: 60000\n"
        << "id: 2 texte: \"" << enorme << "\" format: 1 wait: 60000\n";
    const auto sansBlancs = [](const std::string& t) {
        std::string out;
        std::copy_if(t.begin(), t.end(), std::back_inserter(out), [](char c) { return c != ' '; });
        return out;
    };
    const std::pair<int, int> tailles[] = {{640, 480}, {800, 600}, {1024, 768}};
    for (const auto& [w, h] : tailles) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        FenetreAgrandie fenetre(w, h);
        ASSERT_TRUE(fenetre.ok);
        testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        Dialogue legende;
        legende.initialiser(w, h, "data/fonts/estre.TTF");
        ASSERT_TRUE(legende.fontLoaded());
        legende.setMap("data/maps/large");
        // What the printer is handed for the caption shown, line by line.
        const auto montrer = [&](int id) {
            g_now += 400;
            legende.commencerDialogue(id);
            EXPECT_EQ(legende.getCurInstr(), id);
            for (int i = 0; i < 3; ++i) {
                g_now += 15;
                clear();
                glViewport(0, 0, w, h);
                legende.updateTime(1);
                legende.dessiner();
            }
            std::vector<std::string> lignes;
            if (legende.getTextes().empty())
                return lignes;
            for (const std::string& l : Texte::lignes(legende.getTextes().front().getTexte()))
                for (const std::string& p : freetype::printLines(l))
                    lignes.push_back(p);
            return lignes;
        };
        const auto dedans = [&](const std::string& quoi) {
            SCOPED_TRACE(quoi);
            ASSERT_FALSE(legende.getTextes().empty());
            const Texte texte = legende.getTextes().front();
            EXPECT_FLOAT_EQ(texte.getTaille(), 1) << "the text was made smaller";
            EXPECT_FLOAT_EQ(texte.getY(), 0.75f);
            for (const std::string& l : Texte::lignes(texte.getTexte())) {
                const float x = texte.getX() * static_cast<float>(w);
                EXPECT_GE(x, 0) << l;
                EXPECT_LE(x + texte.largeurPixels(l), static_cast<float>(w)) << "the pen passes the right edge: " << l;
            }
            const Empreinte e = empreinteTexte(texte, w, h);
            ASSERT_GT(e.n, 0);
            EXPECT_GT(e.x0, 0) << "lit on the left edge";
            EXPECT_LT(e.x1, w - 1) << "lit on the right edge";
            EXPECT_GT(e.y0, 0) << "lit on the bottom edge";
        };

        const std::vector<std::string> deMots = montrer(0);
        dedans("words");
        EXPECT_GE(deMots.size(), 2u);
        std::string joint;
        for (const std::string& l : deMots)
            joint += l;
        EXPECT_EQ(sansBlancs(joint), sansBlancs(mots)) << "letters lost";
        // Broken at blanks: the lines' words are the text's, none cut.
        const auto lesMots = [](const std::vector<std::string>& lignes) {
            std::vector<std::string> out;
            for (const std::string& l : lignes) {
                std::istringstream in(l);
                for (std::string m; in >> m;)
                    out.push_back(m);
            }
            return out;
        };
        EXPECT_EQ(lesMots(deMots), lesMots({mots}));

        const std::vector<std::string> duMot = montrer(1);
        dedans("one word");
        ASSERT_GE(duMot.size(), 3u);
        EXPECT_EQ(duMot.front(), "Short");
        joint.clear();
        for (std::size_t i = 1; i < duMot.size(); ++i)
            joint += duMot[i];
        EXPECT_EQ(joint, mot) << "letters lost";

        const std::vector<std::string> longue = montrer(2);
        dedans("longer than the window");
        EXPECT_GE(longue.size(), 14u);
        montrer(0);
        montrer(2);
        const std::string erreurs = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        const std::string ligne = "data/dialogs/large_dialog.txt: step 2's text is longer than the window shows; "
                                  "only its first " +
                                  std::to_string(longue.size()) + " lines are shown\n";
        std::size_t fois = 0;
        for (std::size_t p = erreurs.find("large_dialog.txt: step"); p != std::string::npos;
             p = erreurs.find("large_dialog.txt: step", p + 1))
            ++fois;
        EXPECT_EQ(fois, 1u) << erreurs.substr(0, 2000);
        EXPECT_NE(erreurs.find(ligne), std::string::npos) << erreurs.substr(0, 2000);
    }
}

// A picture path under data/ too long to be used is refused saying so.
TEST_F(DialogueGl, APicturePathTooLongIsRefusedSayingWhy)
{
    const std::string chemin = "data/textures/pictures/" + std::string(600, 'p') + ".png";
    std::ofstream("data/dialogs/chemin_dialog.txt") << "id: 0 texte: \"" << chemin << "\" format: 2 wait: 5000\n";
    d.setMap("data/maps/chemin");
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    d.commencerDialogue(0);
    const std::string erreurs = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.getCurInstr(), 0);
    EXPECT_EQ(d.m_texture, nullptr);
    EXPECT_NE(erreurs.find("refused path \"" + chemin.substr(0, 64) + "... (627 bytes)\" from dialogue picture: it is "
                           "627 bytes long, over the limit of 512\n"),
              std::string::npos)
        << erreurs;
    EXPECT_EQ(erreurs.find("relative path"), std::string::npos) << erreurs;
}

} // namespace
