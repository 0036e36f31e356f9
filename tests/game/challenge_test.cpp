// The challenge file: its text, round trips, the results kept per level, and
// hostile files whose valid records survive the rewrite that follows a read.
#include "progress/World.h"

#include "engine/GTemps.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Relative, so it resolves inside the temporary directory the fixture sets up; the tests read and
// delete the file through this same path.
const char* const kFichier = "data/challenge.txt";

// Compared byte for byte with what a save writes, so field order, spacing and the final newline
// all count. The three records cover a negative score, a level not won yet (all zeros) and a
// positive score.
const std::string kGoldenChallenge = "level: data/maps/challenge/1.Grove\nb1: 3\nb2: 1\nb3: 2\ntime: 95000\nscore: -42000\n"
                            "level: data/maps/challenge/2.Entrance\nb1: 0\nb2: 0\nb3: 0\ntime: 0\nscore: 0\n"
                            "level: data/maps/challenge/3.Cave\nb1: 12\nb2: 2\nb3: 0\ntime: 61000\nscore: 5000\n";

using testsupport::lire;

// googletest builds a new fixture for each test, so every test starts with its own directory and
// no challenge file left from another.
class ChallengeTest : public ::testing::Test
{
protected:
    // Writing a placeholder creates the data directory, which must exist even in the tests that
    // load before any challenge file has been written.
    ChallengeTest() : dir("challenge") { dir.write("data/.keep", ""); }

    // Loading also rewrites the file, so after this call the disk holds the World's own version of
    // the text, not necessarily the one passed in. Returns what the load wrote to the error
    // stream.
    std::string charger(World& w, const std::string& texte)
    {
        dir.write(kFichier, texte);
        testsupport::CapturedErrors capture;
        w.loadChallenge();
        return capture.end();
    }
    // Plays the part of a finished level: the counts must be in the World before saveLevel, which
    // scores them together with the time t. The count a ends up as b1 of the record.
    void gagner(World& w, const std::string& carte, int a, int b, int c, int t)
    {
        w.a = a;
        w.b = b;
        w.c = c;
        testsupport::CapturedErrors capture;
        w.saveLevel(carte, t);
        capture.end();
    }

    testsupport::TempWorkDir dir;
};

TEST_F(ChallengeTest, ReadsAndWritesTheSameText)
{
    World w;
    const std::string err = charger(w, kGoldenChallenge);
    EXPECT_NE(err.find("Fin du chargement du challenge!"), std::string::npos);
    // Comes from the rewrite that is part of loading, here with three records.
    EXPECT_NE(err.find("sauvegarde challenge 3"), std::string::npos);
    ASSERT_EQ(w.getLevels().size(), 3u);
    const challenge_level l = w.getLevel("data/maps/challenge/1.Grove");
    EXPECT_EQ(l.map, "data/maps/challenge/1.Grove");
    EXPECT_EQ(l.b1, 3);
    EXPECT_EQ(l.b2, 1);
    EXPECT_EQ(l.b3, 2);
    EXPECT_EQ(l.time, 95000);
    EXPECT_EQ(l.score, -42000);
    EXPECT_EQ(lire(kFichier), kGoldenChallenge);

    // A second World reads what the first one wrote, so a format that only its first reading
    // accepts would show here.
    World r;
    charger(r, lire(kFichier));
    EXPECT_EQ(lire(kFichier), kGoldenChallenge);
    EXPECT_EQ(r.getLevel("data/maps/challenge/3.Cave").b1, 12);
}

TEST_F(ChallengeTest, LoadingDropsTheAdventureLists)
{
    dir.write("data/save/save1.txt", "rego: data/maps/adventure/a\n\n@ world: 1\nbonus1: 3\n"
                                     "map: data/maps/adventure/a\nobjet: id: 1 x: 0 y: 0 z: 0 p: 0 active enfoncer \n");
    World w;
    w.setMap("data/maps/adventure/a");
    testsupport::CapturedErrors capture;
    w.loadAll();
    capture.end();
    // Makes sure there was something to drop; otherwise the checks for empty lists below would
    // prove nothing.
    ASSERT_EQ(w.getSlots().size(), 1u);
    charger(w, kGoldenChallenge);
    EXPECT_TRUE(w.getSlots().empty());
    EXPECT_TRUE(w.getBonuses().empty());
    EXPECT_TRUE(w.getWorlds().empty());
    EXPECT_TRUE(w.getMaps().empty());
}

TEST_F(ChallengeTest, KeepsTheBestResult)
{
    World w;
    charger(w, kGoldenChallenge);
    const std::string grove = "data/maps/challenge/1.Grove";
    const std::string entrance = "data/maps/challenge/2.Entrance";
    // Not won yet (0): any result, even negative, is kept.
    gagner(w, entrance, 3, 1, 2, 95000);
    EXPECT_EQ(w.getLevel(entrance).score, -42000);
    EXPECT_EQ(w.getLevel(entrance).time, 95000);
    gagner(w, entrance, 0, 0, 0, 72000);  // -42000 again: not better
    EXPECT_EQ(w.getLevel(entrance).time, 95000);
    // One unit less time is one point more: 30000 - 71999 = -41999, just above the kept -42000.
    gagner(w, entrance, 0, 0, 0, 71999);  // -41999
    EXPECT_EQ(w.getLevel(entrance).score, -41999);
    // The whole record is replaced, not merged field by field: b1 falls from 3 to 0 although 3 was
    // the higher count.
    EXPECT_EQ(w.getLevel(entrance).b1, 0);

    const std::string cave = "data/maps/challenge/3.Cave";
    // With no counts the score is 30000 - t, so a time written as 30000 - S gives exactly S, here
    // 51000. The time is negative only to reach that score.
    gagner(w, cave, 0, 0, 0, 30000 - 51000);
    ASSERT_EQ(w.getLevel(cave).score, 51000);
    gagner(w, cave, 0, 0, 0, 30000 - 50999);
    EXPECT_EQ(w.getLevel(cave).score, 51000);
    // The count a adds 1000 for each unit: 50001 + 1000 = 51001, one point above the best.
    gagner(w, cave, 1, 0, 0, 30000 - 50001);
    EXPECT_EQ(w.getLevel(cave).score, 51001);
    EXPECT_EQ(w.getLevel(cave).b1, 1);

    // Read back from disk, so each better result was saved by saveLevel itself; the grove, never
    // played here, keeps its score.
    World r;
    charger(r, lire(kFichier));
    EXPECT_EQ(r.getLevel(cave).score, 51001);
    EXPECT_EQ(r.getLevel(entrance).score, -41999);
    EXPECT_EQ(r.getLevel(grove).score, -42000);
}

// Loading does not merge records of the same map, and a result goes to each of them: 30000 - 1000
// + 1000 = 30000.
TEST_F(ChallengeTest, SameMapTwiceGetsBothUpdated)
{
    World w;
    charger(w, "level: data/maps/challenge/1.Grove\nscore: 0\nlevel: data/maps/challenge/1.Grove\nscore: 0\n");
    gagner(w, "data/maps/challenge/1.Grove", 1, 0, 0, 1000);
    ASSERT_EQ(w.getLevels().size(), 2u);
    EXPECT_EQ(w.getLevels()[0].score, 30000);
    EXPECT_EQ(w.getLevels()[1].score, 30000);
}

TEST_F(ChallengeTest, UnknownMapWritesNothing)
{
    World w;
    charger(w, kGoldenChallenge);
    // With the file gone, any save would create it again, so its absence afterwards proves that
    // nothing was written.
    fs::remove(kFichier);
    gagner(w, "data/maps/perso/mine", 5, 5, 5, 10);
    EXPECT_FALSE(fs::exists(kFichier));
    World vide;  // the list was never read
    gagner(vide, "data/maps/challenge/1.Grove", 5, 5, 5, 10);
    EXPECT_FALSE(fs::exists(kFichier));
}

TEST_F(ChallengeTest, MissingFileIsCreatedEmpty)
{
    World w;
    testsupport::CapturedErrors capture;
    w.loadChallenge();
    const std::string err = capture.end();
    EXPECT_NE(err.find("can't open file (challenge save)"), std::string::npos);
    EXPECT_TRUE(w.getLevels().empty());
    ASSERT_TRUE(fs::exists(kFichier));
    EXPECT_EQ(lire(kFichier), "");
}

// A bad value is reported and skipped: the records after it survive the
// rewrite that follows every reading.
TEST_F(ChallengeTest, BadValueLosesNoOtherRecord)
{
    // Each text must leave the same first record: b1 0, b2 1, score 4. An empty rapport means that
    // no message is required.
    const struct
    {
        const char* nom;
        std::string texte;
        const char* rapport;
    } cas[] = {
        {"word for a number", "level: data/maps/challenge/1.Grove\nb1: beaucoup\nb2: 1\nscore: 4\n", "bad value"},
        {"missing value", "level: data/maps/challenge/1.Grove\nb1:\nb2: 1\nscore: 4\n", "missing value"},
        {"number too large", "level: data/maps/challenge/1.Grove\nb1: 123456789012\nb2: 1\nscore: 4\n", "bad value"},
        {"stray words", "bonjour level: data/maps/challenge/1.Grove\nb2: 1 et\nscore: 4\n", "unexpected"},
        {"value before any level", "b1: 7\nlevel: data/maps/challenge/1.Grove\nb2: 1\nscore: 4\n", ""},
    };
    // An intact record after the damaged one, to show that reading picks up again.
    const std::string suite = "level: data/maps/challenge/6.Rollo\nb1: 2\nb2: 0\nb3: 0\ntime: 5\nscore: 9\n";
    for (const auto& c : cas) {
        World w;
        const std::string err = charger(w, c.texte + suite);
        if (*c.rapport != '\0') {
            EXPECT_NE(err.find(c.rapport), std::string::npos) << c.nom << "\n" << err;
        }
        ASSERT_EQ(w.getLevels().size(), 2u) << c.nom;
        EXPECT_EQ(w.getLevels()[0].b1, 0) << c.nom;
        EXPECT_EQ(w.getLevels()[0].b2, 1) << c.nom;
        EXPECT_EQ(w.getLevels()[0].score, 4) << c.nom;
        EXPECT_EQ(w.getLevels()[1].score, 9) << c.nom;
        World r;
        // The rewritten file is read into a fresh World, which shows that the second record
        // survived on disk and not just in memory.
        charger(r, lire(kFichier));
        EXPECT_EQ(r.getLevel("data/maps/challenge/6.Rollo").score, 9) << c.nom;
        EXPECT_EQ(r.getLevel("data/maps/challenge/6.Rollo").b1, 2) << c.nom;
    }
}

TEST_F(ChallengeTest, TruncatedAndGarbageFiles)
{
    for (std::size_t n = 0; n <= kGoldenChallenge.size(); n += 2) {
        World w;
        charger(w, kGoldenChallenge.substr(0, n));
        EXPECT_LE(w.getLevels().size(), 3u) << n;
        // From this length on the first two records are complete, so the second must be found
        // however the third is cut.
        if (n >= kGoldenChallenge.find("level: data/maps/challenge/3.Cave")) {
            EXPECT_EQ(w.getLevel("data/maps/challenge/2.Entrance").map, "data/maps/challenge/2.Entrance") << n;
        }
    }
    // A fixed seed makes the damaged texts the same on every run.
    std::mt19937 alea(11);
    for (int k = 0; k < 30; ++k) {
        std::string texte = kGoldenChallenge;
        for (int f = 0; f < 8; ++f)
            texte[alea() % texte.size()] = static_cast<char>(alea() % 256);
        World w;
        charger(w, texte);
        EXPECT_LE(w.getLevels().size(), 3u);
    }
}

TEST_F(ChallengeTest, UnreadableFileIsNeverOverwritten)
{
    dir.write(kFichier, kGoldenChallenge);
    // Grows the file to 65 MiB, filled with zero bytes after the valid text; the load refuses it
    // at this size.
    fs::resize_file(kFichier, 65u << 20);
    World w;
    testsupport::CapturedErrors capture;
    w.loadChallenge();
    const std::string err = capture.end();
    EXPECT_NE(err.find("will not be overwritten"), std::string::npos) << err;
    EXPECT_EQ(fs::file_size(kFichier), 65u << 20);
    testsupport::CapturedErrors capture2;
    // The refusal outlasts the load: a later explicit save by the same World fails too and leaves
    // the file alone.
    EXPECT_FALSE(w.saveChallenge());
    capture2.end();
    EXPECT_EQ(fs::file_size(kFichier), 65u << 20);
}

TEST_F(ChallengeTest, FailedWriteKeepsTheOldFile)
{
    World w;
    charger(w, kGoldenChallenge);
    // A directory standing under this name makes the save fail before the real file is touched.
    fs::create_directories("data/.challenge-txt.tmp");
    gagner(w, "data/maps/challenge/2.Entrance", 9, 9, 9, 1);
    EXPECT_EQ(lire(kFichier), kGoldenChallenge);
    fs::remove_all("data/.challenge-txt.tmp");
    testsupport::CapturedErrors capture;
    EXPECT_TRUE(w.saveChallenge());
    capture.end();
    // The result stayed in memory through the failed save, so the next one that succeeds writes
    // it.
    EXPECT_NE(lire(kFichier), kGoldenChallenge);
}

} // namespace
