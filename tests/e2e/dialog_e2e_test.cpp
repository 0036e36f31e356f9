// The menu's number and text dialogs driven with real keys and clicks: the
// multiplayer set-up page's port (number dialog) and name and address (text
// dialog), each edit checked in "data/multiplayer.txt".

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace orvane::test {
namespace {

constexpr const char* kFile = "data/multiplayer.txt";

// Waits until the multiplayer file holds exactly text.
bool waitForFile(GameProcess& game, const std::string& text)
{
    return testsupport::attendreQue([&] { return game.readFile(kFile) == text || !game.running(); }) &&
           game.readFile(kFile) == text;
}

// The set-up page of a game started on the main page at that size.
void openSetupPage(GameProcess& game, WindowSize size)
{
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.45, page(9)));
}

// Text pixels of the dialog's buttons: the buttons' green, far from the sky's blues and the logo's greys.
bool greenText(Rgb c) { return c.g > c.r + 40 && c.g > c.b + 20; }

// Columns in [from, to) of the band of rows [top, bottom) that hold button text.
std::vector<int> textColumns(const Image& image, int from, int to, int top, int bottom)
{
    std::vector<int> columns;
    for (int x = from; x < to; ++x)
        for (int y = top; y < bottom; ++y)
            if (greenText(image.at(x, y))) {
                columns.push_back(x);
                break;
            }
    return columns;
}

TEST(DialogE2E, NumberDialogTakesKeypadDigitsAndBackspaceAndEndsByOkCancelEscapeOrClose)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    game.writeFile(kFile, "15 127.0.0.1 Orvane");
    const WindowSize size{800, 600};
    openSetupPage(game, size);

    // Port: 15, keypad 2 gives 152, Backspace twice 1, keypad 4 and 0 give 140;
    // the main keyboard's digits and Return change nothing. OK keeps it.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, "menu: number entry from 15"));
    Image dialog;
    EXPECT_TRUE(game.waitForScreen(
        [](const Image& i) { return !textColumns(i, 360, 480, 230, 250).empty(); }, kSlow, &dialog));
    // "OK" at 0.45 and "Cancel" at 0.5 of the width, with space between them.
    const std::vector<int> ok = textColumns(dialog, 352, 400, 226, 254);
    const std::vector<int> cancel = textColumns(dialog, 400, 520, 226, 254);
    ASSERT_FALSE(ok.empty()) << game.saveScreenshot("number-dialog");
    ASSERT_FALSE(cancel.empty()) << game.saveScreenshot("number-dialog");
    EXPECT_GE(ok.front(), 358);
    EXPECT_LE(ok.back(), 396) << game.saveScreenshot("number-dialog");
    EXPECT_GE(cancel.front(), 400);
    EXPECT_GE(cancel.front() - ok.back(), 4) << game.saveScreenshot("number-dialog");

    for (const char* k : {"KP_2", "BackSpace", "BackSpace", "3", "Return", "KP_4", "KP_0"})
        ASSERT_TRUE(game.key(k)) << k;
    ASSERT_TRUE(clickFor(game, size, 0.45, 0.6, "menu: number entry gives 140"));
    EXPECT_TRUE(waitForFile(game, "140 127.0.0.1 Orvane")) << game.readFile(kFile);

    // Cancel returns the start value and writes nothing.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, "menu: number entry from 140"));
    ASSERT_TRUE(game.key("KP_9"));
    ASSERT_TRUE(clickFor(game, size, 0.5, 0.6, "menu: number entry gives 140"));

    // Escape does the same, and the menu stays on its page.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, "menu: number entry from 140"));
    ASSERT_TRUE(game.key("KP_9"));
    ASSERT_TRUE(game.key("Escape"));
    ASSERT_TRUE(waitForCount(game, "menu: number entry gives 140", 3));
    EXPECT_EQ(game.readFile(kFile), "140 127.0.0.1 Orvane");

    // The window's close button ends the dialog with the start value and the game with it.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, "menu: number entry from 140"));
    // The menu took that click after Escape's release, however late it came.
    EXPECT_EQ(game.countLines(Stream::Err, page(0)), 1) << "Escape reached the menu";
    ASSERT_TRUE(game.key("KP_7"));
    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
    EXPECT_EQ(game.countLines(Stream::Err, "menu: number entry gives 140"), 4);
    EXPECT_EQ(game.countLines(Stream::Err, "menu: command \"quitter\""), 1);
    EXPECT_EQ(game.readFile(kFile), "140 127.0.0.1 Orvane");
}

TEST(DialogE2E, TextDialogEditsTheNameWithKeysAndACloseRequestCancelsTheEdit)
{
    GameProcess game;
    game.setSettings("1024 768 0 0 0 0");
    game.writeFile(kFile, "15 127.0.0.1 Orvane");
    const WindowSize size{1024, 768};
    openSetupPage(game, size);

    // Name: the entry starts from the name in the file; typing adds to its end,
    // Backspace takes the last letter, Escape does nothing, Return confirms.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.55, "menu: text entry"));
    ASSERT_TRUE(game.type("Xy"));
    ASSERT_TRUE(game.key("BackSpace"));
    ASSERT_TRUE(game.key("Escape"));
    ASSERT_TRUE(game.type("2"));
    ASSERT_TRUE(game.key("Return"));
    EXPECT_TRUE(waitForFile(game, "15 127.0.0.1 OrvaneX2")) << game.readFile(kFile);
    EXPECT_EQ(game.countLines(Stream::Err, page(0)), 1) << "Escape reached the menu";

    // IP: a close request during the entry drops what was typed; the menu goes on.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.45, "menu: text entry"));
    ASSERT_TRUE(game.type("zz"));
    ASSERT_TRUE(game.requestClose());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(game.running());
    EXPECT_EQ(game.readFile(kFile), "15 127.0.0.1 OrvaneX2");

    // The page still answers: a second entry confirms the address.
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.45, "menu: text entry"));
    ASSERT_TRUE(game.key("BackSpace"));
    ASSERT_TRUE(game.type("2"));
    ASSERT_TRUE(game.key("Return"));
    EXPECT_TRUE(waitForFile(game, "15 127.0.0.2 OrvaneX2")) << game.readFile(kFile);

    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

} // namespace
} // namespace orvane::test
