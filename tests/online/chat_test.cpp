#include "online/Chat.h"

#include "engine/Texte.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

SDL_Event key(Uint8 type, SDLKey sym, Uint16 unicode = 0)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = unicode;
    return e;
}

void taper(Chat& c, const std::string& s)
{
    for (char ch : s) {
        c.handleEvent(key(SDL_KEYDOWN, SDLK_a, static_cast<Uint16>(static_cast<unsigned char>(ch))));
        c.handleEvent(key(SDL_KEYUP, SDLK_a));
    }
}

TEST(Chat, ReturnSendsOnlyAfterItWasReleased)
{
    Chat c;
    c.openTextBox(3, 0.1);
    ASSERT_TRUE(c.boxOpened());
    taper(c, "hi");
    // The Return press that opened the box has not been released yet.
    c.handleEvent(key(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_TRUE(c.boxOpened());
    EXPECT_TRUE(c.messages().empty());

    c.handleEvent(key(SDL_KEYUP, SDLK_RETURN));
    c.handleEvent(key(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_FALSE(c.boxOpened());
    ASSERT_EQ(c.messages().size(), 1u);
    EXPECT_EQ(c.messages().front().msg, "hi");
    EXPECT_EQ(c.messages().front().user, 3);
    EXPECT_EQ(c.messages().front().id, 0);
    EXPECT_EQ(c.toSend().size(), 1u);

    // Opening again needs the release first.
    c.openTextBox(3, 0.1);
    EXPECT_FALSE(c.boxOpened());
    c.enterUp();
    c.openTextBox(3, 0.1);
    EXPECT_TRUE(c.boxOpened());
}

// A Return release only notes that the key was let go; the line ends at the
// next Return press, whatever order the keys come in: a person often presses
// the first letter before letting go of the Return that opened the box, or
// all of them, and the release may be the last key the chat has read.
TEST(Chat, AReturnReleaseNeverEndsTheLineTheNextPressDoes)
{
    const struct
    {
        const char* quoi;
        bool chaine;         // string entry instead of a chat line
        const char* avant;   // typed before the opening Return's release
        const char* apres;   // typed after it
        bool envoyee;
    } cas[] = {
        {"released before the letters", false, "", "hello", true},
        {"released after the first letter", false, "h", "ello", true},
        {"released after every letter", false, "hello", "", true},
        {"blanks only", false, " ", "  ", false},
        {"string entry", true, "ab", "c", false},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.quoi);
        const std::string ligne = std::string(k.avant) + k.apres;
        Chat c;
        if (k.chaine)
            c.openNeedString("", 0.1);
        else
            c.openTextBox(2, 0.1);
        taper(c, k.avant);
        c.handleEvent(key(SDL_KEYUP, SDLK_RETURN));
        taper(c, k.apres);
        EXPECT_TRUE(c.boxOpened());
        EXPECT_EQ(c.entry(), ligne);
        EXPECT_TRUE(c.messages().empty());

        c.handleEvent(key(SDL_KEYDOWN, SDLK_RETURN));
        EXPECT_FALSE(c.boxOpened());
        EXPECT_EQ(c.messages().size(), k.envoyee ? 1u : 0u);
        EXPECT_EQ(c.toSend().size(), k.envoyee ? 1u : 0u);
        if (k.envoyee) {
            EXPECT_EQ(c.messages().front().msg, ligne);
            EXPECT_EQ(c.messages().front().user, 2);
        }
        // Its release lets the next Return press open the next line.
        c.handleEvent(key(SDL_KEYUP, SDLK_RETURN));
        c.openTextBox(2, 0.1);
        EXPECT_TRUE(c.boxOpened());
    }
}

TEST(Chat, BlankLineClosesTheBoxWithoutLogging)
{
    Chat c;
    c.openTextBox(1, 0.1);
    taper(c, "   ");
    c.handleEvent(key(SDL_KEYUP, SDLK_RETURN));
    c.handleEvent(key(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_FALSE(c.boxOpened());
    EXPECT_TRUE(c.messages().empty());
    EXPECT_TRUE(c.toSend().empty());
}

TEST(Chat, CharactersCursorAndBackspace)
{
    const struct {
        unsigned code;
        bool ok;
    } codes[] = {{31, false}, {32, true}, {47, true}, {92, true}, {95, true}, {96, false},
                 {97, true},  {122, true}, {123, false}, {126, false}, {233, false}};
    for (const auto& k : codes)
        EXPECT_EQ(Chat::accepte(k.code), k.ok) << k.code;

    Chat c;
    c.openNeedString("bc", 0.55);
    EXPECT_EQ(c.cursor(), 2u);
    c.handleEvent(key(SDL_KEYDOWN, SDLK_LEFT));
    c.handleEvent(key(SDL_KEYDOWN, SDLK_LEFT));
    c.handleEvent(key(SDL_KEYDOWN, SDLK_LEFT));  // stays at 0
    taper(c, "a{");
    EXPECT_EQ(c.entry(), "abc");
    EXPECT_EQ(c.cursor(), 1u);
    // Backspace acts on release.
    c.handleEvent(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_EQ(c.entry(), "abc");
    c.handleEvent(key(SDL_KEYUP, SDLK_BACKSPACE));
    EXPECT_EQ(c.entry(), "bc");
    c.handleEvent(key(SDL_KEYUP, SDLK_BACKSPACE));
    EXPECT_EQ(c.entry(), "bc");
    EXPECT_EQ(Chat::entryText("bc", 1, true), "b|c");
    EXPECT_EQ(Chat::entryText("bc", 9, false), "bc ");
}

TEST(Chat, StringEntryConfirmsWithoutLoggingAndCloseRequestClosesOnlyTheBox)
{
    Chat c;
    c.openNeedString("name", 0.55);
    EXPECT_EQ(c.cursor(), 4u);
    taper(c, "2");
    c.handleEvent(key(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_FALSE(c.boxOpened());
    EXPECT_EQ(c.entry(), "name2");
    EXPECT_TRUE(c.messages().empty());

    c.openNeedString("x", 0.55);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    c.handleEvent(quit);
    EXPECT_FALSE(c.boxOpened());
    c.closeTextBox();
}

TEST(Chat, ReceivedLinesAreLoggedOncePerIdAndAuthor)
{
    Chat c;
    c.recieveMessage("a", 4, 1);
    c.recieveMessage("a again", 4, 1);
    c.recieveMessage("b", 4, 2);
    c.newMessage("system", -2);
    ASSERT_EQ(c.messages().size(), 3u);
    EXPECT_TRUE(c.possedeId(4, 2));
    // Received lines are not queued; posted ones are, with the next local id.
    ASSERT_EQ(c.toSend().size(), 1u);
    EXPECT_EQ(c.toSend().front().id, 2);
    message m;
    EXPECT_TRUE(c.popToSend(m));
    EXPECT_FALSE(c.popToSend(m));
}

TEST(Chat, LineColoursFollowTheAuthor)
{
    const struct {
        int user, r, g, b;
    } cases[] = {{0, 150, 150, 255}, {1, 50, 150, 255}, {7, 150, 50, 255}, {3, 50, 50, 255},
                 {4, 150, 0, 255},   {-2, 255, 127, 39}, {-1, 255, 255, 255}};
    for (const auto& k : cases) {
        int r, g, b;
        Chat::couleur(k.user, r, g, b);
        EXPECT_EQ(r, k.r) << k.user;
        EXPECT_EQ(g, k.g) << k.user;
        EXPECT_EQ(b, k.b) << k.user;
    }
}

} // namespace

namespace {

TEST(Chat, ALineFromANetworkThreadLeavesItsSoundToTheNextDraw)
{
    Chat c;
    std::thread reseau([&c] {
        c.newMessage("Ann has joined the game!", -2);
        c.recieveMessage("Ann: hi", 0, 1);
    });
    reseau.join();
    EXPECT_EQ(c.messages().size(), 2u);
    EXPECT_TRUE(c.soundPending());
    c.draw();  // on the thread that built the chat
    EXPECT_FALSE(c.soundPending());
}

// However many lines arrive, the log keeps its newest ones and the queue of
// lines to send stays short.
TEST(Chat, TheLogAndTheOutgoingQueueAreBounded)
{
    Chat c;
    for (int i = 0; i < 1000; ++i) {
        c.recieveMessage(("flood " + std::to_string(i)).c_str(), i, 3);
        c.newMessage("posted " + std::to_string(i), -2);
    }
    const std::list<message> log = c.messages();
    EXPECT_EQ(log.size(), Chat::kLogMax);
    EXPECT_EQ(log.back().msg, "posted 999");
    EXPECT_EQ(c.toSend().size(), Chat::kFileMax);
    EXPECT_EQ(c.toSend().back().msg, "posted 999");
    for (const message& m : c.toSend())
        EXPECT_EQ(m.text, nullptr) << "a queued line shares no text with the log";
}

// The winner's line is posted with a closing line feed, which goes to the
// other players with it; the screen and the log end the line there instead
// of showing the feed as a stray character.
TEST(Chat, APostedLinesClosingLineFeedIsNeitherShownNorLogged)
{
    Chat c;
    testing::internal::CaptureStderr();
    c.newMessage("Hote won!\n", -2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "chat: Hote won!\n");
    ASSERT_EQ(c.messages().size(), 1u);
    EXPECT_EQ(c.messages().front().msg, "Hote won!\n");
    ASSERT_NE(c.messages().front().text, nullptr);
    EXPECT_EQ(c.messages().front().text->getTexte(), "Hote won! ");  // a text keeps a blank at its end
    ASSERT_EQ(c.toSend().size(), 1u);
    EXPECT_EQ(c.toSend().front().msg, "Hote won!\n");
}

}  // namespace
