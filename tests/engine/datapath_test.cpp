#include <gtest/gtest.h>

#include "engine/DataPath.h"
#include "support/CapturedErrors.h"

struct PathCase {
    const char* path;
    const char* folder;
    bool safe;
};

TEST(DataPath, AcceptsOnlyRelativePathsUnderTheirFolder)
{
    const PathCase cases[] = {
        {"data/textures/red.jpg", "data/", true},
        {"data/maps/adventure/bosquet2", "data/maps/", true},
        {"data/skybox/day/", "data/skybox/", true},
        {"data/skybox/day", "data/skybox", true},
        {"data/maps/../../etc/passwd", "data/", false},
        {"data/..", "data/", false},
        {"../data/x", "data/", false},
        {"/etc/passwd", "data/", false},
        {"data//x", "data/", false},
        {"data/", "data/", false},
        {"", "data/", false},
        {"textures/red.jpg", "data/", false},
        {"data/textures/red.jpg", "data/maps/", false},
        {"datax/y", "data/", false},
        {"data/a\\..\\b", "data/", false},
        {"data/a\nb", "data/", false},
        {"data/..hidden", "data/", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSafeDataPath(c.path, c.folder), c.safe) << c.path << " in " << c.folder;
}

TEST(DataPath, RefusedPathIsReportedOnOneLine)
{
    testsupport::CapturedErrors capture;
    EXPECT_FALSE(checkDataPath("../secret\nline", "data/", "map.txt"));
    const std::string err = capture.end();
    EXPECT_EQ(err, "refused path \"../secret?line\" from map.txt: it must be a relative path under data/\n");
}

TEST(DataPath, PlainFileNames)
{
    EXPECT_TRUE(isPlainFileName("my_map-2.txt"));
    EXPECT_FALSE(isPlainFileName(""));
    EXPECT_FALSE(isPlainFileName(".."));
    EXPECT_FALSE(isPlainFileName("a/b"));
    EXPECT_FALSE(isPlainFileName("a b"));
    EXPECT_FALSE(isPlainFileName(std::string(65, 'a')));
}
