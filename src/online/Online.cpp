#include "online/Online.h"

#include "engine/DataPath.h"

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
