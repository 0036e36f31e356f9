#ifndef ORVANE_ONLINE_LIEN_H
#define ORVANE_ONLINE_LIEN_H

namespace protocole {

constexpr unsigned kSilenceMax = 30000;  // a peer silent this long by the real clock goes, whatever this side's delays
constexpr unsigned kRetrait = 3000;      // a leaving peer's record is removed this long after

// The ms from `de` to `a` on the wrapping tick; 0 when `a` comes first.
inline unsigned ecart(unsigned de, unsigned a)
{
    const unsigned d = a - de;
    return d > 0x80000000u ? 0u : d;
}

}  // namespace protocole

// How far this side's receive side has got: every datagram that reached the
// socket before the tick `aJour` has been handled. While the receive side
// has not told it yet (`suivie` false), it counts as never behind.
struct Reception
{
    bool suivie = false;
    unsigned aJour = 0;
};

// Client: how its host is heard. The host's receive side answers this
// side's datagrams (the host's hero state and the others', the stats); its
// send side beats on its own, a keep-alive once a second, whether or not its
// receive side runs. A host whose answers stop while it beats is late (its
// receive side starved of the processor), not gone: what this side sent
// since its last answer waits unread in its socket, and so do the other
// players' states, which reach this side only through the host's answers.
struct EcouteHote
{
    bool repondu = false;
    unsigned reponse = 0;    // tick of the host's last answer
    bool battu = false;
    unsigned battement = 0;  // tick of its last beat
};

// The link with one peer, as this side holds it. Active while the peer is
// heard; leaving, for a reason, from the moment it is let go until its record
// is removed kRetrait later; removed (the host keeps a while the links it
// removed after a silence). Only the transitions below change it.
class Lien
{
public:
    enum class Etat { Actif, Partant, Retire };
    enum class Raison {
        Aucune,
        Silence,  // this side heard nothing from it for too long
        Rapport,  // its own leave report
        Lache     // let go with another: its host, or the host's list, no longer has it
    };

    // A peer listed from a datagram: active, heard now.
    void ouvrir(int id, unsigned now);
    // A datagram naming the peer came: its silence starts again.
    void entendre(unsigned now);
    // This side stood still for `arret` ms (its threads did not run): that
    // while is not the peer's silence.
    void pardonner(unsigned arret, unsigned now);
    // Active -> leaving for `raison`. False when it was not active.
    bool laisserPartir(Raison raison, unsigned now);
    // Active -> leaving after a silence of `limite` ms. A peer whose
    // datagrams wait unread in this side's socket is not silent: the silence
    // counts only up to the moment the receive side last had nothing
    // unread, and without this side's standstills. A peer silent kSilenceMax
    // by the real clock goes whatever this side's delays.
    bool laisserPartirSiMuet(unsigned limite, const Reception& reception, unsigned now);
    // Leaving, but not by its own report -> active again: it was heard.
    bool revenir(unsigned now);
    // Leaving for kRetrait -> removed. False while its time has not come.
    bool retirer(unsigned now);

    Etat etat() const { return m_etat; }
    Raison raison() const { return m_raison; }
    bool actif() const { return m_etat == Etat::Actif; }
    bool partant() const { return m_etat == Etat::Partant; }
    // The peer's id on the link (kept while it leaves, whatever the record's id reads).
    int id() const { return m_id; }
    // Tick of the last datagram naming the peer.
    unsigned entendu() const { return m_entendu; }
    // Tick it began leaving, or was removed.
    unsigned depuis() const { return m_depuis; }
    // The peer's silence as this side can tell it (see laisserPartirSiMuet).
    unsigned silence(const Reception& reception, unsigned now) const;

private:
    Etat m_etat = Etat::Actif;
    Raison m_raison = Raison::Aucune;
    int m_id = -1;
    unsigned m_entendu = 0;
    unsigned m_pardonne = 0;  // ms of this side's standstills since m_entendu, not counted as silence
    unsigned m_depuis = 0;
};

#endif
