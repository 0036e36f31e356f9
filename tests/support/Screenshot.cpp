/*
 * Reads a window's pixels over a separate X connection into an RGB picture that tests can measure
 * or save as PNG. captureWindow opens the connection through openXDisplay, which installs the
 * counting error handler first, then fetches the window's attributes and its image and converts
 * each pixel through the channel masks. Failed requests show up as a change in a counter kept per
 * thread, so a connection and the checks of its errors must stay on the same thread.
 */
#include "support/Screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace orvane::test {

namespace {

// Xlib calls the handler on the thread whose request failed, and each
// connection of the support code stays on one thread.
thread_local unsigned long t_xErrors = 0;

int countXError(Display*, XErrorEvent*)
{
    // Returning at all is what keeps the program alive, as Xlib's default handler exits.
    ++t_xErrors;
    return 0;
}

// Shift and width of a channel mask, to scale any depth to 8 bits.
struct Channel
{
    // Mask 0xf800 gives shift 11 and bits 5.
    int shift = 0;
    int bits = 0;

    explicit Channel(unsigned long mask)
    {
        // Without this return a zero mask would keep the first loop below running forever.
        if (mask == 0)
            return;
        while ((mask & 1UL) == 0) {
            mask >>= 1;
            ++shift;
        }
        while ((mask & 1UL) != 0) {
            mask >>= 1;
            ++bits;
        }
    }

    std::uint8_t value(unsigned long pixel) const
    {
        if (bits == 0)
            return 0;
        const unsigned long v = (pixel >> shift) & ((1UL << bits) - 1);
        // Wider channels lose their low bits: with 10 bits, 1023 >> 2 = 255.
        if (bits >= 8)
            return static_cast<std::uint8_t>(v >> (bits - 8));
        // Narrower channels are stretched so that their maximum becomes 255: with 5 bits, 31 gives
        // 255 and 16 gives 16 * 255 / 31 = 131.
        return static_cast<std::uint8_t>(v * 255 / ((1UL << bits) - 1));
    }
};

struct DisplayCloser
{
    void operator()(Display* d) const { XCloseDisplay(d); }
};

struct ImageDestroyer
{
    // XDestroyImage frees the pixel data along with the structure, so nothing may point into it
    // afterwards.
    void operator()(XImage* i) const { XDestroyImage(i); }
};

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    // The casts matter because a stream prints a std::uint8_t as a character.
    return os << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

std::ostream& operator<<(std::ostream& os, const MeanColour& c)
{
    const auto flags = os.flags();
    os << std::fixed << std::setprecision(1) << "mean(" << c.r << ", " << c.g << ", " << c.b << ")";
    os.flags(flags);
    return os;
}

// A negative size becomes 0 before the buffer size is computed, and the pixels start black.
Image::Image(int width, int height)
    : m_width(width > 0 ? width : 0)
    , m_height(height > 0 ? height : 0)
    , m_data(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 3, 0)
{
}

Rgb Image::at(int x, int y) const
{
    // Outside the picture the answer is black, which a caller cannot tell from a black pixel.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return {};
    // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 3 = 69.
    const std::size_t i = (static_cast<std::size_t>(y) * m_width + x) * 3;
    return {m_data[i], m_data[i + 1], m_data[i + 2]};
}

void Image::set(int x, int y, Rgb c)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    const std::size_t i = (static_cast<std::size_t>(y) * m_width + x) * 3;
    m_data[i] = c.r;
    m_data[i + 1] = c.g;
    m_data[i + 2] = c.b;
}

MeanColour Image::mean(int x, int y, int w, int h) const
{
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    // x1 and y1 are exclusive. With x = -5 and w = 10 on a wide enough picture, columns 0 to 4
    // remain, and the division below counts only those.
    const int x1 = std::min(x + w, m_width);
    const int y1 = std::min(y + h, m_height);
    if (x0 >= x1 || y0 >= y1)
        return {};
    double r = 0;
    double g = 0;
    double b = 0;
    for (int yy = y0; yy < y1; ++yy) {
        for (int xx = x0; xx < x1; ++xx) {
            const Rgb c = at(xx, yy);
            r += c.r;
            g += c.g;
            b += c.b;
        }
    }
    const double n = static_cast<double>(x1 - x0) * (y1 - y0);
    return {r / n, g / n, b / n};
}

int Image::distinctColours(int limit) const
{
    std::unordered_set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 2 < m_data.size(); i += 3) {
        // The three channels are packed into one integer key, so equal keys mean equal colours.
        seen.insert(std::uint32_t(m_data[i]) << 16 | std::uint32_t(m_data[i + 1]) << 8 | m_data[i + 2]);
        if (static_cast<int>(seen.size()) >= limit)
            break;
    }
    return static_cast<int>(seen.size());
}

bool Image::uniform() const
{
    // A limit of 2 ends the count at the second colour, which already settles the answer.
    return distinctColours(2) <= 1;
}

bool Image::notBlank(int minColours) const
{
    // The count must be allowed to reach one more than minColours, or the comparison could never
    // be true.
    return distinctColours(minColours + 1) > minColours;
}

// An empty picture counts as black, having no byte that differs from 0.
bool Image::allBlack() const
{
    for (std::uint8_t v : m_data)
        if (v != 0)
            return false;
    return true;
}

bool Image::savePng(const std::string& path, std::string* error) const
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (empty())
        return fail("empty picture");

    // Opened before setjmp, so that a jump back from libpng stays within the life of this object
    // and the file is still closed on return.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return fail("can't open " + path + ": " + std::strerror(errno));

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return fail("png_create_write_struct failed");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return fail("png_create_info_struct failed");
    }
    // libpng reports its errors by longjmp; nothing with a destructor lives
    // between here and the end of the writing.
    if (setjmp(png_jmpbuf(png))) {
        // Reached by the jump from any failed libpng call below; both structures are released here
        // because they have no owner object.
        png_destroy_write_struct(&png, &info);
        return fail("libpng could not write " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(m_width), static_cast<png_uint_32>(m_height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < m_height; ++y)
        png_write_row(png, m_data.data() + static_cast<std::size_t>(y) * m_width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);

    // Buffered bytes may only reach the disk now, so a full disk can show up here; the deleter's
    // fclose result is not looked at.
    if (std::fflush(file.get()) != 0)
        return fail("can't write " + path + ": " + std::strerror(errno));
    return true;
}

void installXErrorHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { XSetErrorHandler(countXError); });
}

unsigned long xErrorCount()
{
    return t_xErrors;
}

_XDisplay* openXDisplay(const char* display)
{
    installXErrorHandler();
    // Up to 21 attempts with pauses growing from 50 ms to 1000 ms, so a refusing server costs
    // about 50 * 210 = 10500 ms before null is returned.
    for (int essai = 0;; ++essai) {
        if (Display* d = XOpenDisplay(display))
            return d;
        if (essai == 20)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(50 * (essai + 1)));
    }
}

std::optional<Image> captureWindow(unsigned long window, const char* display)
{
    std::unique_ptr<Display, DisplayCloser> dpy(openXDisplay(display));
    if (!dpy || window == 0)
        return std::nullopt;

    // The counter covers the whole thread and is not reset, so only its change from this value
    // speaks of the requests below.
    const unsigned long errorsBefore = xErrorCount();
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(dpy.get(), window, &attrs) || xErrorCount() != errorsBefore)
        return std::nullopt;
    // Only a window that is mapped along with its ancestors is viewable; reading another one would
    // be an X error.
    if (attrs.map_state != IsViewable || attrs.width <= 0 || attrs.height <= 0)
        return std::nullopt;

    std::unique_ptr<XImage, ImageDestroyer> ximage(
        XGetImage(dpy.get(), window, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap));
    // The round trip makes sure that errors from earlier requests have been counted before the
    // check; False keeps queued events.
    XSync(dpy.get(), False);
    if (!ximage || xErrorCount() != errorsBefore)
        return std::nullopt;

    // The image's masks are those of the window's visual.
    const Channel red(ximage->red_mask ? ximage->red_mask : attrs.visual->red_mask);
    const Channel green(ximage->green_mask ? ximage->green_mask : attrs.visual->green_mask);
    const Channel blue(ximage->blue_mask ? ximage->blue_mask : attrs.visual->blue_mask);

    Image image(attrs.width, attrs.height);
    // The common layout is assembled from bytes directly, which spares a library call per pixel
    // and does not depend on this machine's byte order.
    const bool plain32 = ximage->bits_per_pixel == 32 && ximage->byte_order == LSBFirst;
    for (int y = 0; y < attrs.height; ++y) {
        // Rows are stepped by bytes_per_line, since they may be padded beyond their pixels.
        const auto* row = reinterpret_cast<const unsigned char*>(ximage->data) +
                          static_cast<std::size_t>(y) * ximage->bytes_per_line;
        for (int x = 0; x < attrs.width; ++x) {
            unsigned long pixel;
            if (plain32) {
                const unsigned char* p = row + static_cast<std::size_t>(x) * 4;
                // Bytes 10, 20, 30, 00 in hexadecimal make 0x00302010, from which a red mask of
                // 0xff0000 takes 0x30.
                pixel = static_cast<unsigned long>(p[0]) | static_cast<unsigned long>(p[1]) << 8 |
                        static_cast<unsigned long>(p[2]) << 16 | static_cast<unsigned long>(p[3]) << 24;
            } else {
                pixel = XGetPixel(ximage.get(), x, y);
            }
            image.set(x, y, {red.value(pixel), green.value(pixel), blue.value(pixel)});
        }
    }
    return image;
}

} // namespace orvane::test
