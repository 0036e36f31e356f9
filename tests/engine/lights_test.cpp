/*
 * Checks how lights are read from map text, changed through the setters and written back. Most
 * reading tests go through readOne, which plays the part of the map loader: it adds a light, takes
 * the type token off the reader and lets readLight fill the light named "last". The marker @ ends
 * a record when reading and starts a line when writing, and the round trip depends on those two
 * fitting together.
 */
#include "engine/Lights.h"
#include "engine/TokenReader.h"
#include "support/CapturedErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads one light record the way the map loader does: after the type token.
Light readOne(const std::string& text, std::string* following = nullptr)
{
    Lights lights;
    // readLight fills a light that is already in the list, so one has to be added first.
    lights.addLight();
    TokenReader reader(text, "map.txt");
    std::string type;
    reader.next(type);  // "light:"
    lights.readLight("last", reader);
    // The token left after the record shows exactly how far readLight went.
    if (following)
        reader.next(*following);
    return lights.getLights().back();
}

TEST(Lights, ReadsKeysInAnyOrderAndKeepsDefaults)
{
    struct Case
    {
        const char* line;
        double x, y, z, at;
        int r, g, b;
    };
    // Each row gives the line, then x, y, z, at and the colours r, g, b. Keys left out keep 0, 0.1
    // and 255, and a colour of 300 is not clamped. In "bar 3 y: 4" both bar and 3 are skipped as
    // unknown, so y is still read.
    const Case cases[] = {
        {"light: x: 3 y: 4 z: 5 @ block", 3, 4, 5, 0.1, 255, 255, 255},
        {"light: at: 0.5 cb: 10 z: -2 cg: 20 y: 1 cr: 30 x: 7 @", 7, 1, -2, 0.5, 30, 20, 10},
        {"light: cr: 300 @", 0, 0, 0, 0.1, 300, 255, 255},
        {"light: x! 9 y? 8 @", 9, 8, 0, 0.1, 255, 255, 255},         // the key is the token minus its last character
        {"light: foo: 1 x: 2 bar 3 y: 4 @", 2, 4, 0, 0.1, 255, 255, 255}, // unknown tokens are skipped
        {"light:", 0, 0, 0, 0.1, 255, 255, 255},
    };
    for (const Case& c : cases) {
        const Light l = readOne(c.line);
        EXPECT_DOUBLE_EQ(l.x, c.x) << c.line;
        EXPECT_DOUBLE_EQ(l.y, c.y) << c.line;
        EXPECT_DOUBLE_EQ(l.z, c.z) << c.line;
        EXPECT_DOUBLE_EQ(l.at, c.at) << c.line;
        EXPECT_EQ(l.r, c.r) << c.line;
        EXPECT_EQ(l.g, c.g) << c.line;
        EXPECT_EQ(l.b, c.b) << c.line;
        EXPECT_DOUBLE_EQ(l.alpha, 1.0);
    }
}

TEST(Lights, RecordEndsAfterTheNextMarker)
{
    std::string next;
    // The marker itself is consumed, so the next token is "block", and the second x: is not taken
    // for this light.
    readOne("light: x: 1 @ block x: 5", &next);
    EXPECT_EQ(next, "block");
}

TEST(Lights, BadValueEndsTheRecordWithADiagnosticAndIsNotConsumed)
{
    testsupport::CapturedErrors capture;
    std::string next;
    const Light l = readOne("light: x: 1 y: oops z: 3 @", &next);
    const std::string err = capture.end();
    EXPECT_DOUBLE_EQ(l.x, 1);
    EXPECT_DOUBLE_EQ(l.y, 0);
    EXPECT_DOUBLE_EQ(l.z, 0);
    // The bad value stays in the reader for the caller. Reading stops there, so x keeps its 1,
    // while y and the later z keep their default 0.
    EXPECT_EQ(next, "oops");
    EXPECT_NE(err.find("map.txt:1"), std::string::npos) << err;
    EXPECT_NE(err.find("oops"), std::string::npos) << err;
}

TEST(Lights, OtherNamesConsumeTheRecordAndChangeNothing)
{
    Lights lights;
    lights.addLight();
    TokenReader reader("x: 3 cr: 1 @ next", "map.txt");
    // "first" matches no light, but the tokens up to the marker are still used up, so the caller
    // stays in step with the text.
    lights.readLight("first", reader);
    std::string next;
    reader.next(next);
    EXPECT_EQ(next, "next");
    EXPECT_DOUBLE_EQ(lights.getLights()[0].x, 0);
    EXPECT_EQ(lights.getLights()[0].r, 255);
    // Setters on an empty list do nothing.
    Lights empty;
    empty.setX("last", 1);
    empty.setR("last", 1);
    EXPECT_TRUE(empty.getLights().empty());
}

TEST(Lights, LineFormatAndColourTruncation)
{
    Lights lights;
    lights.addLight();
    lights.setX("last", 1.5);
    lights.setY("last", -2);
    lights.setZ("last", 1234567.0);
    lights.setAT("last", 0.000001);
    // Colours are cut towards zero and not clamped: 12.9 becomes 12 and -3.7 becomes -3. Positions
    // keep six significant digits in the written line.
    lights.setR("last", 12.9);
    lights.setG("last", -3.7);
    lights.setB("last", 0);
    EXPECT_EQ(Lights::ecrireLight(lights.getLights()[0]),
              "@ light: x: 1.5 y: -2 z: 1.23457e+06 cr: 12 cg: -3 cb: 0 at: 1e-06");
}

TEST(Lights, WrittenLinesReadBackUnchanged)
{
    // The process number keeps test programs running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("orvane-lights-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string chemin = (dir / "map").string();
    {
        // Text that is already there must survive: the reader below meets these two tokens before
        // the first "@". writeLights adds the .txt itself, so it is given the path without it.
        std::ofstream(chemin + ".txt") << "settings: x\n";
    }
    Lights lights;
    for (int i = 0; i < 9; ++i) {  // more than the seven that shine: all are kept
        lights.addLight();
        lights.setX("last", i * 1.25);
        lights.setY("last", -i);
        lights.setZ("last", 0.1 * i);
        lights.setAT("last", 0.05 + i);
        lights.setR("last", 10 * i);
        lights.setG("last", 300);
        lights.setB("last", 7);
    }
    ASSERT_TRUE(lights.writeLights(chemin));

    TokenReader reader;
    ASSERT_TRUE(reader.open(chemin + ".txt"));
    std::string token;
    reader.next(token);
    reader.next(token);
    ASSERT_TRUE(reader.next(token));
    ASSERT_EQ(token, "@");
    Lights back;
    // Written lines begin with "@", so the marker that ends one record belongs to the next line,
    // and the last record ends with the file. The loop therefore meets "light:" each time.
    while (reader.next(token)) {
        ASSERT_EQ(token, "light:");
        back.addLight();
        back.readLight("last", reader);
    }
    ASSERT_EQ(back.getLights().size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        const Light& a = lights.getLights()[i];
        const Light& b = back.getLights()[i];
        // Compared in written form, because digits beyond the sixth are lost on the way.
        EXPECT_EQ(Lights::ecrireLight(a), Lights::ecrireLight(b));
        EXPECT_NEAR(a.x, b.x, 1e-5);
        EXPECT_EQ(a.r, b.r);
    }
    fs::remove_all(dir);
}

TEST(Lights, UnwritableFileIsReported)
{
    Lights lights;
    lights.addLight();
    testsupport::CapturedErrors capture;
    EXPECT_FALSE(lights.writeLights("/nonexistent-dir-orvane/map"));
    EXPECT_EQ(capture.end(), "can't open file. /nonexistent-dir-orvane/map.txt\n");
}

} // namespace
