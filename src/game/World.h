#ifndef ORVANE_GAME_WORLD_H
#define ORVANE_GAME_WORLD_H

#include <string>

// The player's progress, shared by the menu, the game loop, the hero and the HUD.
class World
{
public:
    World() = default;

    // Empties the progress lists and reads the save file fichier_save.
    void loadAll();

    bool winlvl = false;                         // the current level has been won
    std::string fichier_save = "data/save/save1.txt";
    std::string mode = "adventure";              // the game mode
};

#endif
