#include "online/Online.h"

#include "engine/DataPath.h"
#include "online/Chat.h"

#include <iostream>

void Online::initialiser(const std::string& name, const std::string& ipS, int port, int /*temps*/)
{
    playerF = false;
    std::cerr << "Initialisation du mode online coté " << (m_serveur ? "serveur." : "client.")
              << " ip: " << printable(ipS) << ", port: " << port << std::endl;
    std::lock_guard<std::mutex> lock(verrou);
    playerList.clear();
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
    std::cerr << "Fin initialisation mode online" << std::endl;
}

void Online::lobbyThreads(Chat* c)
{
    std::cerr << "Premier lancement des threads" << std::endl;
    chat = c;
    threadTourne = true;
}

void Online::fermer()
{
    if (!m_active)
        return;
    std::cout << "Fermeture des sockets et threads." << std::endl;
    threadTourne = false;
    m_active = false;
    m_serveur = false;
    playerF = false;
    std::lock_guard<std::mutex> lock(verrou);
    playerList.clear();
    killList.clear();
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
