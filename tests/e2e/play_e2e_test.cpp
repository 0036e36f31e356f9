// The hero played with real X input: a new adventure started from the menu
// with clicks, then the jump key, a held movement key, a held mouse button
// and the window's close button, each seen in the hero's trace lines
// (ORVANE_TRACE_HERO) on the game's error stream.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"
#include "support/TerrainText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {
namespace {

// One trace line: "hero: x y z attack: a grip: g water: w".
struct Sample
{
    double x = 0;
    double y = 0;
    double z = 0;
    bool attack = false;
    bool grip = false;
};

std::ostream& operator<<(std::ostream& os, const Sample& s)
{
    return os << "(" << s.x << ", " << s.y << ", " << s.z << ")" << (s.attack ? " attacking" : "")
              << (s.grip ? " gripping" : "");
}

double horizontal(const Sample& a, const Sample& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Reads the hero's trace lines as they come, from the play's map load on:
// the menu's background scene has a hero figure of its own, which traces too.
class HeroTrace
{
public:
    explicit HeroTrace(GameProcess& game) : m_game(game)
    {
        const std::vector<std::string> lines = m_game.lines(Stream::Err);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find("Chargement de la map terminé") != std::string::npos)
                m_from = i + 1;
    }

    // Every sample so far.
    std::vector<Sample> all() const
    {
        static const std::regex line(
            R"(^hero: (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) attack: ([01]) grip: ([01]) water: [01] facing: -?[0-9.]+$)");
        std::vector<Sample> samples;
        const std::vector<std::string> lines = m_game.lines(Stream::Err);
        for (std::size_t i = m_from; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            std::smatch m;
            if (std::regex_match(l, m, line))
                samples.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), m[4] == "1", m[5] == "1"});
        }
        return samples;
    }

    // The first sample after those already looked at that satisfies check;
    // nothing when none comes within the timeout or the game has ended.
    std::optional<Sample> waitFor(const std::function<bool(const Sample&)>& check, Timeout timeout = kSlow)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const std::vector<Sample> samples = all();
            for (; m_seen < samples.size(); ++m_seen) {
                if (check(samples[m_seen])) {
                    m_last = samples[m_seen];
                    ++m_seen;
                    return m_last;
                }
                m_last = samples[m_seen];
            }
            if (!m_game.running() || std::chrono::steady_clock::now() >= deadline)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // The first sample equal in place to the one before it: the hero stands.
    std::optional<Sample> waitForStill(Timeout timeout = kSlow)
    {
        std::optional<Sample> before = m_last;
        return waitFor(
            [&before](const Sample& s) {
                const bool still = before && horizontal(s, *before) < 1e-3 && std::fabs(s.z - before->z) < 1e-3;
                before = s;
                return still;
            },
            timeout);
    }

    // Counts every sample so far as looked at.
    void catchUp()
    {
        const std::vector<Sample> samples = all();
        if (!samples.empty())
            m_last = samples.back();
        m_seen = samples.size();
    }

    // Waits for n more samples: a sample is written every few frames of play.
    bool waitForSamples(std::size_t n, Timeout timeout = kSlow)
    {
        std::size_t seen = 0;
        return n == 0 || waitFor([&seen, n](const Sample&) { return ++seen >= n; }, timeout).has_value();
    }

    const std::optional<Sample>& last() const { return m_last; }

private:
    GameProcess& m_game;
    std::size_t m_from = 0;  // the first line of the play
    std::size_t m_seen = 0;
    std::optional<Sample> m_last;
};

// The height of the shadow line that follows the hero line of sample s
// ("shadow: x y z", written with the hero line under ORVANE_TRACE_HERO).
std::optional<double> shadowAfter(GameProcess& game, const Sample& s)
{
    static const std::regex shadowLine(R"(^shadow: (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)$)");
    char hero[64];
    std::snprintf(hero, sizeof hero, "hero: %.3f %.3f %.3f ", s.x, s.y, s.z);
    const std::vector<std::string> lines = game.lines(Stream::Err);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::smatch m;
        if (lines[i].rfind(hero, 0) == 0 && std::regex_match(lines[i + 1], m, shadowLine))
            return std::stod(m[3]);
    }
    return std::nullopt;
}

TEST(PlayE2E, NewAdventureWalkJumpPunchAndCloseWithRealInput)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    game.setEnv("ORVANE_TRACE_HERO", "1");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow)) << game.saveScreenshot("main-page");

    // Adventure, the first save slot (a new game), Play.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.55, page(6)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(7)));
    // The game holds the pointer while it plays: other tests wait for the input meanwhile.
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.4, "menu: command \"jouer\", map \"campagne\", mode \"adventure\""));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    // The first level opens with a camera move over the grove, which holds the hero still.
    ASSERT_TRUE(game.waitForLine(Stream::Err, "changement de position camera", kSlow));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "camera: the view is the player's again", kSlow));

    // The new game puts the hero above the ground of the first level; it falls and stands.
    HeroTrace hero(game);
    const std::optional<Sample> start = hero.waitForStill();
    ASSERT_TRUE(start) << "the hero never stood still; last " << hero.last().value_or(Sample{});
    EXPECT_LT(start->z, 3.0) << *start;

    // Space: the hero rises and comes back down where he stood. He jumps
    // where the new game put him, on open ground: after the walk he may stand
    // against the rock ahead (how far he walks before the release arrives
    // depends on the frame rate), and a jump there ends nearer its face.
    ASSERT_TRUE(game.key("space"));
    const std::optional<Sample> up = hero.waitFor([&start](const Sample& s) { return s.z > start->z + 0.3; });
    ASSERT_TRUE(up) << "Space pressed, the hero stayed at " << *start << "; last "
                    << hero.last().value_or(Sample{});
    // High in the air, his shadow lies on the ground he jumped from.
    // (At a few frames a second the first line in the air may already be
    // the top of the jump, which the trace writes at once.)
    const std::optional<Sample> high =
        up->z > start->z + 0.6 ? up : hero.waitFor([&start](const Sample& s) { return s.z > start->z + 0.6; });
    ASSERT_TRUE(high) << "the jump never rose 0.6; last " << hero.last().value_or(Sample{});
    const std::optional<double> shadow = shadowAfter(game, *high);
    ASSERT_TRUE(shadow) << "no shadow line after " << *high;
    EXPECT_NEAR(*shadow, start->z, 0.05) << "hero at " << *high;
    const std::optional<Sample> down =
        hero.waitFor([&start](const Sample& s) { return std::fabs(s.z - start->z) < 0.02; });
    ASSERT_TRUE(down) << "the hero never came down; last " << hero.last().value_or(Sample{});
    EXPECT_LT(horizontal(*down, *start), 1e-3) << *start << " then " << *down;

    // W held: the hero walks on the ground; released: it stops.
    ASSERT_TRUE(game.keyDown("w"));
    const std::optional<Sample> walked =
        hero.waitFor([&down](const Sample& s) { return horizontal(s, *down) > 1.0; });
    ASSERT_TRUE(game.keyUp("w"));
    ASSERT_TRUE(walked) << "W held, the hero stayed near " << *down << "; last " << hero.last().value_or(Sample{});
    EXPECT_NEAR(walked->z, down->z, 0.05) << *walked;
    // (How far it walks before the release arrives depends on the machine's load.)
    ASSERT_TRUE(hero.waitForStill()) << "W released, the hero kept moving; last " << hero.last().value_or(Sample{});

    // Left button held: a punch starts; it ends by itself while the button is up again.
    ASSERT_TRUE(game.mouseDown(1));
    const std::optional<Sample> punch = hero.waitFor([](const Sample& s) { return s.attack; });
    ASSERT_TRUE(game.mouseUp(1));
    ASSERT_TRUE(punch) << "left button held, no punch; last " << hero.last().value_or(Sample{});
    EXPECT_TRUE(hero.waitFor([](const Sample& s) { return !s.attack; })) << "the punch never ended";

    // The window's close button ends the play and the program.
    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
    EXPECT_EQ(game.countLines(Stream::Err, page(0)), 1) << "back in the menu instead of leaving";
    // F12, held until the game's end, is let go by the harness.
}

// Return opens the chat's text box: from then on the keys are the box's. The
// walking hero stops although W is still held, typed letters move nothing,
// Return closes the box and the keys walk him again, W too; with the box open
// again the window's close button ends the program.
TEST(PlayE2E, ChatBoxInPlayTakesTheKeysUntilReturnAndTheCloseButtonEndsTheGame)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    game.setEnv("ORVANE_TRACE_HERO", "1");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow)) << game.saveScreenshot("main-page");
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.55, page(6)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(7)));
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.4, "menu: command \"jouer\", map \"campagne\", mode \"adventure\""));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    // The greeting's camera move over the grove holds play, and a key pressed
    // meanwhile is not taken: on a busy machine it comes after the hero has
    // landed, so standing still is not enough to know that play is free.
    ASSERT_TRUE(game.waitForLine(Stream::Err, "changement de position camera", kSlow));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "camera: the view is the player's again", kSlow));

    HeroTrace hero(game);
    const std::optional<Sample> start = hero.waitForStill();
    ASSERT_TRUE(start) << "the hero never stood still; last " << hero.last().value_or(Sample{});

    // Walking, then Return with W still held: the hero stops.
    ASSERT_TRUE(game.keyDown("w"));
    ASSERT_TRUE(hero.waitFor([&start](const Sample& s) { return horizontal(s, *start) > 0.3; }))
        << "W held, the hero did not walk; last " << hero.last().value_or(Sample{});
    ASSERT_TRUE(game.key("Return"));
    const std::optional<Sample> stopped = hero.waitForStill();
    ASSERT_TRUE(stopped) << "the chat box opened, the hero kept walking; last " << hero.last().value_or(Sample{});
    ASSERT_TRUE(game.keyUp("w"));

    // Letters, Space and E are typed into the box: no step, no jump. One
    // frame's step is a tenth of a unit; a standing hero still settles onto
    // the ground by the trace's last digit (1.002 then 1.001), which is no move.
    // Twenty frames of play after the keys (a line every five) show any step
    // or jump they made, however slowly the game draws.
    const std::size_t debut = hero.all().size();
    ASSERT_TRUE(game.type("hello we"));
    ASSERT_TRUE(game.key("space"));
    ASSERT_TRUE(waitForFrames(game, 20, playFrames)) << "no play after the keys";
    const std::vector<Sample> apres = hero.all();
    for (std::size_t i = debut; i < apres.size(); ++i)
        EXPECT_FALSE(horizontal(apres[i], *stopped) > 0.01 || std::fabs(apres[i].z - stopped->z) > 0.01)
            << "typing into the chat box moved the hero to " << apres[i];
    game.saveScreenshot("chat-open");

    // Return sends the line and closes the box: the keys walk the hero again.
    // The box reads every event of the frame it closes in, so a key pressed in
    // that frame is still the box's; on a busy machine one frame may hold
    // both, and the key comes a few frames later, as a player's would. How far
    // the first walk went before Return stopped it depends on the frame rate:
    // at a few frames a second the hero stands against the rock six units
    // ahead of the start, where W takes him nowhere. So S takes him back the
    // way he came, where there is room whatever that distance, and then W,
    // whose release the box read, walks him forward again over ground he has
    // just crossed.
    hero.catchUp();
    ASSERT_TRUE(game.key("Return"));
    ASSERT_TRUE(hero.waitForSamples(3)) << "no play after Return; last " << hero.last().value_or(Sample{});
    ASSERT_TRUE(game.keyDown("s"));
    const std::optional<Sample> back = hero.waitFor(
        [&stopped](const Sample& s) { return horizontal(s, *stopped) > 1.0; });
    ASSERT_TRUE(game.keyUp("s"));
    ASSERT_TRUE(back) << "after Return the hero did not walk back; last " << hero.last().value_or(Sample{});
    const std::optional<Sample> behind = hero.waitForStill();
    ASSERT_TRUE(behind) << "S released, the hero kept moving; last " << hero.last().value_or(Sample{});
    ASSERT_TRUE(game.keyDown("w"));
    const std::optional<Sample> walked = hero.waitFor(
        [&behind](const Sample& s) { return horizontal(s, *behind) > 0.3; });
    ASSERT_TRUE(game.keyUp("w"));
    EXPECT_TRUE(walked) << "after Return W did not walk; last " << hero.last().value_or(Sample{});

    // The box open again, the window's close button ends the program.
    ASSERT_TRUE(hero.waitForStill());
    ASSERT_TRUE(game.key("Return"));
    ASSERT_TRUE(game.type("bye"));
    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
    EXPECT_EQ(game.countLines(Stream::Err, page(0)), 1) << "back in the menu instead of leaving";
}


// The first level's gem on the rock ahead of the new game's start: walked
// at with W held, the rock's face stops the hero on the ground without a
// hold; Space makes him jump, catch the rock's edge in the air and climb up,
// the gem is taken, the HUD's gem counter comes in showing 1, and the save
// file counts it.
TEST(PlayE2E, WalkingAndJumpingToAGemOfTheFirstLevelCountsItOnTheHud)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    game.setEnv("ORVANE_TRACE_HERO", "1");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow)) << game.saveScreenshot("gem-main-page");
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.55, page(6)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(7)));
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.4, "menu: command \"jouer\", map \"campagne\", mode \"adventure\""));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));

    HeroTrace hero(game);
    const std::optional<Sample> start = hero.waitForStill();
    ASSERT_TRUE(start) << "the hero never stood still; last " << hero.last().value_or(Sample{});
    EXPECT_EQ(game.countLines(Stream::Err, "hud: gems"), 0) << "no gem counted before the walk";

    // The greeting's view of the gate holds the hero still for a while; its
    // third step tells how a ledge is caught. From then on he is free.
    ASSERT_TRUE(waitForCount(game, "dialogue actualisé", 3)) << "the greeting never reached its third step";

    // The rock lies about six units ahead of the start: W takes the hero to
    // its face, where he stands on the ground.
    ASSERT_TRUE(game.keyDown("w"));
    const std::optional<Sample> walked =
        hero.waitFor([&start](const Sample& s) { return horizontal(s, *start) > 4.0; });
    ASSERT_TRUE(walked) << "the hero stayed near " << *start << "; last " << hero.last().value_or(Sample{});
    const std::optional<Sample> atTheFace = hero.waitForStill();
    ASSERT_TRUE(atTheFace) << "the hero never stopped; last " << hero.last().value_or(Sample{});
    EXPECT_NEAR(atTheFace->z, start->z, 0.05) << "the hero stands on the ground at " << *atTheFace;
    for (const Sample& s : hero.all())
        EXPECT_FALSE(s.grip) << "a hold taken on foot at " << s;
    EXPECT_EQ(game.countLines(Stream::Err, "hud: gems"), 0) << "a gem counted before the jump";

    // Space, W still held: a hold in the air, the climb, the gem on top.
    ASSERT_TRUE(game.key("space"));
    const std::optional<Sample> hold = hero.waitFor([](const Sample& s) { return s.grip; });
    const std::optional<Sample> onTop =
        hero.waitFor([&start](const Sample& s) { return !s.grip && s.z > start->z + 2.5; });
    ASSERT_TRUE(game.keyUp("w"));
    ASSERT_TRUE(hold) << "no hold after the jump; last " << hero.last().value_or(Sample{});
    EXPECT_GT(hold->z, atTheFace->z + 0.01) << "the hold was taken on the ground";
    ASSERT_TRUE(onTop) << "the hero never got onto the rock; last " << hero.last().value_or(Sample{});
    ASSERT_TRUE(game.waitForLine(Stream::Err, "hud: gems 1", kSlow))
        << "no gem counted; the hero went from " << *atTheFace << " to " << hero.last().value_or(Sample{});
    ASSERT_TRUE(hero.waitForStill());
    EXPECT_EQ(game.countLines(Stream::Err, "hud: gems 2"), 0);
    game.saveScreenshot("gem-counted");
    EXPECT_NE(game.readFile("data/save/save1.txt").find("bonus1: 1"), std::string::npos)
        << game.readFile("data/save/save1.txt");

    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

// Input as a player gives it, each key and button pressed and released in
// one go (what a quick tap sends: both in the same frame) and apart: Escape
// opens the pause screen and closes it from either page, and play does not
// pause again on the release; a click punches once and a right click casts
// once. The adventure of this test is a flat field with the fairy and a spell.
TEST(PlayE2E, EscapeAndShortClicksAsAPlayerGivesThem)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    game.setEnv("ORVANE_TRACE_HERO", "1");
    game.writeFile("data/maps/adventure/champ.txt",
                   "@ settings: jumps: 2 time: day\n"
                   "@ heros: id: 1 x: 6 y: 6 z: 1.5 md2: data/models/md2/Adventurer.md2 tmd2: "
                   "data/models/md2/Adventurer.png\n" +
                       testsupport::gridLine(14, 14, 6) +
                       testsupport::flatCells(1, 12, 1, 12, 1, " text: data/textures/herbe.jpg"));
    game.writeFile("data/save/save1.txt",
                   "vie: 4 viemax: 4 mana: 3 manamax: 3 spell: 1 selectedSpell: 1 x: 6 y: 6 z: 1.5 moment: day "
                   "rego: data/maps/adventure/champ played: 0\nfairy\n@ world: 0\nbonus1: 0\nbonus2: 0\nbonus3: 0\n"
                   "map: data/maps/adventure/champ\n");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.55, page(6)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(7)));
    ASSERT_TRUE(game.keyDown("F12"));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.4, "menu: command \"jouer\", map \"campagne\", mode \"adventure\""));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow));
    HeroTrace hero(game);
    ASSERT_TRUE(hero.waitForStill()) << "the hero never stood still";

    const std::string ouverte = "pause: page main", options = "pause: page options", fermee = "pause: closed";
    // Play goes on: the hero's trace, written every few frames, grows. (The
    // limit only stops a hung game.)
    const auto enJeu = [&hero, &game]() {
        const std::size_t n = hero.all().size();
        const auto limite = std::chrono::steady_clock::now() + kSlow;
        while (game.running() && std::chrono::steady_clock::now() < limite) {
            if (hero.all().size() >= n + 3)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    // Paused: twenty frames of the pause screen without a frame of play (a
    // line may have been on its way).
    const auto enPause = [&hero, &game]() {
        const std::size_t n = hero.all().size();
        return waitForFrames(game, 20, anyFrames) && hero.all().size() <= n + 1;
    };
    // Escape pressed and released together, or apart with a pause between.
    const auto echap = [&game](bool ensemble) {
        if (ensemble)
            return game.key("Escape");
        const bool bas = game.keyDown("Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return bas && game.keyUp("Escape");
    };
    // "Options", in the middle of the window.
    const auto versOptions = [&game, &size, &options]() {
        const int n = game.countLines(Stream::Err, options);
        return game.click(size.width / 2, size.height / 2 - 8) && waitForCount(game, options, n + 1);
    };

    for (const bool pageOptions : {false, true}) {
        for (const bool ensemble : {true, false}) {
            SCOPED_TRACE(std::string(pageOptions ? "options page" : "main page") +
                         (ensemble ? ", Escape pressed and released in one go" : ", Escape pressed, then released"));
            const int ouvertures = game.countLines(Stream::Err, ouverte);
            const int fermetures = game.countLines(Stream::Err, fermee);
            if (!ensemble) {
                // The press alone opens nothing.
                ASSERT_TRUE(game.keyDown("Escape"));
                EXPECT_TRUE(enJeu()) << "paused on the press";
                ASSERT_TRUE(game.keyUp("Escape"));
            } else {
                ASSERT_TRUE(echap(true));
            }
            ASSERT_TRUE(waitForCount(game, ouverte, ouvertures + 1)) << "Escape did not open the pause screen";
            EXPECT_TRUE(enPause()) << "play went on behind the pause screen";
            if (pageOptions) {
                ASSERT_TRUE(versOptions()) << game.saveScreenshot("pause-main");
            }
            ASSERT_TRUE(echap(ensemble));
            ASSERT_TRUE(waitForCount(game, fermee, fermetures + 1))
                << "Escape did not close the pause screen " << game.saveScreenshot("pause-stays");
            EXPECT_TRUE(enJeu()) << "play did not go on";
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            EXPECT_EQ(game.countLines(Stream::Err, ouverte), ouvertures + 1) << "paused again";
            EXPECT_TRUE(enJeu()) << "play did not go on";
        }
    }

    // Punches seen in the trace: a line at once when one starts.
    const auto coups = [&hero]() {
        int n = 0;
        bool avant = false;
        for (const Sample& s : hero.all()) {
            n += s.attack && !avant;
            avant = s.attack;
        }
        return n;
    };
    const int x = size.width / 2, y = size.height / 2;
    for (const bool ensemble : {true, false}) {
        SCOPED_TRACE(ensemble ? "buttons pressed and released in one go" : "buttons pressed, then released");
        const auto cliquer = [&game, ensemble, x, y](int bouton) {
            if (ensemble)
                return game.click(x, y, bouton);
            const bool bas = game.mouseDown(bouton);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return bas && game.mouseUp(bouton);
        };
        const int avant = coups();
        ASSERT_TRUE(cliquer(1));
        ASSERT_TRUE(hero.waitFor([](const Sample& s) { return s.attack; })) << "the click did not punch";
        // Some frames after the release reached the server the game has read
        // it; then the punch it started runs out.
        const std::size_t lus = hero.all().size();
        ASSERT_TRUE(hero.waitFor([&hero, lus](const Sample&) { return hero.all().size() >= lus + 3; }));
        const auto finPunch = [&hero, &game]() {
            const auto fini = [&hero]() {
                const std::vector<Sample> s = hero.all();
                return !s.empty() && !s.back().attack;
            };
            return testsupport::attendreQue([&] { return fini() || !game.running(); }) && fini();
        };
        ASSERT_TRUE(finPunch()) << "the punch never ended";
        // A click in one go is one punch. A button held punches again each
        // time a punch ends, and on a busy machine the release may come that
        // late: the click then counts at least one. Either way, nothing more
        // once the button is up (no punch on the release).
        const int apres = coups();
        if (ensemble)
            EXPECT_EQ(apres, avant + 1);
        else
            EXPECT_GE(apres, avant + 1);
        // A held button punches every 460 ms: two seconds, and frames played in them.
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        hero.catchUp();
        ASSERT_TRUE(hero.waitForSamples(2));
        EXPECT_EQ(coups(), apres) << "a punch after the button was up";

        const int sorts = game.countLines(Stream::Err, "hero: cast 1");
        ASSERT_TRUE(cliquer(3));
        EXPECT_TRUE(waitForCount(game, "hero: cast 1", sorts + 1)) << "the right click cast nothing";
        // Past the spell's cooldown (3 s), with frames played after it: a
        // second cast would show by then.
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        hero.catchUp();
        ASSERT_TRUE(hero.waitForSamples(2));
        EXPECT_EQ(game.countLines(Stream::Err, "hero: cast 1"), sorts + 1);
    }

    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test
