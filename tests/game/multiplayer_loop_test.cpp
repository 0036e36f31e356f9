// The game loop in a multiplayer game, without a window and without sockets:
// the multiplayer state is switched on by hand and its player list filled as
// the network threads would fill it.
#include "game/Jeu.h"

#include "characters/HeroControls.h"
#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "mechanisms/Spawner.h"
#include "progress/World.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"
#include "world/Objet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A namespace of its own (not an anonymous one): the stand-ins named below
// hide the classes of the same names only here when this file is compiled
// together with others.
namespace multiplayer_loop_test {

using gametest::JeuFixture;
using gametest::Monstre;
using gametest::Spawner;
using gametest::Enregistrement;
using gametest::carte;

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
        testsupport::CapturedErrors capture;
        jeu.terminer();
        capture.end();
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
    online.playerList.back().lien.laisserPartir(Lien::Raison::Rapport, 0);  // left before any copy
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
        testsupport::CapturedErrors capture;
        jeu.terminer();
        capture.end();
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

// The host describes its monsters while the match runs; from the end on it
// queues nothing more, and what waited goes, so that the lobby and the next
// match start without a state of this one.
TEST_F(MultiplayerLoopTest, TheHostStopsDescribingItsMonstersWhenTheMatchEnds)
{
    online.setServeur(true);
    online.setObjectif(0, 0, 50);
    ajouterJoueur("deux", 6);
    jouer("@ monstre: id: 5 x: 6 y: 6 z: 1 t: 0.5\n");
    online.objectf.status = 1;
    frames(20, 15);
    {
        std::lock_guard<std::mutex> lock(online.verrou);
        ASSERT_FALSE(online.objToSend.empty()) << "the host describes its monsters during the match";
    }
    jeu.retourLobby();
    for (int n = 0; n < 60; ++n) {
        frames(1, 15);
        std::lock_guard<std::mutex> lock(online.verrou);
        ASSERT_TRUE(online.objToSend.empty()) << "a state queued " << n << " frames after the end";
        ASSERT_TRUE(online.objRecus.empty());
    }
}

// The host's spawners make nothing from the match's end on, the frame that
// ends it included, and its monsters leave no loot: the client, which the
// host no longer tells of its monsters, would never list one made then.
TEST_F(MultiplayerLoopTest, TheHostsSpawnersMakeNothingOnceTheMatchIsOver)
{
    Enregistrement spawnerClass{"spawner", &makeObjet<Spawner>};
    online.setServeur(true);
    online.setObjectif(3, -1, -1);  // survival
    ajouterJoueur("deux", 6);
    jouer("@ spawner: id: 20 x: 3 y: 3 z: 1\n@ spawner: id: 21 x: 8 y: 8 z: 1\n");
    online.objectf.status = 1;
    auto spawner = [this](unsigned id) { return dynamic_cast<Spawner*>(jeu.repertoire.getObj(id)); };
    ASSERT_NE(spawner(20), nullptr);
    ASSERT_NE(spawner(21), nullptr);
    spawner(20)->sorte = spawner(21)->sorte = "monstre";
    spawner(20)->permis = true;
    frames(1);
    spawner(20)->permis = false;
    ASSERT_EQ(tous<Monstre>().size(), 1u) << "a spawner gives its monster during the match";

    online.win();  // the next objective test ends the match
    spawner(21)->permis = true;
    frames(1);
    ASSERT_EQ(online.objectf.status, 2);
    EXPECT_EQ(tous<Monstre>().size(), 1u) << "a monster was made in the frame that ended the match";
    frames(60, 15);
    EXPECT_EQ(tous<Monstre>().size(), 1u) << "a monster was made after the match's end";
    // Nor does a monster that dies after the end leave loot.
    const std::size_t objets = jeu.objets.size();
    tous<Monstre>().front()->butin = true;
    frames(5, 15);
    EXPECT_EQ(jeu.objets.size(), objets) << "a monster left loot after the match's end";
}

// A red slime whose split permit is given while eclate is set.
class EclateurFin : public Monstre
{
public:
    EclateurFin() { espece = "redslime"; }
    bool specificBool(int code, Objet* o) override
    {
        if (code == 2) {
            const bool oui = eclate;
            eclate = false;
            return oui;
        }
        return Monstre::specificBool(code, o);
    }
    bool eclate = false;
};

// A survival match's end is declared in the middle of a frame, by the death
// checks (everyone down, the boss beaten), before that frame's rules; the
// objective test sets the status only at the next frame. In the frame of the
// declaration a spawner's wave falls due, a monster's loot roll and a red
// slime's split permit are given: nothing is made, neither then nor after.
// While the match runs on, the same frame makes all three.
TEST_F(MultiplayerLoopTest, NothingSpawnsDropsOrSplitsFromTheFrameThatDeclaresTheEnd)
{
    Enregistrement spawnerClass{"spawner", &makeObjet<::Spawner>};
    Enregistrement redslimeClass{"redslime", &makeObjet<EclateurFin>};
    enum class Fin { AucuneEnCours, TousATerre, BossBattu };
    const struct
    {
        Fin fin;
        const char* nom;
    } cas[] = {{Fin::AucuneEnCours, "the match runs on"},
               {Fin::TousATerre, "every hero down"},
               {Fin::BossBattu, "the boss beaten"}};
    for (const unsigned pas : {15u, 50u})
        for (const auto& c : cas) {
            SCOPED_TRACE(std::string(c.nom) + ", frames of " + std::to_string(pas) + " ms");
            online.setServeur(true);
            online.setObjectif(3, -1, -1);  // survival
            online.setStatus(1);
            online.resetStats();
            if (online.playerList.size() < 2)
                ajouterJoueur("deux", 6);
            // The wave is due 3000 ms after the map's load.
            jouer("@ spawner: id: 20 x: 3 y: 3 z: 1 monstretype: monstre max: 1 cooldown: 0 startAfter: 3000\n"
                  "@ monstre: id: 5 x: 8 y: 8 z: 1 t: 0.5\n@ redslime: id: 7 x: 8 y: 3 z: 1 t: 0.5\n");
            frames(static_cast<int>((3000 - pas) / pas), pas);
            ASSERT_EQ(jeu.orvane.size(), 2u);
            ASSERT_EQ(online.objectf.status, 1);
            auto* boss = dynamic_cast<Boss*>(jeu.repertoire.getObj(5));
            auto* rouge = dynamic_cast<EclateurFin*>(jeu.repertoire.getObj(7));
            ASSERT_TRUE(boss != nullptr && rouge != nullptr);
            rouge->setType("monstre");  // as a red slime of the game is
            const std::size_t avant = jeu.objets.size();
            ASSERT_EQ(avant, 3u) << "the wave came before it was due";

            const std::size_t lignes = lignesChat().size();
            boss->butin = true;
            rouge->eclate = true;
            if (c.fin == Fin::TousATerre) {
                local()->setVie(0);
                jeu.orvane[1]->setVie(0);
            } else if (c.fin == Fin::BossBattu) {
                boss->setVie(0);
            }
            frames(1, pas);
            if (c.fin == Fin::AucuneEnCours) {
                EXPECT_FALSE(online.won());
                // A monster, the loot, two red slimes.
                std::string faits;
                for (std::size_t k = avant; k < jeu.objets.size(); ++k)
                    faits += jeu.objets[k]->getType() + " ";
                EXPECT_EQ(jeu.objets.size(), avant + 4) << "made: " << faits;
            } else {
                ASSERT_TRUE(online.won()) << "the end was not declared in that frame";
                EXPECT_EQ(jeu.objets.size(), avant) << "something was made in the frame that declared the end";
                ASSERT_EQ(lignesChat().size(), lignes + 1);
                EXPECT_EQ(lignesChat().back(),
                          c.fin == Fin::TousATerre ? "You got decimated..." : "You survived the invasion!");
                frames(1, pas);
                EXPECT_EQ(online.objectf.status, 2);
                boss->butin = true;
                rouge->eclate = true;
                frames(20, pas);
                EXPECT_EQ(jeu.objets.size(), avant) << "something was made after the end";
            }
            jeu.para = "lobby";
            testsupport::CapturedErrors capture;
            jeu.terminer();
            capture.end();
        }
}

// The client's game of a match, on the same map as the fixture's host.
struct PartieCliente
{
    explicit PartieCliente(int id)
    {
        jeu.gtext = &textures;
        jeu.world = &world;
        jeu.sortieTemps = &ligne;
        world.fichier_save = "data/save/save1.txt";
        jeu.online = &online;
        jeu.chat = &chat;
        jeu.m_mode = "client";
        online.activer(true);
        player moi;
        moi.id = id;
        online.playerList.push_back(moi);
        player hote;
        hote.id = 0;
        online.playerList.push_back(hote);
        online.objectf.status = 1;
    }
    ~PartieCliente()
    {
        jeu.para = "lobby";
        ::testing::internal::CaptureStderr();
        jeu.terminer();
        ::testing::internal::GetCapturedStderr();
        textures.delAll();
    }
    void frames(int n)
    {
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < n; ++i) {
            JeuFixture::g_now += 15;
            jeu.frame();
        }
        ::testing::internal::GetCapturedStderr();
    }
    Gtexture textures;
    World world;
    std::ostringstream ligne;
    Online online;
    Chat chat;
    Jeu jeu;
};

// What one side queued reaches the other, as the threads carry it; the
// order may be any.
std::vector<infosSocket> porter(Online& de, Online& vers, bool renverser)
{
    std::vector<infosSocket> d;
    {
        std::lock_guard<std::mutex> lock(de.verrou);
        for (const infoObjSent& e : de.objToSend)
            d.push_back(e.infosObjToSend);
        de.objToSend.clear();
    }
    if (renverser)
        std::reverse(d.begin(), d.end());
    std::lock_guard<std::mutex> lock(vers.verrou);
    vers.objRecus.insert(vers.objRecus.end(), d.begin(), d.end());
    return d;
}

// The monsters of the spawners and the loot are made by the host alone, under
// numbers of its own range; the client makes each from the host's first
// state of it under the same number, whatever order the states come in and
// whatever the client's own spawners could do, so that every later state
// of either side reaches the same object on the other.
TEST_F(MultiplayerLoopTest, ObjectsMadeDuringTheMatchCarryTheHostsNumbersOnTheClient)
{
    Enregistrement spawnerClass{"spawner", &makeObjet<Spawner>};
    online.setServeur(true);
    online.setObjectif(0, 0, 50);
    ajouterJoueur("deux", 6);
    jouer("@ spawner: id: 20 x: 3 y: 3 z: 1\n@ spawner: id: 21 x: 8 y: 8 z: 1\n");
    online.objectf.status = 1;
    PartieCliente client(6);
    client.jeu.map = "data/maps/test/m";
    ::testing::internal::CaptureStderr();
    client.jeu.commencer();
    ::testing::internal::GetCapturedStderr();
    frames(1);
    client.frames(1);

    auto spawner = [](Jeu& j, unsigned id) {
        return dynamic_cast<Spawner*>(j.repertoire.getObj(id));
    };
    ASSERT_NE(spawner(jeu, 20), nullptr);
    ASSERT_NE(spawner(client.jeu, 21), nullptr);
    // The client's spawners are free to spawn first, in the other order: they make nothing.
    spawner(client.jeu, 21)->permis = true;
    client.frames(1);
    spawner(client.jeu, 20)->permis = true;
    client.frames(1);
    spawner(client.jeu, 20)->permis = spawner(client.jeu, 21)->permis = false;
    EXPECT_TRUE(tous<Monstre>().empty());
    const std::size_t objetsClient = client.jeu.objets.size();
    ASSERT_EQ(objetsClient, 2u) << "the client made a monster of its own";

    // The host: spawner 20, then 21, then loot from the second monster.
    spawner(jeu, 20)->sorte = spawner(jeu, 21)->sorte = "monstre";
    spawner(jeu, 20)->permis = true;
    frames(1);
    spawner(jeu, 20)->permis = false;
    spawner(jeu, 21)->permis = true;
    frames(1);
    spawner(jeu, 21)->permis = false;
    const std::vector<Monstre*> monstres = tous<Monstre>();
    ASSERT_EQ(monstres.size(), 2u);
    monstres[1]->butin = true;
    frames(1);
    Objet* butin = jeu.objets.back();
    ASSERT_EQ(butin->getType(), "bonus");
    std::vector<Objet*> faits{monstres[0], monstres[1], butin};
    for (Objet* o : faits) {
        EXPECT_GE(Jeu::genreMatch(o->getId()), 0) << o->getId() << " is not a number of the host's range";
        EXPECT_EQ(jeu.repertoire.getObj(o->getId()), o);
    }
    EXPECT_NE(faits[0]->getId(), faits[1]->getId());

    frames(20);  // the descriptions of the monsters, the loot's first state
    const std::vector<infosSocket> etats = porter(online, client.online, true);
    client.frames(1);
    for (Objet* o : faits) {
        SCOPED_TRACE(o->getId());
        Objet* copie = client.jeu.repertoire.getObj(o->getId());
        ASSERT_NE(copie, nullptr) << "the client did not make the host's object";
        EXPECT_EQ(copie->getType(), o->getType());
        EXPECT_EQ(copie->getId(), o->getId());
        const auto etat = std::find_if(etats.begin(), etats.end(), [o](const infosSocket& d) {
            return static_cast<unsigned>(d.variable[5]) == o->getId();
        });
        ASSERT_NE(etat, etats.end());
        EXPECT_NEAR(copie->getPos().X, etat->variable[0], 0.2);
        EXPECT_NEAR(copie->getPos().Y, etat->variable[1], 0.2);
    }
    EXPECT_EQ(client.jeu.objets.size(), objetsClient + 3);

    // The same states again make nothing more.
    {
        std::lock_guard<std::mutex> lock(client.online.verrou);
        client.online.objRecus = etats;
    }
    client.frames(1);
    EXPECT_EQ(client.jeu.objets.size(), objetsClient + 3);

    // The client takes the loot: on the host the loot is taken, not another object.
    Objet* butinClient = client.jeu.repertoire.getObj(butin->getId());
    ASSERT_NE(butinClient, nullptr);
    butinClient->setVie(0);
    butinClient->needSend = true;
    client.frames(10);
    porter(client.online, online, false);
    frames(1);
    EXPECT_EQ(butin->getVie(), 0);
    EXPECT_EQ(monstres[0]->getVie(), 4);
    EXPECT_EQ(monstres[1]->getVie(), 4);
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
        testsupport::CapturedErrors capture;
        jeu.commencer();
        erreurs = capture.end();
        ASSERT_NE(local(), nullptr) << nom;
        EXPECT_EQ(erreurs.find("can't open file"), std::string::npos) << nom << erreurs;
        const double depart = local()->getPos().Z;
        frames(120);
        EXPECT_GT(local()->getPos().Z, depart - 2.0) << nom << " the hero fell through";
        EXPECT_GT(local()->getVie(), 0) << nom;
        testsupport::CapturedErrors capture2;
        jeu.para = "lobby";
        jeu.terminer();
        capture2.end();
    }
}

} // namespace multiplayer_loop_test
