#ifndef ORVANE_GAME_WORLD_H
#define ORVANE_GAME_WORLD_H

#include <string>
#include <vector>

#include "engine/GTemps.h"
#include "engine/Vector3D.h"
#include "world/slot.h"

class Ids;
class Objet;

// The best result of one challenge level.
struct challenge_level
{
    std::string map;   // map path without ".txt"
    int b1 = 0, b2 = 0, b3 = 0;
    int time = 0;      // best time, ms
};

// The player's progress, shared by the menu, the game loop, the hero and the HUD.
class World
{
public:
    World();

    // Empties the progress lists and reads the save file fichier_save.
    void loadAll();
    // Reads the hero part of fichier_save (life, time of day, map, play time).
    void loadMap();
    // Reads the challenge results of "data/challenge.txt".
    void loadChallenge();
    // The record of a challenge level (path without ".txt"); zeros when none.
    challenge_level getLevel(const std::string& map) const;

    // The map whose object slots are kept and reapplied.
    void setMap(const std::string& m) { m_map = m; }
    const std::string& getMap() const { return m_map; }
    Vector3D getHerosPos() const { return m_herosPos; }
    void setHerosPos(Vector3D p) { m_herosPos = p; }
    void setWorld(int w) { m_world = w; }
    int getWorld() const { return m_world; }
    // The id registry of the loaded map, through which saved slots find their objects.
    void setRep(Ids* r) { m_rep = r; }

    // Rewrites the save file; with force 0 only when a second has passed since
    // the last write. Never in the multiplayer modes. True when written.
    bool save(int force);
    // At least 1000 ms since the last write.
    bool tempsdeSave();
    // Keeps o's state for its map, replacing the slot with the same id and map.
    void addSlot(Objet* o);
    const std::vector<slot>& getSlots() const { return m_slots; }

    // A new play: life 4 of 4, no mana, no gauntlet or fairy.
    void resetStats();
    void killSpells() { selectedSpell = -1; }
    // Gems of the level back to 0.
    void clearBonuspris() { a = 0; }
    void resetBonuses()
    {
        a = 0;
        b = 0;
        c = 0;
    }
    // How many times the save file was written during this run.
    int getEcritures() const { return m_ecritures; }

    bool winlvl = false;                         // the current level has been won
    std::string fichier_save = "data/save/save1.txt";
    std::string mode = "adventure";              // the game mode
    std::string moment = "day";                  // saved time of day

    int a = 0, b = 0, c = 0;                     // gems, drops, mushrooms of the current map
    int atotal = 0, btotal = 0, ctotal = 0;      // their totals over every world
    int herosvie = 4, herosviemax = 4;
    int timeplayed = 0;                          // play time, ms
    int herosmana = 0, herosmanamax = 0;
    int selectedSpell = -1;
    bool gauntlet = false;
    bool fairy = false;
    bool needShowBestScore = false;
    bool bestScoreShown = false;
    bool montresave = false;                     // the HUD shows its saving icon
    GTemps lastsave;                             // since the last write

private:
    std::string m_map;
    Vector3D m_herosPos;
    int m_world = 0;
    Ids* m_rep = nullptr;
    std::vector<slot> m_slots;
    std::vector<challenge_level> m_levels;
    int m_ecritures = 0;
};

#endif
