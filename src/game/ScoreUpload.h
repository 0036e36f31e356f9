#ifndef ORVANE_GAME_SCOREUPLOAD_H
#define ORVANE_GAME_SCOREUPLOAD_H

#include <cstdint>
#include <string>

// The address of the score server's page that records a won challenge level:
//   http://<host>/writescorezq.php?act=2&score=S&t=T&s=SIZE&map=LEVEL&v=4993&a=CHECK
// Every value is a decimal integer. The settings agreed with the score server
// (host, version, the check value's factor) live here and nowhere else.
class ScoreUpload
{
public:
    static constexpr const char* kHote = "scores.orvanekeep.net";
    static constexpr const char* kPage = "/writescorezq.php";
    // The program's version number; the menu shows it as "v0.4993".
    static constexpr int kVersion = 4993;
    // The check value's fixed factor. It is NOT a secret: it ships inside every
    // copy of the game, so anyone can recompute the check value. The value only
    // lets the server tell an address built by the game from one typed by hand;
    // it authenticates nothing and proves no score.
    static constexpr std::uint32_t kFacteur = 2654435761u;

    // 1 to 6 for the six challenge maps "data/maps/challenge/1.Grove" to
    // "data/maps/challenge/6.Rollo", 0 for any other map.
    static int niveau(const std::string& map);
    // The check value from the other fields of the query (32 bits, unsigned).
    static std::uint32_t controle(int score, int temps, int taille, int niveau);
    // The whole address for a score, the level's time in ms, the map file's
    // size in bytes and the level's map path.
    static std::string adresse(int score, int temps, int taille, const std::string& map);
};

#endif
