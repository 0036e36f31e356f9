#include "game/Jeu.h"

#include <iostream>

void Jeu::jouer()
{
    std::cerr << "can't play " << map << ": playing maps is not in this build yet" << std::endl;
    para = "ras";
}
