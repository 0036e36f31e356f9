/*
 * Tests the editor's logic in three groups: how Interaction tells a click from a drag, how the
 * brush Eobj snaps and lays out its cells, and how a whole Editeur loads, edits and saves. The
 * first group sets g_now by hand and catches pointer warps in globals, so it needs neither real
 * waiting nor a mouse. The Editeur tests write a map text in a temporary directory, open it, act
 * through key codes or direct calls, then check the object list, the grid or the saved text.
 * Objects are reached by their index in ed.objets, so the order of lines in the map text matters.
 */
#include "editor/Editeur.h"
#include "editor/Eobj.h"
#include "editor/Interaction.h"

#include "characters/CharacterTypes.h"
#include "engine/GTemps.h"
#include "objects/ObjectTypes.h"
#include "support/CapturedErrors.h"
#include "support/GameClasses.h"
#include "support/TempWorkDir.h"
#include "world/FTypes.h"
#include "world/Objet.h"
#include "support/FakeClock.h"
#include "support/Files.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using testsupport::TempWorkDir;

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

// SetUp clears this count but not the coordinates below, which keep the last warp's values: check
// the count before trusting them.
int g_warps = 0;
int g_warpX = -1, g_warpY = -1;
// Interaction takes a plain function here, with no object to keep results in, hence the globals.
void fakeWarp(int x, int y)
{
    ++g_warps;
    g_warpX = x;
    g_warpY = y;
}

using testsupport::lire;

// ---- Interaction: click or drag -------------------------------------------------------------

class InteractionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_now = 1000;
        g_warps = 0;
        GTemps::setClock(&fakeClock);
    }
    // The clock is set for the whole program, so leaving the fake in place would freeze time for
    // the tests that run after this fixture.
    void TearDown() override { GTemps::setClock(nullptr); }
};

// Each row presses at (100, 100), lets ms pass, runs one frame with the button held and releases
// at the offset.
TEST_F(InteractionTest, ClickOnlyWhenShortAndNear)
{
    struct Cas
    {
        unsigned ms;
        int dx, dy;
        bool click;
    };
    // The rows sit on both sides of two limits: 199 ms is a click and 200 is not; a distance |dx|
    // + |dy| of 29 is a click and 30 is not. The row (15, 14) sums to 29 and passes, while (15,
    // 15) sums to 30 and fails, although its straight-line distance is only about 21.
    const Cas cas[] = {
        {0, 0, 0, true},    {199, 0, 0, true},   {200, 0, 0, false}, {50, 29, 0, true},
        {50, 30, 0, false}, {50, 15, 14, true},  {50, 15, 15, false}, {50, -20, 9, true},
        {50, 0, -30, false}, {1000, 0, 0, false},
    };
    for (const Cas& c : cas) {
        Interaction i;
        i.setWarp(&fakeWarp);
        g_warps = 0;
        i.clickGauche(true, 100, 100);
        EXPECT_TRUE(i.appuye());
        // The clock moves before update(), because the time held is measured at frames; moved
        // after it, the 200 ms row would count as a click.
        g_now += c.ms;
        // A frame finds the button still held, then the release comes.
        i.update();
        i.clickGauche(false, 100 + c.dx, 100 + c.dy);
        EXPECT_EQ(i.clicked(), c.click) << c.ms << " ms, (" << c.dx << ", " << c.dy << ")";
        EXPECT_FALSE(i.appuye());
        // Every release puts the pointer back where it was pressed.
        EXPECT_EQ(g_warps, 1);
        EXPECT_EQ(g_warpX, 100);
        EXPECT_EQ(g_warpY, 100);
        // A click lasts for one frame: the next update() clears it, so the editor can't act on it
        // twice.
        i.update();
        EXPECT_FALSE(i.clicked());
    }
}

// The time held is what the frames saw: a release read after one slow frame
// (the press and release came together) is a click however long that frame
// took; a button found held by frame after frame is a drag once 200 ms passed.
TEST_F(InteractionTest, ASlowFrameDoesNotTurnAClickIntoADrag)
{
    struct Cas
    {
        std::vector<unsigned> frames;  // ms from one frame's events to the next's
        bool click;
    };
    // The last number of a row passes with no frame after it, so it doesn't count. {100, 99, 2000}
    // was seen held for 199 ms and is a click; {100, 100, 10} was seen held for 200 and is a drag.
    // The eight 30s give seven frames, 210 ms, so short frames add up to a drag too.
    const Cas cas[] = {
        {{3000}, true},           {{100, 99, 2000}, true}, {{100, 100, 10}, false},
        {{199, 5000}, true},      {{200, 1}, false},       {{30, 30, 30, 30, 30, 30, 30, 30}, false},
    };
    for (const Cas& c : cas) {
        Interaction i;
        i.setWarp(&fakeWarp);
        i.clickGauche(true, 100, 100);
        i.update();  // the press's own frame
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            g_now += c.frames[f];
            // No update() follows the last interval: the release is read first, as when one slow
            // frame delivers it late.
            if (f + 1 < c.frames.size())
                i.update();  // still held
        }
        i.clickGauche(false, 100, 100);
        EXPECT_EQ(i.clicked(), c.click) << c.frames.size() << " frames, the last " << c.frames.back() << " ms";
    }
}

TEST_F(InteractionTest, SecondPressWhileHeldIsAGrabAndAReleaseWithoutPressIsNothing)
{
    Interaction i;
    i.setWarp(&fakeWarp);
    // With no press before it, there is no position to return to, so the pointer must not be
    // warped.
    i.clickGauche(false, 5, 5);
    EXPECT_FALSE(i.clicked());
    EXPECT_EQ(g_warps, 0);

    i.clickGauche(true, 10, 10);
    i.clickGauche(true, 10, 10);
    EXPECT_TRUE(i.grab());
    EXPECT_FALSE(i.clicked());
    // The grab lasts one frame like a click, but the button itself stays held until a release.
    i.update();
    EXPECT_FALSE(i.grab());
    EXPECT_TRUE(i.appuye());
}

// ---- The brush --------------------------------------------------------------------------------

TEST(Eobj, SnapsXAndYToTheNearestStepAndZDown)
{
    struct Cas
    {
        Vector3D pos;
        // Steps per unit, not the length of a step: 2 means half units.
        double pas;
        Vector3D attendu;
    };
    // The expected x and y are v + 0.5 rounded down to a multiple of 1 / pas, and z is rounded
    // down without the half. At pas 2, x 2.4 becomes 2.9, then 2.5; y 0 becomes 0.5; z 1.7 becomes
    // 1.5. At pas 1 this gives the nearest whole number for x and y, while z -0.1 goes down to -1.
    const Cas cas[] = {
        {{2.4, 3.6, 1.7}, 1, {2, 4, 1}},   {{2.4, 3.6, 1.7}, 2, {2.5, 4, 1.5}}, {{2.2, 0, 0}, 2, {2.5, 0.5, 0}},
        {{1.9, 0.2, 0}, 2, {2, 0.5, 0}},       {{-0.6, -0.4, -0.1}, 1, {-1, 0, -1}},
    };
    for (const Cas& c : cas) {
        Objet o;
        o.setPos(c.pos);
        Eobj e;
        e.setOb(&o);
        e.followMove(c.pas);
        EXPECT_EQ(e.getPos(), c.attendu) << c.pas;
    }
}

TEST(Eobj, BrushCellsAreASquareRowByRowAroundTheCurrentCell)
{
    Case courante(1);
    courante.adjPos(Vector3D(5, 7, 2));
    courante.pente(-1);
    Eobj e;
    e.setCa(&courante);
    e.setType("case");
    e.setCoteCase(1);
    ASSERT_EQ(e.getCases().size(), 1u);
    EXPECT_EQ(e.getCases()[0].getPos(), Vector3D(5, 7, 2));

    // The side is 2 n - 1 cells, so the brush keeps a centre cell: 2 gives 3 x 3. Cells run along
    // x first: i = 5 is (6, 7), one to the right of the centre (5, 7).
    e.setCoteCase(2);
    ASSERT_EQ(e.getCases().size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(e.getCases()[static_cast<std::size_t>(i)].getPos(), Vector3D(5 + i % 3 - 1, 7 + i / 3 - 1, 2))
            << i;
    e.setCoteCase(0);  // kept at 1 or more
    EXPECT_EQ(e.getCases().size(), 1u);
}

// ---- The editor without a window --------------------------------------------------------------

class EditeurTest : public ::testing::Test
{
protected:
    EditeurTest() : dir("editor") {}
    ~EditeurTest() override
    {
        // Closes a map that a test left open, including one that stopped early on a failed ASSERT;
        // tests that called fermer() themselves are skipped by the null check.
        if (ed.orvane != nullptr)
            ed.fermer();
    }

    // The path goes without ".txt", which is added for the file only. A test that opens a second
    // map calls fermer() first.
    void ouvrir(const std::string& contenu, const std::string& chemin = "data/maps/essai", const char* mode = "map")
    {
        dir.write(chemin + ".txt", contenu);
        ed.m_chemin = chemin;
        ed.m_mode_edit = mode;
        ed.ouvrir();
    }

    // Moves the template object and the brush to p (step 1).
    void viser(Vector3D p)
    {
        ed.orvane->setPos(p);
        ed.follow.followMove(ed.pas);
    }

    // Returns the last object of the list, which is the new one only if addObj() really added one.
    // Moving the hero or closing a path adds none, so those tests call addObj() themselves. The
    // template keeps the given type afterwards.
    Objet* ajouter(const std::string& type, Vector3D p)
    {
        // Choosing a kind applies its presets; the size keys come after.
        if (ed.orvane->getType() != type)
            ed.orvane->setType(type);
        viser(p);
        ed.addObj();
        return ed.objets.back();
    }

    // Members are destroyed in reverse order: the editor goes first, while the temporary directory
    // and the game classes still exist.
    testsupport::ClassesDuJeu classes;
    TempWorkDir dir;
    Editeur ed;
};

// Tests count on this order: objets[0] is the hero, objets[1] the block at (5, 3, 1), and the
// terrain has the single cell (3, 3, 1).
const char* kPetite =
    "@ settings: mode: perso jumps: 2 skybox: blue meteo: sun lighting: 1 world: 0\n"
    "@ heros: id: 1 x: 3 y: 3 z: 1 t: 0.5\n"
    "@ block: id: 2 x: 5 y: 3 z: 1 t: 0.5\n"
    "@ ter_set: xmax: 10 ymax: 10 zmax: 5\n"
    "@ case: x: 3 y: 3 z: 1 s: 1 p: -1 text: none\n";

TEST_F(EditeurTest, SetUpPutsTheTemplateOnTheFirstObjectOnlyWhenThereAreSeveral)
{
    ouvrir(kPetite);
    EXPECT_EQ(ed.objets.size(), 2u);
    EXPECT_EQ(ed.orvane->getPos(), Vector3D(3, 3, 1));
    EXPECT_EQ(ed.orvane->getType(), "block");
    EXPECT_TRUE(ed.orvane->getFly());
    EXPECT_EQ(ed.follow.getType(), "objet");
    EXPECT_TRUE(ed.m_continuer);
    ed.fermer();

    ouvrir("@ block: id: 1 x: 4 y: 4 z: 1 t: 0.5\n");
    // With a single object the template stays at the origin and not at (4, 4, 1).
    EXPECT_EQ(ed.orvane->getPos(), Vector3D(0, 0, 0));
}

TEST_F(EditeurTest, KeysKeepStepBrushSizeAndHalfSizesInTheirLimits)
{
    ouvrir(kPetite);
    ed.toucheRelachee(SDLK_c);
    EXPECT_EQ(ed.pas, 1.0);
    // Six presses double the step from 1 to 64; the other four must change nothing.
    for (int i = 0; i < 10; ++i)
        ed.toucheRelachee(SDLK_v);
    EXPECT_EQ(ed.pas, 64.0);
    ed.toucheRelachee(SDLK_c);
    EXPECT_EQ(ed.pas, 32.0);

    ed.toucheRelachee(SDLK_b);
    EXPECT_EQ(ed.curcote, 1u);
    EXPECT_EQ(ed.follow.getCoteCase(), 1);
    // Five presses take the size from 1 to 6, which makes a brush of 2 x 6 - 1 = 11 cells a side.
    for (int i = 0; i < 5; ++i)
        ed.toucheRelachee(SDLK_n);
    EXPECT_EQ(ed.curcote, 6u);
    EXPECT_EQ(ed.follow.getCoteCase(), 11);

    // Sizes: the half-extent steps by cur_incr and never reaches zero.
    ed.orvane->setTaille(Vector3D(0.5, 0.5, 0.5));
    ed.toucheRelachee(SDLK_t);
    ed.toucheRelachee(SDLK_y);
    ed.toucheRelachee(SDLK_u);
    EXPECT_EQ(ed.orvane->getTaille(), Vector3D(1, 1, 1));
    // Five steps of 0.5 down from 1 would end at -1.5 without the lower limit.
    for (int i = 0; i < 5; ++i) {
        ed.toucheRelachee(SDLK_h);
        ed.toucheRelachee(SDLK_j);
        ed.toucheRelachee(SDLK_k);
    }
    const Vector3D t = ed.orvane->getTaille();
    EXPECT_GT(t.X, 0);
    EXPECT_GT(t.Y, 0);
    EXPECT_GT(t.Z, 0);

    // The increment doubles and halves: 0.5 to 1, then 0.5, then 0.25.
    ed.toucheRelachee(SDLK_UP);
    EXPECT_EQ(ed.cur_incr, 1.0);
    ed.toucheRelachee(SDLK_DOWN);
    ed.toucheRelachee(SDLK_DOWN);
    EXPECT_EQ(ed.cur_incr, 0.25);

    const bool dessin = ed.follow.getDessin();
    ed.toucheRelachee(SDLK_f);
    EXPECT_NE(ed.follow.getDessin(), dessin);
    ed.toucheRelachee(SDLK_KP0);
    EXPECT_TRUE(ed.pickHideFace);
    ed.toucheRelachee(SDLK_r);
    EXPECT_TRUE(ed.lock);

    ed.toucheEnfoncee(SDLK_w);
    EXPECT_TRUE(ed.orvane->getNextMove()[2]);
    ed.toucheRelachee(SDLK_w);
    EXPECT_FALSE(ed.orvane->getNextMove()[2]);

    ed.toucheRelachee(SDLK_ESCAPE);
    EXPECT_FALSE(ed.m_continuer);
    EXPECT_EQ(ed.para, "ras");
}

TEST_F(EditeurTest, ScaleAndTranslateLeftWithoutConfirmingChangeNothing)
{
    ouvrir(kPetite);
    const Vector3D pos = ed.objets[1]->getPos();
    const Vector3D taille = ed.objets[1]->getTaille();

    // No dialog at all, then a dialog that is cancelled, escaped or closed.
    ed.toucheRelachee(SDLK_o);
    ed.toucheRelachee(SDLK_p);
    // A value the dialog would not start with, so the check below fails if the scale dialog was
    // never asked for.
    Vector3D debutEchelle(-1, -1, -1);
    ed.demanderVecteur = [&](Vector3D debut, const std::string& nom) -> std::optional<Vector3D> {
        if (nom == "scale map")
            debutEchelle = debut;
        return std::nullopt;
    };
    ed.toucheRelachee(SDLK_o);
    ed.toucheRelachee(SDLK_p);
    EXPECT_EQ(debutEchelle, Vector3D(1, 1, 1));
    EXPECT_EQ(ed.objets[1]->getPos(), pos);
    EXPECT_EQ(ed.objets[1]->getTaille(), taille);

    // Confirmed with the start value: still unchanged.
    ed.demanderVecteur = [](Vector3D debut, const std::string&) -> std::optional<Vector3D> { return debut; };
    // Each dialog must start from a value that changes nothing, so that confirming at once is
    // harmless; for the scale that is (1, 1, 1), not zero.
    ed.toucheRelachee(SDLK_o);
    ed.toucheRelachee(SDLK_p);
    EXPECT_EQ(ed.objets[1]->getPos(), pos);
    EXPECT_EQ(ed.objets[1]->getTaille(), taille);
}

TEST_F(EditeurTest, ScaleAndTranslateTheWholeMap)
{
    ouvrir(kPetite);
    ed.scaleMap(Vector3D(2, 2, 2));
    EXPECT_EQ(ed.objets[1]->getPos(), Vector3D(10, 6, 2));
    EXPECT_EQ(ed.objets[1]->getTaille(), Vector3D(1, 1, 1));
    // Zero keeps a half-size above zero.
    ed.scaleMap(Vector3D(0, 0, 0));
    EXPECT_GT(ed.objets[1]->getTaille().X, 0);

    ed.translateMap(Vector3D(1.5, 0, 0));
    EXPECT_EQ(ed.objets[1]->getPos(), Vector3D(1.5, 0, 0));
    // The two scalings left the cell at (3, 3, 1), as they act on objects. Cells lie on whole
    // positions, so the shift of 1.5 moves this one by 1, to x = 4, while the block moves by the
    // full 1.5.
    EXPECT_TRUE(ed.grille.isListed(4, 3, 1));
    EXPECT_FALSE(ed.grille.isListed(3, 3, 1));
}

TEST_F(EditeurTest, PlacingCopiesTheTemplateAndAppliesTheKindsDefaults)
{
    ouvrir(kPetite);
    ed.orvane->setTaille(Vector3D(1, 2, 3));
    Objet* b = ajouter("block", Vector3D(6.2, 6.7, 1.4));
    ed.orvane->setType("switch");
    // The size is set after the type, since setType() would overwrite it with the preset.
    // ajouter("switch") below then finds the type already chosen and leaves this size alone.
    ed.orvane->setTaille(Vector3D(1, 2, 3));
    ASSERT_EQ(ed.objets.size(), 3u);
    EXPECT_EQ(b->getType(), "block");
    EXPECT_EQ(b->getPos(), Vector3D(6, 7, 1));
    EXPECT_EQ(b->getTaille(), Vector3D(1, 2, 3));
    EXPECT_TRUE(b->getFly());
    EXPECT_NE(b->getId(), 0u);
    EXPECT_EQ(ed.repertoire.getObj(b->getId()), b);

    // The switch keeps the template's size, not its own preset.
    Objet* s = ajouter("switch", Vector3D(7, 7, 1));
    EXPECT_EQ(s->getTaille(), Vector3D(1, 2, 3));
    EXPECT_EQ(s->getRep(), &ed.repertoire);

    // Far enough from the hero's start (3, 3) for its 6-unit half-size.
    testsupport::CapturedErrors capture;
    // Here the type does change inside ajouter(), so the preset size replaces the (1, 2, 3) left
    // from the switch.
    Objet* k = ajouter("kingslime", Vector3D(16, 16, 1));
    const std::string err = capture.end();
    EXPECT_EQ(k->getTaille(), Vector3D(6, 6, 4));
    EXPECT_EQ(k->getVie(), 3);
    EXPECT_NE(err.find("kingslime added"), std::string::npos);

    // The hero is moved, never doubled.
    const std::size_t n = ed.objets.size();
    ed.orvane->setType("heros");
    viser(Vector3D(2, 2, 2));
    ed.addObj();
    EXPECT_EQ(ed.objets.size(), n);
    EXPECT_EQ(ed.objets[0]->getPos(), Vector3D(2, 2, 2));
}

TEST_F(EditeurTest, DeletingTakesExactlyTheObjectsAtTheBrushAndClearsTargetsToThem)
{
    ouvrir(kPetite);
    Objet* a = ajouter("block", Vector3D(6, 6, 1));
    ajouter("block", Vector3D(6, 6, 1));
    Objet* c = ajouter("block", Vector3D(7, 6, 1));
    // Moved by hand because placing would snap it to a whole position. At 6.3 it is near the brush
    // but not at it, so the deletion must spare it.
    c->setPos(Vector3D(6.3, 6, 1));
    // Something else aims at a.
    ed.objets[1]->setIDc(a->getId());
    ed.objets[1]->giveCible(a);
    // Copied now, because a points to a destroyed object after deleteObj().
    const unsigned idA = a->getId();

    // The last ajouter() left the brush at (7, 6, 1), so it is aimed again at the two stacked
    // blocks.
    viser(Vector3D(6, 6, 1));
    ed.deleteObj();
    ASSERT_EQ(ed.objets.size(), 3u);
    EXPECT_EQ(ed.objets[2], c);
    EXPECT_EQ(ed.objets[1]->getCible(), nullptr);
    EXPECT_EQ(ed.objets[1]->getIdc(), 0u);
    EXPECT_EQ(ed.repertoire.getObj(idA), nullptr);
}

TEST_F(EditeurTest, PathPointsChainAndClosingOnAPointFreesTheNewOne)
{
    ouvrir(kPetite);
    Objet* p1 = ajouter("target_move", Vector3D(1, 1, 1));
    Objet* p2 = ajouter("target_move", Vector3D(2, 1, 1));
    Objet* p3 = ajouter("target_move", Vector3D(3, 1, 1));
    EXPECT_EQ(p1->getCible(), p2);
    EXPECT_EQ(p2->getCible(), p3);
    EXPECT_EQ(p2->getIdc(), p3->getId());
    const std::size_t n = ed.objets.size();
    // Counted as well as the objects: a point that is created and then dropped must give its id
    // back.
    const std::size_t ids = ed.repertoire.ids.size();

    ed.orvane->setType("target_move");
    viser(Vector3D(1, 1, 1));
    ed.addObj();
    EXPECT_EQ(ed.objets.size(), n);
    EXPECT_EQ(ed.repertoire.ids.size(), ids);
    EXPECT_EQ(p3->getCible(), p1);
    EXPECT_EQ(p3->getIdc(), p1->getId());

    // A point placed on a block makes the block follow it.
    Objet* bloc = ed.objets[1];
    // The block stands at (5, 3, 1), which snapping leaves as it is, so the point lands exactly on
    // it.
    Objet* p = ajouter("target_move", bloc->getPos());
    EXPECT_EQ(bloc->getCible(), p);
}

TEST_F(EditeurTest, TerrainBrushAddsRaisesAndRemovesCells)
{
    ouvrir(kPetite);
    ed.follow.setType("case");
    // From here addObj(), deleteObj() and the size keys act on cells, not on objects.
    ed.curcote = 2;
    ed.follow.setCoteCase(2);
    viser(Vector3D(6, 6, 2));
    // The cells follow the brush when it is drawn; here by hand.
    ed.curcase.adjPos(ed.follow.getPos());
    ed.follow.actuCases();
    ed.addObj();
    for (int x = 5; x <= 7; ++x)
        for (int y = 5; y <= 7; ++y)
            EXPECT_TRUE(ed.grille.isListed(x, y, 2)) << x << " " << y;
    EXPECT_FALSE(ed.grille.isListed(8, 6, 2));

    // The same key widens the template in object mode; with the cell brush it raises the terrain
    // from level 2 to 3.
    ed.toucheRelachee(SDLK_t);
    EXPECT_TRUE(ed.grille.isListed(6, 6, 3));

    ed.deleteObj();
    EXPECT_FALSE(ed.grille.isListed(5, 5, 2));
    // The cell outside the brush and both objects must survive a deletion made in cell mode.
    EXPECT_TRUE(ed.grille.isListed(3, 3, 1));
    EXPECT_EQ(ed.objets.size(), 2u);
}

// ---- Files ------------------------------------------------------------------------------------

struct Contenu
{
    std::vector<std::string> parametres;
    std::vector<std::string> objets;
    std::string cases;
    size_t lumieres = 0;
};

// Takes what a save would write, in its written form, so two loads can be compared without looking
// at state that never reaches the file. The order of objects counts; lights are compared by number
// only.
Contenu contenu(Editeur& ed)
{
    Contenu c;
    c.parametres = ed.parametres;
    for (Objet* o : ed.objets)
        c.objets.push_back(o->ecrireObj());
    std::ostringstream s;
    ed.grille.writeCases(s);
    c.cases = s.str();
    c.lumieres = ed.lights.getLights().size();
    return c;
}

TEST_F(EditeurTest, SavingWithoutChangesReadsBackTheSameMap)
{
    const std::filesystem::path source = std::filesystem::path(ORVANE_SOURCE_DIR) / "content/data/maps";
    std::vector<std::pair<std::string, std::string>> cartes;
    for (const char* f : {"meadow.txt", "challenge/1.Grove.txt", "adventure/bosquet2.txt",
                          "multiplayer/coop_meadow.txt", "multiplayer/deathmatch_arena.txt"})
        cartes.emplace_back(f, lire((source / f).string()));
    cartes.emplace_back("held", std::string(kPetite) + "@ light: x: 1 y: 2 z: 3 cr: 255 cg: 10 cb: 0 at: 0.2\n");
    // Settings alone, with neither object nor terrain, which is why the check for an empty load
    // below leaves this one out.
    cartes.emplace_back("sunpos", "@ settings: sunpos: 288.123456 288 200 time: dusk\n");
    for (const auto& [nom, texte] : cartes) {
        ASSERT_FALSE(texte.empty()) << nom;
        ouvrir(texte, "data/maps/aller");
        const Contenu avant = contenu(ed);
        // Without this, a map that failed to load would pass: two empty scenes compare equal.
        EXPECT_FALSE(avant.objets.empty() && avant.cases.size() < 40 && nom != "sunpos") << nom;
        ASSERT_TRUE(ed.save()) << nom;
        ed.fermer();

        // Opened without the fixture's ouvrir(), which would write the text again over the file
        // just saved.
        ed.m_chemin = "data/maps/aller";
        ed.ouvrir();
        const Contenu apres = contenu(ed);
        EXPECT_EQ(apres.parametres, avant.parametres) << nom;
        EXPECT_EQ(apres.objets, avant.objets) << nom;
        EXPECT_EQ(apres.cases, avant.cases) << nom;
        EXPECT_EQ(apres.lumieres, avant.lumieres) << nom;
        ed.fermer();
    }
    ouvrir("@ settings: sunpos: 288.123456 288 200\n");
    ASSERT_EQ(ed.parametres.size(), 1u);
    // Numbers are kept to six significant digits, 288.123456 as 288.123, so the comparison above
    // starts from the loaded settings and not from the source text.
    EXPECT_EQ(ed.parametres[0], "sunpos: 288.123 288 200");
}

TEST_F(EditeurTest, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    ouvrir(kPetite);
    // Makes the scene differ from the file, so a save that did overwrite it would show in the
    // comparison with kPetite.
    ajouter("block", Vector3D(8, 8, 1));
    // A directory with this name can't be opened as a file for writing, which makes the save fail
    // without touching permissions.
    std::filesystem::create_directories("data/maps/essai.txt.tmp");
    testsupport::CapturedErrors capture;
    EXPECT_FALSE(ed.save());
    const std::string err = capture.end();
    EXPECT_NE(err.find("can't"), std::string::npos);
    EXPECT_EQ(lire("data/maps/essai.txt"), kPetite);

    // A path outside the maps folder is refused.
    ed.m_chemin = "data/../../evil";
    EXPECT_FALSE(ed.save());
    EXPECT_FALSE(std::filesystem::exists("../evil.txt"));
}

TEST_F(EditeurTest, AMissingFileGivesAnEmptySceneAndSavingCreatesIt)
{
    ed.m_chemin = "data/maps/nouvelle";
    // The folder is made but not the file; in other tests dir.write() makes both.
    std::filesystem::create_directories("data/maps");
    ed.ouvrir();
    EXPECT_TRUE(ed.objets.empty());
    ajouter("block", Vector3D(2, 2, 1));
    ASSERT_TRUE(ed.save());
    EXPECT_NE(lire("data/maps/nouvelle.txt").find("@ block:"), std::string::npos);
}

TEST_F(EditeurTest, CompositeFilesHaveNoSettingsNorTerrainAndEndTheirObjects)
{
    // The closing "@ " ends the last object and must not be read as a third one; a save has to
    // write it again.
    ouvrir("@ block: id: 1 x: 0 y: 0 z: 0 t: 0.5\n@ block: id: 2 x: 0 y: 0 z: 1 t: 0.5\n@ ",
           "data/models/ldc/caisse", "ldc");
    EXPECT_EQ(ed.objets.size(), 2u);
    ajouter("block", Vector3D(-2, -1, 0));
    ASSERT_TRUE(ed.save());
    const std::string s = lire("data/models/ldc/caisse.txt");
    EXPECT_EQ(s.find("settings:"), std::string::npos);
    EXPECT_EQ(s.find("ter_set:"), std::string::npos);
    EXPECT_EQ(s.substr(s.size() - 2), "@ ");
    EXPECT_NE(s.find("x: -2 y: -1"), std::string::npos);
}

TEST_F(EditeurTest, AnEnvironmentCompositeKeepsItsLinkThroughASave)
{
    // The composite comes after the terrain in the text, yet it must load as one object and be
    // written back as one line with its own id.
    ouvrir(std::string(kPetite) + "@ LDC: id: 7 x: 4 y: 4 z: 1 t: 0.5\n");
    ASSERT_EQ(ed.objets.size(), 3u);
    EXPECT_EQ(ed.objets[2]->getType(), "LDC");
    ASSERT_TRUE(ed.save());
    EXPECT_NE(lire("data/maps/essai.txt").find("@ LDC: id: 7"), std::string::npos);
}

} // namespace
