#ifndef ORVANE_ONLINE_ADRESSE_H
#define ORVANE_ONLINE_ADRESSE_H

#include <cstdint>
#include <string>

// An IPv4 address and port, in host byte order.
struct Adresse
{
    std::uint32_t ip = 0;
    std::uint16_t port = 0;
    bool operator==(const Adresse& o) const { return ip == o.ip && port == o.port; }
    bool operator!=(const Adresse& o) const { return !(*this == o); }
    std::string texte() const
    {
        return std::to_string((ip >> 24) & 0xff) + "." + std::to_string((ip >> 16) & 0xff) + "." +
               std::to_string((ip >> 8) & 0xff) + "." + std::to_string(ip & 0xff) + ":" + std::to_string(port);
    }
};

// A period on the millisecond tick, given the current tick by its caller. One
// that was never restarted passes its first test at once.
struct Minuterie
{
    unsigned debut = 0;
    bool arme = false;
    bool passe(unsigned now, unsigned ms) const { return !arme || now - debut >= ms; }
    void reset(unsigned now)
    {
        debut = now;
        arme = true;
    }
};

#endif
