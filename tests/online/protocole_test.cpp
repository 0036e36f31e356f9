#include "online/Protocole.h"

#include "engine/Texte.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "world/Objet.h"
#include "support/CapturedErrors.h"
#include "online/DatagramFields.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const Adresse kHote{0x7f000001, 5000};
// Each client from an address of its own.
Adresse client(int n) { return Adresse{0x0a000000u + static_cast<std::uint32_t>(n), static_cast<std::uint16_t>(6000 + n)}; }

using onlinetest::fait;

int compter(const Sorties& out, int type)
{
    return static_cast<int>(std::count_if(out.begin(), out.end(), [type](const Sortant& s) { return s.d.type == type; }));
}

bool chatMontre(Chat& c, const std::string& t)
{
    for (const message& m : c.messages())
        if (m.msg == t)
            return true;
    return false;
}

// The multiplayer state of one side, with no socket: the handlers are fed by hand.
struct Cote
{
    Online o;
    Chat chat;
    std::string carte = "data/maps/multiplayer/deathmatch_arena";
    EtatReception r;
    EtatEnvoi e;
    unsigned now = 100000;

    explicit Cote(bool hote, const std::string& nom = "Hote")
    {
        o.map = &carte;
        o.setServeur(hote);
        o.initialiser(nom, "127.0.0.1", 5000, 60);  // inactive: the state only
        o.lobbyThreads(&chat);
        o.hote = kHote;
    }
    Sorties recoit(const infosSocket& d, const Adresse& de)
    {
        Sorties out;
        protocole::recevoir(o, r, d, de, now, out);
        return out;
    }
    Sorties passe()
    {
        Sorties out;
        protocole::passeEnvoi(o, e, now, out);
        return out;
    }
    // Host: a client joins from its address and is listed by its first hero state.
    int rejoindre(int n, const std::string& nom)
    {
        Sorties out = recoit(fait(0, {{0, -1}}, nom), client(n));
        EXPECT_EQ(out.size(), 1u);
        const int id = datagram::entier(out.at(0).d.variable[0]);
        recoit(fait(1, {{19, 1}, {20, float(id)}}, nom), client(n));
        return id;
    }
    const player* joueur(int id)
    {
        for (const player& p : o.playerList)
            if (p.id == id)
                return &p;
        return nullptr;
    }
};

TEST(Protocole, JoinsGetTheirOwnIdsAndTheMapBoundToTheirAddress)
{
    Cote h(true);
    Sorties a = h.recoit(fait(0, {{0, -1}}, "Ann"), client(1));
    Sorties b = h.recoit(fait(0, {{0, -1}}, "Ben"), client(2));
    Sorties a2 = h.recoit(fait(0, {{0, -1}}, "Ann"), client(1));
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].d.type, 3);
    EXPECT_EQ(datagram::texte(a[0].d), "data/maps/multiplayer/deathmatch_arena");
    EXPECT_EQ(a[0].vers, client(1));
    EXPECT_EQ(a[0].d.variable[0], 1.0f);
    EXPECT_EQ(b[0].d.variable[0], 2.0f) << "two joins never share an id";
    EXPECT_EQ(a2[0].d.variable[0], 1.0f) << "a repeated join keeps its id";
    EXPECT_TRUE(h.o.playerFound());
}

TEST(Protocole, AnIdIsAcceptedOnlyFromTheAddressThatJoinedWithIt)
{
    Cote h(true);
    h.rejoindre(1, "Ann");
    h.rejoindre(2, "Ben");
    ASSERT_NE(h.joueur(1), nullptr);
    // Ben's address speaks for Ann: leave report, stats, kill report, hero state.
    h.recoit(fait(6, {{0, 1}, {3, 1}}), client(2));
    h.recoit(fait(6, {{0, 1}, {1, 99}}), client(2));
    h.recoit(fait(8, {{0, 2}, {1, 1}, {2, 0}}), client(2));
    EXPECT_FALSE(h.joueur(1)->lien.partant());
    EXPECT_EQ(h.joueur(1)->kills, 0);
    EXPECT_EQ(h.joueur(2)->kills, 0);
    // A stranger's hero states list nobody, also with an id nobody holds.
    h.recoit(fait(1, {{20, 7}}), client(9));
    EXPECT_EQ(h.joueur(7), nullptr);
    // A hero state still without an id lists nobody.
    h.recoit(fait(1, {{20, -1}}), client(1));
    EXPECT_EQ(h.joueur(-1), nullptr);
    // Ann herself may leave.
    h.recoit(fait(6, {{0, 1}, {3, 1}}), client(1));
    EXPECT_TRUE(h.joueur(1)->lien.partant());
}

TEST(Protocole, EachHeroStateIsAnsweredWithEveryOtherParticipant)
{
    Cote h(true);
    h.now += 2000;
    const int ann = h.rejoindre(1, "Ann");
    Sorties une = h.recoit(fait(1, {{20, float(ann)}}), client(1));
    ASSERT_EQ(compter(une, 1), 1) << "alone with the host, a client hears only the host";
    EXPECT_EQ(une[0].d.variable[20], 0.0f);
    EXPECT_EQ(une[0].vers, client(1));

    h.rejoindre(2, "Ben");
    h.rejoindre(3, "Cid");
    Sorties trois = h.recoit(fait(1, {{20, float(ann)}}), client(1));
    ASSERT_EQ(compter(trois, 1), 3);
    std::vector<int> ids;
    for (const Sortant& s : trois) {
        EXPECT_EQ(s.vers, client(1));
        ids.push_back(datagram::entier(s.d.variable[20]));
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{0, 2, 3}));
}

TEST(Protocole, SilentPlayersAreMarkedThenRemoved)
{
    Cote h(true);
    const int ann = h.rejoindre(1, "Ann");
    h.chat.newMessage("still there?", 0);
    h.passe();
    h.now += 400;
    h.passe();
    EXPECT_FALSE(h.o.msgList.empty());
    h.now += 4500;
    h.passe();
    EXPECT_FALSE(h.joueur(ann)->lien.partant());
    h.now += 400;
    h.passe();
    ASSERT_TRUE(h.joueur(ann)->lien.partant());
    h.now += 2900;
    h.passe();
    EXPECT_NE(h.joueur(ann), nullptr);
    h.now += 400;
    h.passe();
    EXPECT_EQ(h.joueur(ann), nullptr);
    EXPECT_TRUE(chatMontre(h.chat, "Ann has left the game(timeout)."));
    EXPECT_TRUE(h.o.msgList.empty()) << "no line waits for a player who left";
}

// The host tells why a player went by how he was let go: his own leave
// report is "(user)" however long before it his last other datagram came; a
// player who fell silent is "(timeout)". The send thread's passes run every
// 300 ms of the fake clock throughout.
TEST(Protocole, TheLeavingReasonFollowsTheLeaveReportNotTheLastDatagramsTime)
{
    const struct
    {
        unsigned calme;  // ms from the player's last hero state to his leave report
        bool rapport;    // he sends it (else he falls silent)
        const char* ligne;
    } cas[] = {
        {0, true, "Ann has left the game(user)."},
        {2000, true, "Ann has left the game(user)."},
        {4500, true, "Ann has left the game(user)."},
        {0, false, "Ann has left the game(timeout)."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.calme) + (c.rapport ? " then his leave report" : " of silence"));
        Cote h(true);
        const int ann = h.rejoindre(1, "Ann");
        h.passe();
        for (unsigned t = 0; t + 300 <= c.calme; t += 300) {
            h.now += 300;
            h.passe();
        }
        h.now += c.calme % 300;
        if (c.rapport)
            h.recoit(fait(6, {{0, float(ann)}, {3, 1}}), client(1));
        // Long enough for a silent player to be marked and removed too.
        for (int i = 0; i < 30 && h.joueur(ann) != nullptr; ++i) {
            h.now += 300;
            h.passe();
        }
        EXPECT_EQ(h.joueur(ann), nullptr);
        std::vector<std::string> departs;
        for (const message& m : h.chat.messages())
            if (m.msg.find("has left the game") != std::string::npos)
                departs.push_back(m.msg);
        EXPECT_EQ(departs, std::vector<std::string>{c.ligne});
    }
}

TEST(Protocole, AClientWhoseHostFallsSilentIsAlone)
{
    Cote c(false, "Bob");
    c.o.playerList.front().id = 1;
    c.o.setPlayerFound(true);
    c.now += 3000;
    c.recoit(fait(1, {{19, 1}, {20, 0}}, "Hote"), kHote);
    ASSERT_NE(c.joueur(0), nullptr);
    // Datagrams claiming to come from the host from elsewhere keep nothing alive.
    for (int i = 0; i < 50; ++i) {
        c.now += 300;
        c.recoit(fait(3, {{20, 0}}), client(5));
        c.passe();
    }
    EXPECT_EQ(c.joueur(0), nullptr);
    EXPECT_TRUE(chatMontre(c.chat, "Server down. You're alone."));
}

TEST(Protocole, ChatLinesAreShownOnceAcknowledgedAlwaysAndAckedByLineAndAuthor)
{
    Cote h(true);
    h.rejoindre(1, "Ann");
    h.rejoindre(2, "Ben");
    h.rejoindre(3, "Cid");
    const infosSocket ligne = fait(4, {{0, 0}, {19, 1}, {20, 1}}, "Ann: hi");
    Sorties a1 = h.recoit(ligne, client(1));
    Sorties a2 = h.recoit(ligne, client(1));
    EXPECT_EQ(compter(a1, 5), 1);
    EXPECT_EQ(compter(a2, 5), 1);
    int montre = 0;
    for (const message& m : h.chat.messages())
        montre += m.id == 0 && m.user == 1;
    EXPECT_EQ(montre, 1);
    // Queued once for each other client, not for the host nor its author.
    EXPECT_EQ(h.o.msgList.size(), 2u);
    // Ben's own line 0 is waiting for Cid too.
    h.recoit(fait(4, {{0, 0}, {19, 2}, {20, 2}}, "Ben: yo"), client(2));
    ASSERT_EQ(h.o.msgList.size(), 4u);
    // Cid acknowledges Ann's line 0: Ben's line 0 to Cid stays.
    h.recoit(fait(5, {{0, 0}, {19, 1}, {20, 3}}), client(3));
    int versCid = 0;
    for (const msg& m : h.o.msgList)
        versCid += m.id == 3;
    EXPECT_EQ(versCid, 1);
    // A client's line claiming another author or the system is acknowledged, not shown.
    Sorties faux = h.recoit(fait(4, {{0, 5}, {19, -2}, {20, 1}}, "Boss killed all"), client(1));
    EXPECT_EQ(compter(faux, 5), 1);
    EXPECT_FALSE(h.chat.possedeId(5, -2));
}

// The host's " won!" line ends with a line feed: a client shows the line
// without it, while a control byte inside a line still shows as "?".
TEST(Protocole, AReceivedLineLosesItsClosingLineFeedOnly)
{
    Cote c(false, "Ann");
    c.o.playerList.front().id = 1;
    c.recoit(fait(4, {{0, 3}, {19, -2}, {20, 0}}, "Hote won!\n"), kHote);
    c.recoit(fait(4, {{0, 4}, {19, -2}, {20, 0}}, "a\tb\r\n"), kHote);
    std::vector<std::string> montres;
    for (const message& m : c.chat.messages())
        if (m.text != nullptr)
            montres.push_back(m.text->getTexte());
    std::vector<std::string> attendus;
    for (const char* t : {"Hote won!", "a?b"}) {
        Texte x;
        x.setTexte(t);
        attendus.push_back(x.getTexte());
    }
    EXPECT_EQ(montres, attendus);
}

TEST(Protocole, StatsRepliesCarryWholeTriplesAndLoseNobodyPastFivePlayers)
{
    Cote h(true);
    for (int n = 1; n <= 7; ++n) {
        const int id = h.rejoindre(n, "P" + std::to_string(n));
        h.recoit(fait(6, {{0, float(id)}, {1, 123456}, {2, 654321}}), client(n));
    }
    Sorties out = h.recoit(fait(6, {{0, 1}, {1, 123456}, {2, 654321}}), client(1));
    std::vector<infosSocket> parts;
    for (const Sortant& s : out)
        if (s.d.type == 6)
            parts.push_back(s.d);
    ASSERT_GT(parts.size(), 1u);
    for (const infosSocket& p : parts) {
        const std::string t = datagram::texte(p);
        EXPECT_LE(t.size(), 50u);
        EXPECT_EQ(t.back(), ' ');
        EXPECT_EQ(std::count(t.begin(), t.end(), ' ') % 3, 0) << t;
    }
    EXPECT_EQ(compter(out, 11), 1);

    // A client listing all seven others keeps them through the split reply.
    Cote c(false, "P1");
    c.o.playerList.front().id = 1;
    for (int id : {0, 2, 3, 4, 5, 6, 7}) {
        player p;
        p.id = id;
        p.lien.ouvrir(id, c.now);
        c.o.playerList.push_back(p);
    }
    for (const infosSocket& p : parts)
        c.recoit(p, kHote);
    for (const player& p : c.o.playerList)
        EXPECT_FALSE(p.lien.partant()) << p.id;
    EXPECT_EQ(c.joueur(7)->kills, 123456);
    // A whole reply lacking player 7 marks it as leaving.
    c.recoit(fait(6, {}, "0 0 0 2 0 0 3 0 0 4 0 0 5 0 0 6 0 0 "), kHote);
    EXPECT_TRUE(c.joueur(7)->lien.partant());
    EXPECT_FALSE(c.joueur(6)->lien.partant());
}

TEST(Protocole, AClientTakesOnlyAMultiplayerMapFromItsHost)
{
    Cote c(false, "Bob");
    c.o.carte = "data/maps/multiplayer/mine";
    c.recoit(fait(3, {{0, 2}}, "data/maps/multiplayer/deathmatch_arena"), client(4));
    EXPECT_FALSE(c.o.playerFound()) << "a map reply from another address";
    c.recoit(fait(3, {{0, 2}}, "data/maps/multiplayer/../../../etc/passwd"), kHote);
    EXPECT_FALSE(c.o.playerFound());
    c.recoit(fait(9, {{0, 0}, {1, 0}, {2, 15}}, "/etc/passwd"), kHote);
    EXPECT_EQ(c.o.carte, "data/maps/multiplayer/mine");
    c.recoit(fait(3, {{0, 2}}, "data/maps/multiplayer/deathmatch_arena"), kHote);
    EXPECT_TRUE(c.o.playerFound());
    EXPECT_EQ(c.o.playerList.front().id, 2);
    EXPECT_EQ(c.o.carte, "data/maps/multiplayer/deathmatch_arena");
}

TEST(Protocole, AnObjectiveUpdateNeverLeavesAFinishedMatch)
{
    Cote c(false, "Bob");
    c.o.objectf.status = 2;
    c.recoit(fait(11, {{0, 0}, {1, 0}, {2, 15}, {3, 1}}), kHote);
    EXPECT_EQ(c.o.objectf.status, 2);
    c.o.objectf.status = 1;
    c.recoit(fait(11, {{0, 0}, {1, 0}, {2, 15}, {3, 2}}), kHote);
    EXPECT_EQ(c.o.objectf.status, 2);
}

TEST(Protocole, KillReportsCountAndAnnounceOnTheHost)
{
    Cote h(true);
    const int ann = h.rejoindre(1, "Ann");
    const int ben = h.rejoindre(2, "Ben");
    h.recoit(fait(8, {{0, float(ann)}, {1, float(ben)}, {2, 4}}), client(2));
    EXPECT_EQ(h.joueur(ann)->kills, 1);
    EXPECT_TRUE(chatMontre(h.chat, "Ann shot Ben."));
    h.recoit(fait(8, {{0, float(ben)}, {1, float(ben)}, {2, 0}}), client(2));
    EXPECT_EQ(h.joueur(ben)->kills, -1);
    // Relayed to Ann with her next stats report.
    Sorties out = h.recoit(fait(6, {{0, float(ann)}}), client(1));
    EXPECT_EQ(compter(out, 8), 2);
}

TEST(Protocole, ClientPassesSendJoinPollsStatsAndChat)
{
    Cote c(false, "Bob");
    EtatConnexion k;
    Sorties j;
    EXPECT_TRUE(protocole::passeConnexion(c.o, k, c.now, j));
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0].d.type, 0);
    EXPECT_EQ(datagram::texte(j[0].d), "Bob");
    Sorties j2;
    protocole::passeConnexion(c.o, k, c.now + 100, j2);
    EXPECT_TRUE(j2.empty());
    protocole::passeConnexion(c.o, k, c.now + 300, j2);
    EXPECT_EQ(j2.size(), 1u) << "the join request again after 300 ms";

    c.chat.newMessage("salut", -1);
    Sorties p1 = c.passe();
    EXPECT_EQ(compter(p1, 9), 1) << "the first lobby poll in the first pass";
    c.now += 400;
    Sorties p2 = c.passe();
    ASSERT_EQ(compter(p2, 4), 1);
    for (const Sortant& s : p2) {
        EXPECT_EQ(s.vers, kHote);
        if (s.d.type == 4) {
            EXPECT_EQ(datagram::texte(s.d), "Bob: salut");
        }
    }
    EXPECT_EQ(compter(p2, 1), 1);
    EXPECT_EQ(compter(p2, 6), 1);
}

TEST(Protocole, AHostAloneDropsItsOwnLines)
{
    Cote h(true);
    h.chat.newMessage("anyone?", 0);
    h.passe();
    h.now += 400;
    h.passe();
    EXPECT_TRUE(h.chat.toSend().empty());
}

// An address that holds no place is answered only when it asks to join:
// whatever else it sends changes nothing and is not answered.
TEST(Protocole, AnAddressWithoutAPlaceGetsOnlyTheJoinAnswer)
{
    Cote h(true);
    const int ann = h.rejoindre(1, "Ann");
    h.o.objectf.status = 1;
    h.o.nbHeros = 2;
    const struct
    {
        const char* quoi;
        infosSocket d;
    } cas[] = {
        {"hero state", fait(1, {{0, 3}, {18, 1}, {20, -1}})},
        {"object state", fait(2, {{5, 7}, {20, -1}})},
        {"keep-alive", fait(3, {{20, -1}})},
        {"chat line", fait(4, {{0, 1}, {19, -1}, {20, -1}}, "spam")},
        {"chat ack", fait(5, {{0, 0}, {19, 0}, {20, -1}})},
        {"stats report", fait(6, {{0, -1}, {1, 50}})},
        {"leave report", fait(6, {{0, -1}, {3, 1}})},
        {"kill report", fait(8, {{0, -1}, {1, -1}, {2, 1}})},
        {"lobby poll", fait(9, {{0, -1}})},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        const std::size_t lignes = h.chat.messages().size();
        Sorties out = h.recoit(c.d, client(9));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(h.o.playerList.size(), 2u);
        EXPECT_TRUE(h.o.objRecus.empty());
        EXPECT_TRUE(h.o.killList.empty());
        EXPECT_EQ(h.joueur(ann)->kills, 0);
        EXPECT_FALSE(h.joueur(ann)->lien.partant());
        EXPECT_EQ(h.chat.messages().size(), lignes);
    }
    Sorties join = h.recoit(fait(0, {{0, -1}}, "Eve"), client(9));
    ASSERT_EQ(join.size(), 1u);
    EXPECT_EQ(join[0].d.type, 3);
}

// Joins from many ports of one address get a few places; another address
// still gets in.
TEST(Protocole, OneAddressHoldsAFewPlacesAtMost)
{
    Cote h(true);
    int places = 0, refus = 0;
    for (int port = 0; port < 100; ++port) {
        h.now += protocole::kPasJoin;  // paced as the host paces one address
        Sorties out = h.recoit(fait(0, {{0, -1}}, "bot"), Adresse{0x7f000002, std::uint16_t(7000 + port)});
        places += compter(out, 3);
        for (const Sortant& x : out)
            refus += x.d.type == 4 && datagram::texte(x.d) == "Too many players from your address." ? 1 : 0;
        // Each place is held by the hero states that follow, as a real player's.
        if (compter(out, 3) == 1)
            h.recoit(fait(1, {{20, out[0].d.variable[0]}}), Adresse{0x7f000002, std::uint16_t(7000 + port)});
    }
    EXPECT_EQ(places, static_cast<int>(protocole::kPlacesParAdresse));
    EXPECT_EQ(refus, 100 - places) << "every join past the places is told why";
    Sorties vrai = h.recoit(fait(0, {{0, -1}}, "Ann"), client(1));
    ASSERT_EQ(vrai.size(), 1u) << "a real player from another address still joins";
    EXPECT_GE(vrai[0].d.variable[0], 1.0f);
}

// The receive thread only keeps a hero state; the main thread applies it to
// the hero copy in its hero phase, and only while the match runs.
TEST(Protocole, HeroStatesWaitForTheMainThreadWhichAppliesThemDuringTheMatchOnly)
{
    Cote h(true);
    const int ann = h.rejoindre(1, "Ann");
    Objet local, copie;
    copie.setVie(7);
    std::vector<Objet*> heros{&local, &copie};
    const_cast<player*>(h.joueur(ann))->idObj = 1;
    h.o.objectf.status = 1;
    h.recoit(fait(1, {{0, 4}, {1, 5}, {2, 6}, {4, 5}, {20, float(ann)}}), client(1));
    EXPECT_DOUBLE_EQ(copie.getPos().X, 0) << "the receive thread touched the hero";
    h.o.echangerHeros(heros);
    EXPECT_DOUBLE_EQ(copie.getPos().X, 4);
    EXPECT_DOUBLE_EQ(copie.getPos().Z, 6);
    EXPECT_EQ(copie.getVie(), 5);
    // A state that carries no hero (zeros) is not kept.
    h.recoit(fait(1, {{20, float(ann)}}), client(1));
    h.o.echangerHeros(heros);
    EXPECT_DOUBLE_EQ(copie.getPos().X, 4);
    // Once the match is over the copy keeps its place.
    h.o.objectf.status = 2;
    h.recoit(fait(1, {{0, 9}, {4, 5}, {20, float(ann)}}), client(1));
    h.o.echangerHeros(heros);
    EXPECT_DOUBLE_EQ(copie.getPos().X, 4);
    // The senders describe the heroes from the copies the main thread took,
    // also once the match is over.
    local.setPos(Vector3D(1, 2, 3));
    h.o.echangerHeros(heros);
    Sorties out = h.recoit(fait(1, {{0, 9}, {4, 5}, {20, float(ann)}}), client(1));
    ASSERT_EQ(compter(out, 1), 1);
    EXPECT_EQ(out[0].d.variable[0], 1.0f);
    EXPECT_EQ(out[0].d.variable[18], 0.0f) << "field [18] is 0 in a hero state";
    // The match's end: nothing refers to its heroes any more.
    h.o.finMatch();
    EXPECT_EQ(h.o.nbHeros, 0);
    EXPECT_EQ(h.joueur(ann)->idObj, -1);
}

// A client's status follows its host's, except that a match it did not play
// is no concern of its lobby, a match starts only from the lobby reply that
// names its map (an objective update names none), and a finished match
// stays finished until its own game goes back to the lobby.
TEST(Protocole, AClientInTheLobbyFollowsTheNextStartWhateverTheHostsLastMatch)
{
    const struct
    {
        int avant;
        int genre;
        int hote;
        int apres;
    } cas[] = {
        {0, 9, 2, 0}, {0, 11, 2, 0}, {0, 9, 1, 1}, {0, 11, 1, 0}, {0, 9, 0, 0},
        {1, 11, 2, 2}, {1, 11, 1, 1}, {2, 11, 1, 2}, {2, 9, 0, 2},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.avant) + " kind " + std::to_string(c.genre) + " host " + std::to_string(c.hote));
        Cote k(false, "Ann");
        k.o.playerList.front().id = 1;
        k.o.objectf.status = c.avant;
        k.recoit(fait(c.genre, {{0, 0}, {1, 0}, {2, 15}, {3, float(c.hote)}}), kHote);
        EXPECT_EQ(k.o.objectf.status, c.apres);
    }
}

// The host picks another map and starts at once: the objective update with
// the start may come before the lobby reply that names the new map. The
// client starts on the map the host plays.
TEST(Protocole, AClientStartsOnTheMapTheHostChoseLast)
{
    Cote k(false, "Ann");
    k.o.playerList.front().id = 1;
    k.recoit(fait(9, {{0, 0}, {1, 0}, {2, 15}, {3, 0}}, "data/maps/multiplayer/deathmatch_arena"), kHote);
    k.recoit(fait(11, {{0, 1}, {1, -1}, {2, -1}, {3, 1}}), kHote);
    EXPECT_EQ(k.o.objectf.status, 0) << "the start came before the new map";
    EXPECT_EQ(k.o.carte, "data/maps/multiplayer/deathmatch_arena");
    k.recoit(fait(9, {{0, 1}, {1, -1}, {2, -1}, {3, 1}}, "data/maps/multiplayer/coop"), kHote);
    EXPECT_EQ(k.o.objectf.status, 1);
    EXPECT_EQ(k.o.carte, "data/maps/multiplayer/coop");
}

using testsupport::fakeClock;
using testsupport::g_now;

// A client's match clock follows its host's: both show the same time.
TEST(Protocole, AClientsMatchClockFollowsItsHost)
{
    g_now = 500000;
    GTemps::setClock(&fakeClock);
    Cote h(true);
    const int ann = h.rejoindre(1, "Ann");
    Cote k(false, "Ann");
    k.o.playerList.front().id = ann;
    h.o.objectf.status = 1;
    h.o.resetTime();
    g_now += 5000;
    k.o.objectf.status = 1;
    k.o.resetTime();  // the client's own start came 5 s later
    g_now += 66000;
    Sorties out = h.recoit(fait(6, {{0, float(ann)}}), client(1));
    ASSERT_EQ(compter(out, 11), 1);
    for (const Sortant& s : out)
        if (s.d.type == 11)
            k.recoit(s.d, kHote);
    EXPECT_EQ(h.o.tempsMatch(), 71000);
    EXPECT_EQ(k.o.tempsMatch(), 71000);
    GTemps::setClock(nullptr);
}

// In the lobby before any match the client's score table shows the host's
// clock, which runs from the hosting, not its own from the program's start.
TEST(Protocole, AClientsLobbyClockFollowsItsHost)
{
    g_now = 500000;
    GTemps::setClock(&fakeClock);
    Cote k(false, "Ann");  // the client's clock runs from here
    g_now += 269000;
    Cote h(true);
    h.o.setObjectif(0, 0, 15);  // hosting starts the host's clock
    g_now += 96000;
    k.o.playerList.front().id = h.rejoindre(1, "Ann");
    Sorties out = h.recoit(fait(9, {{0, 1}}), client(1));
    ASSERT_EQ(compter(out, 9), 1);
    k.recoit(out.front().d, kHote);
    EXPECT_EQ(h.o.tempsMatch(), 96000);
    EXPECT_EQ(k.o.tempsMatch(), 96000);
    EXPECT_EQ(k.o.objectf.status, 0);
    GTemps::setClock(nullptr);
}

// After "Server down" a client lets go of the others and sends nothing more
// but its hero state, once a second, for a host that may still be there.
TEST(Protocole, AClientAloneSendsOnlyItsHeroStateAndDropsThePlayersItNoLongerHears)
{
    Cote c(false, "Bob");
    c.o.playerList.front().id = 1;
    c.o.setPlayerFound(true);
    c.now += 3000;
    c.recoit(fait(1, {{19, 1}, {20, 0}}, "Hote"), kHote);
    c.now += 2100;
    c.recoit(fait(1, {{19, 1}, {20, 2}}, "Cid"), kHote);
    ASSERT_NE(c.joueur(2), nullptr);
    c.chat.newMessage("anyone?", -1);
    for (int i = 0; i < 60 && !c.o.seul(); ++i) {
        c.now += 300;
        c.passe();
        // The game loop takes a leaving player's hero away and marks its id.
        for (player& p : c.o.playerList)
            if (p.lien.partant() && p.id == 0)
                p.id = -3;
    }
    ASSERT_TRUE(c.o.seul());
    EXPECT_TRUE(chatMontre(c.chat, "Server down. You're alone."));
    ASSERT_NE(c.joueur(2), nullptr);
    EXPECT_TRUE(c.joueur(2)->lien.partant()) << "the other client goes with the host";
    int envoyes = 0, etats = 0;
    for (int i = 0; i < 20; ++i) {
        c.now += 400;
        const Sorties out = c.passe();
        envoyes += static_cast<int>(out.size());
        etats += compter(out, 1);
    }
    EXPECT_EQ(etats, envoyes) << "nothing but the hero state";
    EXPECT_GE(etats, 7);
    EXPECT_LE(etats, 8) << "once a second over 8 s";
    EXPECT_EQ(c.joueur(2), nullptr) << "removed after its delay";
    EXPECT_TRUE(c.chat.toSend().empty());
}

// A host that fell silent for longer than a client waits (a stalled machine,
// a lost stretch of network) and then answers again is the client's host
// again: both are alive, and the client plays on with it, sending everything.
TEST(Protocole, AClientWhoseSilentHostAnswersAgainPlaysOnWithIt)
{
    Cote c(false, "Bob");
    c.o.playerList.front().id = 1;
    c.o.setPlayerFound(true);
    c.o.objectf.status = 1;
    c.now += 3000;
    c.recoit(fait(1, {{19, 1}, {20, 0}}, "Hote"), kHote);
    ASSERT_NE(c.joueur(0), nullptr);
    for (int i = 0; i < 80 && (c.o.seul() == false || c.joueur(0) != nullptr); ++i) {
        c.now += 300;
        c.passe();
    }
    ASSERT_TRUE(c.o.seul());
    ASSERT_EQ(c.joueur(0), nullptr);
    // Its once-a-second hero state reaches the host, which answers with its own.
    c.now += 2000;
    c.recoit(fait(1, {{19, 1}, {20, 0}}, "Hote"), kHote);
    ASSERT_NE(c.joueur(0), nullptr) << "the host is listed again";
    EXPECT_FALSE(c.o.seul());
    bool stats = false, carte = false;
    for (int i = 0; i < 10; ++i) {
        c.now += 150;
        c.recoit(fait(1, {{20, 0}}), kHote);
        const Sorties out = c.passe();
        stats = stats || compter(out, 6) > 0;
        carte = carte || compter(out, 3) > 0;
    }
    EXPECT_TRUE(stats && carte) << "stats reports and keep-alives go again";
    EXPECT_FALSE(c.joueur(0)->lien.partant());
}

// A host silent past the client's limit that then sends as before is the
// client's host again once, for good: the record let go during the silence
// comes back if it is still there, or the host is listed again once it was
// removed, and the host's record stays for minutes. The game loop's
// part (a leaving player's hero copy removed and its id marked -3 on the next
// frame) is played after each send pass, as the game does it. The last case
// is this side standing still itself, and the host's states waiting for it.
TEST(Protocole, AHostHeardAgainAfterASilenceStaysTheHostForGood)
{
    const struct
    {
        unsigned silence;  // ms without a datagram from the host
        bool arret;        // the client itself stood still that long
    } cas[] = {{10500, false}, {12000, false}, {13500, false}, {20000, false}, {12000, true}};
    for (const auto& k : cas) {
        SCOPED_TRACE(std::to_string(k.silence) + (k.arret ? " ms of this side's standstill" : " ms of the host's silence"));
        testsupport::CapturedErrors capture;
        Cote c(false, "Bob");
        c.o.playerList.front().id = 1;
        c.o.setPlayerFound(true);
        c.o.objectf.status = 1;
        unsigned prochainEtat = c.now;
        const auto etatHote = [&] {
            if (c.now >= prochainEtat) {
                c.recoit(fait(1, {{19, 1}, {20, 0}}, "Hote"), kHote);
                prochainEtat = c.now + 50;
            }
        };
        int doubles = 0;  // passes with two records of the host
        const auto image = [&] {
            for (player& p : c.o.playerList)
                if (p.lien.partant() && p.id != -3)
                    p.id = -3;
            doubles += std::count_if(c.o.playerList.begin() + 1, c.o.playerList.end(),
                                     [](const player& p) { return p.serv; }) > 1;
        };
        for (int i = 0; i < 100; ++i) {
            c.now += 20;
            etatHote();
            c.passe();
            image();
        }
        ASSERT_NE(c.joueur(0), nullptr);
        if (k.arret) {
            c.now += k.silence;
            protocole::oublierArret(c.o, k.silence, c.now);
        } else {
            for (unsigned t = 0; t < k.silence; t += 20) {
                c.now += 20;
                c.passe();
                image();
            }
        }
        prochainEtat = c.now;
        const unsigned retour = c.now;
        int absences = 0;
        while (c.now - retour < 180000) {
            c.now += 20;
            etatHote();
            c.passe();
            image();
            if (c.now - retour >= 6000 && (c.now - retour) % 1000 < 20) {
                const player* h = c.joueur(0);
                if (h == nullptr || h->lien.partant())
                    ++absences;
            }
        }
        const std::string log = capture.end();
        const auto fois = [&log](const std::string& t) {
            std::size_t n = 0;
            for (std::size_t at = log.find(t); at != std::string::npos; at = log.find(t, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(fois("the host answers again."), k.arret ? 0u : 1u) << log;
        EXPECT_LE(fois("server down."), 1u) << log;
        EXPECT_EQ(absences, 0) << "the host's record is kept from 6 s after its return on";
        EXPECT_EQ(doubles, 0) << "the host's record is leaving or back, never both";
        EXPECT_FALSE(c.o.seul());
        if (k.arret) {
            EXPECT_EQ(fois("server afk!"), 0u) << log;
        }
    }
}

// A side that stands still again and again (a host stopped 1.1 s of every
// 1.2 s) forgives each standstill, but not without end: a player that died
// meanwhile is let go once it has been silent kSilenceMax by the real clock,
// on either side. One that still sends between the standstills stays.
TEST(Protocole, APeerSilentThirtySecondsGoesWhateverThisSidesStandstills)
{
    const struct
    {
        bool hote;
        unsigned arret, periode;  // this side stands still `arret` ms of every `periode`
    } cas[] = {{true, 1100, 1200}, {true, 1500, 1550}, {false, 1100, 1200}, {false, 1500, 1550}};
    for (const auto& k : cas) {
        SCOPED_TRACE(std::string(k.hote ? "host" : "client") + " standing still " + std::to_string(k.arret) +
                     " ms of every " + std::to_string(k.periode));
        Cote c(k.hote, k.hote ? "Hote" : "Bob");
        int mort = 0, vivant = -1;
        if (k.hote) {
            mort = c.rejoindre(1, "Ann");
            vivant = c.rejoindre(2, "Cid");
        } else {
            c.o.playerList.front().id = 1;
            c.o.setPlayerFound(true);
            c.recoit(fait(1, {{19, 1}, {20, 0}}, "Hote"), kHote);
        }
        ASSERT_NE(c.joueur(mort), nullptr);
        const unsigned dernier = c.now;  // the dead one's last datagram
        unsigned parti = 0;
        while (c.now - dernier < 120000) {
            c.now += k.arret;
            protocole::oublierArret(c.o, k.arret, c.now);
            for (unsigned t = 0; t < k.periode - k.arret; t += 20) {
                if (vivant >= 0)
                    c.recoit(fait(1, {{20, float(vivant)}}), client(2));
                c.passe();
                c.now += std::min(20u, k.periode - k.arret - t);
            }
            const player* p = c.joueur(mort);
            if (parti == 0 && (p == nullptr || p->lien.partant()))
                parti = c.now;
        }
        ASSERT_NE(parti, 0u) << "the dead player is never let go";
        EXPECT_LE(parti - dernier, protocole::kSilenceMax + k.periode + 300);
        EXPECT_GE(parti - dernier, protocole::kSilenceMax - 300) << "each standstill is still forgiven at first";
        if (vivant >= 0) {
            ASSERT_NE(c.joueur(vivant), nullptr);
            EXPECT_FALSE(c.joueur(vivant)->lien.partant()) << "a player heard between the standstills stays";
        }
    }
}

// A peer whose datagrams wait unread in this side's socket is not silent.
// The receive side is held for a while (it does not run: the datagrams of
// that while queue), as a receive thread left without the processor is,
// while the send passes run every 20 ms of the fake clock: nobody is let go,
// and once the receive side runs again and handles what waited the peer
// plays on. A peer that really fell silent still goes after its limit when
// the receive side keeps up, and after kSilenceMax of the real clock when
// the receive side never catches up. The game loop's part (a leaving
// player's copy removed, its id marked -3) is played after each pass.
TEST(Protocole, APeerWhoseDatagramsWaitUnreadIsNotSilent)
{
    const struct
    {
        bool hote;           // this side is the host (the peer a client), else a client (the peer its host)
        unsigned tenue;      // ms the receive side is held, from the start of the watch
        bool parle;          // the peer goes on sending (a hero state every 50 ms)
        unsigned partDes;    // 0: never let go; else let go from this many ms of the watch on...
        unsigned partAvant;  // ...and before this many
    } cas[] = {
        {true, 8000, true, 0, 0},
        {true, 29000, true, 0, 0},
        {false, 14000, true, 0, 0},
        {true, 0, false, protocole::kSilenceClient, protocole::kSilenceClient + 400},
        {false, 0, false, protocole::kSilenceHote, protocole::kSilenceHote + 400},
        {true, 200000, false, protocole::kSilenceMax, protocole::kSilenceMax + 400},
        {false, 200000, false, protocole::kSilenceMax, protocole::kSilenceMax + 400},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(std::string(k.hote ? "host" : "client") + ", receive side held " + std::to_string(k.tenue) +
                     " ms, the peer " + (k.parle ? "sending" : "silent"));
        testsupport::CapturedErrors capture;
        Cote c(k.hote, k.hote ? "Hote" : "Bob");
        int pair = 0;
        Adresse de = kHote;
        if (k.hote) {
            pair = c.rejoindre(1, "Ann");
            de = client(1);
        } else {
            c.o.playerList.front().id = 1;
            c.o.setPlayerFound(true);
            c.recoit(fait(1, {{19, 1}, {20, 0}}, "Hote"), kHote);
        }
        ASSERT_NE(c.joueur(pair), nullptr);
        protocole::receptionAJour(c.o, c.now);
        std::vector<infosSocket> enAttente;  // what waits unread in the socket
        const unsigned debut = c.now;
        unsigned parti = 0;
        while (c.now - debut < 60000 && parti == 0) {
            c.now += 10;
            const bool tenue = c.now - debut < k.tenue;
            if (k.parle && (c.now - debut) % 50 == 0)
                enAttente.push_back(fait(1, {{20, float(pair)}}));
            if (!tenue) {
                // The receive side runs: it handles what waits, then finds the socket empty.
                for (const infosSocket& d : enAttente)
                    c.recoit(d, de);
                enAttente.clear();
                protocole::receptionAJour(c.o, c.now);
            }
            if ((c.now - debut) % 20 == 0) {
                c.passe();
                for (player& p : c.o.playerList)
                    if (p.lien.partant() && p.id != -3)
                        p.id = -3;
            }
            bool la = false;
            for (const player& p : c.o.playerList)
                la = la || (&p != &c.o.playerList.front() && p.lien.id() == pair && p.lien.actif());
            if (!la)
                parti = c.now - debut;
        }
        const std::string log = capture.end();
        if (k.partDes == 0) {
            EXPECT_EQ(parti, 0u) << "let go after " << parti << " ms\n" << log;
            EXPECT_EQ(log.find("has timeouted"), std::string::npos) << log;
            EXPECT_EQ(log.find("server afk!"), std::string::npos) << log;
            EXPECT_FALSE(chatMontre(c.chat, "Ann has left the game(timeout)."));
            EXPECT_FALSE(c.o.seul());
        } else {
            EXPECT_GE(parti, k.partDes);
            EXPECT_LT(parti, k.partAvant);
        }
    }
}

// A host whose receive side is held (it does not run, starved of the
// processor: what its clients send waits unread in its socket, and nothing
// is answered) while its send side goes on is late, not gone: neither client
// writes "server afk!", and neither lets the host or the other client go
// (the game would take their heroes away), during the hold or once the host
// handles what waited. A host whose send side stops too sends nothing at
// all: it is let go after the client's limit, as before. The host and two
// clients on the fake clock, their datagrams passed by hand: every side's
// send pass runs every 20 ms, a client handles what reaches it at once, and
// the game loop's part (a leaving player's copy removed, its id marked -3)
// follows each client's pass.
TEST(Protocole, AHostWhoseReceiveSideIsHeldIsLateNotGone)
{
    const struct
    {
        unsigned tenue;  // ms the host's receive side is held, from the start of the watch
        bool envoie;     // its send side runs meanwhile
    } cas[] = {{12000, true}, {25000, true}, {14000, false}};
    for (const auto& k : cas) {
        SCOPED_TRACE("host's receive side held " + std::to_string(k.tenue) + " ms, its send side " +
                     (k.envoie ? "running" : "stopped too"));
        testsupport::CapturedErrors capture;
        Cote h(true);
        Cote bob(false, "Bob"), cid(false, "Cid");
        Cote* clients[] = {&bob, &cid};
        int ids[2] = {h.rejoindre(1, "Bob"), h.rejoindre(2, "Cid")};
        for (int i = 0; i < 2; ++i) {
            clients[i]->o.playerList.front().id = ids[i];
            clients[i]->o.setPlayerFound(true);
        }
        h.o.objectf.status = 1;
        bool tenue = false, arrete = false;
        std::vector<std::pair<infosSocket, Adresse>> enAttente;  // what waits unread in the host's socket
        const auto versHote = [&](const Sorties& out, const Adresse& de) {
            for (const Sortant& s : out) {
                if (arrete)
                    continue;  // nobody there: lost
                if (tenue) {
                    enAttente.emplace_back(s.d, de);
                    continue;
                }
                for (const Sortant& r : h.recoit(s.d, de))
                    for (int i = 0; i < 2; ++i)
                        if (r.vers == client(i + 1))
                            clients[i]->recoit(r.d, kHote);
            }
        };
        const auto pas = [&] {
            for (Cote* c : {&h, &bob, &cid})
                c->now += 10;
            if (!tenue && !arrete) {
                const auto attente = enAttente;
                enAttente.clear();
                for (const auto& a : attente)
                    versHote({Sortant{kHote, a.first}}, a.second);
                protocole::receptionAJour(h.o, h.now);
            }
            for (Cote* c : clients)
                protocole::receptionAJour(c->o, c->now);
            if (h.now % 20 != 0)
                return;
            if (!arrete)
                for (const Sortant& s : h.passe())
                    for (int i = 0; i < 2; ++i)
                        if (s.vers == client(i + 1))
                            clients[i]->recoit(s.d, kHote);
            for (int i = 0; i < 2; ++i) {
                versHote(clients[i]->passe(), client(i + 1));
                for (player& p : clients[i]->o.playerList)
                    if (p.lien.partant() && p.id != -3)
                        p.id = -3;
            }
        };
        // Each client lists the host and the other client, and plays the match.
        const auto tousLa = [&](Cote& c, int autre) {
            const player* hote = c.joueur(0);
            const player* p = c.joueur(autre);
            return hote != nullptr && hote->lien.actif() && p != nullptr && p->lien.actif() && !c.o.seul();
        };
        for (int i = 0; i < 1000 && !(tousLa(bob, ids[1]) && tousLa(cid, ids[0]) && bob.o.objectf.status == 1 &&
                                      cid.o.objectf.status == 1);
             ++i)
            pas();
        ASSERT_TRUE(tousLa(bob, ids[1]) && tousLa(cid, ids[0]));
        ASSERT_EQ(bob.o.objectf.status, 1);
        capture.log();

        tenue = true;
        arrete = !k.envoie;
        const unsigned debut = h.now;
        bool perdu = false;  // a client let the host or the other client go
        while (h.now - debut < k.tenue) {
            pas();
            perdu = perdu || !tousLa(bob, ids[1]) || !tousLa(cid, ids[0]);
        }
        const std::string pendant = capture.log();
        if (!k.envoie) {
            EXPECT_NE(pendant.find("server afk!"), std::string::npos) << pendant;
            for (Cote* c : clients) {
                const player* hote = c->joueur(0);
                EXPECT_TRUE(hote == nullptr || !hote->lien.actif()) << "a silent host is let go";
            }
            continue;
        }
        EXPECT_FALSE(perdu) << pendant;
        EXPECT_EQ(pendant.find("server afk!"), std::string::npos) << pendant;
        EXPECT_EQ(pendant.find("is silent"), std::string::npos) << pendant;
        EXPECT_EQ(pendant.find("has timeouted"), std::string::npos) << pendant;
        // The host handles what waited and everybody plays on.
        tenue = false;
        for (int i = 0; i < 500; ++i) {
            pas();
            perdu = perdu || !tousLa(bob, ids[1]) || !tousLa(cid, ids[0]);
        }
        const std::string apres = capture.log();
        EXPECT_FALSE(perdu) << apres;
        EXPECT_EQ(apres.find("the host answers again."), std::string::npos) << apres;
        for (int id : ids) {
            ASSERT_NE(h.joueur(id), nullptr);
            EXPECT_TRUE(h.joueur(id)->lien.actif());
        }
    }
}

// The host let this side go: its hero state brings back nothing, and the
// host's states after it do not make it the host again.
TEST(Protocole, AClientLetGoByItsHostStaysAloneWhateverTheHostSends)
{
    Cote c(false, "Bob");
    c.o.playerList.front().id = 1;
    c.o.setPlayerFound(true);
    c.now += 3000;
    c.recoit(fait(1, {{19, 1}, {20, 0}}, "Hote"), kHote);
    c.recoit(fait(6, {{0, 1}, {3, 1}}), kHote);
    ASSERT_TRUE(c.o.seul());
    for (int i = 0; i < 40; ++i) {
        c.now += 300;
        c.passe();
    }
    ASSERT_EQ(c.joueur(0), nullptr);
    c.now += 2000;
    c.recoit(fait(1, {{19, 1}, {20, 0}}, "Hote"), kHote);
    EXPECT_TRUE(c.o.seul());
    c.now += 1000;
    EXPECT_TRUE(c.passe().empty());
}

// A side that stood still (its threads did not run) forgives that while:
// the others' datagrams of that time wait unread, so it is nobody's silence.
// A silence after it counts as usual.
TEST(Protocole, AStandstillOfThisSideIsNobodysSilence)
{
    Cote h(true);
    const int ann = h.rejoindre(1, "Ann");
    h.now += 15000;
    protocole::oublierArret(h.o, 15000, h.now);
    h.passe();
    ASSERT_NE(h.joueur(ann), nullptr);
    EXPECT_FALSE(h.joueur(ann)->lien.partant());
    h.now += 4900;
    h.passe();
    EXPECT_FALSE(h.joueur(ann)->lien.partant());
    h.now += 400;
    h.passe();
    EXPECT_TRUE(h.joueur(ann)->lien.partant()) << "5 s of silence after the standstill";
}

// A peer that never acknowledges: its chat lines go again and again, and the
// log tells it once a second with the count.
TEST(Protocole, RepeatedResendsAreCountedInTheLog)
{
    Cote h(true);
    const int ann = h.rejoindre(1, "Ann");
    h.rejoindre(2, "Ben");
    h.recoit(fait(4, {{0, 0}, {19, 2}, {20, 2}}, "Ben: yo"), client(2));
    testsupport::CapturedErrors capture;
    int renvois = 0;
    for (int i = 0; i < 10; ++i) {
        h.now += 200;
        renvois += compter(h.recoit(fait(1, {{20, float(ann)}}), client(1)), 4);
    }
    const std::string log = capture.end();
    EXPECT_EQ(renvois, 10);
    std::size_t lignes = 0;
    for (std::size_t p = log.find("renvoie d'un courrier"); p != std::string::npos; p = log.find("renvoie d'un courrier", p + 1))
        ++lignes;
    EXPECT_EQ(lignes, 2u) << log;
    EXPECT_NE(log.find("(4 more like it)"), std::string::npos) << log;
}

// The host's description of a monster goes to each client with its next hero
// state, once.
TEST(Protocole, AHostsMonsterDescriptionsReachEveryClientOnce)
{
    Cote h(true);
    const int ann = h.rejoindre(1, "Ann");
    Objet slime;
    slime.setType("monstre");
    slime.setID(9);
    slime.setPos(Vector3D(3, 4, 5));
    std::vector<Objet*> heros{&slime, &slime};  // two heroes: the host's and Ann's copy
    h.o.objectf.status = 1;
    h.o.echangerHeros(heros);
    h.o.decrireObjet(&slime);
    Sorties un = h.recoit(fait(1, {{20, float(ann)}}), client(1));
    ASSERT_EQ(compter(un, 2), 1);
    Sorties deux = h.recoit(fait(1, {{20, float(ann)}}), client(1));
    EXPECT_EQ(compter(deux, 2), 0);
    EXPECT_TRUE(h.o.objToSend.empty());

    // A state marked again while it waits goes out again and still leaves the
    // queue once the client has it, in a game of two too.
    std::vector<Objet*> objets{&slime};
    GTemps::setClock(&fakeClock);  // the states are gathered every 100 ms
    for (int fois = 0; fois < 3; ++fois) {
        g_now += 200;
        slime.needSend = true;
        h.o.objetsUpdate(&objets);
        if (fois == 1) {
            ASSERT_EQ(h.o.objToSend.size(), 1u);
            h.o.objToSend.front().sendA.push_back(ann);  // as if Ann had had it
        }
    }
    GTemps::setClock(nullptr);
    Sorties trois = h.recoit(fait(1, {{20, float(ann)}}), client(1));
    EXPECT_EQ(compter(trois, 2), 1);
    EXPECT_TRUE(h.o.objToSend.empty()) << "the entry stayed in the queue for ever";
}

// A client keeps object states only while its match runs: one that arrives
// in the lobby or after the end would land on the next map's objects, and
// the host's word that the match is over empties both queues.
TEST(Protocole, ObjectStatesOutsideARunningMatchAreNotKept)
{
    Cote c(false, "Ann");
    c.o.playerList.front().id = 1;
    c.o.setPlayerFound(true);
    const infosSocket etat = fait(2, {{0, 3}, {4, 1}, {5, 7}, {20, 0}});
    c.recoit(etat, kHote);
    EXPECT_TRUE(c.o.objRecus.empty()) << "kept in the lobby";

    c.recoit(fait(9, {{0, 0}, {1, 0}, {2, 15}, {3, 1}}, "data/maps/multiplayer/deathmatch_arena"), kHote);
    ASSERT_EQ(c.o.objectf.status, 1);
    c.recoit(etat, kHote);
    EXPECT_EQ(c.o.objRecus.size(), 1u);
    c.o.objToSend.push_back(infoObjSent{7, {1}, etat});

    c.recoit(fait(11, {{0, 0}, {1, 0}, {2, 15}, {3, 2}}), kHote);
    ASSERT_EQ(c.o.objectf.status, 2);
    EXPECT_TRUE(c.o.objRecus.empty());
    EXPECT_TRUE(c.o.objToSend.empty());
    c.recoit(etat, kHote);
    EXPECT_TRUE(c.o.objRecus.empty()) << "kept after the end";
}

// A hero state laid out field by field as peers following the layout send
// it, [18] included as 0, moves the hero copy; one that carries no hero yet
// (every hero field zero) never drops the copy to (0, 0, 0) with no life.
TEST(Protocole, AHeroStateWithFieldEighteenZeroMovesTheCopy)
{
    Cote h(true);
    const int ann = h.rejoindre(1, "Ann");
    Objet local, copie;
    copie.setPos(Vector3D(1, 1, 1));
    copie.setVie(7);
    std::vector<Objet*> heros{&local, &copie};
    const_cast<player*>(h.joueur(ann))->idObj = 1;
    h.o.objectf.status = 1;

    // The 156 bytes as such a peer writes them: kind 1, then the numbers.
    auto octets = [](const std::vector<std::pair<int, float>>& champs) {
        std::vector<unsigned char> b(datagram::kTaille, 0);
        b[0] = 1;
        for (const auto& c : champs) {
            std::uint32_t bits;
            std::memcpy(&bits, &c.second, 4);
            for (int k = 0; k < 4; ++k)
                b[4 + 4 * c.first + k] = static_cast<unsigned char>(bits >> (8 * k));
        }
        return b;
    };
    infosSocket d;
    const std::vector<unsigned char> b =
        octets({{0, 12.5f}, {1, -3.0f}, {2, 2.0f}, {3, 90.0f}, {4, 6.0f}, {7, 1.0f}, {18, 0.0f}, {20, float(ann)}});
    ASSERT_TRUE(datagram::decoder(b.data(), b.size(), d));
    h.recoit(d, client(1));
    h.o.echangerHeros(heros);
    EXPECT_DOUBLE_EQ(copie.getPos().X, 12.5);
    EXPECT_DOUBLE_EQ(copie.getPos().Y, -3.0);
    EXPECT_DOUBLE_EQ(copie.getRZ(), 90.0);
    EXPECT_EQ(copie.getVie(), 6);
    EXPECT_TRUE(copie.m_inair);

    // The peer's state before it knows its hero: zeros in [0] to [17].
    const std::vector<unsigned char> vide = octets({{19, 1.0f}, {20, float(ann)}});
    ASSERT_TRUE(datagram::decoder(vide.data(), vide.size(), d));
    h.recoit(d, client(1));
    h.o.echangerHeros(heros);
    EXPECT_DOUBLE_EQ(copie.getPos().X, 12.5);
    EXPECT_EQ(copie.getVie(), 6);

    // A hero that stands at the origin still moves there: only life and
    // every other field zero together mean "no hero".
    const std::vector<unsigned char> origine = octets({{4, 3.0f}, {20, float(ann)}});
    ASSERT_TRUE(datagram::decoder(origine.data(), origine.size(), d));
    h.recoit(d, client(1));
    h.o.echangerHeros(heros);
    EXPECT_DOUBLE_EQ(copie.getPos().X, 0.0);
    EXPECT_EQ(copie.getVie(), 3);
}

// Joins from one address are paced: a second place for it within a second
// gets no answer yet (the player asks again every 300 ms); a repeated join
// from a port that has its place is answered at once.
TEST(Protocole, JoinsFromOneAddressArePaced)
{
    Cote h(true);
    const Adresse a{0x0a000009, 7001}, b{0x0a000009, 7002};
    Sorties premier = h.recoit(fait(0, {{0, -1}}, "Ann"), a);
    ASSERT_EQ(compter(premier, 3), 1);
    h.now += 10;
    EXPECT_EQ(compter(h.recoit(fait(0, {{0, -1}}, "Ann"), a), 3), 1) << "its own place again";
    // Listed at once by its first hero state: the pace holds all the same.
    h.recoit(fait(1, {{20, premier[0].d.variable[0]}}), a);
    ASSERT_NE(h.joueur(datagram::entier(premier[0].d.variable[0])), nullptr);
    EXPECT_TRUE(h.recoit(fait(0, {{0, -1}}, "Ben"), b).empty());
    h.now += protocole::kPasJoin;
    Sorties second = h.recoit(fait(0, {{0, -1}}, "Ben"), b);
    ASSERT_EQ(compter(second, 3), 1);
    EXPECT_NE(second[0].d.variable[0], premier[0].d.variable[0]);
}

// A place handed to a join whose holder never sends a hero state lapses
// within a few seconds; while every place is taken, a joining player is told
// so, and its joining page has the host's words.
TEST(Protocole, LapsedPlacesFreeTheGameAndAFullGameSaysSo)
{
    Cote h(true);
    // 64 places held by joins that never go further, from 16 addresses.
    int tenues = 1;
    for (int tour = 0; tour < 4; ++tour) {
        for (int n = 0; n < 16; ++n)
            tenues += compter(h.recoit(fait(0, {{0, -1}}, "bot"), Adresse{0x0b000000u + std::uint32_t(n), std::uint16_t(9000 + tour)}), 3);
        h.now += protocole::kPasJoin;
    }
    ASSERT_GE(tenues, static_cast<int>(protocole::kJoueursMax));

    Cote c(false, "Eve");
    Sorties refus = h.recoit(fait(0, {{0, -1}}, "Eve"), client(1));
    ASSERT_EQ(refus.size(), 1u);
    EXPECT_EQ(refus[0].vers, client(1));
    EXPECT_EQ(refus[0].d.type, 4);
    EXPECT_EQ(datagram::texte(refus[0].d), "The game is full.");
    c.recoit(refus[0].d, kHote);
    EXPECT_EQ(c.o.refusHote, "The game is full.");
    EXPECT_FALSE(c.o.playerFound());

    // None of them sent a hero state: a few seconds on, their places are free.
    h.now += protocole::kReservation;
    Sorties place = h.recoit(fait(0, {{0, -1}}, "Eve"), client(1));
    ASSERT_EQ(compter(place, 3), 1);
    c.recoit(place[0].d, kHote);
    EXPECT_TRUE(c.o.playerFound());
    EXPECT_EQ(c.o.refusHote, "");
    EXPECT_LE(protocole::kReservation, 5000u);
}

// A client lists no more players than a host lists, whatever its host names.
TEST(Protocole, AClientListsAtMostTheHostsPlayerCap)
{
    Cote c(false, "Bob");
    c.o.playerList.front().id = 1;
    c.o.setPlayerFound(true);
    for (int id = 2; id < 300; ++id) {
        c.now += 2000;
        c.recoit(fait(1, {{20, float(id)}}), kHote);
    }
    EXPECT_EQ(c.o.playerList.size(), protocole::kJoueursMax);
}

// A client whose line pauses for 6 s is listed again from its next hero
// state, whether the host had only marked it or removed it already.
TEST(Protocole, AClientSilentForAWhileIsListedAgainFromItsNextHeroState)
{
    for (unsigned pause : {6000u, 9000u, 40000u}) {
        SCOPED_TRACE(pause);
        Cote h(true);
        const int ann = h.rejoindre(1, "Ann");
        h.o.playerList.back().idObj = 1;  // the game loop made her copy
        const unsigned debut = h.now;
        while (h.now - debut < pause) {
            h.now += 100;
            h.passe();
            // The game loop takes a leaving player's copy away and marks her id.
            for (player& p : h.o.playerList)
                if (p.lien.partant() && p.id != -3 && &p != &h.o.playerList.front()) {
                    p.id = -3;
                    p.idObj = -1;
                }
        }
        EXPECT_EQ(h.joueur(ann), nullptr) << "not out after " << pause << " ms";
        Sorties out = h.recoit(fait(1, {{0, 4}, {4, 5}, {20, float(ann)}}), client(1));
        ASSERT_NE(h.joueur(ann), nullptr) << "not listed again";
        EXPECT_FALSE(h.joueur(ann)->lien.partant());
        EXPECT_EQ(compter(out, 1), 1) << "her hero state is answered with the host's";
        EXPECT_EQ(h.o.playerList.size(), 2u) << "listed once";
        // She plays on: her state waits for her copy, her name tells the others.
        h.recoit(fait(1, {{0, 4}, {4, 5}, {19, 1}, {20, float(ann)}}, "Ann"), client(1));
        EXPECT_EQ(h.joueur(ann)->name, "Ann");
        EXPECT_TRUE(h.joueur(ann)->etatNeuf);
        for (int i = 0; i < 40; ++i) {
            h.now += 100;
            h.recoit(fait(1, {{20, float(ann)}}), client(1));
            h.passe();
        }
        EXPECT_NE(h.joueur(ann), nullptr);
        // Nobody else may take her place meanwhile, nor speak for her.
        EXPECT_NE(datagram::entier(h.recoit(fait(0, {{0, -1}}, "Ben"), client(2)).at(0).d.variable[0]), ann);
    }
}

// A player that left by its own word is not brought back by a late state,
// and its id is not held for it.
TEST(Protocole, APlayerWhoLeftIsNotListedAgain)
{
    Cote h(true);
    const int ann = h.rejoindre(1, "Ann");
    h.recoit(fait(6, {{0, float(ann)}, {3, 1}}), client(1));
    h.now += 100;
    h.recoit(fait(1, {{20, float(ann)}}), client(1));
    ASSERT_NE(h.joueur(ann), nullptr);
    EXPECT_TRUE(h.joueur(ann)->lien.partant());
    for (int i = 0; i < 40; ++i) {
        h.now += 100;
        h.passe();
    }
    EXPECT_EQ(h.joueur(ann), nullptr);
    h.recoit(fait(1, {{20, float(ann)}}), client(1));
    EXPECT_EQ(h.joueur(ann), nullptr);
    EXPECT_TRUE(h.o.absents.empty());
}

// A client silent for longer than the host keeps its place is out for good:
// the host tells it why, and the client's chat says so; it then sends
// nothing more and never claims the host is down.
TEST(Protocole, AClientDroppedForGoodIsToldWhy)
{
    Cote h(true);
    const int ann = h.rejoindre(1, "Ann");
    Cote c(false, "Ann");
    c.o.playerList.front().id = ann;
    c.o.setPlayerFound(true);
    c.recoit(fait(1, {{19, 1}, {20, 0}}, "Hote"), kHote);
    ASSERT_NE(c.joueur(0), nullptr);

    for (unsigned t = 0; t < protocole::kRetour + 10000; t += 300) {
        h.now += 300;
        h.passe();
    }
    ASSERT_EQ(h.joueur(ann), nullptr);
    c.now = h.now;
    Sorties avis = h.recoit(fait(1, {{20, float(ann)}}), client(1));
    EXPECT_EQ(h.joueur(ann), nullptr) << "listed again past its time";
    ASSERT_EQ(avis.size(), 2u);
    EXPECT_EQ(avis[0].vers, client(1));
    EXPECT_EQ(avis[0].d.type, 4);
    EXPECT_EQ(datagram::texte(avis[0].d), "Dropped from the game: silent for too long.");
    EXPECT_EQ(avis[1].d.type, 6);
    EXPECT_EQ(avis[1].d.variable[3], 1.0f);
    EXPECT_EQ(avis[1].d.variable[0], float(ann));
    h.now += 100;
    EXPECT_TRUE(h.recoit(fait(6, {{0, float(ann)}}), client(1)).empty()) << "told more than once a second";

    for (const Sortant& x : avis)
        c.recoit(x.d, kHote);
    bool dit = false;
    for (const message& m : c.chat.messages())
        dit = dit || (m.user == -2 && m.text != nullptr && m.text->getTexte().rfind("Dropped from the game: silent for too long.", 0) == 0);
    std::string vus;
    for (const message& m : c.chat.messages())
        vus += std::to_string(m.user) + " [" + (m.text != nullptr ? m.text->getTexte() : m.msg) + "] ";
    EXPECT_TRUE(dit) << "the host's reason is not shown: " << vus;
    EXPECT_TRUE(chatMontre(c.chat, "You are out of the game."));
    EXPECT_TRUE(c.o.seul());
    int envoyes = 0;
    for (int i = 0; i < 60; ++i) {
        c.now += 300;
        envoyes += static_cast<int>(c.passe().size());
    }
    EXPECT_EQ(envoyes, 0);
    EXPECT_FALSE(chatMontre(c.chat, "Server down. You're alone."));
}

}  // namespace

// The host's chat relay keeps a pace for each addressee: a player flooding
// the host with hero states (one a millisecond, handled before the real
// client's in the same millisecond) takes none of the real client's turns.
// The fake clock measures how long the host's line waits for the real client
// with and without the flood.
TEST(Protocole, OnePlayersFloodOfHeroStatesNeverDelaysAnothersChat)
{
    auto attente = [](bool inondation) {
        Cote h(true);
        const int ann = h.rejoindre(1, "Ann");
        const int ben = h.rejoindre(2, "Ben");
        // A line of the host's, for each client.
        h.o.msgList.push_back(msg{"Hote: hi", ann, 0, 7});
        h.o.msgList.push_back(msg{"Hote: hi", ben, 0, 7});
        testing::internal::CaptureStderr();
        int recu = -1;
        for (int t = 1; t <= 5000 && recu < 0; ++t) {
            ++h.now;
            if (inondation)
                h.recoit(fait(1, {{20, float(ben)}}), client(2));
            if (t % 60 == 0)
                for (const Sortant& s : h.recoit(fait(1, {{20, float(ann)}}), client(1)))
                    if (s.d.type == datagram::kLigneChat && s.vers == client(1))
                        recu = t;
        }
        testing::internal::GetCapturedStderr();
        return recu;
    };
    const int calme = attente(false);
    const int inonde = attente(true);
    ASSERT_GT(calme, 0);
    ASSERT_GT(inonde, 0) << "the flood took every relay turn";
    // Within one relay period and one of the client's own states.
    EXPECT_LE(calme, 200 + 60);
    EXPECT_EQ(inonde, calme) << "the flooder's hero states delayed another player's chat";
    EXPECT_LE(inonde, 1000);
}

namespace {

std::size_t compterLignes(const std::string& log, const std::string& texte)
{
    std::size_t n = 0;
    for (std::size_t p = log.find(texte); p != std::string::npos; p = log.find(texte, p + 1))
        ++n;
    return n;
}

}  // namespace

// A chat flood writes a bounded log: a line repeated by its sender is told
// once a second with a count, and new lines a few a second from one sender,
// the rest counted; every new line still reaches the chat.
TEST(Protocole, ReceivedChatLinesAreLoggedAtABoundedPace)
{
    Cote h(true);
    const int ann = h.rejoindre(1, "Ann");
    h.rejoindre(2, "Ben");
    testing::internal::CaptureStderr();
    for (int i = 0; i < 1000; ++i) {
        ++h.now;
        h.recoit(fait(4, {{0, 5}, {19, float(ann)}, {20, float(ann)}}, "Ann: again"), client(1));
    }
    for (int i = 0; i < 1000; ++i) {
        ++h.now;
        h.recoit(fait(4, {{0, float(100 + i)}, {19, float(ann)}, {20, float(ann)}}, "Ann: new " + std::to_string(i)),
                 client(1));
    }
    h.now += 1000;
    h.recoit(fait(4, {{0, 2000}, {19, float(ann)}, {20, float(ann)}}, "Ann: last"), client(1));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(compterLignes(log, "Message reçu  ! (1) Ann: again"), 1u) << log;
    EXPECT_LE(compterLignes(log, "Message reçu again"), 2u) << log;
    EXPECT_LE(compterLignes(log, "Message reçu"), 2u + 10u + 1u) << log;
    EXPECT_NE(log.find("Message reçu  ! (1) Ann: new 0"), std::string::npos) << log;
    EXPECT_NE(log.find("Message reçu  ! (1) Ann: last (990 more like it)"), std::string::npos) << log;
    std::size_t montrees = 0;
    for (const message& m : h.chat.messages())
        montrees += m.user == ann ? 1 : 0;
    EXPECT_EQ(montrees, std::min<std::size_t>(Chat::kLogMax, 1002u)) << "every new line is shown";
}
