/*
 * Stores and draws RGBA pictures and turns them into PNG or JPEG bytes in memory. fill goes
 * through rect, and rect and checker clip their area, then write through set, which checks bounds
 * again. The encoders read the finished pixels and leave the image unchanged. libpng reports
 * failure by return value, libjpeg through a callback that jumps back into compressJpeg; both end
 * as a std::runtime_error.
 */
#include "assemble/Image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace assemble {

Image::Image(int width, int height, Rgba background) : width_(width), height_(height)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("image size must be positive");
    // Widening to size_t before multiplying keeps a large picture from overflowing int.
    pixels_.resize(size_t(width) * size_t(height) * 4);
    fill(background);
}

Rgba Image::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return kTransparent;
    // Four bytes a pixel, row after row: at width 32, pixel (1, 2) starts at (2 * 32 + 1) * 4 =
    // 260.
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Rgba c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::fill(Rgba c)
{
    rect(0, 0, width_, height_, c);
}

void Image::rect(int x, int y, int w, int h, Rgba c)
{
    // With x = -2 and w = 5, columns 0 to 2 remain. A zero or negative size leaves nothing to
    // draw.
    const int x0 = std::max(x, 0), x1 = std::min(x + w, width_);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, height_);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
            set(px, py, c);
}

void Image::checker(int x, int y, int w, int h, int cell, Rgba a, Rgba b)
{
    if (cell <= 0)
        throw std::invalid_argument("checker cell must be positive");
    const int x0 = std::max(x, 0), x1 = std::min(x + w, width_);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, height_);
    // Cells are counted from the unclipped corner, so the pattern does not shift when the
    // rectangle hangs over an edge. px never falls below x, nor py below y, which keeps the
    // remainder from going negative.
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
            set(px, py, ((px - x) / cell + (py - y) / cell) % 2 == 0 ? a : b);
}

std::string encodePng(const Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = PNG_FORMAT_RGBA;

    // First call measures, second writes.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels().data(), 0, nullptr))
        throw std::runtime_error(std::string("PNG encoding failed: ") + png.message);
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels().data(), 0, nullptr))
        throw std::runtime_error(std::string("PNG encoding failed: ") + png.message);
    bytes.resize(size);
    png_image_free(&png);
    return bytes;
}

namespace {

// Everything libjpeg touches lives here, on the heap, so nothing the error
// path reads after longjmp is a local changed since setjmp.
struct JpegJob
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    std::jmp_buf failed{};
    char message[JMSG_LENGTH_MAX] = {};
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
};

// Takes the place of libjpeg's default handler, which would exit the process. libjpeg does not
// expect this call to return, so it saves the text and jumps.
[[noreturn]] void onJpegError(j_common_ptr cinfo)
{
    JpegJob* job = static_cast<JpegJob*>(cinfo->client_data);
    (*cinfo->err->format_message)(cinfo, job->message);
    std::longjmp(job->failed, 1);
}

void ignoreJpegMessage(j_common_ptr) {}

// Runs the compression; false with job->message set when libjpeg fails. No
// C++ object with a destructor lives in this frame.
bool compressJpeg(JpegJob* job, const uint8_t* rgb, int width, int height, int quality)
{
    job->cinfo.err = jpeg_std_error(&job->jerr);
    job->jerr.error_exit = onJpegError;
    job->jerr.output_message = ignoreJpegMessage;
    job->cinfo.client_data = job;
    // The jump target must exist before the first libjpeg call that can fail, or longjmp would
    // have nowhere to go.
    if (setjmp(job->failed)) {
        jpeg_destroy_compress(&job->cinfo);
        return false;
    }
    jpeg_create_compress(&job->cinfo);
    jpeg_mem_dest(&job->cinfo, &job->out, &job->outSize);
    job->cinfo.image_width = static_cast<JDIMENSION>(width);
    job->cinfo.image_height = static_cast<JDIMENSION>(height);
    job->cinfo.input_components = 3;
    job->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&job->cinfo);
    jpeg_set_quality(&job->cinfo, quality, TRUE);
    // jpeg_set_defaults halves the chroma resolution; factors of 1 x 1 undo that, so this has to
    // follow it and precede jpeg_start_compress.
    for (int c = 0; c < job->cinfo.num_components; ++c) {
        job->cinfo.comp_info[c].h_samp_factor = 1;
        job->cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&job->cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both picks the row and ends the loop.
    while (job->cinfo.next_scanline < job->cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(job->cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&job->cinfo, &row, 1);
    }
    jpeg_finish_compress(&job->cinfo);
    jpeg_destroy_compress(&job->cinfo);
    return true;
}

} // namespace

std::string encodeJpeg(const Image& image, int quality)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(image.width()) * image.height() * 3);
    const std::vector<uint8_t>& rgba = image.pixels();
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});

    auto job = std::make_unique<JpegJob>();
    const bool ok = compressJpeg(job.get(), rgb.data(), image.width(), image.height(), std::clamp(quality, 1, 100));
    std::string bytes;
    if (ok && job->out)
        bytes.assign(reinterpret_cast<const char*>(job->out), job->outSize);
    // jpeg_mem_dest leaves its malloc buffer to the caller. Freeing it before the throw covers
    // success and failure alike, and free accepts null.
    std::free(job->out);
    if (!ok)
        throw std::runtime_error(std::string("JPEG encoding failed: ") + job->message);
    return bytes;
}

} // namespace assemble
