// The hero state's fields: filled from the local hero, copied into a relay,
// told apart and applied to a remote copy, and the score table's texts.
#include "online/Protocole.h"

#include "online/Online.h"
#include "world/Objet.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace protocole {

using datagram::entier;
using datagram::reel;

// Fields 18 and up are left alone, so what d already holds there, such as the player id in field
// 20, survives the copy.
void copierHeros(infosSocket& d, const infosSocket& heros)
{
    for (int k = 0; k <= 17; ++k)
        d.variable[k] = heros.variable[k];
}

// Eighteen zeros are taken as no hero state; one nonzero field is enough to count as one.
bool porteHeros(const infosSocket& d)
{
    for (int k = 0; k <= 17; ++k)
        if (d.variable[k] != 0)
            return true;
    return false;
}

void appliquerHeros(Objet* h, const infosSocket& d)
{
    const float* v = d.variable;
    h->setPos(Vector3D(v[0], v[1], v[2]));
    h->setRZ(v[3]);
    const int n = entier(v[4]);
    // A loss goes through perdreVie first, with the difference: from 80 to 50 it gets 30. setVie
    // then sets the exact value, and handles a rise alone.
    if (n < h->getVie())
        h->perdreVie(h->getVie() - n);
    h->setVie(n);
    h->setVitesse(Vector3D(0, 0, v[6]));
    h->m_inair = v[7] != 0;
    h->m_inwater = v[8] != 0;
    // Fields 10 to 13 do not follow the nextmove index; remplirHeros uses the same pairing, so
    // both must change together.
    h->nextmove[2] = v[10] != 0;
    h->nextmove[3] = v[11] != 0;
    h->nextmove[1] = v[12] != 0;
    h->nextmove[0] = v[13] != 0;
    h->m_beta = v[14];
    h->m_alpha = v[17];
    if (v[9] != 0)
        h->specific(static_cast<Objet*>(nullptr), 6);
    const int sort = entier(v[16]);
    const int* choisi = h->specificIntP(5);
    // Acts only on a change, so a repeated state does not select the spell again; spell 2 calls
    // 1002.
    if (choisi != nullptr && *choisi != sort)
        h->specific(static_cast<Objet*>(nullptr), 1000 + sort);
    const int* fee = h->specificIntP(4);
    if (fee != nullptr && *fee == 0 && v[15] != 0)
        h->specific(static_cast<Objet*>(nullptr), 22);
}

void remplirHeros(infosSocket& d, Objet* h)
{
    float* v = d.variable;
    // The peer's decoder refuses a whole datagram for one bad number, so NaN becomes 0 and the
    // rest is clamped to kValeurMax.
    auto borne = [](double x) {
        const double m = static_cast<double>(datagram::kValeurMax);
        return static_cast<float>(x != x ? 0.0 : (x > m ? m : (x < -m ? -m : x)));
    };
    const Vector3D p = h->getPos();
    v[0] = borne(p.X);
    v[1] = borne(p.Y);
    v[2] = borne(p.Z);
    v[3] = borne(h->getRZ());
    v[4] = reel(std::max(-1000000, std::min(1000000, h->getVie())));
    v[5] = 0;
    v[6] = borne(h->getVit().Z);
    v[7] = h->m_inair ? 1.0f : 0.0f;
    v[8] = h->m_inwater ? 1.0f : 0.0f;
    v[9] = h->specificBool(2) ? 1.0f : 0.0f;
    v[10] = h->nextmove[2] ? 1.0f : 0.0f;
    v[11] = h->nextmove[3] ? 1.0f : 0.0f;
    v[12] = h->nextmove[1] ? 1.0f : 0.0f;
    v[13] = h->nextmove[0] ? 1.0f : 0.0f;
    v[14] = borne(h->m_beta);
    const int* fee = h->specificIntP(4);
    v[15] = fee != nullptr && *fee >= 0 && *fee <= 2 ? reel(*fee) : 0.0f;
    const int* sort = h->specificIntP(5);
    v[16] = sort != nullptr && *sort >= 0 && *sort <= 3 ? reel(*sort) : 0.0f;
    v[17] = borne(h->m_alpha);
}

std::vector<std::string> textesStats(const Online& o, int pour)
{
    std::vector<std::string> textes;
    std::string courant;
    for (const player& p : o.playerList) {
        if (p.id == pour)
            continue;
        const std::string triple =
            std::to_string(p.id) + " " + std::to_string(p.kills) + " " + std::to_string(p.death) + " ";
        // A triple is never split between two texts: with 7-byte triples such as "12 3 4 ", seven
        // fill 49 of the 50 bytes and the eighth opens a new text.
        if (!courant.empty() && courant.size() + triple.size() > datagram::kTexte) {
            textes.push_back(courant);
            courant.clear();
        }
        courant += triple.substr(0, datagram::kTexte);
    }
    // Runs even when nobody else is listed, so the caller gets at least one text, possibly empty.
    textes.push_back(courant);
    return textes;
}

}  // namespace protocole
