#ifndef ORVANE_TESTS_SUPPORT_DUMMYVIDEO_H
#define ORVANE_TESTS_SUPPORT_DUMMYVIDEO_H

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace testsupport {

// SDL's event queue without a window (the dummy video driver), for a test
// suite whose tests push events for a loop to read. Called from a fixture's
// SetUpTestSuite and TearDownTestSuite.
inline void startDummyVideo()
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
}

inline void stopDummyVideo()
{
    SDL_Quit();
    ::unsetenv("SDL_VIDEODRIVER");
}

} // namespace testsupport

#endif
