// The score upload of a won challenge level.
#include "game/Jeu.h"

#include "platform/Browser.h"

#include <iostream>

namespace {

const char* const kPageScore = "https://scores.orvanekeep.net/submit";
const int kVersion = 1;

// Level 1 to 6 of the challenge series, 0 for any other map.
int numeroNiveau(const std::string& map)
{
    const std::string dossier = "data/maps/challenge/";
    // compare cuts its range to a shorter map, which then simply differs; the size test guarantees
    // that both characters read below exist.
    if (map.compare(0, dossier.size(), dossier) != 0 || map.size() <= dossier.size() + 1)
        return 0;
    const char c = map[dossier.size()];
    // The dot has to follow the digit directly: "3.Cave" gives 3, "12.Cave" gives 0.
    if (c < '1' || c > '6' || map[dossier.size() + 1] != '.')
        return 0;
    return c - '0';
}

} // namespace

// The map travels only as its level number, so its path needs no escaping. A browser that fails to
// start is logged, not reported to the caller.
void Jeu::sendScoreOnline(int score)
{
    const std::string url = std::string(kPageScore) + "?score=" + std::to_string(score) +
                            "&time=" + std::to_string(timeWin) + "&size=" + std::to_string(sizeMap) +
                            "&level=" + std::to_string(numeroNiveau(map)) + "&version=" + std::to_string(kVersion);
    std::cerr << "url: " << url << std::endl;
    if (!openUrl(url))
        std::cerr << "can't start the web browser" << std::endl;
}
