/*
 * Checks how Settings reads, writes and reports the six values of its text file, with the window
 * size bounds tested apart. The fixture gives a test its own folder and a path where no file
 * exists yet; writeFile and readFile handle the raw bytes, so that Settings is not used to check
 * itself. Two ways of reading are compared with tables: read stops at the first bad value, while
 * readSwitches goes by position and takes only the sound and music switches. Messages on std::cerr
 * are caught and compared as well.
 */
#include "engine/Settings.h"
#include "support/CapturedErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name keep test programs running side by side out of each
        // other's folders; a folder left under the same name is removed first.
        dir = fs::temp_directory_path() / ("orvane-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.txt").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    void writeFile(const std::string& text)
    {
        // Replaces any earlier contents. Binary mode keeps line ends as given, and the stream
        // closes on return, so the text is on disk before Settings opens the file.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    std::string readFile() const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    std::string path;
};

TEST_F(SettingsTest, ReadTable)
{
    // The values stand in file order: width, height, full screen, antialiasing, sound, music.
    // Reading stops at the first token that is no number or too large, and the rest keep their
    // defaults: "800 x 1 1 1 1" gives 800, then 480 and four zeros, with one value read.
    const struct {
        const char* text;
        int values[6];
        int read;
    } cases[] = {
        {"1024 768 1 0 1 1", {1024, 768, 1, 0, 1, 1}, 6},
        {"800 600", {800, 600, 0, 0, 0, 0}, 2},
        {"800\n600\t1 1   0 1\n", {800, 600, 1, 1, 0, 1}, 6},
        {"garbage", {640, 480, 0, 0, 0, 0}, 0},
        {"800 x 1 1 1 1", {800, 480, 0, 0, 0, 0}, 1},
        {"", {640, 480, 0, 0, 0, 0}, 0},
        {"1 2 3 4 5 6 7 8", {1, 2, 1, 1, 1, 1}, 6},  // any switch but 0 is on
        {"800 600 2 -1 7 255", {800, 600, 1, 1, 1, 1}, 6},
        {"800 600 0 0 0 0", {800, 600, 0, 0, 0, 0}, 6},
        {"99999999999999999999 600", {640, 480, 0, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(c.text);
        Settings s;
        // True means the file could be opened, even if it is empty or holds no usable value;
        // valuesRead tells how much was taken.
        ASSERT_TRUE(s.read(path));
        EXPECT_EQ(s.valuesRead, c.read);
        const int got[6] = {s.largeur, s.hauteur, s.fullscr, s.antialia, s.son, s.musique};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(got[i], c.values[i]) << "field " << i + 1;
    }
}

TEST_F(SettingsTest, SwitchesAreTheFifthAndSixthTokensWhateverComesBefore)
{
    // Bad tokens in the first four places neither shift the switches nor cause a message. A
    // missing switch is off without a word, while one that is present but not a whole number is
    // off and reported, and the other is still read: "1.5 1" gives 0 and 1.
    const struct {
        const char* text;
        int son, musique;
        bool diagnostic;
    } cases[] = {
        {"800 600 0 0 1 1", 1, 1, false},
        {"800 600 0 0 0 1", 0, 1, false},
        {"wide tall x y 1 1", 1, 1, false},
        {"99999999999999999999 600 0 0 1 0", 1, 0, false},
        {"800 600 0 0 1", 1, 0, false},
        {"800 600 0", 0, 0, false},
        {"800 600 0 0 7 1", 1, 1, false},
        {"800 600 0 0 -2 0", 1, 0, false},
        {"800 600 0 0 1 on", 1, 0, true},
        {"800 600 0 0 1.5 1", 0, 1, true},
        {"", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(c.text);
        std::ostringstream captured;
        // std::cerr must get its own buffer back before captured goes out of scope, or it would
        // write to a destroyed one.
        std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
        Settings s;
        // Both start on, so a 0 in the table proves that readSwitches turned the switch off and
        // did not merely leave it alone.
        s.son = 1;
        s.musique = 1;
        const bool opened = s.readSwitches(path);
        std::cerr.rdbuf(old);
        EXPECT_TRUE(opened);
        EXPECT_EQ(s.son, c.son);
        EXPECT_EQ(s.musique, c.musique);
        if (c.diagnostic) {
            EXPECT_NE(captured.str().find(path), std::string::npos) << captured.str();
            EXPECT_NE(captured.str().find("is not a whole number"), std::string::npos) << captured.str();
        } else {
            EXPECT_EQ(captured.str(), "");
        }
    }
    std::ostringstream captured;
    std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
    Settings s;
    EXPECT_FALSE(s.readSwitches((dir / "none.txt").string()));
    std::cerr.rdbuf(old);
    EXPECT_EQ(captured.str(), "can't open settings file " + (dir / "none.txt").string() + "\n");
    EXPECT_EQ(s.son, 0);
}

TEST_F(SettingsTest, MissingFileKeepsDefaultsAndSaysSo)
{
    std::ostringstream captured;
    std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
    Settings s;
    const bool opened = s.read(path);
    std::cerr.rdbuf(old);
    EXPECT_FALSE(opened);
    EXPECT_EQ(captured.str(), "can't open settings file " + path + "\n");
    EXPECT_EQ(s.largeur, 640);
    EXPECT_EQ(s.hauteur, 480);
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(SettingsTest, WriteIsSixValuesWithSingleBlanksAndNoLineEnd)
{
    writeFile("old contents that are much longer than the new ones, to catch a missing truncation");
    Settings s;
    s.largeur = 1280;
    s.hauteur = 720;
    s.fullscr = 0;
    s.antialia = 1;
    s.son = 1;
    s.musique = 0;
    ASSERT_TRUE(s.write(path));
    // Compares the exact 16 characters, so a line end, a double blank or a rest of the longer old
    // text would fail.
    EXPECT_EQ(readFile(), "1280 720 0 1 1 0");
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    Settings back;
    ASSERT_TRUE(back.read(path));
    EXPECT_EQ(back.valuesRead, 6);
    // Antialiasing is off by default, so the 1 can only have come from the file.
    EXPECT_EQ(back.antialia, 1);
}

TEST_F(SettingsTest, FailedWriteIsReportedAndKeepsTheOldFile)
{
    writeFile("800 600 0 0 1 1");
    Settings s;
    // A directory in the way of the temporary file makes the write fail.
    fs::create_directories(path + ".tmp");
    EXPECT_FALSE(s.write(path));
    // The write must fail before it touches the real file, so a player's earlier settings survive.
    EXPECT_EQ(readFile(), "800 600 0 0 1 1");
}

// Each problem is one line that names the file and quotes the bad value.
TEST_F(SettingsTest, BadValuesAreReportedWithTheFileAndTheValue)
{
    const struct {
        const char* text;
        int values[6];
        const char* report;  // "" for a file read without a word
    } cases[] = {
        {"800 600 on 0 1 1", {800, 600, 0, 0, 0, 0}, "full screen switch \"on\" is not a whole number"},
        {"800 600 0 0 1 music", {800, 600, 0, 0, 1, 0}, "music switch \"music\" is not a whole number"},
        {"800 wide 1 1 1 1", {800, 480, 0, 0, 0, 0}, "window height \"wide\" is not a whole number"},
        {"800 600 1 1 yes 1", {800, 600, 1, 1, 0, 0}, "sound switch \"yes\" is not a whole number"},
        {"1024 768 1 1 0 0", {1024, 768, 1, 1, 0, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(c.text);
        testsupport::CapturedErrors capture;
        Settings s;
        // A bad value is not a failure to open: read still returns true and the values before the
        // bad one are kept.
        ASSERT_TRUE(s.read(path));
        const std::string err = capture.end();
        const int got[6] = {s.largeur, s.hauteur, s.fullscr, s.antialia, s.son, s.musique};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(got[i], c.values[i]) << "field " << i + 1;
        if (*c.report == '\0') {
            EXPECT_EQ(err, "");
        } else {
            // The 1 is the line of the file, as the texts in the table have a single line.
            EXPECT_NE(err.find(path + ":1: "), std::string::npos) << err;
            EXPECT_NE(err.find(c.report), std::string::npos) << err;
            // One line end means one message: reading has stopped at the bad value, so those after
            // it can't add reports of their own.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

// A folder or a pipe in place of the file is never read (a pipe would block
// the start for ever): it is reported and the file counts as missing.
TEST_F(SettingsTest, FolderOrPipeCountsAsMissing)
{
    fs::create_directories(path);
    testsupport::CapturedErrors capture;
    Settings folder;
    EXPECT_FALSE(folder.read(path));
    std::string err = capture.end();
    EXPECT_NE(err.find("is a folder"), std::string::npos) << err;
    EXPECT_NE(err.find("can't open settings file"), std::string::npos) << err;
    EXPECT_EQ(folder.largeur, 640);

    // mkfifo fails if the path exists, so the folder has to go first.
    fs::remove_all(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    testsupport::CapturedErrors capture2;
    Settings pipe;
    EXPECT_FALSE(pipe.read(path));
    err = capture2.end();
    EXPECT_NE(err.find("is a pipe"), std::string::npos) << err;
    EXPECT_EQ(pipe.hauteur, 480);
}

TEST(SettingsSize, WindowSizeBounds)
{
    EXPECT_TRUE(Settings::windowSizeValid(640, 480));
    EXPECT_TRUE(Settings::windowSizeValid(1920, 1080));
    // Only the first pair is spelt out: it gives the loop its element type, which bare braces
    // can't. The rows cover zero and negative sides, and a height that is too large beside a valid
    // width, so both sides have to be checked.
    for (auto [w, h] : {std::pair{0, 0}, {640, 0}, {0, 480}, {-800, 600}, {800, -600}, {100000, 100000},
                        {640, 100000}})
        EXPECT_FALSE(Settings::windowSizeValid(w, h)) << w << "x" << h;
}

} // namespace
