#include "progress/World.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <sys/stat.h>

#include "engine/DataPath.h"
#include "engine/Skybox.h"
#include "engine/TokenReader.h"
#include "world/Ids.h"
#include "world/Objet.h"

namespace {

// Entries a file may add to each list; a file that holds more is hostile (a
// whole adventure has a few worlds, tens of maps and hundreds of changed objects).
constexpr std::size_t kMaxMondes = 1000;
constexpr std::size_t kMaxBonus = 4 * kMaxMondes;
constexpr std::size_t kMaxCartes = 10000;
constexpr std::size_t kMaxSlots = 20000;
constexpr std::size_t kMaxNiveaux = 10000;
constexpr std::size_t kMaxBonuspris = 100000;
// Diagnostics one file may write before the rest are summed up.
constexpr int kMaxRapports = 20;

const char* const kSortesBonus[] = {"bonus1", "bonus2", "bonus3", "bonus4"};

bool estCle(const std::string& t) { return !t.empty() && t.back() == ':'; }

// A value that must stay one token of the file: not empty, no blank or
// control character, not a key and not the record mark.
bool motSur(const std::string& s)
{
    if (s.empty() || s == "@" || estCle(s))
        return false;
    for (unsigned char c : s)
        if (std::isspace(c) || std::iscntrl(c))
            return false;
    return true;
}

bool existe(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Reports of one file, at most kMaxRapports of them.
class Rapports
{
public:
    explicit Rapports(const TokenReader& in) : m_in(in) {}
    void operator()(const std::string& message)
    {
        if (m_n < kMaxRapports)
            m_in.report(message);
        else if (m_n == kMaxRapports)
            m_in.report("more problems in this file not reported");
        ++m_n;
    }

private:
    const TokenReader& m_in;
    int m_n = 0;
};

// After a value of key that could not be read: reports it and skips the bad
// token (unless the token is the next key, which stays for the caller).
void valeurIllisible(TokenReader& in, Rapports& rapport, const std::string& cle, const char* attendu)
{
    const std::string p = in.peek();
    if (p.empty() || estCle(p) || p == "@") {
        rapport("missing value for \"" + cle + "\"");
    } else {
        rapport("bad value \"" + printable(p) + "\" for \"" + cle + "\" (" + attendu + " is expected); skipped");
        std::string jete;
        in.next(jete);
    }
}

// Reads the value of key; a value that cannot be read is reported and skipped.
bool lireEntier(TokenReader& in, Rapports& rapport, const std::string& cle, int& v)
{
    if (in.nextInt(v))
        return true;
    valeurIllisible(in, rapport, cle, "a whole number");
    return false;
}

bool lireReel(TokenReader& in, Rapports& rapport, const std::string& cle, double& v)
{
    if (in.nextDouble(v))
        return true;
    valeurIllisible(in, rapport, cle, "a number");
    return false;
}

bool lireMot(TokenReader& in, Rapports& rapport, const std::string& cle, std::string& v)
{
    const std::string p = in.peek();
    if (!motSur(p)) {
        rapport("missing value for \"" + cle + "\"");
        return false;
    }
    in.next(v);
    return true;
}

// A key of a challenge level record: "level:" starts a level, "b1:", "b2:",
// "b3:", "time:" and "score:" set a value of the last one. False, reading
// nothing, for any other token.
bool lireCleNiveau(TokenReader& in, Rapports& rapport, const std::string& t, std::vector<challenge_level>& levels)
{
    const std::string cle = estCle(t) ? t.substr(0, t.size() - 1) : std::string();
    if (cle == "level") {
        std::string mot;
        if (lireMot(in, rapport, t, mot) && levels.size() < kMaxNiveaux)
            levels.push_back(challenge_level{mot, 0, 0, 0, 0, 0});
        return true;
    }
    if (cle == "b1" || cle == "b2" || cle == "b3" || cle == "time" || cle == "score") {
        int v = 0;
        if (lireEntier(in, rapport, t, v) && !levels.empty()) {
            challenge_level& l = levels.back();
            (cle == "b1" ? l.b1 : cle == "b2" ? l.b2 : cle == "b3" ? l.b3 : cle == "time" ? l.time : l.score) = v;
        }
        return true;
    }
    return false;
}

// The temporary file a write goes to before it replaces path: in the same
// folder (so the rename replaces the file in one step), hidden, and without
// ".txt" in its name so that no file list takes it for a save.
std::string fichierTemporaire(const std::string& path)
{
    const std::size_t barre = path.find_last_of('/');
    const std::string dossier = barre == std::string::npos ? std::string() : path.substr(0, barre + 1);
    std::string nom = barre == std::string::npos ? path : path.substr(barre + 1);
    for (std::size_t k = nom.find(".txt"); k != std::string::npos; k = nom.find(".txt", k))
        nom.replace(k, 4, "-txt");
    return dossier + "." + nom + ".tmp";
}

// Writes text to path through a temporary file renamed over it. Reports and
// answers false on any failure; the previous file is then untouched.
bool ecrireFichier(const std::string& path, const std::string& texte, const std::string& quoi)
{
    const std::string temp = fichierTemporaire(path);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::cerr << "can't write the " << quoi << " " << printable(path) << ": can't create "
                      << printable(temp) << "; nothing saved" << std::endl;
            return false;
        }
        out << texte;
        out.flush();
        out.close();
        if (out.fail()) {
            std::cerr << "can't write the " << quoi << " " << printable(path) << ": writing " << printable(temp)
                      << " failed; nothing saved" << std::endl;
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::cerr << "can't write the " << quoi << " " << printable(path) << ": can't replace it; nothing saved"
                  << std::endl;
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

int ajouterSature(int a, int b)
{
    const long long s = static_cast<long long>(a) + b;
    return s > INT_MAX ? INT_MAX : (s < INT_MIN ? INT_MIN : static_cast<int>(s));
}

// Keys that start a record of the world part: where reading picks up again
// after an object line that could not be read.
bool debutRecord(const std::string& t)
{
    static const char* const cles[] = {"objet:", "world:", "map:",  "bonus1:", "bonus2:", "bonus3:",
                                       "bonus4:", "level:", "b1:",   "b2:",     "b3:",     "time:", "score:"};
    for (const char* k : cles)
        if (t == k)
            return true;
    return t == "@";
}

// The seven fields of an object line after "objet:", in their fixed order:
// five keys with their values, then the two flag words. Each is compared
// whole; from the first one out of its place on, the fields keep their
// defaults (0, false) and the rest of the line is passed over. A line cut
// short by the next record or the end of the file, a value that is not a
// number and a line whose id is not in its place are refused whole: the
// state could not be matched to its object, or is damaged.
bool lireChampsSlot(TokenReader& in, Rapports& rapport, slot& s)
{
    auto coupee = [&](const std::string& p) {
        if (!p.empty() && !debutRecord(p))
            return false;
        rapport("object line cut short; object state dropped");
        return true;
    };
    // A token out of its place; the last token of the file is a line cut short
    // rather (by a write that stopped), so the state is dropped.
    auto horsPlace = [&](const std::string& attendu, const std::string& p) {
        std::string jete;
        in.next(jete);
        if (in.atEnd()) {
            rapport("object line cut short at the end of the file; object state dropped");
            return false;
        }
        rapport("object line with \"" + printable(p) + "\" where \"" + attendu +
                "\" is expected; the rest of the line keeps its defaults");
        while (!in.atEnd() && !debutRecord(in.peek()))
            in.next(jete);
        return true;
    };
    static const char* const cles[] = {"id:", "x:", "y:", "z:", "p:"};
    for (const char* cle : cles) {
        const std::string k = cle;
        const std::string p = in.peek();
        if (coupee(p))
            return false;
        if (p != k) {
            if (k == "id:") {
                rapport("object line without \"id:\" in its place; object state dropped");
                return false;
            }
            return horsPlace(k, p);
        }
        std::string t;
        in.next(t);
        double r = 0;
        int v = 0;
        if (k == "id:" || k == "p:") {
            if (!lireEntier(in, rapport, k, v)) {
                rapport("object line with a bad \"" + k + "\"; object state dropped");
                return false;
            }
            if (k == "id:")
                s.id = v;
            else
                s.p = v;
        } else {
            if (!lireReel(in, rapport, k, r)) {
                rapport("object line with a bad \"" + k + "\"; object state dropped");
                return false;
            }
            (k == "x:" ? s.x : (k == "y:" ? s.y : s.z)) = r;
        }
        if (k == "id:" && s.id < 0) {
            rapport("object id " + std::to_string(s.id) + " is negative; object state dropped");
            return false;
        }
    }
    const std::string actif = in.peek();
    if (coupee(actif))
        return false;
    if (actif != "active" && actif != "disactive") {
        return horsPlace("active", actif);
    }
    std::string t;
    in.next(t);
    s.act = actif == "active";
    const std::string enfonce = in.peek();
    if (coupee(enfonce))
        return false;
    if (enfonce != "enfoncer" && enfonce != "notenfoncer") {
        return horsPlace("enfoncer", enfonce);
    }
    in.next(t);
    s.bouton_enfoncer = enfonce == "enfoncer";
    return true;
}

// An object line; one that is cut or garbled is reported and dropped whole,
// up to the next record.
bool lireSlot(TokenReader& in, Rapports& rapport, slot& s)
{
    if (lireChampsSlot(in, rapport, s))
        return true;
    std::string jete;
    while (!in.atEnd() && !debutRecord(in.peek()))
        in.next(jete);
    return false;
}

} // namespace

World::World()
{
    lastsave.reset();
    played.reset();
}

// ---- Hero statistics ----------------------------------------------------------------------------

void World::resetStats()
{
    herospos = Vector3D(43.5, 93.5, 8);
    herosvie = 4;
    herosviemax = 4;
    herosmana = 0;
    herosmanamax = 0;
    selectedSpell = 0;
    timeplayed = 0;
    gauntlet = false;
    fairy = false;
    moment = "day";
    slots.clear();
}

void World::resetBonuses()
{
    for (bonus& r : bonuses)
        r.nombre = 0;
    a = 0;
    b = 0;
    c = 0;
    d = 0;
}

void World::resetTotaux()
{
    abest = 0;
    atotal = 0;
    btotal = 0;
    ctotal = 0;
}

void World::resetAll()
{
    resetBonuses();
    resetStats();
}

void World::setWorld(int w)
{
    if (w != num)
        clearBonuspris();
    num = w;
}

// ---- Taken gems and slots -----------------------------------------------------------------------

void World::addBonuspris(int id)
{
    if (bonuspris.size() < kMaxBonuspris)
        bonuspris.push_back(ptibonus{id, m_map});
}

void World::clearBonuspris()
{
    a = 0;
    bonuspris.clear();
}

void World::addSlot(Objet* o)
{
    if (o == nullptr)
        return;
    slot s = o->getSlot();
    s.world = num;
    s.map = m_map;
    for (slot& k : slots)
        if (k.id == s.id && k.map == s.map) {
            k = s;
            return;
        }
    slots.push_back(s);
}

// ---- Spells -------------------------------------------------------------------------------------

void World::giveAllSpells()
{
    if (!spells.empty())
        return;
    for (int id = 0; id < 100; ++id) {
        Spell s(id);
        if (s.getID() == -1)
            break;
        spells.push_back(s);
    }
}

bool World::gotSpell(int id) const
{
    for (const Spell& s : spells)
        if (s.getID() == id)
            return true;
    return false;
}

Spell* World::getSpell(int id)
{
    for (Spell& s : spells)
        if (s.getID() == id)
            return &s;
    return nullptr;
}

int World::lastSpellID() const
{
    int haut = -1;
    for (const Spell& s : spells)
        haut = std::max(haut, s.getID());
    return haut;
}

int World::spellSuivant(int depuis, int dir) const
{
    const int haut = lastSpellID();
    if (haut < 0 || dir == 0)
        return depuis;
    long long s = depuis;
    // Every id from 0 to haut is seen within haut + 2 steps.
    for (int pas = 0; pas < haut + 2; ++pas) {
        s += dir > 0 ? 1 : -1;
        if (s > haut)
            s = 0;
        else if (s < 0)
            s = haut;
        if (gotSpell(static_cast<int>(s)))
            return static_cast<int>(s);
    }
    return depuis;
}

// ---- Save file: writing -------------------------------------------------------------------------

bool World::tempsdeSave()
{
    lastsave.couler();
    return lastsave.ecouler(1000);
}

void World::ajouterTemps()
{
    played.couler();
    timeplayed = ajouterSature(timeplayed, std::max(0, played.timePast()));
    played.reset();
}

void World::fusionnerCompteurs()
{
    const int compteurs[] = {a, b, c, d};
    for (int k = 0; k < 4; ++k) {
        bool trouve = false;
        for (bonus& r : bonuses) {
            if (r.world != num || r.type != kSortesBonus[k])
                continue;
            trouve = true;
            if (k == 0) {
                if (a > r.nombre)
                    r.nombre = a;
            } else {
                r.nombre = compteurs[k];
            }
        }
        if (trouve || compteurs[k] == 0)
            continue;
        // The world's record of this kind is missing from the file: add it, so
        // that what was counted in play is not lost at the next reading.
        if (bonuses.size() >= kMaxBonus) {
            std::cerr << "save file: world " << num << " has no \"" << kSortesBonus[k] << "\" record and no room for"
                      << " one; its count " << compteurs[k] << " is not saved" << std::endl;
            continue;
        }
        bonuses.push_back(bonus{num, kSortesBonus[k], compteurs[k]});
        if (std::find(worlds.begin(), worlds.end(), num) == worlds.end())
            worlds.push_back(num);
        std::cerr << "save file: world " << num << " had no \"" << kSortesBonus[k] << "\" record; one is added"
                  << " with its count " << compteurs[k] << std::endl;
    }
}

void World::listerCartesDesSlots()
{
    const std::set<int> mondes(worlds.begin(), worlds.end());
    std::set<std::string> listees;
    std::set<std::pair<std::string, int>> paires;
    for (const world_map& m : maps) {
        paires.insert({m.map, m.world});
        if (mondes.count(m.world) != 0)
            listees.insert(m.map);
    }
    for (const slot& s : slots) {
        if (listees.count(s.map) != 0)
            continue;
        if (!motSur(s.map)) {
            std::cerr << "save file: an object of map \"" << printable(s.map)
                      << "\" can't be saved (the map name is not one word)" << std::endl;
            continue;
        }
        // Its objects' states would be lost at the next reading: list the map.
        if (std::find(worlds.begin(), worlds.end(), s.world) == worlds.end())
            worlds.push_back(s.world);
        if (paires.insert({s.map, s.world}).second)
            maps.push_back(world_map{s.map, s.world});
        listees.insert(s.map);
        std::cerr << "save file: map " << printable(s.map) << " listed under world " << s.world
                  << " to keep its saved objects" << std::endl;
    }
}

std::string World::texteSave() const
{
    std::ostringstream o;
    o << "vie: " << herosvie << " viemax: " << herosviemax << " mana: " << herosmana << " manamax: " << herosmanamax;
    for (const Spell& s : spells)
        if (Spell::idValide(s.getID()))
            o << " spell: " << s.getID();
    if (gotSpell(selectedSpell))
        o << " selectedSpell: " << selectedSpell;
    o << " x: " << herospos.X << " y: " << herospos.Y << " z: " << herospos.Z;
    o << " moment: " << (motSur(moment) ? moment : std::string("day"));
    if (motSur(m_map))
        o << " rego: " << m_map;
    else if (!m_map.empty())
        std::cerr << "save file: map \"" << printable(m_map) << "\" is not one word; not saved" << std::endl;
    o << " played: " << timeplayed << "\n";
    if (gauntlet)
        o << "gauntlet ";
    if (fairy)
        o << "fairy ";
    o << "\n@ ";

    std::map<int, std::vector<const bonus*>> bonusDuMonde;
    for (const bonus& r : bonuses)
        bonusDuMonde[r.world].push_back(&r);
    std::map<int, std::vector<const world_map*>> cartesDuMonde;
    for (const world_map& m : maps)
        cartesDuMonde[m.world].push_back(&m);
    std::map<std::string, std::vector<const slot*>> slotsDeCarte;
    for (const slot& s : slots)
        slotsDeCarte[s.map].push_back(&s);

    std::set<int> ecrits;
    std::set<std::string> cartesAvecSlots;
    for (int w : worlds) {
        if (!ecrits.insert(w).second)
            continue;
        o << "world: " << w << "\n";
        for (const bonus* r : bonusDuMonde[w])
            o << r->type << ": " << r->nombre << "\n";
        std::set<std::string> cartesEcrites;
        for (const world_map* m : cartesDuMonde[w]) {
            if (!cartesEcrites.insert(m->map).second)
                continue;
            o << "map: " << m->map << "\n";
            // A map listed under two worlds keeps its objects under the first only,
            // so that no slot is ever written twice.
            if (!cartesAvecSlots.insert(m->map).second)
                continue;
            for (const slot* s : slotsDeCarte[m->map])
                o << "objet: id: " << s->id << " x: " << s->x << " y: " << s->y << " z: " << s->z << " p: " << s->p
                  << " " << (s->act ? "active " : "disactive ") << (s->bouton_enfoncer ? "enfoncer " : "notenfoncer ")
                  << "\n";
        }
    }
    return o.str();
}

bool World::save(int force)
{
    ajouterTemps();
    lastsave.couler();
    if (mode != "adventure")
        return false;
    if (force == 0 && !lastsave.ecouler(1000))
        return false;
    fusionnerCompteurs();
    listerCartesDesSlots();
    std::cerr << "Sauvegarde du jeu" << std::endl;
    // A failed write is retried at the next save, not at every frame.
    lastsave.reset();
    if (!checkDataPath(fichier_save, "data/save/", "save file"))
        return false;
    if (!m_saveIlisible.empty() && m_saveIlisible == fichier_save) {
        std::cerr << "the save file " << printable(fichier_save)
                  << " could not be read; it is kept as it is and nothing is saved" << std::endl;
        return false;
    }
    if (!ecrireFichier(fichier_save, texteSave(), "save file"))
        return false;
    ++m_ecritures;
    return true;
}

// ---- Save file: reading -------------------------------------------------------------------------

bool World::loadMap()
{
    TokenReader in;
    if (!checkDataPath(fichier_save, "data/save/", "save file") || !in.open(fichier_save)) {
        std::cerr << "can't open file (world objets) " << printable(fichier_save) << std::endl;
        timeplayed = 0;
        resetStats();
        played.reset();
        return false;
    }
    loadMap(&in);
    return true;
}

void World::loadMap(TokenReader* in)
{
    if (in == nullptr) {
        played.reset();
        return;
    }
    const bool avaitDesSorts = !spells.empty();
    timeplayed = 0;
    resetStats();
    std::cerr << "loading save file " << printable(fichier_save) << std::endl;

    Rapports rapport(*in);
    std::string t;
    while (in->next(t)) {
        if (t == "@")
            break;
        if (t == "gauntlet") {
            gauntlet = true;
            continue;
        }
        if (t == "fairy") {
            fairy = true;
            continue;
        }
        if (!estCle(t)) {
            rapport("unexpected \"" + printable(t) + "\" in the hero part; skipped");
            continue;
        }
        const std::string cle = t.substr(0, t.size() - 1);
        int v = 0;
        double r = 0;
        std::string mot;
        if (cle == "vie" || cle == "viemax" || cle == "mana" || cle == "manamax" || cle == "played") {
            if (!lireEntier(*in, rapport, t, v))
                continue;
            // A life of 0 or less would have the hero die again at every load;
            // the other counts cannot be negative.
            const int plusPetit = (cle == "vie" || cle == "viemax") ? 1 : 0;
            int& champ = cle == "vie"       ? herosvie
                         : cle == "viemax"  ? herosviemax
                         : cle == "mana"    ? herosmana
                         : cle == "manamax" ? herosmanamax
                                            : timeplayed;
            if (v < plusPetit) {
                rapport("\"" + t + "\" " + std::to_string(v) + " is out of range (at least " +
                        std::to_string(plusPetit) + "); using " + std::to_string(champ));
                continue;
            }
            champ = v;
        } else if (cle == "spell") {
            if (!lireEntier(*in, rapport, t, v) || avaitDesSorts)
                continue;
            if (!Spell::idValide(v))
                rapport("spell " + std::to_string(v) + " is not a spell (0 to 3); refused");
            else if (gotSpell(v))
                rapport("spell " + std::to_string(v) + " listed twice; kept once");
            else if (spells.size() < static_cast<std::size_t>(Spell::kNombre)) {
                // The save keeps which spells are owned, not when one was last
                // cast: a spell the hero comes back with waits for no cast.
                spells.emplace_back(v);
                spells.back().pret();
            }
        } else if (cle == "selectedSpell") {
            if (!lireEntier(*in, rapport, t, v))
                continue;
            if (Spell::idValide(v))
                selectedSpell = v;
            else
                rapport("selected spell " + std::to_string(v) + " is not a spell (0 to 3); refused");
        } else if (cle == "x" || cle == "y" || cle == "z") {
            if (!lireReel(*in, rapport, t, r))
                continue;
            if (cle == "x")
                herospos.X = r;
            else if (cle == "y")
                herospos.Y = r;
            else
                herospos.Z = r;
        } else if (cle == "moment") {
            if (!lireMot(*in, rapport, t, mot))
                continue;
            if (Skybox::timeValide(mot))
                moment = mot;
            else
                rapport("time of day \"" + printable(mot) + "\" is not day, dusk, night or dynamic; using " +
                        moment);
        } else if (cle == "rego") {
            if (!lireMot(*in, rapport, t, mot) || !m_map.empty())
                continue;
            if (isSafeDataPath(mot + ".txt", "data/maps/"))
                m_map = mot;
            else
                rapport("map \"" + printable(mot) + "\" is not a map under data/maps/; refused");
        } else {
            rapport("unknown key \"" + printable(t) + "\" in the hero part; skipped");
        }
    }
    played.reset();
}

void World::appliquerSlot(const slot& s)
{
    if (mode == "challenge" || rep == nullptr || s.map != m_map)
        return;
    Objet* o = rep->getObj(static_cast<unsigned>(s.id));
    if (o == nullptr || o->getId() != static_cast<unsigned>(s.id))
        return;
    o->useSlot(s);
    std::cerr << "objet " << s.id << " trouvé et traité!" << std::endl;
}

void World::lireMonde(TokenReader& in)
{
    Rapports rapport(in);
    // What was read so far, for the one-copy rules.
    std::set<std::pair<int, std::string>> slotsLus;
    std::set<std::pair<int, std::string>> bonusLus;
    std::set<std::pair<std::string, int>> cartesLues;
    std::set<int> mondesLus;
    int monde = -1;
    std::string carte;
    std::string t;
    while (in.next(t)) {
        if (t == "@")
            continue;
        if (!estCle(t)) {
            rapport("unexpected \"" + printable(t) + "\"; skipped");
            continue;
        }
        const std::string cle = t.substr(0, t.size() - 1);
        int v = 0;
        std::string mot;
        if (cle == "objet") {
            slot s;
            if (!lireSlot(in, rapport, s))
                continue;
            s.map = carte;
            s.world = monde;
            if (carte.empty()) {
                rapport("object state before any \"map:\"; dropped");
            } else if (!slotsLus.insert({s.id, s.map}).second) {
                rapport("object " + std::to_string(s.id) + " of map " + printable(carte) +
                        " saved twice; the later copy is dropped");
            } else if (slots.size() >= kMaxSlots) {
                rapport("too many object states; the rest is dropped");
            } else {
                slots.push_back(s);
                appliquerSlot(s);
            }
        } else if (cle == "world") {
            if (!lireEntier(in, rapport, t, v))
                continue;
            monde = v;
            if (mondesLus.count(v) != 0)
                continue;
            if (worlds.size() >= kMaxMondes) {
                rapport("too many worlds; world " + std::to_string(v) + " dropped");
                continue;
            }
            mondesLus.insert(v);
            worlds.push_back(v);
        } else if (cle == "bonus1" || cle == "bonus2" || cle == "bonus3" || cle == "bonus4") {
            if (!lireEntier(in, rapport, t, v))
                continue;
            if (monde != -1 && mondesLus.count(monde) == 0)
                continue;  // a world dropped above, with its records
            if (!bonusLus.insert({monde, cle}).second)
                rapport("\"" + cle + "\" given twice for world " + std::to_string(monde) + "; the later one is dropped");
            else if (bonuses.size() < kMaxBonus)
                bonuses.push_back(bonus{monde, cle, v});
        } else if (cle == "map") {
            if (!lireMot(in, rapport, t, mot))
                continue;
            carte = mot;
            if (cartesLues.count({mot, monde}) != 0)
                continue;
            if (maps.size() >= kMaxCartes) {
                rapport("too many maps; map " + printable(mot) + " not listed");
                continue;
            }
            cartesLues.insert({mot, monde});
            maps.push_back(world_map{mot, monde});
        } else if (!lireCleNiveau(in, rapport, t, levels)) {
            rapport("unknown key \"" + printable(t) + "\"; skipped");
        }
    }
}

void World::calculerTotaux()
{
    atotal = 0;
    btotal = 0;
    ctotal = 0;
    if (mode != "adventure")
        return;
    // The counters are those of the current world: a kind it has no record of
    // yet starts at 0 (the next save adds the record), never at the count of
    // the world played before.
    abest = 0;
    b = 0;
    c = 0;
    d = 0;
    for (const bonus& r : bonuses) {
        if (r.world == num) {
            if (r.type == "bonus1")
                abest = r.nombre;
            else if (r.type == "bonus2")
                b = r.nombre;
            else if (r.type == "bonus3")
                c = r.nombre;
            else if (r.type == "bonus4")
                d = r.nombre;
        }
        if (r.type == "bonus1")
            atotal = ajouterSature(atotal, r.nombre);
        else if (r.type == "bonus2")
            btotal = ajouterSature(btotal, r.nombre);
        else if (r.type == "bonus3")
            ctotal = ajouterSature(ctotal, r.nombre);
    }
}

void World::eteindreBonuspris()
{
    if (rep == nullptr)
        return;
    for (const ptibonus& p : bonuspris) {
        if (p.map != m_map || p.id < 0)
            continue;
        Objet* o = rep->getObj(static_cast<unsigned>(p.id));
        if (o != nullptr && o->getId() == static_cast<unsigned>(p.id) && o->getType() == "bonus")
            o->activer(false);
    }
}

void World::viderListes()
{
    bonuses.clear();
    worlds.clear();
    slots.clear();
    maps.clear();
    levels.clear();
}

bool World::loadAll()
{
    viderListes();

    TokenReader in;
    if (!checkDataPath(fichier_save, "data/save/", "save file") || !in.open(fichier_save)) {
        std::cerr << "can't open file (world objets) " << printable(fichier_save) << std::endl;
        if (existe(fichier_save)) {
            m_saveIlisible = fichier_save;
            std::cerr << "the save file " << printable(fichier_save)
                      << " exists but can't be read (too large or unreadable); it will not be overwritten"
                      << std::endl;
        }
        eteindreBonuspris();
        return false;
    }
    if (m_saveIlisible == fichier_save)
        m_saveIlisible.clear();
    loadMap(&in);
    lireMonde(in);
    calculerTotaux();
    std::cerr << "Fin du chargement du world!" << std::endl;
    eteindreBonuspris();
    return true;
}

void World::reappliquer()
{
    for (const slot& s : slots)
        appliquerSlot(s);
    calculerTotaux();
    eteindreBonuspris();
}

// ---- Challenge results --------------------------------------------------------------------------

int World::calculScore(int t) const
{
    const double s = std::floor(a * 1000.0 + b * 12000.0 + c * 4000.0 + 30000.0 - t);
    if (s >= INT_MAX)
        return INT_MAX;
    if (s <= INT_MIN)
        return INT_MIN;
    return static_cast<int>(s);
}

challenge_level World::getLevel(const std::string& l) const
{
    for (const challenge_level& k : levels)
        if (k.map == l)
            return k;
    return challenge_level();
}

std::string World::texteChallenge() const
{
    std::ostringstream o;
    for (const challenge_level& l : levels)
        o << "level: " << l.map << "\nb1: " << l.b1 << "\nb2: " << l.b2 << "\nb3: " << l.b3 << "\ntime: " << l.time
          << "\nscore: " << l.score << "\n";
    return o.str();
}

bool World::saveChallenge()
{
    std::cerr << "sauvegarde challenge " << levels.size() << std::endl;
    if (m_challengeIlisible) {
        std::cerr << "the challenge file " << kFichierChallenge
                  << " could not be read; it is kept as it is and nothing is saved" << std::endl;
        return false;
    }
    return ecrireFichier(kFichierChallenge, texteChallenge(), "challenge file");
}

void World::loadChallenge()
{
    viderListes();

    TokenReader in;
    m_challengeIlisible = false;
    if (!in.open(kFichierChallenge)) {
        std::cerr << "can't open file (challenge save) " << kFichierChallenge << std::endl;
        if (existe(kFichierChallenge)) {
            m_challengeIlisible = true;
            std::cerr << "the challenge file " << kFichierChallenge
                      << " exists but can't be read (too large or unreadable); it will not be overwritten"
                      << std::endl;
        }
    } else {
        Rapports rapport(in);
        std::string t;
        while (in.next(t)) {
            if (!lireCleNiveau(in, rapport, t, levels))
                rapport("unexpected \"" + printable(t) + "\"; skipped");
        }
        std::cerr << "Fin du chargement du challenge!" << std::endl;
    }
    saveChallenge();
}

void World::saveLevel(const std::string& level, int t)
{
    const int score = calculScore(t);
    std::cerr << "savelevel " << levels.size() << std::endl;
    bool change = false;
    for (challenge_level& l : levels) {
        if (l.map != level || (l.score != 0 && l.score >= score))
            continue;
        l.b1 = a;
        l.b2 = b;
        l.b3 = c;
        l.time = t;
        l.score = score;
        change = true;
    }
    if (change)
        saveChallenge();
}
