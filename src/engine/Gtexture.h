#ifndef ORVANE_ENGINE_GTEXTURE_H
#define ORVANE_ENGINE_GTEXTURE_H

// Texture cache keyed by path; owns every texture it loaded.
class Gtexture
{
public:
    Gtexture() = default;
    Gtexture(const Gtexture&) = delete;
    Gtexture& operator=(const Gtexture&) = delete;

    // Destroys every cached texture.
    void delAll();
};

#endif
