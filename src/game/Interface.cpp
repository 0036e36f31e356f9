#include "game/Interface.h"

void Interface::setFPS(bool f) { affFPS = f; }
