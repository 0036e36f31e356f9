/*
 * Runs the path checks of engine/DataPath.h over tables of good and bad paths. isSafeDataPath
 * gives the verdict, dataPathRefusal words the reason, and checkDataPath returns the verdict while
 * writing the reason as one line on the error stream, which the tests capture and compare whole.
 * Several bad paths stand in both tables, so a changed rule needs its verdict and its wording
 * changed together.
 */
#include <gtest/gtest.h>

#include "engine/DataPath.h"
#include "support/CapturedErrors.h"

// safe is the verdict expected for path when folder is the allowed root; folder may come with or
// without its final slash.
struct PathCase {
    const char* path;
    const char* folder;
    bool safe;
};

// "data/..hidden" passes because only a component of exactly two dots climbs out, and "datax/y"
// fails because the folder has to end at a slash, not merely match as a prefix.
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
    // At most 512 bytes.
    const std::string longest = "data/" + std::string(kDataPathMax - 5, 'a');
    // The five characters of "data/" and the filler add up to exactly kDataPathMax, so this path
    // passes and one more character fails.
    EXPECT_TRUE(isSafeDataPath(longest));
    EXPECT_FALSE(isSafeDataPath(longest + "a"));
}

// A refused path's line says what is wrong with it: a path under its folder
// that is too long, holds a ".." or an empty component, a backslash or a
// control character is not told to be "a relative path under data/".
TEST(DataPath, ARefusalSaysWhatIsWrong)
{
    struct RefusalCase
    {
        std::string path;
        const char* folder;
        std::string why;
    };
    const std::string tooLong = "data/textures/pictures/" + std::string(577, 'p') + ".png";
    // 23 characters of folders, 577 of filler and 4 of extension make the 604 quoted in the
    // expected message.
    ASSERT_EQ(tooLong.size(), 604u);
    const RefusalCase cases[] = {
        {tooLong, "data/", "it is 604 bytes long, over the limit of 512"},
        {"data/maps/../../etc/passwd", "data/", "it holds a \"..\" component, which would leave data/"},
        {"data/maps/x/..", "data/maps/", "it holds a \"..\" component, which would leave data/maps/"},
        {"data//x", "data/", "it holds an empty component (\"//\")"},
        {"data/a\\..\\b", "data/", "it holds a backslash"},
        {"data/a\tb", "data/", "it holds a control character"},
        {"data/", "data/", "it names the folder data/ itself, not a file in it"},
        {"/etc/passwd", "data/", "it must be a relative path under data/"},
        {"../data/x", "data/", "it must be a relative path under data/"},
        {"", "data/", "it must be a relative path under data/"},
        {"data/textures/red.jpg", "data/maps", "it must be a relative path under data/maps/"},
    };
    for (const RefusalCase& c : cases) {
        EXPECT_EQ(dataPathRefusal(c.path, c.folder), c.why) << c.path;
        // Opened anew for each case and closed before the comparison, so the expected text is
        // matched against one refusal alone.
        testsupport::CapturedErrors capture;
        EXPECT_FALSE(checkDataPath(c.path, c.folder, "dialogue picture"));
        const std::string err = capture.end();
        EXPECT_EQ(err, "refused path \"" + printable(c.path) + "\" from dialogue picture: " + c.why + "\n");
    }
    // An empty reason means that the path is accepted.
    EXPECT_EQ(dataPathRefusal("data/textures/red.jpg"), "");
}

TEST(DataPath, RefusedPathIsReportedOnOneLine)
{
    testsupport::CapturedErrors capture;
    EXPECT_FALSE(checkDataPath("../secret\nline", "data/", "map.txt"));
    const std::string err = capture.end();
    // The newline comes out as a question mark, so a path cannot split its report in two.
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
