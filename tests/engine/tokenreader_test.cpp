#include <gtest/gtest.h>

#include "engine/TokenReader.h"

TEST(TokenReader, SplitsOnAnyWhiteSpaceAndCountsLines)
{
    TokenReader in("@ objet:\n  x: 2\ty: -3.5\r\n\n@", "m.txt");
    std::string t;
    ASSERT_TRUE(in.next(t));
    EXPECT_EQ(t, "@");
    ASSERT_TRUE(in.next(t));
    EXPECT_EQ(t, "objet:");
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
    const Case cases[] = {
        {"12", true, true},   {"-7", true, true},     {"+3", true, true},      {"1.5", false, true},
        {"1e3", false, true}, {"abc", false, false},  {"12abc", false, false}, {"nan", false, false},
        {"inf", false, false}, {"1e999", false, false}, {"99999999999", false, true}, {"-", false, false},
    };
    for (const auto& c : cases) {
        TokenReader ints(c.token, "t");
        int i = 0;
        EXPECT_EQ(ints.nextInt(i), c.isInt) << c.token;
        TokenReader in(c.token, "t");
        double d = 0;
        EXPECT_EQ(in.nextDouble(d), c.isDouble) << c.token;
        std::string rest;
        EXPECT_EQ(in.next(rest), !c.isDouble) << c.token;
    }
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
    testing::internal::CaptureStderr();
    ASSERT_TRUE(in.nextQuoted(text));
    EXPECT_EQ(text, "open to the end");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("d.txt:2: unclosed quote"), std::string::npos);
    EXPECT_TRUE(in.atEnd());
}

TEST(TokenReader, MissingFileIsNotOpened)
{
    TokenReader in;
    EXPECT_FALSE(in.open("/nonexistent/file.txt"));
    EXPECT_FALSE(in.opened());
    EXPECT_TRUE(in.atEnd());
}
