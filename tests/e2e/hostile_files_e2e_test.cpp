// The real game against files a player or a hostile download may leave: a
// pipe or a folder where the settings file should be, and a valid map that
// uses many kinds of objects, lights, weathers and models at once, which the
// sanitized game must play and leave without any sanitizer report.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace orvane::test {
namespace {

// A level that uses what the scene can hold: a sky set, every weather, a
// dusk sky, lighting, music, several lights, an MD2 hero, blocks with
// textures, OBJ meshes, MD2 parts, turning and still sprites, grips, hidden
// faces, mosaics, destructible crates, moving blocks and textured ground.
std::string carteDeToutesSortes()
{
    std::string s =
        "@ settings: jumps: 2 music: data/sounds/music/adventure.mp3 skybox: blue meteo: dynamic "
        "meteo: rainy meteo: fog time: dusk lighting: 1 sunpos: 120 120 200 world: 0\n"
        "@ heros: id: 1 x: 6 y: 6 z: 3 md2: data/models/md2/orva-corps.md2 md2: data/models/md2/orva-short.md2 "
        "md2: data/models/md2/orva-top.md2 md2: data/models/md2/orva-hair.md2 scale_mesh: 1.2\n"
        "@ block: id: 2 x: 8 y: 6 z: 1 t: 0.5 text: data/textures/crate.jpg destr: 1 vie: 3\n"
        "@ block: id: 3 x: 10 y: 6 z: 1 tx: 1 ty: 2 tz: 1.5 aggrip! angle_aggrip: 180 text: data/textures/rock.jpg\n"
        "@ block: id: 4 x: 12 y: 6 z: 1 t: 0.5 mosaic: 4 hideFace: 2 text: data/textures/plank.jpg\n"
        "@ block: id: 5 x: 6 y: 9 z: 2 t: 0.3 m: data/models/rubis.obj\n"
        "@ block: id: 6 x: 8 y: 9 z: 2 t: 0.3 m: data/models/champi.obj\n"
        "@ block: id: 7 x: 10 y: 9 z: 2 t: 0.3 m: data/models/slime.obj\n"
        "@ block: id: 8 x: 12 y: 9 z: 2 t: 0.5 md2: data/models/md2/flag.md2\n"
        "@ block: id: 9 x: 6 y: 12 z: 2 t: 0.5 sprite: data/sprites/fire\n"
        "@ block: id: 10 x: 8 y: 12 z: 2 t: 0.5 spritenr: data/sprites/sparkle\n"
        "@ block: id: 11 x: 10 y: 12 z: 2 t: 0.5 nonstatic! mov: 1 text: data/textures/metal.jpg\n"
        "@ block: id: 12 x: 12 y: 12 z: 1 t: 0.5 rz: 45 text: data/textures/rockwall.jpg\n"
        "@ block: id: 13 x: 4 y: 12 z: 1 t: 0.5 text: data/textures/ecorce.jpg cible: 2\n"
        "@ light: x: 6 y: 6 z: 5 cr: 255 cg: 200 cb: 120 at: 0.05\n"
        "@ light: x: 12 y: 12 z: 5 cr: 80 cg: 120 cb: 255 at: 0.1\n"
        "@ light: x: 9 y: 9 z: 8 cr: 255 cg: 255 cb: 255 at: 0.02\n"
        "@ ter_set: xmax: 18 ymax: 18 zmax: 6\n";
    const char* sols[] = {"data/textures/herbe.jpg", "data/textures/floor.jpg", "data/textures/snow.jpg"};
    for (int x = 1; x <= 15; ++x)
        for (int y = 1; y <= 15; ++y)
            s += "@ case: x: " + std::to_string(x) + " y: " + std::to_string(y) + " z: 1 s: 1 p: -1 text: " +
                 sols[(x + y) % 3] + "\n";
    return s;
}

// A pipe in place of "settings.txt" would block the start for ever, and a
// folder is no file: the game reports it, starts with the defaults and quits.
TEST(HostileFilesE2E, PipeOrFolderForTheSettingsFileStartsWithTheDefaults)
{
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "folder");
        GameProcess game;
        game.removeSettings();
        const std::filesystem::path settings = game.workDir() / "settings.txt";
        if (pipe)
            ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        else
            std::filesystem::create_directories(settings);
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
        EXPECT_EQ(game.windowSize(), (WindowSize{640, 480}));
        EXPECT_GE(game.countLines(Stream::Err, std::string("settings.txt is a ") + (pipe ? "pipe" : "folder")), 1);
        EXPECT_GE(game.countLines(Stream::Err, "can't open settings file"), 1);
        ASSERT_TRUE(game.requestClose());
        EXPECT_EQ(game.waitForExit(kSlow), 0);
    }
}

// The sanitized game plays a level of many kinds of objects for a while and
// leaves through the window's close button with exit code 0; any sanitizer
// report on its error stream (a leak report included) fails the test.
TEST(HostileFilesE2E, LevelOfManyKindsPlaysAndEndsClean)
{
    GameProcess game;
    // Run as a player runs it: without the harness's preloaded GL driver, the
    // sanitized game itself must keep its driver's blocks out of the leak report.
    game.setEnv("LD_PRELOAD", "");
    game.setSettings("800 600 0 0 0 0");
    game.writeFile("data/maps/adventure/kinds.txt", carteDeToutesSortes());
    game.writeFile("data/save/save1.txt",
                   "vie: 4 viemax: 4 mana: 0 manamax: 0 x: 6 y: 6 z: 3 moment: dusk "
                   "rego: data/maps/adventure/kinds played: 0\n\n@ world: 0\nbonus1: 0\nbonus2: 0\nbonus3: 0\n"
                   "map: data/maps/adventure/kinds\n");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow)) << game.saveScreenshot("main-page");

    // Adventure, the first save slot, Play.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.55, page(6)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(7)));
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.4, "menu: command \"jouer\", map \"campagne\", mode \"adventure\""));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map data/maps/adventure/kinds.txt", kSlow));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    // The level is valid: nothing in it is refused or cut.
    const std::regex diagnostic(R"(kinds\.txt:[0-9]+: )");
    for (const std::string& line : game.lines(Stream::Err))
        EXPECT_FALSE(std::regex_search(line, diagnostic)) << line;

    // Frames of the whole scene for two seconds of the play's timing lines
    // (a sanitized game on a software GL driver draws this sky slowly, a few
    // frames a second on a busy machine), then the window's close button.
    // The line with the frame rate reaches the pipe once a second however
    // slowly the game draws: the wait's limit only stops a hung game.
    const int avant = game.countLines(Stream::Out, " FPS.");
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    while (game.running() && game.countLines(Stream::Out, " FPS.") < avant + 2 &&
           std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(game.running());
    ASSERT_GE(game.countLines(Stream::Out, " FPS."), avant + 2) << "no frame rate in four minutes: a hung game";
    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test
