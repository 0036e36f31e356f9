// Characters and the object lines of every character and monster kind:
// reading and writing back, the gift question, the hurt guard, and the use
// key E giving a gift through the game loop with the progress record.
#include "characters/CharacterTypes.h"
#include "characters/Monster.h"
#include "characters/NPC.h"

#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "engine/TokenReader.h"
#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "game/Jeu.h"
#include "game/ProgressTestObjects.h"
#include "progress/World.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "support/CapturedErrors.h"
#include "support/GameClasses.h"
#include "support/TempWorkDir.h"
#include "world/FTypes.h"
#include "support/FakeClock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

// Makes the object of a map record "@ type: keys @" as the map reader does.
std::unique_ptr<Objet> lire(const std::string& type, const std::string& cles)
{
    std::vector<Objet*> liste;
    addFType(type, liste);
    // The list holds raw pointers, so the returned unique_ptr takes over the new object. back()
    // needs a filled list, so type must be a word for which addFType adds an object.
    std::unique_ptr<Objet> o(liste.back());
    o->setType(type);
    // The closing "@" is appended here, so callers pass the keys alone.
    TokenReader in(cles + " @", "test");
    o->readObj(in);
    return o;
}

// The keys of a written line, without its "@ type:" head.
std::string cles(const std::string& ligne, const std::string& type)
{
    // With type "npc", the line "@ npc: id: 7" gives " id: 7". A line with another head gives "<no
    // head>", so reading it back cannot pass for a faithful copy by accident.
    const std::string tete = "@ " + type + ":";
    return ligne.compare(0, tete.size(), tete) == 0 ? ligne.substr(tete.size()) : std::string("<no head>");
}

class CharactersTest : public ::testing::Test
{
protected:
    CharactersTest()
    {
        // The clock and the rand() sequence are shared by the whole test program. The destructor
        // has to take the fake clock out again, or later tests would run on frozen time.
        GTemps::setClock(&fakeClock);
        g_now = 100000;
        std::srand(1);
    }
    ~CharactersTest() override { GTemps::setClock(nullptr); }

    testsupport::ClassesDuJeu classes{testsupport::ClassesDuJeu::Personnages};
};

TEST_F(CharactersTest, EveryKindReadsAndWritesBackItsObjectLine)
{
    // One row per object line. An empty espece marks the plain character and selects the npc
    // checks below; a filled one is the kind name expected from specificString(1).
    const struct
    {
        const char* type;
        const char* espece;
        std::string cles;
        // Pieces the written line must contain. The leading space keeps a key from matching the
        // tail of a longer word. The bird rows show a default: without scale_mesh the line gets
        // 0.001, while a given 0.5 or 1 is kept.
        std::vector<std::string> ecrits;
        // Pieces the written line must not contain, such as a vie that was never given, or
        // strongest, which a monstre writes back but an npc drops.
        std::vector<std::string> absents;
    } cas[] = {
        {"npc", "",
         "id: 7 x: 3 y: 4 z: 1 rz: 90 vie: 5 dialog: 4 name: Yeth item_need: champi sit! strongest!",
         {" name: Yeth", " item_need: champi", " sit!", " vie: 5", " dialog: 4", " rz: 90"},
         {"strongest"}},
        {"npc", "", "x: 2 name: Entity", {" name: Entity"}, {"item_need", "sit", " vie:"}},
        {"monstre", "monstre", "id: 8 x: 5 y: 5 z: 2 vie: 6 strongest! destr: 1",
         {" name: monstre", " vie: 6", " strongest!", " destr: 1"}, {"item_need"}},
        {"bird", "bird", "x: 5 y: 5 z: 6", {"@ bird:", " name: bird", " scale_mesh: 0.001"}, {" vie:"}},
        {"bird", "bird", "x: 5 scale_mesh: 0.5", {" scale_mesh: 0.5"}, {}},
        {"bird", "bird", "x: 5 scale_mesh: 1", {" scale_mesh: 1"}, {}},
        {"angrybird", "angrybird", "x: 5 y: 5 z: 6", {"@ angrybird:", " name: angrybird", " scale_mesh: 0.002"}, {}},
        {"fish", "fish", "x: 1 y: 2 z: 0.5 vie: 2", {"@ fish:", " name: fish", " vie: 2"}, {}},
        {"slime", "slime", "x: 1 y: 2 z: 1 t: 0.75", {"@ slime:", " name: slime", " t: 0.75"}, {" vie:"}},
        {"redslime", "redslime", "x: 1 y: 2 z: 1 vie: 4", {"@ redslime:", " name: redslime", " vie: 4"}, {}},
        {"statue", "statue", "x: 1 y: 2 z: 1", {"@ statue:", " name: statue"}, {" vie:"}},
        {"zombie", "zombie", "x: 1 y: 2 z: 1 vie: 9", {"@ zombie:", " name: zombie", " vie: 9"}, {}},
    };
    for (const auto& c : cas) {
        const std::unique_ptr<Objet> o = lire(c.type, c.cles);
        const std::string ligne = o->ecrireObj();
        // rfind with start 0 can only match at the very beginning, so this tests the head of the
        // line.
        EXPECT_EQ(ligne.rfind(std::string("@ ") + c.type + ":", 0), 0u) << ligne;
        for (const std::string& e : c.ecrits)
            EXPECT_NE(ligne.find(e), std::string::npos) << c.type << ": " << e << " in " << ligne;
        for (const std::string& a : c.absents)
            EXPECT_EQ(ligne.find(a), std::string::npos) << c.type << ": " << a << " in " << ligne;
        if (*c.espece != '\0') {
            // lire set the type to the kind's own word, yet after reading every monster kind
            // answers "monstre" here; the kind itself is found through specificString(1).
            EXPECT_EQ(o->getType(), "monstre") << c.type;
            EXPECT_EQ(o->specificString(1), c.espece) << c.type;
            EXPECT_TRUE(o->getBlock()) << c.type;
            EXPECT_NE(dynamic_cast<Monster*>(o.get()), nullptr) << c.type;
        } else {
            EXPECT_EQ(o->getType(), "npc");
            EXPECT_NE(dynamic_cast<NPC*>(o.get()), nullptr);
        }
        // Read back, the line is the same.
        const std::unique_ptr<Objet> relu = lire(c.type, cles(ligne, c.type));
        // Comparing whole lines also covers keys that the row does not list.
        EXPECT_EQ(relu->ecrireObj(), ligne) << c.type;
        EXPECT_EQ(relu->getPos().X, o->getPos().X);
        // A row without vie writes no such key, so equal lines alone would not show that both
        // objects have the same life.
        EXPECT_EQ(relu->getVie(), o->getVie());
    }
}

TEST_F(CharactersTest, BadValuesKeepTheDefaults)
{
    // Capturing has to start before the line is read, since the message is produced during
    // reading.
    testsupport::CapturedErrors capture;
    // The word after "name:" is itself a key, so it must be reported as a missing value and not
    // taken as the name.
    const std::unique_ptr<Objet> o = lire("npc", "name: item_need: @");
    const std::string erreurs = capture.end();
    auto* pnj = dynamic_cast<NPC*>(o.get());
    ASSERT_NE(pnj, nullptr);
    EXPECT_EQ(pnj->getName(), "Entity");
    EXPECT_EQ(pnj->getItemNeed(), "");
    EXPECT_NE(erreurs.find("missing value for \"name\""), std::string::npos) << erreurs;
}

// A hero whose maximum mana is the record's, as the real one answers code 3.
class HerosMana : public progresstest::Heros
{
public:
    int* specificIntP(int lequel, Objet* o) override
    {
        // The pointer leads into the World record and is not a copy, so a later change of
        // herosmanamax is seen through it. Without a record the answer is null, which callers must
        // check.
        if (lequel == 3)
            return world != nullptr ? &world->herosmanamax : nullptr;
        return Objet::specificIntP(lequel, o);
    }
};

TEST_F(CharactersTest, GiftCountIsTwiceTheMaximumManaLessFour)
{
    World world;
    HerosMana hero;
    hero.world = &world;
    NPC pnj;
    // The count is 2 * mana - 4: 5 gives 6 and 8 gives 12. Below 2 it turns negative and is not
    // raised to zero, as 0 giving -4 shows.
    const struct
    {
        int mana;
        int compte;
    } cas[] = {{0, -4}, {2, 0}, {5, 6}, {8, 12}};
    for (const auto& c : cas) {
        world.herosmanamax = c.mana;
        const int* n = pnj.specificIntP(1, &hero);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(*n, c.compte) << c.mana;
    }
    // A plain object has no maximum mana to offer, so the count cannot be worked out and the
    // answer is null, the same as for no object at all.
    Objet autre;
    EXPECT_EQ(pnj.specificIntP(1, &autre), nullptr);
    EXPECT_EQ(pnj.specificIntP(1, nullptr), nullptr);
    EXPECT_EQ(pnj.specificIntP(2, &hero), nullptr);
    hero.world = nullptr;  // a remote copy
    EXPECT_EQ(pnj.specificIntP(1, &hero), nullptr);
    EXPECT_EQ(pnj.specificString(1), "");
    EXPECT_EQ(pnj.specificString(2), "N/A");
    EXPECT_FALSE(pnj.specificBool(1));
}

TEST_F(CharactersTest, CharacterHurtGuardAndDeath)
{
    NPC pnj;
    pnj.setVie(2);
    Objet cible;
    cible.setPos(Vector3D(-1, 0, 0));
    // The target must be set before the hit, because the knock-back direction is taken from it:
    // with the target at X -1 the character is thrown towards positive X.
    pnj.giveCible(&cible);
    pnj.perdreVie(1);
    EXPECT_EQ(pnj.getVie(), 1);
    EXPECT_TRUE(pnj.getEjecte()) << "knocked back from its target";
    EXPECT_GT(pnj.getDir().X, 0);
    // The first hit landed at 100000. At 100999 the guard still swallows a hit, and at 101000 the
    // next one counts, so the guard lasts exactly 1000 clock units.
    g_now += 999;
    pnj.perdreVie(1);
    EXPECT_EQ(pnj.getVie(), 1);
    g_now += 1;
    pnj.perdreVie(1);
    EXPECT_EQ(pnj.getVie(), 0);
    // A dead character no longer blocks the way.
    EXPECT_FALSE(pnj.getBlock());
}

TEST_F(CharactersTest, AnimationRowsOfTheCharacter)
{
    NPC pnj;
    // Only the name changes between calls. Everything else set on pnj stays in force, so each step
    // below builds on the ones before it and their order matters.
    const auto rangee = [&pnj](const std::string& nom) {
        pnj.setName(nom);
        return pnj.rangeeAnimation();
    };
    pnj.setVie(1);
    EXPECT_EQ(rangee("Entity").first, 16);
    EXPECT_EQ(rangee("Yeth").first, 190);
    pnj.nextGauche(true);
    EXPECT_EQ(rangee("Entity").first, 75);
    EXPECT_EQ(rangee("Yeth").first, 10);
    EXPECT_DOUBLE_EQ(rangee("Yeth").speed, 0.2);
    pnj.nextDroite(true);
    pnj.nextHaut(true);
    pnj.nextBas(true);
    pnj.setDoitFollow(true);
    EXPECT_DOUBLE_EQ(rangee("Yeth").speed, 0.05) << "following a path, scale below 3";
    EXPECT_DOUBLE_EQ(rangee("Entity").speed, 0.08);
    // The four directions are still on, yet the row for vertical speed wins over the walking row
    // 75.
    pnj.setVZ(0.1);
    pnj.setDoitFollow(false);
    EXPECT_EQ(rangee("Entity").first, 210);
    // The vertical speed is still 0.1, so row 328 shows that death comes before all the other
    // states set here.
    pnj.setVie(0);
    EXPECT_EQ(rangee("Entity").first, 328);
}

// ---- The use key with the game loop ----------------------------------------------------------

class GiftTest : public gametest::JeuSdlFixture
{
protected:
    GiftTest() : JeuSdlFixture("gift")
    {
        jeu.online = &online;
        jeu.chat = &chat;
        jeu.m_mode = "adventure";
        // Both files must exist before commencer loads the map. The hero stands at x 5 and the
        // character at x 6, one unit apart and so within reach of the use key.
        dir.write("data/save/save1.txt", "rego: data/maps/test/a\n\n@ world: 0\nbonus3: 0\n");
        dir.write("data/maps/test/a.txt",
                  gametest::carte("@ heros: id: 1 x: 5 y: 5 z: 1\n"
                                  "@ npc: id: 9 x: 6 y: 5 z: 1 name: Yeth item_need: champi\n"));
        commencer("data/maps/test/a");
        // The cast succeeds only if the map's hero was made as a HerosMana; the test asserts both
        // pointers before using them.
        hero = dynamic_cast<HerosMana*>(jeu.heros());
        if (hero != nullptr)
            hero->world = &world;
        for (Objet* o : jeu.objets)
            if (auto* p = dynamic_cast<NPC*>(o))
                pnj = p;
    }
    void taperE() { toucheE(); }

    Online online;
    Chat chat;
    // As members, these registrations are in place before the constructor body runs, so the map
    // lines "heros" and "npc" make these classes when the map is loaded.
    gametest::Enregistrement heroClass{"heros", &makeObjet<HerosMana>};
    gametest::Enregistrement npcClass{"npc", &makeObjet<NPC>};
    HerosMana* hero = nullptr;
    NPC* pnj = nullptr;
};

TEST_F(GiftTest, UseKeyGivesMushroomsForManaAndStartsTheDialogue)
{
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(pnj, nullptr);
    EXPECT_EQ(pnj->getItemNeed(), "champi");
    // Maximum mana 4 asks for 4 mushrooms; 3 are not enough: dialogue 2.
    world.herosmanamax = 4;
    world.ctotal = 3;
    taperE();
    EXPECT_EQ(jeu.dialogue.getEtape(), 2);
    EXPECT_EQ(world.herosmanamax, 4);

    // With 4 the gift is taken: maximum mana + 1, dialogue 3, the mushrooms
    // are kept, and the next gift asks for 2 more.
    world.ctotal = 4;
    taperE();
    EXPECT_EQ(jeu.dialogue.getEtape(), 3);
    EXPECT_EQ(world.herosmanamax, 5);
    EXPECT_EQ(world.ctotal, 4);
    // The raised maximum of 5 asks for 2 * 5 - 4 = 6. The 4 mushrooms still held fall short, so
    // the next press leads back to dialogue 2.
    EXPECT_EQ(*pnj->specificIntP(1, hero), 6);
    taperE();
    EXPECT_EQ(jeu.dialogue.getEtape(), 2);
    EXPECT_EQ(world.herosmanamax, 5);

    // Out of reach (2.5 units), nothing happens.
    const int debuts = jeu.dialogue.getDebuts();
    pnj->setPos(Vector3D(9, 5, 1));
    taperE();
    EXPECT_EQ(jeu.dialogue.getDebuts(), debuts);
}

} // namespace
