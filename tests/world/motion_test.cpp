/*
 * Checks the movement rules of the base Objet without any grid: steps, gravity, landing,
 * knock-back, spin and the overlap test. A test puts an object in a given state, hands it movement
 * requests, steps it one axis at a time and compares the position or speed with worked values.
 * Mobile stands in where a rule depends on an answer that derived kinds give, or on a protected
 * member. The frame factor is set with updateTime before a step, since speeds are scaled by it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "world/Objet.h"

namespace {

const double r2 = std::sqrt(2.0);

// A kind that can play the ball form, a flying species, a rotated block or a
// hero, to reach every mode of the base movement.
struct Mobile : Objet
{
    bool boule = false;
    std::string espece;
    bool tourne = false;
    bool penteTouchee = false;
    // Counts calls to perdreVie, not the life they take.
    int pertes = 0;

    // Codes 5, 2 and 3 are answered from the switches above; other codes keep the base answer, so
    // plain behaviour stays under test.
    bool specificBool(int lequel, Objet* o) override
    {
        if (lequel == 5)
            return boule;
        if (lequel == 2)
            return tourne;
        if (lequel == 3)
            return penteTouchee;
        return Objet::specificBool(lequel, o);
    }
    std::string specificString(int lequel, Objet*) override { return lequel == 1 ? espece : ""; }
    // Passes the loss on to the base after counting it, so the life really drops.
    void perdreVie(int v) override
    {
        ++pertes;
        Objet::perdreVie(v);
    }
    // Writes the member directly, without going through setType.
    void type(const std::string& t) { m_type = t; }
    void vie(double v) { m_vie = v; }
    void strongest(bool s) { m_strongest = s; }
};

// Requests as a string: g left, d right, h forward, b back, u up, n down.
void demandes(Objet& o, const std::string& r)
{
    // The six requests below are each set to true or false, so one call replaces whatever was
    // asked before.
    o.setNextMove(0);
    o.nextGauche(r.find('g') != std::string::npos);
    o.nextDroite(r.find('d') != std::string::npos);
    o.nextHaut(r.find('h') != std::string::npos);
    o.nextBas(r.find('b') != std::string::npos);
    o.nextUp(r.find('u') != std::string::npos);
    o.nextDown(r.find('n') != std::string::npos);
}

// One x step, one y step and one z step from the origin.
Vector3D pas(Objet& o)
{
    o.applyMove(1, 0, 0);
    o.applyMove(0, 1, 0);
    o.applyMove(0, 0, 1);
    return o.getPos();
}

// The tolerance absorbs rounding from products such as 0.6 * 0.1 and divisions by the root of 2.
void expectNear(const Vector3D& a, const Vector3D& b, const std::string& what)
{
    EXPECT_NEAR(a.X, b.X, 1e-12) << what;
    EXPECT_NEAR(a.Y, b.Y, 1e-12) << what;
    EXPECT_NEAR(a.Z, b.Z, 1e-12) << what;
}

TEST(Motion, StepsInEveryMode)
{
    struct Case
    {
        const char* what;
        const char* requests;
        // Runs after the default direction and the requests are in place, so a case can override
        // either.
        std::function<void(Mobile&)> set;
        Vector3D expected;
    };
    const Vector3D d(1, 0, 0);
    // The horizontal speed is 0.1 per frame, and facing +x puts left at +y. Two requests at right
    // angles share it: 0.1 / r2 on each axis keeps the length at 0.1. Opposite requests cancel
    // before that sharing, so forward with left and right still gives the full 0.1. All four
    // together mean path mode, which follows the direction itself: 0.6 and -0.8 give 0.06 and
    // -0.08.
    const Case cases[] = {
        {"walk forward", "h", [](Mobile&) {}, {0.1, 0, 0}},
        {"walk back", "b", [](Mobile&) {}, {-0.1, 0, 0}},
        {"walk right", "d", [](Mobile&) {}, {0, -0.1, 0}},
        {"walk left", "g", [](Mobile&) {}, {0, 0.1, 0}},
        {"forward and back cancel", "hb", [](Mobile&) {}, {0, 0, 0}},
        {"forward right", "hd", [](Mobile&) {}, {0.1 / r2, -0.1 / r2, 0}},
        {"back left", "bg", [](Mobile&) {}, {-0.1 / r2, 0.1 / r2, 0}},
        {"forward, left and right", "hgd", [](Mobile&) {}, {0.1, 0, 0}},
        {"walk along a diagonal direction", "h",
         [](Mobile& m) { m.setDirecteur(Vector3D(0.6, 0.8, 0)); }, {0.06, 0.08, 0}},
        {"path mode", "hbgd", [](Mobile& m) { m.setDirecteur(Vector3D(0.6, -0.8, 0)); }, {0.06, -0.08, 0}},
        {"ball form uses the velocity", "h",
         [](Mobile& m) {
             // The ball form needs both the hero type and the yes answer. The step is then
             // velocity times speed, 2 * 0.1 = 0.2, and the direction plays no part.
             m.type("heros");
             m.boule = true;
             m.setVelocity(Vector3D(2, -3, 0));
         },
         {0.2, -0.3, 0}},
        {"ball answer ignored for other types", "h", [](Mobile& m) { m.boule = true; }, {0.1, 0, 0}},
        {"follow mode ignores requests", "b",
         [](Mobile& m) {
             // The target is far off, so the mode can't end during the three steps. Each axis
             // moves by direction times speed: 1 * 0.1 in y and 1 * 0.2 in z.
             m.setDirecteur(Vector3D(0, 1, 1));
             m.setVitesse(Vector3D(0.1, 0.1, 0.2));
             m.giveCibleV(Vector3D(0, 50, 50));
             m.setDoitFollow(true);
         },
         {0, 0.1, 0.2}},
        {"ledge: forward climbs at a fifth", "h",
         [](Mobile& m) { m.setAggripe(true); }, {0, 0, 0.04}},
        {"ledge: right shuffles at a fifth", "d",
         [](Mobile& m) {
             // Facing +y, right is +x, and a fifth of 0.1 is 0.02.
             m.setAggripe(true);
             m.setDirecteur(Vector3D(0, 1, 0));
         },
         {0.02, 0, 0}},
        {"physical object falls at its vertical speed", "",
         [](Mobile& m) {
             m.setPhysik(true);
             m.setVZ(-0.3);
         },
         {0, 0, -0.3}},
        {"physical object on a ledge does not fall", "",
         [](Mobile& m) {
             m.setPhysik(true);
             m.setVZ(-0.3);
             m.setAggripe(true);
         },
         {0, 0, 0}},
        {"bird in path mode climbs along its direction", "hbgd",
         [](Mobile& m) {
             // A bird scales its vertical speed by the direction's z: 0.5 * 0.2 = 0.1. The next
             // case has the same values without the species and moves by the whole 0.2.
             m.setPhysik(true);
             m.espece = "bird";
             m.setDirecteur(Vector3D(0, 0, 0.5));
             m.setVZ(0.2);
         },
         {0, 0, 0.1}},
        {"other physical object in path mode uses its vertical speed", "hbgd",
         [](Mobile& m) {
             m.setPhysik(true);
             m.setDirecteur(Vector3D(0, 0, 0.5));
             m.setVZ(0.2);
         },
         {0, 0, 0.2}},
        {"flying non-physical goes up on request", "u",
         [](Mobile& m) {
             m.setFly(true);
             m.setVZ(0.3);
         },
         {0, 0, 0.3}},
        {"flying non-physical goes down on request", "n",
         [](Mobile& m) {
             m.setFly(true);
             m.setVZ(0.3);
         },
         {0, 0, -0.3}},
        {"flying physical moves along the direction's z", "",
         [](Mobile& m) {
             // Here too the direction's z is a factor, 2 * 0.3 = 0.6, and no up or down request is
             // needed.
             m.setFly(true);
             m.setPhysik(true);
             m.setDirecteur(Vector3D(0, 0, 2));
             m.setVZ(0.3);
         },
         {0, 0, 0.6}},
        {"strongest physical object does not fall", "",
         [](Mobile& m) {
             // Same state as the falling case above apart from this flag, which alone holds the
             // object up.
             m.setPhysik(true);
             m.strongest(true);
             m.setVZ(-0.3);
         },
         {0, 0, 0}},
        {"plain object ignores up", "u", [](Mobile& m) { m.setVZ(0.3); }, {0, 0, 0}},
        {"dead object does not move", "h", [](Mobile& m) { m.vie(0.5); }, {0, 0, 0}},
        {"inactive object does not move", "h", [](Mobile& m) { m.setActive(false); }, {0, 0, 0}},
        {"frozen object does not move", "h", [](Mobile& m) { m.freez(true); }, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Mobile m;
        // A factor of 1 makes the expected values read as movement per full frame.
        m.updateTime(1);
        m.setDirecteur(d);
        demandes(m, c.requests);
        c.set(m);
        expectNear(pas(m), c.expected, c.what);
    }
}

TEST(Motion, FrameFactorScalesAndUndoCancels)
{
    Mobile m;
    // Half a frame halves the step: 0.1 * 0.5 / r2 on x.
    m.updateTime(0.5);
    m.setDirecteur(Vector3D(1, 0, 0));
    demandes(m, "hd");
    m.applyMove(1, 0, 0);
    EXPECT_NEAR(m.getPos().X, 0.05 / r2, 1e-12);
    // A negative axis argument takes the same step backwards. It returns to the start only because
    // direction, requests and frame factor have not changed in between.
    m.applyMove(-1, 0, 0);
    EXPECT_NEAR(m.getPos().X, 0, 1e-12);
}

TEST(Motion, FollowModeEndsNearItsTarget)
{
    Mobile m;
    m.updateTime(1);
    m.setDirecteur(Vector3D(1, 0, 0));
    // At 0.1 a step the object has covered at most 0.2 after two steps, so the mode ends short of
    // the target at 0.35, not exactly on it. The end also clears the direction, the target and the
    // four horizontal requests, which would otherwise keep it walking in path mode.
    m.giveCibleV(Vector3D(0.35, 0, 0));
    m.setDoitFollow(true);
    demandes(m, "hbgd");
    m.applyMove(1, 0, 0);
    EXPECT_TRUE(m.getDoitFollow());
    m.applyMove(1, 0, 0);
    EXPECT_FALSE(m.getDoitFollow());
    EXPECT_EQ(m.getDir(), Vector3D(0, 0, 0));
    EXPECT_EQ(m.getCibleV(), Vector3D(0, 0, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(m.getNextMove()[i]);
}

TEST(Motion, Gravity)
{
    // From rest the first frame adds 1/120 of downward speed, while an object already falling
    // gains 1/240. At -0.4 or faster nothing more is added, so -0.45 is left as it is and not
    // pulled back to -0.4. Half a frame gives half the gain, and an object that is not physical or
    // is frozen gains none.
    const struct
    {
        double from, ft, to;
        bool physik, frozen;
    } cases[] = {
        {0, 1, -1.0 / 120, true, false},       {-0.3, 1, -0.3 - 1.0 / 240, true, false},
        {-0.45, 1, -0.45, true, false},        {-0.4, 1, -0.4, true, false},
        {-0.2, 1, -0.2 - 1.0 / 240, true, false}, {0, 0.5, -0.5 / 120, true, false},
        {0, 1, 0, false, false},               {0, 1, 0, true, true},
    };
    for (const auto& c : cases) {
        Objet o;
        o.setPhysik(c.physik);
        o.freez(c.frozen);
        o.updateTime(c.ft);
        o.setVZ(c.from);
        o.applyGravity();
        EXPECT_NEAR(o.getVit().Z, c.to, 1e-15) << c.from;
    }
    // Falling for a while reaches the terminal speed and stays there.
    Objet o;
    o.setPhysik(true);
    o.updateTime(1);
    // About 95 frames are enough to reach -0.4 at these rates, so 200 leaves plenty in which the
    // speed must hold.
    for (int i = 0; i < 200; ++i)
        o.applyGravity();
    EXPECT_LE(o.getVit().Z, -0.4);
    // The last gain may start just short of -0.4 and overshoot it, but by no more than one gain of
    // 1/240.
    EXPECT_GT(o.getVit().Z, -0.4 - 1.0 / 240 - 1e-12);
}

TEST(Motion, Landing)
{
    // Landing on "terre" at -0.4 or faster costs a destructible object one life; -0.39 costs
    // nothing, and neither does water. A destroy-on-contact object loses its whole life on "terre"
    // even at speed 0, but not on "eau".
    const struct
    {
        const char* ou;
        double vz, life;
        bool destructible, destroycol;
        int lifeAfter;
    } cases[] = {
        {"terre", -0.4, 3, true, false, 2},  {"terre", -0.39, 3, true, false, 3},
        {"eau", -0.5, 3, true, false, 3},    {"terre", -0.5, 3, false, false, 3},
        {"terre", -0.4, 2.5, true, true, 0}, {"terre", 0, 2, true, true, 0},
        {"eau", 0, 2, true, true, 2},
    };
    for (const auto& c : cases) {
        Mobile m;
        m.vie(c.life);
        m.setDestructible(c.destructible);
        m.setDestroyCol(c.destroycol);
        m.setVZ(c.vz);
        m.m_inair = true;
        // Gives the landing a knock-back to end, which getEjecte checks below.
        m.ejecter(Vector3D(1, 0, 0));
        // Set again because ejecter puts its own upward speed in place of the falling speed, and
        // the landing would then see no fall.
        m.setVZ(c.vz);
        m.atterir(c.ou);
        EXPECT_FALSE(m.m_inair);
        EXPECT_FALSE(m.getEjecte());
        EXPECT_EQ(m.getVie(), c.lifeAfter) << c.ou << " " << c.vz << " " << c.life;
    }
    // A fall on a destroy-on-contact object with life 2.5: 1.5 after the fall,
    // then 1 more (the whole part): 0.5 left, dead.
    Mobile m;
    m.vie(2.5);
    m.setDestructible(true);
    m.setDestroyCol(true);
    m.setVZ(-0.4);
    m.atterir("terre");
    // One call for the fall and one for the contact.
    EXPECT_EQ(m.pertes, 2);
    EXPECT_EQ(m.getVie(), 0);
}

TEST(Motion, KnockBack)
{
    // The push is the horizontal unit vector away from the source, with z fixed at 0.5. From (3,
    // 4) to the origin that is (-3, -4) / 5 = (-0.6, -0.8). The height of the source doesn't
    // count: 5 in the first case changes nothing.
    const struct
    {
        Vector3D pos, from, dir;
    } cases[] = {
        {{0, 0, 0}, {-2, 0, 5}, {1, 0, 0.5}},
        {{1, 1, 0}, {1, 4, 0}, {0, -1, 0.5}},
        {{0, 0, 0}, {3, 4, 0}, {-0.6, -0.8, 0.5}},
        // Straight above, and the same point: no horizontal push, never NaN.
        {{2, 2, 0}, {2, 2, 9}, {0, 0, 0.5}},
        {{2, 2, 0}, {2, 2, 0}, {0, 0, 0.5}},
    };
    for (const auto& c : cases) {
        Objet o;
        o.setPos(c.pos);
        o.ejecter(c.from);
        EXPECT_TRUE(o.getEjecte());
        expectNear(o.getDir(), c.dir, "knock-back");
        EXPECT_EQ(o.getVit().Z, 0.15);
        EXPECT_FALSE(std::isnan(o.getDir().X) || std::isnan(o.getDir().Y));
    }
    // Knocked away it moves along that direction whatever it asks.
    Objet o;
    o.updateTime(1);
    // The source is on the -x side, so the push goes to +x, against the "b" request made next.
    o.ejecter(Vector3D(-1, 0, 0));
    demandes(o, "b");
    o.applyMove(1, 0, 0);
    EXPECT_NEAR(o.getPos().X, 0.1, 1e-12);
}

TEST(Motion, Spin)
{
    Objet o;
    o.setRZ(4);
    o.updateTime(0.5);
    o.setRota(Vector3D(1, 2, 3));
    o.rotate();
    // The three angles gain the same 0.02 although they start from different values.
    expectNear(o.getRota(), Vector3D(1.02, 2.02, 3.02), "spin");
}

TEST(Motion, DeplacerB)
{
    Objet o;
    o.setPos(Vector3D(1, 1, 1));
    // The offset is added to the position as given, with no request or direction involved.
    o.deplacerB(0, 0, 0.03);
    expectNear(o.getPos(), Vector3D(1, 1, 1.03), "deplacerB");
}

// Overlap test, rule by rule.
TEST(Motion, Collision)
{
    struct Case
    {
        const char* what;
        const char* t;
        Vector3D pa, ta;
        const char* u;
        Vector3D pb, tb;
        bool expected;
    };
    // Sizes are half-extents, so two of these boxes meet at a distance of 1: at 0.9 they overlap,
    // and at exactly 1 they only touch, which is no collision. That lets objects stand on or
    // beside each other. A rock reaches further than its box against a hero: the boxes would part
    // at 0.5 + 1 = 1.5, yet 1.9 still collides and 2.0 doesn't.
    const Vector3D h(0.5, 0.5, 0.5);
    const Case cases[] = {
        {"overlapping boxes", "objet", {0, 0, 0}, h, "objet", {0.9, 0, 0}, h, true},
        {"faces touching in x", "objet", {0, 0, 0}, h, "objet", {1, 0, 0}, h, false},
        {"faces touching in y", "objet", {0, 0, 0}, h, "objet", {0, -1, 0}, h, false},
        {"one on top of the other", "objet", {0, 0, 0}, h, "objet", {0, 0, 1}, h, false},
        {"slightly sunk into the one below", "objet", {0, 0, 0}, h, "objet", {0, 0, 0.99}, h, true},
        {"hero against hero", "heros", {0, 0, 0}, h, "heros", {0.1, 0, 0}, h, false},
        {"camera against monster", "camera", {0, 0, 0}, h, "monstre", {0.1, 0, 0}, h, false},
        {"monster against camera", "monstre", {0, 0, 0}, h, "camera", {0.1, 0, 0}, h, false},
        {"camera against block", "camera", {0, 0, 0}, h, "block", {0.1, 0, 0}, h, true},
        {"hero near a rock", "heros", {0, 0, 0}, h, "rock", {1.9, 0, 0}, {1, 1, 1}, true},
        {"hero away from a rock", "heros", {0, 0, 0}, h, "rock", {2.0, 0, 0}, {1, 1, 1}, false},
        {"rock near a hero", "rock", {0, 0, 0}, {1, 1, 1}, "heros", {1.9, 0, 0}, h, true},
        {"rock far from a hero", "rock", {0, 0, 0}, {1, 1, 1}, "heros", {2.1, 0, 0}, h, false},
    };
    for (const Case& c : cases) {
        Mobile a, b;
        a.type(c.t);
        a.setPos(c.pa);
        a.setTaille(c.ta);
        b.type(c.u);
        b.setPos(c.pb);
        b.setTaille(c.tb);
        // Only a is asked, so pairs whose rule depends on the types appear in the table in both
        // orders.
        EXPECT_EQ(a.collision(&b), c.expected) << c.what;
    }
    Objet a, b;
    // An object doesn't hit itself, a null pointer answers false, and one inactive object rules
    // out a collision whichever side asks.
    EXPECT_FALSE(a.collision(&a));
    EXPECT_FALSE(a.collision(nullptr));
    b.setActive(false);
    EXPECT_FALSE(a.collision(&b));
    EXPECT_FALSE(b.collision(&a));
}

TEST(Motion, CollisionHandsOverToRotatedBlocksAndSlopes)
{
    Mobile bloc, o;
    bloc.type("block");
    bloc.tourne = true;
    // Far from the other object, so a box test would say no. The yes has to come from the block's
    // answer to code 3, whichever of the two is asked.
    bloc.setPos(Vector3D(50, 50, 50));
    bloc.penteTouchee = true;
    EXPECT_TRUE(o.collision(&bloc));
    EXPECT_TRUE(bloc.collision(&o));
    bloc.penteTouchee = false;
    // Now both stand at the origin, where their boxes overlap, as the physical case below shows,
    // and still the block's no decides.
    bloc.setPos(Vector3D(0, 0, 0));
    EXPECT_FALSE(o.collision(&bloc));
    EXPECT_FALSE(bloc.collision(&o));
    // A physical rotated block uses its box.
    bloc.setPhysik(true);
    EXPECT_TRUE(bloc.collision(&o));

    // A slope piece blocks what its surface passes through.
    Objet pente;
    // A plain Objet with the real type name, so the slope test of the base class runs and not a
    // switch of Mobile.
    pente.setType("pente");
    pente.setPos(Vector3D(0, 0, 1));
    Objet dessous;
    dessous.setPos(Vector3D(0.1, 0.1, 0.5));
    EXPECT_TRUE(dessous.collision(&pente));
    EXPECT_TRUE(pente.collision(&dessous));
    // Raised to the slope's own height, the object is no longer cut by the surface.
    dessous.setPos(Vector3D(0.1, 0.1, 1));
    EXPECT_FALSE(dessous.collision(&pente));
    // Back at the height that collided before, but too far away sideways.
    dessous.setPos(Vector3D(3, 3, 0.5));
    EXPECT_FALSE(dessous.collision(&pente));
}

} // namespace
