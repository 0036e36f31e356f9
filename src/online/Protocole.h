#ifndef ORVANE_ONLINE_PROTOCOLE_H
#define ORVANE_ONLINE_PROTOCOLE_H

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "online/Adresse.h"
#include "online/Datagram.h"
#include "online/Lien.h"
#include "platform/Journal.h"

class Online;
class Objet;

// What the network threads do with the multiplayer state, without a socket:
// each call gets the state (its caller holds the multiplayer lock), the
// current tick, and lists the datagrams to send; the threads only move bytes.

// One datagram to send.
struct Sortant
{
    Adresse vers;
    infosSocket d;
};
using Sorties = std::vector<Sortant>;

// Host: the relay record of one participant's hero state.
struct infoSent
{
    int id = 0;
    std::vector<int> sendA;  // ids that need nothing from it: 0 and the participant
    bool nom = false;        // the relayed state carries the name
};

// What the receive thread keeps between datagrams.
struct EtatReception
{
    std::vector<infoSent> toSend;
    Minuterie lastcheckadd;
    // Host: the chat relay's pace, one timer per addressee, so that one
    // player's stream of hero states never takes another player's turn.
    std::map<int, Minuterie> lastcheckRenvoi;
    Minuterie lastPosServ;
    Minuterie lastSendName;
    // Lines that repeat are counted, not written one by one.
    journal::Repetition renvoi;        // chat lines relayed again
    journal::Repetition etrangers;     // datagrams from addresses that hold no place
    journal::Repetition usurpations;   // datagrams speaking for another player
    journal::Repetition refusJoin;     // joins refused
    journal::Repetition reponseJoin;   // map replies
    journal::Repetition carteRefusee;  // lobby replies naming a map outside the folder
    journal::Repetition avis;          // players told they are out
    // Host: the addresses given a place within the last kPasJoin ms, and when.
    std::vector<std::pair<std::uint32_t, unsigned>> placesRecentes;
    // Host: the addresses whose place lapsed without a hero state within the
    // last kAttenteLapse ms, and when the last of them lapsed.
    std::vector<std::pair<std::uint32_t, unsigned>> placesLapsees;
    journal::Repetition chatRepete;    // chat lines received again (their sender had no acknowledgement yet)
    std::map<int, journal::Debit> chatRecu;  // new chat lines, by sender
    // Client: the parts of the stats reply seen so far.
    std::vector<int> statsVus;
    int statsPartsVues = 0;
};

// What the send thread keeps between passes.
struct EtatEnvoi
{
    bool demarre = false;
    Minuterie nextSendStatus;
    Minuterie nextSend;
    Minuterie nextSendNom;
    Minuterie nextSendMap;
    Minuterie nextSendMSG;
    Minuterie nextSendPlayer;
    Minuterie lastCheckDecos;
    Minuterie appelSeul;             // client alone after a silence: its last hero state sent
    journal::Repetition envoiLigne;  // client: chat lines sent again until acknowledged
    journal::Debit envoiNeuf;        // client: chat lines sent for the first time
    // Client: the lines of the outgoing queue sent at least once (line id, author).
    std::vector<std::pair<int, int>> lignesEnvoyees;
};

// What the connect thread keeps.
struct EtatConnexion
{
    Minuterie waited;
};

namespace protocole {

constexpr unsigned kSilenceClient = 5000;  // host: a client silent this long is leaving
constexpr unsigned kSilenceHote = 10000;   // client: the host silent this long is leaving
constexpr unsigned kArret = 1000;          // a send pass this long after the one before: this side was stopped
constexpr unsigned kAppelSeul = 1000;      // client alone after a silence: its hero state goes this often
constexpr unsigned kReservation = 5000;    // an id handed to a join is held this long without a hero state
constexpr unsigned kPasJoin = 1000;        // one address gets a new place at most this often
constexpr unsigned kAttenteLapse = 10000;  // host: an address whose place lapsed unconfirmed waits this long for the next
constexpr unsigned kRetour = 60000;        // host: a player removed after a silence comes back within this
constexpr unsigned kOubli = 300000;        // host: and is told it is out until this long after
constexpr unsigned kAvis = 1000;           // host: at most one such notice a second
constexpr int kLigneAvis = 900000;         // host: line ids of those notices start here
constexpr std::size_t kJoueursMax = 64;    // the host lists no more players
constexpr std::size_t kPlacesParAdresse = 4;  // places one address (any port) may hold

// Handles one decoded datagram from `de`.
void recevoir(Online& o, EtatReception& r, const infosSocket& d, const Adresse& de, unsigned now, Sorties& out);
// One pass of the send thread.
void passeEnvoi(Online& o, EtatEnvoi& e, unsigned now, Sorties& out);
// This side was stopped for `arret` ms (its threads did not run: a machine
// too busy, a stalled process): nobody's silence counts that time, since the
// datagrams of that while still wait in the socket, unread (a peer silent
// kSilenceMax by the real clock goes all the same).
void oublierArret(Online& o, unsigned arret, unsigned now);
// The receive side had nothing unread at `t`: every datagram that came
// before it has been handled. The receive thread tells it each time it finds
// its socket empty; a silence is counted only up to it.
void receptionAJour(Online& o, unsigned t);
// One pass of the connect thread: the join request again at most every 300 ms.
// False once the host has answered.
bool passeConnexion(Online& o, EtatConnexion& c, unsigned now, Sorties& out);
// The leave report a client sends when its send thread stops.
infosSocket rapportDepart(const Online& o);
// Fields [0] to [17] of a hero state from a hero (main thread).
void remplirHeros(infosSocket& d, Objet* h);
// Fields [0] to [17] from a hero state that remplirHeros filled.
void copierHeros(infosSocket& d, const infosSocket& heros);
// A hero state carries a hero unless every hero field ([0] to [17]) is zero,
// as a sender that does not know its hero yet sends them.
bool porteHeros(const infosSocket& d);
// A received hero state applied to a remote hero copy (main thread).
void appliquerHeros(Objet* h, const infosSocket& d);
// The stats reply for the player `pour`: whole triples, split over as many
// texts as they need.
std::vector<std::string> textesStats(const Online& o, int pour);

}  // namespace protocole

#endif
