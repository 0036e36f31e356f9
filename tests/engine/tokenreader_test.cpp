/*
 * Pins down how TokenReader cuts text into tokens, converts numbers, tracks lines and limits its
 * diagnostics. Most tests build a reader from a string plus a name, and that name with the current
 * line prefixes each report; others open files in a temporary work folder. Reads advance one
 * shared position, so the order of calls within a test matters. Reports go to the error stream,
 * which CapturedErrors collects for checking.
 */
#include <gtest/gtest.h>

#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <sys/stat.h>

#include "engine/TokenReader.h"

TEST(TokenReader, SplitsOnAnyWhiteSpaceAndCountsLines)
{
    // By line: 1 holds "@ objet:", 2 holds both values, 3 is empty and 4 holds the last "@". The
    // "\r" must count as white space, or it would stick to -3.5 and spoil the number.
    TokenReader in("@ objet:\n  x: 2\ty: -3.5\r\n\n@", "m.txt");
    std::string t;
    ASSERT_TRUE(in.next(t));
    EXPECT_EQ(t, "@");
    ASSERT_TRUE(in.next(t));
    EXPECT_EQ(t, "objet:");
    // Takes the label "x:" so that the number is the next token.
    ASSERT_TRUE(in.next(t));
    int x = 0;
    ASSERT_TRUE(in.nextInt(x));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(in.where(), "m.txt:2");
    ASSERT_TRUE(in.next(t));
    double y = 0;
    ASSERT_TRUE(in.nextDouble(y));
    EXPECT_DOUBLE_EQ(y, -3.5);
    ASSERT_TRUE(in.next(t));
    EXPECT_EQ(t, "@");
    EXPECT_EQ(in.line(), 4);
    EXPECT_FALSE(in.next(t));
    EXPECT_TRUE(in.atEnd());
}

TEST(TokenReader, NumbersAreStrictAndNotConsumedWhenBad)
{
    struct Case {
        const char* token;
        bool isInt;
        bool isDouble;
    };
    // The whole token must be a finite number that fits the type. "12abc" fails despite its valid
    // start, "1e999" overflows a double, and "99999999999" is too big for an int yet fine as a
    // double.
    const Case cases[] = {
        {"12", true, true},   {"-7", true, true},     {"+3", true, true},      {"1.5", false, true},
        {"1e3", false, true}, {"abc", false, false},  {"12abc", false, false}, {"nan", false, false},
        {"inf", false, false}, {"1e999", false, false}, {"99999999999", false, true}, {"-", false, false},
    };
    for (const auto& c : cases) {
        TokenReader ints(c.token, "t");
        int i = 0;
        EXPECT_EQ(ints.nextInt(i), c.isInt) << c.token;
        // A second reader, because a successful nextInt has already consumed the token in the
        // first.
        TokenReader in(c.token, "t");
        double d = 0;
        EXPECT_EQ(in.nextDouble(d), c.isDouble) << c.token;
        std::string rest;
        // A refused token is still there for next(), while an accepted one is gone, so the two
        // results are opposites.
        EXPECT_EQ(in.next(rest), !c.isDouble) << c.token;
    }
    // A negative number is refused, not wrapped to a huge unsigned value. Likewise 1e300 fits a
    // double but exceeds the float range of about 3.4e38.
    TokenReader neg("-1", "t");
    unsigned u = 0;
    EXPECT_FALSE(neg.nextUnsigned(u));
    float f = 0;
    TokenReader big("1e300", "t");
    EXPECT_FALSE(big.nextFloat(f));
}

TEST(TokenReader, QuotedTextsAndUnclosedQuote)
{
    TokenReader in("\"hello brave\nworld\" next \"open to the end", "d.txt");
    std::string text;
    ASSERT_TRUE(in.nextQuoted(text));
    EXPECT_EQ(text, "hello brave\nworld");
    std::string t;
    ASSERT_TRUE(in.next(t));
    EXPECT_EQ(t, "next");
    testsupport::CapturedErrors capture;
    // An unclosed quote still succeeds: the text runs to the end of the input and a report is
    // written.
    ASSERT_TRUE(in.nextQuoted(text));
    EXPECT_EQ(text, "open to the end");
    EXPECT_NE(capture.end().find("d.txt:2: unclosed quote"), std::string::npos);
    EXPECT_TRUE(in.atEnd());
}

TEST(TokenReader, MissingFileIsNotOpened)
{
    TokenReader in;
    EXPECT_FALSE(in.open("/nonexistent/file.txt"));
    EXPECT_FALSE(in.opened());
    // A reader without a file is at its end, so a loop over its tokens stops at once.
    EXPECT_TRUE(in.atEnd());
}

// Only regular files are read: a folder, a pipe (which would block the open
// for ever) or a device (which never ends) counts as missing, with one line.
TEST(TokenReader, OnlyRegularFilesAreRead)
{
    testsupport::TempWorkDir dir("tokens");
    std::filesystem::create_directories("data/folder.txt");
    ASSERT_EQ(::mkfifo("data/pipe.txt", 0600), 0);
    dir.write("data/plain.txt", "a b");
    const struct {
        const char* path;
        const char* report;
    } cases[] = {{"data/folder.txt", "data/folder.txt is a folder"},
                 {"data/pipe.txt", "data/pipe.txt is a pipe"},
                 {"/dev/zero", "/dev/zero is a device"},
                 {"data/none.txt", ""}};
    // Each case gets its own capture and reader, so one case's report cannot satisfy another's
    // check.
    for (const auto& c : cases) {
        testsupport::CapturedErrors errors;
        TokenReader in;
        EXPECT_FALSE(in.open(c.path)) << c.path;
        EXPECT_TRUE(in.atEnd()) << c.path;
        const std::string err = errors.log();
        // An empty report marks the file that simply does not exist, which must be passed over
        // silently.
        if (*c.report == '\0') {
            EXPECT_EQ(err, "") << c.path;
        } else {
            EXPECT_NE(err.find(c.report), std::string::npos) << err;
            EXPECT_NE(err.find("counts as missing"), std::string::npos) << err;
        }
    }
    // The counterpart: a regular file in the same folder opens and reads normally.
    TokenReader in;
    ASSERT_TRUE(in.open("data/plain.txt"));
    std::string t;
    EXPECT_TRUE(in.next(t));
    EXPECT_EQ(t, "a");
}

// A hostile file cannot flood the error stream: a token is quoted by its
// printable start only, and after a few lines one line sums up the rest.
TEST(TokenReader, DiagnosticsAreShortPrintableAndSummedUp)
{
    // 1 << 20 is 1048576 bytes. The five bytes appended below (two control bytes and "[2J") make
    // the 1048581 that quote() must state: the full size, not the shortened one.
    const std::string huge(1 << 20, 'x');
    {
        testsupport::CapturedErrors errors;
        TokenReader in("", "h.txt");
        in.report("bad value " + TokenReader::quote(huge + "\x01\x1b[2J") + "; skipped");
        // This text skips quote(), so report() has to shorten it by itself.
        in.report("raw " + huge);
        in.report(std::string("control \x1b[31m\x07 bytes"));
        const std::string err = errors.log();
        std::istringstream lines(err);
        std::string line;
        int n = 0;
        while (std::getline(lines, line)) {
            ++n;
            EXPECT_LT(line.size(), 400u) << line.substr(0, 80);
            for (unsigned char c : line)
                EXPECT_TRUE(c >= 32 && c < 127) << static_cast<int>(c);
        }
        EXPECT_EQ(n, 3);
        EXPECT_NE(err.find("... (1048581 bytes)"), std::string::npos);
        // The words after the quoted token survive because quote() has already cut the token down.
        EXPECT_NE(err.find("; skipped"), std::string::npos);
    }
    {
        testsupport::CapturedErrors errors;
        TokenReader in("", "many.txt");
        for (int i = 0; i < 100000; ++i)
            in.report("unknown key \"k:\"");
        const std::string err = errors.log();
        // kMaxReports ordinary lines plus the one that sums up, however many reports follow.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), TokenReader::kMaxReports + 1);
        EXPECT_NE(err.find("many.txt:1: more problems in this file not reported"), std::string::npos);
    }
}

TEST(TokenReader, RewindReadsTheTextAgainAsANewReaderWould)
{
    testsupport::CapturedErrors errors;
    TokenReader in("a b\nc\n", "r.txt");
    std::string t;
    while (in.next(t)) {
    }
    // Goes past the cap on purpose: if rewind() kept the count, the report of the second pass
    // would be swallowed.
    for (int i = 0; i < TokenReader::kMaxReports + 5; ++i)
        in.report("first pass");
    in.rewind();
    EXPECT_FALSE(in.atEnd());
    ASSERT_TRUE(in.next(t));
    EXPECT_EQ(t, "a");
    EXPECT_EQ(in.where(), "r.txt:1");
    ASSERT_TRUE(in.next(t));
    ASSERT_TRUE(in.next(t));
    EXPECT_EQ(t, "c");
    // The newline after "c" is not counted yet, so the line is 2 and the report below carries it.
    EXPECT_EQ(in.line(), 2);
    // The second pass has its own diagnostics cap.
    in.report("second pass");
    EXPECT_NE(errors.log().find("r.txt:2: second pass"), std::string::npos);
}
