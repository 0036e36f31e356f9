// The glade of the adventure played with real X input: a saved game brings
// the hero to its start on the rise beside the old man, and talking to him
// with E shows his words; another brings him down on the grass, where the
// monster that comes for him dies under his punches. The monsters'
// trace lines (ORVANE_TRACE_MONSTERS) tell what they do.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {
namespace {

// The dialogue's gold letters (colour 0) in the lower part of the picture.
int goldPixels(const Image& image)
{
    int n = 0;
    for (int y = image.height() / 2; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const Rgb c = image.at(x, y);
            if (c.r > 170 && c.g > 140 && c.g < 215 && c.b < 110 && c.r - c.b > 90)
                ++n;
        }
    return n;
}

// The last position the trace gave for monster id, or nothing.
bool lastMonster(GameProcess& game, int id, double& x, double& y, std::string& event, int& life)
{
    static const std::regex line(R"(^monster: ([0-9]+) (\S+) (\S+) life: (-?[0-9]+) at (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)$)");
    bool found = false;
    for (const std::string& l : game.lines(Stream::Err)) {
        std::smatch m;
        if (std::regex_match(l, m, line) && std::stoi(m[1]) == id) {
            event = m[3];
            life = std::stoi(m[4]);
            x = std::stod(m[5]);
            y = std::stod(m[6]);
            found = true;
        }
    }
    return found;
}

// The hero's last traced place and facing, or nothing.
bool lastHero(GameProcess& game, double& x, double& y, double& facing)
{
    static const std::regex line(
        R"(^hero: (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) attack: [01] grip: [01] water: [01] facing: (-?[0-9.]+)$)");
    const std::vector<std::string> l = game.lines(Stream::Err);
    for (auto it = l.rbegin(); it != l.rend(); ++it) {
        std::smatch m;
        if (std::regex_match(*it, m, line)) {
            x = std::stod(m[1]);
            y = std::stod(m[2]);
            facing = std::stod(m[4]);
            return true;
        }
    }
    return false;
}

double normalise(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    if (degrees > 180)
        degrees -= 360;
    else if (degrees <= -180)
        degrees += 360;
    return degrees;
}

// The eight ways the keys face the hero, as turns from the camera's heading:
// W ahead, A a quarter to the left, and their pairs between.
struct Way
{
    double turn;
    std::vector<std::string> keys;
};
const std::vector<Way>& ways()
{
    static const std::vector<Way> v = {{0, {"w"}},        {45, {"w", "a"}},   {90, {"a"}},  {135, {"s", "a"}},
                                       {180, {"s"}},      {-135, {"s", "d"}}, {-90, {"d"}}, {-45, {"w", "d"}}};
    return v;
}

// Keys the player holds, changed the way fingers do: what is no longer
// wanted is released, what is new is pressed.
class Fingers
{
public:
    explicit Fingers(GameProcess& game) : m_game(game) {}
    ~Fingers() { hold({}); }
    bool hold(const std::vector<std::string>& keys)
    {
        bool ok = true;
        for (const std::string& k : m_held)
            if (std::find(keys.begin(), keys.end(), k) == keys.end())
                ok = m_game.keyUp(k) && ok;
        for (const std::string& k : keys)
            if (std::find(m_held.begin(), m_held.end(), k) == m_held.end())
                ok = m_game.keyDown(k) && ok;
        m_held = keys;
        return ok;
    }
    const std::vector<std::string>& held() const { return m_held; }

private:
    GameProcess& m_game;
    std::vector<std::string> m_held;
};

// With the left button held, the hero faces monster id and walks at it
// while it is out of reach, from the trace's places, until it dies; the
// camera stays where it is, so the keys alone turn him. True once it died.
bool faceAndPunch(GameProcess& game, int id, std::chrono::seconds limit)
{
    static const std::regex dies("^monster: " + std::to_string(id) + " \\S+ dies ");
    Fingers fingers(game);
    // The camera's heading: the hero faces it before any key turns him, and
    // faces it plus a key's turn while that key is held. A line written
    // before the game took the keys would still show the old facing, so it
    // is read again only once the same keys were held for two lines.
    double camera = 0;
    bool cameraKnown = false;
    double turnHeld = 0;
    int linesHeld = 0;
    const auto end = std::chrono::steady_clock::now() + limit;
    int seen = -1;
    while (std::chrono::steady_clock::now() < end) {
        for (const std::string& l : game.lines(Stream::Err)) {
            std::smatch m;
            if (std::regex_search(l, m, dies))
                return true;
        }
        const int n = game.countLines(Stream::Err, "hero: ");
        if (n == seen) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            continue;
        }
        seen = n;
        double hx = 0, hy = 0, facing = 0, mx = 0, my = 0;
        std::string event;
        int life = 0;
        if (!lastHero(game, hx, hy, facing) || !lastMonster(game, id, mx, my, event, life))
            continue;
        ++linesHeld;
        if (fingers.held().empty() && !cameraKnown) {
            camera = facing;
            cameraKnown = true;
        } else if (!fingers.held().empty() && linesHeld >= 2) {
            camera = facing - turnHeld;
            cameraKnown = true;
        }
        const double dx = mx - hx, dy = my - hy;
        // The hero's punches go out along (-cos, -sin) of his facing.
        const double wanted = std::atan2(-dy, -dx) * 180.0 / M_PI;
        const Way* best = &ways().front();
        for (const Way& w : ways())
            if (std::fabs(normalise(camera + w.turn - wanted)) < std::fabs(normalise(camera + best->turn - wanted)))
                best = &w;
        const bool facingIt = std::fabs(normalise(facing - (camera + best->turn))) < 1.0;
        if (std::hypot(dx, dy) > 1.2 || !facingIt) {
            // Out of reach, or turned away: a step (or a walk) its way.
            if (fingers.held() != best->keys)
                linesHeld = 0;
            turnHeld = best->turn;
            if (!fingers.hold(best->keys))
                return false;
        } else {
            if (!fingers.held().empty())
                linesHeld = 0;
            if (!fingers.hold({}))
                return false;
        }
    }
    return false;
}

// Where monster id was hurt or died, each with the hero's place as his
// trace last gave it before that line.
struct Blow
{
    std::string event;
    int life = 0;
    double x = 0, y = 0;
    double heroX = 0, heroY = 0;
    bool heroKnown = false;

    double fromHero() const { return std::hypot(x - heroX, y - heroY); }
};

std::vector<Blow> blows(GameProcess& game, int id)
{
    static const std::regex monster(
        R"(^monster: ([0-9]+) (\S+) (hurt|dies) life: (-?[0-9]+) at (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)$)");
    static const std::regex hero(R"(^hero: (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) attack: .*$)");
    std::vector<Blow> v;
    Blow now;
    for (const std::string& l : game.lines(Stream::Err)) {
        std::smatch m;
        if (std::regex_match(l, m, hero)) {
            now.heroX = std::stod(m[1]);
            now.heroY = std::stod(m[2]);
            now.heroKnown = true;
        } else if (std::regex_match(l, m, monster) && std::stoi(m[1]) == id) {
            Blow b = now;
            b.event = m[3];
            b.life = std::stoi(m[4]);
            b.x = std::stod(m[5]);
            b.y = std::stod(m[6]);
            v.push_back(b);
        }
    }
    return v;
}

std::ostream& operator<<(std::ostream& os, const std::vector<Blow>& v)
{
    for (const Blow& b : v)
        os << b.event << " (life " << b.life << ") at " << b.x << " " << b.y << ", hero at " << b.heroX << " "
           << b.heroY << "; ";
    return os;
}

// A saved game in the glade started from the menu, at (x, y, z), with
// life to spare (the fight is about the monster, not his survival); true
// once the map is loaded.
bool startInTheGlade(GameProcess& game, const char* position)
{
    game.setSettings("800 600 0 0 0 0");
    game.setEnv("ORVANE_TRACE_MONSTERS", "1");
    game.setEnv("ORVANE_TRACE_HERO", "1");
    game.writeFile("data/save/save1.txt",
                   std::string("vie: 120 viemax: 120 mana: 4 manamax: 4 ") + position +
                       " moment: day rego: data/maps/adventure/clairiere played: 0\n\n@ world: 0\nbonus1: 0\n"
                       "bonus2: 0\nbonus3: 0\nmap: data/maps/adventure/clairiere\n");
    if (!game.start())
        return false;
    const WindowSize size{800, 600};
    return game.waitForLine(Stream::Err, page(0), kSlow) && game.waitForScreen(frameDrawn, kSlow) &&
           clickFor(game, size, 0.1, 0.55, page(6)) && clickFor(game, size, 0.1, 0.5, page(7)) &&
           game.keyDown("F12") &&
           clickFor(game, size, 0.1, 0.4, "menu: command \"jouer\", map \"campagne\", mode \"adventure\"") &&
           game.waitForLine(Stream::Err, "Chargement de la map terminé", kSlow);
}

// The glade's angry bird flies at a hero within 15 units from any side,
// often from behind the view: the monsters' trace names it as it does the
// walking monsters, when it takes him as its target and while it chases
// him, so that a player's trace shows what comes at him. Here the hero
// stands still on the grass ten units from its nest in the south-east
// corner (28, 28, 5).
TEST(MonstersE2E, TheGladesAngryBirdIsTracedWhenItHuntsTheHero)
{
    GameProcess game;
    ASSERT_TRUE(startInTheGlade(game, "x: 20 y: 24 z: 1"));
    ASSERT_TRUE(game.waitForLine(Stream::Err, std::regex(R"(^monster: 56 angrybird hunts)"), kSlow))
        << "the bird never traced taking the hero as its target";
    EXPECT_TRUE(game.waitForLine(Stream::Err, std::regex(R"(^monster: 56 angrybird chases)"), kSlow))
        << "the bird never traced its chase";
    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

TEST(MonstersE2E, TheOldManOnTheRiseTalksWhenTheHeroPressesE)
{
    // On the rise where the glade starts, the old man beside the hero asks
    // for mushrooms the hero does not have.
    GameProcess game;
    ASSERT_TRUE(startInTheGlade(game, "x: 27 y: 4 z: 4"));
    ASSERT_TRUE(game.waitForLine(Stream::Err, std::regex(R"(^monster: 50 monstre )"), kSlow));
    // The play is on screen once the menu's gold letters are gone.
    ASSERT_TRUE(game.waitForScreen([](const Image& i) { return frameDrawn(i) && goldPixels(i) == 0; }, kSlow))
        << game.saveScreenshot("glade-start");
    ASSERT_TRUE(game.key("e"));
    EXPECT_TRUE(game.waitForLine(Stream::Err, "Chargement du dialogue data/dialogs/clairiere_dialog.txt", kSlow));
    EXPECT_TRUE(game.waitForScreen([](const Image& i) { return goldPixels(i) > 30; }, kSlow))
        << game.saveScreenshot("glade-dialogue");
    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

TEST(MonstersE2E, TheGladesMonsterComesAndDiesUnderThePunches)
{
    // Down on the grass east of the monster (12, 4), facing it (the glade's
    // heading looks west): it notices the hero and comes for him.
    GameProcess game;
    ASSERT_TRUE(startInTheGlade(game, "x: 17 y: 4 z: 1.5"));
    ASSERT_TRUE(game.waitForLine(Stream::Err, std::regex(R"(^monster: 50 monstre hunts)"), kSlow))
        << game.output(Stream::Err);
    ASSERT_TRUE(game.waitForLine(Stream::Err, std::regex(R"(^monster: 50 monstre chases)"), kSlow));
    double x0 = 0, y0 = 0;
    std::string event;
    int life = 0;
    ASSERT_TRUE(lastMonster(game, 50, x0, y0, event, life));

    // The hero punches (left button held) until it dies, and keeps facing
    // it as a player would: each blow either of them lands throws the hero
    // back, and the monster may come again from any side, so he walks back
    // at it. On a busy machine, where a long frame plays at most 120 ms,
    // that takes minutes.
    ASSERT_TRUE(game.mouseDown(1));
    const bool dead = faceAndPunch(game, 50, std::chrono::seconds(400));
    ASSERT_TRUE(game.mouseUp(1));
    EXPECT_TRUE(dead) << game.saveScreenshot("glade-fight");
    double x1 = 0, y1 = 0;
    ASSERT_TRUE(lastMonster(game, 50, x1, y1, event, life));
    EXPECT_LE(life, 0);
    // What a player can count on: his punches land and hurt it, and it
    // dies. How the chase goes on after a blow (it may run off and die in
    // the glade's fire, away north) is decided by the timing of frames and
    // keys, which a busy machine changes; the fake-clock fights hold that.
    // A blow counts as his where it fell within a few steps of him (the
    // punches knock it back a little).
    const std::vector<Blow> coups = blows(game, 50);
    ASSERT_FALSE(coups.empty());
    EXPECT_EQ(coups.back().event, "dies") << coups;
    const auto parLeHeros = std::count_if(coups.begin(), coups.end(), [](const Blow& b) {
        return b.event == "hurt" && b.heroKnown && b.fromHero() < 3.0;
    });
    EXPECT_GE(parLeHeros, 1) << coups;
    game.saveScreenshot("glade-after");

    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test
