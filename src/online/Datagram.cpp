/*
 * Turns the multiplayer record into its fixed-size wire form and back, and vets what comes in.
 * Sending only converts: encoder puts each field at its offset and checks no range, so values must
 * be bounded beforehand or the peer's decoder refuses the record. Receiving goes through decoder,
 * which tests the length, the kind, each number and then the per-kind table, and hands over a
 * record only when all of them pass. The text helpers and the map path test keep no state.
 */
#include "online/Datagram.h"

#include "engine/DataPath.h"

#include <cmath>
#include <cstring>

namespace datagram {

namespace {

// Works on the bit pattern with shifts, so the byte order is the same on any host: 1.0f is
// 0x3f800000 and is written 00 00 80 3f.
void ecrireFloat(unsigned char* p, float v)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    p[0] = static_cast<unsigned char>(bits & 0xff);
    p[1] = static_cast<unsigned char>((bits >> 8) & 0xff);
    p[2] = static_cast<unsigned char>((bits >> 16) & 0xff);
    p[3] = static_cast<unsigned char>((bits >> 24) & 0xff);
}

float lireFloat(const unsigned char* p)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The range of one field of one kind; fields without a row only need to be
// finite and within kValeurMax.
struct Borne
{
    int genre;
    // Index into variable[]; decoder uses it unchecked, so it must stay below kChamps.
    int champ;
    float min;
    float max;
    const char* nom;
};

constexpr float kId = static_cast<float>(kIdMax);
constexpr float kCompte = 1.0e6f;

const Borne kBornes[] = {
    {kRejoindre, 0, -1, kId, "own id"},
    {kRejoindre, 1, -kCompte, kCompte, "kills"},
    {kRejoindre, 2, -kCompte, kCompte, "deaths"},
    {kEtatHeros, 4, -kCompte, kCompte, "life"},
    {kEtatHeros, 15, 0, 2, "fairy state"},
    {kEtatHeros, 16, 0, 3, "spell"},
    {kEtatHeros, 20, -1, kId, "player id"},
    {kEtatObjet, 4, -kCompte, kCompte, "life"},
    {kEtatObjet, 5, 0, kValeurMax, "object id"},
    {kEtatObjet, 20, -1, kId, "player id"},
    {kCarte, 0, 0, kId, "given id"},
    {kCarte, 20, -1, kId, "player id"},
    {kLigneChat, 0, 0, kValeurMax, "line id"},
    {kLigneChat, 19, -2, kId, "author"},
    {kLigneChat, 20, -1, kId, "player id"},
    {kAccuseChat, 0, 0, kValeurMax, "line id"},
    {kAccuseChat, 19, -2, kId, "author"},
    {kAccuseChat, 20, -1, kId, "player id"},
    {kStats, 0, -1, kId, "player id"},
    {kStats, 1, -kCompte, kCompte, "kills"},
    {kStats, 2, -kCompte, kCompte, "deaths"},
    {kStats, 21, 0, 64, "part"},
    {kStats, 22, 0, 64, "parts"},
    {kTuer, 0, -3, kId, "killer"},
    {kTuer, 1, -1, kId, "victim"},
    {kTuer, 2, -1, 255, "cause"},
    {kSalon, 0, -1, kId, "id or type"},
    {kSalon, 1, -1, 1, "goal"},
    {kSalon, 2, -1, kCompte, "value"},
    {kSalon, 3, 0, 2, "status"},
    {kSalon, 4, 0, kValeurMax, "match time"},
    {kObjectif, 0, 0, 3, "type"},
    {kObjectif, 1, -1, 1, "goal"},
    {kObjectif, 2, -1, kCompte, "value"},
    {kObjectif, 3, 0, 2, "status"},
    {kObjectif, 4, 0, kValeurMax, "match time"},
};

bool genreEnvoye(int t) { return t >= 0 && t <= 11 && t != 7 && t != 10; }

}  // namespace

void encoder(const infosSocket& d, unsigned char out[kTaille])
{
    // Clears the bytes no field covers, 1 to 3 and 154 to 155, so that leftovers of the caller's
    // buffer never go out.
    std::memset(out, 0, kTaille);
    out[0] = static_cast<unsigned char>(d.type);
    for (std::size_t k = 0; k < kChamps; ++k)
        ecrireFloat(out + 4 + 4 * k, d.variable[k]);
    std::memcpy(out + 104, d.texte, kTexte);
}

bool decoder(const unsigned char* data, std::size_t n, infosSocket& out, std::string* raison)
{
    auto refuse = [raison](const std::string& r) {
        if (raison != nullptr)
            *raison = r;
        return false;
    };
    // The reads at fixed offsets below rely on this exact length.
    if (data == nullptr || n != kTaille)
        return refuse("datagram of " + std::to_string(n) + " bytes, not " + std::to_string(kTaille));
    // Filled aside, so a refusal at a later step leaves the caller's out untouched.
    infosSocket d;
    // A first byte of 0x80 or more turns negative and genreEnvoye refuses it: 0xff reads as -1.
    d.type = static_cast<std::int8_t>(data[0]);
    if (!genreEnvoye(d.type))
        return refuse("unknown kind " + std::to_string(d.type));
    for (std::size_t k = 0; k < kChamps; ++k) {
        d.variable[k] = lireFloat(data + 4 + 4 * k);
        // The finite test also protects the table check below: a NaN compares false with both
        // bounds and would pass its row.
        if (!std::isfinite(d.variable[k]) || std::fabs(d.variable[k]) > kValeurMax)
            return refuse("kind " + std::to_string(d.type) + ": number " + std::to_string(k) + " out of range");
    }
    for (const Borne& b : kBornes)
        if (b.genre == d.type && (d.variable[b.champ] < b.min || d.variable[b.champ] > b.max))
            return refuse("kind " + std::to_string(d.type) + ": " + b.nom + " out of range");
    std::memcpy(d.texte, data + 104, kTexte);
    out = d;
    return true;
}

std::string texte(const infosSocket& d)
{
    std::size_t n = 0;
    // A full field has no closing zero, so the length bound must stop the scan.
    while (n < kTexte && d.texte[n] != '\0')
        ++n;
    return std::string(d.texte, n);
}

void setTexte(infosSocket& d, const std::string& s)
{
    std::memset(d.texte, 0, kTexte);
    std::memcpy(d.texte, s.data(), s.size() < kTexte ? s.size() : kTexte);
}

void setNom(infosSocket& d, const std::string& nom) { setTexte(d, nom.substr(0, kNom)); }

bool cheminCarteValide(const std::string& chemin)
{
    // Strictly longer than the folder: the bare folder name designates no map.
    return chemin.size() > std::strlen(kDossierCartes) && chemin.compare(0, std::strlen(kDossierCartes), kDossierCartes) == 0 &&
           isSafeDataPath(chemin, kDossierCartes);
}

}  // namespace datagram
