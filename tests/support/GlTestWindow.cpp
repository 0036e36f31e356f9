#include "support/GlTestWindow.h"

#include "engine/Aldisplay.h"

#include <SDL.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace gltest {
namespace {

Aldisplay g_display;
std::string g_workDir;

class WindowEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            FAIL() << "GL tests need an X server: set DISPLAY (the test command starts Xvfb)";
        g_workDir = (fs::temp_directory_path() / ("orvane-gl-" + std::to_string(::getpid()))).string();
        fs::create_directories(g_workDir);
        if (::chdir(g_workDir.c_str()) != 0)
            FAIL() << "can't enter " << g_workDir;
        std::ofstream(fs::path(g_workDir) / "settings.txt") << kWidth << ' ' << kHeight << " 0 0 0 0";
        ASSERT_TRUE(g_display.initialisation());
    }
    void TearDown() override
    {
        SDL_Quit();
        std::error_code ignored;
        fs::remove_all(g_workDir, ignored);
    }
};

} // namespace

Aldisplay& display() { return g_display; }

const std::string& workDir() { return g_workDir; }

std::vector<unsigned char> readPixels()
{
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

Rgb pixel(const std::vector<unsigned char>& pixels, int x, int y)
{
    const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
    return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
}

} // namespace gltest

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new gltest::WindowEnvironment);
    return RUN_ALL_TESTS();
}
