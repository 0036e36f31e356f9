// The progress record in memory: defaults, resets, worlds, taken gems, slots,
// spells and the challenge score.
#include "progress/World.h"

#include "engine/GTemps.h"
#include "game/ProgressTestObjects.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <climits>

// A namespace of its own (not an anonymous one): the stand-ins named below
// hide the classes of the same names only here when this file is compiled
// together with others.
namespace world_test {

using progresstest::Ouvrable;

using testsupport::fakeClock;
using testsupport::g_now;

// Exercises the player's progress record by setting its public members, calling one operation and
// reading the result back. The fixture replaces the game's clock with a fake one held at 10000, so
// no result depends on real time, and detaches it after each test. Each test builds its own World,
// so the clock is the only state shared between them. Where a test calls setWorld or setMap before
// recording a gem or slot, that order matters, because entries carry the place current at that
// moment.
class WorldTest : public ::testing::Test
{
protected:
    WorldTest()
    {
        g_now = 10000;
        GTemps::setClock(&fakeClock);
    }
    ~WorldTest() override { GTemps::setClock(nullptr); }
};

TEST_F(WorldTest, Defaults)
{
    World w;
    EXPECT_EQ(w.herosvie, 10);
    // The constructor's place and ten hearts are not those of resetStats, which gives four hearts
    // at (43.5, 93.5, 8).
    EXPECT_EQ(w.getHerosPos(), Vector3D(34, 18, 8));
    EXPECT_EQ(w.moment, "day");
    EXPECT_EQ(w.fichier_save, "data/save/save1.txt");
    EXPECT_EQ(w.mode, "adventure");
    EXPECT_FALSE(w.winlvl);
    EXPECT_EQ(w.getWorld(), 0);
    EXPECT_EQ(w.getMap(), "");
    EXPECT_TRUE(w.spells.empty());
    EXPECT_EQ(w.selectedSpell, 0);
    EXPECT_EQ(w.timeplayed, 0);
}

TEST_F(WorldTest, ResetStatsKeepsTheMapAndEmptiesTheSlots)
{
    World w;
    w.setMap("data/maps/adventure/a");
    Objet o;
    o.setID(3);
    w.addSlot(&o);
    // These values all differ from what the reset gives, so a field it skipped would show up
    // below.
    w.herosvie = 1;
    w.herosmanamax = 6;
    w.gauntlet = w.fairy = true;
    w.moment = "night";
    w.timeplayed = 500;
    w.selectedSpell = 2;
    w.resetStats();
    EXPECT_EQ(w.getMap(), "data/maps/adventure/a");
    EXPECT_TRUE(w.getSlots().empty());
    EXPECT_EQ(w.getHerosPos(), Vector3D(43.5, 93.5, 8));
    EXPECT_EQ(w.herosvie, 4);
    EXPECT_EQ(w.herosviemax, 4);
    EXPECT_EQ(w.herosmana, 0);
    EXPECT_EQ(w.herosmanamax, 0);
    EXPECT_EQ(w.selectedSpell, 0);
    EXPECT_EQ(w.timeplayed, 0);
    EXPECT_FALSE(w.gauntlet);
    EXPECT_FALSE(w.fairy);
    EXPECT_EQ(w.moment, "day");
}

TEST_F(WorldTest, OnlyAnotherWorldForgetsTheGemsTaken)
{
    World w;
    w.setMap("data/maps/adventure/a");
    w.setWorld(2);
    w.a = 3;
    w.addBonuspris(7);
    // Setting the world that is already current must change nothing: the counter stays 3 and gem 7
    // stays taken.
    w.setWorld(2);
    EXPECT_EQ(w.a, 3);
    // ASSERT rather than EXPECT, since indexing an empty list on the next lines would be
    // undefined.
    ASSERT_EQ(w.getBonuspris().size(), 1u);
    EXPECT_EQ(w.getBonuspris()[0].id, 7);
    EXPECT_EQ(w.getBonuspris()[0].map, "data/maps/adventure/a");
    w.setWorld(3);
    EXPECT_EQ(w.a, 0);
    EXPECT_TRUE(w.getBonuspris().empty());
    EXPECT_EQ(w.getWorld(), 3);
}

TEST_F(WorldTest, OneSlotPerObjectAndMap)
{
    World w;
    w.setWorld(4);
    w.setMap("data/maps/adventure/a");
    Ouvrable porte;
    porte.setID(12);
    porte.setPos(Vector3D(1, 2, 3));
    w.addSlot(&porte);
    // The same id on the same map, now open and moved: the second addSlot must update the first
    // slot, not append another.
    porte.ouvert = true;
    porte.setPos(Vector3D(5, 6, 7));
    w.addSlot(&porte);
    ASSERT_EQ(w.getSlots().size(), 1u);
    const slot& s = w.getSlots()[0];
    EXPECT_TRUE(s.bouton_enfoncer);
    EXPECT_EQ(s.x, 5);
    EXPECT_EQ(s.world, 4);
    EXPECT_EQ(s.map, "data/maps/adventure/a");

    w.setMap("data/maps/adventure/b");
    // A slot is keyed by object and map together, so id 12 on map b gets its own slot.
    w.addSlot(&porte);
    EXPECT_EQ(w.getSlots().size(), 2u);
    // A null object is ignored and leaves the count at 2.
    w.addSlot(nullptr);
    EXPECT_EQ(w.getSlots().size(), 2u);
}

TEST_F(WorldTest, GiveAllSpellsOnlyToAPlayerWithout)
{
    World w;
    EXPECT_EQ(w.lastSpellID(), -1);
    EXPECT_EQ(w.getSpell(0), nullptr);
    w.giveAllSpells();
    ASSERT_EQ(w.spells.size(), 4u);
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(w.spells[static_cast<std::size_t>(id)].getID(), id);
    EXPECT_EQ(w.lastSpellID(), 3);
    ASSERT_NE(w.getSpell(1), nullptr);
    EXPECT_EQ(w.getSpell(1)->getDmg(), 20);

    World un;
    // Owning one spell is enough to make giveAllSpells do nothing.
    un.spells.emplace_back(2);
    un.giveAllSpells();
    ASSERT_EQ(un.spells.size(), 1u);
    EXPECT_TRUE(un.gotSpell(2));
    EXPECT_FALSE(un.gotSpell(0));
    // Lookup goes by spell id, not position: spells[0] exists here, but its id is 2.
    EXPECT_EQ(un.getSpell(0), nullptr);
    un.killSpells();
    EXPECT_TRUE(un.spells.empty());
}

// Spell switching always ends, whatever the selected value.
TEST_F(WorldTest, NextSpellWrapsAndAlwaysEnds)
{
    World w;
    w.spells.emplace_back(0);
    w.spells.emplace_back(2);
    const struct
    {
        // Start value, direction and expected id, with spells 0 and 2 owned. From 2 forwards the
        // choice wraps to 0; from 1, which is not owned, it moves on to 2. A direction of 0 stays
        // put, and 5 gives the same result as 1. The INT_MAX and INT_MIN rows step outwards from
        // the ends of int, where a plain addition would overflow.
        int depuis, dir, attendu;
    } cas[] = {{0, 1, 2},       {2, 1, 0},          {0, -1, 2},         {2, -1, 0},  {1, 1, 2},
               {1, -1, 0},      {7, 1, 0},          {-5, -1, 2},        {INT_MAX, 1, 0}, {INT_MIN, -1, 2},
               {0, 0, 0},       {0, 5, 2}};
    for (const auto& c : cas)
        EXPECT_EQ(w.spellSuivant(c.depuis, c.dir), c.attendu) << c.depuis << " by " << c.dir;

    World seul;
    seul.spells.emplace_back(3);
    EXPECT_EQ(seul.spellSuivant(3, 1), 3);
    EXPECT_EQ(seul.spellSuivant(3, -1), 3);
    World aucun;
    // With no spell to find, the value passed in comes back unchanged.
    EXPECT_EQ(aucun.spellSuivant(1, 1), 1);
}

TEST_F(WorldTest, ChallengeScore)
{
    World w;
    w.a = 3;
    w.b = 1;
    w.c = 2;
    // Time is subtracted from the points: 53000 - 95000 = -42000.
    EXPECT_EQ(w.calculScore(95000), -42000);
    EXPECT_EQ(w.calculScore(0), 53000);
    w.a = w.b = w.c = 0;
    // Without bonuses the score starts at 30000, so 30001 gives -1.
    EXPECT_EQ(w.calculScore(30001), -1);
    w.b = INT_MAX;
    // Extreme counts are clamped to the range of int instead of wrapping round.
    EXPECT_EQ(w.calculScore(0), INT_MAX);
    w.b = INT_MIN;
    EXPECT_EQ(w.calculScore(INT_MAX), INT_MIN);
}

TEST_F(WorldTest, LevelOfAnUnknownMapIsEmpty)
{
    World w;
    const challenge_level l = w.getLevel("data/maps/challenge/9.None");
    EXPECT_EQ(l.map, "");
    EXPECT_EQ(l.b1 + l.b2 + l.b3 + l.time + l.score, 0);
}

TEST_F(WorldTest, ResetBonusesZeroesTheCounters)
{
    World w;
    w.a = 1;
    w.b = 2;
    w.c = 3;
    w.d = 4;
    w.resetAll();
    EXPECT_EQ(w.a + w.b + w.c + w.d, 0);
    // Four hearts, not the constructor's ten: resetAll restores the life as well as the counters.
    EXPECT_EQ(w.herosvie, 4);
}

} // namespace world_test
