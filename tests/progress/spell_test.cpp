// Spells: the table of ids, cooldowns on a fake clock, the invalid spell.
#include "progress/Spell.h"

#include "engine/GTemps.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

// Checks spell ids, damage and cooldowns on a clock that moves only when a test adds to g_now, so
// limits can be hit to the millisecond. The constructor sets the time before a test creates its
// Spell, because the first cooldown runs from creation; the destructor takes the fake clock out
// again.
class SpellTest : public ::testing::Test
{
protected:
    SpellTest()
    {
        g_now = 50000;
        GTemps::setClock(&fakeClock);
    }
    ~SpellTest() override { GTemps::setClock(nullptr); }
};

TEST_F(SpellTest, TableOfIds)
{
    const struct
    {
        // Ids outside 0 to 3 all become -1 with no damage and no cooldown; 4 is the first past the
        // end.
        int id, attendu, dmg, cd;
    } cas[] = {{0, 0, 3, 5000},  {1, 1, 20, 3000},  {2, 2, 1, 6000}, {3, 3, 0, 10000},
               {4, -1, 0, 0},    {-1, -1, 0, 0},    {-7, -1, 0, 0},  {1000, -1, 0, 0}};
    for (const auto& c : cas) {
        Spell s(c.id);
        EXPECT_EQ(s.getID(), c.attendu) << c.id;
        EXPECT_EQ(s.getDmg(), c.dmg) << c.id;
        EXPECT_EQ(s.getCooldown(), c.cd) << c.id;
    }
}

TEST_F(SpellTest, NewSpellWaitsForItsCooldownThenEachCastStartsItAgain)
{
    Spell s(1);  // 3000 ms
    EXPECT_FALSE(s.cast());
    g_now += 2999;
    EXPECT_FALSE(s.cast());
    // The cast refused at 2999 ms did not restart the wait: 1 ms more makes 3000 and is enough.
    g_now += 1;
    EXPECT_TRUE(s.cast());
    EXPECT_FALSE(s.cast());
    g_now += 2999;
    EXPECT_FALSE(s.cast());
    g_now += 1;
    EXPECT_TRUE(s.cast());
}

TEST_F(SpellTest, PercentCooldownRisesTo100)
{
    Spell s(1);
    g_now += 3000;
    ASSERT_TRUE(s.cast());
    EXPECT_EQ(s.percentCooldown(), 0);
    g_now += 1500;
    EXPECT_EQ(s.percentCooldown(), 50);
    g_now += 1499;
    // 2999 of 3000 ms is 99.97 percent, cut down to 99, so 100 appears only when the spell is
    // ready.
    EXPECT_EQ(s.percentCooldown(), 99);
    g_now += 1;
    EXPECT_EQ(s.percentCooldown(), 100);
    g_now += 100000;
    EXPECT_EQ(s.percentCooldown(), 100);
}

TEST_F(SpellTest, TheWaitLeftFallsToZeroWhenTheSpellCanBeCast)
{
    Spell s(2);  // 6000 ms
    EXPECT_EQ(s.resteCooldown(), 6000);
    g_now += 6000;
    EXPECT_EQ(s.resteCooldown(), 0);
    ASSERT_TRUE(s.cast());
    g_now += 2500;
    EXPECT_EQ(s.resteCooldown(), 3500);
    g_now += 3499;
    EXPECT_EQ(s.resteCooldown(), 1);
    EXPECT_FALSE(s.cast());
    g_now += 1;
    EXPECT_EQ(s.resteCooldown(), 0);
    EXPECT_EQ(Spell(9).resteCooldown(), 0);
}

TEST_F(SpellTest, InvalidSpellHasNoCooldown)
{
    Spell s(9);
    EXPECT_EQ(s.percentCooldown(), 100);
    // With a cooldown of 0, two casts succeed at the same instant.
    EXPECT_TRUE(s.cast());
    EXPECT_TRUE(s.cast());
    EXPECT_EQ(s.percentCooldown(), 100);
}

} // namespace
