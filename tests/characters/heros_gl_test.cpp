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
#include "game/World.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"
#include "support/GlTestWindow.h"
#include "support/TerrainText.h"
#include "world/FTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

unsigned g_now = 0;
unsigned fakeClock() { return g_now; }

const char* const kCarte = "data/maps/hero/plaine";
const char* const kModele = " md2: data/models/md2/Adventurer.md2";

std::string terrain(int n)
{
    return testsupport::gridLine(n + 2, n + 2, 6) + testsupport::flatCells(1, n, 1, n);
}

void ecrire(const std::string& nom, const std::string& texte)
{
    fs::create_directories(fs::path(nom).parent_path());
    std::ofstream(nom + ".txt") << texte;
}

class HerosGlTest : public ::testing::Test
{
protected:
    HerosGlTest()
    {
        GTemps::setClock(&fakeClock);
        g_now = 700000;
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
        GTemps::setClock(nullptr);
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
        ::testing::internal::CaptureStderr();
        jeu.commencer();
        return ::testing::internal::GetCapturedStderr();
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
    ::testing::internal::CaptureStderr();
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
    const std::string sortie = ::testing::internal::GetCapturedStderr();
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
    ::testing::internal::CaptureStderr();
    h->atterir("terre");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "atterissage\n");
    h->setAggripe(true);
    EXPECT_FALSE(h->getAggripe());
    // The game loop lifts the refusal at the end of its pass over the objects.
    frames(1);
    EXPECT_FALSE(h->getImpagrip());
    h->setAggripe(true);
    EXPECT_TRUE(h->getAggripe());
}

TEST_F(HerosGlTest, FirstLevelsGemsLoadAndItsLedgeLeadsUpToOne)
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

    // From the ground before the ledge's face, forward held: the hero takes
    // hold, climbs onto the platform and walks on to the gem there, which it takes.
    h->setPos(Vector3D(9.5, 4.2, 1.2));
    frames(20);
    jeu.camera.setAlpha(180);
    h->nextHaut(true);
    bool tenu = false;
    bool atteinte = false;
    for (int n = 0; n < 500 && !atteinte; ++n) {
        frames(1);
        tenu = tenu || h->getAggripe();
        atteinte = tenu && !h->getAggripe() && surLaCorniche->specificBool(2);
    }
    EXPECT_TRUE(tenu);
    EXPECT_EQ(world.a, 1) << "the gem is counted";
    EXPECT_TRUE(atteinte) << "the hero ends at " << h->getPos().X << " " << h->getPos().Y << " " << h->getPos().Z;
    EXPECT_NEAR(h->getPos().Z, 4, 0.05);
}

} // namespace
