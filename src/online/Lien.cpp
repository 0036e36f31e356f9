/*
 * Moves one peer's link through active, leaving and removed, and measures how long the peer has
 * been silent. Hearing the peer restarts the silence; this side's standstills and unread backlog
 * are taken off it. Times are ticks passed in by the caller, and a refused transition returns
 * false and changes nothing.
 */
#include "online/Lien.h"

#include <algorithm>

using protocole::ecart;

void Lien::ouvrir(int id, unsigned now)
{
    m_etat = Etat::Actif;
    m_raison = Raison::Aucune;
    m_id = id;
    m_depuis = now;
    entendre(now);
}

void Lien::entendre(unsigned now)
{
    m_entendu = now;
    m_pardonne = 0;
}

void Lien::pardonner(unsigned arret, unsigned now)
{
    const unsigned ecoule = ecart(m_entendu, now);
    // Credits no more than the silence not yet forgiven, so no surplus hides a later one: heard at
    // 1000 with 2000 credited, a stop of 4000 told at 6000 adds 3000.
    m_pardonne += std::min(arret, ecoule > m_pardonne ? ecoule - m_pardonne : 0u);
}

unsigned Lien::silence(const Reception& reception, unsigned now) const
{
    // What came after the receive side last had nothing unread is not known
    // yet: it may be waiting in the socket.
    unsigned jusqua = now;
    if (reception.suivie && ecart(reception.aJour, now) > 0)
        jusqua = reception.aJour;
    const unsigned ecoule = ecart(m_entendu, jusqua);
    return ecoule > m_pardonne ? ecoule - m_pardonne : 0;
}

bool Lien::laisserPartir(Raison raison, unsigned now)
{
    if (m_etat != Etat::Actif)
        return false;
    m_etat = Etat::Partant;
    m_raison = raison;
    m_depuis = now;
    return true;
}

bool Lien::laisserPartirSiMuet(unsigned limite, const Reception& reception, unsigned now)
{
    if (m_etat != Etat::Actif)
        return false;
    if (silence(reception, now) < limite && ecart(m_entendu, now) < protocole::kSilenceMax)
        return false;
    return laisserPartir(Raison::Silence, now);
}

bool Lien::revenir(unsigned now)
{
    // A peer that reported its own leaving is not brought back by a late datagram.
    if (m_etat != Etat::Partant || m_raison == Raison::Rapport)
        return false;
    m_etat = Etat::Actif;
    m_raison = Raison::Aucune;
    m_depuis = now;
    entendre(now);
    return true;
}

bool Lien::retirer(unsigned now)
{
    if (m_etat != Etat::Partant || ecart(m_depuis, now) < protocole::kRetrait)
        return false;
    m_etat = Etat::Retire;
    m_depuis = now;
    return true;
}
