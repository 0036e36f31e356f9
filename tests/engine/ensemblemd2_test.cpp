#include "engine/EnsembleMD2.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/md2_model_t.h"
#include "support/CapturedErrors.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Frames shown by successive Animate calls, each after adding `step` to the
// fraction the way display does (ft 1).
std::vector<int> run(EnsembleMD2& set, int start, int end, double vit, int calls)
{
    std::vector<int> shown;
    set.ft = 1;
    for (int i = 0; i < calls; ++i) {
        set.freezAll(false);
        set.setAfficherRendu(false);
        set.display(start, end, vit, -1);
        shown.push_back(set.cur_frame);
    }
    return shown;
}

TEST(EnsembleMD2, AnimateCyclesStrictlyInsideTheRange)
{
    EnsembleMD2 set;
    // vit 0.2: one whole frame per call.
    const auto shown = run(set, 1, 49, 0.2, 50);
    EXPECT_EQ(shown.front(), 3); // counter 0 -> 2, then one step
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i)
        expected.push_back(2 + (i + 1) % 47);
    EXPECT_EQ(shown, expected);
    for (int f : shown) {
        EXPECT_GE(f, 2);
        EXPECT_LE(f, 48);
    }
}

TEST(EnsembleMD2, HalfFramesAndRangeChanges)
{
    EnsembleMD2 set;
    EXPECT_EQ(run(set, 1, 49, 0.1, 4), (std::vector<int>{2, 3, 3, 4}));
    // A new range: the counter outside it jumps to start + 1 at once.
    EXPECT_EQ(run(set, 250, 251, 0, 3), (std::vector<int>{251, 251, 251}));
    // start == end shows start + 1 once the counter got there.
    EXPECT_EQ(run(set, 10, 10, 0.2, 2), (std::vector<int>{11, 11}));
}

TEST(EnsembleMD2, FrozenSetKeepsItsFrameAndHugeSpeedsStayBounded)
{
    EnsembleMD2 set;
    run(set, 1, 10, 0.2, 3);
    const int frame = set.cur_frame;
    set.freezAll(true);
    set.ft = 1;
    set.display(100, 200, 0.5, -1);
    EXPECT_EQ(set.cur_frame, frame);

    EnsembleMD2 fast;
    fast.ft = 1;
    fast.display(0, 40, 1e12, -1);
    EXPECT_GE(fast.cur_frame, 1);
    EXPECT_LE(fast.cur_frame, 39);
    fast.display(0, 40, 1e300 * 1e300, -1);
    EXPECT_GE(fast.cur_frame, 1);
    EXPECT_LE(fast.cur_frame, 39);
    fast.display(0, 40, -5, -1);
    EXPECT_GE(fast.cur_frame, 1);
}

// A frame event counted the way its owner counts it: each advance reports
// the frames stepped onto. Over the same span of time, at any frame factor,
// the punch's frame 268 (range 255 to 275 at 0.12) is passed once per lap of
// the animation, never lost when a drawing skips it, never doubled when
// several drawings show it.
TEST(EnsembleMD2, EachFramePassedOncePerLapAtAnyFrameFactor)
{
    struct Cas
    {
        double ft;  // frame factor of each drawing
    } cas[] = {{1.0}, {0.5}, {16.67 / 15}, {6.94 / 15}, {1.0 / 15}, {3.0}};
    for (const Cas& c : cas) {
        EnsembleMD2 set;
        set.setAfficherRendu(false);
        set.ft = c.ft;
        // 0.12 x 5 = 0.6 frames a step of 15 ms; a lap (256..274) is 19
        // frames: 475 ms. Five laps and a bit over half of one.
        const int drawings = static_cast<int>(5.6 * 19 / (0.6 * c.ft));
        int passe268 = 0, passe256 = 0, spans = 0, montre268 = 0;
        for (int i = 0; i < drawings; ++i) {
            set.display(255, 275, 0.12, -1);
            passe268 += set.passages(268);
            passe256 += set.passages(256);
            spans += set.passages(268, 270);
            montre268 += set.cur_frame == 268;
            for (int f : set.framesPassees()) {
                EXPECT_GE(f, 256);
                EXPECT_LE(f, 274);
            }
        }
        // The first drawing steps onto 256 (the jump into the range), then
        // 5 more laps start on it; 268 lies 12 frames into each lap, so the
        // sixth lap ends before it.
        EXPECT_EQ(passe256, 6) << "ft " << c.ft;
        EXPECT_EQ(passe268, 5) << "ft " << c.ft;
        EXPECT_EQ(spans, 5) << "ft " << c.ft;
        if (c.ft > 1.7) {
            EXPECT_LT(montre268, 5) << "some drawings skip the frame";
        }
        if (c.ft < 0.5) {
            EXPECT_GT(montre268, 5) << "some drawings show it twice";
        }
    }
}

TEST(EnsembleMD2, FrozenHeldOrRestartedSetsPassFramesAsTheyAreSteppedOnto)
{
    EnsembleMD2 set;
    set.setAfficherRendu(false);
    set.ft = 1;
    set.display(1, 49, 0.2, -1);
    EXPECT_EQ(set.framesPassees(), (std::vector<int>{2, 3}));  // the jump, then one step
    set.freezAll(true);
    set.display(1, 49, 0.2, -1);
    EXPECT_TRUE(set.framesPassees().empty());
    set.freezAll(false);
    // Held (speed 0) on its frame: passed once, when it got there.
    set.display(10, 10, 0, -1);
    EXPECT_EQ(set.framesPassees(), (std::vector<int>{11}));
    set.display(10, 10, 0, -1);
    EXPECT_TRUE(set.framesPassees().empty());
    // Started again: the next advance steps onto start + 1 anew, even
    // inside the same range.
    set.display(1, 49, 0.2, -1);
    set.display(1, 49, 0.2, -1);
    set.recommencer();
    set.display(1, 49, 0.2, -1);
    EXPECT_EQ(set.framesPassees(), (std::vector<int>{2, 3}));
    EXPECT_EQ(set.passages(2), 1);
    // A span entered from outside counts once however many of its frames
    // were stepped onto.
    EXPECT_EQ(set.passages(1, 5), 1);
    set.display(1, 49, 0.2, -1);
    EXPECT_EQ(set.passages(1, 5), 0) << "already inside";
}

TEST(EnsembleMD2, PartsScaleAndWrite)
{
    testsupport::CapturedErrors capture;
    Gtexture gtext;
    md2_model_t a, b;
    a.repertoire = "data/models/md2/a.md2";
    b.repertoire = "data/models/md2/b.md2";
    gtext.addTexture("data/models/md2/a-own.png");
    Texture* own = gtext.getTexture("data/models/md2/a-own.png");
    capture.end();

    EnsembleMD2 set;
    set.setGtext(&gtext);
    set.randomizeFrame(5, 9);
    EXPECT_EQ(set.cur_frame, 0); // an empty set is left alone
    set.setLastMD2Text(own);     // nothing to set
    set.addMD2(nullptr, 3);
    EXPECT_EQ(set.size(), 0);

    set.addMD2(&a, 1.2);
    set.setLastMD2Text(own);
    set.addMD2(&b, 0.5);
    set.addMD2(&a, 0.7);
    EXPECT_EQ(set.size(), 2);
    EXPECT_DOUBLE_EQ(set.getScaleMesh(), 1.2);

    std::ostringstream line;
    set.write(&line);
    // b has no texture and no skin: only its model path.
    EXPECT_EQ(line.str(), " md2: data/models/md2/a.md2 tmd2: data/models/md2/a-own.png md2: data/models/md2/b.md2");

    set.randomizeFrame(5, 9);
    EXPECT_GE(set.cur_frame, 5);
    EXPECT_LE(set.cur_frame, 9);
    EXPECT_EQ(set.cur_frame, set.getFrame());

    EnsembleMD2 copy = set;
    EXPECT_EQ(copy.parts()[0].m, &a);
    set.clear();
    EXPECT_EQ(set.size(), 0);
    std::ostringstream empty;
    set.write(&empty);
    EXPECT_EQ(empty.str(), "");

    EnsembleMD2 unit;
    unit.addMD2(&a, 1);
    unit.addMD2(&b, 0.5);
    EXPECT_DOUBLE_EQ(unit.getScaleMesh(), 0.5);
}

} // namespace
