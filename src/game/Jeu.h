#ifndef ORVANE_GAME_JEU_H
#define ORVANE_GAME_JEU_H

#include <string>

class Aldisplay;
class Chat;
class Gmodel;
class Gsounds;
class Gtexture;
class Online;
class World;

// The game screen: plays a map frame by frame until the player leaves it.
class Jeu
{
public:
    Jeu() = default;
    Jeu(const Jeu&) = delete;
    Jeu& operator=(const Jeu&) = delete;

    // Plays map; leaves the next command in para.
    void jouer();

    std::string map;                 // the map played, without ".txt"
    std::string para = "ras";        // the next command for the start-up loop
    std::string m_nextmap;           // the map after a won challenge level
    std::string m_mode = "perso";    // the game mode

    // Services, owned by the start-up.
    Aldisplay* aldisplay = nullptr;
    Gtexture* gtext = nullptr;
    Gmodel* models = nullptr;
    Gsounds* gsounds = nullptr;
    Online* online = nullptr;
    Chat* chat = nullptr;
    World* world = nullptr;
};

#endif
