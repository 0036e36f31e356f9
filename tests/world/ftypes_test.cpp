/*
 * Checks how a type name becomes an object: which names count as types, which class the factory
 * makes for a name, and which values setType writes into an object. The factory appends the new
 * object to a caller's list, so the tests look at the end of that list. Class registrations
 * outlive a single call, so the test that adds one also withdraws it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "world/FTypes.h"
#include "world/Objet.h"

namespace {

// Frees the raw pointers the factory appends, also when a failed ASSERT leaves the test early.
struct Owned
{
    std::vector<Objet*> list;
    ~Owned()
    {
        for (Objet* o : list)
            delete o;
    }
};

TEST(FTypes, EveryTableNameAndObjetAreTypes)
{
    const std::vector<std::string> names = fTypeNames();
    ASSERT_EQ(names.size(), 28u);
    EXPECT_EQ(names.front(), "block");
    EXPECT_EQ(names.back(), "spawner");
    for (const std::string& n : names)
        EXPECT_TRUE(isFType(n)) << n;
    EXPECT_TRUE(isFType("objet"));
    // "Block" is refused although "block" is a type, so case counts.
    for (const char* n : {"settings", "light", "case", "boss", "ldc", "Block", "", "pente", "camera", "fairy"})
        EXPECT_FALSE(isFType(n)) << n;
}

TEST(FTypes, NamesWithoutAClassMakePlainObjects)
{
    Owned o;
    // Being a type is not enough to get a class: "block" is one and "boss" is not, yet both give a
    // plain Objet whose type reads "objet".
    for (const char* n : {"objet", "boss", "unknown", "block", "heros"}) {
        addFType(n, o.list);
        ASSERT_FALSE(o.list.empty());
        EXPECT_EQ(typeid(*o.list.back()), typeid(Objet)) << n;
        EXPECT_EQ(o.list.back()->getType(), "objet");
        EXPECT_EQ(o.list.back()->getGmodels(), nullptr);
    }
    EXPECT_EQ(o.list.size(), 5u);
}

struct TestKind : Objet
{
    TestKind() { m_type = "testkind"; }
};

TEST(FTypes, RegisteredClassIsMadeForItsName)
{
    // A name that is not a type can't be given a class, so "boss" still makes a plain object
    // below.
    EXPECT_FALSE(registerFType("boss", &makeObjet<TestKind>));
    ASSERT_TRUE(registerFType("ambient", &makeObjet<TestKind>));
    Owned o;
    addFType("ambient", &o.list);
    addFType("boss", &o.list);
    // A null maker withdraws the class: list[0] is a TestKind, list[2] a plain object.
    ASSERT_TRUE(registerFType("ambient", nullptr));
    addFType("ambient", &o.list);
    ASSERT_EQ(o.list.size(), 3u);
    EXPECT_NE(dynamic_cast<TestKind*>(o.list[0]), nullptr);
    EXPECT_EQ(o.list[0]->getType(), "testkind");
    EXPECT_EQ(dynamic_cast<TestKind*>(o.list[1]), nullptr);
    EXPECT_EQ(dynamic_cast<TestKind*>(o.list[2]), nullptr);
}

TEST(FTypes, PresetsByName)
{
    struct Case
    {
        const char* name;
        bool block, physik, dessin;
        double taille, scale;
    };
    const Case cases[] = {
        {"switch", false, true, true, 0.25, 1},   {"block", true, false, true, 0.5, 1},
        {"target_move", false, true, false, 0.7, 1}, {"teleporteur", false, true, false, 0.7, 1},
        {"eau", false, false, true, 0.5, 1},      {"decor", false, false, true, 0.5, 1},
        {"bonus", false, false, true, 0.5, 0.2},  {"monstre", true, true, true, 0.7, 1},
    };
    for (const Case& c : cases) {
        Objet o;
        // Values set beforehand show what a preset leaves alone: "target_move" keeps the size 0.7,
        // while "block" brings it to 0.5 and turns physik off.
        o.setPhysik(true);
        o.setTaille(0.7);
        o.setRota(Vector3D(10, 20, 30));
        o.setType(c.name);
        EXPECT_EQ(o.getType(), c.name);
        EXPECT_EQ(o.getBlock(), c.block) << c.name;
        EXPECT_EQ(o.getPhysik(), c.physik) << c.name;
        EXPECT_EQ(o.getDessin(), c.dessin) << c.name;
        EXPECT_EQ(o.getTaille(), Vector3D(c.taille, c.taille, c.taille)) << c.name;
        // Presets leave the collision size alone.
        EXPECT_EQ(o.getTailleCol(), Vector3D(0.7, 0.7, 0.7)) << c.name;
        EXPECT_EQ(o.getScaleMesh(), c.scale) << c.name;
    }
    Objet tm;
    tm.setType("target_move");
    EXPECT_EQ(tm.getVit(), Vector3D(0.1, 0.1, 0.1));
    Objet sw;
    sw.setType("switch");
    EXPECT_EQ(sw.getTailleCol(), Vector3D(0.45, 0.45, 0.45));
}

TEST(FTypes, RockPresetsAreWholeRandomNumbers)
{
    // The values are random, so repeated draws test the bounds.
    for (int i = 0; i < 50; ++i) {
        Objet r;
        r.setType("rock");
        const Vector3D a = r.getRota();
        for (double v : {a.X, a.Y, a.Z}) {
            EXPECT_EQ(v, static_cast<int>(v));
            EXPECT_GE(v, 1);
            EXPECT_LE(v, 360);
        }
        EXPECT_EQ(r.getRZ(), static_cast<int>(r.getRZ()));
        EXPECT_GE(r.getRZ(), 2);
        EXPECT_LE(r.getRZ(), 5);
    }
}

} // namespace
