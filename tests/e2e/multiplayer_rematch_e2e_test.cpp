// Two real games play two matches in a row: nothing of the first reaches
// the second on the client. The first match is always the shipped
// co-operative map, whose monsters hunt the heroes; the host ends it from
// its pause. The second is the same map again (its monsters start whole, at
// their places), or a map whose gems, gates and monster carry the ids of the
// first map's monsters (no gem is taken and no gate opens by a state of the
// first match). The games' traces tell it: the monsters' places ten times a
// second and their lives, and every bonus taken or gate opened by another
// player's state.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"
#include "support/UdpPort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {
namespace {

const std::string kCarteChargee = "Chargement de la map terminé";

struct Place
{
    unsigned id = 0;
    double x = 0;
    double y = 0;
};

// The monsters of the shipped co-operative map, where the map puts them.
const Place kMonstresCoop[] = {{9, 16, 19}, {10, 19, 16}, {11, 21, 21}, {12, 17, 22}, {13, 22, 13}};

// A co-operative map whose objects hold the ids of the shipped map's
// monsters: gems 9 and 12, gates 10 and 13, and a slime 11 far from the
// heroes' spawn points, so it only wanders.
const Place kSlimePortes{11, 23, 23};

std::string cartePortes()
{
    std::ostringstream m;
    m << "@ settings: mode: perso jumps: 1 skybox: blue meteo: sun lighting: 1 world: 0\n"
         "@ heros: id: 1 x: 12 y: 12 z: 8 tx: 0.4 ty: 0.4 tz: 0.8 rz: 225 p: 1 vie: 10 scale_mesh: 1.2 "
         "md2: data/models/md2/orva-corps.md2 md2: data/models/md2/orva-short.md2 "
         "md2: data/models/md2/orva-top.md2 md2: data/models/md2/orva-hair.md2\n"
         "@ block: id: 2 x: 10 y: 10 z: 8 t: 0.3 dessin: 0 block: 0 vie: 1 spawn!\n"
         "@ block: id: 3 x: 12 y: 10 z: 8 t: 0.3 dessin: 0 block: 0 vie: 1 spawn!\n"
         "@ block: id: 4 x: 10 y: 12 z: 8 t: 0.3 dessin: 0 block: 0 vie: 1 spawn!\n"
         "@ bonus: id: 9 x: 20 y: 9 z: 8.3 t: 0.5 m: data/models/rubis.obj scale_mesh: 0.15 bonus_type: bonus1 "
         "respawn: -1\n"
         "@ porte: id: 10 x: 20 y: 14 z: 8 tx: 2 tz: 1.75\n"
         "@ slime: id: 11 x: "
      << kSlimePortes.x << " y: " << kSlimePortes.y
      << " z: 8 tz: 0.75 p: 1 m: data/models/slime.obj scale_mesh: 0.5 name: slime\n"
         "@ bonus: id: 12 x: 22 y: 9 z: 8.3 t: 0.5 m: data/models/rubis.obj scale_mesh: 0.15 bonus_type: bonus1 "
         "respawn: -1\n"
         "@ porte: id: 13 x: 14 y: 20 z: 8 tx: 2 tz: 1.75\n"
         "@ ter_set: xmax: 40 ymax: 40 zmax: 20";
    for (int x = 7; x <= 26; ++x)
        for (int y = 7; y <= 26; ++y)
            m << "\n@ case: x: " << x << " y: " << y << " z: 8 s: 1 p: -1 text: data/textures/herbe.jpg";
    m << "\n";
    return m.str();
}

// The lobby's map list, file names in order, with the map above added.
constexpr int kRangCoop = 0;
constexpr int kRangPortes = 1;  // coop_gates

struct Trace
{
    unsigned id = 0;
    double x = 0;
    double y = 0;
    long long ms = 0;  // wall clock
};

// The "monster place" lines of a game from line index debut on.
std::vector<Trace> places(GameProcess& g, std::size_t debut)
{
    static const std::regex motif(R"(^monster place: ([0-9]+) (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) at ([0-9]+))");
    std::vector<Trace> t;
    const std::vector<std::string> l = g.lines(Stream::Err);
    for (std::size_t i = debut; i < l.size(); ++i) {
        std::smatch m;
        if (std::regex_search(l[i], m, motif))
            t.push_back(Trace{static_cast<unsigned>(std::stoul(m[1])), std::stod(m[2]), std::stod(m[3]),
                              std::stoll(m[5])});
    }
    return t;
}

// Index of the line after the n-th line holding text; the line count when there are fewer.
std::size_t apres(GameProcess& g, const std::string& text, int n)
{
    const std::vector<std::string> l = g.lines(Stream::Err);
    int vus = 0;
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l[i].find(text) != std::string::npos && ++vus == n)
            return i + 1;
    return l.size();
}

// Lines holding text from index debut on.
std::vector<std::string> lignesDepuis(GameProcess& g, std::size_t debut, const std::string& text)
{
    std::vector<std::string> r;
    const std::vector<std::string> l = g.lines(Stream::Err);
    for (std::size_t i = debut; i < l.size(); ++i)
        if (l[i].find(text) != std::string::npos)
            r.push_back(l[i]);
    return r;
}

// The life each monster's trace lines ("monster: ID NAME EVENT life: N") give
// from index debut on, in order, per id.
std::map<unsigned, std::vector<int>> vies(GameProcess& g, std::size_t debut)
{
    static const std::regex motif(R"(^monster: ([0-9]+) \S+ (.*) life: (-?[0-9]+) at )");
    std::map<unsigned, std::vector<int>> r;
    const std::vector<std::string> l = g.lines(Stream::Err);
    for (std::size_t i = debut; i < l.size(); ++i) {
        std::smatch m;
        if (std::regex_search(l[i], m, motif))
            r[static_cast<unsigned>(std::stoul(m[1]))].push_back(std::stoi(m[3]));
    }
    return r;
}

// Waits until the game has traced every one of ids at least n times since
// line index debut (its monsters' places come ten times a second of play).
bool attendreTours(GameProcess& g, std::size_t debut, const std::vector<unsigned>& ids, int n)
{
    const auto limite = std::chrono::steady_clock::now() + kSlow;
    while (std::chrono::steady_clock::now() < limite && g.running()) {
        std::map<unsigned, int> compte;
        for (const Trace& t : places(g, debut))
            ++compte[t.id];
        bool assez = true;
        for (unsigned id : ids)
            assez = assez && compte[id] >= n;
        if (assez)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

class Revanche
{
public:
    Revanche() : m_port(freeUdpPort())
    {
        for (GameProcess* g : {&hote, &client}) {
            g->setSettings(std::to_string(kTaille.width) + " " + std::to_string(kTaille.height) + " 0 0 0 0");
            g->writeFile("data/maps/multiplayer/coop_gates.txt", cartePortes());
            g->setEnv("ORVANE_TRACE_MONSTERS", "1");
            g->setEnv("ORVANE_TRACE_MECHANISMS", "1");
        }
        hote.writeFile("data/multiplayer.txt", std::to_string(m_port) + " 127.0.0.1 Hote");
        client.writeFile("data/multiplayer.txt", std::to_string(m_port) + " 127.0.0.1 Ann");
    }

    // The host opens its lobby and the client joins it.
    void lobby()
    {
        ASSERT_GT(m_port, 0);
        ASSERT_TRUE(hote.start());
        ASSERT_TRUE(hote.waitForLine(Stream::Err, page(0), kSlow));
        ASSERT_TRUE(clickFor(hote, kTaille, 0.1, 0.45, page(9)));
        ASSERT_TRUE(clickFor(hote, kTaille, 0.1, 0.4, page(15)));
        ASSERT_TRUE(client.start());
        ASSERT_TRUE(client.waitForLine(Stream::Err, page(0), kSlow));
        ASSERT_TRUE(clickFor(client, kTaille, 0.1, 0.45, page(9)));
        ASSERT_TRUE(clickFor(client, kTaille, 0.1, 0.35, page(12)));
        ASSERT_TRUE(client.waitForLine(Stream::Err, page(15), kSlow)) << client.saveScreenshot("joining");
    }

    // The host picks a map of the lobby's list and starts; both games load
    // it. Gives the line index of each game's end of loading.
    void match(int rang, const std::string& nom, std::size_t& debutHote, std::size_t& debutClient)
    {
        ++m_matchs;
        ASSERT_TRUE(clickFor(hote, kTaille, 0.1, 0.55, page(10)));
        ASSERT_TRUE(clickFor(hote, kTaille, 0.1, 0.7 - rang / 20.0, page(15)));
        ASSERT_TRUE(clickFor(hote, kTaille, 0.1, 0.35,
                             "menu: command \"jouer\", map \"data/maps/multiplayer/" + nom + "\", mode \"host\""));
        ASSERT_TRUE(waitForCount(hote, kCarteChargee, m_matchs));
        ASSERT_TRUE(waitForCount(client, kCarteChargee, m_matchs)) << client.saveScreenshot("no-match");
        ASSERT_TRUE(waitForCount(client, "add un orvane", m_matchs));
        ASSERT_TRUE(waitForCount(hote, "add un orvane", m_matchs));
        debutHote = apres(hote, kCarteChargee, m_matchs);
        debutClient = apres(client, kCarteChargee, m_matchs);
    }

    // The host's pause: "Return to Lobby" ends the match; after the end
    // delay both games are back in the lobby.
    void retourLobby()
    {
        const int lobbyHote = hote.countLines(Stream::Err, page(15));
        const int lobbyClient = client.countLines(Stream::Err, page(15));
        const int pauses = hote.countLines(Stream::Err, "pause: page main");
        bool fini = false;
        for (int essai = 0; essai < 3 && !fini; ++essai) {
            if (hote.countLines(Stream::Err, "pause: page main") == pauses + essai) {
                ASSERT_TRUE(hote.key("Escape"));
                waitForCount(hote, "pause: page main", pauses + essai + 1);
            }
            // Tried again only when plainly lost: Escape or a click after a
            // late answer would reach the lobby.
            ASSERT_TRUE(hote.click(kTaille.width / 2, kTaille.height - static_cast<int>(0.4 * kTaille.height) - 8));
            fini = waitForCount(hote, page(15), lobbyHote + 1);
        }
        ASSERT_TRUE(fini) << hote.saveScreenshot("host-pause");
        ASSERT_TRUE(waitForCount(client, page(15), lobbyClient + 1)) << client.saveScreenshot("client-lobby");
    }

    // The first match on the shipped co-operative map: played until the
    // host's monsters have left their places (they hunt the heroes) and the
    // host has described them for two seconds, then ended from the pause.
    void premierMatch()
    {
        std::size_t debutHote = 0, debutClient = 0;
        match(kRangCoop, "coop", debutHote, debutClient);
        if (::testing::Test::HasFatalFailure())
            return;
        std::vector<unsigned> ids;
        for (const Place& p : kMonstresCoop)
            ids.push_back(p.id);
        ASSERT_TRUE(attendreTours(hote, debutHote, ids, 20)) << hote.saveScreenshot("host-no-monsters");
        ASSERT_TRUE(attendreTours(client, debutClient, ids, 5)) << client.saveScreenshot("client-no-monsters");
        m_viesCoop = vies(client, debutClient);
        bool partis = false;
        const auto limite = std::chrono::steady_clock::now() + kSlow;
        while (!partis && std::chrono::steady_clock::now() < limite && hote.running()) {
            for (const Trace& t : places(hote, debutHote))
                for (const Place& p : kMonstresCoop)
                    partis = partis || (t.id == p.id && std::hypot(t.x - p.x, t.y - p.y) > 3.0);
            if (!partis)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        EXPECT_TRUE(partis) << "no monster left its place in the first match: the second shows little";
        retourLobby();
    }

    GameProcess hote, client;
    std::map<unsigned, std::vector<int>> m_viesCoop;  // the client's monsters' lives in the first match
    static constexpr WindowSize kTaille{800, 600};

private:
    int m_port;
    int m_matchs = 0;
};

// Of the places the host traced for a monster up to the moment of t (and a
// trace's period after), the one nearest to t's place. The client shows the
// host's descriptions late, by as much as a busy machine delays its frames:
// a place the host gave before is its place, however late it came.
const Trace* dejaChezLHote(const std::vector<Trace>& hote, const Trace& t)
{
    const Trace* meilleur = nullptr;
    for (const Trace& h : hote)
        if (h.id == t.id && h.ms <= t.ms + 100 &&
            (meilleur == nullptr || std::hypot(h.x - t.x, h.y - t.y) < std::hypot(meilleur->x - t.x, meilleur->y - t.y)))
            meilleur = &h;
    return meilleur;
}

// A map monster's place on the client in the first second of a match: at the
// map's place, or where the host's has stood in this match (the host's
// descriptions place it; the host may have started its match earlier).
void verifierPlaces(const std::vector<Trace>& client, const std::vector<Trace>& hote, const std::vector<Place>& carte)
{
    constexpr double kEcart = 2.5;
    std::map<unsigned, int> vus;
    for (const Trace& t : client) {
        if (++vus[t.id] > 10)
            continue;
        const Place* p = nullptr;
        for (const Place& c : carte)
            if (c.id == t.id)
                p = &c;
        if (p == nullptr)
            continue;  // made during the match by a spawner
        const bool chezLui = std::hypot(t.x - p->x, t.y - p->y) <= kEcart;
        const Trace* h = dejaChezLHote(hote, t);
        const bool commeHote = h != nullptr && std::hypot(t.x - h->x, t.y - h->y) <= kEcart;
        EXPECT_TRUE(chezLui || commeHote) << "monster " << t.id << " at " << t.x << " " << t.y << " on the client, "
                                          << "its place " << p->x << " " << p->y << ", the host's "
                                          << (h != nullptr ? std::to_string(h->x) + " " + std::to_string(h->y)
                                                           : std::string("none"));
    }
}

// What states of the first match would do to the objects of the second.
void aucunEtatRecu(GameProcess& g, std::size_t debut)
{
    for (const std::string& l : lignesDepuis(g, debut, "online: "))
        if (l.find(" taken by player ") != std::string::npos || l.find(" opens by player ") != std::string::npos)
            ADD_FAILURE() << l;
}

TEST(MultiplayerRematchE2E, TheSameMapAgainStartsItsMonstersWholeAtTheirPlaces)
{
    Revanche r;
    r.lobby();
    if (HasFatalFailure())
        return;
    r.premierMatch();
    if (HasFatalFailure())
        return;

    std::size_t debutHote = 0, debutClient = 0;
    r.match(kRangCoop, "coop", debutHote, debutClient);
    if (HasFatalFailure())
        return;
    std::vector<unsigned> ids;
    for (const Place& p : kMonstresCoop)
        ids.push_back(p.id);
    // A second of the client's play, ten places of each monster.
    ASSERT_TRUE(attendreTours(r.client, debutClient, ids, 10)) << r.client.saveScreenshot("client-no-monsters");
    verifierPlaces(places(r.client, debutClient), places(r.hote, debutHote),
                   std::vector<Place>(std::begin(kMonstresCoop), std::end(kMonstresCoop)));
    // Whole: each monster's life as the first match began with it.
    const std::map<unsigned, std::vector<int>> viesMatch = vies(r.client, debutClient);
    for (const auto& [id, v] : viesMatch) {
        const auto avant = r.m_viesCoop.find(id);
        if (avant == r.m_viesCoop.end() || avant->second.empty())
            continue;
        for (int vie : v)
            EXPECT_EQ(vie, avant->second.front()) << "monster " << id << " in the second match";
    }
    for (const std::string& l : lignesDepuis(r.client, debutClient, "monster: "))
        EXPECT_TRUE(l.find(" dies ") == std::string::npos && l.find(" hurt ") == std::string::npos) << l;
    aucunEtatRecu(r.client, debutClient);
    EXPECT_TRUE(r.hote.running());
    EXPECT_TRUE(r.client.running());
}

TEST(MultiplayerRematchE2E, AnotherMapsGemsAndGatesKeepTheirState)
{
    Revanche r;
    r.lobby();
    if (HasFatalFailure())
        return;
    r.premierMatch();
    if (HasFatalFailure())
        return;

    std::size_t debutHote = 0, debutClient = 0;
    r.match(kRangPortes, "coop_gates", debutHote, debutClient);
    if (HasFatalFailure())
        return;
    // Three seconds of the client's play: the host has described its slime
    // a dozen times, and any state left from the first match has come.
    ASSERT_TRUE(attendreTours(r.client, debutClient, {kSlimePortes.id}, 30)) << r.client.saveScreenshot("client-gates");
    aucunEtatRecu(r.client, debutClient);
    aucunEtatRecu(r.hote, debutHote);
    verifierPlaces(places(r.client, debutClient), places(r.hote, debutHote), {kSlimePortes});
    for (const std::string& l : lignesDepuis(r.client, debutClient, "monster: "))
        EXPECT_TRUE(l.find(" dies ") == std::string::npos && l.find(" hurt ") == std::string::npos) << l;
    EXPECT_TRUE(r.hote.running());
    EXPECT_TRUE(r.client.running());
}

} // namespace
} // namespace orvane::test
