#ifndef ORVANE_TESTS_SUPPORT_TYPEDKEYS_H
#define ORVANE_TESTS_SUPPORT_TYPEDKEYS_H

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

// A key of the keyboard pushed on SDL's queue as SDL's own driver queues it:
// SDL gives a press its character when it reads the key from the window
// system, and only while Unicode translation is on at that moment, not when
// the program later takes the event from the queue. A release carries none.
inline void pushKeyAsTyped(SDLKey sym, bool down, char c)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = down && SDL_EnableUNICODE(-1) == 1 ? static_cast<Uint16>(static_cast<unsigned char>(c)) : 0;
    ASSERT_EQ(SDL_PushEvent(&e), 0) << SDL_GetError();
}

// The key of a character: an upper-case letter is the key of its lower-case
// one; the blank, digits and punctuation are their own key codes.
inline SDLKey keyOfChar(char c) { return static_cast<SDLKey>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// A character typed: its key pressed and released.
inline void pushCharAsTyped(char c)
{
    pushKeyAsTyped(keyOfChar(c), true, c);
    pushKeyAsTyped(keyOfChar(c), false, c);
}

inline void pushTextAsTyped(const char* text)
{
    for (const char* p = text; *p != '\0'; ++p)
        pushCharAsTyped(*p);
}

// One key event of a person's typing, at its time in milliseconds.
struct TimedKey
{
    int ms = 0;
    SDLKey sym = SDLK_UNKNOWN;
    bool down = false;
    char c = 0;
};

// How a person types a chat line, in milliseconds. The defaults are a typist
// measured in the lobby: Return held 70 ms, the line's first letter pressed
// 40 ms after the opening Return, so before it is let go, and the letters
// about 100 ms apart, each held past the next one's press (rollover), the
// last one past the press of the Return that sends the line. A letter typed
// twice is let go 30 ms before its second press.
struct Typist
{
    int returnHeld = 70;
    int firstLetter = 40;   // from the opening Return's press to the first letter's
    int between = 100;      // from a letter's press to the next key's
    int letterHeld = 130;   // a letter's press to its release
    int pause = 600;        // from a line's closing Return's release to the next line's opening Return
};

// The keys of chat lines as the person types them from `start`: for each
// line the Return that opens the box, the text and the Return that sends it,
// all in order of time. Every key comes 5 ms or more after the one before
// with the defaults, as a person's keys do.
inline std::vector<TimedKey> chatLinesAsAPersonTypes(const std::vector<std::string>& lines, int start,
                                                     const Typist& t = Typist())
{
    std::vector<TimedKey> keys;
    int debut = start;
    for (const std::string& line : lines) {
        keys.push_back({debut, SDLK_RETURN, true, '\r'});
        keys.push_back({debut + t.returnHeld, SDLK_RETURN, false, '\r'});
        int ms = debut + t.firstLetter;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const SDLKey k = keyOfChar(line[i]);
            // A key pressed twice in a row is let go between the presses.
            const bool deuxFois = i + 1 < line.size() && keyOfChar(line[i + 1]) == k;
            const int tenue = deuxFois ? std::min(t.letterHeld, t.between - 30) : t.letterHeld;
            keys.push_back({ms, k, true, line[i]});
            keys.push_back({ms + tenue, k, false, line[i]});
            ms += t.between;
        }
        // Return is let go before it is pressed again.
        ms = std::max(ms, debut + t.returnHeld + 30);
        keys.push_back({ms, SDLK_RETURN, true, '\r'});
        keys.push_back({ms + t.returnHeld, SDLK_RETURN, false, '\r'});
        debut = ms + t.returnHeld + t.pause;
    }
    std::stable_sort(keys.begin(), keys.end(), [](const TimedKey& a, const TimedKey& b) { return a.ms < b.ms; });
    return keys;
}

// The ways of typing that a person's chat lines are tried with, each named.
struct NamedTypist
{
    const char* what;
    Typist typist;
};
inline const std::vector<NamedTypist>& peopleTyping()
{
    static const std::vector<NamedTypist> typists = {
        {"each key held past the next one's press", {}},
        {"each letter let go before the next", {70, 40, 100, 60, 600}},
        {"Return held over two letters", {250, 40, 100, 130, 600}},
        {"the next line begun as the last one goes", {70, 40, 100, 130, 60}},
    };
    return typists;
}

// Where the first line starts in a program whose passes each read the keys of
// the last `pass` ms: one pass reads its opening Return's press, the first
// letter and that Return's release, and nothing after.
inline int firstLineAcrossAPass(int pass, const Typist& t)
{
    return ((pass - t.returnHeld - 5) % pass + pass) % pass;
}

// Queues the keys whose time lies in [from, to), as SDL has them when the
// program's pass that starts at `to` reads its queue.
inline void pushTimedKeys(const std::vector<TimedKey>& keys, int from, int to)
{
    for (const TimedKey& k : keys)
        if (k.ms >= from && k.ms < to)
            pushKeyAsTyped(k.sym, k.down, k.c);
}

// A chat line as a person types it, every key of it on the queue before the
// program reads any (a slow frame): the Return that opens the box, the text
// and the Return that sends it, the keys overlapping as the default typist's.
inline void pushChatLineAsTyped(const char* text)
{
    const std::vector<TimedKey> keys = chatLinesAsAPersonTypes({text}, 0);
    pushTimedKeys(keys, 0, keys.back().ms + 1);
}

} // namespace testsupport

#endif
