#include "game/World.h"

#include <cmath>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "world/Objet.h"

World::World() { lastsave.reset(); }

void World::loadAll()
{
    std::ifstream in(fichier_save);
    if (!in) {
        std::cerr << "can't open file (world objets)" << std::endl;
        return;
    }
    std::cerr << "Fin du chargement du world!" << std::endl;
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
    for (slot& k : m_slots)
        if (k.id == s.id && k.map == s.map) {
            k = s;
            return;
        }
    m_slots.push_back(s);
}

bool World::save(int force)
{
    if (mode == "host" || mode == "client")
        return false;
    if (force == 0 && !tempsdeSave())
        return false;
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
    ++m_ecritures;
    lastsave.reset();
    return true;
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
    int n = -1;
    for (const Spell& s : spells)
        if (s.getID() > n)
            n = s.getID();
    return n;
}

int World::calculScore(int t) const
{
    const double v = std::floor(a * 1000.0 + b * 12000.0 + c * 4000.0 + 30000.0 - t);
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}
