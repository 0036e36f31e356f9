/*
 * Builds the address that reports a won challenge level. The map path is first turned into a level
 * number, which is mixed with the score, time, size and version into a check value. The query then
 * carries those same values beside the check. No state is kept between calls.
 */
#include "game/ScoreUpload.h"

#include <sstream>

int ScoreUpload::niveau(const std::string& map)
{
    static const char* const cartes[] = {"data/maps/challenge/1.Grove",  "data/maps/challenge/2.Entrance",
                                         "data/maps/challenge/3.Cave",   "data/maps/challenge/4.Tower",
                                         "data/maps/challenge/5.Battlements", "data/maps/challenge/6.Rollo"};
    for (int k = 0; k < 6; ++k)
        if (map == cartes[k])
            return k + 1;
    return 0;
}

std::uint32_t ScoreUpload::controle(int score, int temps, int taille, int niveau)
{
    // Unsigned arithmetic wraps, so every input gives a defined value.
    std::uint32_t h = kFacteur;
    // Each round multiplies what came before, so the order of the values matters: swapping temps
    // and score generally changes the result.
    for (int v : {temps, score, taille, kVersion, niveau})
        h = (h ^ static_cast<std::uint32_t>(v)) * kFacteur + 0x9e37u;
    return h;
}

std::string ScoreUpload::adresse(int score, int temps, int taille, const std::string& map)
{
    // Computed once, so the map field and the check value agree.
    const int n = niveau(map);
    std::ostringstream o;
    o << "http://" << kHote << kPage << "?act=2&score=" << score << "&t=" << temps << "&s=" << taille
      << "&map=" << n << "&v=" << kVersion << "&a=" << controle(score, temps, taille, n);
    return o.str();
}
