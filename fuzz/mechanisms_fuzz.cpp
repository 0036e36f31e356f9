// The readers of the mechanisms a map drives every frame on arbitrary bytes:
// switches (with their scripts), spawners and turrets. Each record is read
// into its class and written back (reading and writing again must not change
// the text); then it is played on a hand-moved clock as the game plays it: a
// switch pressed, run by other switches and resumed after its wait, a
// spawner asked for permits with deaths reported, a turret offered heroes.
// A spawner never has more monsters alive than its bound, nor fewer than none.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "characters/Canon.h"
#include "characters/CharacterTypes.h"
#include "engine/GTemps.h"
#include "engine/TokenReader.h"
#include "mechanisms/MechanismTypes.h"
#include "mechanisms/Spawner.h"
#include "mechanisms/Switch.h"
#include "objects/ObjectTypes.h"
#include "support/ModelCaches.h"
#include "world/FTypes.h"
#include "world/Ids.h"
#include "world/Objet.h"

namespace {

using fuzzsupport::QuietErrors;
using Caches = testsupport::ModelCaches;

unsigned g_maintenant = 0;
unsigned horloge() { return g_maintenant; }

void verifier(bool condition)
{
    if (!condition)
        std::abort();
}

std::unique_ptr<Objet> creer(const std::string& type)
{
    std::vector<Objet*> un;
    addFType(type, un);
    std::unique_ptr<Objet> o(un.front());
    o->setType(type);
    return o;
}

std::string relire(const std::string& record)
{
    TokenReader in(record + " @", "again.txt");
    std::string at, t;
    if (!in.next(at) || !in.next(t) || at != "@" || t.size() < 2)
        std::abort();
    std::unique_ptr<Objet> o = creer(t.substr(0, t.size() - 1));
    o->readObj(in);
    return o->ecrireObj();
}

void jouerSwitch(Switch& s)
{
    // The switch, its target and a second switch its script may run, in a registry.
    Ids ids;
    Objet cible, heros;
    cible.setType("block");
    cible.setVie(10);
    heros.setType("heros");
    Switch autre;
    autre.setParametres(s.getParametres());
    ids.addId(&s, s.getId() != 0 ? s.getId() : 1);
    ids.addId(&autre, 0);
    if (s.getIdc() > 0 && ids.getObj(s.getIdc()) == nullptr)
        ids.addId(&cible, s.getIdc());
    s.setRep(&ids);
    autre.setRep(&ids);
    for (int i = 0; i < 4; ++i) {
        g_maintenant += 700;
        s.specific(&heros, 0);
        s.specific(nullptr, 3);
        autre.specific(&s, 3);
        s.handleTheWait();
        s.specific(nullptr, 2);
    }
    s.setRep(nullptr);
}

void jouerSpawner(Spawner& s)
{
    s.demarrerFenetre();
    for (int i = 0; i < 120; ++i) {
        g_maintenant += 100;
        s.specificBool(1);
        if (i % 7 == 0)
            s.specific(nullptr, 1);
        verifier(s.getNombreMonstre() >= 0 && s.getNombreMonstre() <= Spawner::kMaxVivants);
        s.specificString(1);
    }
}

void jouerCanon(Canon& c)
{
    Objet proche, loin;
    for (Objet* h : {&proche, &loin}) {
        h->setType("heros");
        h->setVie(3);
    }
    proche.setPos(c.getPos() + Vector3D(3, 0, 0));
    loin.setPos(c.getPos() + Vector3D(40, 0, 0));
    for (int i = 0; i < 6; ++i) {
        g_maintenant += 400;
        if (i == 3)
            proche.setVie(0);
        c.specific(&proche, 1);
        c.specific(&loin, 1);
        c.specificBool(1);
        // A dead hero is never kept as the target.
        verifier(c.getCible() == nullptr || c.getCible()->getVie() > 0);
    }
    c.giveCible(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietErrors quiet;
    static const bool prets = (registerObjectTypes(), registerCharacterTypes(), registerMechanismTypes(), true);
    (void)prets;
    GTemps::setClock(&horloge);
    g_maintenant = 100000;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TokenReader in(text, "fuzz.txt");
    std::string token;
    int records = 0;
    while (in.next(token) && records < 200) {
        if (token != "@")
            continue;
        std::string type;
        if (!in.next(type) || type.size() < 2)
            continue;
        type.pop_back();
        if (type != "switch" && type != "spawner" && type != "canon")
            continue;
        ++records;
        std::unique_ptr<Objet> o = creer(type);
        o->readObj(in);
        const std::string ligne = o->ecrireObj();
        fuzzsupport::exigerStable(ligne, relire);
        if (auto* s = dynamic_cast<Switch*>(o.get()))
            jouerSwitch(*s);
        else if (auto* sp = dynamic_cast<Spawner*>(o.get()))
            jouerSpawner(*sp);
        else if (auto* c = dynamic_cast<Canon*>(o.get()))
            jouerCanon(*c);
    }
    GTemps::setClock(nullptr);
    return 0;
}
