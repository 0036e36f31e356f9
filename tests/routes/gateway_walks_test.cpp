// Each way out of the adventure's maps walked straight at from in front of
// its gateway, on the real game loop and the shipped files, on a fake clock
// at several frame rates: the hero, set down a few steps before the gateway
// and facing its middle, holds W and goes through it to the map it leads to.
// Nothing on the line between the posts may stop him.
#include "game/LevelPlay.h"
#include "routes/WaysOut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using levelplay::Play;

const std::string kGatewayMaps = "data/maps/adventure/";

// A way out as the map's file gives it: the teleporter that leads to another
// map of the adventure, and where it stands.
struct GatewayExit
{
    std::string map, to;
    Vector3D middle;
};

std::vector<GatewayExit> gatewayExits()
{
    static const char* const kCartes[] = {"bosquet2", "bosquet3", "clairiere", "arene", "sanctuaire"};
    std::vector<GatewayExit> v;
    for (const char* carte : kCartes)
        for (const auto& [to, middle] : routes::adventureWaysOut(carte))
            v.push_back({carte, to, middle});
    return v;
}

// Where the player stands before each way out: the side of the gateway that
// faces the map (the way he comes to it), and how far from its middle; and
// the barrier the play removes before he may pass (0: none).
struct GatewayFront
{
    const char* map;
    const char* to;
    double dx, dy;  // the direction from the middle to the front
    double distance;
    unsigned barrier;
};

const std::vector<GatewayFront>& gatewayFronts()
{
    static const std::vector<GatewayFront> fronts = {
        // Behind the plank door that the well's water lifts, between the
        // door and the well.
        {"bosquet2", "bosquet3", -1, 0, 2.6, 51},
        {"bosquet3", "bosquet2", 1, 0, 3.5, 0},
        {"bosquet3", "clairiere", -1, 0, 3.5, 0},
        // On the rise.
        {"clairiere", "bosquet3", -1, 0, 3.5, 0},
        {"clairiere", "arene", 1, 0, 3.5, 0},
        // In the open corner.
        {"arene", "clairiere", 1, 1, 3.5, 0},
        // Behind the plank wall that the beaten king's button breaks.
        {"arene", "sanctuaire", -1, 0, 6.5, 55},
        // Against the north wall: he comes to it from the south.
        {"sanctuaire", "bosquet2", 0, -1, 3.5, 0},
        // Against the east wall.
        {"sanctuaire", "arene", -1, 0, 3.5, 0},
    };
    return fronts;
}

// One way out, in the order the maps' files give them.
class GatewayWalks : public levelplay::LevelFixture, public ::testing::WithParamInterface<std::size_t>
{
protected:
    GatewayWalks() : LevelFixture("gateway-walks") {}
};

std::string nomPassage(const ::testing::TestParamInfo<std::size_t>& i)
{
    static const std::vector<GatewayExit> v = gatewayExits();
    return i.param < v.size() ? v[i.param].map + "_to_" + v[i.param].to : "way" + std::to_string(i.param);
}

// From a few steps in front of a way out, the hero walks straight at its
// middle and is taken where it leads, at 20, 66 and 200 frames a second.
TEST_P(GatewayWalks, StraightAtAWayOutsMiddleTakesHimThrough)
{
    const clock_t cpu = std::clock();
    const std::vector<GatewayExit> sorties = gatewayExits();
    // 9 teleporters between the five maps.
    ASSERT_EQ(sorties.size(), 9u) << "the ways out of the adventure changed";
    const GatewayExit& sortie = sorties[GetParam()];
    const auto front = std::find_if(gatewayFronts().begin(), gatewayFronts().end(), [&](const GatewayFront& g) {
        return sortie.map == g.map && sortie.to == g.to;
    });
    ASSERT_NE(front, gatewayFronts().end()) << "no front for the way from " << sortie.map << " to " << sortie.to;
    const Vector3D milieu = sortie.middle;
    const double n = std::hypot(front->dx, front->dy);
    const Vector3D depart(milieu.X + front->dx / n * front->distance, milieu.Y + front->dy / n * front->distance,
                          milieu.Z + 0.5);
    const std::string ici = kGatewayMaps + sortie.map;

    for (const unsigned cadence : {20u, 66u, 200u}) {
        SCOPED_TRACE(std::to_string(cadence) + " frames a second");
        Play play(ici, "adventure");
        play.pas = 1000 / cadence;
        ASSERT_EQ(play.jeu.map, ici);
        if (front->barrier != 0) {
            Objet* barriere = play.jeu.repertoire.getObj(front->barrier);
            ASSERT_NE(barriere, nullptr);
            barriere->activer(false);
        }
        Objet* hero = play.jeu.heros();
        ASSERT_NE(hero, nullptr);
        hero->setPos(depart);
        hero->setVie(60);

        // Each frame the view turns so that W leads at the middle (W's
        // ground direction is (-cos a, -sin a) for its yaw a: the picture's
        // when it is pressed, kept while it is held).
        const auto viser = [&](bool tenu) {
            const Vector3D p = play.jeu.heros()->getPos();
            const double voulu = std::atan2(-(milieu.Y - p.Y), -(milieu.X - p.X)) * 180 / M_PI;
            const double a = tenu ? play.jeu.camera.getAlphaTouches() : play.jeu.camera.getAlphaVue();
            const double ecart = std::remainder(voulu - a, 360.0);
            if (std::abs(ecart) > 0.05)
                play.turn(ecart);
        };
        testsupport::CapturedErrors capture;
        // The walk takes about a second, the fade-out half a second more.
        const int limite = static_cast<int>(3000 / play.pas);
        Vector3D dernier = depart;
        int frames = 0;
        for (; frames < limite && play.jeu.map == ici; ++frames) {
            dernier = play.jeu.heros()->getPos();
            viser(frames > 1);
            if (frames == 1)
                play.key('w', true);
            play.frame();
        }
        play.key('w', false);
        capture.end();
        EXPECT_EQ(play.jeu.map, kGatewayMaps + sortie.to)
            << "walking straight from " << depart.X << " " << depart.Y << " at the way's middle " << milieu.X << " "
            << milieu.Y << ", the hero stopped at " << dernier.X << " " << dernier.Y << " " << dernier.Z;
        std::cout << sortie.map << " to " << sortie.to << " at " << cadence << " frames a second: " << frames
                  << " frames" << std::endl;
    }
    std::cout << "CPU: " << static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC << " s" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(WaysOut, GatewayWalks, ::testing::Range<std::size_t>(0, 9), nomPassage);

} // namespace
