#ifndef ORVANE_ONLINE_ONLINE_H
#define ORVANE_ONLINE_ONLINE_H

#include <atomic>

// The state of a multiplayer game.
class Online
{
public:
    Online() = default;
    Online(const Online&) = delete;
    Online& operator=(const Online&) = delete;

    // True while multiplayer is switched on.
    bool active() const { return m_active; }
    // True when this side is the host.
    bool serv() const { return m_serveur; }
    // Stops the network threads and closes the socket; nothing when inactive.
    void fermer();

    std::atomic<bool> threadTourne{false};  // the network threads run while set

private:
    bool m_active = false;
    bool m_serveur = false;
};

#endif
