/*
 * Checks which targets a damage zone touches, what it does to them and when it expires. A zone is
 * set up with initialiser and setDuree, then testeCollision decides on overlap and affecter
 * applies the hit rules to the target. The target records the life losses and pushes it receives,
 * so tests see the calls themselves and not just the remaining life. Time comes from the fake
 * clock, and a zone notices its end only when update is called.
 */
#include "world/Dommage.h"

#include "engine/GTemps.h"
#include "engine/Texture.h"
#include "world/Objet.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

// A target that records the life taken and the pushes asked of it.
class Cible : public Objet
{
public:
    explicit Cible(const std::string& type, const std::string& espece = "")
        : m_espece(espece)
    {
        setType(type);
        setTaille(0.5);
        setVie(5);
    }
    // Records the amount before passing it on, so a loss of 0 is still seen as a call.
    void perdreVie(int v) override
    {
        pertes.push_back(v);
        Objet::perdreVie(v);
    }
    void specific(Objet* o, int code) override
    {
        // Code 30 is the push request; it is counted and still reaches the base.
        if (code == 30)
            ++pousses;
        Objet::specific(o, code);
    }
    std::string specificString(int code, Objet* o) override
    {
        // Code 1 asks for the species, which lets a monster pass as a statue or a slime.
        return code == 1 ? m_espece : Objet::specificString(code, o);
    }
    std::vector<int> pertes;
    int pousses = 0;

private:
    std::string m_espece;
};

class DommageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // g_now is shared by the tests and some advance it, so each one starts again from 1000.
        g_now = 1000;
        GTemps::setClock(&fakeClock);
    }
    void TearDown() override { GTemps::setClock(nullptr); }

    // A zone made as every maker makes it, over the origin.
    static Dommage zone(double valeur, int niveau = 1)
    {
        // The zone is returned by copy, so it outlives this local list. Its lifetime of 100 is
        // already running from the current g_now.
        std::vector<Dommage> liste;
        liste.emplace_back();
        Dommage& z = liste.back();
        z.initialiser("brut", valeur, Vector3D(0, 0, 0), Vector3D(1, 1, 1));
        z.setDuree(100);
        z.setNiveau(niveau);
        return z;
    }
};

TEST_F(DommageTest, NewZoneIsInactiveAndHitsNothing)
{
    Dommage z;
    Cible c("block");
    EXPECT_FALSE(z.active());
    EXPECT_FALSE(z.testeCollision(&c));
    // affecter is called without a successful collision test first: an inactive zone must do
    // nothing even then.
    z.affecter(&c);
    EXPECT_TRUE(c.pertes.empty());
}

TEST_F(DommageTest, OverlapIsStrictInEveryAxis)
{
    struct Cas
    {
        Vector3D pos;
        bool touche;
    };
    // Zone half-size 1 and target half-size 0.5 (collision 0.5): 1.5 apart just misses.
    const Cas cas[] = {
        {{0, 0, 0}, true},     {{1.4, 0, 0}, true},  {{1.5, 0, 0}, false}, {{0, -1.49, 0}, true},
        {{0, 0, 1.9}, true},   {{0, 0, 2.0}, false}, {{0, 0, -0.99}, true}, {{0, 0, -1.0}, false},
    };
    // Height is not symmetric about the zone: targets are hit strictly between -1 and 2, so 1.9
    // touches while -1.0 does not.
    Dommage z = zone(1);
    for (const Cas& c : cas) {
        Cible cible("block");
        cible.setPos(c.pos);
        EXPECT_EQ(z.testeCollision(&cible), c.touche) << c.pos.X << " " << c.pos.Y << " " << c.pos.Z;
    }
    Cible inactive("block");
    inactive.setActive(false);
    EXPECT_FALSE(z.testeCollision(&inactive));
}

TEST_F(DommageTest, HitRulesInOrder)
{
    Texture crate("data/textures/crate.jpg");
    Texture rock("data/textures/rockwall.jpg");
    Texture herbe("data/textures/herbe.jpg");
    struct Cas
    {
        const char* nom;
        std::string type;
        std::string espece;
        Texture* texture;
        unsigned id;
        double valeur;
        int niveau;
        // When false, spares the hero with id 1 whatever the level; a hero with id 3 still loses
        // life.
        bool atteintHero;
        // Value for herosOrigine: the cases use -2 for a monster's zone, which leaves monsters
        // unharmed, and -1 for a hero's.
        int origine;
        // Empty means perdreVie was never called, which differs from {0}.
        std::vector<int> pertes;
        int pousses;
    };
    // Crate and rock wall textures resist level 1, and the crate gives way at level 2. A statue
    // hit by a hero's zone is pushed once and loses no life. Values are cut to whole numbers: 1.9
    // takes 1, and 0.5 still calls perdreVie, with 0.
    const std::vector<Cas> cas = {
        {"crate at level 1", "block", "", &crate, 4, 1, 1, true, -1, {}, 0},
        {"crate at level 2", "block", "", &crate, 4, 1, 2, true, -1, {1}, 0},
        {"rock wall at level 1", "block", "", &rock, 4, 1, 1, true, -1, {}, 0},
        {"other texture", "block", "", &herbe, 4, 1, 1, true, -1, {1}, 0},
        {"spared hero", "heros", "", nullptr, 1, 3, 5, false, -1, {}, 0},
        {"spared flag, other id", "heros", "", nullptr, 3, 3, 1, false, -1, {3}, 0},
        {"monster zone on monster", "monstre", "slime", nullptr, 6, 1, 1, true, -2, {}, 0},
        {"monster zone on statue", "monstre", "statue", nullptr, 6, 1, 1, true, -2, {}, 0},
        {"monster zone on hero", "heros", "", nullptr, 1, 1, 1, true, -2, {1}, 0},
        {"hero zone on statue", "monstre", "statue", nullptr, 6, 4, 1, true, -1, {}, 1},
        {"value truncated", "block", "", nullptr, 4, 1.9, 1, true, -1, {1}, 0},
        {"value below one", "block", "", nullptr, 4, 0.5, 1, true, -1, {0}, 0},
    };
    for (const Cas& c : cas) {
        Cible cible(c.type, c.espece);
        cible.setID(c.id);
        cible.setTexture(c.texture);
        Dommage z = zone(c.valeur, c.niveau);
        z.setAtteintHero(c.atteintHero);
        z.herosOrigine = c.origine;
        // Contact is required first, so an empty list of losses comes from the rules in affecter
        // and not from a miss.
        ASSERT_TRUE(z.testeCollision(&cible)) << c.nom;
        z.affecter(&cible);
        EXPECT_EQ(cible.pertes, c.pertes) << c.nom;
        EXPECT_EQ(cible.pousses, c.pousses) << c.nom;
    }
}

TEST_F(DommageTest, LifetimeCountsFromSetDuree)
{
    Dommage z = zone(1);
    // The limit is inclusive: at 99 of 100 the zone lives, at 100 update ends it.
    g_now += 99;
    z.update();
    EXPECT_TRUE(z.active());
    g_now += 1;
    z.update();
    EXPECT_FALSE(z.active());
    Cible c("block");
    EXPECT_FALSE(z.testeCollision(&c));

    // A zero lifetime ends at the first ageing; setDuree(0) alone does not make it live.
    Dommage zero;
    zero.setDuree(0);
    EXPECT_FALSE(zero.active());
    zero.initialiser("brut", 1, Vector3D(), Vector3D(1, 1, 1));
    zero.setDuree(0);
    // No time is left, yet the zone stays active until update runs, because active does not look
    // at the clock itself.
    EXPECT_TRUE(zero.active());
    zero.update();
    EXPECT_FALSE(zero.active());
}

} // namespace
