// Switches pressed through the movement on a real terrain grid, the way the
// game presses them: an object falling on one, a hero walking into one that
// wants the player, a block pushed into it; and what a switch refuses there.
#include "mechanisms/Switch.h"

#include "MechanismsTestSupport.h"
#include "engine/TokenReader.h"
#include "world/Grille.h"
#include "world/Objet.h"
#include "support/CapturedErrors.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using mecatest::Horloge;

// A hero that notes what it is told it walks on.
class HerosTemoin : public Objet
{
public:
    HerosTemoin() { setType("heros"); }
    void specific(Objet* o, int lequel) override
    {
        if (lequel == 2 && o != nullptr)
            sols.push_back(o->getType());
    }
    using Objet::specific;
    std::vector<std::string> sols;
};

class SwitchContact : public ::testing::Test
{
public:
    void SetUp() override
    {
        std::ostringstream t;
        t << "@ ter_set: xmax: 16 ymax: 16 zmax: 6\n";
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                t << "@ case: x: " << x << " y: " << y << " z: 1 s: 1 p: -1\n";
        TokenReader in(t.str(), "terrain");
        testsupport::CapturedErrors capture;
        grille.readCases(in, nullptr);
        capture.end();
    }
    Switch* interrupteur(const std::string& keys)
    {
        auto s = mecatest::lire<Switch>("switch", keys);
        Switch* p = s.get();
        grille.addInst(p);
        possedes.push_back(std::move(s));
        return p;
    }
    template <class T = Objet>
    T* mobile(const std::string& type, Vector3D pos)
    {
        auto o = std::make_unique<T>();
        o->setType(type);
        o->setTaille(Vector3D(0.3, 0.3, 0.4));
        o->setPos(pos);
        o->setPhysik(true);
        o->updateTime(1.0);
        T* p = o.get();
        grille.addInst(p);
        possedes.push_back(std::move(o));
        return p;
    }
    // The buckets are filled once every object is registered, as at a map load.
    void charger()
    {
        testsupport::CapturedErrors capture;
        grille.loadFields();
        capture.end();
    }
    void bouger(Objet* o, int frames)
    {
        testsupport::CapturedErrors capture;
        for (int i = 0; i < frames; ++i) {
            horloge.avancer(16);
            grille.applyMove(o, false);
        }
        log += capture.end();
    }

    Horloge horloge;
    Grille grille;
    std::vector<std::unique_ptr<Objet>> possedes;
    std::string log;
};

TEST_F(SwitchContact, AnObjectFallingOnASwitchPressesIt)
{
    Objet cible;
    cible.setVie(10);
    Switch* s = interrupteur("x: 5 y: 5 z: 1 cible: 0 damageCible: 3 unique");
    s->giveCible(&cible);
    Objet* caisse = mobile("block", Vector3D(5.1, 4.9, 4));
    charger();
    bouger(caisse, 200);
    EXPECT_LT(caisse->getPos().Z, 2) << "it fell";
    EXPECT_TRUE(s->getEnfoncer()) << "its press ran the script";
    EXPECT_EQ(cible.getVie(), 7) << "once: the script makes it single-use";
    EXPECT_NE(log.find("bouton appuy\xc3\xa9: 0"), std::string::npos);
}

TEST_F(SwitchContact, AHeroWalkingIntoAPlayerSwitchPressesItAndAMonsterDoesNot)
{
    Objet cible;
    cible.setVie(10);
    Switch* s = interrupteur("x: 8 y: 5 z: 1 cible: 0 player damageCible: 1");
    s->giveCible(&cible);
    Objet* monstre = mobile("monstre", Vector3D(8, 3.5, 1.05));
    monstre->setDirecteur(Vector3D(0, 1, 0));
    HerosTemoin* heros = mobile<HerosTemoin>("heros", Vector3D(6.5, 5, 1.05));
    heros->setDirecteur(Vector3D(1, 0, 0));
    charger();
    for (int i = 0; i < 60; ++i) {
        monstre->nextHaut(true);
        bouger(monstre, 1);
    }
    EXPECT_GT(monstre->getPos().Y, 4.8) << "the monster went over the switch";
    EXPECT_EQ(cible.getVie(), 10) << "a switch that wants the player ignores a monster";
    for (int i = 0; i < 60 && heros->getPos().X < 8; ++i) {
        heros->nextHaut(true);
        bouger(heros, 1);
    }
    heros->setNextMove(0);
    EXPECT_GT(heros->getPos().X, 7.6) << "the hero reached the switch";
    EXPECT_EQ(cible.getVie(), 9) << "pressed once: a second press needs a second";
    // The ground it walks on is named to the hero at its steps.
    ASSERT_FALSE(heros->sols.empty());
    EXPECT_EQ(heros->sols.back(), "objet");
    // A second later, still standing on it, the hero presses it again.
    horloge.avancer(1000);
    bouger(heros, 1);
    EXPECT_EQ(cible.getVie(), 8);
}

TEST_F(SwitchContact, ASwitchMovedOntoAnotherDoesNotPressIt)
{
    Objet cible;
    cible.setVie(10);
    Switch* s = interrupteur("x: 5 y: 5 z: 1 cible: 0 damageCible: 1");
    s->giveCible(&cible);
    Switch* autre = interrupteur("x: 3 y: 5 z: 1 cible: 0");
    autre->setDoitFollow(true);
    autre->giveCibleV(Vector3D(5, 5, 1));
    autre->setDirecteur(Vector3D(1, 0, 0));
    autre->updateTime(1.0);
    charger();
    bouger(autre, 80);
    EXPECT_NEAR(autre->getPos().X, 5, 0.5) << "it went onto the first switch";
    EXPECT_EQ(cible.getVie(), 10);
}

} // namespace
