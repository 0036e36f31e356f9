// Which of SDL's video drivers shows the game to nobody.
#include "engine/Aldisplay.h"

#include <gtest/gtest.h>

namespace {

TEST(Aldisplay, DriversWithoutAScreenAreRefusedUnlessAskedForByName)
{
    const struct
    {
        const char* driver;
        const char* asked;  // SDL_VIDEODRIVER, null when unset
        bool noScreen;
    } cases[] = {
        {"offscreen", nullptr, true},  // SDL's fallback when no display opens
        {"dummy", nullptr, true},
        {"offscreen", "x11", true},    // asked for a display that did not open
        {"offscreen", "offscreen", false},
        {"dummy", "dummy", false},
        {"x11", nullptr, false},
        {"wayland", nullptr, false},
        {"kmsdrm", "kmsdrm", false},
        {nullptr, nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Aldisplay::piloteSansEcran(c.driver, c.asked), c.noScreen)
            << (c.driver ? c.driver : "(none)") << " asked " << (c.asked ? c.asked : "(unset)");
}

} // namespace
