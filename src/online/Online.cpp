#include "online/Online.h"

#include "engine/Aldisplay.h"
#include "engine/DataPath.h"
#include "engine/Texture.h"
#include "online/Chat.h"

#include "online/Protocole.h"
#include "platform/Journal.h"
#include "world/Objet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unordered_map>

namespace {

constexpr int kAttenteReceptionMs = 100;  // a blocked receive wakes this often to see the run flag

void dormir(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

constexpr std::size_t kFileMaxLocale = 256;  // longest object or kill queue kept

float borne(double x)
{
    const double m = static_cast<double>(datagram::kValeurMax);
    return static_cast<float>(x != x ? 0.0 : (x > m ? m : (x < -m ? -m : x)));
}

// The object-state datagram of o, sent by player moi.
infosSocket etatObjet(const Objet* o, int moi)
{
    infosSocket d;
    d.type = datagram::kEtatObjet;
    const Vector3D p = o->getPos();
    d.variable[0] = borne(p.X);
    d.variable[1] = borne(p.Y);
    d.variable[2] = borne(p.Z);
    d.variable[3] = borne(o->getRZ());
    d.variable[4] = borne(o->getVie());
    d.variable[5] = borne(o->getId());
    const Vector3D dir = o->getDir();
    d.variable[6] = borne(dir.X);
    d.variable[7] = borne(dir.Y);
    d.variable[8] = borne(dir.Z);
    d.variable[20] = datagram::reel(moi);
    return d;
}

// The developer's trace of the mechanisms (ORVANE_TRACE_MECHANISMS): a bonus
// taken or a gate opened by another player's state, with the sender's id.
void tracerEtatRecu(const infosSocket& d, const char* genre, int id, const char* effet)
{
    static const bool actif = std::getenv("ORVANE_TRACE_MECHANISMS") != nullptr;
    if (actif)
        std::cerr << "online: " << genre << " " << id << " " << effet << " by player "
                  << static_cast<int>(d.variable[20]) << "'s state" << std::endl;
}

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
        absents.clear();
        numerosLignes.clear();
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
        carte = map != nullptr ? *map : std::string();
        m_avecHote = AvecHote::Joint;
        reception = Reception();
        ecouteHote = EcouteHote();
        refusHote.clear();
        carteHoteRefusee = false;
        carteRefusee.clear();
        nbHeros = 0;
        attenteHote.reset();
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
    m_sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_sock < 0)
        return echec(std::string("cannot open a UDP socket: ") + std::strerror(errno));
    timeval attente{};
    attente.tv_usec = kAttenteReceptionMs * 1000;
    setsockopt(m_sock, SOL_SOCKET, SO_RCVTIMEO, &attente, sizeof attente);
    // Room for a burst: what waits is drained as fast as it comes.
    const int tampon = 1 << 20;
    setsockopt(m_sock, SOL_SOCKET, SO_RCVBUF, &tampon, sizeof tampon);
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
    // A client's system lines are its own notices; the host's go to every client.
    if (c != nullptr)
        c->setNotesPropres(!m_serveur);
    if (m_sock < 0 || threadSend.joinable())
        return;
    // A host restarted numbers its lines from the start again: what the log
    // holds from an earlier link does not hide them.
    if (c != nullptr)
        c->nouveauLien();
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
    journal::ligne("Fin connection");
}

void Online::sendData()
{
    EtatEnvoi etat;
    Minuterie passePrecedente;
    while (threadTourne) {
        Sorties out;
        {
            std::lock_guard<std::mutex> lock(verrou);
            const unsigned now = GTemps::now();
            // A pass comes every 20 ms or so: one much later means that this
            // side did not run meanwhile, and what the others sent then
            // waits unread in the socket. That while is nobody's silence.
            if (passePrecedente.arme && now - passePrecedente.debut >= protocole::kArret) {
                journal::Ligne() << "online: this side stood still for " << (now - passePrecedente.debut)
                                 << " ms; nobody's silence counts it";
                protocole::oublierArret(*this, now - passePrecedente.debut, now);
            }
            passePrecedente.reset(now);
            protocole::passeEnvoi(*this, etat, now, out);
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
    journal::ligne("thread Send exit successful");
}

void Online::recieveData()
{
    EtatReception etat;
    unsigned char octets[512];
    // Refused datagrams are reported at most once a second, with how many were refused.
    journal::Repetition refus;
    // What waits in the socket is drained without a pause: a flood from one
    // address is read and dropped as fast as it comes, so the datagrams of
    // the real players behind it are never left to go stale.
    while (threadTourne) {
        sockaddr_in de{};
        socklen_t n = sizeof de;
        const ssize_t lu = ::recvfrom(m_sock, octets, sizeof octets, 0, reinterpret_cast<sockaddr*>(&de), &n);
        if (lu < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A wait that ended with nothing: this side is not behind.
                const unsigned t = GTemps::now();
                if (rienEnAttente()) {
                    std::lock_guard<std::mutex> lock(verrou);
                    protocole::receptionAJour(*this, t);
                }
            } else if (errno != EINTR) {
                dormir(kAttenteReceptionMs);
            }
            continue;
        }
        const Adresse source{ntohl(de.sin_addr.s_addr), ntohs(de.sin_port)};
        if (!m_serveur && source != hote)
            continue;
        infosSocket d;
        std::string raison;
        if (!datagram::decoder(octets, static_cast<std::size_t>(lu), d, &raison)) {
            if (refus.ecrire(GTemps::now()))
                journal::ligne("datagram from " + source.texte() + " dropped: " + raison + refus.suffixe());
            continue;
        }
        Sorties out;
        {
            std::lock_guard<std::mutex> lock(verrou);
            ++m_prisesReception;
            protocole::recevoir(*this, etat, d, source, GTemps::now(), out);
            // Caught up when nothing more waits: everything that came before
            // this tick has been handled. Until then nobody's silence runs on.
            const unsigned t = GTemps::now();
            if (rienEnAttente())
                protocole::receptionAJour(*this, t);
        }
        ++m_traites;
        for (const Sortant& s : out)
            envoyer(s.vers, s.d);
    }
    journal::ligne("thread Recieve exit successful");
}

bool Online::rienEnAttente() const
{
    // A datagram of any length, the empty one included, waits when a peek sees it.
    unsigned char octet = 0;
    const ssize_t n = ::recv(m_sock, &octet, sizeof octet, MSG_PEEK | MSG_DONTWAIT);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

void Online::compterDatagrammeSousVerrou()
{
    m_parPrise = m_prisesReception == m_priseDuDernier ? m_parPrise + 1 : 1;
    m_priseDuDernier = m_prisesReception;
    if (m_parPrise > m_parPrisePire)
        m_parPrisePire = m_parPrise;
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
    absents.clear();
    numerosLignes.clear();
    nbHeros = 0;
    m_avecHote = AvecHote::Joint;
    reception = Reception();
    ecouteHote = EcouteHote();
}

bool Online::perdreHote()
{
    if (m_avecHote != AvecHote::Joint)
        return false;
    m_avecHote = AvecHote::Seul;
    return true;
}

void Online::etreRenvoye() { m_avecHote = AvecHote::Renvoye; }

bool Online::retrouverHote()
{
    if (m_avecHote != AvecHote::Seul)
        return false;
    m_avecHote = AvecHote::Joint;
    return true;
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
    // Another goal is another match: its clock starts again.
    elapsedTime.reset();
}

void Online::resetTime()
{
    std::lock_guard<std::mutex> lock(verrou);
    winner.clear();
    elapsedTime.reset();
}

int Online::tempsMatch()
{
    elapsedTime.couler();
    return elapsedTime.timePast();
}

void Online::setTempsMatch(int ms) { elapsedTime.setTimePast(ms); }

void Online::setCarte(const std::string& c)
{
    std::lock_guard<std::mutex> lock(verrou);
    carte = c;
}

std::string Online::carteConnexion()
{
    std::lock_guard<std::mutex> lock(verrou);
    return carte;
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
    nbHeros = orvane != nullptr ? static_cast<int>(orvane->size()) : 0;
}

void Online::echangerHeros(std::vector<Objet*>& heros)
{
    std::lock_guard<std::mutex> lock(verrou);
    nbHeros = static_cast<int>(heros.size());
    const int n = nbHeros;
    auto heros_ = [&heros, n](int k) -> Objet* { return k >= 0 && k < n ? heros[static_cast<std::size_t>(k)] : nullptr; };
    for (std::size_t i = 0; i < playerList.size(); ++i) {
        player& p = playerList[i];
        Objet* h = heros_(i == 0 ? 0 : p.idObj);
        if (i > 0 && (p.idObj < 1 || !p.lien.actif() || p.id == -3))
            h = nullptr;
        if (h == nullptr) {
            p.aInstantane = false;
            continue;
        }
        // Only a running match moves the copies: once it is over every hero
        // keeps its last place and look until the lobby.
        if (i > 0 && p.etatNeuf && objectf.status == 1)
            protocole::appliquerHeros(h, p.etat);
        if (i > 0)
            p.etatNeuf = false;
        p.instantane = infosSocket();
        protocole::remplirHeros(p.instantane, h);
        p.aInstantane = true;
    }
}

void Online::viderObjets()
{
    std::lock_guard<std::mutex> lock(verrou);
    objToSend.clear();
    objRecus.clear();
}

void Online::finMatch()
{
    std::lock_guard<std::mutex> lock(verrou);
    // What was queued for this match's objects means nothing to the next.
    objToSend.clear();
    objRecus.clear();
    nbHeros = 0;
    for (std::size_t i = 0; i < playerList.size(); ++i) {
        player& p = playerList[i];
        p.aInstantane = false;
        p.etatNeuf = false;
        if (i > 0)
            p.idObj = -1;
    }
}

void Online::checkObjAtteint(Chat* c)
{
    std::string annonce;
    {
        std::lock_guard<std::mutex> lock(verrou);
        if (objectf.status == 2 && !winner.empty())
            return;
        winner.clear();
        const int but = butEnVigueur();
        bool atteint = false;
        if (but == 0) {
            for (const player& p : playerList)
                if (p.kills >= objectf.value) {
                    atteint = true;
                    winner = p.name;
                }
        } else if (but == 1 || but == -1) {
            elapsedTime.couler();
            atteint = winGame || (but == 1 && elapsedTime.timePast() >= objectf.value * 60000LL);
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
        objToSend.clear();
        objRecus.clear();
        if (!(but == -1 && objectf.type == 3))
            annonce = winner + " won!\n";
        // The chat takes its lock second.
        if (!annonce.empty() && c != nullptr)
            c->newMessage(annonce, -2);
    }
}

void Online::objetsUpdate(std::vector<Objet*>* toSend, std::vector<infosSocket>* inconnus)
{
    if (toSend == nullptr)
        return;
    std::lock_guard<std::mutex> lock(verrou);
    // Object states belong to a running match: once it is over (or before it
    // starts) nothing is queued or applied, and what waits is dropped, so
    // that none of it reaches the objects of the next map.
    if (objectf.status != 1) {
        objToSend.clear();
        objRecus.clear();
        return;
    }
    const int moi = playerList.empty() ? 0 : playerList.front().id;
    lastCheckObjs.couler();
    if (lastCheckObjs.ecouler(100)) {
        lastCheckObjs.reset();
        for (Objet* o : *toSend) {
            if (o == nullptr || o->getStatic() || !o->needSend)
                continue;
            o->needSend = false;
            const int id = static_cast<int>(o->getId());
            bool enAttente = false;
            // A state still waiting goes out again to every other player, as it
            // was queued. This side keeps its place in the list: without it the
            // entry of a game of two would never be complete and would wait,
            // blocking every later state of the object, for ever.
            for (infoObjSent& e : objToSend)
                if (e.idObj == id) {
                    e.sendA.assign(1, moi);
                    enAttente = true;
                }
            if (enAttente || objToSend.size() >= kFileMaxLocale)
                continue;
            infoObjSent e;
            e.idObj = id;
            e.sendA.push_back(moi);
            e.infosObjToSend = etatObjet(o, moi);
            objToSend.push_back(e);
        }
    }
    // The objects by number, once a drain: a drain's states are matched in
    // time that grows with the states plus the objects, not their product.
    std::unordered_map<int, std::vector<Objet*>> parNumero;
    if (!objRecus.empty())
        for (Objet* o : *toSend)
            if (o != nullptr && !o->getStatic())
                parNumero[static_cast<int>(o->getId())].push_back(o);
    for (const infosSocket& d : objRecus) {
        const int id = static_cast<int>(d.variable[5]);
        bool trouve = false;
        const auto memes = id < 0 ? parNumero.end() : parNumero.find(id);
        if (memes == parNumero.end()) {
            if (inconnus != nullptr)
                inconnus->push_back(d);
            continue;
        }
        for (Objet* o : memes->second) {
            trouve = true;
            o->setPos(Vector3D(d.variable[0], d.variable[1], d.variable[2]));
            o->setRZ(d.variable[3]);
            o->setDirecteur(Vector3D(d.variable[6], d.variable[7], d.variable[8]));
            const int vie = static_cast<int>(d.variable[4]);
            if (vie < o->getVie())
                o->perdreVie(o->getVie() - vie);
            o->setVie(vie);
            const std::string& genre = o->getType();
            if (genre == "bonus") {
                o->specific(static_cast<Objet*>(nullptr), 0);
                tracerEtatRecu(d, "bonus", id, "taken");
            } else if (genre == "porte") {
                o->specific(static_cast<Objet*>(nullptr), 1);
                tracerEtatRecu(d, "gate", id, "opens");
            } else if (genre == "monstre" && d.variable[kChampDescription] == 0) {
                // A slime's own state is its jump; a description only places it.
                const std::string espece = o->specificString(1);
                if (espece == "redslime" || espece == "slime")
                    o->specific(static_cast<Objet*>(nullptr), 4);
            }
            // The host passes the state on to the players other than its sender.
            if (m_serveur && playerList.size() > 2 && objToSend.size() < kFileMaxLocale) {
                infoObjSent e;
                e.idObj = id;
                e.sendA = {0, static_cast<int>(d.variable[20])};
                e.infosObjToSend = d;
                objToSend.push_back(e);
                o->needSend = false;
            }
        }
        if (!trouve && inconnus != nullptr)
            inconnus->push_back(d);
    }
    objRecus.clear();
}

void Online::decrireObjet(const Objet* o)
{
    if (o == nullptr)
        return;
    std::lock_guard<std::mutex> lock(verrou);
    if (objectf.status != 1)
        return;
    const int id = static_cast<int>(o->getId());
    // A state of this object still waiting goes first; this one would only repeat it.
    for (const infoObjSent& e : objToSend)
        if (e.idObj == id)
            return;
    if (objToSend.size() >= kFileMaxLocale)
        return;
    const int moi = playerList.empty() ? 0 : playerList.front().id;
    infoObjSent e;
    e.idObj = id;
    e.sendA.push_back(moi);
    e.infosObjToSend = etatObjet(o, moi);
    e.infosObjToSend.variable[kChampDescription] = 1.0f;
    objToSend.push_back(e);
}

void Online::heroEnVie()
{
    std::lock_guard<std::mutex> lock(verrou);
    m_mortSignalee = false;
}

void Online::aKillB(int a, int b, int h)
{
    std::lock_guard<std::mutex> lock(verrou);
    // The game reports a dead hero on every frame a damage zone still touches
    // him: only the first report of a death counts.
    if (m_mortSignalee)
        return;
    m_mortSignalee = true;
    // Kills the host relays for the clients may be waiting too: this one is
    // queued behind them, not lost.
    if (killList.size() >= kFileMaxLocale)
        killList.erase(killList.begin());
    kill k;
    k.idkiller = a;
    k.iddead = b;
    k.how = h;
    if (!playerList.empty())
        k.sendA.push_back(playerList.front().id);
    killList.push_back(k);
    if (!m_serveur)
        return;
    // The host killing himself loses a kill.
    if (a == 0 && b == 0 && !playerList.empty())
        --playerList.front().kills;
    std::string tueur, victime;
    for (const player& p : playerList) {
        if (p.id == a)
            tueur = p.name;
        if (p.id == b)
            victime = p.name;
    }
    if (a == -1 && objectf.type == 3)
        tueur = "Boss Zombie";
    if (chat != nullptr)
        chat->newMessage(killMsg(tueur, victime, h), -2);
}

void Online::win() { winGame = true; }

bool Online::won() const { return winGame; }

int Online::butEnVigueur() const
{
    // A kill or time goal needs a value of at least 1: without one (a
    // co-operative, survival or campaign game) the match ends only when
    // the game is won, never at its first frame.
    const int but = objectf.but;
    return (but == 0 || but == 1) && objectf.value < 1 ? -1 : but;
}

bool Online::finDeclaree()
{
    std::lock_guard<std::mutex> lock(verrou);
    // A win ends the matches whose goal is a time or none, as the objective
    // test reads it; a kill goal ends only by its kills.
    const int but = butEnVigueur();
    return objectf.status == 2 || (winGame && (but == 1 || but == -1));
}

void Online::iniStats(int largeur, int hauteur, const char* t)
{
    std::lock_guard<std::mutex> lock(verrou);
    m_statLargeur = largeur;
    m_statHauteur = hauteur;
    m_statFontChemin = t != nullptr ? t : "";
    if (!statini) {
        statini = true;
        stats.assign(kTextesStats, Texte());
        const struct { const char* texte; float x, y; } fixes[] = {
            {"", 0.3f, 0.8f},         {"Player", 0.3f, 0.75f}, {"Kills", 0.45f, 0.75f},
            {"Deaths", 0.6f, 0.75f}, {"", 0.3f, 0.85f},       {"", 0.55f, 0.85f},
        };
        for (int i = 0; i < kPremiereLigne; ++i) {
            stats[i].setTexte(fixes[i].texte);
            stats[i].setX(fixes[i].x);
            stats[i].setY(fixes[i].y);
        }
        stats[0].setTexte(carte);
    }
    // Built again for a new window: its size, and a font of the new GL context.
    preparerStats();
}

void Online::preparerStats()
{
    if (!statini)
        return;
    if (glContextReady() && (!m_statFont.loaded() || m_statFont.generation != Aldisplay::contextGeneration()))
        m_statFont.load(m_statFontChemin, 16);
    for (Texte& x : stats)
        x.ini(m_statLargeur, m_statHauteur, &m_statFont);
}

std::vector<Online::LigneStats> Online::lignesStats() const
{
    std::vector<LigneStats> lignes;
    const int moi = playerList.empty() ? -1 : playerList.front().id;
    for (const player& p : playerList)
        lignes.push_back(LigneStats{p.name, p.kills, p.death, p.id == moi});
    // Most kills first; a swap only for fewer kills, so equal counts keep
    // the order the exchange sort leaves them in.
    for (std::size_t i = 0; i + 1 < lignes.size(); ++i)
        for (std::size_t j = i + 1; j < lignes.size(); ++j)
            if (lignes[i].kills < lignes[j].kills)
                std::swap(lignes[i], lignes[j]);
    if (lignes.size() > static_cast<std::size_t>(kLignesStats))
        lignes.resize(kLignesStats);
    return lignes;
}

std::string Online::texteTemps(long long secondes)
{
    if (secondes < 0)
        secondes = 0;
    const long long minutes = secondes / 60;
    const long long reste = secondes % 60;
    return "Time: " + std::string(minutes < 10 ? "0" : "") + std::to_string(minutes) + ":" +
           (reste < 10 ? "0" : "") + std::to_string(reste);
}

void Online::drawStats(bool ig)
{
    std::lock_guard<std::mutex> lock(verrou);
    if (!drawstats && ig && objectf.status != 2)
        return;
    if (!statini)
        return;
    if (m_statFont.generation != Aldisplay::contextGeneration())
        preparerStats();
    glDisable(GL_DEPTH_TEST);
    elapsedTime.couler();
    stats[4].setTexte(texteTemps(elapsedTime.timePast() / 1000));
    stats[5].setTexte(std::to_string(playerList.size()) + " players");
    // The map of the connection now, the host's latest choice included.
    stats[0].setTexte(carte);
    for (int i = 0; i < kPremiereLigne; ++i)
        stats[i].draw(200, 115, 25);
    const std::vector<LigneStats> lignes = lignesStats();
    for (std::size_t r = 0; r < lignes.size(); ++r) {
        const float y = 0.7f - 0.05f * static_cast<float>(r);
        const std::string valeurs[3] = {lignes[r].nom, std::to_string(lignes[r].kills), std::to_string(lignes[r].morts)};
        const float xs[3] = {0.3f, 0.45f, 0.6f};
        for (int c = 0; c < 3; ++c) {
            Texte& x = stats[kPremiereLigne + 3 * r + c];
            x.setTexte(valeurs[c]);
            x.setX(xs[c]);
            x.setY(y);
            if (lignes[r].propre)
                x.draw(255, 127, 39);
            else
                x.draw(200, 115, 25);
        }
    }
    glEnable(GL_DEPTH_TEST);
}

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
