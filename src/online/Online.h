#ifndef ORVANE_ONLINE_ONLINE_H
#define ORVANE_ONLINE_ONLINE_H

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/FreeType.h"
#include "engine/GTemps.h"
#include "engine/Texte.h"
#include "online/Adresse.h"
#include "online/Datagram.h"
#include "online/Lien.h"

#include <thread>

class Chat;
class Objet;

// One participant of a multiplayer game. The first entry of the player list
// is always the local player.
struct player
{
    std::string name;
    std::string ip;     // own record only
    bool serv = false;  // the host's own record
    int id = -1;        // player id; -3 once the game removed the player
    int idObj = -1;     // index of the player's hero in the game's hero list; -1 none yet
    int kills = 0;
    int death = 0;
    // The link with the player: active, leaving (and why) or removed; the
    // silence timer. The own record's stays active.
    Lien lien;
    Adresse adresse;          // host: where the player's datagrams come from
    // The latest hero state that arrived for this player, waiting for the main
    // thread to apply it to the player's hero copy (etatNeuf set until then).
    infosSocket etat;
    bool etatNeuf = false;
    // The player's hero as this side's game holds it (fields [0] to [17] of a
    // hero state), taken by the main thread once a frame for the senders.
    infosSocket instantane;
    bool aInstantane = false;
};

// Host: one chat line waiting to be relayed to one addressee.
struct msg
{
    std::string message;  // the line as its author's side built it
    int id = 0;           // the addressee
    int idUser = 0;       // the line's author
    int idMSG = 0;        // the line id
};

// One object state waiting to be sent.
struct infoObjSent
{
    int idObj = 0;
    std::vector<int> sendA;  // the players already served
    infosSocket infosObjToSend;
};

// Host: an id handed to a joining address, held until its first hero state lists it.
struct reservation
{
    Adresse adresse;
    int id = 0;
    unsigned depuis = 0;
};

// Host: a player removed after a silence. Its next hero state within a
// while lists it again under its id; after that it is told it is out.
struct absent
{
    Adresse adresse;
    Lien lien;                // removed: its id, and since when
    std::string nom;
    unsigned dernierAvis = 0;
    bool avise = false;       // told at least once
};

// Host: how the line ids of one author id are shown and passed on. A player
// who takes the id of one who left numbers its lines from its own counter,
// as the one before did; its ids are moved past every line of that author
// id shown before, so that no side takes its line for one it already has.
struct numerotation
{
    int decalage = 0;   // added to the line ids of the id's present holder
    int plusHaut = -1;  // the highest line id shown for that author id so far
};

// A kill waiting to be told to the other players.
struct kill
{
    int idkiller = -1;         // the killer's player id; -1 when no player caused it
    int iddead = -1;           // the victim's player id
    int how = 0;               // the cause code
    std::vector<int> sendA;    // the players who already have it
};

struct objectif
{
    int type = 0;      // 0 deathmatch, 1 co-operative, 2 campaign, 3 survival
    int but = 0;       // 0 first to value kills, 1 end after value minutes, -1 none
    int value = 0;     // kills or minutes; -1 none
    int status = 0;    // 0 lobby, 1 match running, 2 match finished
    GTemps finishedSince;
    std::string nextMap;
};

// The state of a multiplayer game.
class Online
{
public:
    Online() = default;
    Online(const Online&) = delete;
    Online& operator=(const Online&) = delete;

    // True while multiplayer is switched on.
    bool active() const { return m_active; }
    void activer(bool a) { m_active = a; }
    // True when this side is the host.
    bool serv() const { return m_serveur; }
    void setServeur(bool s) { m_serveur = s; }
    ~Online();
    // Opens the connection: the own player record, the objective back to the
    // lobby, the socket (bound to the port on the host), and on a client the
    // connect thread. A failure leaves erreur() set; the caller closes again.
    void initialiser(const std::string& name, const std::string& ipS, int port, int temps);
    // Why the last initialiser could not open the network; empty when it did.
    const std::string& erreur() const { return m_erreur; }
    // Starts the send and receive side of the connection.
    void lobbyThreads(Chat* c);
    // Stops the network threads and closes the socket; nothing when inactive.
    void fermer();
    // A join has happened (host: a player asked; client: the host answered).
    bool playerFound() const { return playerF; }

    // Objective and score table. Take verrou around direct access to objectf.
    void setStatus(int s);
    void setObjectif(int type, int but, int value);
    void resetTime();
    void resetStats();
    void iniStats(int largeur, int hauteur, const char* font);
    void drawStats(bool inGame);
    // A match starts with this hero list; nothing while no connection is
    // open. The threads never see the heroes themselves: they get the count
    // and what echangerHeros copies out of them.
    void startThreads(std::vector<Objet*>* orvane);
    // The main thread's hero phase, once a frame of a match: applies to each
    // remote hero copy the latest state its player sent, then copies every
    // hero's state out for the senders.
    void echangerHeros(std::vector<Objet*>& heros);
    // The match's heroes are gone (the game loop ends): nothing refers to
    // them, and no object state queued for the match is left.
    void finMatch();
    // Empties both object-state queues (back in the lobby).
    void viderObjets();
    // The map of the connection, the one the threads send and the score
    // table shows: the host's choice, or on a client what the host sent.
    void setCarte(const std::string& carte);
    std::string carteConnexion();
    // The objective test, once per frame of a match: the host finishes the
    // match (status 2) when it is met and tells the chat who won.
    void checkObjAtteint(Chat* c);
    // Exchanges the states of the map's objects with the other players while
    // a match runs; at any other status it only empties both queues.
    // The received states whose object id names no object of the list go
    // to `inconnus` when given (the game may make such objects).
    void objetsUpdate(std::vector<Objet*>* toSend, std::vector<infosSocket>* inconnus = nullptr);
    // Host: queues the state of o as a description that only places it on the
    // other screens (a slime there does not jump for it); nothing while a
    // state of o is still waiting, or while no match runs.
    void decrireObjet(const Objet* o);
    // The field of an object state that marks a description.
    static constexpr int kChampDescription = 9;
    // The local player's death: killer's player id (-1 none), victim's id,
    // cause code. One report per death: repeats before heroEnVie() are dropped.
    // The host also posts the kill sentence.
    void aKillB(int a, int b, int h);
    // The local hero is alive: his next death is a new one.
    void heroEnVie();
    // Marks the game as won (survival: the match ends at the next test).
    void win();
    bool won() const;
    // The match's end is declared on this side: from the win that ends it
    // (on the host, the frame it happens, before the next objective test
    // sets the status) or from status 2 (the host's test, or on a client the
    // host's update). Nothing is made for the match from then on.
    bool finDeclaree();
    // The kill-feed sentence: the killer's name and what happened to the victim.
    static std::string killMsg(const std::string& killer, const std::string& dead, int how);
    static std::string typeIntToString(int t);
    static std::string butIntToString(int t);
    // "Time: " and the match time in minutes and seconds, two digits each at
    // least; the minutes go on past 59.
    static std::string texteTemps(long long secondes);

    // One row of the score table, most kills first (a tie keeps list order).
    struct LigneStats
    {
        std::string nom;
        int kills = 0;
        int morts = 0;
        bool propre = false;  // the local player's row
    };
    // The rows the table shows (at most kLignesStats); take verrou around it.
    std::vector<LigneStats> lignesStats() const;
    static constexpr int kTextesStats = 40;
    static constexpr int kPremiereLigne = 6;
    static constexpr int kLignesStats = 11;  // rows r with 3 r below 40 - 6 - 2
    // The texts of the score table as last built or drawn (empty before iniStats).
    const std::vector<Texte>& textesStats() const { return stats; }

    std::atomic<bool> threadTourne{false};  // the network threads run while set
    // Shared with the network threads: take verrou around every access.
    std::vector<player> playerList;
    objectif objectf;
    std::string winner;
    std::string* map = nullptr;             // the map of the connection (the menu's chosen map)
    std::atomic<bool> drawstats{false};     // the score table is asked for (Tab held in play; main thread)
    // The kills waiting to be sent ("struct": <signal.h>, read first, may have
    // declared the function kill).
    std::vector<struct kill> killList;
    int nbHeros = 0;                        // heroes of the match being played; 0 between matches
    std::vector<msg> msgList;               // host: chat lines to relay
    std::vector<infosSocket> objRecus;      // object states received, for the game loop
    std::vector<infoObjSent> objToSend;     // object states waiting to be sent
    std::vector<reservation> reservations;  // host: ids handed out, not yet listed
    std::vector<absent> absents;            // host: players removed after a silence
    std::map<int, numerotation> numerosLignes;  // host: by author id, see numerotation
    std::string carte;                      // the map of the connection (see setCarte)
    // Client: where this side stands with its host once the host's record
    // is gone (take verrou). Alone: the host went silent; only the hero
    // state still goes, and the host's answer brings it back. Let go: the
    // host said this side is out; nothing more is sent.
    enum class AvecHote { Joint, Seul, Renvoye };
    AvecHote avecHote() const { return m_avecHote; }
    bool seul() const { return m_avecHote != AvecHote::Joint; }
    bool renvoye() const { return m_avecHote == AvecHote::Renvoye; }
    // The only changes of it: the host's record went after a silence (false
    // when this side was not with its host); the host let this side go; the
    // host is heard again after a silence (false when it was not alone after one).
    bool perdreHote();
    void etreRenvoye();
    bool retrouverHote();
    // How far the receive side has got (take verrou); see Reception.
    Reception reception;
    // Client: the host's last answer and beat (take verrou); see EcouteHote.
    EcouteHote ecouteHote;
    std::string refusHote;                  // client: why the host does not let this side join ("" none)
    // Client: the host's last lobby reply named a map this side refuses (not
    // one of the multiplayer maps), and that name as it came: this side has
    // no such map, and `carte` still names the one before.
    bool carteHoteRefusee = false;
    std::string carteRefusee;
    GTemps attenteHote;                     // client: since the join started (the joining page tells a silent host)
    Adresse hote;                           // client: the host; host: its own bound address
    std::mutex verrou;

    // The match clock, in milliseconds (take verrou).
    int tempsMatch();
    // Sets the match clock as if `ms` had passed (a client follows its host).
    void setTempsMatch(int ms);

    // For the network side (take verrou around them where they touch the lists).
    Chat* chatLie() const { return chat; }
    void setPlayerFound(bool f) { playerF = f; }
    bool fil() const { return threadTourne; }
    // The port the socket is bound to (the host's, or the one the system gave a client).
    int portLocal() const;
    // How many datagrams the receive thread has handled so far.
    unsigned datagrammesTraites() const { return m_traites; }
    // The most datagrams handled within one hold of the lock by the receive
    // thread: it reads the socket outside the lock and takes it for each
    // datagram alone, so a frame never waits behind a batch of them.
    unsigned datagrammesParPrisePire() const { return m_parPrisePire; }
    // Called with verrou held for each datagram handled (the protocol's
    // entry does it): counts the datagrams of the current hold.
    void compterDatagrammeSousVerrou();

private:
    bool m_active = false;
    AvecHote m_avecHote = AvecHote::Joint;
    std::atomic<bool> m_serveur{false};  // read by the threads
    std::atomic<bool> playerF{false};
    std::atomic<bool> winGame{false};
    std::atomic<unsigned> m_traites{0};
    // The receive thread's holds of the lock, and the datagrams of the
    // latest one (take verrou).
    unsigned m_prisesReception = 0;
    unsigned m_priseDuDernier = 0;
    unsigned m_parPrise = 0;
    std::atomic<unsigned> m_parPrisePire{0};
    bool statini = false;
    std::vector<Texte> stats;                // the score table's texts
    freetype::font_data m_statFont;
    std::string m_statFontChemin;
    int m_statLargeur = 0;
    int m_statHauteur = 0;
    bool m_mortSignalee = false;             // the local hero's death is reported
    void preparerStats();
    // The goal the objective test applies (take verrou): a kill or time goal
    // without a value of at least 1 is no goal.
    int butEnVigueur() const;
    GTemps elapsedTime;
    GTemps lastCheckObjs;                    // object states are gathered every 100 ms
    Chat* chat = nullptr;
    std::string m_erreur;
    int m_sock = -1;
    std::thread threadConnect;
    std::thread threadSend;
    std::thread threadRecieve;

    void connectClient();
    void sendData();
    void recieveData();
    void envoyer(const Adresse& vers, const infosSocket& d);
    // Nothing waits unread in the socket.
    bool rienEnAttente() const;
};

#endif
