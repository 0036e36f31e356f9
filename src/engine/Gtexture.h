#ifndef ORVANE_ENGINE_GTEXTURE_H
#define ORVANE_ENGINE_GTEXTURE_H

#include <string>
#include <vector>

class Texture;

// Texture cache keyed by exact relative path; owns every texture it loaded
// and remembers which texture was bound last.
class Gtexture
{
public:
    // The first entry is made from "data/red.jpg" (before any GL context it
    // stays unloaded and has no cache pointer, so it is never bound).
    Gtexture();
    ~Gtexture();
    Gtexture(const Gtexture&) = delete;
    Gtexture& operator=(const Gtexture&) = delete;

    // Loads c into a new cached texture unless one with exactly that path is
    // cached; a picture that fails stays cached with name 0 (not retried).
    void addTexture(const std::string& c);
    // The cached texture with exactly this path, or null; never loads.
    Texture* getTexture(const std::string& c) const;
    // The texture at this position, or null past the end.
    Texture* getTexture(unsigned index) const;
    unsigned size() const { return static_cast<unsigned>(m_textures.size()); }

    void setLastBind(Texture* t) { lastBind = t; }
    Texture* getLastBind() const { return lastBind; }

    // "data/sounds/" + footstep kind of a ground texture + num + ".wav".
    static std::string getSoundGround(const std::string& text, int num);

    // Fills the cache with every picture of the texture folders, in folder
    // order, for the editor's texture chooser. Textures cached before and not
    // listed now are kept alive (objects may hold them) until delAll. Names
    // holding a blank are skipped: map lines could not hold them.
    void loadAll();
    // Destroys every cached texture (and the GL names) and empties the list.
    void delAll();
    // After a video mode change: the old context and its names are gone.
    // Forgets everything and makes a new first entry from "data/textures/red.jpg".
    void reinitialiser();

private:
    void destroyAll(bool deleteNames);

    std::vector<Texture*> m_textures;
    // Textures loadAll took out of the list; owned, freed by delAll.
    std::vector<Texture*> m_forgotten;
    Texture* lastBind = nullptr;
};

#endif
