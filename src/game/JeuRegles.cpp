// The per-object rules of play, run once a frame: monsters, turrets, zombies,
// red slimes and their drops, doors, wells, villagers, spawners and the hero.

#include "game/Jeu.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "engine/Gmodel.h"
#include "engine/DataPath.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/utils.h"
#include "characters/HeroControls.h"
#include "progress/World.h"
#include "mechanisms/Spawner.h"
#include "mechanisms/Switch.h"
#include "online/Online.h"
#include "world/FTypes.h"
#include "world/Objet.h"

namespace {

// The spawners' monsters not counted yet in this pass of the rules.
constexpr std::size_t kPasCompte = static_cast<std::size_t>(-1);

} // namespace

// ---- Sound listener ---------------------------------------------------------------------------

// The listener sits at the camera's eye and looks along its ground direction.
void Jeu::ecouteurSon()
{
    if (gsounds == nullptr)
        return;
    gsounds->update(camera.getPos().toLeft(), Vector3D(0, 0, 0), camera.getDir().toLeft(),
                    Vector3D(0, 0, 1).toLeft());
}

// ---- Per-object rules -------------------------------------------------------------------------

void Jeu::cabler(Objet* o)
{
    o->setGmodels(models);
    o->setGtexture(gtext);
    o->setGsounds(gsounds);
    o->setCam(&camera);
    o->setDommages(&dommages);
    o->setExplosions(&explosions);
}

Objet* Jeu::creerObjet(const std::string& t)
{
    if (!isFType(t))
        return nullptr;
    addFType(t, objets);
    Objet* o = objets.back();
    cabler(o);
    return o;
}

void Jeu::reglesObjets()
{
    action.clear();
    actionDuree = 0;
    Objet* hero = heros();
    std::size_t apparus = kPasCompte;
    // A finished match makes no more monsters: the host no longer describes
    // its monsters, so its clients would never hear of one made now.
    const bool finie = matchFini();
    // By index: objects made during the pass are visited in the same pass.
    for (std::size_t i = 0; i < objets.size(); ++i) {
        Objet* o = objets[i];
        if (!o->getActive())
            continue;
        const Objet::Genre genre = o->getGenre();
        if (genre == Objet::Genre::Ambient && hero != nullptr)
            o->specific(hero, 1);
        o->m_inwater = false;
        if (genre == Objet::Genre::Monstre)
            reglesMonstre(o);
        else if (genre == Objet::Genre::Canon)
            reglesCanon(o);
        else if (genre == Objet::Genre::Porte)
            reglesPorte(o);
        else if (genre == Objet::Genre::Well)
            reglesPuits(o);
        else if (genre == Objet::Genre::Npc && o->getVie() > 0)
            reglesPnj(o);
        else if (genre == Objet::Genre::Switch && o->getVie() > 0)
            o->specific(nullptr, 2);
        else if (genre == Objet::Genre::Spawner && !finie)
            reglesSpawner(o, apparus);
    }
}

// With ORVANE_TRACE_MONSTERS: every monster's place ten times a second, with
// the wall clock, so that two games' places can be compared at the same
// moment, and a play can be followed from outside.
void Jeu::tracerPlacesMonstres()
{
    static const bool trace = [] {
        const char* v = std::getenv("ORVANE_TRACE_MONSTERS");
        return v != nullptr && *v != '\0' && std::string(v) != "0";
    }();
    if (!trace)
        return;
    m_tracePlaces.couler();
    if (!m_tracePlaces.ecouler(100))
        return;
    m_tracePlaces.reset();
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    for (Objet* o : objets) {
        if (o->getType() != "monstre" || o->getVie() < 1 || !o->getActive())
            continue;
        const Vector3D p = o->getPos();
        char ligne[160];
        std::snprintf(ligne, sizeof ligne, "monster place: %u %.3f %.3f %.3f at %lld", o->getId(), p.X, p.Y, p.Z, ms);
        std::cerr << ligne << std::endl;
    }
}

void Jeu::reglesMonstre(Objet* o)
{
    if (o->getVie() < 1) {
        int* spawner = o->specificIntP(1);
        if (spawner != nullptr && *spawner != -1) {
            const unsigned id = static_cast<unsigned>(*spawner);
            *spawner = -1;
            for (std::size_t k = 0; k < objets.size(); ++k)
                if (objets[k]->getId() == id)
                    objets[k]->specific(nullptr, 1);
        }
    }
    const std::string espece = o->specificString(1);
    if (espece == "zombie" && o->specificBool(4))
        tirerRoquette(o);
    if (multijoueur() && online->serv() &&
        (espece == "zombie" || espece == "zombierush" || espece == "zombietank" || espece == "zombiegiant" ||
         espece == "zombieboss"))
        o->specific(nullptr, 6);
    for (std::size_t h = 0; h < orvane.size(); ++h)
        o->specific(orvane[h], 1);
    if (!(multijoueur() && !online->serv() && espece == "slime"))
        o->specific(nullptr, 3);
    if (espece == "redslime" && o->specificBool(2))
        diviserRedslime(o);
    if (o->specificBool(1))
        lacherButin(o);
}

void Jeu::tirerRoquette(Objet* zombie)
{
    const double h = zombie->getRZ() * 3.141592653589793 / 180;
    Vector3D d(std::cos(h), std::sin(h), 0);
    d.normalize();
    const Vector3D pos = zombie->getPos() + d * 2 + Vector3D(0, 0, 0.5);
    const double rz = zombie->getRZ() + 180;
    const double beta = zombie->m_beta;
    Objet* r = creerObjet("block");
    r->setType("block");
    r->setPhysik(true);
    r->setPos(pos);
    r->setRZ(rz);
    r->setRota(Vector3D(0, beta, 0));
    r->setDirecteur(d);
    const Vector3D v = r->getVit();
    r->setVitesse(Vector3D(v.X, v.Y, 0.1) * 5);
    r->setDessin(true);
    r->setBlock(true);
    r->setVie(1);
    r->setTaille(0.15);
    r->sculpture = "rocket";
    r->herosOrigine = -1;
    r->setFly(true);
    r->nextmove[2] = true;
    r->setDestroyCol(true);
    r->setDieAfter(4000);
    r->resetAliveSince();
    if (gsounds != nullptr)
        gsounds->playAt("data/sounds/rolloG_attack2.wav", zombie->getPos(), 2, 15);
}

void Jeu::diviserRedslime(Objet* parent)
{
    // On a client the host's split comes with its states; after the match's
    // end the host describes nothing more, so nothing more is made.
    if (clientEnLigne() || matchFini())
        return;
    std::cerr << "création d'un redslime à la position ";
    parent->getPos().write("pos");
    if (models != nullptr)
        models->addMesh("data/models/redslime.obj");
    for (int n = 0; n < 2; ++n) {
        Objet* s = creerObjet("redslime");
        s->setType("monstre");
        if (models != nullptr)
            s->setMesh(models->getMesh("data/models/redslime.obj"), 0.1);
        s->setDessin(n == 0);
        s->setBlock(true);
        s->setVie(2);
        s->setTaille(0.5);
        s->specific(parent, 2);
        const int niveau = std::max(1, std::min(3, s->specificInt(nullptr, 1)));
        numeroter(s, kGenreEclat + niveau - 1, 0, 10);
        grille.addInst(s);
    }
}

std::size_t Jeu::butinsLaisses()
{
    for (auto it = m_butins.begin(); it != m_butins.end();) {
        const Objet* b = repertoire.getObj(*it);
        if (b != nullptr && b->getType() == "bonus" && b->getActive() && b->getVie() > 0)
            ++it;
        else
            it = m_butins.erase(it);  // taken, or gone
    }
    return m_butins.size();
}

namespace {

// Stands for the dead parent of a red slime the host split: a child takes
// its level one lower, its size and its place.
class ParentEclat : public Objet
{
public:
    explicit ParentEclat(int niveauEnfant) : m_niveau(niveauEnfant + 1) {}
    int specificInt(Objet*, int lequel) override { return lequel == 1 ? m_niveau : 0; }

private:
    int m_niveau;
};

}  // namespace

Objet* Jeu::faireEclat(int niveau, const Vector3D& pos, unsigned idHote)
{
    if (models != nullptr)
        models->addMesh("data/models/redslime.obj");
    Objet* s = creerObjet("redslime");
    if (s == nullptr)
        return nullptr;
    s->setType("monstre");
    if (models != nullptr)
        s->setMesh(models->getMesh("data/models/redslime.obj"), 0.1);
    s->setDessin(true);
    s->setBlock(true);
    s->setVie(2);
    s->setTaille(0.5);
    ParentEclat parent(niveau);
    parent.setTaille(0.5);
    parent.setPos(pos);
    s->specific(&parent, 2);
    numeroter(s, kGenreEclat + niveau - 1, idHote, 10);
    grille.addInst(s);
    return s;
}

int Jeu::genreMatch(unsigned id)
{
    if (id < kPremierIdMatch || id > kDernierIdMatch)
        return -1;
    const int genre = static_cast<int>((id - kPremierIdMatch) % kGenresMatch);
    return genre < kGenresConnus ? genre : -1;
}

bool Jeu::clientEnLigne() const { return multijoueur() && !online->serv(); }

void Jeu::numeroter(Objet* o, int genre, unsigned idHote, unsigned local)
{
    if (idHote != 0) {
        repertoire.addId(o, idHote);
        return;
    }
    if (multijoueur() && online->serv()) {
        // Ranks are never handed out twice in a match: a number the client
        // saw once always means the same object.
        for (;;) {
            const unsigned long long id = kPremierIdMatch + static_cast<unsigned long long>(m_rangMatch) * kGenresMatch +
                                          static_cast<unsigned>(genre);
            if (id > kDernierIdMatch)
                break;
            ++m_rangMatch;
            if (repertoire.getObj(static_cast<unsigned>(id)) == nullptr) {
                repertoire.addId(o, static_cast<unsigned>(id));
                return;
            }
        }
    }
    repertoire.addId(o, local);
}

void Jeu::creerDuMatch(const std::vector<infosSocket>& inconnus)
{
    // The host's caps hold here too: no more monsters of the kinds spawners
    // make, nor red slimes of splits, alive at once than its spawners keep
    // alive, no more untaken pick-ups than it leaves, no more objects in all
    // than one load of a map may make. A host that names objects without end
    // gets no more of them made; the numbers of those not made are not kept,
    // so that one of them is made from a later state once there is room.
    bool comptes = false;
    std::size_t butins = 0, apparus = 0, eclats = 0;
    for (const infosSocket& d : inconnus) {
        const unsigned id = static_cast<unsigned>(std::max(0, datagram::entier(d.variable[5])));
        const int genre = genreMatch(id);
        if (genre < 0 || m_idsMatchVus.count(id) != 0)
            continue;
        // A state of an object already dead or taken makes nothing, and the
        // number is never made later by a state that was on its way before.
        const int vie = datagram::entier(d.variable[4]);
        if (vie < 1 || repertoire.getObj(id) != nullptr) {
            if (m_idsMatchVus.size() < kBudgetObjets)
                m_idsMatchVus.insert(id);
            continue;
        }
        if (!comptes) {
            comptes = true;
            butins = butinsLaisses();
            for (Objet* o : objets) {
                if (!o->getActive() || o->getVie() < 1)
                    continue;
                const int g = genreMatch(o->getId());
                if (g >= kGenreEclat)
                    ++eclats;
                else if (g >= kGenreApparu)
                    ++apparus;
            }
        }
        std::size_t& faits = genre == kGenreButin ? butins : (genre < kGenreEclat ? apparus : eclats);
        const std::size_t plafond = genre == kGenreButin ? kMaxButins : kMaxApparus;
        if (faits >= plafond || objets.size() >= kBudgetObjets || m_idsMatchVus.size() >= kBudgetObjets) {
            if (!m_matchPleinDit)
                std::cerr << "the host names more objects than this side keeps (" << kMaxApparus
                          << " monsters of spawners and " << kMaxApparus << " red slimes of splits alive, "
                          << kMaxButins << " pick-ups untaken, " << kBudgetObjets
                          << " objects in all); the others are not made" << std::endl;
            m_matchPleinDit = true;
            continue;
        }
        m_idsMatchVus.insert(id);
        const Vector3D pos(d.variable[0], d.variable[1], d.variable[2]);
        Objet* o = nullptr;
        if (genre == kGenreButin)
            o = faireButin(pos, id);
        else if (genre < kGenreEclat)
            o = faireApparu(Spawner::kinds()[static_cast<std::size_t>(genre - kGenreApparu)], pos, -1, id);
        else
            o = faireEclat(genre - kGenreEclat + 1, pos, id);
        if (o == nullptr)
            continue;
        ++faits;
        o->setPos(pos);
        o->setRZ(d.variable[3]);
        o->setDirecteur(Vector3D(d.variable[6], d.variable[7], d.variable[8]));
        o->setVie(vie);
        o->needSend = false;
    }
}

void Jeu::lacherButin(Objet* monstre)
{
    // On a client the host's loot comes with its states; after the match's
    // end the host describes nothing more, so nothing more is made.
    if (clientEnLigne() || matchFini())
        return;
    // Monsters that keep dying where nobody takes what they leave (below
    // the world) would fill the map with pick-ups.
    if (butinsLaisses() >= kMaxButins) {
        if (!m_butinsPleinsDit)
            std::cerr << kMaxButins << " pick-ups left by monsters lie untaken; dead monsters leave no more until "
                      << "one is taken" << std::endl;
        m_butinsPleinsDit = true;
        return;
    }
    std::cerr << "création d'un bonus à la position ";
    monstre->getPos().write("pos");
    Objet* b = faireButin(monstre->getPos(), 0);
    // Its first state makes it on the clients.
    if (b != nullptr && multijoueur())
        b->needSend = true;
}

Objet* Jeu::faireButin(const Vector3D& pos, unsigned idHote)
{
    Objet* b = creerObjet("bonus");
    if (b == nullptr)
        return nullptr;
    b->setType("bonus");
    b->setPos(pos);
    b->specific("vie", 1);
    if (models != nullptr) {
        models->addMesh("data/models/vie.obj");
        b->setMesh(models->getMesh("data/models/vie.obj"), 0.1);
    }
    b->setDessin(true);
    b->setBlock(false);
    b->setVie(1);
    b->setTaille(0.5);
    numeroter(b, kGenreButin, idHote, 10);
    grille.addInst(b);
    m_butins.insert(b->getId());
    return b;
}

void Jeu::reglesCanon(Objet* canon)
{
    for (std::size_t h = 0; h < orvane.size(); ++h)
        canon->specific(orvane[h], 1);
    if (!canon->specificBool(1))
        return;
    // The shot leaves at the barrel's mouth, 0.5 ahead along the heading
    // and 1.5 up, whatever the heading.
    const double cap = canon->getRZ() * 3.141592653589793 / 180;
    const Vector3D decalage(0.5 * std::cos(cap), 0.5 * std::sin(cap), 1.5);
    const Vector3D depart = canon->getPos();
    const int* portee = canon->specificIntP(2);
    const double range = portee != nullptr ? *portee : 0;
    Objet* r = creerObjet("rock");
    r->setType("rock");
    r->setPhysik(true);
    r->setPos(depart + decalage);
    r->setDessin(true);
    r->setBlock(true);
    r->setVie(1);
    r->setTaille(0.25);
    if (gtext != nullptr) {
        gtext->addTexture("data/textures/black.jpg");
        r->setTexture(gtext->getTexture("data/textures/black.jpg"));
    }
    r->setDamage(1);
    r->setDestroyCol(true);
    r->ejecter(depart);
    const Vector3D v = r->getVit();
    r->setVitesse((Vector3D(v.X, v.Y, 0.075) * 2) * (range / 1200.0));
    std::cerr << "spawn projectile" << std::endl;
}

// Near a closed door the gem counter shows the player's total beside the
// gems the door needs; away from it the counter follows this map's gems.
void Jeu::reglesPorte(Objet* porte)
{
    Objet* hero = heros();
    if (hero != nullptr && hero->specificBool(1, porte) && !porte->specificBool(1)) {
        const bool gemmes = porte->specificBool(2);
        int* besoin = porte->specificIntP(1);
        const int n = besoin != nullptr ? *besoin : 0;
        if (gemmes && world != nullptr) {
            interf.activerEtiquette(0, &world->atotal);
            if (besoin != nullptr)
                interf.activerEtiquette(5, besoin);
        }
        const int total = world != nullptr ? world->atotal : 0;
        if (total >= n || !gemmes) {
            action = " Open";
            actionDuree = 100;
        }
    } else if (world != nullptr && !interf.activeEtiquette(0)) {
        interf.setValeurEtiquette(0, &world->a);
        interf.setValeurEtiquette(0, world->a);
    }
}

// The same for a well and its drops; the drops asked for are hidden again
// as soon as the hero is away.
void Jeu::reglesPuits(Objet* puits)
{
    Objet* hero = heros();
    if (hero != nullptr && hero->specificBool(3, puits) && !puits->specificBool(1) && !puits->specificBool(3)) {
        const bool gouttes = puits->specificBool(2);
        int* besoin = puits->specificIntP(1);
        const int n = besoin != nullptr ? *besoin : 0;
        if (gouttes && world != nullptr) {
            interf.activerEtiquette(1, &world->btotal);
            if (besoin != nullptr)
                interf.activerEtiquette(6, besoin);
        }
        const int total = world != nullptr ? world->btotal : 0;
        if (total >= n || !gouttes) {
            action = " Fill";
            actionDuree = 100;
        }
    } else {
        interf.desactiverEtiquette(6, false);
        if (world != nullptr && interf.activeEtiquette(1)) {
            interf.setValeurEtiquette(1, &world->b);
            interf.setValeurEtiquette(1, world->b);
        }
    }
}

// A character that wants mushrooms: the mushroom total, the count it asks
// for and the life bar; the gift is offered when the total is enough.
void Jeu::reglesPnj(Objet* pnj)
{
    Objet* hero = heros();
    if (hero != nullptr && hero->specificBool(3, pnj)) {
        const std::string objet = pnj->specificString(1);
        if (objet.empty())
            return;
        int* besoin = pnj->specificIntP(1, hero);
        const int n = besoin != nullptr ? *besoin : 0;
        if (world != nullptr)
            interf.activerEtiquette(2, &world->ctotal);
        if (besoin != nullptr)
            interf.activerEtiquette(7, besoin);
        interf.activerEtiquette(4);
        if (world != nullptr && world->ctotal >= n) {
            action = " Give";
            actionDuree = 100;
        }
    } else if (world != nullptr && !interf.activeEtiquette(2)) {
        interf.setValeurEtiquette(2, &world->c);
        interf.setValeurEtiquette(2, world->c);
    }
}

// A monster made by a spawner keeps its spawner's id until its death is reported.
std::size_t Jeu::monstresApparus() const
{
    std::size_t n = 0;
    for (Objet* o : objets) {
        if (o->getGenre() != Objet::Genre::Monstre || !o->getActive() || o->getVie() < 1)
            continue;
        const int* spawner = o->specificIntP(1);
        if (spawner != nullptr && *spawner != -1)
            ++n;
    }
    return n;
}

void Jeu::reglesSpawner(Objet* spawner, std::size_t& apparus)
{
    // On a client the host's monsters come with its states.
    if (clientEnLigne())
        return;
    if (apparus == kPasCompte)
        apparus = monstresApparus();
    if (apparus >= kMaxApparus)
        return;
    // Most spawners wait on their cooldown or their cap most frames: those
    // are not worth a look at their place.
    if (!spawner->specificBool(2))
        return;
    // A monster made inside a blocking object (its last monster, not gone
    // yet; the hero) could never move again, nor the other: the spawner
    // waits until its place is clear before it is asked for a monster.
    if (!m_sondeApparition)
        m_sondeApparition = std::make_unique<Objet>();
    m_sondeApparition->setTaille(Vector3D(0.5, 0.5, 0.75));
    m_sondeApparition->setPos(spawner->getPos());
    for (Objet* o : grille.objCol(m_sondeApparition.get(), true)) {
        if (o == spawner)
            continue;
        // An object that stays there for good keeps the spawner idle: said
        // once, when it has stood there a while.
        const unsigned maintenant = GTemps::now();
        const auto bloque = m_spawnersBloques.emplace(spawner->getId(), maintenant).first;
        if (bloque->second != kBlocageDit && maintenant - bloque->second >= kBlocageMs) {
            bloque->second = kBlocageDit;
            std::cerr << "spawner " << spawner->getId() << ": its place has been taken for " << kBlocageMs / 1000
                      << " s by " << printable(o->getType()) << ' ' << o->getId()
                      << "; nothing spawns until it leaves" << std::endl;
        }
        return;
    }
    const auto bloque = m_spawnersBloques.find(spawner->getId());
    if (bloque != m_spawnersBloques.end() && bloque->second != kBlocageDit)
        m_spawnersBloques.erase(bloque);
    if (!spawner->specificBool(1))
        return;
    const std::string k = spawner->specificString(1);
    if (!especeMonstre(k)) {
        std::cerr << "spawner " << spawner->getId() << ": \"" << printable(k)
                  << "\" is not a monster kind; nothing spawned" << std::endl;
        return;
    }
    if (faireApparu(k, spawner->getPos(), static_cast<int>(spawner->getId()), 0) != nullptr)
        ++apparus;
}

Objet* Jeu::faireApparu(const std::string& k, const Vector3D& pos, int idSpawner, unsigned idHote)
{
    const bool zombie = k == "zombierush" || k == "zombietank" || k == "zombiegiant" || k == "zombieboss";
    const std::string classe = zombie ? "zombie" : (k == "monstre" ? "monstre" : k);
    Objet* m = creerObjet(classe);
    if (m == nullptr)
        return nullptr;
    m->setPhysik(true);
    m->setTaille(Vector3D(0.5, 0.5, 0.75));
    const auto& kinds = Spawner::kinds();
    const auto place = std::find(kinds.begin(), kinds.end(), k);
    if (place != kinds.end())
        numeroter(m, kGenreApparu + static_cast<int>(place - kinds.begin()), idHote, m->getId());
    else
        repertoire.addId(m, m->getId());
    if (m->getType() == "monstre") {
        int* sp = m->specificIntP(1);
        if (sp != nullptr)
            *sp = static_cast<int>(idSpawner);
    }
    m->setPos(pos);
    m->setDessin(true);
    m->setBlock(true);
    m->setVie(4);
    const Vector3D base(0.04, 0.04, 0);
    if (k == "slime") {
        if (models != nullptr) {
            models->addMesh("data/models/slime.obj");
            m->setMesh(models->getMesh("data/models/slime.obj"), 0.5);
        }
    } else if (k == "redslime") {
        // Drawn like the red slimes of the maps of its size (it has no MD2 parts).
        if (models != nullptr) {
            models->addMesh("data/models/redslime.obj");
            m->setMesh(models->getMesh("data/models/redslime.obj"), 0.35);
        }
    } else if (k == "zombie") {
        m->setVitesse(base);
        m->specific(nullptr, 5);
    } else if (k == "zombierush") {
        m->specific(nullptr, 5);
        m->setScaleMesh(0.9);
        m->setTaille(Vector3D(0.5, 0.5, 0.6));
        m->setVitesse(base * 2.5);
        m->setVie(3);
    } else if (k == "zombietank") {
        m->specific(nullptr, 5);
        m->setScaleMesh(2);
        m->setTaille(Vector3D(0.5, 0.5, 1.2));
        m->setVitesse(base / 2);
        m->setVie(15);
    } else if (k == "zombiegiant") {
        m->specific(nullptr, 7);
        m->setScaleMesh(7);
        m->setTaille(Vector3D(0.5, 0.5, 1.2) * 3);
        m->setVitesse(base);
        m->setVie(50);
    } else if (k == "zombieboss") {
        m->specific(nullptr, 8);
        m->setScaleMesh(1.4);
        m->setTaille(Vector3D(0.5, 0.5, 1.2));
        m->setVitesse(base * 1.5);
        m->setVie(100);
    }
    // In the collision buckets at once, as the red slimes of a split: the
    // next monster of a spawner without cooldown must find it there.
    grille.addInst(m);
    static const bool trace = [] {
        const char* v = std::getenv("ORVANE_TRACE_MONSTERS");
        return v != nullptr && *v != '\0' && std::string(v) != "0";
    }();
    if (trace) {
        // In the form of the monsters' own trace lines.
        char ligne[200];
        std::snprintf(ligne, sizeof ligne, "monster: %u %.40s spawned life: %d at %.3f %.3f %.3f", m->getId(),
                      k.c_str(), static_cast<int>(m->getVie()), pos.X, pos.Y, pos.Z);
        std::cerr << ligne << std::endl;
    }
    return m;
}

void Jeu::finPasseHeros()
{
    Objet* hero = heros();
    if (hero == nullptr)
        return;
    hero->m_inwater = false;
    hero->specific(nullptr, 21);
    if (HeroControls* commandes = commandesHeros())
        commandes->clearImpagrip();
}

void Jeu::reglesHeros()
{
    for (std::size_t h = 0; h < orvane.size(); ++h) {
        Objet* hero = orvane[h];
        if (!hero->specificBool(22))
            continue;
        // A fireball carries the online id of the player who cast it.
        const HeroControls* commandes = dynamic_cast<HeroControls*>(hero);
        const int joueur = commandes != nullptr ? commandes->getIdOnline() : -1;
        for (Objet* o : objets)
            if (o->sculpture == "fireball" && o->getVie() > 0 &&
                distance2V(o->getPos(), hero->getPos()) <= 2.3 && o->herosOrigine != joueur)
                o->setVie(0);
    }
}
