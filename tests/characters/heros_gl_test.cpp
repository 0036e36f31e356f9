// The real hero played in the game loop in the real window, on small maps and
// on the first adventure level, with a fixed frame factor (a fake clock that
// advances a set step per frame).
#include "characters/Heros.h"

#include "characters/HeroControls.h"
#include "engine/Aldisplay.h"
#include "engine/CMesh.h"
#include "engine/GTemps.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "game/Jeu.h"
#include "progress/World.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "support/CapturedErrors.h"
#include "support/FakeClock.h"
#include "support/GlTestWindow.h"
#include "support/TerrainText.h"
#include "world/FTypes.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using testsupport::fakeClock;
using testsupport::g_now;

const char* const kCarte = "data/maps/hero/plaine";
const char* const kModele = " md2: data/models/md2/Adventurer.md2";

std::string terrain(int n)
{
    return testsupport::gridLine(n + 2, n + 2, 6) + testsupport::flatCells(1, n, 1, n);
}

using testsupport::ecrire;

class HerosGlTest : private testsupport::FakeClockFirst, public ::testing::Test
{
protected:
    HerosGlTest() : FakeClockFirst(&fakeClock, g_now, 700000)
    {
        registerObjectTypes();
        registerMechanismTypes();
        registerFType("heros", &makeObjet<Heros>);
        // The character model comes from the assembled data.
        for (const char* f : {"data/models/md2/Adventurer.md2", "data/models/md2/Adventurer.png",
                              "data/textures/rollo.jpg", "data/textures/crate.jpg", "data/textures/rock.jpg",
                              "data/models/rubis.obj", "data/models/rubis.mtl", "data/models/rubis.png"}) {
            fs::create_directories(fs::path(f).parent_path());
            std::error_code ignored;
            fs::copy_file(fs::path(ORVANE_RUNTIME_DIR) / f, f, fs::copy_options::overwrite_existing, ignored);
        }
        fs::create_directories("data/save");
        world.fichier_save = "data/save/hero.txt";
        fs::remove(world.fichier_save);
        models.setGtext(&textures);
        models.initialiser();
        jeu.aldisplay = &gltest::display();
        jeu.gtext = &textures;
        jeu.models = &models;
        jeu.world = &world;
        jeu.sortieTemps = &lignes;
        jeu.grab = false;
    }
    ~HerosGlTest() override
    {
        jeu.terminer();
        models.delAll();
        textures.delAll();
        registerFType("heros", nullptr);
        for (const char* n : {"switch", "spawner", "porte", "well", "target_move", "teleporteur"})
            registerFType(n, nullptr);
        for (const char* n : {"block", "rock", "eau", "decor", "cylindre", "cone", "bonus", "ambient", "herbe", "LDC"})
            registerFType(n, nullptr);
    }
    void jouer(const std::string& objets, const std::string& reglages = "@ settings: jumps: 2 time: day\n")
    {
        ecrire(kCarte, reglages + objets + terrain(12));
        jeu.map = kCarte;
        jeu.commencer();
    }
    void frames(int n, unsigned pas = 15)
    {
        for (int i = 0; i < n; ++i) {
            g_now += pas;
            jeu.frame();
        }
    }
    Heros* hero() const { return dynamic_cast<Heros*>(jeu.heros()); }
    // Starts the first adventure level as a custom map; what its loading
    // wrote on the error stream.
    std::string jouerPremierNiveau()
    {
        const fs::path source = fs::path(ORVANE_SOURCE_DIR) / "content/data/maps/adventure/bosquet2.txt";
        EXPECT_TRUE(fs::exists(source));
        fs::create_directories("data/maps/adventure");
        fs::copy_file(source, "data/maps/adventure/bosquet2.txt", fs::copy_options::overwrite_existing);
        world.mode = "perso";
        jeu.m_mode = "perso";
        jeu.map = "data/maps/adventure/bosquet2";
        testsupport::CapturedErrors capture;
        jeu.commencer();
        return capture.end();
    }

    Gtexture textures;
    Gmodel models;
    World world;
    std::ostringstream lignes;
    Jeu jeu;
};

TEST_F(HerosGlTest, WalksStopsJumpsTwiceAndLands)
{
    jouer(std::string("@ heros: id: 1 x: 7 y: 7 z: 2") + kModele + "\n");
    Heros* h = hero();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getJumps(), 2u);
    EXPECT_GT(h->getEnsembleMD2().size(), 0);
    frames(40);
    const double sol = h->getPos().Z;
    const Vector3D depart = h->getPos();

    // Walk: forward for 20 frames moves the hero along its facing direction.
    h->nextHaut(true);
    frames(20);
    const double parcouru = (h->getPos() - depart).length();
    EXPECT_GT(parcouru, 1.0);
    EXPECT_NEAR(h->getPos().Z, sol, 0.05);
    EXPECT_EQ(h->animation().debut, 60);
    // Stop: no key, no movement.
    h->nextHaut(false);
    frames(2);
    const Vector3D arret = h->getPos();
    frames(20);
    EXPECT_NEAR((h->getPos() - arret).length(), 0, 1e-9);
    EXPECT_EQ(h->animation(), (Heros::Animation{1, 49, 0.1}));

    // Jump, jump again in the air, a third is refused; then land.
    h->jump();
    frames(10);
    const double haut1 = h->getPos().Z;
    EXPECT_GT(haut1, sol + 0.3);
    h->jump();
    EXPECT_DOUBLE_EQ(h->getVit().Z, 0.125);
    frames(10);
    EXPECT_GT(h->getPos().Z, haut1);
    EXPECT_EQ(h->getSautsFaits(), 2u);
    h->setVZ(0);
    h->jump();
    EXPECT_DOUBLE_EQ(h->getVit().Z, 0);
    frames(150);
    EXPECT_NEAR(h->getPos().Z, sol, 0.05);
    EXPECT_EQ(h->getSautsFaits(), 0u);
    EXPECT_EQ(h->getVie(), world.herosvie);
}

TEST_F(HerosGlTest, ClimbsFromALedgeOntoIt)
{
    jouer(std::string("@ heros: id: 1 x: 5 y: 6 z: 2") + kModele + "\n");
    Heros* h = hero();
    ASSERT_NE(h, nullptr);
    frames(30);
    // Holding a ledge and climbing (frozen): the climb animation ends with the
    // hero one facing vector forward and 3.3 half-heights up, free again.
    h->setAggripe(true);
    h->freez(true);
    EXPECT_EQ(h->animation().debut, 335);
    const Vector3D avant = h->getPos();
    const Vector3D d = h->getDir();
    int n = 0;
    while (h->getAggripe() && n < 400) {
        frames(1);
        ++n;
    }
    ASSERT_FALSE(h->getAggripe());
    EXPECT_FALSE(h->getFreez());
    EXPECT_NEAR(h->getPos().Z - avant.Z, 3.3 * 0.8, 0.2);
    EXPECT_NEAR(h->getPos().X - avant.X, d.X, 0.2);
}

TEST_F(HerosGlTest, PunchHitsWhatIsInReachOnly)
{
    jouer(std::string("@ heros: id: 1 x: 6 y: 6 z: 2") + kModele +
          "\n@ block: id: 5 x: 5 y: 6 z: 2 t: 0.5 destr: 1 vie: 3\n"
          "@ block: id: 6 x: 2 y: 6 z: 2 t: 0.5 destr: 1 vie: 3\n");
    Heros* h = hero();
    ASSERT_NE(h, nullptr);
    frames(40);
    Objet* pres = jeu.repertoire.getObj(5);
    Objet* loin = jeu.repertoire.getObj(6);
    ASSERT_NE(pres, nullptr);
    ASSERT_NE(loin, nullptr);
    // The punch lands in front of the heading: put the near crate there.
    const double rz = h->getRZ() * 3.14159265358979 / 180;
    const Vector3D p = h->getPos();
    pres->setPos(p + Vector3D(-std::cos(rz), -std::sin(rz), 0) * 0.9);
    loin->setPos(p + Vector3D(-std::cos(rz), -std::sin(rz), 0) * 3.5);
    dynamic_cast<HeroControls*>(h)->clicGauche();
    frames(20);
    dynamic_cast<HeroControls*>(h)->clicGaucheUp();
    frames(40);
    EXPECT_LT(pres->getVie(), 3);
    EXPECT_EQ(loin->getVie(), 3);
}

TEST_F(HerosGlTest, DeadHeroComesBackAfterFourSeconds)
{
    jouer(std::string("@ heros: id: 1 x: 4 y: 4 z: 2") + kModele + "\n");
    world.herosviemax = 5;
    Heros* h = hero();
    ASSERT_NE(h, nullptr);
    frames(20);
    h->setPos(Vector3D(9, 9, 2));
    h->setVie(1);
    h->perdreVie(1);
    ASSERT_EQ(h->getVie(), 0);
    frames(39, 100);
    EXPECT_EQ(hero()->getVie(), 0);  // not yet
    int n = 0;
    while (hero()->getVie() < 1 && n < 40) {
        frames(1, 100);
        ++n;
    }
    EXPECT_EQ(hero()->getVie(), 5);
    EXPECT_NEAR(hero()->getPos().X, 4, 0.01);
    EXPECT_NEAR(hero()->getPos().Y, 4, 0.01);
}

TEST_F(HerosGlTest, BallFormRamsAndIsDrawnTinted)
{
    jouer(std::string("@ heros: id: 1 x: 6 y: 6 z: 2 forme: 1\n"));
    Heros* h = hero();
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(h->specificBool(5));
    frames(120);
    h->clicGauche();
    frames(1);
    h->clicGaucheUp();
    EXPECT_TRUE(h->getAttack());
    ASSERT_FALSE(jeu.dommages.empty());
    EXPECT_EQ(jeu.dommages.back().type, 2);
    // The tinted ball fills the middle of the view in the ram's red.
    const auto pixels = gltest::readPixels();
    int rouges = 0;
    for (int x = 0; x < gltest::kWidth; x += 4)
        for (int y = 0; y < gltest::kHeight; y += 4) {
            const gltest::Rgb c = gltest::pixel(pixels, x, y);
            rouges += c.r > 150 && c.g < 130 && c.b < 130;
        }
    EXPECT_GT(rouges, 20);
    frames(80);
    EXPECT_FALSE(h->getAttack());
}

TEST_F(HerosGlTest, FirstAdventureLevelLoadsCleanAndCanBeWalked)
{
    const std::string sortie = jouerPremierNiveau();
    EXPECT_FALSE(std::regex_search(sortie, std::regex("bosquet2\\.txt:[0-9]"))) << sortie;
    EXPECT_EQ(sortie.find("unknown"), std::string::npos) << sortie;
    Heros* h = hero();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getJumps(), 2u);
    EXPECT_GE(jeu.objets.size(), 10u);
    frames(40);
    const Vector3D depart = h->getPos();
    h->nextHaut(true);
    frames(40);
    h->nextHaut(false);
    EXPECT_GT((h->getPos() - depart).length(), 1.0);
    EXPECT_GT(h->getVie(), 0);
}

TEST_F(HerosGlTest, JumpAtALedgeGripsItInTheAirAndClimbsOntoIt)
{
    // A ledge wall 4 high (from the ground at 1 to 5), its face 2 ahead of
    // the hero; heading 180 makes the hero face it (+x) while it holds on.
    jouer(std::string("@ heros: id: 1 x: 6 y: 6 z: 2") + kModele +
          "\n@ block: id: 12 x: 9 y: 6 z: 1 tx: 1 ty: 3 tz: 2 aggrip! angle_aggrip: 180\n");
    Heros* h = hero();
    ASSERT_NE(h, nullptr);
    frames(40);
    const double sol = h->getPos().Z;
    jeu.camera.setAlpha(180);
    h->nextHaut(true);
    frames(2);
    h->jump();
    testsupport::CapturedErrors capture;
    // Forward held all along: the hero flies into the face and holds on in the air.
    int n = 0;
    while (!h->getAggripe() && n < 60) {
        frames(1);
        ++n;
    }
    const Vector3D prise = h->getPos();
    const double face = 8 - 0.4;  // the wall's face minus the hero's half-width
    ASSERT_TRUE(h->getAggripe()) << "no grip; the hero is at " << prise.X << " " << prise.Z;
    EXPECT_GT(prise.Z, sol + 0.2);
    EXPECT_LE(prise.X, face + 1e-9);
    // It stays on the face, goes up it, then hauls itself up (frozen) and stands on top.
    bool hisse = false;
    double plusBas = prise.Z;
    while (h->getAggripe() && n < 400) {
        frames(1);
        ++n;
        if (!h->getAggripe())
            break;  // up on the wall
        hisse = hisse || h->getFreez();
        plusBas = std::min(plusBas, h->getPos().Z);
        ASSERT_LE(h->getPos().X, face + 1e-9) << "inside the wall";
    }
    const std::string sortie = capture.end();
    EXPECT_EQ(sortie.find("atterissage"), std::string::npos) << "the grip ended in a landing";
    EXPECT_TRUE(hisse);
    EXPECT_GE(plusBas, prise.Z - 1e-9) << "the hero slid down the face";
    h->nextHaut(false);
    frames(60);
    EXPECT_NEAR(h->getPos().Z, 5, 0.05);
    EXPECT_GT(h->getPos().X, 8.4);
    EXPECT_FALSE(h->getAggripe());
}

TEST_F(HerosGlTest, ALandingFromAGripRefusesNewGripsForTheRestOfTheFrameOnly)
{
    jouer(std::string("@ heros: id: 1 x: 6 y: 6 z: 2") + kModele + "\n");
    Heros* h = hero();
    ASSERT_NE(h, nullptr);
    frames(20);
    h->setAggripe(true);
    testsupport::CapturedErrors capture;
    h->atterir("terre");
    EXPECT_EQ(capture.end(), "atterissage\n");
    h->setAggripe(true);
    EXPECT_FALSE(h->getAggripe());
    // The game loop lifts the refusal at the end of its pass over the objects.
    frames(1);
    EXPECT_FALSE(h->getImpagrip());
    h->setAggripe(true);
    EXPECT_TRUE(h->getAggripe());
}

TEST_F(HerosGlTest, FirstLevelsGemsLoadAndItsLedgeCaughtInAJumpLeadsUpToOne)
{
    jouerPremierNiveau();
    Heros* h = hero();
    ASSERT_NE(h, nullptr);
    // Gems: pick-ups of the first kind, the gem model at its scale, never in the way.
    std::vector<Objet*> gemmes;
    for (Objet* o : jeu.objets)
        if (o->getType() == "bonus" && o->specificString(1, nullptr) == "bonus1")
            gemmes.push_back(o);
    ASSERT_GE(gemmes.size(), 5u);
    for (Objet* g : gemmes) {
        ASSERT_NE(g->getMesh(), nullptr) << g->getId();
        EXPECT_NE(g->getMesh()->getRepertoire().find("rubis"), std::string::npos);
        EXPECT_DOUBLE_EQ(g->getScaleMesh(), 0.15);
        EXPECT_FALSE(g->getBlock());
        EXPECT_EQ(g->specificString(1, nullptr), "bonus1");  // a gem
    }
    Objet* surLaCorniche = jeu.repertoire.getObj(30);
    ASSERT_NE(surLaCorniche, nullptr);

    // From the ground before the ledge's face, forward held: the rock stops
    // the hero, who stays on the ground without taking hold.
    h->setPos(Vector3D(9.5, 4.2, 1.2));
    frames(20);
    const double sol = h->getPos().Z;
    jeu.camera.setAlpha(180);
    h->nextHaut(true);
    for (int n = 0; n < 80; ++n) {
        frames(1);
        ASSERT_FALSE(h->getAggripe()) << "a grip on foot at " << h->getPos().X << " " << h->getPos().Z;
    }
    EXPECT_NEAR(h->getPos().X, 11 - 0.4, 0.05) << "the hero is not against the face";
    EXPECT_NEAR(h->getPos().Z, sol, 0.05);
    EXPECT_EQ(world.a, 0);

    // A jump against the face: the hero takes hold in the air, climbs onto
    // the platform and walks on to the gem there, which it takes.
    h->jump();
    bool tenu = false;
    bool enLAir = true;
    bool atteinte = false;
    for (int n = 0; n < 500 && !atteinte; ++n) {
        frames(1);
        if (!tenu && h->getAggripe())
            enLAir = h->specificBool(18) && h->getPos().Z > sol + 0.01;
        tenu = tenu || h->getAggripe();
        atteinte = tenu && !h->getAggripe() && surLaCorniche->specificBool(2);
    }
    EXPECT_TRUE(tenu);
    EXPECT_TRUE(enLAir) << "the hold was not taken in the air";
    EXPECT_EQ(world.a, 1) << "the gem is counted";
    EXPECT_TRUE(atteinte) << "the hero ends at " << h->getPos().X << " " << h->getPos().Y << " " << h->getPos().Z;
    EXPECT_NEAR(h->getPos().Z, 4, 0.05);
}

// A running jump at the first level's ledge, from where a new game starts and
// walks straight at it: the hero flies into the face above its edge, catches
// the edge on the way down, climbs up and takes the gem on top.
TEST_F(HerosGlTest, FirstLevelsLedgeIsCaughtFromARunningJump)
{
    jouerPremierNiveau();
    Heros* h = hero();
    ASSERT_NE(h, nullptr);
    Objet* surLaCorniche = jeu.repertoire.getObj(30);
    ASSERT_NE(surLaCorniche, nullptr);
    frames(20);
    const double sol = h->getPos().Z;
    h->setPos(Vector3D(8.5, 4, sol));
    jeu.camera.setAlpha(180);
    h->nextHaut(true);
    frames(2);
    h->jump();
    bool tenu = false;
    double prise = 0;
    double plusHaut = sol;
    for (int n = 0; n < 500 && !(tenu && !h->getAggripe() && surLaCorniche->specificBool(2)); ++n) {
        frames(1);
        if (!tenu && h->getAggripe())
            prise = h->getVit().Z;
        tenu = tenu || h->getAggripe();
        if (!tenu)
            plusHaut = std::max(plusHaut, h->getPos().Z);
    }
    ASSERT_TRUE(tenu) << "the hero ends at " << h->getPos().X << " " << h->getPos().Z;
    EXPECT_GT(plusHaut, sol + 0.5) << "the jump did not rise above the edge's reach";
    EXPECT_LT(prise, 0) << "the edge was not caught on the way down";
    EXPECT_EQ(world.a, 1) << "the gem is counted";
    EXPECT_TRUE(surLaCorniche->specificBool(2));
    EXPECT_NEAR(h->getPos().Z, 4, 0.05);
}

// ---- Contact: a hero pushed against one solid never ends inside another ----

// A solid of a test map as the test placed it: a box (base centre and
// half-sizes) or a rock (its centre and half-size t; a hero touches it while
// nearer than 1.5 t plus his own half-width).
struct Solide
{
    bool rocher = false;
    Vector3D pos;
    Vector3D demi;
    std::string ligne;  // its line in the map or composite file
};

// Deeper in the solid than the step the hero climbs by walking (0.3): no way
// out but through it.
bool dedans(const Heros& h, const Solide& s)
{
    const double e = 0.02, marche = 0.3;
    const Vector3D p = h.getPos(), t = h.getTailleCol();
    if (s.rocher) {
        const double portee = 1.5 * s.demi.X + h.getTaille().X;
        return (p + Vector3D(0, 0, marche) - s.pos).length() < portee - e;
    }
    return std::fabs(p.X - s.pos.X) < t.X + s.demi.X - e && std::fabs(p.Y - s.pos.Y) < t.Y + s.demi.Y - e &&
           s.pos.Z < p.Z + 2 * t.Z - e && p.Z + marche < s.pos.Z + 2 * s.demi.Z - e;
}

std::string decrire(const Vector3D& v)
{
    std::ostringstream o;
    o << "(" << v.X << ", " << v.Y << ", " << v.Z << ")";
    return o.str();
}

class ContactGlTest : public HerosGlTest
{
protected:
    // Plays one frame, notes where the hero is; the solid he is inside, if any.
    const Solide* frameSansEntrer(const std::vector<Solide>& solides, std::string& trace)
    {
        frames(1);
        const Heros* h = hero();
        trace += decrire(h->getPos()) + (h->getAggripe() ? " grip" : "") + (h->getFreez() ? " frozen" : "") + "\n";
        for (const Solide& s : solides)
            if (dedans(*h, s))
                return &s;
        return nullptr;
    }
    // Forward along eight headings in turn: the hero gets away from where it
    // stands along one of them.
    bool peutSEloigner()
    {
        Heros* h = hero();
        h->setNextMove(0);
        frames(60);  // lets go of any ledge and lands
        for (int cap = 0; cap < 360; cap += 45) {
            const Vector3D depart = h->getPos();
            jeu.camera.setAlpha(cap);
            h->nextHaut(true);
            frames(30);
            h->nextHaut(false);
            if ((h->getPos() - depart).length() > 0.3)
                return true;
        }
        return false;
    }
};

// The first level's ledge rock and the rock beside it, walked into straight
// and at an angle near the ledge's end, on foot, jumping against the face and
// jumping on the run: on foot the rock only stops the hero; a jump catches the
// ledge and the hero climbs onto it where there is room; he never ends inside
// either rock.
TEST_F(ContactGlTest, WalkingIntoTheFirstOfTwoSideBySideRocksLeavesTheHeroOutsideBoth)
{
    const std::vector<Solide> rochers = {
        {false, {6, 6, 1}, {1, 3, 1.5}, "@ block: id: 12 x: 6 y: 6 z: 1 tx: 1 ty: 3 tz: 1.5 aggrip! angle_aggrip: 180"},
        {false, {9, 6, 1}, {2, 3, 1.5}, "@ block: id: 13 x: 9 y: 6 z: 1 tx: 2 ty: 3 tz: 1.5"}};
    constexpr int kAPied = -1;     // no jump
    constexpr int kContreLaFace = 0;  // a jump once the face stops the hero
    enum class Prise { Jamais, Oui, Libre };
    struct Approche
    {
        double y;      // where the hero starts, 1.2 before the ledge's face
        double cap;    // the camera's heading: 180 faces the face squarely
        int saut;      // kAPied, kContreLaFace or the frame of a jump on the run
        Prise prise;   // whether he holds the ledge (free: slides off its end first)
        bool dessus;   // ends on top of the rocks
    };
    const Approche approches[] = {
        {6, 180, kAPied, Prise::Jamais, false},          {8.7, 200, kAPied, Prise::Jamais, false},
        {8.5, 210, kAPied, Prise::Jamais, false},        {8.3, 220, kAPied, Prise::Jamais, false},
        {3.3, 160, kAPied, Prise::Jamais, false},        {6, 180, kContreLaFace, Prise::Oui, true},
        {8.7, 200, kContreLaFace, Prise::Oui, false},    {8.5, 210, kContreLaFace, Prise::Oui, false},
        {3.3, 160, kContreLaFace, Prise::Oui, false},    {6, 180, 2, Prise::Oui, true},
        {8.7, 200, 8, Prise::Libre, false}};
    for (const Approche& a : approches) {
        SCOPED_TRACE("y " + std::to_string(a.y) + ", heading " + std::to_string(a.cap) + ", jump " +
                     std::to_string(a.saut));
        jouer("@ heros: id: 1 x: 3.4 y: " + std::to_string(a.y) + " z: 1.2" + kModele + "\n" + rochers[0].ligne +
              "\n" + rochers[1].ligne + "\n");
        Heros* h = hero();
        ASSERT_NE(h, nullptr);
        frames(20);
        const double sol = h->getPos().Z;
        jeu.camera.setAlpha(a.cap);
        h->nextHaut(true);
        std::string trace;
        bool tenu = false;
        bool priseAuSol = false;
        bool saute = false;
        double avant = h->getPos().X;
        double plusHaut = sol;
        const Solide* dans = nullptr;
        // Until the hero is up on the rocks, or long enough to have got there.
        for (int n = 0; n < 250 && dans == nullptr; ++n) {
            const bool arrete = n > 2 && h->getPos().X - avant < 0.01 && h->getVit().Z == 0;
            if ((a.saut > 0 && n == a.saut) || (a.saut == kContreLaFace && arrete && !saute)) {
                h->jump();
                saute = true;
            }
            avant = h->getPos().X;
            dans = frameSansEntrer(rochers, trace);
            if (!tenu && h->getAggripe())
                priseAuSol = !h->specificBool(18) || h->getPos().Z < sol + 0.01;
            tenu = tenu || h->getAggripe();
            plusHaut = std::max(plusHaut, h->getPos().Z);
            if (tenu && !h->getAggripe() && h->getPos().Z > 3.9)
                break;
        }
        EXPECT_EQ(dans, nullptr) << "inside " << (dans != nullptr ? dans->ligne : "") << "\n" << trace;
        if (a.prise == Prise::Jamais) {
            EXPECT_FALSE(tenu) << "held the ledge on foot\n" << trace;
        } else if (a.prise == Prise::Oui) {
            EXPECT_TRUE(tenu) << "never held the ledge\n" << trace;
        }
        EXPECT_FALSE(priseAuSol) << "took hold standing on the ground\n" << trace;
        if (a.saut == kContreLaFace) {
            EXPECT_TRUE(saute) << "the face never stopped the hero\n" << trace;
        } else if (a.saut == kAPied) {
            EXPECT_LT(plusHaut, sol + 0.35) << "on foot the hero rose off the ground\n" << trace;
        }
        if (a.dessus) {
            EXPECT_NEAR(h->getPos().Z, 4, 0.05) << decrire(h->getPos());
        }
        EXPECT_TRUE(peutSEloigner()) << "stuck at " << decrire(h->getPos());
        jeu.terminer();
    }
}

// Seeded random walks, jumps and turns of the hero into random clusters of
// boxes (some of them ledges), rocks and the parts of composite objects: the
// hero never ends inside one of them and can always walk away afterwards.
TEST_F(ContactGlTest, RandomWalksIntoClustersOfSolidsNeverEndInsideOne)
{
    constexpr int kEssais = 10;
    for (int essai = 0; essai < kEssais; ++essai) {
        const unsigned graine = 5000 + static_cast<unsigned>(essai);
        SCOPED_TRACE("seed " + std::to_string(graine));
        std::mt19937 alea(graine);
        const auto uni = [&alea](double a, double b) { return std::uniform_real_distribution<double>(a, b)(alea); };
        const auto ent = [&alea](int a, int b) { return std::uniform_int_distribution<int>(a, b)(alea); };
        const auto nombre = [](double v) {
            std::ostringstream o;
            o << v;
            return o.str();
        };
        const auto boite = [&](Vector3D pos, int id, bool ledge) {
            // A half-height from a low step to a wall taller than the hero can reach.
            const Vector3D demi(uni(0.2, 1.2), uni(0.2, 1.2), uni(0.1, 1.8));
            std::string l = "@ block: id: " + std::to_string(id) + " x: " + nombre(pos.X) + " y: " + nombre(pos.Y) +
                            " z: " + nombre(pos.Z) + " tx: " + nombre(demi.X) + " ty: " + nombre(demi.Y) +
                            " tz: " + nombre(demi.Z);
            if (ledge)
                l += " aggrip! angle_aggrip: " + std::to_string(90 * ent(0, 3));
            return Solide{false, pos, demi, l};
        };
        const auto rocher = [&](Vector3D pos, int id) {
            const double t = uni(0.3, 0.7);
            return Solide{true, pos, Vector3D(t, t, t),
                          "@ rock: id: " + std::to_string(id) + " x: " + nombre(pos.X) + " y: " + nombre(pos.Y) +
                              " z: " + nombre(pos.Z) + " t: " + nombre(t)};
        };

        // Three to five solids around the middle of the ground, touching or
        // overlapping one another; a composite object's parts count one by one.
        const Vector3D centre(6.5, 6.5, 1);
        std::vector<Solide> solides;
        std::string objets, composite;
        const int n = ent(3, 5);
        for (int k = 0; k < n; ++k) {
            const Vector3D pos = centre + Vector3D(uni(-2, 2), uni(-2, 2), 0);
            const int genre = ent(0, 4);
            if (genre <= 2) {
                solides.push_back(boite(pos, 20 + k, genre >= 1));
                objets += solides.back().ligne + "\n";
            } else if (genre == 3) {
                solides.push_back(rocher(pos, 20 + k));
                objets += solides.back().ligne + "\n";
            } else if (composite.empty()) {
                // Parts are placed from the composite object's position.
                for (int p = 0; p < 3; ++p) {
                    const Vector3D rel(uni(-1, 1), uni(-1, 1), 0);
                    Solide part = p == 2 ? rocher(rel, 0) : boite(rel, 0, false);
                    composite += part.ligne.substr(0, part.ligne.find(" id: ")) +
                                 part.ligne.substr(part.ligne.find(" x: ")) + "\n";
                    part.pos = part.pos + pos;
                    solides.push_back(part);
                }
                objets += "@ LDC: id: " + std::to_string(20 + k) + " x: " + nombre(pos.X) + " y: " + nombre(pos.Y) +
                          " z: 1 ldc: data/models/ldc/amas.txt\n";
            }
        }
        if (!composite.empty())
            ecrire("data/models/ldc/amas", composite + "@\n");

        // The hero starts on free ground around the cluster.
        Vector3D depart;
        for (int k = 0; k < 100; ++k) {
            const double a = uni(0, 6.283);
            depart = centre + Vector3D(3.8 * std::cos(a), 3.8 * std::sin(a), 0.2);
            Heros probe;
            probe.setTaille(Vector3D(0.4, 0.4, 0.8));
            probe.setPos(depart - Vector3D(0, 0, 0.4));
            if (std::none_of(solides.begin(), solides.end(), [&](const Solide& s) { return dedans(probe, s); }))
                break;
        }
        jouer("@ heros: id: 1 x: " + nombre(depart.X) + " y: " + nombre(depart.Y) + " z: " + nombre(depart.Z) +
              kModele + "\n" + objets);
        Heros* h = hero();
        ASSERT_NE(h, nullptr);
        frames(20);

        // Five legs: a heading, forward (alone, with left or with right) or
        // back held, a jump or two.
        std::string trace = objets + composite;
        const Solide* dans = nullptr;
        for (int jambe = 0; jambe < 5 && dans == nullptr; ++jambe) {
            // Mostly towards the cluster, at an angle.
            const Vector3D vers = centre - h->getPos();
            const double cap = std::atan2(-vers.Y, -vers.X) * 180 / 3.14159265358979323846;
            jeu.camera.setAlpha(jambe % 2 == 0 ? cap + uni(-45, 45) : uni(0, 360));
            h->setNextMove(0);
            const int touches = ent(0, 7);
            h->nextHaut(touches != 7);
            h->nextGauche(touches == 1 || touches == 5);
            h->nextDroite(touches == 2 || touches == 6);
            h->nextBas(touches == 7);
            const int duree = ent(20, 50), saut = ent(-10, duree);
            trace += "leg: heading " + nombre(jeu.camera.getAlpha()) + " keys " + std::to_string(touches) +
                     " jump " + std::to_string(saut) + "\n";
            for (int f = 0; f < duree && dans == nullptr; ++f) {
                if (f == saut || f == saut + 12)
                    h->jump();
                dans = frameSansEntrer(solides, trace);
            }
        }
        EXPECT_EQ(dans, nullptr) << "inside " << (dans != nullptr ? dans->ligne : "") << "\n" << trace;
        EXPECT_TRUE(peutSEloigner()) << "stuck at " << decrire(h->getPos()) << "\n" << trace;
        jeu.terminer();
    }
}

} // namespace
