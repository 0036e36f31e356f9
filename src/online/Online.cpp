#include "online/Online.h"

#include "engine/DataPath.h"
#include "online/Chat.h"

#include "online/Protocole.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>

namespace {

constexpr int kAttenteReceptionMs = 100;  // a blocked receive wakes this often to see the run flag

void dormir(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

Online::~Online() { fermer(); }

int Online::portLocal() const
{
    if (m_sock < 0)
        return 0;
    sockaddr_in a{};
    socklen_t n = sizeof a;
    if (getsockname(m_sock, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        return 0;
    return ntohs(a.sin_port);
}

void Online::initialiser(const std::string& name, const std::string& ipS, int port, int /*temps*/)
{
    // An earlier connection still running is closed first: its threads use
    // the lists about to be emptied.
    if (threadConnect.joinable() || threadSend.joinable() || threadRecieve.joinable() || m_sock >= 0) {
        const bool actif = m_active;
        const bool serveur = m_serveur;
        m_active = true;
        fermer();
        m_active = actif;
        m_serveur = serveur;
    }
    playerF = false;
    m_erreur.clear();
    std::cerr << "Initialisation du mode online coté " << (m_serveur ? "serveur." : "client.")
              << " ip: " << printable(ipS) << ", port: " << port << std::endl;
    {
        std::lock_guard<std::mutex> lock(verrou);
        msgList.clear();
        playerList.clear();
        objRecus.clear();
        objToSend.clear();
        killList.clear();
        reservations.clear();
        player own;
        own.name = name;
        own.ip = ipS;
        own.serv = m_serveur;
        own.id = m_serveur ? 0 : -1;
        own.idObj = 0;
        playerList.push_back(own);
        objectf.status = 0;
        objectf.type = 0;
        objectf.but = 0;
        carteThreads = map;
    }
    if (!m_active)
        return;
    auto echec = [this](const std::string& e) {
        m_erreur = e;
        std::cerr << "online: " << e << std::endl;
        if (m_sock >= 0)
            ::close(m_sock);
        m_sock = -1;
        std::cerr << "Fin initialisation mode online" << std::endl;
    };
    if (port < 1 || port > 65535)
        return echec("port " + std::to_string(port) + " is not between 1 and 65535");
    in_addr adresse{};
    const bool ipLue = inet_pton(AF_INET, ipS.c_str(), &adresse) == 1;
    if (!m_serveur && !ipLue)
        return echec("\"" + printable(ipS) + "\" is not an IPv4 address");
    m_sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (m_sock < 0)
        return echec(std::string("cannot open a UDP socket: ") + std::strerror(errno));
    timeval attente{};
    attente.tv_usec = kAttenteReceptionMs * 1000;
    setsockopt(m_sock, SOL_SOCKET, SO_RCVTIMEO, &attente, sizeof attente);
    if (m_serveur) {
        // Every local address; a loopback address in the settings keeps the game on this machine.
        const bool local = ipLue && (ntohl(adresse.s_addr) >> 24) == 127;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = local ? adresse.s_addr : htonl(INADDR_ANY);
        if (::bind(m_sock, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return echec("cannot use port " + std::to_string(port) + ": " + std::strerror(errno));
        hote = Adresse{ntohl(a.sin_addr.s_addr), static_cast<std::uint16_t>(port)};
        std::cerr << "En attente d'un joueur..." << std::endl;
    } else {
        std::cerr << "connexion " << port << " " << printable(ipS) << std::endl;
        hote = Adresse{ntohl(adresse.s_addr), static_cast<std::uint16_t>(port)};
        threadTourne = true;
        threadConnect = std::thread(&Online::connectClient, this);
    }
    std::cerr << "Fin initialisation mode online" << std::endl;
}

void Online::lobbyThreads(Chat* c)
{
    std::cerr << "Premier lancement des threads" << std::endl;
    {
        std::lock_guard<std::mutex> lock(verrou);
        chat = c;
    }
    if (m_sock < 0 || threadSend.joinable())
        return;
    threadTourne = true;
    threadSend = std::thread(&Online::sendData, this);
    threadRecieve = std::thread(&Online::recieveData, this);
}

void Online::envoyer(const Adresse& vers, const infosSocket& d)
{
    unsigned char octets[datagram::kTaille];
    datagram::encoder(d, octets);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(vers.port);
    a.sin_addr.s_addr = htonl(vers.ip);
    // A lost datagram is not reported: the next period sends fresh values.
    ::sendto(m_sock, octets, sizeof octets, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

void Online::connectClient()
{
    EtatConnexion etat;
    while (threadTourne) {
        Sorties out;
        bool encore = false;
        {
            std::lock_guard<std::mutex> lock(verrou);
            encore = protocole::passeConnexion(*this, etat, GTemps::now(), out);
        }
        for (const Sortant& s : out)
            envoyer(s.vers, s.d);
        if (!encore)
            break;
        dormir(20);
    }
    std::cerr << "Fin connection" << std::endl;
}

void Online::sendData()
{
    EtatEnvoi etat;
    while (threadTourne) {
        Sorties out;
        {
            std::lock_guard<std::mutex> lock(verrou);
            protocole::passeEnvoi(*this, etat, GTemps::now(), out);
        }
        for (const Sortant& s : out)
            envoyer(s.vers, s.d);
        dormir(20);
    }
    infosSocket depart;
    bool client = false;
    {
        std::lock_guard<std::mutex> lock(verrou);
        client = !playerList.empty() && playerList.front().id != 0;
        depart = protocole::rapportDepart(*this);
    }
    if (client)
        envoyer(hote, depart);
    std::cerr << "thread Send exit successful" << std::endl;
}

void Online::recieveData()
{
    EtatReception etat;
    unsigned char octets[512];
    // Refused datagrams are reported at most once a second, with how many were refused.
    Minuterie dernierRefus;
    int refuses = 0;
    while (threadTourne) {
        sockaddr_in de{};
        socklen_t n = sizeof de;
        const ssize_t lu = ::recvfrom(m_sock, octets, sizeof octets, 0, reinterpret_cast<sockaddr*>(&de), &n);
        if (lu < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                dormir(kAttenteReceptionMs);
            continue;
        }
        const Adresse source{ntohl(de.sin_addr.s_addr), ntohs(de.sin_port)};
        if (!m_serveur && source != hote)
            continue;
        infosSocket d;
        std::string raison;
        if (!datagram::decoder(octets, static_cast<std::size_t>(lu), d, &raison)) {
            ++refuses;
            if (dernierRefus.passe(GTemps::now(), 1000)) {
                dernierRefus.reset(GTemps::now());
                std::cerr << "datagram from " << source.texte() << " dropped: " << raison;
                if (refuses > 1)
                    std::cerr << " (" << refuses << " dropped since the last report)";
                std::cerr << std::endl;
                refuses = 0;
            }
            continue;
        }
        Sorties out;
        {
            std::lock_guard<std::mutex> lock(verrou);
            protocole::recevoir(*this, etat, d, source, GTemps::now(), out);
        }
        for (const Sortant& s : out)
            envoyer(s.vers, s.d);
        dormir(5);
    }
    std::cerr << "thread Recieve exit successful" << std::endl;
}

void Online::fermer()
{
    if (!m_active)
        return;
    std::cout << "Fermeture des sockets et threads." << std::endl;
    // Every thread sees the flag within one receive time-out and ends; the
    // socket is closed only once none of them can use it.
    threadTourne = false;
    if (threadConnect.joinable())
        threadConnect.join();
    if (threadSend.joinable())
        threadSend.join();
    if (threadRecieve.joinable())
        threadRecieve.join();
    if (m_sock >= 0)
        ::close(m_sock);
    m_sock = -1;
    m_active = false;
    m_serveur = false;
    playerF = false;
    std::lock_guard<std::mutex> lock(verrou);
    playerList.clear();
    killList.clear();
    msgList.clear();
    objRecus.clear();
    objToSend.clear();
    reservations.clear();
    players = nullptr;
}

void Online::setStatus(int s)
{
    std::lock_guard<std::mutex> lock(verrou);
    objectf.status = s;
}

void Online::setObjectif(int type, int but, int value)
{
    std::lock_guard<std::mutex> lock(verrou);
    objectf.type = type;
    objectf.but = but;
    objectf.value = value;
    objectf.nextMap.clear();
}

void Online::resetTime()
{
    std::lock_guard<std::mutex> lock(verrou);
    elapsedTime.reset();
}

void Online::resetStats()
{
    std::lock_guard<std::mutex> lock(verrou);
    for (player& p : playerList) {
        p.kills = 0;
        p.death = 0;
    }
    winGame = false;
}

void Online::startThreads(std::vector<Objet*>* orvane)
{
    if (!m_active)
        return;
    std::cerr << "2e Création des threads" << std::endl;
    std::lock_guard<std::mutex> lock(verrou);
    players = orvane;
}

void Online::checkObjAtteint(Chat* c)
{
    std::string annonce;
    {
        std::lock_guard<std::mutex> lock(verrou);
        if (objectf.status == 2 && !winner.empty())
            return;
        winner.clear();
        bool atteint = false;
        if (objectf.but == 0) {
            for (const player& p : playerList)
                if (p.kills >= objectf.value) {
                    atteint = true;
                    winner = p.name;
                }
        } else if (objectf.but == 1 || objectf.but == -1) {
            elapsedTime.couler();
            atteint = winGame || (objectf.but == 1 && elapsedTime.timePast() >= objectf.value * 60000LL);
            // The most kills wins; a tie goes to the later record.
            if (!playerList.empty()) {
                const player* meilleur = &playerList.front();
                for (const player& p : playerList)
                    if (p.kills >= meilleur->kills)
                        meilleur = &p;
                winner = meilleur->name;
            }
        }
        if (!atteint || !m_serveur)
            return;
        objectf.status = 2;
        objectf.finishedSince.reset();
        if (!(objectf.but == -1 && objectf.type == 3))
            annonce = winner + " won!\n";
    }
    // The chat takes its own lock; never while holding ours.
    if (!annonce.empty() && c != nullptr)
        c->newMessage(annonce, -2);
}

// The states travel with the network threads; until a match has them there
// is nothing to send and nothing received.
void Online::objetsUpdate(std::vector<Objet*>* /*toSend*/) {}

void Online::aKillB(int a, int b, int h)
{
    std::lock_guard<std::mutex> lock(verrou);
    if (killList.empty()) {
        kill k;
        k.idkiller = a;
        k.iddead = b;
        k.how = h;
        if (!playerList.empty())
            k.sendA.push_back(playerList.front().id);
        killList.push_back(k);
    }
    // The host killing himself loses a kill.
    if (m_serveur && a == 0 && b == 0 && !playerList.empty())
        --playerList.front().kills;
}

void Online::win() { winGame = true; }

bool Online::won() const { return winGame; }

void Online::iniStats(int /*largeur*/, int /*hauteur*/, const char* /*font*/)
{
    statini = true;
}

void Online::drawStats(bool /*inGame*/) {}

std::string Online::typeIntToString(int t)
{
    switch (t) {
    case 0: return "deathmatch";
    case 1: return "coop";
    case 2: return "campagne";
    case 3: return "survival";
    default: return "--";
    }
}

std::string Online::butIntToString(int t)
{
    switch (t) {
    case 0: return "First to x kills";
    case 1: return "End after x minutes";
    default: return "--";
    }
}

std::string Online::killMsg(const std::string& killer, const std::string& dead, int how)
{
    const bool self = killer == dead;
    switch (how) {
    case 0: return killer + (self ? " commited suicide. Pity!" : " killed " + dead + ".");
    case 1: return killer + " punched " + dead + " to death.";
    case 2: return killer + " rolled over " + dead + ".";
    case 3: return killer + (self ? " exploded himself. Tragic!" : " exploded " + dead + "'s face.");
    case 4: return killer + (self ? " shot himself. Misfortune!" : " shot " + dead + ".");
    case 5: return killer + " blew " + dead + " up.";
    case 6: return killer + " murdered " + dead + ". Traitor!";
    case 7: return killer + " burned " + dead + " to death.";
    default: return killer;
    }
}
