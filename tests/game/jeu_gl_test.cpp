// Play in the real window: a small map loaded and played frame by frame on a
// fixed frame factor (a fake clock advancing a set step per frame).
#include "game/Jeu.h"

#include "assemble/Audio.h"

#include "engine/Aldisplay.h"
#include "engine/GTemps.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "game/GameTestObjects.h"
#include "platform/Arret.h"
#include "progress/World.h"
#include "support/FakeClock.h"
#include "support/GlTestWindow.h"
#include "world/Objet.h"
#include "support/Files.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

// A namespace of its own (not an anonymous one): the stand-ins named below
// hide the classes of the same names only here when this file is compiled
// together with others.
namespace jeu_gl_test {

using gametest::Hero;
using gametest::Teleporteur;
using gametest::Enregistrement;
using gametest::carte;

using testsupport::fakeClock;
using testsupport::g_now;

const char* const kCarteA = "data/maps/gl/a";
const char* const kCarteB = "data/maps/gl/b";

using testsupport::ecrire;

class JeuGlTest : private testsupport::FakeClockFirst, public ::testing::Test
{
protected:
    JeuGlTest() : FakeClockFirst(&fakeClock, g_now, 500000)
    {
        world.lastsave.reset();
        std::filesystem::create_directories("data/save");
        world.fichier_save = "data/save/gl.txt";
        std::filesystem::remove(world.fichier_save);
        jeu.aldisplay = &gltest::display();
        jeu.gtext = &textures;
        jeu.world = &world;
        jeu.sortieTemps = &lignes;
        jeu.grab = false;
        ecrire(kCarteA, carte("@ settings: time: day meteo: sun\n"
                              "@ heros: id: 1 x: 3 y: 3 z: 1\n"
                              "@ block: id: 4 x: 8 y: 8 z: 1 t: 0.5\n"
                              "@ block: id: 5 x: 8 y: 3 z: 1 t: 0.5 p: 1\n"
                              "@ light: x: 5 y: 5 z: 4 cr: 255 cg: 255 cb: 255 at: 0.1\n"));
        ecrire(kCarteB, carte("@ heros: id: 1 x: 2 y: 2 z: 1\n@ block: id: 4 x: 6 y: 6 z: 1\n", 6));
    }
    ~JeuGlTest() override
    {
        jeu.terminer();
        textures.delAll();
    }
    void commencer(const std::string& carte = kCarteA)
    {
        jeu.map = carte;
        jeu.commencer();
    }
    bool frames(int n, unsigned pas = 15)
    {
        for (int i = 0; i < n; ++i) {
            g_now += pas;
            if (!jeu.frame())
                return false;
        }
        return true;
    }

    Gtexture textures;
    World world;
    std::ostringstream lignes;
    Enregistrement heroClass{"heros", &makeObjet<Hero>};
    Enregistrement teleClass{"teleporteur", &makeObjet<Teleporteur>};
    Gsounds sons;  // silent unless a test starts it; outlives the game
    Jeu jeu;
};

TEST_F(JeuGlTest, PlaysASmallMapAndEndsClean)
{
    commencer();
    ASSERT_EQ(jeu.objets.size(), 2u);
    ASSERT_NE(jeu.static_list, 0u);
    EXPECT_EQ(glIsList(jeu.static_list), GL_TRUE);
    EXPECT_TRUE(frames(5));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The physical block fell onto the floor; the hero stands on it.
    EXPECT_NEAR(jeu.objets[1]->getPos().Z, 1.0, 0.05);
    EXPECT_NEAR(jeu.heros()->getPos().Z, 1.0, 0.05);
    jeu.terminer();
    EXPECT_TRUE(jeu.objets.empty());
    EXPECT_TRUE(jeu.orvane.empty());
    EXPECT_EQ(jeu.static_list, 0u);
}

// C lets the mouse go during a play; the next play grabs it again.
TEST_F(JeuGlTest, EveryPlayStartsWithTheMouseGrabbed)
{
    const auto taperC = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_c;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    };
    commencer();
    EXPECT_TRUE(jeu.grab);
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_ON);
    taperC();
    EXPECT_TRUE(frames(1));
    EXPECT_FALSE(jeu.grab);
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_OFF);
    jeu.terminer();

    commencer(kCarteB);
    EXPECT_TRUE(jeu.grab);
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_ON);
    // C still toggles from there.
    taperC();
    EXPECT_TRUE(frames(1));
    EXPECT_FALSE(jeu.grab);
}

TEST_F(JeuGlTest, ReloadFreesThePreviousStaticList)
{
    commencer();
    const unsigned avant = jeu.static_list;
    jeu.loadMap(kCarteB);
    EXPECT_EQ(glIsList(avant), GL_FALSE);
    EXPECT_EQ(glIsList(jeu.static_list), GL_TRUE);
    EXPECT_TRUE(frames(2));
}

TEST_F(JeuGlTest, QuitRequestEndsTheLoopWithQuitter)
{
    jeu.map = kCarteA;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    jeu.jouerFrames(50);
    EXPECT_EQ(jeu.para, "quitter");
    EXPECT_TRUE(jeu.objets.empty());
    EXPECT_TRUE(jeu.orvane.empty());
}

TEST_F(JeuGlTest, EscapeLeavesToTheMenuFromAFullPlay)
{
    jeu.map = kCarteA;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    // Escape acts when it is released.
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    // It opens the pause screen; its "Quit game" button leaves the play.
    const std::string quitter = "Quit game";
    SDL_Event clic{};
    clic.type = SDL_MOUSEBUTTONDOWN;
    clic.button.button = SDL_BUTTON_LEFT;
    clic.button.x = static_cast<Uint16>((0.5 - 13.0 * quitter.size() / (2.0 * gltest::kWidth)) * gltest::kWidth + 4);
    clic.button.y = static_cast<Uint16>(gltest::kHeight - (0.4 * gltest::kHeight + 10));
    SDL_PushEvent(&clic);
    jeu.jouer();
    EXPECT_EQ(jeu.para, "ras");
    EXPECT_TRUE(jeu.objets.empty());
    EXPECT_TRUE(jeu.orvane.empty());
}

TEST_F(JeuGlTest, HeroWalkingIntoAZoneLosesLifeOnce)
{
    commencer();
    auto* hero = dynamic_cast<Hero*>(jeu.heros());
    ASSERT_NE(hero, nullptr);
    hero->setVie(4);
    jeu.dommages.emplace_back();
    jeu.dommages.back().initialiser("brut", 1, Vector3D(6, 3, 1), Vector3D(1, 1, 1));
    jeu.dommages.back().setDuree(600);
    // A zone that spares the hero, on the same path, hurts nobody.
    jeu.dommages.emplace_back();
    jeu.dommages.back().initialiser("brut", 3, Vector3D(4.5, 3, 1), Vector3D(1, 1, 1));
    jeu.dommages.back().setDuree(600);
    jeu.dommages.back().setAtteintHero(false);
    for (int i = 0; i < 12; ++i) {
        hero->setPos(Vector3D(3 + 0.4 * i, 3, 1));
        frames(1, 40);
    }
    frames(5, 40);
    EXPECT_EQ(hero->coups, (std::vector<int>{1}));
    EXPECT_EQ(hero->getVie(), 3);
    // Once ended, the zones hurt no more even though they stay listed.
    EXPECT_EQ(jeu.dommages.size(), 2u);
    EXPECT_FALSE(jeu.dommages[0].active());
}

TEST_F(JeuGlTest, DestroyedObjectsBurstAndProjectilesGo)
{
    commencer();
    textures.addTexture("data/textures/crate.jpg");
    Objet* caisse = jeu.objets[0];
    caisse->setDestructible(true);
    caisse->setTexture(textures.getTexture("data/textures/crate.jpg"));
    caisse->setVie(0);
    Objet* tir = jeu.objets[1];
    tir->setDestroyCol(true);
    tir->sculpture = "tir";
    tir->setVie(0);
    frames(1);
    ASSERT_EQ(jeu.objets.size(), 1u);
    EXPECT_EQ(jeu.objets[0], caisse);
    EXPECT_FALSE(caisse->getActive());
    ASSERT_EQ(jeu.explosions.size(), 2u);
    EXPECT_EQ(jeu.explosions[0].getType(), "bois");
    EXPECT_EQ(jeu.explosions[1].getType(), "explosion");
    ASSERT_EQ(jeu.dommages.size(), 1u);
    EXPECT_EQ(jeu.dommages[0].type, 4);
    EXPECT_EQ(jeu.dommages[0].getNiveau(), 1);
    EXPECT_EQ(jeu.repertoire.getObj(5), nullptr);
    // The bursts run their time and are dropped.
    frames(60, 50);
    EXPECT_TRUE(jeu.explosions.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(JeuGlTest, TeleportNoticeChangesTheMapBehindTheFade)
{
    ecrire(kCarteA, carte("@ heros: id: 1 x: 3 y: 3 z: 1\n"
                          "@ teleporteur: id: 6 x: 3.5 y: 3 z: 1 t: 0.5 block: 0 destination: data/maps/gl/b dx: 4 dy: "
                          "5 dz: 1\n"));
    commencer();
    ASSERT_EQ(jeu.objets.size(), 1u);
    jeu.heros()->setPos(Vector3D(3.4, 3, 1));
    frames(1, 50);
    EXPECT_EQ(jeu.fade.getBut(), "rqmap");
    EXPECT_EQ(jeu.map, kCarteA);
    EXPECT_EQ(jeu.m_nextmap, kCarteB);
    int n = 0;
    while (jeu.map == kCarteA && n < 40) {
        jeu.heros()->setPos(Vector3D(3.4, 3, 1));
        frames(1, 50);
        ++n;
    }
    EXPECT_EQ(jeu.map, kCarteB);
    EXPECT_GE(n * 50, 450);  // not before the fade-out has run
    EXPECT_EQ(jeu.fade.getBut(), "remap");
    EXPECT_DOUBLE_EQ(jeu.heros()->getPos().X, 4);
    EXPECT_DOUBLE_EQ(jeu.heros()->getPos().Y, 5);
    EXPECT_EQ(world.getMap(), kCarteB);
    ASSERT_EQ(jeu.objets.size(), 1u);
    EXPECT_EQ(jeu.repertoire.getObj(4), jeu.objets[0]);
}

TEST_F(JeuGlTest, DeadHeroComesBackAtTheStartWithFullLife)
{
    commencer();
    world.herosviemax = 6;
    jeu.heros()->setPos(Vector3D(7, 7, 1));
    jeu.heros()->setVie(0);
    frames(40, 100);  // 4000 ms
    EXPECT_TRUE(jeu.fade.getBut().empty());
    int n = 0;
    while (jeu.heros()->getVie() < 1 && n < 40) {
        frames(1, 100);
        ++n;
    }
    EXPECT_EQ(jeu.heros()->getVie(), 6);
    EXPECT_EQ(jeu.map, kCarteA);
    EXPECT_DOUBLE_EQ(jeu.heros()->getPos().X, 3);
    EXPECT_DOUBLE_EQ(jeu.heros()->getPos().Y, 3);
    EXPECT_DOUBLE_EQ(jeu.camera.getAlpha(), 0);
}

TEST_F(JeuGlTest, TimingLineHasItsFormat)
{
    commencer();
    frames(80);
    const std::regex forme(
        "ApplyMove: [0-9]+ ms, Caméra: [0-9]+ ms, Sky: [0-9]+ ms, Objets: [0-9]+ ms, Grille [0-9]+ ms, Orvane: [0-9]+ ms"
        "(, [0-9]+ FPS\\.)?");
    std::istringstream in(lignes.str());
    std::string ligne;
    int n = 0;
    std::vector<std::string> fps;
    while (std::getline(in, ligne)) {
        ++n;
        EXPECT_TRUE(std::regex_match(ligne, forme)) << ligne;
        if (ligne.find("FPS") != std::string::npos)
            fps.push_back(ligne.substr(ligne.rfind(", ")));
    }
    EXPECT_EQ(n, 80);
    // 15 ms a frame: the rate is reported once, in the frame after the first second.
    EXPECT_EQ(fps, (std::vector<std::string>{", 67 FPS."}));
}

TEST_F(JeuGlTest, AutosaveWritesAtMostOncePerSecondAndNeverOnline)
{
    jeu.m_mode = "adventure";  // the only mode that writes the save file
    commencer();
    const int avant = world.getEcritures();
    for (int i = 0; i < 30; ++i) {
        jeu.objets[0]->needsave = true;
        frames(1, 100);
    }
    EXPECT_EQ(world.getEcritures() - avant, 3);
    EXPECT_TRUE(world.montresave);
    EXPECT_TRUE(std::filesystem::exists(world.fichier_save));
    ASSERT_EQ(world.getSlots().size(), 1u);
    EXPECT_EQ(world.getSlots()[0].id, 4);

    // Nothing to keep: nothing written.
    const int calme = world.getEcritures();
    frames(30, 100);
    EXPECT_EQ(world.getEcritures(), calme);

    jeu.terminer();
    std::filesystem::remove(world.fichier_save);
    for (const char* mode : {"host", "client"}) {
        jeu.m_mode = mode;
        commencer();
        const int online = world.getEcritures();
        for (int i = 0; i < 30; ++i) {
            jeu.objets[0]->needsave = true;
            frames(1, 100);
        }
        EXPECT_EQ(world.getEcritures(), online) << mode;
        EXPECT_FALSE(std::filesystem::exists(world.fichier_save)) << mode;
        jeu.terminer();
    }
}


// The play's sound: the map's music starts with it and goes on across a map
// naming the same music; a map naming another restarts the output with the
// new one; the listener follows the camera; a crate breaks where it stands;
// the end of the play leaves no sound listed.
TEST_F(JeuGlTest, SoundFollowsThePlayAndItsMaps)
{
    namespace fs = std::filesystem;
    const std::string zikA = "data/sounds/music/adventure.mp3", zikB = "data/sounds/music/challenge.mp3";
    const char* const kCarteC = "data/maps/gl/c";
    for (const std::string& f : {zikA, zikB}) {
        fs::create_directories(fs::path(f).parent_path());
        fs::copy_file(fs::path(ORVANE_RUNTIME_DIR) / f, f, fs::copy_options::overwrite_existing);
    }
    // The sound output runs on the real clock: a burst of a minute still
    // sounds after a frame of a test program that draws slowly (the first
    // frame of a process, a busy machine), where the shipped 0.9 s one ended.
    {
        assemble::Audio boum;
        boum.rate = 8000;
        boum.samples.assign(60 * 8000, 0.25f);
        std::ofstream("data/sounds/explosion.wav", std::ios::binary) << assemble::encodeWav(boum);
    }
    ecrire(kCarteA, carte("@ settings: music: " + zikA + "\n@ heros: id: 1 x: 3 y: 3 z: 1\n"
                          "@ block: id: 4 x: 8 y: 8 z: 1 t: 0.5 destr: 1\n"));
    ecrire(kCarteB, carte("@ settings: music: " + zikA + "\n@ heros: id: 1 x: 2 y: 2 z: 1\n"));
    ecrire(kCarteC, carte("@ settings: music: " + zikB + "\n@ heros: id: 1 x: 2 y: 2 z: 1\n"));
    sons.initialiser();
    ASSERT_TRUE(sons.isAudible());
    sons.active(true);
    sons.activeZik(true);
    jeu.gsounds = &sons;
    const std::size_t effets = Gsounds::effectNames().size();

    commencer();
    EXPECT_EQ(jeu.music, zikA);
    Sound* musique = sons.getSound(zikA);
    ASSERT_NE(musique, nullptr);
    EXPECT_EQ(musique->getType(), "music");
    EXPECT_TRUE(musique->isPlaying());
    EXPECT_EQ(sons.count(), effets + 1);

    const Vector3D oeil = jeu.camera.getPos();
    const Vector3D regard = jeu.camera.getDir();
    frames(1);
    EXPECT_TRUE(sons.getListener() == oeil.toLeft());
    EXPECT_TRUE(sons.getForward() == regard.toLeft());

    ASSERT_EQ(jeu.objets.size(), 1u);
    Objet* caisse = jeu.objets[0];
    caisse->setVie(0);
    frames(1);
    EXPECT_FALSE(caisse->getActive());
    Sound* boum = sons.getSound("data/sounds/explosion.wav");
    ASSERT_NE(boum, nullptr);
    EXPECT_TRUE(boum->isPlaying());
    const Vector3D ici = caisse->getPos().toLeft();
    EXPECT_NEAR(boum->getPos().X, ici.X, 1e-5);
    EXPECT_NEAR(boum->getPos().Y, ici.Y, 1e-5);
    EXPECT_NEAR(boum->getPos().Z, ici.Z, 1e-5);

    jeu.rq(kCarteB, Vector3D(2, 2, 1), 0);
    EXPECT_EQ(sons.getSound(zikA), musique);  // the same stream goes on
    EXPECT_TRUE(musique->isPlaying());

    jeu.rq(kCarteC, Vector3D(2, 2, 1), 0);
    EXPECT_EQ(jeu.music, zikB);
    EXPECT_EQ(sons.getSound(zikA), nullptr);
    ASSERT_NE(sons.getSound(zikB), nullptr);
    EXPECT_TRUE(sons.getSound(zikB)->isPlaying());
    EXPECT_EQ(sons.count(), effets + 1);

    jeu.terminer();
    EXPECT_EQ(sons.count(), 0u);
    EXPECT_TRUE(jeu.music.empty());
}

// A monster whose drawing counts, and asks the end when told to, as SIGTERM's
// handler does.
int g_dessins = 0;
bool g_arreterAuDessin = false;
class Dessine : public gametest::Monstre
{
public:
    void display() override
    {
        ++g_dessins;
        if (g_arreterAuDessin)
            arret::demander();
    }
};

// SIGTERM while a crowd is drawn: the drawing stops at the object being
// drawn when it came, and the frame ends there.
TEST_F(JeuGlTest, SigtermDuringTheDrawingStopsItAndEndsTheFrame)
{
    Enregistrement monstreClass{"monstre", &makeObjet<Dessine>};
    std::string lignes = "@ heros: id: 1 x: 2 y: 2 z: 1\n";
    for (int i = 0; i < 30; ++i)
        lignes += "@ monstre: id: " + std::to_string(10 + i) + " x: 6 y: 6 z: 1\n";
    ecrire(kCarteB, carte(lignes));
    commencer(kCarteB);
    g_dessins = 0;
    ASSERT_TRUE(frames(1));
    ASSERT_EQ(g_dessins, 30) << "every monster is drawn each frame";
    g_dessins = 0;
    g_arreterAuDessin = true;
    const bool suite = frames(1);
    g_arreterAuDessin = false;
    arret::oublier();
    EXPECT_FALSE(suite);
    EXPECT_EQ(jeu.para, "quitter");
    EXPECT_EQ(g_dessins, 1) << "the drawing went on after the end was asked";
}

} // namespace jeu_gl_test
