/*
 * Fixes the exact behaviour of small free helpers: rounding, word splitting, display names from
 * paths, string copies, distance and random numbers. Most tests run a table of inputs and expected
 * results, so a new edge case is usually one more row. The random tests check bounds over many
 * draws and not particular values, which keeps them independent of the seed.
 */
#include "engine/utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

TEST(Utils, Arrondi)
{
    // Halves round towards plus infinity, as floor(x + 0.5) does: -2.5 gives -2, not -3, and -0.5
    // gives 0.
    const struct {
        double in;
        int out;
    } cases[] = {{0.5, 1}, {-0.5, 0}, {-0.6, -1}, {-2.5, -2}, {2.49, 2}, {0, 0}, {1e6 + 0.5, 1000001}};
    for (const auto& c : cases)
        EXPECT_EQ(arrondi(c.in), c.out) << c.in;
}

TEST(Utils, IntToOnOff)
{
    EXPECT_EQ(intToOnOff(1), "On");
    // Only 1 means "On"; other non-zero values do not count as true.
    for (int s : {0, 2, -1, 100})
        EXPECT_EQ(intToOnOff(s), "Off") << s;
}

TEST(Utils, NextMotWalksBlankSeparatedWords)
{
    struct Step {
        std::string word;
        unsigned index;
    };
    // The index moves past the word and one blank: in "a b" it goes 0, 2, 3 and then stays at 3.
    // Two blanks in a row yield an empty word, so an empty result alone does not mean the end.
    // Tabs and newlines do not separate, and a start beyond the text is left unchanged.
    const struct {
        std::string text;
        unsigned start;
        std::vector<Step> steps;
    } cases[] = {
        {"a b", 0, {{"a", 2}, {"b", 3}, {"", 3}}},
        {"a  b", 0, {{"a", 2}, {"", 3}, {"b", 4}}},
        {" x", 0, {{"", 1}, {"x", 2}}},
        {"word", 4, {{"", 4}}},
        {"word", 99, {{"", 99}}},
        {"tab\tand\nline", 0, {{"tab\tand\nline", 12}}},
        {"", 0, {{"", 0}}},
    };
    for (const auto& c : cases) {
        unsigned i = c.start;
        for (const Step& step : c.steps) {
            EXPECT_EQ(nextMot(&i, c.text), step.word) << '"' << c.text << '"';
            EXPECT_EQ(i, step.index) << '"' << c.text << '"';
        }
    }
}

TEST(Utils, GetNameFromFile)
{
    // The folder goes, underscores become blanks and only the last extension is cut, so
    // "1.Grove.txt" keeps its first dot. A four-letter extension such as ".jpeg" stays.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"data/maps/challenge/1.Grove.txt", "1.Grove"},
        {"data/maps/adventure/my_map.txt", "my map"},
        {"photo.jpeg", "photo.jpeg"},
        {"noext", "noext"},
        {"dir/", ""},
        {"a.b", "a"},
        {"x/.txt", ""},
        {"save_slot_2", "save slot 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getNameFromFile(c.path), c.name) << c.path;
}

TEST(Utils, StringToCharCopies)
{
    // The explicit length 4 keeps the inner '\0' in the string, so a copy that stopped there would
    // lose the 'c'. unique_ptr<char[]> releases with delete[], so the result must come from new[].
    std::unique_ptr<char[]> copy(stringtochar(std::string("ab\0c", 4)));
    EXPECT_EQ(copy[0], 'a');
    EXPECT_EQ(copy[2], '\0');
    EXPECT_EQ(copy[3], 'c');
    EXPECT_EQ(copy[4], '\0');
}

TEST(Utils, DistanceIsEuclidean)
{
    EXPECT_DOUBLE_EQ(distance2V(Vector3D(1, 1, 1), Vector3D(4, 5, 1)), 5.0);
    EXPECT_DOUBLE_EQ(distance2V(Vector3D(2, 2, 2), Vector3D(2, 2, 2)), 0.0);
}

TEST(Utils, RandomHelpersStayInRange)
{
    for (int n = 0; n < 2000; ++n) {
        EXPECT_EQ(myIntRand(3, 3), 3);
        const int i = myIntRand(-2, 2);
        EXPECT_GE(i, -2);
        EXPECT_LE(i, 2);
        const double d = myDoubleRand(-1, 1);
        EXPECT_GE(d, -1.0);
        EXPECT_LE(d, 1.0);
    }
}

TEST(Utils, RandomHelpersSurviveBadRanges)
{
    // Reversed and extreme bounds must neither divide by zero nor overflow.
    for (int n = 0; n < 200; ++n) {
        const int reversed = myIntRand(5, 3);
        EXPECT_GE(reversed, 3);
        EXPECT_LE(reversed, 5);
        // The span of 2^32 values does not fit an int. Every int is a valid result, so the call
        // just has to return.
        const int whole = myIntRand(INT_MIN, INT_MAX);
        (void)whole;
        EXPECT_EQ(myDoubleRand(2, 2), 2.0);
    }
}

TEST(Utils, IntRandReachesBothEnds)
{
    bool low = false;
    bool high = false;
    // Stops once both ends were seen. With four equally likely values, missing one in 1000 draws
    // is practically impossible.
    for (int n = 0; n < 1000 && !(low && high); ++n) {
        const int v = myIntRand(0, 3);
        low |= v == 0;
        high |= v == 3;
    }
    EXPECT_TRUE(low && high);
}

} // namespace
