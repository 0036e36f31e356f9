#ifndef ORVANE_TESTS_MODELCACHES_H
#define ORVANE_TESTS_MODELCACHES_H

#include "engine/Gmodel.h"
#include "engine/Gtexture.h"

namespace testsupport {

// The texture and model caches wired together as the game wires them, for
// code that reads records without a window (textures keep their path, models
// their name). Both are emptied at the end, the models first.
struct ModelCaches
{
    Gtexture textures;
    Gmodel models;

    ModelCaches()
    {
        models.setGtext(&textures);
        models.initialiser();
    }
    ~ModelCaches()
    {
        models.delAll();
        textures.delAll();
    }
    ModelCaches(const ModelCaches&) = delete;
    ModelCaches& operator=(const ModelCaches&) = delete;
};

} // namespace testsupport

#endif
