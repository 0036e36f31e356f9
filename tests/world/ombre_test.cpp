#include "world/Objet.h"
#include "world/Ombre.h"

#include <gtest/gtest.h>

namespace {

TEST(Ombre, DefaultsAndPlacementUnderItsObject)
{
    Ombre o;
    EXPECT_EQ(o.getPos(), Vector3D(0, 0, 0));
    EXPECT_EQ(o.getTaille(), Vector3D(0.5, 0.5, 0));
    o.placer();  // no object: stays where it was put
    EXPECT_EQ(o.getPos(), Vector3D(0, 0, 0));

    Objet hero;
    hero.setPos(Vector3D(12, -3, 4.5));
    hero.setTaille(Vector3D(0.3, 0.4, 0.9));
    o.setParent(&hero);
    o.placer();
    EXPECT_EQ(o.getPos(), Vector3D(12, -3, 4.5));
    EXPECT_EQ(o.getTaille(), Vector3D(0.3, 0.4, Ombre::kLift));
    hero.setPos(Vector3D(1, 2, 0));  // it follows every frame
    o.placer();
    EXPECT_EQ(o.getPos(), Vector3D(1, 2, 0));
}

} // namespace
