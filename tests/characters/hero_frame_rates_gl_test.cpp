// The hero's events bound to key frames of its animation (the punch's blow,
// the end of a climb, the footsteps) drawn by the real hero and its real
// animated model in the window, at fixed frame rates on a fake clock: each
// happens once each time its animation passes its frame, whether a drawing
// skips the frame or several drawings show it.
#include "characters/Heros.h"

#include "engine/Gmodel.h"
#include "engine/GTemps.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "objects/ObjectTypes.h"
#include "support/GlTestWindow.h"
#include "world/Dommage.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using testsupport::fakeClock;
using testsupport::g_now;

// The hero, with the sounds it plays written down instead of heard.
class HerosEcoute : public Heros
{
public:
    std::vector<std::string> sons;

protected:
    void son(const std::string& chemin) override { sons.push_back(chemin); }
};

struct Cadence
{
    int parSeconde;
};

class HeroFrameRatesGlTest : public ::testing::TestWithParam<Cadence>
{
protected:
    HeroFrameRatesGlTest()
    {
        gltest::display();
        GTemps::setClock(&fakeClock);
        g_now = 500000;
        depart = g_now;
        for (const char* f : {"data/models/md2/Adventurer.md2", "data/models/md2/Adventurer.png"}) {
            fs::create_directories(fs::path(f).parent_path());
            std::error_code ignored;
            fs::copy_file(fs::path(ORVANE_RUNTIME_DIR) / f, f, fs::copy_options::overwrite_existing, ignored);
        }
        models.setGtext(&textures);
        models.initialiser();
        models.addMD2("data/models/md2/Adventurer.md2");
        hero = std::make_unique<HerosEcoute>();
        hero->setID(1);  // the local hero: its footsteps are heard
        hero->setGtexture(&textures);
        hero->setGmodels(&models);
        hero->setGsounds(&sons);
        hero->setDommages(&zones);
        hero->addMD2(models.getMD2("data/models/md2/Adventurer.md2"), 1);
        hero->setPos(Vector3D(0, 0, 0));
        glViewport(0, 0, gltest::kWidth, gltest::kHeight);
    }
    ~HeroFrameRatesGlTest() override
    {
        hero.reset();
        models.delAll();
        textures.delAll();
        GTemps::setClock(nullptr);
    }

    // One frame at the rate: the clock moves on by the frame's share of the
    // second, the hero gets the frame factor the game loop gives (the
    // milliseconds since the last frame in 15 ms steps, at most one step) and
    // is drawn. Frame n ends n / rate seconds after the start, to the
    // millisecond.
    void frame()
    {
        ++n;
        const unsigned avant = g_now;
        g_now = depart + static_cast<unsigned>(std::lround(n * 1000.0 / GetParam().parSeconde));
        const double ft = std::min(1.0, (g_now - avant) / 15.0);
        hero->updateTime(ft);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        hero->display();
    }
    // The punch zones the last frame added (each is taken off the list).
    int nouveauxCoups()
    {
        const auto coups = std::count_if(zones.begin(), zones.end(), [](const Dommage& z) { return z.type == 1; });
        zones.clear();
        return static_cast<int>(coups);
    }
    // At most this many frames for something that takes `ms` of play (a
    // frame longer than 15 ms plays 15 ms).
    int framesPour(int ms) const
    {
        const double msParFrame = std::min(15.0, 1000.0 / GetParam().parSeconde);
        return static_cast<int>(ms / msParFrame) + 10;
    }

    Gtexture textures;
    Gmodel models;
    Gsounds sons;
    std::vector<Dommage> zones;
    std::unique_ptr<HerosEcoute> hero;
    unsigned depart = 0;
    long n = 0;
};

TEST_P(HeroFrameRatesGlTest, EveryPunchLandsOnce)
{
    frame();
    dynamic_cast<HeroControls*>(hero.get())->clicGauche();
    int punches = 0, coups = 0;
    bool avant = false;
    std::vector<int> coupsParPunch;
    // Held through four punches: each lasts 460 ms of play and the next
    // begins at once.
    for (int i = 0; i < framesPour(4 * 480) && punches <= 4; ++i) {
        frame();
        const bool punch = hero->getAttack();
        if (punch && !avant) {
            ++punches;
            coupsParPunch.push_back(0);
        }
        const int c = nouveauxCoups();
        coups += c;
        if (!coupsParPunch.empty())
            coupsParPunch.back() += c;
        avant = punch;
    }
    dynamic_cast<HeroControls*>(hero.get())->clicGaucheUp();
    while (hero->getAttack() && n < 100000) {
        frame();
        const int c = nouveauxCoups();
        coups += c;
        if (!coupsParPunch.empty())
            coupsParPunch.back() += c;
    }
    ASSERT_GE(punches, 4);
    EXPECT_EQ(coupsParPunch, std::vector<int>(coupsParPunch.size(), 1)) << GetParam().parSeconde << " frames a second";
    EXPECT_EQ(coups, punches);
}

TEST_P(HeroFrameRatesGlTest, EveryClimbEndsOnceOntoTheLedge)
{
    frame();
    for (int climb = 0; climb < 3; ++climb) {
        const Vector3D avant = hero->getPos();
        hero->setAggripe(true);
        hero->freez(true);
        int i = 0;
        // The climb's 29 frames at 0.07 x 5 frames a step: 1243 ms of play.
        while (hero->getAggripe() && i++ < framesPour(1300))
            frame();
        ASSERT_FALSE(hero->getAggripe()) << "climb " << climb << " at " << GetParam().parSeconde << " a second";
        EXPECT_FALSE(hero->getFreez());
        EXPECT_NEAR(hero->getPos().Z - avant.Z, 3.3 * 0.4, 1e-9) << "climb " << climb;
        // Free again: nothing more moves him.
        const Vector3D apres = hero->getPos();
        for (int k = 0; k < 5; ++k)
            frame();
        EXPECT_EQ(hero->getPos().Z, apres.Z);
    }
}

TEST_P(HeroFrameRatesGlTest, OneStepSoundForEachStepOfTheWalk)
{
    hero->nextHaut(true);
    // Walking: frames 61 to 118 over and over; a cycle of 58 frames at
    // 0.28 x 5 frames a step lasts 621 ms of play, with a step of each foot.
    int cycles = 0;
    int precedente = -1;
    std::vector<std::string> entendus;
    std::vector<std::vector<std::string>> parCycle;
    for (int i = 0; i < framesPour(7 * 622) && cycles < 6; ++i) {
        hero->sons.clear();
        frame();
        const int f = hero->getEnsembleMD2().cur_frame;
        if (precedente > f && precedente > 60) {
            // A new cycle began: what the last one played.
            if (cycles > 0)
                parCycle.push_back(entendus);
            ++cycles;
            entendus.clear();
        }
        precedente = f;
        entendus.insert(entendus.end(), hero->sons.begin(), hero->sons.end());
    }
    ASSERT_EQ(parCycle.size(), 5u) << GetParam().parSeconde << " frames a second";
    const std::vector<std::string> pas{"data/sounds/walkrock1.wav", "data/sounds/walkrock2.wav"};
    for (const auto& c : parCycle)
        EXPECT_EQ(c, pas) << GetParam().parSeconde << " frames a second";
}

INSTANTIATE_TEST_SUITE_P(Rates, HeroFrameRatesGlTest, ::testing::Values(Cadence{15}, Cadence{30}, Cadence{60}, Cadence{144}, Cadence{1000}),
                         [](const ::testing::TestParamInfo<Cadence>& i) {
                             return std::to_string(i.param.parSeconde) + "fps";
                         });

} // namespace
