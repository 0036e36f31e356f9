// The objective of a multiplayer match, the kill feed and the exchange of
// object states, without sockets: the player list is filled by hand as the
// network threads would fill it.
#include "online/Online.h"

#include "engine/GTemps.h"
#include "online/Chat.h"
#include "world/Objet.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::fakeClock;
using testsupport::g_now;

// The clock base comes first in the list because bases are built in that order and before the
// members: it is set up ahead of online and outlives it. Tests then move time by adding
// milliseconds to g_now, without sleeping.
class OnlineTest : private testsupport::FakeClockFirst, public ::testing::Test
{
protected:
    OnlineTest() : FakeClockFirst(&fakeClock, g_now, 1000) {}

    void SetUp() override
    {
        online.lobbyThreads(&chat);  // no socket: only the chat is kept
    }

    // Replaces the whole list. The first entry is this side's own record, on a host as on a
    // client, so the order given by a test matters: a client test puts its own player before the
    // host, whose id is 0.
    void joueurs(const std::vector<std::pair<std::string, int>>& liste, bool hote)
    {
        online.setServeur(hote);
        online.playerList.clear();
        for (const auto& j : liste) {
            player p;
            p.name = j.first;
            p.id = j.second;
            online.playerList.push_back(p);
        }
    }
    // Copies the texts in log order, oldest first, so a test can compare both the sentences and
    // how many were posted.
    std::vector<std::string> lignes()
    {
        std::vector<std::string> l;
        for (const message& m : chat.messages())
            l.push_back(m.msg);
        return l;
    }

    Online online;
    Chat chat;
};

// ---- objective test and winner rule -------------------------------------------------------------

struct CasObjectif
{
    // The name becomes part of the test's name, for which GoogleTest accepts letters and digits
    // but no blanks.
    const char* nom;
    // The meaning of value depends on but: with 0 it is a number of kills, with 1 a number of
    // minutes, and with -1 the match waits for the win.
    int type, but, value;
    std::vector<int> kills;  // players "a" (own record), "b", "c"
    unsigned ecoule;         // ms since the match clock started
    bool gagne;              // the game loop said the game is won
    bool hote;
    int status;              // expected
    std::string winner;      // expected
    std::vector<std::string> chat;
};

class ObjectifTable : public OnlineTest, public ::testing::WithParamInterface<CasObjectif>
{
};

TEST_P(ObjectifTable, StatusWinnerAndMessage)
{
    const CasObjectif& c = GetParam();
    std::vector<std::pair<std::string, int>> liste;
    const char* noms[] = {"a", "b", "c"};
    // Ids follow the side: a host's own record gets 0, while a client's list starts at 1.
    for (std::size_t i = 0; i < c.kills.size(); ++i)
        liste.push_back({noms[i], c.hote ? static_cast<int>(i) : static_cast<int>(i) + 1});
    joueurs(liste, c.hote);
    for (std::size_t i = 0; i < c.kills.size(); ++i)
        online.playerList[i].kills = c.kills[i];
    online.setObjectif(c.type, c.but, c.value);
    online.setStatus(1);
    // The clock restarts before g_now moves, so exactly ecoule milliseconds have passed at the
    // check. The win is reported after this call, as it belongs to the match being started.
    online.resetTime();
    if (c.gagne)
        online.win();
    g_now += c.ecoule;
    online.checkObjAtteint(&chat);
    EXPECT_EQ(online.objectf.status, c.status);
    EXPECT_EQ(online.winner, c.winner);
    EXPECT_EQ(lignes(), c.chat);
}

const std::vector<std::string> kAucune;

// The rows pin the edges of the rule. Five minutes are 300000 ms, so 299999 leaves the match open
// although a leading player is already named. With 4, 4 and 1 kills the later of the equal records
// wins, \"b\". A client works out the winner but neither changes the status nor posts a line, and
// type 3 ends without a line even on the host.
INSTANTIATE_TEST_SUITE_P(
    Objectif, ObjectifTable,
    ::testing::Values(
        CasObjectif{"KillGoalNotReached", 0, 0, 15, {14, 3, 0}, 0, false, true, 1, "", kAucune},
        CasObjectif{"KillGoalLaterOfTwoWins", 0, 0, 15, {15, 16, 2}, 0, false, true, 2, "b", {"b won!\n"}},
        CasObjectif{"KillGoalOnClientKeepsStatus", 0, 0, 15, {15, 0}, 0, false, false, 1, "a", kAucune},
        CasObjectif{"TimeGoalOpenBeforeItsMinutes", 0, 1, 5, {1, 2}, 299999, false, true, 1, "b", kAucune},
        CasObjectif{"TimeGoalTieGoesToLaterRecord", 0, 1, 5, {4, 4, 1}, 300000, false, true, 2, "b", {"b won!\n"}},
        CasObjectif{"TimeGoalEndsWhenWon", 1, 1, 5, {0, 0}, 10, true, true, 2, "b", {"b won!\n"}},
        CasObjectif{"NoGoalWaitsForTheWin", 1, -1, -1, {3, 0}, 3600000, false, true, 1, "a", kAucune},
        CasObjectif{"CoopWonIsAnnounced", 1, -1, -1, {3, 0}, 10, true, true, 2, "a", {"a won!\n"}},
        CasObjectif{"SurvivalWonWithoutMessage", 3, -1, -1, {2, 5}, 10, true, true, 2, "b", kAucune},
        CasObjectif{"OtherGoalNeverEnds", 0, 7, 1, {9, 9}, 3600000, true, true, 1, "", kAucune},
        // A kill or time goal of 0 (coop, survival, campaign that kept a kill
        // goal) waits for the win instead of ending at the first frame.
        CasObjectif{"KillGoalOfZeroDoesNotEndAtOnce", 1, 0, 0, {0, 0}, 0, false, true, 1, "b", kAucune},
        CasObjectif{"KillGoalOfMinusOneDoesNotEndAtOnce", 3, 0, -1, {0, 0}, 0, false, true, 1, "b", kAucune},
        CasObjectif{"TimeGoalOfZeroDoesNotEndAtOnce", 2, 1, 0, {0, 0}, 0, false, true, 1, "b", kAucune},
        CasObjectif{"SurvivalKillGoalOfZeroEndsSilentlyWhenWon", 3, 0, 0, {0, 1}, 0, true, true, 2, "b", kAucune}),
    [](const ::testing::TestParamInfo<CasObjectif>& i) { return std::string(i.param.nom); });

// The first check ends the match for b with 2 kills. The 5 kills then given to a would win any
// fresh comparison, so a second test of the goal would show as a changed winner and a second line.
TEST_F(OnlineTest, AFinishedMatchWithAWinnerIsNotTestedAgain)
{
    joueurs({{"a", 0}, {"b", 1}}, true);
    online.setObjectif(0, 0, 2);
    online.setStatus(1);
    online.playerList[1].kills = 2;
    online.checkObjAtteint(&chat);
    online.playerList[0].kills = 5;
    online.checkObjAtteint(&chat);
    EXPECT_EQ(online.winner, "b");
    EXPECT_EQ(lignes(), std::vector<std::string>{"b won!\n"});
}

// A new goal restarts the match clock; the start of a match also forgets
// the last winner.
TEST_F(OnlineTest, AGoalChangeRestartsTheClockAndAStartForgetsTheWinner)
{
    joueurs({{"a", 0}, {"b", 1}}, true);
    online.setObjectif(0, 1, 5);
    g_now += 120000;
    EXPECT_EQ(online.tempsMatch(), 120000);
    // The type and the kind of goal stay the same here; a new value alone, 3 minutes instead of 5,
    // is enough to bring the clock back to 0.
    online.setObjectif(0, 1, 3);
    EXPECT_EQ(online.tempsMatch(), 0);
    // The winner and the 4000 ms are set up by hand so that both are visibly different from what
    // resetTime must leave behind.
    online.winner = "b";
    g_now += 4000;
    online.resetTime();
    EXPECT_EQ(online.winner, "");
    EXPECT_EQ(online.tempsMatch(), 0);
}

// ---- kill sentences -------------------------------------------------------------------------------

TEST(KillMsg, SentencesByCause)
{
    // Only causes 0, 3 and 4 have a separate sentence for a player who killed himself; cause 1
    // with equal names keeps the ordinary one. An unknown cause, here 9 and -1, gives the killer's
    // name alone, and an empty name leaves the sentence's leading blank.
    struct
    {
        const char* tueur;
        const char* mort;
        int cause;
        const char* phrase;
    } cas[] = {
        {"Ann", "Ann", 0, "Ann commited suicide. Pity!"},
        {"Ann", "Bob", 0, "Ann killed Bob."},
        {"Ann", "Bob", 1, "Ann punched Bob to death."},
        {"Ann", "Ann", 1, "Ann punched Ann to death."},
        {"Ann", "Bob", 2, "Ann rolled over Bob."},
        {"Ann", "Ann", 3, "Ann exploded himself. Tragic!"},
        {"Ann", "Bob", 3, "Ann exploded Bob's face."},
        {"Ann", "Ann", 4, "Ann shot himself. Misfortune!"},
        {"Ann", "Bob", 4, "Ann shot Bob."},
        {"Ann", "Bob", 5, "Ann blew Bob up."},
        {"Ann", "Bob", 6, "Ann murdered Bob. Traitor!"},
        {"Ann", "Bob", 7, "Ann burned Bob to death."},
        {"Ann", "Bob", 9, "Ann"},
        {"Ann", "Bob", -1, "Ann"},
        {"", "Bob", 1, " punched Bob to death."},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Online::killMsg(c.tueur, c.mort, c.cause), c.phrase) << c.cause;
}

// Id -1 matches no record: in type 0 the killer's name stays empty, in type 3 it becomes \"Boss
// Zombie\".
TEST_F(OnlineTest, TheHostAnnouncesItsOwnDeathsByName)
{
    joueurs({{"Ann", 0}, {"Bob", 2}}, true);
    online.objectf.type = 0;
    online.aKillB(2, 0, 1);
    // Being alive again is what makes the next report a new death. Without this call the second
    // aKillB would count as another frame of the first one and post nothing.
    online.heroEnVie();
    online.aKillB(-1, 0, 1);
    online.heroEnVie();
    online.objectf.type = 3;
    online.aKillB(-1, 0, 1);
    EXPECT_EQ(lignes(), (std::vector<std::string>{"Bob punched Ann to death.", " punched Ann to death.",
                                                   "Boss Zombie punched Ann to death."}));
}

// Contact lasts several frames and each one reports the death. Five reports must give one lost
// kill (3 to 2), one queued entry and one sentence; the second death after heroEnVie takes the
// count from 2 to 1.
TEST_F(OnlineTest, ASuicideOnTheHostCostsOneKillWhateverTheFramesOfContact)
{
    joueurs({{"Ann", 0}, {"Bob", 2}}, true);
    online.playerList[0].kills = 3;
    for (int frame = 0; frame < 5; ++frame)
        online.aKillB(0, 0, 0);
    EXPECT_EQ(online.playerList[0].kills, 2);
    EXPECT_EQ(online.killList.size(), 1u);
    EXPECT_EQ(lignes(), std::vector<std::string>{"Ann commited suicide. Pity!"});
    // Back alive and dead again: a new death, a new kill taken away.
    online.heroEnVie();
    online.aKillB(0, 0, 0);
    EXPECT_EQ(online.playerList[0].kills, 1);
}

TEST_F(OnlineTest, AKillReportedWhileAnotherWaitsIsQueued)
{
    joueurs({{"Ann", 0}, {"Bob", 2}, {"Cid", 3}}, true);
    // A kill a client reported, still waiting for the other players.
    struct kill relaye;
    relaye.idkiller = 2;
    relaye.iddead = 3;
    relaye.how = 1;
    // sendA holds the ids that need no further sending. The host's own id is in it from the start,
    // so this entry still waits for the others.
    relaye.sendA = {0};
    online.killList.push_back(relaye);
    online.aKillB(3, 0, 4);
    // The new kill goes behind the waiting one instead of replacing it or being dropped, and
    // starts with a sendA of its own.
    ASSERT_EQ(online.killList.size(), 2u);
    EXPECT_EQ(online.killList[1].idkiller, 3);
    EXPECT_EQ(online.killList[1].iddead, 0);
    EXPECT_EQ(online.killList[1].how, 4);
    EXPECT_EQ(online.killList[1].sendA, std::vector<int>{0});
    EXPECT_EQ(lignes(), std::vector<std::string>{"Cid shot Ann."});
}

// The client's entry starts with its own id, 2, in sendA. No sentence appears on its side at this
// point, unlike on the host, which posts one from the same call.
TEST_F(OnlineTest, AClientQueuesItsDeathWithoutAnnouncingIt)
{
    joueurs({{"Bob", 2}, {"Ann", 0}}, false);
    online.aKillB(0, 2, 1);
    ASSERT_EQ(online.killList.size(), 1u);
    EXPECT_EQ(online.killList[0].sendA, std::vector<int>{2});
    EXPECT_TRUE(lignes().empty());
    // A client's own "suicide" id pair costs nothing on its side.
    online.heroEnVie();
    // The count is set to a known 1 so that a deduction would show as 0; taking a kill away for
    // equal ids is left to the host.
    online.playerList[0].kills = 1;
    online.aKillB(0, 0, 0);
    EXPECT_EQ(online.playerList[0].kills, 1);
}

// ---- score table rows ---------------------------------------------------------------------------

TEST(ScoreTime, MinutesAndSeconds)
{
    // Seconds are split by 60 and both parts padded to two digits: 65 is 1 and 5, and 3725 is 62
    // and 5 since no hours are split off.
    EXPECT_EQ(Online::texteTemps(0), "Time: 00:00");
    EXPECT_EQ(Online::texteTemps(65), "Time: 01:05");
    EXPECT_EQ(Online::texteTemps(599), "Time: 09:59");
    // Past the hour the minutes go on.
    EXPECT_EQ(Online::texteTemps(3725), "Time: 62:05");
}

TEST_F(OnlineTest, RowsSortedByKillsOwnMarkedElevenAtMost)
{
    std::vector<std::pair<std::string, int>> liste;
    for (int i = 0; i < 12; ++i)
        liste.push_back({"p" + std::to_string(i), i});
    joueurs(liste, true);
    // p0 is this side's own record and gets 5 kills; p1 to p11 get 19 down to 9.
    for (int i = 0; i < 12; ++i)
        online.playerList[static_cast<std::size_t>(i)].kills = i == 0 ? 5 : 20 - i;
    // Lowers p11 from 9 to 0. Otherwise p0 with its 5 kills would be twelfth after the sort and
    // fall off the eleven rows, and the check for the own mark would find nothing.
    online.playerList[11].kills = 0;
    const std::vector<Online::LigneStats> l = online.lignesStats();
    ASSERT_EQ(l.size(), 11u);
    for (std::size_t i = 0; i + 1 < l.size(); ++i)
        EXPECT_GE(l[i].kills, l[i + 1].kills);
    for (const auto& r : l)
        EXPECT_NE(r.nom, "p11");  // the fewest kills after the sort: not shown
    int propres = 0;
    for (const auto& r : l)
        if (r.propre) {
            ++propres;
            EXPECT_EQ(r.nom, "p0");
            EXPECT_EQ(r.kills, 5);
        }
    EXPECT_EQ(propres, 1);
}

// ---- object states ------------------------------------------------------------------------------

// A level object that records the messages it gets.
class Chose : public Objet
{
public:
    // The kind is handed out by specificString(1). It is what lets a test tell a slime from a
    // zombie, as both have the type \"monstre\".
    explicit Chose(const std::string& type, unsigned id, const std::string& espece = "")
        : m_espece(espece)
    {
        setType(type);
        setID(id);
        // Five is the starting life the tests count on: a received state with life 5 costs
        // nothing, one with life 0 costs 5.
        setVie(5);
    }
    // Keeps the code and does not call the base, so a test sees which codes were sent, in order.
    // Overriding one overload hides the others of that name, hence the using line after it.
    void specific(Objet* o, int code) override
    {
        codes.push_back(code);
        (void)o;
    }
    using Objet::specific;
    std::string specificString(int lequel, Objet* o) override
    {
        return lequel == 1 ? m_espece : Objet::specificString(lequel, o);
    }
    // Notes the loss and still passes it on, so both the amount asked for and the resulting life
    // can be checked.
    void perdreVie(int v) override
    {
        pertes.push_back(v);
        Objet::perdreVie(v);
    }
    std::vector<int> codes;
    std::vector<int> pertes;

private:
    std::string m_espece;
};

class ObjetsTest : public OnlineTest
{
protected:
    // Object states are handled only while a match runs; with another status objetsUpdate would
    // drop what these tests queue.
    ObjetsTest() { online.objectf.status = 1; }  // a match runs
    // The list owns its objects. A test may leave a null entry in it, which delete accepts.
    ~ObjetsTest() override
    {
        for (Objet* o : liste)
            delete o;
    }
    // The returned pointer is for the test's own use and must not be deleted there, since the
    // fixture does that at the end.
    Chose* ajouter(const std::string& type, unsigned id, const std::string& espece = "")
    {
        Chose* c = new Chose(type, id, espece);
        liste.push_back(c);
        return c;
    }
    // Builds a kind 2 record as another player would send it: position in fields 0 to 2, rotation
    // in 3, life in 4, the object's id in 5 and the sender in 20. The 1 in field 7 comes back as
    // getDir().Y.
    static infosSocket etat(int id, int vie, int expediteur)
    {
        infosSocket d;
        d.type = 2;
        d.variable[0] = 1.5f;
        d.variable[1] = -2.0f;
        d.variable[2] = 3.0f;
        d.variable[3] = 90.0f;
        d.variable[4] = static_cast<float>(vie);
        d.variable[5] = static_cast<float>(id);
        d.variable[6] = 0.0f;
        d.variable[7] = 1.0f;
        d.variable[8] = 0.0f;
        d.variable[20] = static_cast<float>(expediteur);
        return d;
    }
    std::vector<Objet*> liste;
};

TEST_F(ObjetsTest, MarkedObjectsAreQueuedEvery100MsOnce)
{
    joueurs({{"Bob", 2}, {"Ann", 0}}, false);
    Chose* porte = ajouter("porte", 7);
    Chose* bloc = ajouter("block", 8);
    // Null entries can stand in the level's list, and the gathering has to step over them.
    liste.push_back(nullptr);
    porte->setPos(Vector3D(1, 2, 3));
    porte->setRZ(45);
    porte->needSend = true;
    bloc->needSend = true;  // static scenery never travels
    online.objetsUpdate(&liste);  // the first gathering
    ASSERT_EQ(online.objToSend.size(), 1u);
    online.objToSend.clear();  // sent by the threads
    porte->needSend = true;
    // 99 ms after the last gathering is still too early; the mark must survive the skipped call,
    // or the change would be lost. One more millisecond makes it due.
    g_now += 99;
    online.objetsUpdate(&liste);
    EXPECT_TRUE(online.objToSend.empty()) << "gathered again within 100 ms";
    EXPECT_TRUE(porte->needSend);
    g_now += 1;
    online.objetsUpdate(&liste);
    ASSERT_EQ(online.objToSend.size(), 1u);
    const infoObjSent& e = online.objToSend[0];
    EXPECT_EQ(e.idObj, 7);
    EXPECT_EQ(e.sendA, std::vector<int>{2});
    EXPECT_EQ(e.infosObjToSend.type, 2);
    EXPECT_FLOAT_EQ(e.infosObjToSend.variable[0], 1);
    EXPECT_FLOAT_EQ(e.infosObjToSend.variable[2], 3);
    EXPECT_FLOAT_EQ(e.infosObjToSend.variable[3], 45);
    EXPECT_FLOAT_EQ(e.infosObjToSend.variable[4], 5);
    EXPECT_FLOAT_EQ(e.infosObjToSend.variable[5], 7);
    EXPECT_FLOAT_EQ(e.infosObjToSend.variable[20], 2);
    EXPECT_FLOAT_EQ(e.infosObjToSend.variable[10], 0);
    EXPECT_FALSE(porte->needSend);
    // A block's mark is left as it was, since the gathering skips it rather than treating it as
    // sent.
    EXPECT_TRUE(bloc->needSend);
}

// The second gathering has to find the entry that already waits for id 7 and put its sendA back to
// this side's id alone. A second entry would make the size 2, and a kept id 2 would leave Bob
// without the new state.
TEST_F(ObjetsTest, AnObjectMarkedAgainWhileWaitingIsSentAgainToEveryone)
{
    joueurs({{"Ann", 0}, {"Bob", 2}, {"Cid", 3}}, true);
    Chose* porte = ajouter("porte", 7);
    porte->needSend = true;
    g_now += 100;
    online.objetsUpdate(&liste);
    ASSERT_EQ(online.objToSend.size(), 1u);
    online.objToSend[0].sendA.push_back(2);  // Bob had it
    porte->setPos(Vector3D(9, 9, 9));
    porte->needSend = true;
    g_now += 100;
    online.objetsUpdate(&liste);
    ASSERT_EQ(online.objToSend.size(), 1u);
    // Every other player has to have it again; this side never does.
    EXPECT_EQ(online.objToSend[0].sendA, std::vector<int>{0});
    EXPECT_FLOAT_EQ(online.objToSend[0].infosObjToSend.variable[0], 0);  // the state it was queued with
    EXPECT_FALSE(porte->needSend);
}

// One call applies five states, and what each does depends on the object's type. The gate is
// placed and gets code 1 with no loss of life. The bonus goes from 5 to 0, so it loses 5 and gets
// code 0. The slime gets code 4 and the zombie no code at all.
TEST_F(ObjetsTest, ReceivedStatesAreAppliedByKind)
{
    joueurs({{"Bob", 2}, {"Ann", 0}}, false);
    Chose* porte = ajouter("porte", 1);
    Chose* bonus = ajouter("bonus", 2);
    Chose* slime = ajouter("monstre", 3, "slime");
    Chose* zombie = ajouter("monstre", 4, "zombie");
    Chose* autre = ajouter("porte", 5);
    online.objRecus = {etat(1, 5, 0), etat(2, 0, 0), etat(3, 5, 0), etat(4, 5, 0), etat(99, 0, 0)};
    online.objetsUpdate(&liste);
    EXPECT_EQ(porte->codes, std::vector<int>{1});
    EXPECT_DOUBLE_EQ(porte->getPos().X, 1.5);
    EXPECT_DOUBLE_EQ(porte->getPos().Y, -2.0);
    EXPECT_DOUBLE_EQ(porte->getRZ(), 90.0);
    EXPECT_DOUBLE_EQ(porte->getDir().Y, 1.0);
    EXPECT_TRUE(porte->pertes.empty());
    EXPECT_EQ(bonus->pertes, std::vector<int>{5});
    EXPECT_EQ(bonus->getVie(), 0);
    EXPECT_EQ(bonus->codes, std::vector<int>{0});
    EXPECT_EQ(slime->codes, std::vector<int>{4});
    EXPECT_TRUE(zombie->codes.empty());
    EXPECT_TRUE(autre->codes.empty());  // no state for it; the unknown id is dropped
    EXPECT_TRUE(online.objRecus.empty());
    EXPECT_TRUE(online.objToSend.empty());  // a client relays nothing
}

// The host's descriptions of its monsters place them on a client; a slime
// jumps only for its own state (its jump), not for a description.
TEST_F(ObjetsTest, AHostsDescriptionPlacesASlimeWithoutAJump)
{
    joueurs({{"Ann", 0}, {"Bob", 2}}, true);
    Chose* slime = ajouter("monstre", 3, "slime");
    slime->setPos(Vector3D(7, 8, 1));
    online.decrireObjet(slime);
    online.decrireObjet(slime);
    ASSERT_EQ(online.objToSend.size(), 1u) << "one description waits at a time";
    // A copy, because it is handed to another Online below, as if it had travelled there.
    const infosSocket description = online.objToSend.front().infosObjToSend;
    EXPECT_FLOAT_EQ(description.variable[0], 7.0f);

    // A second Online plays the client's side. It needs a running status and its own record, and
    // it shares no queue with the fixture's host.
    Online client;
    client.setServeur(false);
    client.objectf.status = 1;
    client.playerList.push_back(player());
    client.playerList.back().id = 2;
    // It has the same id 3 as the host's slime, by which the description finds it. It is not in
    // the fixture's list, so the test deletes it itself.
    Chose* copie = new Chose("monstre", 3, "slime");
    std::vector<Objet*> chez{copie};
    client.objRecus = {description};
    client.objetsUpdate(&chez);
    EXPECT_DOUBLE_EQ(copie->getPos().X, 7.0);
    EXPECT_TRUE(copie->codes.empty()) << "a description made the slime jump";
    // The same object now gets a state of its own instead of a description, and this time the jump
    // code 4 must arrive. This shows that the empty list above was not due to an object that
    // ignores messages.
    client.objRecus = {etat(3, 5, 0)};
    client.objetsUpdate(&chez);
    EXPECT_EQ(copie->codes, std::vector<int>{4});
    delete copie;
}

// With two players the sender is the only other one, so there is nobody to relay to. With three,
// sendA starts with the host, 0, and the sender, 2, which leaves Cid.
TEST_F(ObjetsTest, TheHostRelaysOnlyWithThreePlayersOrMore)
{
    joueurs({{"Ann", 0}, {"Bob", 2}}, true);
    Chose* porte = ajouter("porte", 1);
    online.objRecus = {etat(1, 5, 2)};
    online.objetsUpdate(&liste);
    EXPECT_TRUE(online.objToSend.empty());

    joueurs({{"Ann", 0}, {"Bob", 2}, {"Cid", 3}}, true);
    porte->needSend = true;  // the gate's own opening marked it meanwhile
    online.objRecus = {etat(1, 5, 2)};
    online.objetsUpdate(&liste);
    ASSERT_EQ(online.objToSend.size(), 1u);
    EXPECT_EQ(online.objToSend[0].idObj, 1);
    EXPECT_EQ(online.objToSend[0].sendA, (std::vector<int>{0, 2}));
    // The relayed state keeps Bob as its sender instead of taking the host's id.
    EXPECT_FLOAT_EQ(online.objToSend[0].infosObjToSend.variable[20], 2);
    // The relay also takes the mark away; left set, it would have the gate queued once more at a
    // later gathering.
    EXPECT_FALSE(porte->needSend);
}

// Object states belong to the match that made them: from its end on nothing
// is queued, applied or kept, and the lobby and the game loop's end empty
// both queues, so that the next match's objects get none of them.
TEST_F(ObjetsTest, NothingQueuedForAMatchOutlivesItsEnd)
{
    joueurs({{"Ann", 0}, {"Bob", 2}}, true);
    online.setObjectif(1, -1, -1);  // co-operative: ends when the game is won
    Chose* porte = ajouter("porte", 7);
    Chose* slime = ajouter("monstre", 8, "slime");
    porte->needSend = true;
    g_now += 100;
    online.objetsUpdate(&liste);
    online.decrireObjet(slime);
    // Put in after objetsUpdate, which would have used it up; it has to be still waiting when the
    // match ends.
    online.objRecus = {etat(8, 1, 2)};
    ASSERT_EQ(online.objToSend.size(), 2u);

    online.win();
    online.checkObjAtteint(&chat);
    ASSERT_EQ(online.objectf.status, 2);
    EXPECT_TRUE(online.objToSend.empty()) << "states of the finished match still wait";
    EXPECT_TRUE(online.objRecus.empty());

    // The frozen frames until the lobby: nothing is described, gathered or applied.
    porte->needSend = true;
    online.decrireObjet(slime);
    // Life 0 is chosen because applying it would cost the gate its 5 points and send a code, so
    // both checks below would notice.
    online.objRecus = {etat(7, 0, 2)};
    g_now += 100;
    online.objetsUpdate(&liste);
    EXPECT_TRUE(online.objToSend.empty());
    EXPECT_TRUE(online.objRecus.empty());
    EXPECT_TRUE(porte->codes.empty()) << "a state that arrived after the end opened the gate";
    EXPECT_EQ(porte->getVie(), 5);

    // Whatever got in meanwhile goes with the game loop's end and at the lobby.
    const struct
    {
        const char* quand;
        // A member pointer lets both ways of emptying the queues run through the same steps.
        void (Online::*vider)();
    } cas[] = {{"game loop's end", &Online::finMatch}, {"lobby", &Online::viderObjets}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quand);
        // The queues are filled by hand, since after the end of a match objetsUpdate and
        // decrireObjet no longer add anything.
        online.objToSend.push_back(infoObjSent{7, {0}, etat(7, 0, 0)});
        online.objRecus = {etat(7, 0, 2)};
        (online.*c.vider)();
        EXPECT_TRUE(online.objToSend.empty());
        EXPECT_TRUE(online.objRecus.empty());
    }

    // The next match starts with empty queues and exchanges as before.
    online.setStatus(1);
    online.objRecus = {etat(7, 5, 2)};
    online.objetsUpdate(&liste);
    // Exactly one code in the gate's whole life: the new match's state was applied, and none from
    // the finished one ever was.
    EXPECT_EQ(porte->codes, std::vector<int>{1});
}

}  // namespace
