#include "world/Ids.h"
#include "world/Info.h"
#include "world/Objet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class IdsTest : public ::testing::Test
{
protected:
    Ids ids;
    Objet a, b, c;
};

TEST_F(IdsTest, NumbersFollowTheRequestThenTheNextFreeOne)
{
    ids.addId(&a, 5);
    ids.addId(&b, 5);
    EXPECT_EQ(a.getID(), 5u);
    EXPECT_EQ(b.getID(), 6u);
    // With two entries, 0 asks for 2 first.
    ids.addId(&c, 0);
    EXPECT_EQ(c.getID(), 2u);
    EXPECT_EQ(ids.getObj(5), &a);
    EXPECT_EQ(ids.getObj(6), &b);
    EXPECT_EQ(ids.getObj(2), &c);
}

TEST_F(IdsTest, ZeroOnAnEmptyRegistryIsZero)
{
    ids.addId(&a, 0);
    EXPECT_EQ(a.getID(), 0u);
    EXPECT_EQ(ids.getObj(0), &a);
}

TEST_F(IdsTest, ZeroSkipsTakenNumbers)
{
    ids.addId(&a, 1);
    ids.addId(&b, 2);
    ids.addId(&c, 0);  // tries 2, taken; then 3
    EXPECT_EQ(c.getID(), 3u);
}

TEST_F(IdsTest, RegisteringAgainRenumbersTheOneEntry)
{
    ids.addId(&a, 4);
    ids.addId(&a, 9);
    ASSERT_EQ(ids.ids.size(), 1u);
    EXPECT_EQ(a.getID(), 9u);
    // Its own entry holds 9, so asking for 9 again moves it on.
    ids.addId(&a, 9);
    ASSERT_EQ(ids.ids.size(), 1u);
    EXPECT_EQ(a.getID(), 10u);
    EXPECT_EQ(ids.getObj(9), nullptr);
    EXPECT_EQ(ids.getObj(10), &a);
}

TEST_F(IdsTest, DelIdKeepsTheOrderAndIgnoresStrangers)
{
    ids.addId(&a, 1);
    ids.addId(&b, 2);
    ids.addId(&c, 3);
    ids.delId(&b);
    ASSERT_EQ(ids.ids.size(), 2u);
    EXPECT_EQ(ids.ids[0].adresse, &a);
    EXPECT_EQ(ids.ids[1].adresse, &c);
    Objet stranger;
    ids.delId(&stranger);
    EXPECT_EQ(ids.ids.size(), 2u);
}

TEST_F(IdsTest, GetObjOfUnknownNumbersAndAfterDelAll)
{
    EXPECT_EQ(ids.getObj(7), nullptr);
    ids.addId(&a, 7);
    ids.delAll();
    EXPECT_EQ(ids.getObj(7), nullptr);
    EXPECT_TRUE(ids.ids.empty());
}

TEST(IdsMany, ObjectsAskingForOneNumberTakeTheNextFreeOnesAndFreedNumbersAreGivenAgain)
{
    // Many lines of a map sharing one id: each gets the first free number from it.
    std::vector<Objet> o(300);
    Ids ids;
    for (Objet& x : o)
        ids.addId(&x, 5);
    for (std::size_t i = 0; i < o.size(); ++i) {
        EXPECT_EQ(o[i].getID(), 5 + i);
        EXPECT_EQ(ids.getObj(static_cast<unsigned>(5 + i)), &o[i]);
    }
    EXPECT_EQ(ids.getObj(5 + 300), nullptr);

    // A number let go in the middle of a run is the first free one again.
    ids.delId(&o[100]);
    EXPECT_EQ(ids.getObj(105), nullptr);
    Objet nouveau;
    ids.addId(&nouveau, 5);
    EXPECT_EQ(nouveau.getID(), 105u);
    // So is the number an object leaves when it is registered again.
    ids.addId(&o[7], 1000);
    EXPECT_EQ(o[7].getID(), 1000u);
    EXPECT_EQ(ids.getObj(12), nullptr);
    Objet autre;
    ids.addId(&autre, 6);
    EXPECT_EQ(autre.getID(), 12u);
    // The order of registration stays, the dropped entry gone.
    ASSERT_EQ(ids.ids.size(), 301u);
    EXPECT_EQ(ids.ids[99].adresse, &o[99]);
    EXPECT_EQ(ids.ids[100].adresse, &o[101]);
    EXPECT_EQ(ids.ids[300].adresse, &autre);
    // After a drop the others are still found by object and by number: the
    // last one asks again from the entry count, 300; up to 304, its own number,
    // every number is taken.
    ids.delId(&o[0]);
    EXPECT_EQ(ids.getObj(5), nullptr);
    ids.addId(&o[299], 0);
    EXPECT_EQ(o[299].getID(), 305u);
    EXPECT_EQ(ids.getObj(305), &o[299]);
    EXPECT_EQ(ids.getObj(304), nullptr);
    EXPECT_EQ(ids.getObj(303), &o[298]);
}

TEST(Info, EmptyUntilWrittenAndAfterClear)
{
    Info info;
    EXPECT_TRUE(info.empty());
    info.texte = {"change map", "data/maps/adventure/bosquet2", "noir"};
    info.valeur = {1, 2, 3, -1, 0, 10};
    EXPECT_FALSE(info.empty());
    info.clear();
    EXPECT_TRUE(info.empty());
    EXPECT_TRUE(info.valeur.empty());
}

} // namespace
