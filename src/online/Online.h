#ifndef ORVANE_ONLINE_ONLINE_H
#define ORVANE_ONLINE_ONLINE_H

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// One participant of a multiplayer game. The first entry of the player list
// is always the local player.
struct player
{
    std::string name;
    int id = -1;        // player id; -3 once the game removed the player
    int idObj = -1;     // index of the player's hero in the game's hero list; -1 none yet
    int kills = 0;
    int death = 0;
    bool deco = false;  // the player has left
};

// The objective of a match.
struct objectif
{
    int type = 0;    // 0 deathmatch, 1 co-operative, 2 campaign, 3 survival
    int but = -1;    // 0 first to value kills, 1 end after value minutes, -1 none
    int value = -1;
    int status = 0;  // 0 lobby, 1 match running, 2 match finished
};

// The state of a multiplayer game.
class Online
{
public:
    Online() = default;
    Online(const Online&) = delete;
    Online& operator=(const Online&) = delete;

    // True while multiplayer is switched on.
    bool active() const { return m_active; }
    void activer(bool a) { m_active = a; }
    // True when this side is the host.
    bool serv() const { return m_serveur; }
    // Stops the network threads and closes the socket; nothing when inactive.
    void fermer();

    std::atomic<bool> threadTourne{false};  // the network threads run while set
    // Shared with the network threads: take verrou around every access.
    std::vector<player> playerList;
    std::mutex verrou;
    objectif objectf;
    bool drawstats = false;  // the score table is asked for (Tab held in play)

private:
    bool m_active = false;
    bool m_serveur = false;
};

#endif
