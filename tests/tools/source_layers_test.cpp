// The source folders are floors: each one includes only the folders below it,
// so any floor can be read, built and tested with what lies under it alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// What each folder may include besides itself.
const std::map<std::string, std::set<std::string>>& floors()
{
    static const std::map<std::string, std::set<std::string>> table = {
        {"platform", {}},
        {"engine", {"platform"}},
        {"world", {"platform", "engine"}},
        {"progress", {"platform", "engine", "world"}},
        {"characters", {"platform", "engine", "world", "progress"}},
        {"objects", {"platform", "engine", "world", "progress"}},
        {"mechanisms", {"platform", "engine", "world", "progress"}},
        {"online", {"platform", "engine", "world"}},
        {"editor", {"platform", "engine", "world", "online"}},
        {"game", {"platform", "engine", "world", "progress", "characters", "objects", "mechanisms", "online"}},
        {"menu",
         {"platform", "engine", "world", "progress", "characters", "objects", "mechanisms", "online", "game"}},
    };
    return table;
}

TEST(SourceLayers, EveryFolderIncludesOnlyTheFloorsBelowIt)
{
    const fs::path src = fs::path(ORVANE_SOURCE_DIR) / "src";
    const std::regex include(R"(^\s*#\s*include\s+"([a-z]+)/[^"]+")");
    int files = 0;
    for (const auto& [folder, below] : floors()) {
        ASSERT_TRUE(fs::is_directory(src / folder)) << folder;
        for (const auto& entry : fs::directory_iterator(src / folder)) {
            std::ifstream in(entry.path());
            ++files;
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (!std::regex_search(line, m, include))
                    continue;
                const std::string target = m[1];
                EXPECT_TRUE(target == folder || below.count(target) == 1)
                    << entry.path().lexically_relative(src).string() << ":" << n << " reaches up into " << target;
            }
        }
    }
    EXPECT_GT(files, 100);
}

TEST(SourceLayers, EverySourceFolderHasItsFloor)
{
    const fs::path src = fs::path(ORVANE_SOURCE_DIR) / "src";
    for (const auto& entry : fs::directory_iterator(src)) {
        if (entry.is_directory()) {
            EXPECT_EQ(floors().count(entry.path().filename().string()), 1u) << entry.path().filename();
        }
    }
}

// A file holds one concern: past this many lines it has become a catch-all
// to be told apart by what its parts do.
TEST(SourceLayers, NoSourceFileIsACatchAll)
{
    constexpr int kMaxLines = 1200;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(ORVANE_SOURCE_DIR) / "src")) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path());
        int lines = 0;
        for (std::string line; std::getline(in, line);)
            ++lines;
        EXPECT_LE(lines, kMaxLines) << entry.path().filename();
    }
}

} // namespace
