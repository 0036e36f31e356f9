#include "engine/Gsounds.h"

void Gsounds::initialiser() {}

void Gsounds::fermer() {}
