#include "engine/Gtexture.h"

void Gtexture::delAll() {}
