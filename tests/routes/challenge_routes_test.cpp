// The six challenge levels won within their par by a scripted player on the
// real game loop, its drawing code run in a window (no picture is made, see
// support/NoPicture.cpp), on a fake clock: from each level's start, with the
// keys a person has (the view turned with the mouse, W held, Space to jump),
// at 20 and at 200 frames a second. The par is the one the level's greeting
// gives; the time is the one the level-complete screen shows.
#include "game/LevelPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace challenge_routes {

namespace fs = std::filesystem;
using levelplay::Play;

constexpr double kDegre = 57.2957795;

// The par in seconds that the level's greeting tells ("Par: 20 s"), 0 when
// it tells none.
int parOf(const std::string& level)
{
    std::ifstream in(fs::path(ORVANE_SOURCE_DIR) / "content/data/dialogs" / (level + "_dialog.txt"));
    std::stringstream texte;
    texte << in.rdbuf();
    const std::string s = texte.str();
    std::smatch m;
    if (!std::regex_search(s, m, std::regex("Par: ([0-9]+) s")))
        return 0;
    return std::stoi(m[1].str());
}

// Closes the level-complete screen as a player would, with Escape, as soon as
// it opens: the screen waits for the player inside the frame that won, and
// tells that it opened on the error stream before it reads a key. Everything
// written passes on to the stream as before.
class EscapeOnLevelComplete : public std::streambuf
{
public:
    EscapeOnLevelComplete() : m_avant(std::cerr.rdbuf(this)) {}
    ~EscapeOnLevelComplete() override { std::cerr.rdbuf(m_avant); }
    EscapeOnLevelComplete(const EscapeOnLevelComplete&) = delete;
    EscapeOnLevelComplete& operator=(const EscapeOnLevelComplete&) = delete;

    int screens = 0;

protected:
    int overflow(int c) override
    {
        if (c == traits_type::eof())
            return traits_type::not_eof(c);
        lettre(static_cast<char>(c));
        return m_avant->sputc(static_cast<char>(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        for (std::streamsize i = 0; i < n; ++i)
            lettre(s[i]);
        return m_avant->sputn(s, n);
    }
    int sync() override { return m_avant->pubsync(); }

private:
    void lettre(char c)
    {
        if (c != '\n') {
            if (m_ligne.size() < 200)
                m_ligne += c;
            return;
        }
        if (m_ligne.rfind("level complete: ", 0) == 0) {
            ++screens;
            SDL_Event e{};
            e.type = SDL_KEYUP;
            e.key.type = SDL_KEYUP;
            e.key.state = SDL_RELEASED;
            e.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&e);
        }
        m_ligne.clear();
    }

    std::streambuf* m_avant;
    std::string m_ligne;
};

// A player who runs the course: he turns the view with the mouse towards the
// next place, holds W, and taps Space where he means to jump (twice in the
// air where the level allows it).
struct Runner
{
    explicit Runner(Play& p) : play(p) {}

    // The frames that play as long as n frames of 15 ms.
    int f(int n) const { return std::max(n > 0 ? 1 : 0, static_cast<int>(std::lround(n * 15.0 / play.pas))); }

    Objet* hero() const { return play.jeu.heros(); }
    Vector3D pos() const { return hero()->getPos(); }
    bool won() const { return play.world.winlvl; }

    void frame()
    {
        if (won())
            return;
        play.frame();
        ++frames;
        if (!dead && hero()->getVie() <= 0)
            dead = true;
        if (trace && frames % std::max(1, f(std::getenv("ORVANE_TRACE_ROUTE")[0] == '2' ? 1 : 10)) == 0)
            std::cout << "t " << frames * play.pas << " hero " << pos().X << " " << pos().Y << " " << pos().Z
                      << (hero()->getAggripe() ? " grip" : "") << (hero()->getFreez() ? " freez" : "") << std::endl;
    }
    void wait(int n)
    {
        for (int i = 0; i < f(n) && !won(); ++i)
            frame();
    }
    // Turns the view so that W walks towards (x, y).
    void face(double x, double y)
    {
        const Vector3D p = pos();
        if (std::hypot(x - p.X, y - p.Y) < 1e-6)
            return;
        // W's ground direction is (-cos a, -sin a) for its yaw a: the
        // picture's when it is pressed, kept while it is held (the mouse
        // turns it as far as it turns the view).
        const double voulu = std::atan2(-(y - p.Y), -(x - p.X)) * kDegre;
        const double a = tenu ? play.jeu.camera.getAlphaTouches() : play.jeu.camera.getAlphaVue();
        const double ecart = std::remainder(voulu - a, 360.0);
        if (std::abs(ecart) > 0.05)
            play.turn(ecart);
    }
    void hold(bool w)
    {
        if (w != tenu) {
            play.key('w', w);
            tenu = w;
        }
    }
    void jump()
    {
        play.key(' ', true);
        play.key(' ', false);
    }

    // Runs towards (x, y), W held, until past it (within r of it along the
    // way from where he set out). With leap he jumps as he sets out, and
    // again after `again` ms when not 0. False when it takes more than
    // limit frames of 15 ms.
    bool to(double x, double y, double r = 0.15, bool leap = false, int again = 0, int limit = 1000)
    {
        const Vector3D depart = pos();
        double ux = x - depart.X, uy = y - depart.Y;
        const double l = std::hypot(ux, uy);
        if (l > 1e-9) {
            ux /= l;
            uy /= l;
        }
        if (leap)
            jump();
        int t = 0;
        bool second = again == 0;
        for (int i = 0; i < f(limit) && !won(); ++i) {
            const Vector3D p = pos();
            if ((x - p.X) * ux + (y - p.Y) * uy <= r)
                return true;
            face(x, y);
            hold(true);
            if (!second && t >= again) {
                jump();
                second = true;
            }
            frame();
            t += static_cast<int>(play.pas);
        }
        return won();
    }
    // Stands still (W let go).
    void stop() { hold(false); }

    // Jumps towards (x, y): W held until over it (a second Space tap after
    // `again` ms when not 0), then let go, down onto it. False when he is
    // not down within limit frames of 15 ms.
    bool hop(double x, double y, int again = 0, int limit = 400)
    {
        to(x, y, 0.05, true, again, limit);
        hold(false);
        return land(limit);
    }
    // Climbs onto (x, y), whose top is at height top, as one climbs a tall
    // step: Space twice (the second tap after `again` ms), W held only once
    // the hero is above the top, let go over the place.
    bool climb(double x, double y, double top, int again = 200, int limit = 400)
    {
        jump();
        int t = 0;
        bool second = false;
        for (int i = 0; i < f(limit) && !won() && pos().Z < top + 0.05; ++i) {
            if (!second && t >= again) {
                jump();
                second = true;
            }
            frame();
            t += static_cast<int>(play.pas);
        }
        if (!second)
            jump();
        to(x, y, 0.05, false, 0, limit);
        hold(false);
        return land(limit);
    }
    // Waits until the hero stands (his height the same two frames running).
    bool land(int limit = 400)
    {
        double z = pos().Z;
        for (int i = 0; i < f(limit) && !won(); ++i) {
            frame();
            if (std::abs(pos().Z - z) < 1e-4)
                return true;
            z = pos().Z;
        }
        return won();
    }

    Play& play;
    bool tenu = false;
    bool trace = std::getenv("ORVANE_TRACE_ROUTE") != nullptr;
    int frames = 0;
    bool dead = false;
};

class ChallengeRoutes : public levelplay::LevelFixture, public ::testing::WithParamInterface<unsigned>
{
protected:
    ChallengeRoutes() : LevelFixture("challenge-routes") { std::srand(2024); }

    // A play of the level in challenge mode, as the menu starts it, at the
    // test's frame rate.
    std::unique_ptr<Play> start(const std::string& level) const
    {
        auto p = std::make_unique<Play>("data/maps/challenge/" + level, "challenge", true);
        p->pas = 1000 / GetParam();
        return p;
    }

    // Plays the route and checks the level won within its par, without a
    // death.
    void expectWonWithinPar(const std::string& level, const std::function<void(Runner&)>& route)
    {
        const int par = parOf(level);
        ASSERT_GT(par, 0) << "the greeting of " << level << " tells no par";
        auto play = start(level);
        Runner j(*play);
        EscapeOnLevelComplete echap;
        {
            testsupport::CapturedErrors capture;
            route(j);
            // (a little longer, as a player who is nearly there)
            j.wait(200);
        }
        j.stop();
        EXPECT_TRUE(play->world.winlvl) << level << ": not won, the hero is at " << j.pos().X << " " << j.pos().Y
                                        << " " << j.pos().Z << " after " << j.frames * play->pas << " ms";
        EXPECT_EQ(echap.screens, play->world.winlvl ? 1 : 0) << "the level-complete screen";
        EXPECT_FALSE(j.dead);
        if (play->world.winlvl) {
            EXPECT_LE(play->jeu.timeWin, par * 1000) << level << " won in " << play->jeu.timeWin << " ms, par " << par
                                                     << " s";
            std::cout << "[ time     ] " << level << " at " << GetParam() << " frames a second: " << play->jeu.timeWin
                      << " ms (par " << par << " s)" << std::endl;
        }
    }
};

std::string nomCadence(const ::testing::TestParamInfo<unsigned>& i) { return std::to_string(i.param) + "fps"; }

TEST_P(ChallengeRoutes, TheCave)
{
    expectWonWithinPar("3.Cave", [](Runner& j) {
        j.wait(20);
        j.to(12.2, 4);
        j.hop(14.5, 4);
        j.hop(17, 4);
        j.hop(19.5, 4);
        j.hop(22, 4);
        j.hop(25.6, 4);
        // Over the two low rocks, by the gems between them.
        j.to(27, 5.6);
        j.hop(27, 8.5);
        j.hop(27, 11.5);
        j.to(27.3, 13.6);
        j.to(30.2, 14);
        j.hop(31.8, 14);
        j.hop(34.1, 14);
        j.hop(36.4, 14);
        j.hop(38.7, 14);
        j.hop(41, 14);
        j.hop(43.5, 14);
        j.to(46, 14);
    });
}

TEST_P(ChallengeRoutes, TheTower)
{
    expectWonWithinPar("4.Tower", [](Runner& j) {
        j.wait(20);
        j.to(13.2, 6);
        j.hop(15.2, 6);
        // The first flight, north; from its top a hop onto the first pillar
        // (clear of the ledge above), a second tap up onto the next.
        for (const double y : {8.0, 10.0, 12.0, 14.0, 16.0, 18.0})
            j.hop(15.2, y);
        j.hop(15.2, 19.6);
        j.climb(15.2, 20.9, 6.5);
        // The second flight, south, over the first.
        j.climb(15.2, 18, 7.5);
        for (const double y : {16.0, 14.0, 12.0, 10.0, 8.0, 6.0})
            j.hop(15.2, y);
        j.hop(15.2, 4.4);
        j.climb(15.2, 3.1, 12.5);
        // The third flight, north again, and onto the roof.
        j.climb(15.2, 6, 13.5);
        for (const double y : {8.0, 10.0, 12.0, 14.0, 16.0, 18.0})
            j.hop(15.2, y);
        j.hop(17, 18);
        j.to(20.5, 18);
    });
}

TEST_P(ChallengeRoutes, TheBattlements)
{
    expectWonWithinPar("5.Battlements", [](Runner& j) {
        j.wait(20);
        // East along the first walls, between the merlons.
        j.to(11.6, 6);
        j.hop(14.5, 6);
        j.climb(17, 6, 6);
        j.to(19.6, 6);
        j.hop(22.4, 6);
        j.to(27.6, 6);
        j.hop(30.2, 6);
        j.to(36, 6);
        j.climb(37.6, 6, 6);
        // North at the corner tower, along the last walls.
        j.to(39, 7);
        j.to(39, 12.6);
        j.hop(39, 15.2);
        j.to(39, 19.1);
        j.hop(39, 21.7);
        j.to(39, 24);
        j.climb(39, 25.3, 6);
        j.climb(39, 27, 7);
        j.to(39.5, 28.4);
    });
}

TEST_P(ChallengeRoutes, TheGrove)
{
    expectWonWithinPar("1.Grove", [](Runner& j) {
        j.wait(20);
        j.to(12, 8);
        j.hop(14.3, 8);
        j.to(19.8, 8);
        // Up the three stumps, down, over the ditch, onto the shrine.
        j.hop(21, 8);
        j.hop(23, 8);
        j.hop(25, 8);
        j.hop(27, 8);
        j.to(27.8, 8);
        j.hop(31, 8);
        j.to(37, 8);
        j.hop(38.3, 8);
        j.to(39, 8);
    });
}

TEST_P(ChallengeRoutes, TheEntrance)
{
    expectWonWithinPar("2.Entrance", [](Runner& j) {
        j.wait(20);
        // The stepping stones over the moat, the gate.
        j.to(10.3, 9);
        j.hop(12, 9);
        j.hop(14.5, 9);
        j.hop(17, 9);
        j.hop(19.3, 9);
        // The crates, the stair, the gatehouse.
        j.to(23, 9);
        j.hop(25, 9);
        j.hop(28, 9);
        j.hop(31, 9);
        j.hop(34, 9);
        for (const double x : {35.0, 36.0, 37.0, 38.0})
            j.hop(x, 9);
        j.to(40.3, 9);
        j.hop(41.4, 9);
        j.to(42, 9);
    });
}

TEST_P(ChallengeRoutes, Rollo)
{
    expectWonWithinPar("6.Rollo", [](Runner& j) {
        j.wait(20);
        // The lane east, over the gap and the hill.
        j.to(18.1, 6);
        j.hop(22, 6);
        j.to(42.5, 6);
        // The lane north, past the bumpers.
        j.to(42, 10);
        j.to(43.3, 16.5);
        j.to(42.3, 22);
        j.to(42.5, 25.5);
    });
}

INSTANTIATE_TEST_SUITE_P(Rates, ChallengeRoutes, ::testing::Values(20u, 200u), nomCadence);

} // namespace challenge_routes
