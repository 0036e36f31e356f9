/*
 * A plain Objet is driven directly through its setters, hooks, copies and slots, without reading
 * any record. Where a rule concerns protected state or virtual calls, the test derives a small
 * local kind that sets members directly or counts calls. Slope pieces get a test of their own
 * because setType gives them a surface that has to be duplicated on copy and dropped on assignment
 * from a plain object. The last test is a table that shows how getStatic combines the type with
 * several flags.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "world/FTypes.h"
#include "world/Info.h"
#include "world/Objet.h"
#include "world/Triangles.h"
#include "support/CapturedErrors.h"
#include "support/VectorChecks.h"

namespace {

using testsupport::expectVec;

TEST(Objet, NewPlainObjectHasTheDocumentedDefaults)
{
    Objet o;
    EXPECT_EQ(o.getType(), "objet");
    expectVec(o.getTaille(), 0.5, 0.5, 0.5);
    // The second box starts smaller than the first, 0.45 against 0.5. They differ only until a
    // size is set, since setTaille writes both.
    expectVec(o.getTailleCol(), 0.45, 0.45, 0.45);
    expectVec(o.getVit(), 0.1, 0.1, 0);
    expectVec(o.getPos(), 0, 0, 0);
    EXPECT_EQ(o.getVie(), 1);
    EXPECT_TRUE(o.getActive());
    EXPECT_TRUE(o.getBlock());
    EXPECT_TRUE(o.getDessin());
    EXPECT_TRUE(o.getStatic());
    EXPECT_FALSE(o.getPhysik());
    EXPECT_FALSE(o.getFly());
    EXPECT_EQ(o.getDialogue(), -1);
    EXPECT_EQ(o.rotacam, -1);
    EXPECT_EQ(o.herosOrigine, -1);
    EXPECT_EQ(o.getDieAfter(), -1);
    EXPECT_EQ(o.getId(), 0u);
    EXPECT_EQ(o.getIdc(), 0u);
    EXPECT_EQ(o.getOmbre(), nullptr);
    EXPECT_EQ(o.getTriangles(), nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(o.getNextMove()[i]);
}

TEST(Objet, SetTailleMakesBothBoxesEqual)
{
    Objet o;
    o.setTaille(0.3);
    expectVec(o.getTaille(), 0.3, 0.3, 0.3);
    expectVec(o.getTailleCol(), 0.3, 0.3, 0.3);
    o.setTaille(Vector3D(1, 2, 3));
    expectVec(o.getTailleCol(), 1, 2, 3);
}

// The scalar form goes through the vector form, so a kind overriding the
// vector form sees every size change.
TEST(Objet, ScalarSetTailleGoesThroughTheVectorForm)
{
    // The override doubles the size, so the result shows which path was taken: 0.5 enters the
    // scalar form, reaches this vector form once and is stored as 1 on each axis.
    struct Kind : Objet
    {
        int calls = 0;
        // A derived class that declares only one overload of a name hides the others, so the
        // scalar form is declared here too and just passes on.
        void setTaille(double t) override { Objet::setTaille(t); }
        void setTaille(Vector3D t) override
        {
            ++calls;
            // The qualified call is needed: an unqualified one would be virtual and come back here
            // without end.
            Objet::setTaille(t * 2);
        }
    } k;
    // The call goes through the base reference, so only virtual dispatch can reach the override.
    Solide& s = k;
    s.setTaille(0.5);
    EXPECT_EQ(k.calls, 1);
    expectVec(k.getTaille(), 1, 1, 1);
}

// Life is held as a double and shown as an int. The fraction is cut, so -1.5 shows -1, and the
// value is limited to plus or minus 1000000000 first, because converting 3e9 to a 32-bit int is
// undefined.
TEST(Objet, LifeIsTruncatedTowardsZero)
{
    struct Life : Objet
    {
        void set(double v) { m_vie = v; }
    } o;
    const struct
    {
        double life;
        int shown;
    } cases[] = {{0.9, 0}, {-0.5, 0}, {1.5, 1}, {-1.5, -1}, {3, 3},
                 // healed or hurt past what an int holds: the record's bound
                 {3e9, 1000000000}, {-3e9, -1000000000}, {1e300, 1000000000}};
    for (const auto& c : cases) {
        o.set(c.life);
        EXPECT_EQ(o.getVie(), c.shown) << c.life;
    }
}

TEST(Objet, PerdreVieHasNoFloorAndHealsWithNegatives)
{
    Objet o;
    // The starting life is 1, so losing 3 gives -2, and losing -5 from there gives 3.
    o.perdreVie(3);
    EXPECT_EQ(o.getVie(), -2);
    o.perdreVie(-5);
    EXPECT_EQ(o.getVie(), 3);
}

TEST(Objet, BaseMessageHooksAnswerNeutrally)
{
    Objet o, other;
    o.specific(&other, 0);
    o.specific(std::string("vie"), 1);
    EXPECT_FALSE(o.specificBool(1, &other));
    EXPECT_EQ(o.specificInt(&other, 3), 0);
    EXPECT_EQ(o.specificString(1), "");
    Info info;
    info.texte.push_back("keep");
    o.modifInfo(&info, 1);
    ASSERT_EQ(info.texte.size(), 1u);
    // Unlike the other hooks, this one gives access to real state: the pointer leads to the
    // dialogue number, so writing 7 through it changes what getDialogue answers.
    int* p = o.specificIntP(1);
    ASSERT_NE(p, nullptr);
    *p = 7;
    EXPECT_EQ(o.getDialogue(), 7);
}

TEST(Objet, DirectionIsKeptWhileKnockedAway)
{
    Objet o;
    o.setDirecteur(Vector3D(1, 0, 0));
    expectVec(o.getDir(), 1, 0, 0);
    // ejecter sets a direction and locks it: setDirecteur has no effect until atterir is called.
    o.ejecter(Vector3D(0, -1, 0));
    const Vector3D knocked = o.getDir();
    o.setDirecteur(Vector3D(5, 5, 5));
    EXPECT_EQ(o.getDir(), knocked);
    o.atterir("terre");
    o.setDirecteur(Vector3D(5, 5, 5));
    expectVec(o.getDir(), 5, 5, 5);
}

TEST(Objet, DeletingThroughTheBaseRunsTheKindsDestructor)
{
    // The counter is static because a local class cannot use the automatic variables of the
    // function around it.
    static int destroyed = 0;
    struct Kind : Objet
    {
        ~Kind() override { ++destroyed; }
    };
    // The pointer type is the base, so the count rises only if the destructor is virtual.
    std::unique_ptr<Objet> o(new Kind);
    o.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(Objet, NextMoveSetters)
{
    Objet o;
    // The int form gives all six entries the same value, while the array form copies them one by
    // one.
    o.setNextMove(1);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(o.getNextMove()[i]);
    const bool some[6] = {true, false, true, false, false, true};
    o.setNextMove(some);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(o.getNextMove()[i], some[i]);
    // Clearing everything first makes sure that entries 2 and 5 are set by nextHaut and nextDown
    // and are not left over from the array.
    o.setNextMove(0);
    o.nextHaut(true);
    o.nextDown(true);
    EXPECT_TRUE(o.getNextMove()[2]);
    EXPECT_TRUE(o.getNextMove()[5]);
}

// A slope piece owns its surface: size, place, texture and corners go to it,
// and a copy of the piece gets a surface of its own (no double free).
TEST(Objet, SlopePieceForwardsToItsOwnSurface)
{
    Objet pente;
    // Setting this type is what creates the surface, so it comes before any call that forwards to
    // it.
    pente.setType("pente");
    ASSERT_NE(pente.getTriangles(), nullptr);
    pente.setPos(Vector3D(3, 4, 1));
    expectVec(pente.getTriangles()->getPos(), 3, 4, 1);
    pente.addCoord(Vector3D(0, 0, 0));
    pente.addCoord(Vector3D(2, 0, 0));
    pente.addCoord(Vector3D(2, 1, 1));
    pente.addCoord(Vector3D(0, 1, 1));
    // The requested 9, 9, 9 does not stick. A slope's size follows from its corners, which span 0
    // to 2 in x and 0 to 1 in y and z, hence 2, 1, 1.
    pente.setTaille(Vector3D(9, 9, 9));
    expectVec(pente.getTaille(), 2, 1, 1);
    expectVec(pente.getTailleCol(), 2, 1, 1);

    Objet copie(pente);
    ASSERT_NE(copie.getTriangles(), nullptr);
    EXPECT_NE(copie.getTriangles(), pente.getTriangles());
    Objet assigned;
    assigned = pente;
    EXPECT_NE(assigned.getTriangles(), pente.getTriangles());
    // Assigning a plain object has to remove the surface as well, or the target would keep a slope
    // it no longer is.
    assigned = Objet();
    EXPECT_EQ(assigned.getTriangles(), nullptr);
}

TEST(Objet, SlotsRecordAndRestoreTheState)
{
    Objet o;
    o.setID(12);
    o.setPos(Vector3D(3, 4, 1.5));
    o.setPhysik(true);
    o.setActive(false);
    const slot s = o.getSlot();
    EXPECT_EQ(s.id, 12);
    EXPECT_EQ(s.x, 3);
    EXPECT_EQ(s.y, 4);
    EXPECT_EQ(s.z, 1.5);
    EXPECT_EQ(s.p, 1);
    EXPECT_FALSE(s.act);
    EXPECT_FALSE(s.bouton_enfoncer);
    EXPECT_EQ(s.world, -1);
    EXPECT_TRUE(s.map.empty());

    // Counting calls shows that useSlot places the object through the virtual setPos once, so a
    // kind that overrides it also sees a restored position.
    struct Kind : Objet
    {
        int moves = 0;
        void setPos(Vector3D p) override
        {
            ++moves;
            Objet::setPos(p);
        }
    } k;
    k.setPhysik(true);
    slot back;
    back.x = 7;
    back.y = 8;
    back.z = 9;
    back.p = 0;
    back.act = false;
    testsupport::CapturedErrors capture;
    k.useSlot(back);
    EXPECT_EQ(capture.end(), "traitement obj\n");
    EXPECT_EQ(k.moves, 1);
    EXPECT_EQ(k.getPos(), Vector3D(7, 8, 9));
    EXPECT_FALSE(k.getPhysik());
    EXPECT_FALSE(k.getActive());
}

TEST(Objet, StaticTest)
{
    struct Case
    {
        const char* type;
        bool physik, mov, fly, destructible, staticFlag, disactivate;
        bool expected;
    };
    // The first row is the one plain "objet" that counts as static, and the other "objet" rows
    // each change one flag from it. Types such as "bonus" or "eau" answer false with the same
    // flags. "rock" stays static even with mov and fly set, but still needs its own static flag.
    const Case cases[] = {
        {"objet", false, false, false, false, true, false, true},
        {"block", true, false, false, false, true, false, false},
        {"block", false, true, false, false, true, false, false},
        {"bonus", false, false, false, false, true, false, false},
        {"objet", false, false, true, false, true, false, false},
        {"objet", false, false, false, true, true, false, false},
        {"objet", false, false, false, false, false, false, false},
        {"eau", false, false, false, false, true, false, false},
        {"LDC", false, false, false, false, true, false, false},
        {"monstre", false, false, false, false, true, false, false},
        {"rock", false, true, true, false, true, false, true},
        {"rock", false, false, false, false, false, false, false},
        {"objet", false, false, false, false, true, true, false},
    };
    struct Kind : Objet
    {
        void set(const Case& c)
        {
            m_type = c.type;
            m_physik = c.physik;
            m_mov = c.mov;
            m_fly = c.fly;
            m_destructible = c.destructible;
            m_static = c.staticFlag;
            disactivate = c.disactivate;
        }
    };
    for (const Case& c : cases) {
        Kind k;
        k.set(c);
        EXPECT_EQ(k.getStatic(), c.expected) << c.type << " mov " << c.mov << " fly " << c.fly;
    }
}

} // namespace
