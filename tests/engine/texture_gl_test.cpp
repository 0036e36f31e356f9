/*
 * Checks against a real OpenGL context how pictures become textures and how the cache avoids
 * repeated binds. Each test calls gltest::display() before its first GL call, because GL calls
 * need a current context. The tests write small pictures into the work folder, load them, and then
 * ask GL itself for pixels, parameters and the bound name. Gtexture holds the last-bind record
 * that Texture::bind consults, so a direct glBindTexture call puts the record and GL out of step.
 */
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"

#include <SDL.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using gltest::boundTexture;

// A 2x2 picture: top row red, green; bottom row blue, white.
std::string writeQuadPicture(const std::string& relative)
{
    // The folder is made under workDir(), but SDL_SaveBMP below gets the relative path, so the
    // current folder must be workDir() for both to meet.
    fs::create_directories(fs::path(gltest::workDir()) / fs::path(relative).parent_path());
    // The masks put red in bits 16 to 23, so 0xFF0000 is red. The alpha mask is 0: the picture
    // carries no alpha.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    const Uint32 colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // Rows are reached through pitch, which counts bytes and may exceed width * 4.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = colours[y * 2 + x];
    SDL_SaveBMP(s, relative.c_str());
    SDL_FreeSurface(s);
    return relative;
}

TEST(TextureGl, LoadsThePictureBottomRowFirstAndLogsTheTime)
{
    gltest::display();
    const std::string path = writeQuadPicture("data/textures/quad.bmp");
    testsupport::CapturedErrors capture;
    Texture texture(path);
    const std::string log = capture.end();
    ASSERT_NE(texture.getId(), 0u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(log.rfind("Texture data/textures/quad.bmp(", 0), 0u) << log;
    EXPECT_NE(log.find("ms)."), std::string::npos) << log;

    glBindTexture(GL_TEXTURE_2D, texture.getId());
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    std::vector<unsigned char> rgba(2 * 2 * 4);
    // With alignment 1 the rows follow each other unpadded: bytes 0 to 7 are the first row, 8 to
    // 15 the second.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // First row in memory is the picture's bottom row: blue, then white.
    EXPECT_EQ(std::vector<unsigned char>(rgba.begin(), rgba.begin() + 8),
              (std::vector<unsigned char>{0, 0, 255, 255, 255, 255, 255, 255}));
    // Alpha reads back as 255 although the picture has none.
    EXPECT_EQ(std::vector<unsigned char>(rgba.begin() + 8, rgba.end()),
              (std::vector<unsigned char>{255, 0, 0, 255, 0, 255, 0, 255}));
    texture.release();
    EXPECT_EQ(texture.getId(), 0u);
}

TEST(TextureGl, BindSkipsTheCallForTheLastBoundTexture)
{
    gltest::display();
    Gtexture cache;
    cache.addTexture(writeQuadPicture("data/textures/bind.bmp"));
    Texture* t = cache.getTexture("data/textures/bind.bmp");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->getId(), 0u);
    const GLint id = static_cast<GLint>(t->getId());

    t->bind(false);
    EXPECT_EQ(boundTexture(), id);
    EXPECT_EQ(cache.getLastBind(), t);

    // A direct bind behind the cache's back: bind(false) believes it is bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    // The record still names t, so the GL call is skipped and 0 stays bound; bind(true) below
    // ignores the record.
    t->bind(false);
    EXPECT_EQ(boundTexture(), 0);
    t->bind(true);
    EXPECT_EQ(boundTexture(), id);

    glBindTexture(GL_TEXTURE_2D, 0);
    // Clearing the record is what lets the unforced bind reach GL again.
    cache.setLastBind(nullptr);
    t->bind(false);
    EXPECT_EQ(boundTexture(), id);

    // The fallback entry has no cache pointer and is never bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    cache.getTexture(0u)->bind(true);
    EXPECT_EQ(boundTexture(), 0);

    // Texture 0 is bound here, so the queries below see t's parameters only if cleanBorders()
    // binds t itself. The record must be null afterwards, so that the next bind(false) is not
    // skipped.
    t->cleanBorders();
    GLint wrap = 0, minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(cache.getLastBind(), nullptr);

    cache.delAll();
    // The name was copied into id earlier, so the check needs nothing from t after delAll().
    EXPECT_FALSE(glIsTexture(static_cast<GLuint>(id)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(TextureGl, UnreadablePictureGivesNameZero)
{
    gltest::display();
    std::filesystem::create_directories(fs::path(gltest::workDir()) / "data/textures");
    std::ofstream(fs::path(gltest::workDir()) / "data/textures/garbage.png") << "not a picture at all";
    // A file that exists but cannot be decoded and a missing file give the same result: 0, which
    // GL does not hand out as a texture name.
    EXPECT_EQ(loadTexture("data/textures/garbage.png", true), 0u);
    EXPECT_EQ(loadTexture("data/textures/absent.png", true), 0u);
}

} // namespace
