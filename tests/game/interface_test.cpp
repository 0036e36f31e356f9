// The heads-up display's arithmetic and label bookkeeping, the score and the
// spell cooldowns it shows (no window).
#include "game/Interface.h"
#include "progress/Spell.h"
#include "progress/World.h"

#include "engine/GTemps.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

// While one of these lives, GTemps takes its time from the fake clock, which moves only when a
// test changes g_now. Tests declare it first, so it exists before the HUD or spell that reads the
// time and is destroyed after them.
struct HorlogeFausse
{
    HorlogeFausse()
    {
        GTemps::setClock(&fakeClock);
        // g_now is shared and some tests advance it, so each guard starts again from the same
        // instant.
        g_now = 10000;
    }
    // Detaches the fake clock so that it does not leak into later tests.
    ~HorlogeFausse() { GTemps::setClock(nullptr); }
};

TEST(Interface, ChallengeTimeText)
{
    // Milliseconds are cut, not rounded: 3725004 is 3600000 + 2 * 60000 + 5 * 1000 + 4, and the
    // last 4 vanish. Negative times read as zero, and hours do not wrap at 24.
    const struct
    {
        int t;
        const char* texte;
    } cas[] = {{0, "Time: 0h0m0s"},       {59999, "Time: 0h0m59s"},  {60000, "Time: 0h1m0s"},
               {3725004, "Time: 1h2m5s"}, {-5, "Time: 0h0m0s"},    {INT_MAX, "Time: 596h31m23s"}};
    for (const auto& c : cas)
        EXPECT_EQ(Interface::texteTemps(c.t), c.texte) << c.t;
}

TEST(Interface, SpellBarLayoutAndColours)
{
    EXPECT_DOUBLE_EQ(Interface::debutSorts(0), 0.5);
    EXPECT_DOUBLE_EQ(Interface::debutSorts(1), 0.5);
    EXPECT_DOUBLE_EQ(Interface::debutSorts(2), 0.5 - 1.0 / 17);
    // The count is halved as an integer: 5 / 2 = 2 places of 1/17 to the left of the centre, while
    // a single spell stays at 0.5.
    EXPECT_DOUBLE_EQ(Interface::debutSorts(5), 0.5 - 2.0 / 17);
    // A spell not owned is black even when selected. An owned one gets its plain white or grey
    // only at 100 percent; at 99 it is still reddish.
    const struct
    {
        bool possede, selectionne;
        int pourcent;
        int r, g, b;
    } cas[] = {
        {false, true, 100, 0, 0, 0},     {false, false, 100, 0, 0, 0},    {true, true, 100, 255, 255, 255},
        {true, false, 100, 100, 100, 100}, {true, true, 99, 250, 100, 100}, {true, false, 0, 255, 0, 0},
    };
    for (const auto& c : cas) {
        int r, g, b;
        Interface::couleurSort(c.possede, c.selectionne, c.pourcent, r, g, b);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
    }
}

TEST(Interface, CooldownWaitIsWrittenInWholeSecondsRoundedUp)
{
    // Rounding up keeps a running wait from showing 0: 1 ms gives "1" and 1001 ms gives "2".
    // Nothing left, or less, gives an empty text.
    const struct
    {
        int ms;
        const char* texte;
    } cas[] = {{0, ""}, {-20, ""}, {1, "1"}, {1000, "1"}, {1001, "2"}, {2999, "3"}, {5000, "5"}, {10000, "10"}};
    for (const auto& c : cas)
        EXPECT_EQ(Interface::texteAttente(c.ms), c.texte) << c.ms;
}

TEST(Interface, WaterTint)
{
    int r, g, b;
    Interface::couleurTeinte("data/textures/a1.jpg", r, g, b);
    // Packing the channels into one number checks all three, and their order, in a single
    // comparison.
    EXPECT_EQ(r * 65536 + g * 256 + b, 146 * 65536 + 211 * 256 + 209);
    Interface::couleurTeinte("data/textures/a2.jpg", r, g, b);
    EXPECT_EQ(r * 65536 + g * 256 + b, 20 * 65536 + 94 * 256 + 71);
    Interface::couleurTeinte("", r, g, b);
    EXPECT_EQ(r + g + b, 3 * 155);
}

TEST(Interface, LabelIdsBeyondTheTwelveAreIgnored)
{
    HorlogeFausse h;
    World w;
    Interface hud;
    hud.world = &w;
    hud.initialiser(640, 480, "");
    int v = 5;
    // Valid ids stop at 11, so 12 is the first one out of range. Lookup then gives null, which
    // callers must expect.
    for (unsigned id : {12u, 13u, 1000u}) {
        hud.activerEtiquette(id);
        hud.activerEtiquette(id, &v);
        hud.desactiverEtiquette(id, true);
        hud.setValeurEtiquette(id, &v);
        hud.setValeurEtiquette(id, 3);
        EXPECT_FALSE(hud.activeEtiquette(id));
        EXPECT_EQ(hud.etiquette(id), nullptr);
    }
    hud.activerEtiquette(5, &v);
    EXPECT_TRUE(hud.activeEtiquette(5));
    hud.reinitialiserEtiquette();
    // v still holds 5, so this 0 comes from the reset and not from the variable given to the
    // label.
    EXPECT_EQ(hud.etiquette(5)->getValeur(), 0);
    EXPECT_FALSE(hud.etiquette(5)->valeuratteinte());
}

TEST(Interface, FirstUpdateShowsTheBars)
{
    HorlogeFausse h;
    World w;
    w.herosvie = 4;
    Interface hud;
    hud.world = &w;
    hud.initialiser(640, 480, "");
    hud.actualiser(1);
    // No label was activated by hand: the first update alone brings up these three.
    EXPECT_TRUE(hud.activeEtiquette(4));
    EXPECT_TRUE(hud.activeEtiquette(9));
    EXPECT_TRUE(hud.activeEtiquette(10));
    EXPECT_FALSE(hud.activeEtiquette(0));
}

TEST(World, ChallengeScore)
{
    World w;
    w.a = 2;
    w.b = 1;
    w.c = 3;
    EXPECT_EQ(w.calculScore(5000), 2000 + 12000 + 12000 + 30000 - 5000);
    // The score has no floor at zero; a long enough time makes it negative.
    EXPECT_EQ(w.calculScore(INT_MAX), 56000 - static_cast<long long>(INT_MAX));
    w.a = INT_MAX;
    // Results outside the int range stick at its limits, here and at INT_MIN below, instead of
    // wrapping round.
    EXPECT_EQ(w.calculScore(0), INT_MAX);
    w.a = INT_MIN;
    EXPECT_EQ(w.calculScore(INT_MAX), INT_MIN);
}

TEST(World, OwnedSpells)
{
    World w;
    EXPECT_EQ(w.lastSpellID(), -1);
    w.spells = {Spell(3), Spell(1)};
    // Spell 3 stands first in the list, so the answer is not simply the last element's id.
    EXPECT_EQ(w.lastSpellID(), 3);
    EXPECT_TRUE(w.gotSpell(1));
    EXPECT_FALSE(w.gotSpell(2));
    EXPECT_EQ(w.getSpell(2), nullptr);
    ASSERT_NE(w.getSpell(3), nullptr);
    w.selectedSpell = 3;
    w.killSpells();
    EXPECT_TRUE(w.spells.empty());
    EXPECT_EQ(w.selectedSpell, 3) << "emptying the spells leaves the selection to the stats reset";
}

TEST(Spell, CooldownPercentageOfTheBar)
{
    HorlogeFausse h;
    Spell s(1);  // 3000 ms, counted from now
    EXPECT_EQ(s.percentCooldown(), 0);
    g_now += 1000;
    // 1000 of 3000 ms is 33.3 percent, cut to 33.
    EXPECT_EQ(s.percentCooldown(), 33);
    g_now += 2000;
    EXPECT_EQ(s.percentCooldown(), 100);
    // Casting succeeds at 100 percent and restarts the cooldown, hence 0 again with the clock
    // unmoved.
    EXPECT_TRUE(s.cast());
    EXPECT_EQ(s.percentCooldown(), 0);
}

} // namespace
