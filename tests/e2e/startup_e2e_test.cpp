// Start-up and shut-down of the real game: the window that "settings.txt"
// asks for, the ways out of the main menu, and what a bad settings file does.

#include "support/GameProcess.h"
#include "e2e/MenuJourney.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <string>

namespace orvane::test {
namespace {

constexpr const char* kShutDownLine = "Orvane Keep: shut down";
constexpr WindowSize kDefaultSize{640, 480};

// Something lit and more than one flat colour: a frame was drawn and shown.

// ---------------------------------------------------------------------------
// The window of "settings.txt"

struct SizeCase
{
    int width;
    int height;
};

void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height;
}

class WindowFromSettings : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(WindowFromSettings, OpensAtTheSizeOfTheFileWithTheCaptionAndDrawsTheMenu)
{
    const SizeCase c = GetParam();
    GameProcess game;
    game.setSettings(std::to_string(c.width) + " " + std::to_string(c.height) + " 0 0 0 0");
    ASSERT_TRUE(game.start());

    ASSERT_NE(game.windowId(), 0UL) << "no window with the caption \"" << GameProcess::kCaption << "\"";
    EXPECT_EQ(game.windowSize(), (WindowSize{c.width, c.height}));
    EXPECT_EQ(game.windowName(), std::string("Orvane Keep"));

    Image frame;
    EXPECT_TRUE(game.waitForScreen(frameDrawn, kDefaultTimeout, &frame))
        << "the window stays black or flat: " << frame.mean() << ", " << frame.distinctColours(100)
        << " colours; picture: " << game.saveScreenshot("not-drawn");
    EXPECT_EQ((WindowSize{frame.width(), frame.height()}), (WindowSize{c.width, c.height}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowFromSettings, ::testing::Values(SizeCase{800, 600}, SizeCase{1024, 768}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// ---------------------------------------------------------------------------
// Leaving the main menu

TEST(StartupE2E, CloseRequestEndsTheProgramCleanly)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    ASSERT_TRUE(game.start());
    ASSERT_NE(game.windowId(), 0UL);

    ASSERT_TRUE(game.requestClose());

    EXPECT_EQ(game.waitForExit(), 0);
    EXPECT_EQ(game.countLines(Stream::Err, kShutDownLine), 1) << game.output(Stream::Err);
}

TEST(StartupE2E, EscapeOnTheMainMenuEndsTheProgramCleanly)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    ASSERT_TRUE(game.start());
    // Keys count once the menu shows.
    ASSERT_TRUE(game.waitForScreen(frameDrawn));

    ASSERT_TRUE(game.key("Escape"));

    EXPECT_EQ(game.waitForExit(), 0);
    EXPECT_EQ(game.countLines(Stream::Err, kShutDownLine), 1) << game.output(Stream::Err);
}

// ---------------------------------------------------------------------------
// A missing or broken "settings.txt"

TEST(StartupE2E, MissingSettingsFileOpensTheDefaultWindowAndCreatesNoFile)
{
    GameProcess game;
    game.removeSettings();
    ASSERT_TRUE(game.start());

    EXPECT_EQ(game.windowSize(), kDefaultSize);
    EXPECT_TRUE(game.waitForLine(Stream::Err, "can't open settings file"));
    EXPECT_TRUE(game.waitForScreen(frameDrawn));

    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(), 0);
    EXPECT_FALSE(game.fileExists("settings.txt"));
}

struct BrokenSettingsCase
{
    const char* name;
    const char* content;
    const char* diagnostic; // part of a line on the error stream
    WindowSize size;        // what the values that could be read give
};

void PrintTo(const BrokenSettingsCase& c, std::ostream* os)
{
    *os << '"' << c.content << '"';
}

class BrokenSettings : public ::testing::TestWithParam<BrokenSettingsCase>
{
};

TEST_P(BrokenSettings, OpenAUsableWindowAndSayWhy)
{
    const BrokenSettingsCase c = GetParam();
    GameProcess game;
    game.setSettings(c.content);
    ASSERT_TRUE(game.start());

    EXPECT_EQ(game.windowSize(), c.size);
    EXPECT_TRUE(game.waitForLine(Stream::Err, c.diagnostic)) << "settings.txt: \"" << c.content << "\"";
    EXPECT_TRUE(game.waitForScreen(frameDrawn));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSettings,
    ::testing::Values(
        BrokenSettingsCase{"Garbage", "big window please",
                           "settings.txt:1: the window width \"big\" is not a whole number", kDefaultSize},
        BrokenSettingsCase{"ZeroSize", "0 0", "settings.txt: window size 0x0 is out of range, using 640x480", kDefaultSize},
        BrokenSettingsCase{"NegativeWidth", "-800 600",
                           "settings.txt: window size -800x600 is out of range, using 640x480", kDefaultSize},
        BrokenSettingsCase{"HugeSize", "100000 100000",
                           "settings.txt: window size 100000x100000 is out of range, using 640x480", kDefaultSize},
        // The width that could be read stays; the height keeps its default.
        BrokenSettingsCase{"SingleNumber", "1024", "settings.txt: only 1 of the 4 video values", {1024, 480}},
        // A switch that is not a number keeps its default, and so do the values after it.
        BrokenSettingsCase{"SwitchNotANumber", "800 600 on 0 0 0",
                           "settings.txt:1: the full screen switch \"on\" is not a whole number", {800, 600}}),
    [](const ::testing::TestParamInfo<BrokenSettingsCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Antialiasing

// How SDL 1.2 makes the window on SDL 2: through a framebuffer of its own
// (where a sample count the renderer lacks gives a framebuffer without
// samples), or straight in the X window (where it sets no mode).
struct AntialiasingCase
{
    const char* name;
    const char* scaling;  // SDL12COMPAT_OPENGL_SCALING; null: as the library has it
};

void PrintTo(const AntialiasingCase& c, std::ostream* os)
{
    *os << c.name;
}

class Antialiasing : public ::testing::TestWithParam<AntialiasingCase>
{
};

// "Antialiasing On" asks for 16 samples, which Mesa's software renderer does
// not have: the window takes the most it offers below that, keeps the size of
// the file, draws, and one line says what was taken.
TEST_P(Antialiasing, TakesTheMostSamplesOfferedInTheWindowOfTheFile)
{
    const AntialiasingCase c = GetParam();
    GameProcess game;
    game.setSettings("1024 768 0 1 0 0");
    if (c.scaling != nullptr)
        game.setEnv("SDL12COMPAT_OPENGL_SCALING", c.scaling);
    ASSERT_TRUE(game.start());

    EXPECT_EQ(game.windowSize(), (WindowSize{1024, 768}));
    EXPECT_TRUE(game.waitForLine(Stream::Err, std::regex("^antialiasing: 16 samples not offered, [248] taken$")))
        << game.output(Stream::Err);
    EXPECT_EQ(game.countLines(Stream::Err, "antialiasing: "), 1) << game.output(Stream::Err);
    EXPECT_EQ(game.countLines(Stream::Err, "can't set video mode"), 0) << game.output(Stream::Err);
    Image frame;
    EXPECT_TRUE(game.waitForScreen(frameDrawn, kDefaultTimeout, &frame)) << game.saveScreenshot("antialiased");
    EXPECT_EQ((WindowSize{frame.width(), frame.height()}), (WindowSize{1024, 768}));

    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, Antialiasing,
                         ::testing::Values(AntialiasingCase{"OwnFramebuffer", nullptr},
                                           AntialiasingCase{"XWindow", "0"}),
                         [](const ::testing::TestParamInfo<AntialiasingCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// No display to open a window on

// A display number no X server listens on.
std::string deadDisplay()
{
    for (int n = 4242; n < 4342; ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
            return ":" + std::to_string(n);
    return ":4342";
}

struct NoDisplayCase
{
    const char* name;
    bool unset;  // DISPLAY not set at all, else a display nobody serves
};

void PrintTo(const NoDisplayCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase>
{
};

TEST_P(NoDisplay, TheGameSaysItCannotOpenAWindowAndEndsWithAFailure)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    if (GetParam().unset)
        game.unsetEnv("DISPLAY");
    else
        game.setEnv("DISPLAY", deadDisplay());
    ASSERT_TRUE(game.start());

    const std::optional<int> code = game.waitForExit();
    ASSERT_TRUE(code) << "the game still runs without a display";
    EXPECT_NE(*code, 0);
    EXPECT_EQ(game.countLines(Stream::Err, "can't open a window: no display"), 1) << game.output(Stream::Err);
    EXPECT_EQ(game.countLines(Stream::Err, GetParam().unset ? "DISPLAY is not set" : "can't be opened"), 1);
    EXPECT_EQ(game.countLines(Stream::Err, kShutDownLine), 0);
    EXPECT_EQ(game.countLines(Stream::Err, "Chargement"), 0);
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplay,
                         ::testing::Values(NoDisplayCase{"Unset", true}, NoDisplayCase{"Dead", false}),
                         [](const ::testing::TestParamInfo<NoDisplayCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace orvane::test
