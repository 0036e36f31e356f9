// The game loop in a multiplayer game, without a window and without sockets:
// the multiplayer state is switched on by hand and its player list filled as
// the network threads would fill it.
#include "game/Jeu.h"

#include "characters/HeroControls.h"
#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "progress/World.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "support/TempWorkDir.h"
#include "world/Objet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace gametest;

namespace {

// A hero that records what the game asks of it.
class Joueur : public Objet, public HeroControls
{
public:
    Joueur()
    {
        setType("heros");
        setTaille(Vector3D(0.3, 0.3, 0.5));
        setVie(4);
    }
    void jump() override {}
    void clicGauche() override {}
    void clicDroit() override {}
    void clicGaucheUp() override {}
    void clicDroitUp() override {}
    void switchToSpell(int) override {}
    void switchSpell(int) override {}
    void setSelectedSpell(int) override {}
    void iniFairy() override { ++fees; }
    void setDepart(Vector3D) override {}
    int getIdOnline() const override { return idonline; }
    void setIdOnline(int id) override { idonline = id; }
    void copyHero(HeroControls* local) override { modele = local; }
    void skinPourJoueur(int id) override { skin = id; }
    void rezOnline() override
    {
        ++rez;
        setVie(7);
    }
    int getHowDied() const override { return howdied; }
    void setHowDied(int h) override { howdied = h; }
    bool specificBool(int code, Objet* o) override { return code == 5 ? boule : Objet::specificBool(code, o); }
    void specific(Objet* o, int code) override
    {
        codes.push_back(code);
        Objet::specific(o, code);
    }
    int roulements() const { return static_cast<int>(std::count(codes.begin(), codes.end(), 12)); }
    bool boule = false;
    std::vector<int> codes;

    int idonline = -1;
    HeroControls* modele = nullptr;
    int skin = -100;
    int fees = 0;
    int rez = 0;
    int howdied = -1;
};

// A spawn point: a block that says so.
class Apparition : public Objet
{
public:
    Apparition() { setType("block"); }
    bool specificBool(int code, Objet* o) override { return code == 4 || Objet::specificBool(code, o); }
};

// The zombie boss: answers code 3.
class Boss : public Monstre
{
public:
    bool specificBool(int code, Objet* o) override { return code == 3 || Monstre::specificBool(code, o); }
};

class MultiplayerLoopTest : public JeuFixture
{
protected:
    MultiplayerLoopTest() : JeuFixture("multi")
    {
        jeu.online = &online;
        jeu.chat = &chat;
        jeu.m_mode = "host";  // a network match, as the menu starts it
        online.activer(true);
        ajouterJoueur("moi", 0);
    }
    void TearDown() override
    {
        jeu.para = "lobby";  // keeps the state for the checks after the play
        JeuFixture::TearDown();
    }

    void ajouterJoueur(const std::string& nom, int id)
    {
        player p;
        p.name = nom;
        p.id = id;
        online.playerList.push_back(p);
    }
    void jouer(const std::string& objets)
    {
        dir.write("data/maps/test/m.txt", carte("@ heros: id: 1 x: 2 y: 2 z: 1\n" + objets));
        erreurs = commencer("data/maps/test/m");
    }
    Joueur* local() { return dynamic_cast<Joueur*>(jeu.heros()); }
    std::vector<std::string> lignesChat()
    {
        std::vector<std::string> l;
        for (const message& m : chat.messages())
            if (m.user == -2)
                l.push_back(m.msg);
        return l;
    }
    Dommage& zone(Vector3D pos, int origine, int cause)
    {
        jeu.dommages.emplace_back();
        Dommage& z = jeu.dommages.back();
        z.initialiser("brut", 10.0, pos, Vector3D(0.5, 0.5, 0.5));
        z.setDuree(400);
        z.herosOrigine = origine;
        z.type = cause;
        return z;
    }

    Online online;
    Chat chat;
    std::string& erreurs = journal;  // what the start and the frames wrote
    Enregistrement heroClass{"heros", &makeObjet<Joueur>};
    Enregistrement blockClass{"block", &makeObjet<Apparition>};
    Enregistrement monstreClass{"monstre", &makeObjet<Boss>};
};

TEST_F(MultiplayerLoopTest, ClientStartsOnItsOwnSpawnPointWithTheMultiplayerStart)
{
    online.setServeur(false);
    jeu.m_mode = "client";
    online.playerList.front().id = 5;  // of two points, the second (5 = 1 modulo 2)
    jouer("@ block: id: 5 x: 6 y: 6 z: 1 t: 0.5\n@ block: id: 6 x: 9 y: 3 z: 1 t: 0.5\n");
    ASSERT_NE(local(), nullptr);
    EXPECT_DOUBLE_EQ(local()->getPos().X, 9);
    EXPECT_DOUBLE_EQ(local()->getPos().Y, 3);
    EXPECT_DOUBLE_EQ(jeu.posdepart.X, 9);
    EXPECT_EQ(local()->rez, 1);
    EXPECT_EQ(local()->idonline, 5);
    EXPECT_EQ(local()->skin, 1);
    EXPECT_EQ(online.map, &jeu.map);
    EXPECT_EQ(online.nbHeros, 1) << "the threads know the match's heroes by their count only";
    EXPECT_NE(erreurs.find("2e Création des threads"), std::string::npos);
}

// The players of one match start apart: each id on its own spawn point.
TEST_F(MultiplayerLoopTest, ThePlayersOfOneMatchStartOnDifferentSpawnPoints)
{
    const std::string points = "@ block: id: 5 x: 6 y: 6 z: 1 t: 0.5\n@ block: id: 6 x: 9 y: 3 z: 1 t: 0.5\n"
                                "@ block: id: 7 x: 3 y: 9 z: 1 t: 0.5\n";
    std::vector<std::pair<double, double>> places;
    for (int id : {0, 1, 2}) {
        SCOPED_TRACE(id);
        online.setServeur(id == 0);
        jeu.m_mode = id == 0 ? "host" : "client";
        online.setObjectif(0, 0, 15);  // a deathmatch: the host is placed too
        online.playerList.front().id = id;
        jouer(points);
        ASSERT_NE(local(), nullptr);
        places.emplace_back(local()->getPos().X, local()->getPos().Y);
        jeu.para = "lobby";
        ::testing::internal::CaptureStderr();
        jeu.terminer();
        ::testing::internal::GetCapturedStderr();
    }
    std::sort(places.begin(), places.end());
    EXPECT_EQ(std::unique(places.begin(), places.end()), places.end()) << "two players on one spawn point";
    for (const auto& p : places)
        EXPECT_TRUE((p == std::pair<double, double>{6, 6}) || (p == std::pair<double, double>{9, 3}) ||
                    (p == std::pair<double, double>{3, 9}));
}

// A solo play while a connection happens to be open has no multiplayer duties.
TEST_F(MultiplayerLoopTest, ASoloPlayNeverRunsAsAMatch)
{
    online.setServeur(true);
    jeu.m_mode = "perso";
    jouer("");
    ajouterJoueur("deux", 6);
    frames(2);
    EXPECT_EQ(jeu.orvane.size(), 1u) << "no copy for a listed player";
    EXPECT_EQ(online.nbHeros, 0) << "the threads were given no heroes";
    EXPECT_EQ(erreurs.find("2e Création des threads"), std::string::npos);
}

TEST_F(MultiplayerLoopTest, NewPlayersGetACopyWithTheirIdIndexAndSkin)
{
    online.setServeur(true);
    jouer("");
    ajouterJoueur("deux", 6);
    ajouterJoueur("parti", 8);
    online.playerList.back().deco = true;  // left before any copy
    ajouterJoueur("trois", 7);
    frames(1);
    ASSERT_EQ(jeu.orvane.size(), 3u);
    auto* deux = dynamic_cast<Joueur*>(jeu.orvane[1]);
    auto* trois = dynamic_cast<Joueur*>(jeu.orvane[2]);
    ASSERT_NE(deux, nullptr);
    ASSERT_NE(trois, nullptr);
    EXPECT_EQ(deux->idonline, 6);
    EXPECT_EQ(deux->getId(), 3);
    EXPECT_EQ(deux->skin, 6);
    EXPECT_EQ(deux->fees, 1);
    EXPECT_EQ(deux->modele, local());
    EXPECT_EQ(online.playerList[1].idObj, 1);
    EXPECT_EQ(trois->idonline, 7);
    EXPECT_EQ(trois->getId(), 4);
    EXPECT_EQ(online.playerList[3].idObj, 2);
    EXPECT_EQ(online.playerList[2].id, -3);  // the gone player was only marked
    EXPECT_EQ(local()->skin, 0);
    EXPECT_NE(erreurs.find("add un orvane 1"), std::string::npos);

    // Nobody gets a second copy.
    frames(3);
    EXPECT_EQ(jeu.orvane.size(), 3u);
}

TEST_F(MultiplayerLoopTest, KilledByATeamMateReportsCauseSixAndByHimselfHisOwnCause)
{
    online.setServeur(true);
    online.setObjectif(1, 0, 99);  // co-operative
    ajouterJoueur("ami", 5);
    jouer("");
    zone(local()->getPos(), 5, 3);
    frames(1);
    ASSERT_LT(local()->getVie(), 1);
    ASSERT_EQ(online.killList.size(), 1u);
    EXPECT_EQ(online.killList[0].idkiller, 5);
    EXPECT_EQ(online.killList[0].iddead, 0);
    EXPECT_EQ(online.killList[0].how, 6);

    online.killList.clear();
    local()->setVie(4);
    jeu.dommages.clear();
    zone(local()->getPos(), 0, 3);
    frames(1);
    ASSERT_EQ(online.killList.size(), 1u);
    EXPECT_EQ(online.killList[0].how, 3);
}

TEST_F(MultiplayerLoopTest, RespawnAfterFourSecondsInDeathmatchAndTenInSurvival)
{
    for (const auto& [type, delai] : {std::pair<int, int>{0, 4000}, {3, 10000}}) {
        SCOPED_TRACE(type);
        online.setServeur(true);
        online.setObjectif(type, 0, 99);
        online.playerList.front().death = 0;
        jouer("@ block: id: 5 x: 6 y: 6 z: 1 t: 0.5\n");
        local()->nextmove[2] = true;
        local()->setVie(0);
        frames(1, 100);
        EXPECT_EQ(online.playerList.front().death, 1) << "a death counts when it happens";
        frames(delai / 100 - 1, 100);
        EXPECT_LT(local()->getVie(), 1) << "not before the delay";
        frames(2, 100);
        EXPECT_EQ(local()->getVie(), 7);
        EXPECT_FALSE(local()->nextmove[2]);
        EXPECT_DOUBLE_EQ(local()->getPos().X, 6);
        EXPECT_EQ(online.playerList.front().death, 1);
        EXPECT_EQ(jeu.map, "data/maps/test/m");  // no reload
        jeu.para = "lobby";                      // the connection stays open
        ::testing::internal::CaptureStderr();
        jeu.terminer();
        ::testing::internal::GetCapturedStderr();
    }
}

TEST_F(MultiplayerLoopTest, MatchWonFreezesPlayThenReturnsToTheLobby)
{
    online.setServeur(true);
    online.setObjectif(0, 0, 2);  // first to 2 kills
    ajouterJoueur("deux", 6);
    online.playerList[1].kills = 2;
    jouer("@ monstre: id: 5 x: 6 y: 6 z: 1 t: 0.5\n");
    frames(1);
    EXPECT_EQ(online.objectf.status, 2);
    EXPECT_EQ(online.winner, "deux");
    EXPECT_EQ(lignesChat(), std::vector<std::string>{"deux won!\n"});
    EXPECT_TRUE(local()->getFreez());
    EXPECT_TRUE(jeu.objets[0]->getFreez());
    frames(390, 15);  // 5.85 s more
    EXPECT_TRUE(jeu.m_continuer);
    frames(20, 15);
    EXPECT_FALSE(jeu.m_continuer);
    EXPECT_EQ(jeu.para, "lobby");
}

TEST_F(MultiplayerLoopTest, ReturnToLobbyEndsTheMatchThroughTheObjectiveAndWaitsItsDelay)
{
    online.setServeur(true);
    online.setObjectif(0, 0, 50);
    ajouterJoueur("deux", 6);
    jouer("@ monstre: id: 5 x: 6 y: 6 z: 1 t: 0.5\n");
    online.objectf.status = 1;
    online.objectf.nextMap = "data/maps/multiplayer/next";
    frames(1);
    ASSERT_EQ(online.objectf.status, 1);
    jeu.retourLobby();
    EXPECT_EQ(online.objectf.status, 2);
    EXPECT_EQ(online.objectf.nextMap, "");
    EXPECT_TRUE(jeu.m_continuer);
    EXPECT_NE(jeu.para, "lobby");
    frames(1);
    EXPECT_TRUE(local()->getFreez());
    EXPECT_TRUE(jeu.objets[0]->getFreez());
    frames(390, 15);  // 5.865 s after the end
    EXPECT_TRUE(jeu.m_continuer);
    frames(20, 15);
    EXPECT_FALSE(jeu.m_continuer);
    EXPECT_EQ(jeu.para, "lobby");
}

// A remote copy in ball form takes its rolling step in the movement phase and
// again where it is drawn and moved; the local hero once.
TEST_F(MultiplayerLoopTest, BallFormCopiesRollInTheMovementPhase)
{
    online.setServeur(true);
    ajouterJoueur("deux", 6);
    ajouterJoueur("trois", 7);
    jouer("");
    frames(1);
    ASSERT_EQ(jeu.orvane.size(), 3u);
    auto* deux = dynamic_cast<Joueur*>(jeu.orvane[1]);
    auto* trois = dynamic_cast<Joueur*>(jeu.orvane[2]);
    ASSERT_TRUE(deux && trois);
    deux->boule = true;
    local()->boule = true;
    deux->codes.clear();
    trois->codes.clear();
    local()->codes.clear();
    frames(1);
    EXPECT_EQ(deux->roulements(), 2);
    EXPECT_EQ(trois->roulements(), 0);
    EXPECT_EQ(local()->roulements(), 1);
}

TEST_F(MultiplayerLoopTest, SurvivalIsWonWithTheBossAndKillsCount)
{
    online.setServeur(true);
    online.setObjectif(3, -1, -1);
    jouer("@ monstre: id: 5 x: 6 y: 6 z: 1 t: 0.5\n");
    // A monster killed by the local player's zone is his kill.
    zone(jeu.objets[0]->getPos(), 0, 1);
    jeu.objets[0]->setPhysik(true);
    frames(1);
    EXPECT_EQ(online.playerList.front().kills, 1);
    EXPECT_TRUE(online.won());
    EXPECT_EQ(lignesChat(), std::vector<std::string>{"You survived the invasion!"});
    // The next objective test ends the match, with no winner's line in survival.
    frames(1);
    EXPECT_EQ(online.objectf.status, 2);
    EXPECT_EQ(lignesChat().size(), 1u);
}

TEST_F(MultiplayerLoopTest, EveryoneDownInSurvivalIsDecimatedAndZombieTouchIsToldOnce)
{
    online.setServeur(true);
    online.setObjectif(3, -1, -1);
    ajouterJoueur("deux", 6);
    jouer("");
    frames(1);
    ASSERT_EQ(jeu.orvane.size(), 2u);
    jeu.orvane[1]->setVie(0);
    local()->howdied = 1;
    local()->setVie(0);
    frames(1);
    EXPECT_EQ(local()->howdied, -1);
    EXPECT_TRUE(online.won());
    EXPECT_EQ(lignesChat(), (std::vector<std::string>{"moi got eaten alive...", "You got decimated..."}));
    frames(1);
    EXPECT_EQ(lignesChat().size(), 2u);
}

// Three players: survival has no time limit; the host's side ends the match
// when every hero is down at once (the host's own and each copy), not while
// one of them still stands.
TEST_F(MultiplayerLoopTest, ASurvivalMatchOfThreeEndsWhenAllThreeAreDownTogether)
{
    online.setServeur(true);
    online.setObjectif(3, -1, -1);
    ajouterJoueur("deux", 6);
    ajouterJoueur("trois", 7);
    jouer("");
    online.setStatus(1);
    frames(1);
    ASSERT_EQ(jeu.orvane.size(), 3u);
    online.setTempsMatch(60 * 60000);  // an hour in: no time ends it
    local()->setVie(0);
    jeu.orvane[1]->setVie(0);
    frames(2);
    EXPECT_FALSE(online.won()) << "a player still stands";
    EXPECT_EQ(online.objectf.status, 1);
    jeu.orvane[2]->setVie(0);
    frames(2);
    EXPECT_TRUE(online.won());
    EXPECT_EQ(online.objectf.status, 2);
    EXPECT_EQ(lignesChat(), std::vector<std::string>{"You got decimated..."});
}

TEST_F(MultiplayerLoopTest, ObjectiveTestNamesTheLaterOfEqualWinners)
{
    ajouterJoueur("a", 1);
    ajouterJoueur("b", 2);
    online.setServeur(true);
    online.setObjectif(0, 0, 15);
    online.playerList[1].kills = 15;
    online.playerList[2].kills = 15;
    online.checkObjAtteint(&chat);
    EXPECT_EQ(online.winner, "b");
    EXPECT_EQ(online.objectf.status, 2);
    // A client finds the winner but leaves the status to the host.
    Online client;
    client.activer(true);
    client.playerList = online.playerList;
    client.setObjectif(1, 1, 1);
    g_now += 60000;
    client.checkObjAtteint(&chat);
    EXPECT_EQ(client.winner, "b");
    EXPECT_EQ(client.objectf.status, 0);
    EXPECT_EQ(lignesChat(), std::vector<std::string>{"b won!\n"});
}

TEST_F(MultiplayerLoopTest, OnlyTheFirstWaitingKillIsKeptAndTheHostsSelfKillCostsAKill)
{
    online.setServeur(true);
    online.playerList.front().kills = 3;
    online.aKillB(0, 0, 0);
    online.aKillB(2, 0, 1);
    ASSERT_EQ(online.killList.size(), 1u);
    EXPECT_EQ(online.killList[0].idkiller, 0);
    EXPECT_EQ(online.killList[0].sendA, std::vector<int>{0});
    EXPECT_EQ(online.playerList.front().kills, 2);
}

// The multiplayer maps the game ships: each one loads with its hero, who
// stands on its ground.
TEST_F(MultiplayerLoopTest, EveryShippedModeMapHoldsItsHeroOnTheGround)
{
    for (const char* nom : {"deathmatch", "deathmatch_arena", "coop", "survival"}) {
        std::ifstream in(std::string(ORVANE_SOURCE_DIR) + "/content/data/maps/multiplayer/" + nom + ".txt");
        ASSERT_TRUE(in) << nom;
        std::stringstream texte;
        texte << in.rdbuf();
        dir.write(std::string("data/maps/multiplayer/") + nom + ".txt", texte.str());
        online.setServeur(true);
        jeu.map = std::string("data/maps/multiplayer/") + nom;
        ::testing::internal::CaptureStderr();
        jeu.commencer();
        erreurs = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(local(), nullptr) << nom;
        EXPECT_EQ(erreurs.find("can't open file"), std::string::npos) << nom << erreurs;
        const double depart = local()->getPos().Z;
        frames(120);
        EXPECT_GT(local()->getPos().Z, depart - 2.0) << nom << " the hero fell through";
        EXPECT_GT(local()->getVie(), 0) << nom;
        ::testing::internal::CaptureStderr();
        jeu.para = "lobby";
        jeu.terminer();
        ::testing::internal::GetCapturedStderr();
    }
}

} // namespace
