// Monsters a real spawner releases in the game loop, without a window: each
// kind is a monster ("monstre") with its own look, carries its spawner's id
// and reports its death once; and a king slime whose hop ends off the ground
// of the terrain comes down and fights on. Fake clock, the assembled models.
#include "characters/Heros.h"
#include "characters/Kingslime.h"
#include "characters/Monster.h"
#include "characters/Redslime.h"
#include "characters/Slime.h"
#include "characters/Zombie.h"
#include "engine/CMesh.h"
#include "engine/GTemps.h"
#include "game/GameTestObjects.h"
#include "game/Jeu.h"
#include "progress/World.h"
#include "mechanisms/Spawner.h"
#include "mechanisms/Switch.h"
#include "support/CapturedErrors.h"
#include "support/FakeClock.h"
#include "support/ModelCaches.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// A namespace of its own (not an anonymous one): the stand-ins named below
// hide the classes of the same names only here when this file is compiled
// together with others.
namespace spawned_monsters_test {

using gametest::Hero;
using gametest::Enregistrement;
using gametest::carte;

using testsupport::fakeClock;
using testsupport::g_now;

// A spawner that counts the monsters it gave and the deaths it was told of.
class SpawnerCompte : public ::Spawner
{
public:
    bool specificBool(int lequel, Objet* o = nullptr) override
    {
        const bool oui = ::Spawner::specificBool(lequel, o);
        donnes += lequel == 1 && oui;
        return oui;
    }
    void specific(Objet* o, int lequel) override
    {
        morts += lequel == 1;
        ::Spawner::specific(o, lequel);
    }
    using ::Spawner::specific;
    int donnes = 0;
    int morts = 0;
};

class SpawnedMonstersTest : private testsupport::FakeClockFirst, public ::testing::Test
{
protected:
    SpawnedMonstersTest() : FakeClockFirst(&fakeClock, g_now, 100000), dir("spawned_monsters")
    {
        std::srand(26);
        std::filesystem::create_directories("data");
        std::filesystem::create_symlink(std::filesystem::path(ORVANE_RUNTIME_DIR) / "data/models", "data/models");
        jeu.gtext = &caches.textures;
        jeu.models = &caches.models;
        jeu.world = &world;
        jeu.sortieTemps = &ligne;
        world.fichier_save = "data/save/save1.txt";
        dir.write("data/save/.keep", "");
    }
    ~SpawnedMonstersTest() override
    {
        testsupport::CapturedErrors capture;
        jeu.terminer();
        capture.end();
    }

    void jouer(const std::string& records, int n = 10)
    {
        dir.write("data/maps/test/a.txt", carte(records, n));
        jeu.map = "data/maps/test/a";
        testsupport::CapturedErrors capture;
        jeu.commencer();
        journal += capture.end();
    }
    void frames(int n)
    {
        testsupport::CapturedErrors capture;
        for (int i = 0; i < n; ++i) {
            g_now += 15;
            jeu.frame();
        }
        journal += capture.end();
    }
    template <class T>
    std::vector<T*> tous()
    {
        std::vector<T*> v;
        for (Objet* o : jeu.objets)
            if (auto* t = dynamic_cast<T*>(o))
                v.push_back(t);
        return v;
    }

    testsupport::TempWorkDir dir;
    testsupport::ModelCaches caches;
    World world;
    std::ostringstream ligne;
    std::string journal;
    Enregistrement heroClass{"heros", &makeObjet<Hero>};
    Enregistrement monstreClass{"monstre", &makeObjet<Monster>};
    Enregistrement slimeClass{"slime", &makeObjet<Slime>};
    Enregistrement redslimeClass{"redslime", &makeObjet<Redslime>};
    Enregistrement zombieClass{"zombie", &makeObjet<Zombie>};
    Enregistrement kingClass{"kingslime", &makeObjet<Kingslime>};
    Enregistrement spawnerClass{"spawner", &makeObjet<SpawnerCompte>};
    Enregistrement switchClass{"switch", &makeObjet<Switch>};
    Jeu jeu;
};

TEST_F(SpawnedMonstersTest, EachKindIsAMonsterWithItsLookAndReportsItsDeathOnce)
{
    // The hero far away in a corner, so that nothing fights.
    jouer("@ spawner: id: 20 x: 3 y: 8 z: 1 monstretype: slime max: 1 cooldown: 60000\n"
          "@ spawner: id: 21 x: 6 y: 8 z: 1 monstretype: redslime max: 1 cooldown: 60000\n"
          "@ spawner: id: 22 x: 9 y: 8 z: 1 monstretype: zombie max: 1 cooldown: 60000\n"
          "@ heros: id: 1 x: 1 y: 1 z: 1\n");
    frames(1);
    const struct
    {
        unsigned spawner;
        const char* espece;
        const char* mesh;  // "" for a kind drawn from its MD2 parts
        double echelle;
    } cas[] = {
        {20, "slime", "data/models/slime.obj", 0.5},
        {21, "redslime", "data/models/redslime.obj", 0.35},
        {22, "zombie", "", 1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.espece);
        Monster* m = nullptr;
        for (Monster* e : tous<Monster>())
            if (e->getIdSpawner() == static_cast<int>(c.spawner))
                m = e;
        ASSERT_NE(m, nullptr) << journal;
        EXPECT_EQ(m->getType(), "monstre");
        EXPECT_EQ(m->specificString(1), c.espece);
        if (*c.mesh != '\0') {
            ASSERT_NE(m->getMesh(), nullptr);
            EXPECT_EQ(m->getMesh(), caches.models.getMesh(c.mesh));
            EXPECT_DOUBLE_EQ(m->getScaleMesh(), c.echelle);
        } else {
            EXPECT_FALSE(m->getEnsembleMD2().parts().empty());
        }
        // Its death frees a place under its spawner's cap, once.
        auto* sp = dynamic_cast<::Spawner*>(jeu.repertoire.getObj(c.spawner));
        ASSERT_NE(sp, nullptr);
        EXPECT_EQ(sp->getNombreMonstre(), 1);
        // (past the guard of a hit, as a punch would kill it)
        frames(40);
        m->setVie(1);
        m->perdreVie(1);
        frames(3);
        EXPECT_EQ(sp->getNombreMonstre(), 0);
        EXPECT_EQ(m->getIdSpawner(), -1);
    }
}

// A monster made where another blocking object stands could never move, nor
// the other: the spawner makes its next monster only once the last one has
// left its place, and never inside the hero.
TEST_F(SpawnedMonstersTest, TheNextMonsterComesOnlyOnceTheSpawnersPlaceIsClear)
{
    jouer("@ spawner: id: 20 x: 5 y: 5 z: 1 monstretype: slime max: 3 cooldown: 0\n"
          "@ heros: id: 1 x: 1 y: 1 z: 1\n");
    frames(1);
    ASSERT_EQ(tous<Slime>().size(), 1u) << journal;
    Slime* premier = tous<Slime>().front();
    // No cooldown, room under the cap: still one while the first stands there.
    premier->freez(true);
    frames(40);
    EXPECT_EQ(tous<Slime>().size(), 1u);
    auto* sp = dynamic_cast<::Spawner*>(jeu.repertoire.getObj(20));
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->getNombreMonstre(), 1) << "a spawner waiting for its place counts no monster";
    // Gone two units away: the next one comes, clear of it.
    premier->setPos(Vector3D(7, 5, 1));
    frames(1);
    ASSERT_EQ(tous<Slime>().size(), 2u);
    Slime* second = tous<Slime>().back();
    EXPECT_FALSE(second->collision(premier));
    // The hero standing on the spawner keeps the third away.
    second->freez(true);
    second->setPos(Vector3D(5, 8, 1));
    jeu.heros()->setPos(Vector3D(5, 5, 1));
    frames(20);
    EXPECT_EQ(tous<Slime>().size(), 2u);
    jeu.heros()->setPos(Vector3D(1, 1, 1));
    frames(1);
    EXPECT_EQ(tous<Slime>().size(), 3u);
}

// Spawners without a cap and without a cooldown, whatever their cap says:
// each keeps a bounded number of its monsters alive, and the map as a whole
// too; a death frees a place that is taken again, never more.
TEST_F(SpawnedMonstersTest, SpawnersWithoutLimitsKeepABoundedNumberAlive)
{
    std::string lignes = "@ heros: id: 1 x: 1 y: 1 z: 1\n";
    const char* caps[] = {"0", "0", "-1", "1000000", "0", "0"};
    for (int i = 0; i < 6; ++i)
        lignes += "@ spawner: id: " + std::to_string(20 + i) + " x: " + std::to_string(4 + i) +
                  " y: 8 z: 1 monstretype: slime cooldown: 0 max: " + caps[i] + "\n";
    jouer(lignes, 40);
    // Each new monster walks off its spawner's place (a spawner waits until
    // its place is clear), to a place of its own on the open ground.
    int partis = 0;
    const auto partir = [this, &partis] {
        for (Monster* m : tous<Monster>())
            if (m->getIdSpawner() != -1 && m->getPos().Y < 9) {
                m->freez(true);
                m->setPos(Vector3D(2 + (partis % 30) * 1.2, 12 + (partis / 30) * 1.5, 1));
                ++partis;
            }
    };
    const auto vivants = [this](int spawner) {
        int n = 0;
        for (Monster* m : tous<Monster>())
            n += m->getVie() >= 1 && (spawner == 0 ? m->getIdSpawner() != -1 : m->getIdSpawner() == spawner);
        return n;
    };
    for (int f = 0; f < 300; ++f) {
        frames(1);
        partir();
        ASSERT_LE(vivants(0), static_cast<int>(Jeu::kMaxApparus)) << "frame " << f;
        for (int i = 0; i < 6; ++i)
            ASSERT_LE(vivants(20 + i), ::Spawner::kMaxVivants) << "spawner " << 20 + i << ", frame " << f;
    }
    EXPECT_EQ(vivants(0), static_cast<int>(Jeu::kMaxApparus));
    EXPECT_EQ(vivants(22), 0) << "a negative cap releases nothing";

    // Three die: their places are taken again, and no more.
    int tues = 0;
    for (Monster* m : tous<Monster>())
        if (m->getIdSpawner() != -1 && tues < 3) {
            m->setVie(0);
            ++tues;
        }
    for (int f = 0; f < 20; ++f) {
        frames(1);
        partir();
    }
    EXPECT_EQ(vivants(0), static_cast<int>(Jeu::kMaxApparus));
    frames(20);
    EXPECT_EQ(vivants(0), static_cast<int>(Jeu::kMaxApparus));
}

TEST_F(SpawnedMonstersTest, AKingSlimeWhoseHopEndsOffTheTerrainComesDownAndFightsOn)
{
    // A floor of 10 by 10 cells; the king stands at its east edge, the hero
    // beyond it, off the floor, so that the king's hops carry it east, where
    // there is no ground to land on.
    jouer("@ heros: id: 1 x: 16 y: 5 z: 1\n"
          "@ block: id: 3 x: 16 y: 5 z: 0 tx: 1 ty: 1 tz: 0.5\n"
          "@ kingslime: id: 2 x: 10 y: 5 z: 1 t: 0.6 m: data/models/redslime.obj scale_mesh: 0.6 name: kingslime "
          "params: \n",
          10);
    auto king = tous<Kingslime>();
    ASSERT_EQ(king.size(), 1u);
    Kingslime* k = king.front();
    k->specific(nullptr, 6);
    ASSERT_TRUE(k->specificBool(3));
    double xmax = 0;
    double zmin = 10;
    int retours = 0;
    for (int i = 0; i < 1500; ++i) {
        frames(1);
        xmax = std::max(xmax, k->getPos().X);
        zmin = std::min(zmin, k->getPos().Z);
        if (k->getPos().Z < Kingslime::kHauteurPerdue + 0.5 && k->getEjecte())
            ++retours;
    }
    EXPECT_GT(xmax, 11) << "the king never left the ground of the terrain";
    EXPECT_GT(retours, 0);
    // It never fell out of the world, is alive, and ends on the ground.
    EXPECT_GE(zmin, 0);
    EXPECT_GT(k->getVie(), 0);
    // (an attack may be running: a leap lasts up to 10000 ms)
    for (int i = 0; i < 900 && k->getEjecte(); ++i)
        frames(1);
    EXPECT_FALSE(k->getEjecte()) << "the king stays in flight at " << k->getPos().X << " " << k->getPos().Z;
    EXPECT_GE(k->getPos().Z, 0.9);
}

// A spawner whose place a block takes for good never makes a monster, and
// says why once, after the block has stood there a while.
TEST_F(SpawnedMonstersTest, ASpawnerWhosePlaceStaysTakenSaysSoOnce)
{
    jouer("@ spawner: id: 20 x: 5 y: 5 z: 1 monstretype: slime max: 3 cooldown: 0\n"
          "@ block: id: 30 x: 5 y: 5 z: 1\n"
          "@ heros: id: 1 x: 1 y: 1 z: 1\n");
    const std::string ligne = "spawner 20: its place has been taken for 10 s by block 30; nothing spawns until it "
                              "leaves\n";
    const auto fois = [this, &ligne] {
        std::size_t n = 0;
        for (std::size_t p = journal.find(ligne); p != std::string::npos; p = journal.find(ligne, p + 1))
            ++n;
        return n;
    };
    frames(600);  // 9 s
    EXPECT_EQ(fois(), 0u);
    frames(100);
    EXPECT_EQ(fois(), 1u) << journal.substr(journal.size() > 3000 ? journal.size() - 3000 : 0);
    frames(2000);
    EXPECT_EQ(fois(), 1u);
    EXPECT_TRUE(tous<Slime>().empty());
}

// Spawners over a hole: their slimes fall out of the world and die, one after
// the other, each leaving its pick-up where nobody can take it. The pick-ups
// monsters leave lie untaken in bounded number; the map says so once, and a
// taken one makes room for the next.
TEST_F(SpawnedMonstersTest, PickUpsLeftByMonstersThatKeepFallingAreBounded)
{
    std::string lignes = "@ ter_set: xmax: 30 ymax: 30 zmax: 4\n@ heros: id: 1 x: 2 y: 2 z: 1\n";
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y)
            lignes += "@ case: x: " + std::to_string(x) + " y: " + std::to_string(y) + " z: 1 s: 1 p: -1\n";
    for (int i = 0; i < 8; ++i)
        lignes += "@ spawner: id: " + std::to_string(20 + i) + " x: " + std::to_string(10 + 2 * i) +
                  " y: 20 z: 1 monstretype: slime max: 1 cooldown: 0\n";
    dir.write("data/maps/test/a.txt", lignes);
    jeu.map = "data/maps/test/a";
    ::testing::internal::CaptureStderr();
    jeu.commencer();
    journal += ::testing::internal::GetCapturedStderr();
    const auto laisses = [this] {
        std::vector<Objet*> v;
        for (Objet* o : jeu.objets)
            if (o->getType() == "bonus" && o->getActive() && o->getVie() > 0)
                v.push_back(o);
        return v;
    };
    const auto compter = [this](const std::string& quoi) {
        std::size_t n = 0;
        for (std::size_t p = journal.find(quoi); p != std::string::npos; p = journal.find(quoi, p + 1))
            ++n;
        return n;
    };
    const std::string plein = std::to_string(Jeu::kMaxButins) + " pick-ups left by monsters lie untaken";
    // (the deaths their spawners were told of: a body that fell out of the
    // world does not stay in the list)
    const auto mortes = [this] {
        std::size_t n = 0;
        for (SpawnerCompte* s : tous<SpawnerCompte>())
            n += static_cast<std::size_t>(s->morts);
        return n;
    };
    // Until many more monsters have died than the bound.
    std::size_t morts = 0;
    for (int i = 0; i < 20000 && morts < Jeu::kMaxButins + 40; ++i) {
        frames(1);
        morts = mortes();
    }
    ASSERT_GE(morts, Jeu::kMaxButins + 40) << "the slimes did not keep falling";
    EXPECT_EQ(laisses().size(), Jeu::kMaxButins);
    EXPECT_EQ(compter("création d'un bonus"), Jeu::kMaxButins);
    EXPECT_EQ(compter(plein), 1u) << "told once";

    // One of them taken (its life gone, switched off): the next death leaves one.
    Objet* pris = laisses().front();
    pris->setVie(0);
    pris->activer(false);
    const std::size_t avant = morts;
    for (int i = 0; i < 2000 && morts == avant; ++i) {
        frames(1);
        morts = mortes();
    }
    ASSERT_GT(morts, avant);
    EXPECT_EQ(laisses().size(), Jeu::kMaxButins);
    EXPECT_EQ(compter("création d'un bonus"), Jeu::kMaxButins + 1);
    EXPECT_EQ(compter(plein), 1u);
}

// Spawners over a hole in the ground, without a cap or a cooldown, and one
// below the world: every monster they make falls out of the world and dies,
// hundreds one after the other (a red slime splits as it falls). Each death is told to its spawner, and what the bodies leave
// does not grow with their number: the objects of the scene and their entries
// in the collision buckets, which every move of every monster walks, stay
// within what the few monsters falling at once need.
TEST_F(SpawnedMonstersTest, MonstersThatKeepFallingOutOfTheWorldLeaveNothingThatGrows)
{
    constexpr int kCote = 22;
    std::string lignes = "@ ter_set: xmax: " + std::to_string(kCote + 2) + " ymax: " + std::to_string(kCote + 2) +
                         " zmax: 4\n@ heros: id: 1 x: 2 y: 2 z: 1\n";
    const char* kinds[] = {"slime", "redslime", "zombie", "monstre"};
    for (int i = 0; i < 4; ++i)
        lignes += "@ spawner: id: " + std::to_string(20 + i) + " x: " + std::to_string(9 + 3 * (i % 2)) +
                  " y: " + std::to_string(9 + 3 * (i / 2)) + " z: 3 monstretype: " + kinds[i] +
                  " max: 0 cooldown: 0\n";
    lignes += "@ spawner: id: 24 x: 3 y: 19 z: -20 monstretype: slime max: 0 cooldown: 0\n";
    for (int x = 1; x <= kCote; ++x)
        for (int y = 1; y <= kCote; ++y)
            if (x < 7 || x > 14 || y < 7 || y > 14)
                lignes += "@ case: x: " + std::to_string(x) + " y: " + std::to_string(y) + " z: 1 s: 1 p: -1\n";
    dir.write("data/maps/test/a.txt", lignes);
    jeu.map = "data/maps/test/a";
    {
        testsupport::CapturedErrors capture;
        jeu.commencer();
        journal += capture.end();
    }
    const std::vector<SpawnerCompte*> spawners = tous<SpawnerCompte>();
    ASSERT_EQ(spawners.size(), 5u) << journal;
    const std::size_t objetsCarte = jeu.objets.size();
    const auto morts = [&spawners] {
        int n = 0;
        for (const SpawnerCompte* s : spawners)
            n += s->morts;
        return n;
    };
    // The most the scene holds once the first bodies have fallen through
    // (the pick-ups the dead leave are bounded on their own, above).
    constexpr int kRodage = 40;
    constexpr int kCycles = 1000;
    std::size_t objetsMax = 0, horsButinsMax = 0, entreesMax = 0;
    int f = 0;
    for (; f < 30000 && morts() < kCycles; ++f) {
        frames(1);
        if (morts() < kRodage)
            continue;
        const auto butins = std::count_if(jeu.objets.begin(), jeu.objets.end(),
                                          [](const Objet* o) { return o->getType() == "bonus"; });
        objetsMax = std::max(objetsMax, jeu.objets.size());
        horsButinsMax = std::max(horsButinsMax, jeu.objets.size() - static_cast<std::size_t>(butins));
        entreesMax = std::max(entreesMax, jeu.grille.inscriptions());
    }
    ASSERT_GE(morts(), kCycles) << "the monsters did not keep falling";
    for (const SpawnerCompte* s : spawners) {
        SCOPED_TRACE(s->getId());
        EXPECT_GE(s->morts, 20);
        // Every monster it gave is dead and told of, or still carries its id.
        int porteurs = 0;
        for (Monster* m : tous<Monster>())
            porteurs += m->getIdSpawner() == static_cast<int>(s->getId());
        EXPECT_EQ(s->donnes, s->morts + porteurs);
    }
    // A few monsters fall at once from the spawners, a red slime's halves
    // with them: the scene never holds more than the map, those and the
    // pick-ups.
    const std::size_t borne = objetsCarte + 40;
    EXPECT_LE(horsButinsMax, borne) << "after " << f << " frames and " << morts() << " deaths";
    EXPECT_LE(objetsMax, borne + Jeu::kMaxButins);
    // Each of them lies in at most the 8 buckets a box smaller than a bucket
    // meets: the entries each move walks stay as few.
    EXPECT_LE(entreesMax, 8 * (borne + Jeu::kMaxButins)) << "after " << f << " frames";
    EXPECT_LE(entreesMax, 8 * objetsMax);
}

} // namespace spawned_monsters_test
