// The level objects' own readers on arbitrary bytes: every record of a kind
// with a class of its own (pick-ups, shapes, decorations, water, grass,
// ambient emitters) is read into that class, asked what the game asks every
// frame, and written back; once written, reading and writing again must not
// change the text, and writing must not change the object.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/TokenReader.h"
#include "objects/ObjectTypes.h"
#include "support/ModelCaches.h"
#include "world/FTypes.h"
#include "world/Objet.h"

namespace {

using fuzzsupport::QuietErrors;
using Caches = testsupport::ModelCaches;

bool niveau(const std::string& type)
{
    for (const char* n : {"rock", "eau", "decor", "cylindre", "cone", "bonus", "ambient", "herbe"})
        if (type == n)
            return true;
    return false;
}

std::unique_ptr<Objet> creer(const std::string& type, Caches& c)
{
    std::vector<Objet*> un;
    addFType(type, un);
    std::unique_ptr<Objet> o(un.front());
    o->setGtexture(&c.textures);
    o->setGmodels(&c.models);
    o->setType(type);
    return o;
}

std::string relire(const std::string& record)
{
    TokenReader in(record + " @", "again.txt");
    std::string at, t;
    if (!in.next(at) || !in.next(t) || at != "@" || t.size() < 2)
        std::abort();
    Caches c;
    std::unique_ptr<Objet> o = creer(t.substr(0, t.size() - 1), c);
    o->readObj(in);
    return o->ecrireObj();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietErrors quiet;
    static const bool prets = (registerObjectTypes(), true);
    (void)prets;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TokenReader in(text, "fuzz.txt");
    std::string token;
    int records = 0;
    while (in.next(token) && records < 300) {
        if (token != "@")
            continue;
        std::string type;
        if (!in.next(type) || type.size() < 2)
            continue;
        type.pop_back();
        if (!niveau(type))
            continue;
        ++records;
        Caches c;
        std::unique_ptr<Objet> o = creer(type, c);
        o->readObj(in);
        const std::string ligne = o->ecrireObj();
        if (o->ecrireObj() != ligne)
            std::abort();
        // What the game asks of them during play, with a swimmer and a hero.
        Objet hero;
        hero.setType("heros");
        hero.setID(1);
        hero.setPhysik(true);
        hero.setPos(o->getPos());
        o->updateTime(1);
        o->specific(&hero, 0);
        o->specific(&hero, 1);
        o->specific(&hero, 2);
        o->specific(nullptr, 0);
        o->specificBool(1);
        o->specificString(1);
        o->perdreVie(1);
        o->setPos(o->getPos());
        fuzzsupport::exigerStable(ligne, relire);
    }
    return 0;
}
