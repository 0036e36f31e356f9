/*
 * Keeps the loaded textures as raw owning pointers in two lists: the current one, searched by path
 * or index, and those loadAll has set aside. A texture lives until destroyAll, which the
 * destructor, delAll and reinitialiser share; only delAll has the GL names released with the
 * records. loadAll rebuilds the current list from the texture folders and reuses records already
 * loaded, so indexes change there while pointers stay valid.
 */
#include "engine/Gtexture.h"

#include "engine/DataPath.h"
#include "engine/ListFolder.h"
#include "engine/Texture.h"

#include <algorithm>
#include <iostream>

namespace {

// Case-sensitive, so addFrom tests ".JPG" and ".jpg" separately.
bool contains(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

// Paths are compared whole and case-sensitively: a ground texture missing from these three lists
// sounds like rock.
const char* const kDirt[] = {
    "data/textures/herbe.jpg",      "data/textures/herbe.JPG",       "data/textures/plank.jpg",
    "data/textures/herbeterre.jpg", "data/textures/terrefonce.jpg",  "data/textures/leaf1.jpg",
    "data/textures/carpet_red.jpg", "data/textures/snow.jpg",
};
const char* const kWood[] = {
    "data/textures/floor.jpg",        "data/textures/ecorce.jpg",       "data/textures/souche.jpg",
    "data/textures/caisse.jpg",       "data/textures/wood2.jpg",        "data/textures/wood.jpg",
    "data/textures/crate.jpg",        "data/textures/ecorce2.jpg",      "data/textures/ecorce3.jpg",
    "data/textures/wood_plank2r.png", "data/textures/wood_plank2.png",  "data/textures/wood_plank3r.png",
    "data/textures/wood_plank3.png",
};
const char* const kMetal[] = {
    "data/textures/metal.jpg",       "data/textures/metal2.jpg",      "data/textures/metal2.tga",
    "data/textures/metal3.jpg",      "data/textures/metal4.jpg",      "data/textures/grille.png",
    "data/textures/black_metal.jpg", "data/textures/danger2.jpg",     "data/textures/danger3.jpg",
    "data/textures/metal_plate.jpg", "data/textures/metal_symbol.png",
};

// N is deduced from the array itself, so a list can grow with no count to update.
template <size_t N>
bool inList(const std::string& text, const char* const (&list)[N])
{
    return std::find(std::begin(list), std::end(list), text) != std::end(list);
}

} // namespace

Gtexture::Gtexture()
{
    m_textures.push_back(new Texture("data/red.jpg"));
}

Gtexture::~Gtexture()
{
    // The GL context may already be gone at this point: free the records only.
    destroyAll(false);
}

void Gtexture::addTexture(const std::string& c)
{
    if (getTexture(c))
        return;
    Texture* texture = new Texture(c);
    // Set after construction, so the Texture constructor runs without a pointer to this cache.
    texture->setGtext(this);
    m_textures.push_back(texture);
}

Texture* Gtexture::getTexture(const std::string& c) const
{
    for (Texture* t : m_textures)
        if (t->getChemin() == c)
            return t;
    return nullptr;
}

Texture* Gtexture::getTexture(unsigned index) const
{
    return index < m_textures.size() ? m_textures[index] : nullptr;
}

// The lists are tried in the order dirt, wood, metal, and rock is the fallback.
// "data/textures/snow.jpg" with num 2 gives "data/sounds/walkdirt2.wav"; the two water names are
// not paths but serve as the kind themselves.
std::string Gtexture::getSoundGround(const std::string& text, int num)
{
    std::string kind = "walkrock";
    if (inList(text, kDirt))
        kind = "walkdirt";
    else if (inList(text, kWood))
        kind = "walkwood";
    else if (inList(text, kMetal))
        kind = "walkmetal";
    else if (text == "walkwater" || text == "swimwater")
        kind = text;
    return "data/sounds/" + kind + std::to_string(num) + ".wav";
}

void Gtexture::loadAll()
{
    // Start a new list; textures already loaded are moved over instead of
    // loaded twice, the others wait in m_forgotten so holders stay valid.
    std::vector<Texture*> old;
    // The swap leaves m_textures empty, so getTexture in addFrom finds only what this pass has
    // already listed.
    old.swap(m_textures);

    auto addFrom = [&](const std::string& folder, bool anyPicture) {
        for (const std::string& name : listFolder(folder)) {
            const bool picture = anyPicture ? (contains(name, ".JPEG") || contains(name, ".JPG") ||
                                               contains(name, ".jpg") || contains(name, ".png"))
                                            : contains(name, ".png");
            if (!picture)
                continue;
            const std::string path = folder + "/" + name;
            if (name.find_first_of(" \t\r\n") != std::string::npos) {
                // Map lines are blank-separated: such a name could not be written back.
                std::cerr << "texture " << printable(path) << " skipped: its name holds a blank" << std::endl;
                continue;
            }
            if (getTexture(path))
                continue;
            auto kept = std::find_if(old.begin(), old.end(), [&](Texture* t) { return t->getChemin() == path; });
            if (kept != old.end()) {
                m_textures.push_back(*kept);
                // The record must leave old once it is listed again: in both lists it would be
                // deleted twice by destroyAll.
                old.erase(kept);
            } else {
                addTexture(path);
            }
        }
    };
    addFrom("data/textures", true);
    for (const char* folder : {"data/textures/objs", "data/textures/mode", "data/textures/terrain",
                               "data/textures/signes"})
        addFrom(folder, false);

    // What remains in old was not met in the folders, such as the constructor's "data/red.jpg".
    // getTexture does not search m_forgotten.
    m_forgotten.insert(m_forgotten.end(), old.begin(), old.end());
}

// With deleteNames true the context that made the names must still be current. Every pointer
// handed out earlier is invalid afterwards.
void Gtexture::destroyAll(bool deleteNames)
{
    for (std::vector<Texture*>* list : {&m_textures, &m_forgotten}) {
        for (Texture* t : *list) {
            if (deleteNames)
                t->release();
            // Cleared before the delete, so getLastBind cannot return a freed texture.
            if (lastBind == t)
                lastBind = nullptr;
            delete t;
        }
        list->clear();
    }
}

void Gtexture::delAll()
{
    destroyAll(true);
}

void Gtexture::reinitialiser()
{
    for (std::vector<Texture*>* list : {&m_textures, &m_forgotten})
        for (Texture* t : *list)
            t->forget();
    // The names went with the old context; deleting them now could hit equal numbers given out by
    // the new one.
    destroyAll(false);
    m_textures.push_back(new Texture("data/textures/red.jpg"));
    lastBind = nullptr;
}
