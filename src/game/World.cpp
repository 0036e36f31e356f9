/*
 * Keeps the hero's stats, the recorded object slots and the challenge levels, and moves them
 * between memory and text files. The loaders read name and value tokens, while save writes a hero
 * line followed by one line per slot. addSlot stamps slots with the current world and map, so both
 * must be right before it is called. The lastsave timer spaces out unforced saves.
 */
#include "game/World.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "engine/TokenReader.h"
#include "world/Objet.h"

World::World() { lastsave.reset(); }

void World::loadAll()
{
    std::ifstream in(fichier_save);
    if (!in) {
        std::cerr << "can't open file (world objets)" << std::endl;
        return;
    }
    in.close();
    loadMap();
    std::cerr << "Fin du chargement du world!" << std::endl;
}

// Stats and play time are reset before the file is opened, so a missing file leaves the defaults
// here, whereas loadAll returns earlier and changes nothing. Reading ends at the first "@".
void World::loadMap()
{
    timeplayed = 0;
    resetStats();
    TokenReader in;
    if (!in.open(fichier_save))
        return;
    std::cerr << "loading save file " << fichier_save << std::endl;
    std::string t;
    while (in.next(t) && t != "@") {
        if (t == "vie:" || t == "viemax:" || t == "played:") {
            int v = 0;
            // A name without a readable number ends the loading; values already read stay.
            if (!in.nextInt(v))
                break;
            (t == "vie:" ? herosvie : t == "viemax:" ? herosviemax : timeplayed) = v;
        } else if (t == "x:" || t == "y:" || t == "z:") {
            double v = 0;
            if (!in.nextDouble(v))
                break;
            (t == "x:" ? m_herosPos.X : t == "y:" ? m_herosPos.Y : m_herosPos.Z) = v;
        } else if (t == "moment:" || t == "rego:") {
            std::string w;
            if (!in.next(w))
                break;
            // A later "moment:" replaces an earlier one, but "rego:" counts only while the map is
            // empty, so a map set beforehand is kept.
            if (t == "moment:")
                moment = w;
            else if (m_map.empty())
                m_map = w;
        }
    }
}

void World::loadChallenge()
{
    // Cleared before opening, so a missing file leaves no levels.
    m_levels.clear();
    TokenReader in;
    if (!in.open("data/challenge.txt")) {
        std::cerr << "can't open file (challenge save)" << std::endl;
        return;
    }
    std::string t;
    while (in.next(t)) {
        // Each "level:" starts a new entry, and the fields after it go to that last entry; fields
        // before the first level are ignored.
        if (t == "level:") {
            challenge_level l;
            if (in.next(l.map))
                m_levels.push_back(l);
        } else if (!m_levels.empty() && (t == "b1:" || t == "b2:" || t == "b3:" || t == "time:")) {
            int v = 0;
            if (!in.nextInt(v))
                continue;
            challenge_level& l = m_levels.back();
            (t == "b1:" ? l.b1 : t == "b2:" ? l.b2 : t == "b3:" ? l.b3 : l.time) = v;
        }
    }
}

// Returns a copy: the first entry with this map, or a default one if there is none.
challenge_level World::getLevel(const std::string& map) const
{
    for (const challenge_level& l : m_levels)
        if (l.map == map)
            return l;
    return challenge_level();
}

void World::resetStats()
{
    herosvie = 4;
    herosviemax = 4;
    herosmana = 0;
    herosmanamax = 0;
    gauntlet = false;
    fairy = false;
    m_herosPos = Vector3D();
}

bool World::tempsdeSave()
{
    lastsave.couler();
    return lastsave.ecouler(1000);
}

void World::addSlot(Objet* o)
{
    if (o == nullptr)
        return;
    slot s = o->getSlot();
    s.world = m_world;
    s.map = m_map;
    // A slot is matched by id and map, so recording an object again on the same map replaces its
    // entry instead of adding another.
    for (slot& k : m_slots)
        if (k.id == s.id && k.map == s.map) {
            k = s;
            return;
        }
    m_slots.push_back(s);
}

bool World::save(int force)
{
    // These modes never write, even when force is set.
    if (mode == "host" || mode == "client")
        return false;
    if (force == 0 && !tempsdeSave())
        return false;
    // Writing to a temporary file first means a failed write leaves the previous save as it was.
    const std::string temp = fichier_save + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) {
            std::cerr << "can't write save file " << fichier_save << std::endl;
            return false;
        }
        out << "@ heros: vie: " << herosvie << " viemax: " << herosviemax << " map: " << m_map << "\n";
        for (const slot& s : m_slots)
            out << "@ slot: world: " << s.world << " map: " << s.map << " id: " << s.id << " x: " << s.x
                << " y: " << s.y << " z: " << s.z << " p: " << s.p << " act: " << s.act
                << " b: " << s.bouton_enfoncer << "\n";
        // Flushing here brings out errors on buffered data before the rename; the enclosing block
        // then closes the stream.
        if (!out.flush()) {
            std::cerr << "can't write save file " << fichier_save << std::endl;
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), fichier_save.c_str()) != 0) {
        std::cerr << "can't write save file " << fichier_save << std::endl;
        std::remove(temp.c_str());
        return false;
    }
    // Reached only after a completed save, so a failed one does not restart the waiting time.
    ++m_ecritures;
    lastsave.reset();
    return true;
}
