// The six shipped challenge levels: each loads through the game's own map
// loader with the real object classes and the assembled pictures, models and
// sounds without a single diagnostic line, holds exactly one block that wins
// it, and is won by a scripted player who walks and jumps the course frame by
// frame on a fake clock; the menu's challenge page lists the six in order.
#include "game/LevelPlay.h"

#include "engine/Aldisplay.h"
#include "engine/Gsounds.h"
#include "engine/TokenReader.h"
#include "game/Dialogue.h"
#include "game/instruction.h"
#include "objects/Bonus.h"
#include "menu/Menu.h"
#include "online/Chat.h"
#include "support/CapturedErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using levelplay::Leg;
using levelplay::Play;

const std::vector<std::string> kLevels = {"1.Grove", "2.Entrance", "3.Cave", "4.Tower", "5.Battlements", "6.Rollo"};

// The runs that win each level, as a player would play them: the camera is
// left where the level starts it (facing +x), so "w" walks towards +x, "a"
// towards +y and "d" towards -y.
std::vector<Leg> route(const std::string& level)
{
    if (level == "1.Grove")
        return {{"w", 900, true, 5}};
    if (level == "2.Entrance")
        return {{"w", 1200, true, 5}};
    if (level == "3.Cave")
        return {{"w", 320, true, 5}, {"a", 100, true, 5}, {"w", 600, true, 5}};
    if (level == "4.Tower")
        return {{"w", 80, true, 5}, {"wa", 260, true, 5}, {"wd", 260, true, 5}, {"wa", 400, true, 5}};
    if (level == "5.Battlements")
        return {{"w", 420, true, 4}, {"a", 400, true, 5}};
    if (level == "6.Rollo")
        return {{"w", 500, true, 4}, {"a", 500, true, 4}};
    return {};
}

class ChallengeLevelsTest : public levelplay::LevelFixture
{
protected:
    ChallengeLevelsTest() : LevelFixture("challenge-levels") {}
};

// A play of one level in challenge mode, as the menu starts it.
struct Niveau : Play
{
    explicit Niveau(const std::string& level) : Play("data/maps/challenge/" + level, "challenge") {}
};

// What the loader writes while it reads a map and sets the scene up, line by
// line; anything else on the error stream is a diagnostic. Without a window no
// picture reaches the graphics card, so every texture reports a failed load:
// those lines are kept apart and their files checked on disk instead.
bool progressLine(const std::string& l)
{
    static const std::regex progress("|-+|sun pos set: .*|Chargement de la map .*|size map .*|"
                                     "Initialisation des [0-9]+fields.*|Chargement des grilles termin.*|[0-9]+indl|"
                                     "checkloadfieldfps[0-9]: [0-9]+|cases ajout.*|[0-9]+ FieldCollisions param.*|"
                                     "opening ldc .*|ldc reading|time set to .*");
    return std::regex_match(l, progress);
}

TEST_F(ChallengeLevelsTest, EveryLevelLoadsCleanlyWithOneWinningBlock)
{
    const std::regex texture("Echec du chargement de la texture (.*) !");
    for (const std::string& level : kLevels) {
        SCOPED_TRACE(level);
        Niveau play(level);
        std::istringstream lines(play.diagnostics);
        std::string l;
        while (std::getline(lines, l)) {
            std::smatch m;
            if (std::regex_match(l, m, texture))
                EXPECT_TRUE(fs::is_regular_file(m[1].str())) << l;
            else
                EXPECT_TRUE(progressLine(l)) << l;
        }
        ASSERT_NE(play.jeu.heros(), nullptr);
        EXPECT_EQ(play.jeu.heros()->getId(), 1u);
        int wins = 0;
        for (Objet* o : play.jeu.objets)
            if (o != nullptr && o->getWin()) {
                ++wins;
                EXPECT_EQ(o->getType(), "block");
                EXPECT_TRUE(o->getActive());
            }
        EXPECT_EQ(wins, 1);
    }
}

// Every picture, model, sound and sky the levels name is in the assembled data.
TEST_F(ChallengeLevelsTest, EveryPathALevelNamesExists)
{
    for (const std::string& level : kLevels) {
        SCOPED_TRACE(level);
        std::ifstream in("data/maps/challenge/" + level + ".txt");
        ASSERT_TRUE(in.good());
        std::string token, previous;
        int paths = 0;
        while (in >> token) {
            if (previous == "skybox:") {
                EXPECT_TRUE(fs::is_directory("data/skybox/" + token)) << token;
            }
            if (token.rfind("data/", 0) == 0) {
                ++paths;
                EXPECT_TRUE(fs::exists(token)) << previous << " " << token;
            }
            previous = token;
        }
        EXPECT_GT(paths, 0);
    }
}

// Each level's dialogue greets the player with the par time, reads without a
// complaint and numbers its steps from 0, the best-time step 6 included.
TEST_F(ChallengeLevelsTest, EveryLevelsDialogueGivesItsParTime)
{
    for (const std::string& level : kLevels) {
        SCOPED_TRACE(level);
        TokenReader in;
        ASSERT_TRUE(in.open(Dialogue::cheminScript("data/maps/challenge/" + level)));
        testsupport::CapturedErrors capture;
        const std::vector<instruction> pas = Dialogue::lireScript(in);
        EXPECT_EQ(capture.end(), "");
        ASSERT_GE(pas.size(), 7u);
        for (std::size_t i = 0; i < pas.size(); ++i)
            EXPECT_EQ(pas[i].id, static_cast<int>(i));
        EXPECT_EQ(pas[0].to, 1);
        EXPECT_NE(pas[1].texte.find("Par: "), std::string::npos) << pas[1].texte;
    }
}

TEST_F(ChallengeLevelsTest, EveryLevelIsWonByAScriptedRun)
{
    const char* only = std::getenv("ORVANE_TRACE_LEVEL");
    for (const std::string& level : kLevels) {
        if (only != nullptr && level != only)
            continue;
        SCOPED_TRACE(level);
        Niveau play(level);
        const bool won = play.run(route(level), [&] { return play.world.winlvl; }, only != nullptr);
        EXPECT_TRUE(won);
        if (won) {
            // The par times are set so that a good run scores above zero.
            EXPECT_GT(play.world.calculScore(play.jeu.timeWin), 0);
        }
    }
}

// The lift beside the battlements' first wall rides its two path points, from
// the courtyard up to the wall top and back, on its own.
TEST_F(ChallengeLevelsTest, TheBattlementsLiftRidesBetweenTheCourtyardAndTheWallTop)
{
    Niveau play("5.Battlements");
    Objet* lift = play.jeu.repertoire.getObj(200);
    ASSERT_NE(lift, nullptr);
    ASSERT_EQ(lift->getType(), "block");
    double highest = lift->getPos().Z, lowest = lift->getPos().Z;
    testsupport::CapturedErrors capture;
    for (int i = 0; i < 500; ++i) {
        levelplay::g_now += 15;
        play.jeu.frame();
        highest = std::max(highest, lift->getPos().Z);
        if (highest > 4.4)
            lowest = std::min(lowest, lift->getPos().Z);
    }
    capture.end();
    // Its top (0.3 above its base) comes within a hop of the wall top, 5 high.
    EXPECT_GT(highest + 0.3, 4.7);
    EXPECT_LT(highest + 0.3, 5.1);
    EXPECT_LT(lowest, 1.4);
    EXPECT_DOUBLE_EQ(lift->getPos().X, 7);
    EXPECT_DOUBLE_EQ(lift->getPos().Y, 8.4);
}

TEST_F(ChallengeLevelsTest, ChallengePageListsTheSixLevelsInOrderWithTheirResults)
{
    Aldisplay display;
    display.largeur = 640;
    display.hauteur = 480;
    Gsounds sounds;
    World world;
    Online online;
    Chat chat;
    Menu menu;
    menu.aldisplay = &display;
    menu.gsounds = &sounds;
    menu.world = &world;
    menu.online = &online;
    menu.chat = &chat;
    menu.setContinuer(true);
    testsupport::CapturedErrors capture;
    testsupport::CapturedOutput capture2;
    menu.iniButtons(Menu::kChallenges, "");
    capture2.end();
    capture.end();
    std::vector<std::string> listed;
    for (const Bouton& b : menu.getBoutons())
        if (b.texte_cache.rfind("data/maps/challenge/", 0) == 0)
            listed.push_back(b.texte);
    EXPECT_EQ(listed, kLevels);
    // Each level has its record in the challenge file, not won yet.
    ASSERT_EQ(world.getLevels().size(), kLevels.size());
    for (std::size_t i = 0; i < kLevels.size(); ++i) {
        const challenge_level l = world.getLevel("data/maps/challenge/" + kLevels[i]);
        EXPECT_EQ(l.map, "data/maps/challenge/" + kLevels[i]);
        EXPECT_EQ(world.getLevels()[i].map, "data/maps/challenge/" + kLevels[i]);
        EXPECT_EQ(l.score, 0);
        EXPECT_EQ(l.time, 0);
    }
    online.fermer();
}

} // namespace

// The grove as the end-to-end test plays it, forward held and jump tapped,
// at frame lengths from 5 to 200 ms and taps from 60 to 300 ms apart: the
// rate of frames or taps never leaves the hero stuck short of the stone.
TEST_F(ChallengeLevelsTest, TheGroveIsWonByForwardAndTappedJumpAtAnyFrameRate)
{
    for (const unsigned pas : {5u, 15u, 33u, 66u, 100u, 200u}) {
        for (const int tape : {60, 130, 300}) {
            SCOPED_TRACE("frames of " + std::to_string(pas) + " ms, a jump every " + std::to_string(tape) + " ms");
            Niveau play("1.Grove");
            play.pas = pas;
            const int rejump = std::max(1, tape / static_cast<int>(pas));
            // A minute of play.
            EXPECT_TRUE(play.run({{"w", static_cast<int>(60000 / pas), true, rejump}},
                                 [&] { return play.world.winlvl; }, false));
        }
    }
}

namespace {

// The hero set down on each of the first n gems of the level in turn, a few
// frames on each, so that he takes them as a player would.
void prendreGemmes(Niveau& play, int n)
{
    std::vector<Objet*> gemmes;
    for (Objet* o : play.jeu.objets)
        if (auto* b = dynamic_cast<Bonus*>(o); b != nullptr && b->getBonusType() == "bonus1" && b->getActive())
            gemmes.push_back(o);
    ASSERT_GE(static_cast<int>(gemmes.size()), n);
    testsupport::CapturedErrors capture;
    for (int k = 0; k < n; ++k) {
        play.jeu.heros()->setPos(gemmes[static_cast<std::size_t>(k)]->getPos());
        for (int i = 0; i < 4; ++i)
            play.frame();
    }
    capture.end();
}

// Plays frames until the dead hero stands again in the reloaded level; at
// most 20 s of play.
bool attendreRetour(Niveau& play)
{
    testsupport::CapturedErrors capture;
    bool mort = false;
    for (int i = 0; i < 20000 / 15; ++i) {
        play.frame();
        const bool vivant = play.jeu.heros() != nullptr && play.jeu.heros()->getVie() >= 1;
        if (mort && vivant) {
            capture.end();
            return true;
        }
        mort = mort || !vivant;
    }
    capture.end();
    return false;
}

} // namespace

// A death in a challenge level reloads it: its gems, drops and mushrooms
// count from 0 again, while its clock runs on from the level's start. After
// the reload a caption tells the player so and where "Restart" is; the
// totals the pause screen shows are this try's, not the gems of the try
// before.
TEST_F(ChallengeLevelsTest, ADeathKeepsTheClockStartsTheCountsAgainAndSaysSo)
{
    for (const std::string& level : {std::string("3.Cave"), std::string("4.Tower")}) {
        SCOPED_TRACE(level);
        Niveau play(level);
        ASSERT_NE(play.jeu.heros(), nullptr);
        prendreGemmes(play, 2);
        ASSERT_EQ(play.world.a, 2);
        ASSERT_EQ(play.world.atotal, 2);
        EXPECT_EQ(play.jeu.interf.annonce(), "");
        play.jeu.depuis_start.couler();
        const int avant = play.jeu.depuis_start.timePast();

        play.jeu.heros()->perdreVie(play.jeu.heros()->getVie());
        ASSERT_TRUE(attendreRetour(play)) << "the hero never stood again";
        // The counts start again, the totals the pause screen shows with them.
        EXPECT_EQ(play.world.a, 0);
        EXPECT_EQ(play.world.atotal, 0);
        EXPECT_EQ(play.world.btotal, play.world.b);
        EXPECT_EQ(play.world.ctotal, play.world.c);
        // The clock does not: it still counts from the level's start.
        play.jeu.depuis_start.couler();
        EXPECT_GE(play.jeu.depuis_start.timePast(), avant + 4000);
        // The caption says both, and where to start the level anew.
        const std::string annonce = play.jeu.interf.annonce();
        EXPECT_NE(annonce.find("clock runs on"), std::string::npos) << annonce;
        EXPECT_NE(annonce.find("gems"), std::string::npos) << annonce;
        EXPECT_NE(annonce.find("\"Restart\""), std::string::npos) << annonce;
        EXPECT_NE(annonce.find("pause screen"), std::string::npos) << annonce;
        // For a few seconds, not for the rest of the level.
        for (int i = 0; i < (Jeu::kDureeAnnonceMort + 100) / 15; ++i)
            play.frame();
        EXPECT_EQ(play.jeu.interf.annonce(), "");
    }
}

// "Restart" plays the level again from its start: nothing of the try before
// is left in the counts or the totals, and the clock starts at 0.
TEST_F(ChallengeLevelsTest, RestartLeavesNoCountOfTheTryBefore)
{
    Niveau play("3.Cave");
    ASSERT_NE(play.jeu.heros(), nullptr);
    prendreGemmes(play, 3);
    ASSERT_EQ(play.world.atotal, 3);
    testsupport::CapturedErrors capture;
    play.jeu.terminer();
    play.jeu.commencer();
    capture.end();
    EXPECT_EQ(play.world.a, 0);
    EXPECT_EQ(play.world.atotal, 0);
    EXPECT_EQ(play.world.btotal, 0);
    EXPECT_EQ(play.world.ctotal, 0);
    play.jeu.depuis_start.couler();
    EXPECT_LT(play.jeu.depuis_start.timePast(), 100);
}

// A death outside the challenges costs nothing the caption speaks of (a
// challenge level's own settings say "mode: challenge", so another map).
TEST_F(ChallengeLevelsTest, ADeathOutsideAChallengeShowsNoCaption)
{
    Play play("data/maps/adventure/bosquet2", "perso");
    ASSERT_NE(play.jeu.heros(), nullptr);
    play.jeu.heros()->perdreVie(play.jeu.heros()->getVie());
    testsupport::CapturedErrors capture;
    bool vu = false;
    for (int i = 0; i < 8000 / 15; ++i) {
        play.frame();
        vu = vu || !play.jeu.interf.annonce().empty();
    }
    capture.end();
    EXPECT_FALSE(vu);
}
