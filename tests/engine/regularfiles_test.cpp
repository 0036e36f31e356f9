// Every loader of the game reads regular files only: a pipe in a file's place
// would block it at the open for ever and a device would never end, so each
// one reports the pipe or folder and goes on as for a missing file.
#include "engine/DataPath.h"
#include "engine/FreeType.h"
#include "engine/Texture.h"
#include "engine/md2_model_t.h"
#include "platform/SoundFile.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

namespace {

TEST(RegularFiles, LoadersReportPipesAndFoldersAsMissing)
{
    testsupport::TempWorkDir dir("regular");
    struct Cas
    {
        const char* path;
        std::function<bool(const std::string&)> charge;  // true when something was loaded
    };
    const Cas cas[] = {
        {"data/textures/p.png", [](const std::string& p) { return loadTexture(p, false) != 0; }},
        {"data/models/md2/p.md2",
         [](const std::string& p) {
             md2_model_t model;
             return model.ReadMD2Model(p.c_str()) != 0;
         }},
        {"data/sounds/p.wav", [](const std::string& p) { return SoundFile(p).isOpen(); }},
        {"data/fonts/p.ttf",
         [](const std::string& p) {
             freetype::font_data font;
             try {
                 font.init(p.c_str(), 12);
             } catch (const std::runtime_error&) {
                 return false;
             }
             return true;
         }},
    };
    for (const Cas& c : cas) {
        std::filesystem::create_directories(std::filesystem::path(c.path).parent_path());
        for (const bool pipe : {true, false}) {
            SCOPED_TRACE(std::string(c.path) + (pipe ? " as a pipe" : " as a folder"));
            std::filesystem::remove_all(c.path);
            if (pipe)
                ASSERT_EQ(::mkfifo(c.path, 0600), 0);
            else
                std::filesystem::create_directories(c.path);
            testsupport::CapturedErrors errors;
            EXPECT_FALSE(c.charge(c.path));
            EXPECT_FALSE(regularFile(c.path));
            const std::string err = errors.log();
            // The line names the file and what it is; the regularFile call above
            // writes it in any case, the loaders (but the sound reader) before.
            EXPECT_NE(err.find(std::string(c.path)), std::string::npos) << err;
            EXPECT_NE(err.find(pipe ? "is a pipe" : "is a folder"), std::string::npos) << err;
        }
    }
    EXPECT_EQ(SoundFile("data/sounds/p.wav").error(), "not a regular file");
    EXPECT_FALSE(regularFile("data/none.txt"));
}

} // namespace
