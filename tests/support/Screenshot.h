#ifndef ORVANE_TESTS_SUPPORT_SCREENSHOT_H
#define ORVANE_TESTS_SUPPORT_SCREENSHOT_H

// Pictures of a window of the X server, for end-to-end tests: what the
// player would see, as 8-bit RGB.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct _XDisplay;

namespace orvane::test {

struct Rgb
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c);

// Mean of a region, per channel, 0..255.
struct MeanColour
{
    double r = 0;
    double g = 0;
    double b = 0;
};

std::ostream& operator<<(std::ostream& os, const MeanColour& c);

// Rows from the top, pixels from the left, three bytes per pixel.
class Image
{
public:
    Image() = default;
    Image(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }

    Rgb at(int x, int y) const;
    void set(int x, int y, Rgb c);
    const std::vector<std::uint8_t>& data() const { return m_data; }

    // Mean colour of the rectangle, clipped to the picture; black when
    // nothing of it is inside.
    MeanColour mean(int x, int y, int w, int h) const;
    MeanColour mean() const { return mean(0, 0, m_width, m_height); }

    // Number of different colours; counting stops at limit.
    int distinctColours(int limit = 1 << 24) const;
    // True when every pixel has the same colour (an empty picture too).
    bool uniform() const;
    // Something was drawn: more than minColours different colours.
    bool notBlank(int minColours = 1) const;
    // True when every pixel is (0, 0, 0).
    bool allBlack() const;

    // Writes an 8-bit RGB PNG; false, with the reason in error, when that fails.
    bool savePng(const std::string& path, std::string* error = nullptr) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_data;
};

// Reads a window's pixels from the X server (XGetImage on its own
// connection). display is an X display name, nullptr for $DISPLAY. Nothing
// when the window is gone or cannot be read (unmapped, off the screen).
// Parts of the window covered by other windows read as whatever covers
// them unless the window has a backing store (GameProcess gives the game
// window one).
std::optional<Image> captureWindow(unsigned long window, const char* display = nullptr);

// Xlib errors (a window that went away, say) must not end the test program,
// which Xlib's default handler does. After this call they are only counted;
// the support code installs it before its first X call. Thread-safe.
void installXErrorHandler();
// Errors seen so far on the calling thread; compare before and after a
// request (after a round trip). Keep each connection on one thread.
unsigned long xErrorCount();
// A connection to the X display (null: DISPLAY), with the error handler
// installed; null when the server refused it a few times over. A server
// that many test programs and games connect to at once may turn one away
// for a moment.
_XDisplay* openXDisplay(const char* display = nullptr);

} // namespace orvane::test

#endif
