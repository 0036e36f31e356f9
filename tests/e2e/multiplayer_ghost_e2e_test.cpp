// Three real games on loopback: a host, a client with the host's survival map
// and a client without it. The player who lacks the map cannot play the
// match, so it is not counted in it: it leaves the game, and its multiplayer
// page says why; the host and the other client list two players; and the
// survival match ends as soon as the two players who play it are both down.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"
#include "support/UdpPort.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace orvane::test {
namespace {

const std::string kFosse = "data/maps/multiplayer/survival_pit";

// A survival map whose spawn points hurt more than a hero's whole life: each
// player is down as soon as he stands on his, and again after each respawn.
// No monster and no spawner: nothing else ends the match.
std::string carteFosse()
{
    std::ostringstream m;
    m << "@ settings: mode: perso jumps: 1 skybox: blue meteo: sun lighting: 1 world: 0\n"
         "@ heros: id: 1 x: 15 y: 15 z: 8 tx: 0.4 ty: 0.4 tz: 0.8 p: 1 vie: 10 scale_mesh: 1.2 "
         "md2: data/models/md2/orva-corps.md2 md2: data/models/md2/orva-short.md2 "
         "md2: data/models/md2/orva-top.md2 md2: data/models/md2/orva-hair.md2\n"
         "@ block: id: 2 x: 13 y: 15 z: 8 t: 0.3 dessin: 0 block: 0 vie: 1 damage: 100 spawn!\n"
         "@ block: id: 3 x: 17 y: 15 z: 8 t: 0.3 dessin: 0 block: 0 vie: 1 damage: 100 spawn!\n"
         "@ ter_set: xmax: 40 ymax: 40 zmax: 20";
    for (int x = 11; x <= 19; ++x)
        for (int y = 12; y <= 18; ++y)
            m << "\n@ case: x: " << x << " y: " << y << " z: 8 s: 1 p: -1 text: data/textures/herbe.jpg";
    m << "\n";
    return m.str();
}

// A game on the set-up page joins the host and waits in its lobby.
void rejoindreLeLobby(GameProcess& g, WindowSize size)
{
    ASSERT_TRUE(g.start());
    ASSERT_TRUE(g.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(clickFor(g, size, 0.1, 0.45, page(9)));
    ASSERT_TRUE(clickFor(g, size, 0.1, 0.35, page(12)));
    ASSERT_TRUE(g.waitForLine(Stream::Err, page(15), kSlow)) << g.saveScreenshot("joining");
}

// The players a game lists besides itself, as its network side told them:
// one listing line each, less one removal line each.
int autresListes(GameProcess& g)
{
    return g.countLines(Stream::Err, "nouveau orvane d'id ") - g.countLines(Stream::Err, "delete player");
}

TEST(MultiplayerGhostE2E, APlayerLackingTheMapLeavesAndSurvivalEndsWhenBothPlayersAreDown)
{
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    const WindowSize size{800, 600};
    GameProcess hote, ann, bob;
    const struct
    {
        GameProcess* g;
        const char* nom;
        bool carte;
    } joueurs[] = {{&hote, "Hote", true}, {&ann, "Ann", true}, {&bob, "Bob", false}};
    for (const auto& j : joueurs) {
        j.g->setSettings(std::to_string(size.width) + " " + std::to_string(size.height) + " 0 0 0 0");
        j.g->writeFile("data/multiplayer.txt", std::to_string(port) + " 127.0.0.1 " + j.nom);
        if (j.carte)
            j.g->writeFile(kFosse + ".txt", carteFosse());
        ASSERT_FALSE(j.g->fileExists(kFosse + ".txt") && !j.carte);
    }

    // The host opens its lobby on the pit, the sixth map of its list.
    ASSERT_TRUE(hote.start());
    ASSERT_TRUE(hote.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.45, page(9)));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.4, page(15)));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.55, page(10)));
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.7 - 5 / 20.0, page(15)));

    // Ann joins first (id 1), then Bob (id 2); in the lobby all three are listed everywhere.
    rejoindreLeLobby(ann, size);
    if (HasFatalFailure())
        return;
    rejoindreLeLobby(bob, size);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(hote.waitForLine(Stream::Err, "chat: Ann has joined the game!", kSlow));
    ASSERT_TRUE(hote.waitForLine(Stream::Err, "chat: Bob has joined the game!", kSlow));
    ASSERT_TRUE(ann.waitForLine(Stream::Err, "nouveau orvane d'id 2", kSlow));
    ASSERT_TRUE(ann.waitForLine(Stream::Err, "nouveau orvane d'id 0", kSlow));
    EXPECT_EQ(autresListes(hote), 2);
    EXPECT_EQ(autresListes(ann), 2);

    // The host starts the survival match.
    ASSERT_TRUE(clickFor(hote, size, 0.1, 0.35, "menu: command \"jouer\", map \"" + kFosse + "\", mode \"host\""));

    // Bob cannot play it: he leaves the game and his multiplayer page says why.
    ASSERT_TRUE(bob.waitForLine(Stream::Err, "menu: left the game. The host's map is not here: " + kFosse + ".txt", kSlow));
    EXPECT_TRUE(waitForCount(bob, page(9), 2)) << bob.saveScreenshot("ghost-page");
    EXPECT_TRUE(bob.waitForLine(Stream::Out, "Fermeture des sockets et threads.", kSlow));
    EXPECT_EQ(bob.countLines(Stream::Err, "Chargement de la map " + kFosse), 0) << "no empty world is played";

    // The host hears it from Bob himself, and then lists two players; so does Ann.
    EXPECT_TRUE(hote.waitForLine(Stream::Err, "Le joueur  2 s'est déconnecté(user).", kSlow));
    EXPECT_TRUE(hote.waitForLine(Stream::Err, "chat: Bob has left the game(user).", kSlow));
    EXPECT_TRUE(waitForCount(hote, "delete player", 1));
    EXPECT_TRUE(waitForCount(ann, "delete player", 1));
    EXPECT_EQ(autresListes(hote), 1) << "the host still lists Bob";
    EXPECT_EQ(autresListes(ann), 1) << "Ann still lists Bob";
    // A hero copy Bob had got on the host's side is gone with him.
    EXPECT_EQ(hote.countLines(Stream::Err, "add un orvane") - hote.countLines(Stream::Err, "Suppression."), 1);

    // Both players are down on the pit: the survival match ends for both.
    EXPECT_TRUE(hote.waitForLine(Stream::Err, "chat: You got decimated...", kSlow)) << hote.saveScreenshot("host-pit");
    EXPECT_TRUE(hote.waitForLine(Stream::Err, "match: over, back to the lobby in 6 s", kSlow));
    EXPECT_TRUE(ann.waitForLine(Stream::Err, "match: over, back to the lobby in 6 s", kSlow)) << ann.saveScreenshot("ann-pit");
    EXPECT_TRUE(waitForCount(hote, page(15), 3)) << hote.saveScreenshot("host-after-match");
    EXPECT_TRUE(waitForCount(ann, page(15), 2)) << ann.saveScreenshot("ann-after-match");
    EXPECT_EQ(autresListes(hote), 1);
    EXPECT_EQ(autresListes(ann), 1);
    EXPECT_TRUE(hote.running());
    EXPECT_TRUE(ann.running());
    EXPECT_TRUE(bob.running());
    EXPECT_EQ(hote.countLines(Stream::Err, "has timeouted"), 0) << "Bob left by his own word";
}

} // namespace
} // namespace orvane::test
