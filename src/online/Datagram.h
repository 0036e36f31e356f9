#ifndef ORVANE_ONLINE_DATAGRAM_H
#define ORVANE_ONLINE_DATAGRAM_H

#include <cstddef>
#include <cstdint>
#include <string>

// The one record every multiplayer exchange travels in: a kind, twenty-five
// numbers and a short text. On the wire it is always 156 bytes: the kind at
// offset 0, three zero bytes, variable[k] at 4 + 4k as little-endian IEEE 754
// single precision, the text at 104 (50 bytes, zero-filled, no closing zero
// when full) and two zero bytes.
struct infosSocket
{
    std::int8_t type = 0;
    float variable[25] = {};
    char texte[50] = {};
};

namespace datagram {

constexpr std::size_t kTaille = 156;
constexpr std::size_t kChamps = 25;
constexpr std::size_t kTexte = 50;
constexpr std::size_t kNom = 15;
constexpr int kIdMax = 4095;          // the highest player id a host hands out
constexpr float kValeurMax = 1.0e7f;  // every number of a datagram lies within +-kValeurMax
constexpr const char* kDossierCartes = "data/maps/multiplayer/";

// Message kinds (7 and 10 are never sent).
enum Genre : int
{
    kRejoindre = 0,     // join request
    kEtatHeros = 1,     // hero state
    kEtatObjet = 2,     // object state
    kCarte = 3,         // map reply (host) or keep-alive (client)
    kLigneChat = 4,     // chat line
    kAccuseChat = 5,    // chat acknowledgement
    kStats = 6,         // stats report, leave report, stats reply
    kTuer = 8,          // kill report
    kSalon = 9,         // lobby poll and lobby reply
    kObjectif = 11,     // objective update
};

// The 156 bytes of one record, field by field.
void encoder(const infosSocket& d, unsigned char out[kTaille]);

// Reads one received datagram. Refuses, whole, a datagram that is not exactly
// kTaille bytes, whose kind is not one that is sent, or that holds a number
// that is not finite or lies outside its field's range (ids, line ids, counts,
// spell, fairy state, cause, objective fields). The reason goes to `raison`.
bool decoder(const unsigned char* data, std::size_t n, infosSocket& out, std::string* raison = nullptr);

// The text field up to its first zero, at most kTexte bytes.
std::string texte(const infosSocket& d);
// Puts the first kTexte bytes of s into the text field, zero-filled.
void setTexte(infosSocket& d, const std::string& s);
// A player name: its first kNom characters, the rest of the field zero.
void setNom(infosSocket& d, const std::string& nom);

// A number the decoder accepted, back to a whole number by truncation.
inline int entier(float v) { return static_cast<int>(v); }
// A whole number on its way out: the nearest single-precision value.
inline float reel(int v) { return static_cast<float>(v); }

// A map path from the network: under "data/maps/multiplayer/", relative, no "..".
bool cheminCarteValide(const std::string& chemin);

}  // namespace datagram

#endif
