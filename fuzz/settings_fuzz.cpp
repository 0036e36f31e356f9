// The two configuration files from any bytes: "settings.txt" and
// "data/multiplayer.txt" are read without a crash, the four switches come out
// as 0 or 1, the port within 0..65535, the address and the name one token each
// and of the file; what is read writes a file that reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/Settings.h"
#include "menu/Menu.h"

namespace {

void verifier(bool condition)
{
    if (!condition)
        std::abort();
}

bool unMot(const std::string& s)
{
    for (unsigned char c : s)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzzsupport::ScratchFolder dossier("orvane-settingsfuzz", {"data"});
    fuzzsupport::QuietErrors silence;

    fuzzsupport::ecrireFichier(Settings::kFile, data, size);
    Settings s;
    verifier(s.read());
    verifier(s.valuesRead >= 0 && s.valuesRead <= 6);
    for (int v : {s.fullscr, s.antialia, s.son, s.musique})
        verifier(v == 0 || v == 1);
    verifier(s.write());
    Settings relu;
    verifier(relu.read());
    verifier(relu.valuesRead == 6 && relu.largeur == s.largeur && relu.hauteur == s.hauteur &&
             relu.fullscr == s.fullscr && relu.antialia == s.antialia && relu.son == s.son &&
             relu.musique == s.musique);

    fuzzsupport::ecrireFichier(Menu::kMultiplayerFile, data, size);
    int port = -1;
    std::string ip, name;
    verifier(Menu::readMultiplayer(Menu::kMultiplayerFile, port, ip, name));
    verifier(port >= 0 && port <= Menu::kMaxPort);
    verifier(unMot(ip) && unMot(name));
    if (!ip.empty() && !name.empty() && Menu::writeMultiplayer(Menu::kMultiplayerFile, port, ip, name)) {
        int port2 = -1;
        std::string ip2, name2;
        verifier(Menu::readMultiplayer(Menu::kMultiplayerFile, port2, ip2, name2));
        verifier(port2 == port && ip2 == ip && name2 == name);
    }
    return 0;
}
