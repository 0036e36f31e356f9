// The menu's background scene as its reader builds it from data/maps/menu.txt:
// which lines make objects, which settings keys act, and what the sky keeps of
// the saved time of day. No window is open here.

#include "menu/Menu.h"

#include "characters/CharacterTypes.h"
#include "characters/Heros.h"
#include "engine/Aldisplay.h"
#include "engine/GTemps.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "progress/World.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"
#include "world/FTypes.h"
#include "world/Objet.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testsupport::TempWorkDir;

namespace {

using testsupport::g_now;

// Matches may overlap, since each search restarts one character after the last hit: "aa" is found
// twice in "aaa". The music test uses it to tell one start message from two.
int occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// A hero line at (x, y, z) that a scene file may hold.
std::string heroLine(double x, double y, double z)
{
    // std::to_string writes six decimals, so 12 reaches the scene file as "12.000000". The closing
    // newline lets a caller append the next "@" line directly.
    return "@ heros: id: 1 x: " + std::to_string(x) + " y: " + std::to_string(y) + " z: " + std::to_string(z) +
           " t: 0.5\n";
}

// Gives each test its own directory, save and menu, wired without a window. A test writes a scene
// with load(), which also reads it, then looks at the menu's objects, sky and music, and at log
// for what that read printed on the error stream.
class MenuSceneTest : public ::testing::Test
{
protected:
    MenuSceneTest() : dir("menu-scene")
    {
        // The registrations are global to the test program, so the destructor has to take back
        // those of the object and character kinds.
        registerObjectTypes();
        registerCharacterTypes();
        registerMechanismTypes();
        display.largeur = 640;
        display.hauteur = 480;
        // The menu is given plain pointers to the fixture's own members, so these have to outlive
        // it; the order of declaration below sees to that.
        menu.aldisplay = &display;
        menu.gsounds = &sounds;
        menu.world = &world;
        menu.gtext = &textures;
        // Has to name the same file as saveWith() writes, or the sky would not find the saved time
        // of day.
        world.fichier_save = "data/save/save1.txt";
        // The default time of day for every test; the time of day test counts on "night" winning
        // over the "dusk" of its scene file.
        saveWith("night");
    }
    ~MenuSceneTest() override
    {
        // Other tests expect the factory's plain objects for the object and
        // character kinds (the mechanisms stay registered, as elsewhere).
        const std::vector<std::string> mecanismes = {"switch", "porte", "well", "target_move", "teleporteur", "spawner"};
        for (const std::string& n : fTypeNames())
            if (std::find(mecanismes.begin(), mecanismes.end(), n) == mecanismes.end())
                registerFType(n, nullptr);
        // Takes back the clock the mechanisms test installs. Done here, it also happens when a
        // failed ASSERT leaves that test early.
        GTemps::setClock(nullptr);
    }

    // Rewrites the whole save with only the time of day changed. The sky shows it after the next
    // read of the scene, not at once.
    void saveWith(const std::string& moment)
    {
        dir.write("data/save/save1.txt", "vie: 4 viemax: 4 mana: 0 manamax: 0 x: 3 y: 3 z: 2 moment: " + moment +
                                             " rego: data/maps/adventure/a played: 0\n\n@ world: 0\nbonus1: 0\n"
                                             "bonus2: 0\nbonus3: 0\nmap: data/maps/adventure/a\n");
    }

    // Writes the scene file and reads it; log holds the error stream.
    void load(const std::string& text)
    {
        dir.write("data/maps/menu.txt", text);
        loadAgain();
    }

    // Reads the scene file as it stands, without writing it, for tests that need a second read of
    // the same scene.
    void loadAgain()
    {
        // Both output streams are held back during the read, but only the error stream is kept;
        // the standard output is dropped.
        testsupport::CapturedErrors capture;
        testsupport::CapturedOutput capture2;
        menu.loadMap();
        // Replaces the text of the read before, so a count made in log concerns the latest read
        // alone.
        log = capture.end();
        capture2.end();
    }

    // The kinds in the order of the menu's list. The hero is not among them: the menu hands him
    // out through heros().
    std::vector<std::string> types() const
    {
        std::vector<std::string> out;
        for (const Objet* o : menu.getObjets())
            out.push_back(o->getType());
        return out;
    }

    // Members are destroyed in reverse order: the menu goes before the display, sounds, textures
    // and world it points to, and the directory goes last of these.
    TempWorkDir dir;
    Aldisplay display;
    Gsounds sounds;
    Gtexture textures;
    World world;
    Menu menu;
    std::string log;
};

// One scene with every line the reader acts on, to show where each ends up: ten kinds in the
// object list in file order, the hero, the light and the terrain cell each in a place of their
// own.
TEST_F(MenuSceneTest, TenObjectKindsTheHeroALightAndTheLoadLines)
{
    load("@ settings: mode: perso world: 3 sunpos: 1 2 3\n" + heroLine(12, 13, 6) +
         "@ block: id: 2 x: 10 y: 10 z: 5 t: 0.5\n"
         "@ rock: x: 11 y: 10 z: 5 t: 0.4\n"
         "@ eau: x: 12 y: 10 z: 5 tx: 2 ty: 2 tz: 0.5\n"
         "@ decor: x: 13 y: 10 z: 5\n"
         "@ cylindre: x: 14 y: 10 z: 5\n"
         "@ bonus: x: 15 y: 10 z: 5\n"
         "@ teleporteur: x: 16 y: 10 z: 5 destination: data/maps/adventure/a dx: 1 dy: 1 dz: 1\n"
         "@ target_move: id: 9 x: 17 y: 10 z: 5 cible: 9 facteurTime: 100\n"
         "@ switch: x: 18 y: 10 z: 5 cible: 2 forward\n"
         "@ objet: x: 19 y: 10 z: 5 t: 0.2\n"
         "@ light: x: 5 y: 6 z: 7 cr: 255 cg: 200 cb: 100 at: 0.02\n"
         "@ ter_set: xmax: 30 ymax: 30 zmax: 10\n"
         "@ case: x: 10 y: 10 z: 4 s: 1 p: -1\n");
    const std::vector<std::string> expected = {"block",       "rock",        "eau",    "decor",  "cylindre",
                                               "bonus",       "teleporteur", "target_move", "switch", "objet"};
    EXPECT_EQ(types(), expected);
    ASSERT_NE(menu.heros(), nullptr);
    EXPECT_EQ(menu.heros()->getType(), "heros");
    EXPECT_DOUBLE_EQ(menu.heros()->getPos().X, 12);
    EXPECT_DOUBLE_EQ(menu.heros()->getPos().Y, 13);
    // The camera follows the hero read from the file, not a fixed point.
    EXPECT_EQ(menu.getCamera().getCible(), menu.heros());
    ASSERT_EQ(menu.getLights().getLights().size(), 1u);
    EXPECT_DOUBLE_EQ(menu.getLights().getLights()[0].x, 5);
    // The terrain line made its cell through the grid, not an object.
    ASSERT_NE(menu.getGrille().getCase(10, 10, 4), nullptr);
    EXPECT_EQ(menu.getGrille().getCase(10, 10, 4)->getSorte(), 1);
    // "mode:", "world:" and "sunpos:" are passed over.
    EXPECT_EQ(world.getWorld(), 0);

    // The world's map becomes the scene's path without its ".txt".
    EXPECT_EQ(world.getMap(), "data/maps/menu");
    // Position 0 means that nothing was printed on the error stream before this line.
    EXPECT_EQ(log.find("\nChargement de la map data/maps/menu.txt....\n"), 0u) << log;
    EXPECT_NE(log.find("Chargement de la map menu terminé ("), std::string::npos) << log;
    // The loading time differs from run to run, so only the text on either side of the number is
    // checked.
    EXPECT_NE(log.find("ms).\n"), std::string::npos);
    EXPECT_EQ(log.find("can't"), std::string::npos) << log;
}

TEST_F(MenuSceneTest, LinesOfOtherKindsLeaveNothingAndTheirKeysDoNothing)
{
    // The monster line carries "heros: 0", "name: block" and an x of 1 on purpose: inside a
    // skipped line these words must neither make a block nor move the hero from x 4. The cells at
    // the end show that reading goes on after the skipped lines.
    load(heroLine(4, 4, 6) +
         "@ monstre: id: 3 x: 1 y: 2 z: 3 md2: data/models/md2/none.md2 vie: 3 heros: 0 name: block\n"
         "@ LDC: x: 1 y: 1 z: 1 env! ldc: data/models/ldc/arbre.txt\n"
         "@ cone: x: 2 y: 2 z: 2\n"
         "@ herbe: x: 2 y: 2 z: 2\n"
         "@ ter_set: xmax: 10 ymax: 10 zmax: 10\n"
         "@ case: x: 1 y: 1 z: 1 s: 1 p: -1\n"
         "@ case: x: 2 y: 1 z: 1 s: 1 p: -1\n");
    EXPECT_TRUE(menu.getObjets().empty()) << ::testing::PrintToString(types());
    EXPECT_DOUBLE_EQ(menu.heros()->getPos().X, 4);
    EXPECT_NE(menu.getGrille().getCase(1, 1, 1), nullptr);
    EXPECT_NE(menu.getGrille().getCase(2, 1, 1), nullptr);
}

TEST_F(MenuSceneTest, AWordWithNothingAfterItIsNotActedOn)
{
    // The text ends right after the word, without even a newline, so the reader meets the end of
    // the file where a value should be. For "heros:" the hero of the line before must stay at x 4.
    for (const char* last : {"block:", "heros:", "light:", "meteo:", "skybox:", "music:", "jumps:"}) {
        load(heroLine(4, 4, 6) + "@ " + std::string(last));
        EXPECT_TRUE(menu.getObjets().empty()) << last;
        EXPECT_TRUE(menu.getLights().getLights().empty()) << last;
        EXPECT_TRUE(menu.getSkybox().getMeteos().empty()) << last;
        EXPECT_FALSE(menu.getSkybox().getActive()) << last;
        EXPECT_TRUE(menu.getMusic().empty()) << last;
        EXPECT_DOUBLE_EQ(menu.heros()->getPos().X, 4) << last;
    }
}

TEST_F(MenuSceneTest, SettingsKeys)
{
    struct Case
    {
        std::string settings;
        // The sun is not counted here because the sky keeps it as a flag: "dynamic" gives two
        // layers and sun true.
        std::size_t layers;  // weather layers besides the sun
        bool sun;
        bool sky;
        bool dynamic;
        bool lighting;
    };
    // A key may come twice in one line and adds up, as rainy and cloudy give two layers. A sky
    // name that climbs out of its folder, "../blue", leaves the sky box off.
    const Case cases[] = {
        {"meteo: dynamic", 2, true, false, false, false},
        {"meteo: rainy meteo: cloudy", 2, false, false, false, false},
        {"skybox: blue", 0, false, true, false, false},
        {"skybox: ../blue", 0, false, false, false, false},
        {"time: dynamic", 0, false, false, true, false},
        {"lighting: 0", 0, false, false, false, false},
        {"lighting: 1", 0, false, false, false, true},
    };
    for (const Case& c : cases) {
        // A new menu for each row, so that no weather, sky or lighting set by one row can show in
        // the next.
        Menu fresh;
        fresh.aldisplay = &display;
        fresh.world = &world;
        dir.write("data/maps/menu.txt", "@ settings: " + c.settings + "\n");
        testsupport::CapturedErrors capture;
        fresh.loadMap();
        capture.end();
        const Skybox& sky = fresh.getSkybox();
        EXPECT_EQ(sky.getMeteos().size(), c.layers) << c.settings;
        EXPECT_EQ(sky.getSolActive(), c.sun) << c.settings;
        EXPECT_EQ(sky.getActive(), c.sky) << c.settings;
        EXPECT_EQ(sky.getDynamic(), c.dynamic) << c.settings;
        EXPECT_EQ(fresh.eclairageScene(), c.lighting) << c.settings;
    }
    // The three layers of "dynamic" are the stars, the sun and the clouds.
    load("@ settings: meteo: dynamic\n");
    ASSERT_EQ(menu.getSkybox().getMeteos().size(), 2u);
    EXPECT_EQ(menu.getSkybox().getMeteos()[0].getName(), "stars");
    EXPECT_EQ(menu.getSkybox().getMeteos()[1].getName(), "cloudy");
    EXPECT_TRUE(menu.getSkybox().getSolActive());
}

TEST_F(MenuSceneTest, TheSavedTimeOfDayReplacesTheFilesButDynamicTimeStaysOn)
{
    // The file says dusk and the save says night: the save wins.
    load("@ settings: time: dusk\n");
    EXPECT_EQ(menu.getSkybox().getMoment(), "night");
    EXPECT_FALSE(menu.getSkybox().getDynamic());

    saveWith("dusk");
    load("@ settings: time: dynamic\n");
    EXPECT_EQ(menu.getSkybox().getMoment(), "dusk");
    EXPECT_TRUE(menu.getSkybox().getDynamic());

    // Without a save file the sky keeps the progress record's time of day.
    dir.write("data/save/save1.txt", "");
    std::remove("data/save/save1.txt");
    // Differs from both the "dusk" saved before and the "night" of the file below, so the check
    // can tell which source was used.
    world.moment = "day";
    load("@ settings: time: night\n");
    EXPECT_EQ(menu.getSkybox().getMoment(), "day");
}

TEST_F(MenuSceneTest, TheSameMusicIsNotStartedAgain)
{
    const std::string a = "data/sounds/music/a.mp3";
    const std::string b = "data/sounds/music/b.mp3";
    // The same path twice in one line must give a single start message.
    load("@ settings: music: " + a + " music: " + a + "\n");
    EXPECT_EQ(menu.getMusic(), a);
    EXPECT_EQ(occurrences(log, "musique " + a), 1) << log;

    // Still playing from the last read: not loaded again.
    loadAgain();
    // The log holds this second read only, so 0 means that the music was not started again.
    EXPECT_EQ(occurrences(log, "musique " + a), 0) << log;

    load("@ settings: music: " + b + "\n");
    EXPECT_EQ(menu.getMusic(), b);
    EXPECT_EQ(occurrences(log, "musique " + b), 1) << log;

    // A path out of data/ is refused with one line.
    load("@ settings: music: /etc/passwd\n");
    // The refused path leaves the earlier music in place, and the line that refuses it does not
    // contain "musique".
    EXPECT_EQ(menu.getMusic(), b);
    EXPECT_EQ(occurrences(log, "musique"), 0) << log;
}

TEST_F(MenuSceneTest, JumpsGoToTheSceneHero)
{
    load(heroLine(4, 4, 6) + "@ settings: jumps: 3\n");
    // heros() gives a general object, while the jumps belong to Heros, hence the cast; the ASSERT
    // stops the test before a null pointer is used.
    const auto* hero = dynamic_cast<Heros*>(menu.heros());
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getJumps(), 3u);
}

TEST_F(MenuSceneTest, AMissingFileLeavesAnEmptySceneWithItsMessage)
{
    // load() would write the file, so this test calls loadMap() and captures the errors itself.
    testsupport::CapturedErrors capture;
    menu.loadMap();
    log = capture.end();
    EXPECT_NE(log.find("can't open file (map objets)\n"), std::string::npos) << log;
    EXPECT_TRUE(menu.getObjets().empty());
    EXPECT_TRUE(menu.getLights().getLights().empty());
    // A hero exists even without a scene file, standing at x 0, and the closing message is still
    // printed after the failure.
    ASSERT_NE(menu.heros(), nullptr);
    EXPECT_DOUBLE_EQ(menu.heros()->getPos().X, 0);
    EXPECT_NE(log.find("Chargement de la map menu terminé ("), std::string::npos) << log;
}

TEST_F(MenuSceneTest, AnotherReadFreesTheSceneBeforeIt)
{
    // Two blocks and a light first, then one rock and no light: were the lists added to instead of
    // emptied, the second read would show three objects and a light.
    load(heroLine(4, 4, 6) + "@ block: x: 1 y: 1 z: 1\n@ block: x: 2 y: 1 z: 1\n@ light: x: 1 y: 1 z: 1\n");
    ASSERT_EQ(menu.getObjets().size(), 2u);
    load(heroLine(4, 4, 6) + "@ rock: x: 1 y: 1 z: 1\n");
    EXPECT_EQ(types(), std::vector<std::string>{"rock"});
    EXPECT_TRUE(menu.getLights().getLights().empty());
    // The sanitizer's leak check tells whether the first scene was freed.
}

// Scene objects get no sound manager, no camera and no resolved targets: a
// switch whose script plays sounds, changes the music, moves the camera and
// pushes its target runs without touching any of them, and a teleporter or
// path point acts as one without a target.
TEST_F(MenuSceneTest, MechanismsInTheSceneActAsWithoutTargets)
{
    // The clock returns g_now, so time moves only when the test changes it.
    GTemps::setClock([]() -> unsigned { return g_now; });
    g_now = 100000;
    load(heroLine(4, 4, 6) +
         "@ block: id: 5 x: 10 y: 10 z: 5 t: 0.5\n"
         "@ switch: id: 6 x: 4 y: 4 z: 5 cible: 5 sound: data/sounds/bouton.wav start_music: "
         "data/sounds/music/menu.mp3 stop_music cam: pos: 1 2 3 cib: 4 5 6 temps: 100 forward teleport: 1 1 1 "
         "damageCible: 3 hide\n"
         "@ teleporteur: id: 7 x: 4 y: 4 z: 5 cible: 5\n"
         "@ target_move: id: 8 x: 4 y: 4 z: 5 cible: 5 facteurTime: 10\n");
    ASSERT_EQ(menu.getObjets().size(), 4u);
    // The block comes first in the file and so has index 0; the loop below starts at 1 to run the
    // three mechanisms, all of which name the block's id 5 as their target.
    Objet* block = menu.getObjets()[0];
    Objet* hero = menu.heros();
    // Copies, not references, so that a later move of the block or the hero cannot change what
    // they are compared with.
    const Vector3D avant = block->getPos();
    const Vector3D heroAvant = hero->getPos();
    testsupport::CapturedErrors capture;
    for (std::size_t i = 1; i < menu.getObjets().size(); ++i) {
        menu.getObjets()[i]->specific(hero, 0);
        // The calls with 1, 2 and 3 pass no object, so each mechanism also has to cope with a null
        // one.
        menu.getObjets()[i]->specific(nullptr, 1);
        menu.getObjets()[i]->specific(nullptr, 2);
        menu.getObjets()[i]->specific(nullptr, 3);
    }
    // Moves the clock from 100000 to 105000, far past the 100 given to the camera move, before the
    // scene is advanced five times.
    g_now += 5000;
    for (int pass = 0; pass < 5; ++pass)
        menu.bougerScene();
    log = capture.end();
    // The switch was pressed and ran its script.
    EXPECT_NE(log.find("bouton appuy\xc3\xa9"), std::string::npos) << log;
    EXPECT_EQ(block->getPos().X, avant.X);
    EXPECT_EQ(block->getPos().Y, avant.Y);
    // The script's "hide" and "damageCible: 3" must not have reached the block.
    EXPECT_TRUE(block->getActive());
    EXPECT_EQ(hero->getPos().X, heroAvant.X);
    EXPECT_EQ(hero->getPos().Y, heroAvant.Y);
    // The script names two sound files, yet the manager given to the menu still counts none.
    EXPECT_EQ(sounds.count(), 0u);
}

} // namespace
