#include "engine/Gmodel.h"

void Gmodel::initialiser() {}

void Gmodel::delAll() {}
