#ifndef ORVANE_TESTS_SUPPORT_TYPEDKEYS_H
#define ORVANE_TESTS_SUPPORT_TYPEDKEYS_H

#include <SDL.h>
#include <gtest/gtest.h>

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

// A character typed: its key pressed and released (an upper-case letter is
// the key of its lower-case one; the blank, digits and punctuation are their
// own key codes).
inline void pushCharAsTyped(char c)
{
    const SDLKey sym = static_cast<SDLKey>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    pushKeyAsTyped(sym, true, c);
    pushKeyAsTyped(sym, false, c);
}

inline void pushTextAsTyped(const char* text)
{
    for (const char* p = text; *p != '\0'; ++p)
        pushCharAsTyped(*p);
}

// A chat line as SDL gives it: the Return that opens the box, the text and
// the Return that sends it. Typed at once (a program typing, a paste), X's
// client library takes the second Return, pressed within a couple of
// milliseconds of the first one's release, for that key's repeat: SDL then
// gives the first press, the text and the last release only.
inline void pushChatLineAsTyped(const char* text, bool atOnce)
{
    pushKeyAsTyped(SDLK_RETURN, true, '\r');
    if (!atOnce)
        pushKeyAsTyped(SDLK_RETURN, false, '\r');
    pushTextAsTyped(text);
    if (!atOnce)
        pushKeyAsTyped(SDLK_RETURN, true, '\r');
    pushKeyAsTyped(SDLK_RETURN, false, '\r');
}

} // namespace testsupport

#endif
