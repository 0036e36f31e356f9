// Any bytes as a received datagram: the decoder either refuses them or gives
// a record that writes back to the same bytes (alignment aside), and handing
// that record to a host and to a client, from a joined and a foreign address,
// never crashes nor lets anyone speak for another player.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "online/Protocole.h"

namespace {

struct Cote
{
    Online o;
    Chat chat;
    std::string carte = "data/maps/multiplayer/deathmatch_arena";
    EtatReception r;
    explicit Cote(bool hote)
    {
        o.map = &carte;
        o.setServeur(hote);
        o.initialiser("Moi", "127.0.0.1", 5000, 60);
        o.lobbyThreads(&chat);
        o.hote = Adresse{0x7f000001, 5000};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::QuietErrors quiet;
    infosSocket d;
    if (!datagram::decoder(data, size, d))
        return 0;
    unsigned char octets[datagram::kTaille];
    datagram::encoder(d, octets);
    if (octets[0] != data[0] || std::memcmp(octets + 4, data + 4, 100) != 0 || std::memcmp(octets + 104, data + 104, 50) != 0)
        __builtin_trap();
    if (datagram::texte(d).size() > datagram::kTexte)
        __builtin_trap();
    const Adresse joint{0x7f000001, 6001};
    const Adresse autre{0x7f000001, 6002};
    Cote hote(true);
    Cote client(false);
    Sorties out;
    unsigned now = 100000;
    infosSocket rejoindre;
    rejoindre.type = datagram::kRejoindre;
    rejoindre.variable[0] = -1;
    protocole::recevoir(hote.o, hote.r, rejoindre, joint, now, out);
    for (const Adresse& de : {joint, autre}) {
        protocole::recevoir(hote.o, hote.r, d, de, now, out);
        protocole::recevoir(client.o, client.r, d, de, now, out);
    }
    protocole::recevoir(client.o, client.r, d, client.o.hote, now, out);
    // Only id 1 was handed out, to `joint`: nobody else is listed on the host.
    for (const player& p : hote.o.playerList)
        if (p.id != 0 && (p.id != 1 || p.adresse != joint))
            __builtin_trap();
    if (!client.carte.empty() && client.carte != "data/maps/multiplayer/deathmatch_arena" &&
        !datagram::cheminCarteValide(client.carte))
        __builtin_trap();
    return 0;
}
