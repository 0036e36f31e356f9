/*
 * Checks the MD2 model reader and its drawing list, starting from a one-triangle model encoded in
 * memory. Tests read those bytes as they are or with single fields changed, then call emit, which
 * gives the vertices to send for a frame and a blend factor. Damaged input may fail in two ways:
 * reading returns 0, or it returns 1 with an error logged and emit gives nothing. The fixture
 * tests at the end use real files to see how ReadMD2Model finds a skin beside the model.
 */
#include "engine/Gtexture.h"
#include "engine/Md2Normals.h"
#include "engine/Texture.h"
#include "engine/md2_model_t.h"

#include "assemble/Md2Writer.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using testsupport::TempWorkDir;

namespace {

// One triangle, two key frames: the second lifts the top corner by 2.
assemble::Md2Model triangleModel()
{
    assemble::Md2Model m;
    // Each corner is a vertex index with its s and t. The positions come from the frames, which
    // share this one triangle.
    m.triangles.push_back({{{0, 0.0f, 0.25f}, {1, 1.0f, 0.25f}, {2, 0.5f, 1.0f}}});
    m.frames.push_back({{0, 0, 0}, {4, 0, 0}, {0, 0, 4}});
    m.frames.push_back({{0, 0, 0}, {4, 0, 0}, {0, 0, 6}});
    return m;
}

// Stores the value lowest byte first, as MD2 files do: 1000 becomes E8 03 00 00. The cast to
// unsigned gives negative values a defined shift. Four bytes must exist at the offset.
void setInt(std::string& bytes, size_t offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

int32_t getInt(const std::string& bytes, size_t offset)
{
    uint32_t v = 0;
    // The inner cast matters where char is signed: without it a byte such as FF would widen to all
    // ones and spoil the higher bytes.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

int read(md2_model_t& model, const std::string& bytes)
{
    return model.readFromBytes("data/models/md2/t.md2", reinterpret_cast<const uint8_t*>(bytes.data()),
                               bytes.size());
}

// Header field offsets.
enum Field { kFrameSize = 16, kNumVertices = 24, kNumGlcmds = 36, kNumFrames = 40, kOffsetFrames = 56, kOffsetGlcmds = 60 };

TEST(Md2, ReadsFramesAndDrawsThroughTheCommandList)
{
    const std::string bytes = assemble::encodeMd2(triangleModel());
    md2_model_t model;
    ASSERT_EQ(read(model, bytes), 1);
    EXPECT_EQ(model.header.version, 8);
    EXPECT_EQ(model.header.num_vertices, 3);
    EXPECT_EQ(model.frameCount(), 2);

    const auto first = model.emit(0, 0);
    // One group of three vertices; the first carries the group start and is marked as a strip, not
    // a fan.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_TRUE(first[0].groupStart);
    EXPECT_FALSE(first[0].fan);
    // t is flipped: 0.25 in the file is sent as 0.75.
    EXPECT_FLOAT_EQ(first[0].t, 0.75f);
    EXPECT_FLOAT_EQ(first[2].s, 0.5f);
    EXPECT_FLOAT_EQ(first[2].t, 0.0f);
    // Positions are stored as one scaled byte per axis, so they come back close to the original
    // and not equal to it.
    EXPECT_NEAR(first[1].position[0], 4.0f, 0.02f);
    EXPECT_NEAR(first[2].position[2], 4.0f, 0.02f);
    // The normal of the triangle (x, z plane, counter-clockwise seen from -y).
    EXPECT_LT(first[0].normal[1], -0.9f);

    const auto last = model.emit(1, 0);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_NEAR(last[2].position[2], 6.0f, 0.03f);
    // Halfway between the frames the top corner lies between 4 and 6, so at 5.
    const auto half = model.emit(0, 0.5f);
    EXPECT_NEAR(half[2].position[2], 5.0f, 0.03f);
    // No frame after the last one: blending is ignored.
    EXPECT_NEAR(model.emit(1, 0.5f)[2].position[2], 6.0f, 0.03f);

    // The model has frames 0 and 1; 2 and -1 lie just outside and give an empty list.
    EXPECT_TRUE(model.emit(2, 0).empty());
    EXPECT_TRUE(model.emit(-1, 0).empty());
}

TEST(Md2, RefusesBadMagicAndVersion)
{
    const std::string good = assemble::encodeMd2(triangleModel());
    std::string magic = good;
    magic[0] = 'X';
    std::string version7 = good;
    // The version is the second integer of the header, right after the four magic bytes.
    setInt(version7, 4, 7);
    for (const std::string& bytes : {magic, version7}) {
        md2_model_t model;
        testsupport::CapturedErrors capture;
        EXPECT_EQ(read(model, bytes), 0);
        EXPECT_NE(capture.end().find("error: bad version! \n"), std::string::npos);
        // A refused model is left empty and can still be asked to draw.
        EXPECT_EQ(model.frameCount(), 0);
        EXPECT_TRUE(model.emit(0, 0).empty());
    }
}

TEST(Md2, HostileHeadersAreRefusedOrCut)
{
    const std::string good = assemble::encodeMd2(triangleModel());
    const int32_t framesAt = getInt(good, kOffsetFrames);
    const int32_t glcmdsAt = getInt(good, kOffsetGlcmds);
    // A result of 0 means that reading refused the bytes. A result of 1 with drawn 0 means that
    // the model loads but its command list can't be used.
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        size_t drawn; // vertices frame 0 sends
    };
    // Works on a copy, so a case differs from the good model in one field alone.
    auto with = [&](int field, int32_t value) {
        std::string b = good;
        setInt(b, field, value);
        return b;
    };
    // The large values aim at the size arithmetic: 1 << 30 vertices of 4 bytes make 2^32, which
    // wraps to 0 in 32 bits and would then seem to fit. The cut at framesAt + 20 falls inside the
    // first frame's 40-byte header. The frame size in the file is not relied on, so -1 still draws
    // three vertices.
    std::vector<Case> cases = {
        {"truncatedHeader", good.substr(0, 40), 0, 0},
        {"truncatedFrames", good.substr(0, static_cast<size_t>(framesAt) + 20), 0, 0},
        {"truncatedCommands", good.substr(0, good.size() - 8), 0, 0},
        {"negativeVertices", with(kNumVertices, -3), 0, 0},
        {"hugeVertices", with(kNumVertices, 1 << 30), 0, 0},
        {"negativeFrames", with(kNumFrames, -1), 0, 0},
        {"hugeFrames", with(kNumFrames, 0x7FFFFFFF), 0, 0},
        {"framesBeyondEnd", with(kOffsetFrames, static_cast<int32_t>(good.size())), 0, 0},
        {"negativeOffset", with(kOffsetGlcmds, -4), 0, 0},
        {"overflowingOffset", with(kOffsetFrames, 0x7FFFFFF0), 0, 0},
        {"hugeCommandCount", with(kNumGlcmds, 1 << 24), 0, 0},
        {"ignoredFrameSize", with(kFrameSize, -1), 1, 3},
    };
    {
        // A group count running past the list: drawing stops before it.
        std::string b = good;
        // The first integer of the list is the vertex count of the first group, negative for a
        // fan. A count of 1000 needs far more data than the list holds.
        setInt(b, glcmdsAt, 1000);
        cases.push_back({"groupPastTheEnd", b, 1, 0});
        b = good;
        // The one count whose sign can't be flipped within 32 bits, so taking its absolute value
        // as an int would overflow.
        setInt(b, glcmdsAt, INT32_MIN);
        cases.push_back({"minimumCount", b, 1, 0});
        // A vertex index beyond the model.
        b = good;
        // Skips the count, s and t to reach the first vertex index. Valid indexes are 0 to 2, so 3
        // is the first one too high.
        setInt(b, glcmdsAt + 4 * 3, 3);
        cases.push_back({"vertexIndexOut", b, 1, 0});
        b = good;
        setInt(b, glcmdsAt + 4 * 3, -1);
        cases.push_back({"vertexIndexNegative", b, 1, 0});
        // A normal index beyond the table is drawn with a table entry.
        b = good;
        // 40 bytes of frame header and three coordinate bytes lie before the first vertex's normal
        // index. The table has 162 entries, so 200 is beyond it.
        b[static_cast<size_t>(framesAt) + 40 + 3] = static_cast<char>(200);
        cases.push_back({"normalOut", b, 1, 3});
    }
    for (const Case& c : cases) {
        md2_model_t model;
        testsupport::CapturedErrors capture;
        EXPECT_EQ(read(model, c.bytes), c.result) << c.name;
        // The log is closed before the first emit, so a bad command list has to be reported while
        // reading, not when drawing.
        const std::string log = capture.end();
        EXPECT_EQ(model.emit(0, 0).size(), c.drawn) << c.name << ": " << log;
        if (c.result == 0 || c.drawn == 0) {
            EXPECT_NE(log.find("error: "), std::string::npos) << c.name;
        }
        // The absolute parts of a unit vector add up to at most about 1.73, so a sum above 2 would
        // mean values from outside the table.
        for (const auto& e : model.emit(0, 0))
            EXPECT_LE(std::fabs(e.normal[0]) + std::fabs(e.normal[1]) + std::fabs(e.normal[2]), 2.0f) << c.name;
    }
}

TEST(Md2, NormalTableHoldsUnitDirections)
{
    const auto& table = md2normals::table();
    for (const auto& n : table)
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-5);
    // The length of the given vector must not matter, only its direction. Straight up is itself a
    // table entry, so the nearest one matches it almost exactly.
    EXPECT_EQ(md2normals::nearest(0, 0, 1), md2normals::nearest(0, 0, 5));
    const auto& up = table[md2normals::nearest(0, 0, 1)];
    EXPECT_NEAR(up[2], 1.0, 1e-6);
}

// A vertex's normal byte selects an entry of the format's fixed table, so a
// model made by any other tool lights the same way here.
TEST(Md2, NormalByteDecodesToTheFormatsFixedNormal)
{
    struct Case
    {
        uint8_t index;
        float normal[3];
    };
    // Includes both ends of the table, 0 and 161, so a shifted or shortened table would show.
    const Case cases[] = {
        {0, {-0.525731f, 0.0f, 0.850651f}},   {5, {0.0f, 0.0f, 1.0f}},
        {32, {0.0f, 1.0f, 0.0f}},             {84, {0.0f, 0.0f, -1.0f}},
        {100, {0.716567f, -0.681718f, -0.147621f}}, {161, {-0.688191f, -0.587785f, -0.425325f}},
    };
    for (const Case& c : cases) {
        std::string bytes = assemble::encodeMd2(triangleModel());
        const size_t framesAt = static_cast<size_t>(getInt(bytes, kOffsetFrames));
        // Every vertex of the first frame gets the normal byte under test.
        for (int v = 0; v < 3; ++v)
            bytes[framesAt + 40 + 4 * v + 3] = static_cast<char>(c.index);
        md2_model_t model;
        ASSERT_EQ(read(model, bytes), 1);
        // Blend 0 on frame 0 leaves the second frame out, so the drawn normal is the table entry
        // itself.
        const auto drawn = model.emit(0, 0);
        ASSERT_EQ(drawn.size(), 3u);
        for (const auto& e : drawn)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(e.normal[axis], c.normal[axis], 1e-6) << "index " << int(c.index) << " axis " << axis;
    }
}

class Md2FileTest : public ::testing::Test
{
protected:
    // dir and errors are members and so ready before this body runs: the cache is made inside the
    // temporary directory, and its message about the fallback picture is captured.
    Md2FileTest() : dir("md2") { gtext = new Gtexture; }
    // The fixture owns the cache. Models are locals of the test bodies, so they are gone before
    // the cache they point to is deleted.
    ~Md2FileTest() override { delete gtext; }
    std::string log() { return errors.log(); }
    TempWorkDir dir;
    testsupport::CapturedErrors errors;
    Gtexture* gtext;
};

TEST_F(Md2FileTest, SkinIsFoundByNameBesideTheModel)
{
    const std::string bytes = assemble::encodeMd2(triangleModel());
    dir.write("data/models/md2/x.md2", bytes);
    // Not real image data, but enough here: the skin is chosen by file name, and the texture is
    // cached even if it can't be loaded.
    dir.write("data/models/md2/x.png", "picture");
    dir.write("data/models/md2/x.jpg", "picture");
    dir.write("data/models/md2/x.dds", "picture");
    // Shares only the start of the name; the part before the extension has to match in full.
    dir.write("data/models/md2/xy.png", "picture");
    md2_model_t model;
    model.setGtext(gtext);
    // Empties the log of the fixture's own message, so that the text read next starts with the MD2
    // line.
    log();
    ASSERT_EQ(model.ReadMD2Model("data/models/md2/x.md2"), 1);
    const std::string text = log();
    EXPECT_EQ(text.rfind("MD2 data/models/md2/x.md2...", 0), 0u) << text;
    EXPECT_NE(text.find("texture data/models/md2/x.png\n"), std::string::npos) << text;
    EXPECT_NE(text.find("texture data/models/md2/x.jpg\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("x.dds"), std::string::npos) << text;
    EXPECT_EQ(text.find("xy.png"), std::string::npos) << text;
    EXPECT_NE(text.find("TEXTURE LOAD MD2"), std::string::npos);
    // Names are listed in order, so the last match is x.png.
    ASSERT_NE(model.getTexture(), nullptr);
    EXPECT_EQ(model.getTexture()->getChemin(), "data/models/md2/x.png");
    EXPECT_EQ(model.repertoire, "data/models/md2/x.md2");
}

TEST_F(Md2FileTest, ModelOutsideTheSkinFolderHasNoSkin)
{
    // A matching picture lies both beside this model and in the md2 folder, yet neither is taken.
    // The model itself still loads.
    dir.write("data/models/x.md2", assemble::encodeMd2(triangleModel()));
    dir.write("data/models/md2/x.png", "picture");
    dir.write("data/models/x.png", "picture");
    md2_model_t model;
    model.setGtext(gtext);
    EXPECT_EQ(model.ReadMD2Model("data/models/x.md2"), 1);
    EXPECT_EQ(model.getTexture(), nullptr);
    EXPECT_EQ(model.frameCount(), 2);
}

TEST_F(Md2FileTest, MissingFileKeepsTheSkin)
{
    // The skin exists without its model. It is looked up from the path, so it is set although the
    // model can't be opened, and repertoire keeps the path that was asked for.
    dir.write("data/models/md2/gone.png", "picture");
    md2_model_t model;
    model.setGtext(gtext);
    log();
    EXPECT_EQ(model.ReadMD2Model("data/models/md2/gone.md2"), 0);
    EXPECT_NE(log().find("error: couldn't open data/models/md2/gone.md2"), std::string::npos);
    EXPECT_NE(model.getTexture(), nullptr);
    EXPECT_EQ(model.frameCount(), 0);
    EXPECT_EQ(model.repertoire, "data/models/md2/gone.md2");
}

} // namespace
