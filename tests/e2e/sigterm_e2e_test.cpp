// SIGTERM ends the game at once in every screen, the usual way out (exit code
// 0, "Orvane Keep: shut down"), asking nothing: the menu and its text entry,
// play, the pause screen, the level-complete screen, the editor, its file
// chooser and its leave question, and a frame that waits on the renderer. The editor keeps unsaved work in a recovery
// file beside the map and names it on the error stream; the map itself is
// left as it was. (The window's close still asks: see the editor's work tests.)
#include "e2e/EditorJourney.h"
#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"
#include "support/SanitizerPreload.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <regex>
#include <string>

namespace orvane::test {
namespace {

// Sends SIGTERM and waits for the game's end: its exit code (nothing when it
// did not end within the safety limit). How long it took goes to the log.
std::optional<int> terminer(GameProcess& game)
{
    const auto debut = std::chrono::steady_clock::now();
    if (kill(game.pid(), SIGTERM) != 0)
        return std::nullopt;
    const std::optional<int> code = game.waitForExit(kSlow);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count();
    std::cout << "the game ended " << ms << " ms after SIGTERM" << std::endl;
    ::testing::Test::RecordProperty("ms_after_sigterm", static_cast<int>(ms));
    return code;
}

// The end of a run that went out the usual way.
void arretPropre(GameProcess& game)
{
    EXPECT_EQ(game.countLines(Stream::Err, "Orvane Keep: shut down"), 1);
    EXPECT_EQ(game.countLines(Stream::Err, "unsaved changes; save, drop or stay?"), 0);
}

// From the main page to play of the first challenge level, its frames running
// (the hero's trace grows).
void jouerGrove(GameProcess& game, WindowSize size)
{
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(8)));
    // The game holds the pointer while it plays: other tests wait for the input meanwhile.
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.7, "menu: command \"jouer\", map \"data/maps/challenge/1.Grove\""));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map termin", kSlow));
    const int traces = game.countLines(Stream::Err, "hero: ");
    ASSERT_TRUE(waitForCount(game, "hero: ", traces + 2));
}

TEST(SigtermE2E, TheMenuEndsAtOnce)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow));
    EXPECT_EQ(terminer(game), 0);
    EXPECT_EQ(game.countLines(Stream::Err, "menu: command \"quitter\""), 1);
    arretPropre(game);
}

// The menu's scene with a crowd of meshes before its camera, more triangles
// a frame than the drawing lets the renderer queue, on a renderer whose
// fences never signal (a library preloaded in the game stands in for its
// fence wait): the first frame waits on the renderer, and SIGTERM ends it
// without showing it.
TEST(SigtermE2E, AFrameWaitingOnTheRendererEndsAtOnce)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    std::string scene = game.readFile("data/maps/menu.txt");
    ASSERT_FALSE(scene.empty());
    // Gems shaped as slimes over the scene hero's head, 528 triangles each:
    // some two and a half budgets of the renderer's.
    for (int i = 0; i < 500; ++i)
        scene += "@ bonus: id: " + std::to_string(900 + i) +
                 " x: 40 y: 26 z: 7 t: 0.5 m: data/models/slime.obj scale_mesh: 0.3 bonus_type: bonus1 respawn: -1\n";
    game.writeFile("data/maps/menu.txt", scene);
    const std::optional<std::string> sanitizer = sanitizerPreload();
    game.setEnv("LD_PRELOAD", (sanitizer ? *sanitizer + ":" : std::string()) + ORVANE_FENCE_STANDIN);
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForLine(Stream::Err, "fence stand-in: the renderer never answers", kSlow));
    EXPECT_EQ(terminer(game), 0);
    EXPECT_EQ(game.countLines(Stream::Err, "menu: command \"quitter\""), 1);
    EXPECT_EQ(game.countLines(Stream::Err, "fence stand-in: a frame was shown"), 0);
    arretPropre(game);
}

TEST(SigtermE2E, TheMenusTextEntryEndsAtOnceAndMakesNoMap)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.35, page(2)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.45, "menu: text entry"));
    ASSERT_TRUE(game.type("e2e_arret_menu"));
    EXPECT_EQ(terminer(game), 0);
    EXPECT_EQ(game.countLines(Stream::Err, "menu: command \"quitter\""), 1);
    EXPECT_FALSE(game.fileExists("data/maps/e2e_arret_menu.txt"));
    arretPropre(game);
}

TEST(SigtermE2E, PlayEndsAtOnce)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    game.setEnv("ORVANE_TRACE_HERO", "1");
    ASSERT_TRUE(game.start());
    jouerGrove(game, {800, 600});
    if (HasFatalFailure())
        return;
    EXPECT_EQ(terminer(game), 0);
    arretPropre(game);
}

TEST(SigtermE2E, ThePauseScreenEndsAtOnce)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    game.setEnv("ORVANE_TRACE_HERO", "1");
    ASSERT_TRUE(game.start());
    jouerGrove(game, {800, 600});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(game.key("Escape"));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "pause: page main", kSlow));
    EXPECT_EQ(terminer(game), 0);
    EXPECT_EQ(game.countLines(Stream::Err, "pause: closed"), 1);
    arretPropre(game);
}

TEST(SigtermE2E, TheLevelCompleteScreenEndsAtOnce)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    // The hero dropped onto the shrine, the block that wins the level.
    std::string level = game.readFile("data/maps/challenge/1.Grove.txt");
    const std::string start = "@ heros: id: 1 x: 3 y: 8 z: 2 ";
    const std::size_t at = level.find(start);
    ASSERT_NE(at, std::string::npos) << level.substr(0, 300);
    level.replace(at, start.size(), "@ heros: id: 1 x: 39 y: 8 z: 3.5 ");
    game.writeFile("data/maps/challenge/1.Grove.txt", level);
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(8)));
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.7, "menu: command \"jouer\", map \"data/maps/challenge/1.Grove\""));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "level complete: ", kSlow));
    EXPECT_EQ(terminer(game), 0);
    arretPropre(game);
}

// A new map with a block placed and not saved.
void carteModifiee(GameProcess& game, WindowSize size, const std::string& nom, std::string& neuve,
                   std::string& bloc)
{
    nouvelleCarte(game, size, nom);
    if (::testing::Test::HasFatalFailure())
        return;
    neuve = game.readFile("data/maps/" + nom + ".txt");
    ASSERT_FALSE(neuve.empty());
    ASSERT_TRUE(allerA(game, 20, 16, 11));
    const std::optional<std::string> pose = poser(game, size, "block");
    ASSERT_TRUE(pose.has_value());
    // "editeur: block placed at 20 16 11, id N": the line the map file gives it.
    const std::size_t id = pose->rfind("id ");
    ASSERT_NE(id, std::string::npos) << *pose;
    bloc = "@ block: id: " + pose->substr(id + 3) + " x: 20 y: 16 z: 11 ";
}

TEST(SigtermE2E, TheEditorKeepsUnsavedWorkInARecoveryFileBesideTheMap)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    std::string neuve, bloc;
    carteModifiee(game, size, "e2e_arret", neuve, bloc);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(terminer(game), 0);
    arretPropre(game);
    EXPECT_EQ(game.countLines(Stream::Err, "editeur: unsaved changes written to data/maps/e2e_arret.txt.recovery"), 1);
    EXPECT_EQ(game.readFile("data/maps/e2e_arret.txt"), neuve);
    const std::string secours = game.readFile("data/maps/e2e_arret.txt.recovery");
    EXPECT_NE(secours.find(bloc), std::string::npos) << secours;
}

TEST(SigtermE2E, TheEditorsLeaveQuestionGivesWayToTheRecoveryFile)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    std::string neuve, bloc;
    carteModifiee(game, size, "e2e_arret_question", neuve, bloc);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(game.key("Escape"));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "editeur: unsaved changes; save, drop or stay?", kSlow));
    EXPECT_EQ(terminer(game), 0);
    EXPECT_EQ(game.countLines(Stream::Err, "Orvane Keep: shut down"), 1);
    EXPECT_EQ(game.countLines(Stream::Err, "editeur: stays open"), 0);
    EXPECT_EQ(game.countLines(Stream::Err, "unsaved changes written to data/maps/e2e_arret_question.txt.recovery"),
              1);
    EXPECT_EQ(game.readFile("data/maps/e2e_arret_question.txt"), neuve);
    EXPECT_NE(game.readFile("data/maps/e2e_arret_question.txt.recovery").find(bloc), std::string::npos);
}

TEST(SigtermE2E, TheEditorsFileChooserEndsAtOnceAndAnUnchangedMapLeavesNoRecoveryFile)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    nouvelleCarte(game, size, "e2e_arret_choix");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(clickFor(game, size, 0.2, 0.8, "editeur: choosing un objet in data/textures/objs"));
    EXPECT_EQ(terminer(game), 0);
    arretPropre(game);
    EXPECT_EQ(game.countLines(Stream::Err, "unsaved changes written"), 0);
    EXPECT_FALSE(game.fileExists("data/maps/e2e_arret_choix.txt.recovery"));
}

} // namespace
} // namespace orvane::test
