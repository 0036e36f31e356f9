#include "CommandLoop.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Screens that record what the loop asked of them.
struct Log
{
    std::vector<std::string> calls;
};

struct FakeWorld
{
    bool winlvl = false;
};

struct FakeMenu
{
    Log* log;
    std::deque<std::string> results;  // what each run returns
    std::string mapcible;
    std::string mode = "adventure";

    std::string jouer()
    {
        log->calls.push_back("menu");
        // With its script used up the menu answers "quitter", so a test that forgets to end the
        // loop still finishes.
        std::string r = results.empty() ? "quitter" : results.front();
        if (!results.empty())
            results.pop_front();
        return r;
    }
};

struct FakeJeu
{
    Log* log;
    FakeWorld* world;
    std::deque<std::string> results;
    std::string map;
    std::string para = "ras";
    std::string m_nextmap;
    std::string m_mode = "perso";

    void jouer()
    {
        // Noted on entry, so the line shows the map and the win flag as the loop set them before
        // play; " won" appears only if the flag was still up.
        log->calls.push_back("jeu " + map + (world->winlvl ? " won" : ""));
        // An unscripted game ends with "ras", which sends the loop back to the menu.
        para = results.empty() ? "ras" : results.front();
        if (!results.empty())
            results.pop_front();
    }
};

struct FakeEditeur
{
    Log* log;
    std::string m_chemin;
    std::string m_mode_edit;
    std::string para = "ras";
    std::string next = "ras";

    void jouer()
    {
        log->calls.push_back("editeur " + m_mode_edit + " " + m_chemin);
        para = next;
    }
};

struct Loop
{
    // The log and the world come before the screens that keep their addresses. A copied Loop would
    // still point into the first one, so each test builds its own.
    Log log;
    FakeWorld world;
    FakeMenu menu{&log, {}, "", "adventure"};
    FakeJeu jeu{&log, &world, {}, "", "ras", "", "perso"};
    FakeEditeur editeur{&log, "", "", "ras", "ras"};
    std::string para;
    std::string mapcible;

    void run() { runCommandLoop(para, mapcible, menu, jeu, editeur, world); }
};

TEST(CommandLoop, FirstPassShowsTheMenuAndQuitEnds)
{
    Loop l;
    l.run();
    EXPECT_EQ(l.log.calls, std::vector<std::string>{"menu"});
    EXPECT_EQ(l.para, "quitter");
}

TEST(CommandLoop, EmptyRasAndLobbyShowTheMenuAgain)
{
    Loop l;
    l.menu.results = {"", "ras", "lobby", "unknown", "quitter"};
    l.run();
    EXPECT_EQ(l.log.calls, std::vector<std::string>(5, "menu"));
}

TEST(CommandLoop, PlayTakesTheMenusMapAndModeAndClearsTheWin)
{
    Loop l;
    l.menu.results = {"jouer", "quitter"};
    l.menu.mapcible = "data/maps/adventure/bosquet2";
    l.menu.mode = "challenge";
    l.world.winlvl = true;
    l.run();
    EXPECT_EQ(l.log.calls, (std::vector<std::string>{"menu", "jeu data/maps/adventure/bosquet2", "menu"}));
    EXPECT_EQ(l.jeu.m_mode, "challenge");
    EXPECT_FALSE(l.world.winlvl);
}

TEST(CommandLoop, RestartFromTheGameSkipsTheMenu)
{
    Loop l;
    l.menu.results = {"jouer", "quitter"};
    l.menu.mapcible = "current";
    l.jeu.results = {"restart", "ras"};
    l.run();
    EXPECT_EQ(l.log.calls, (std::vector<std::string>{"menu", "jeu current", "jeu current", "menu"}));
}

TEST(CommandLoop, RestartAfterAWonChallengePlaysTheNextMap)
{
    // Only a challenge that was won moves on to m_nextmap; either condition alone replays the
    // current map.
    const struct {
        const char* mode;
        bool won;
        const char* expectedMap;
    } cases[] = {
        {"challenge", true, "next"},
        {"challenge", false, "current"},
        {"adventure", true, "current"},
        {"perso", false, "current"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.won ? " won" : " not won"));
        Loop l;
        // Starting on "restart" makes the very first pass skip the menu.
        l.para = "restart";
        l.jeu.map = "current";
        l.jeu.m_nextmap = "next";
        l.jeu.m_mode = c.mode;
        l.world.winlvl = c.won;
        l.jeu.results = {"quitter"};
        l.run();
        // No menu: the game plays at once, with the win flag already cleared.
        ASSERT_EQ(l.log.calls.size(), 1u);
        EXPECT_EQ(l.log.calls[0], std::string("jeu ") + c.expectedMap);
        EXPECT_FALSE(l.world.winlvl);
    }
}

TEST(CommandLoop, EditorGetsTheMenusPathAndMode)
{
    Loop l;
    l.menu.results = {"editeur", "editeurLDC", "quitter"};
    l.menu.mapcible = "data/maps/adventure/mine";
    l.run();
    EXPECT_EQ(l.log.calls, (std::vector<std::string>{"menu", "editeur map data/maps/adventure/mine", "menu",
                                                     "editeur ldc data/maps/adventure/mine", "menu"}));
}

TEST(CommandLoop, QuitFromTheGameOrEditorEndsWithoutTheMenu)
{
    Loop game;
    game.menu.results = {"jouer"};
    game.jeu.results = {"quitter"};
    game.run();
    // The menu gave no map, so nothing follows the space.
    EXPECT_EQ(game.log.calls.back(), "jeu ");
    EXPECT_EQ(game.log.calls.size(), 2u);

    Loop editor;
    editor.menu.results = {"editeur"};
    editor.editeur.next = "quitter";
    editor.run();
    EXPECT_EQ(editor.log.calls.size(), 2u);
}

} // namespace
