// orvane-assemble <content dir> <runtime dir>: fills the directory the game
// runs from, keeping every file the player changed there.

#include "assemble/Assemble.h"

#include <iostream>

int main(int argc, char** argv)
{
    return assemble::runAssembler(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
