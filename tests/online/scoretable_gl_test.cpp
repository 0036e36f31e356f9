// The multiplayer score table drawn in the real window: its texts, the order
// of its rows and their colours on the grabbed frame.
#include "online/Online.h"

#include "engine/Aldisplay.h"
#include "engine/GTemps.h"
#include "engine/PresentationGl.h"
#include "support/FakeClock.h"
#include "support/GlTestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using presgl::countNear;

using testsupport::fakeClock;
using testsupport::g_now;

// Draws the multiplayer score table in a real GL window and checks it through the texts Online
// keeps and the pixels read back. SetUp hosts a match of three players and then builds the table
// with iniStats; a test changes Online's state or the clock, calls dessiner and looks at the
// result. The clock base is set up before the Online member is constructed, since bases come
// before members.
class ScoreTableGl : private testsupport::FakeClockFirst, public ::testing::Test
{
protected:
    ScoreTableGl() : FakeClockFirst(&fakeClock, g_now, 10000) {}

    void SetUp() override
    {
        namespace fs = std::filesystem;
        // Held until TearDown collects it: googletest allows one stderr capture at a time, so one
        // left open would abort the next SetUp.
        testing::internal::CaptureStderr();
        fs::create_directories("data/fonts");
        fs::copy_file(std::string(ORVANE_RUNTIME_DIR) + "/data/fonts/arial.TTF", "data/fonts/arial.TTF",
                      fs::copy_options::overwrite_existing);
        carte = "data/maps/multiplayer/deathmatch_arena";
        online.map = &carte;
        online.setServeur(true);
        online.setCarte(carte);  // as hosting on the lobby's map does
        const struct
        {
            const char* nom;
            int id, kills, morts;
        } joueurs[] = {{"Me", 0, 1, 4}, {"Bob", 1, 7, 0}, {"Cid", 2, 3, 2}};
        // Added with 1, 7 and 3 kills, so the expected order Bob, Cid, Me cannot be the order of
        // insertion.
        for (const auto& j : joueurs) {
            player p;
            p.name = j.nom;
            p.id = j.id;
            p.kills = j.kills;
            p.death = j.morts;
            online.playerList.push_back(p);
        }
        online.iniStats(gltest::kWidth, gltest::kHeight, "data/fonts/arial.TTF");
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    void dessiner(bool enJeu)
    {
        const double eye[3] = {0, 0, 0}, at[3] = {1, 0, 0};
        presgl::beginFrame(0, 0, 0, eye, at);
        online.drawStats(enJeu);
    }
    // Window pixel row of the bottom of table row r.
    static int basLigne(int r) { return static_cast<int>((0.7 - 0.05 * r) * gltest::kHeight); }

    // Declared before online, which points to it through online.map: members are destroyed in
    // reverse order, so the string outlives the pointer.
    std::string carte;
    Online online;
};

TEST_F(ScoreTableGl, RowsByKillsWithTheOwnRowInOrange)
{
    online.resetTime();
    // 3725 s is 62 min 5 s; the minutes run past 60 with no hours field, hence 62:05 below.
    g_now += 3725 * 1000;
    dessiner(false);
    const std::vector<unsigned char> px = gltest::readPixels();
    const auto& t = online.textesStats();
    // Ends the test before the fixed indices below could read past a shorter list.
    ASSERT_EQ(t.size(), 40u);
    EXPECT_EQ(t[0].getTexte(), "data/maps/multiplayer/deathmatch_arena ");
    EXPECT_EQ(t[1].getTexte(), "Player ");
    EXPECT_EQ(t[2].getTexte(), "Kills ");
    EXPECT_EQ(t[3].getTexte(), "Deaths ");
    EXPECT_EQ(t[4].getTexte(), "Time: 62:05 ");
    EXPECT_EQ(t[5].getTexte(), "3 players ");
    // Six heading texts come first, then name, kills and deaths for each row: row r starts at 6 +
    // 3 * r, so Me in row 2 starts at 12.
    EXPECT_EQ(t[6].getTexte(), "Bob ");
    EXPECT_EQ(t[7].getTexte(), "7 ");
    EXPECT_EQ(t[8].getTexte(), "0 ");
    EXPECT_EQ(t[9].getTexte(), "Cid ");
    EXPECT_EQ(t[12].getTexte(), "Me ");
    EXPECT_EQ(t[13].getTexte(), "1 ");
    EXPECT_EQ(t[14].getTexte(), "4 ");
    EXPECT_FLOAT_EQ(t[12].getY(), 0.6f);
    EXPECT_FLOAT_EQ(t[13].getX(), 0.45f);

    // The own row, last after the sort, is the only orange one.
    const int x0 = static_cast<int>(0.28 * gltest::kWidth), x1 = static_cast<int>(0.75 * gltest::kWidth);
    EXPECT_GT(countNear(px, 255, 127, 39, 20, x0, basLigne(2) - 2, x1, basLigne(2) + 9), 10);
    // Spans rows 1 and 0 together. The brown's red of 200 is 55 below the orange's 255, so a
    // tolerance of 20 does not take brown text for orange.
    EXPECT_EQ(countNear(px, 255, 127, 39, 20, x0, basLigne(1), x1, basLigne(0) + 16), 0);
    // The other rows and the heading in the table's brown.
    EXPECT_GT(countNear(px, 200, 115, 25, 20, x0, basLigne(0), x1, basLigne(0) + 9), 10);
    EXPECT_GT(countNear(px, 200, 115, 25, 20, x0, static_cast<int>(0.75 * gltest::kHeight), x1,
                        static_cast<int>(0.75 * gltest::kHeight) + 9),
              10);
}

TEST_F(ScoreTableGl, InPlayShownOnTabOrOnceTheMatchIsOver)
{
    online.objectf.status = 1;
    dessiner(true);
    // Every pixel is exactly black: with drawstats off and status 1, nothing is drawn.
    EXPECT_EQ(countNear(gltest::readPixels(), 0, 0, 0, 0), gltest::kWidth * gltest::kHeight);
    online.drawstats = true;
    dessiner(true);
    EXPECT_GT(countNear(gltest::readPixels(), 200, 115, 25, 20), 20);
    // Cleared so that only the status can bring the table up.
    online.drawstats = false;
    online.objectf.status = 2;
    dessiner(true);
    EXPECT_GT(countNear(gltest::readPixels(), 200, 115, 25, 20), 20);
}

TEST_F(ScoreTableGl, TheMapLineFollowsTheHostsNewMap)
{
    dessiner(false);
    online.setCarte("data/maps/multiplayer/coop");  // the host's new choice, or what a client received
    dessiner(false);
    EXPECT_EQ(online.textesStats()[0].getTexte(), "data/maps/multiplayer/coop ");
    // Built again for another window size, the table keeps its texts.
    online.iniStats(gltest::kWidth, gltest::kHeight, "data/fonts/arial.TTF");
    EXPECT_EQ(online.textesStats()[1].getTexte(), "Player ");
}

TEST_F(ScoreTableGl, AVideoChangeGivesTheTableAFontOfTheNewContext)
{
    dessiner(false);
    const int avant = countNear(gltest::readPixels(), 200, 115, 25, 20);
    // Also keeps avant / 2 at 10 or more, so the last comparison cannot pass on an empty frame.
    ASSERT_GT(avant, 20);
    Aldisplay& d = gltest::display();
    const unsigned generation = Aldisplay::contextGeneration();
    d.largeurt = gltest::kWidth;
    d.hauteurt = gltest::kHeight;
    ASSERT_TRUE(d.reinitialiserVideo());
    glEnable(GL_CULL_FACE);
    ASSERT_EQ(Aldisplay::contextGeneration(), generation + 1);
    // Drawn again without a new lobby page: the same texts, readable.
    dessiner(false);
    EXPECT_GT(countNear(gltest::readPixels(), 200, 115, 25, 20), avant / 2);
}

} // namespace
