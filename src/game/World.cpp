#include "game/World.h"

#include <fstream>
#include <iostream>

void World::loadAll()
{
    std::ifstream in(fichier_save);
    if (!in) {
        std::cerr << "can't open file (world objets)" << std::endl;
        return;
    }
    std::cerr << "Fin du chargement du world!" << std::endl;
}
