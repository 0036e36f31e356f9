#ifndef ORVANE_PROGRESS_WORLD_H
#define ORVANE_PROGRESS_WORLD_H

#include <string>
#include <vector>

#include "engine/GTemps.h"
#include "engine/Vector3D.h"
#include "progress/Spell.h"
#include "world/slot.h"

class Ids;
class Objet;
class TokenReader;

// Count of one counted bonus kind ("bonus1" gems, "bonus2" drops, "bonus3"
// mushrooms, "bonus4") in one world of the save.
struct bonus
{
    int world = 0;
    std::string type;
    int nombre = 0;
};

// A gem taken during the current play: its object id and map.
struct ptibonus
{
    int id = 0;
    std::string map;
};

// One map of a world of the save.
struct world_map
{
    std::string map;
    int world = 0;
};

// The kept result of one challenge level; score 0 means not won yet.
struct challenge_level
{
    std::string map;
    int b1 = 0;
    int b2 = 0;
    int b3 = 0;
    int time = 0;
    int score = 0;
};

// The player's progress, owned by the start-up and shared by the menu, the
// game loop, the hero, the fairy and the HUD (none of them owns it): the
// hero's life, mana, spells and abilities, the bonus counts of each world, the
// saved states of changed objects (slots), the gems taken during the play, the
// challenge results and the play time. It reads and writes the save file and
// the challenge file "data/challenge.txt".
//
// Both files are rewritten through a temporary file renamed over the old one,
// so a failed or interrupted write leaves the previous file whole. Their
// readers report a value that cannot be read (file and line) and skip it; the
// rest of the file is kept.
class World
{
public:
    static constexpr const char* kFichierChallenge = "data/challenge.txt";

    World();

    // ---- Hero statistics and positions ----
    // A new play: start position, life 4 of 4, no mana, spell 0 selected, no
    // play time, no gauntlet or fairy, "day", no slots. The map is kept.
    void resetStats();
    // Every bonus record and the counters a, b, c, d back to 0.
    void resetBonuses();
    // A challenge level keeps no progress from one try to the next: the best
    // gem count and the three totals back to 0, so that what the pause screen
    // shows is what this try took and the points count.
    void resetTotaux();
    void resetAll();
    Vector3D getHerosPos() const { return herospos; }
    void setHerosPos(Vector3D p) { herospos = p; }
    std::string getMap() const { return m_map; }
    void setMap(const std::string& m) { m_map = m; }
    // The registry through which saved slots and taken gems find their objects; not owned.
    void setRep(Ids* r) { rep = r; }
    // Entering another world forgets the gems taken in this one.
    void setWorld(int w);
    int getWorld() const { return num; }

    // ---- Taken gems ----
    void addBonuspris(int id);
    // a back to 0, the taken list emptied.
    void clearBonuspris();

    // ---- Object slots ----
    // Keeps o's state for the current map and world; one slot per (id, map).
    void addSlot(Objet* o);

    // ---- Spells ----
    // Without any spell: the four spells 0 to 3. With one, nothing.
    void giveAllSpells();
    bool gotSpell(int id) const;
    // The owned spell with this id, or null. The pointer lasts until the list changes.
    Spell* getSpell(int id);
    void killSpells() { spells.clear(); }
    // Highest owned id, -1 when none.
    int lastSpellID() const;
    // The owned spell reached from `depuis` by steps of dir (+1 or -1),
    // wrapping past the highest owned id to 0 and below 0 to the highest;
    // `depuis` itself when no spell is owned. Never loops for ever.
    int spellSuivant(int depuis, int dir) const;

    // ---- Save file ----
    // Adds the play time; in adventure mode writes the save file when a second
    // has passed since the last write or force is set. True when written.
    bool save(int force);
    // At least 1000 ms since the last write (samples lastsave).
    bool tempsdeSave();
    // Reads the hero part of fichier_save. False when it cannot be opened.
    bool loadMap();
    // Reads the hero part (up to "@") from in; null only restarts the play clock.
    void loadMap(TokenReader* in);
    // Reads the whole save file and applies it to the loaded map. False when
    // it cannot be opened (the hero values and totals are then kept).
    bool loadAll();
    // What loadAll does to the loaded map, from the record in memory instead
    // of the file: slots of this map, totals and counters of the current
    // world, taken gems switched off. Used by the map change, whose record in
    // memory is always at least as new as the file.
    void reappliquer();

    // ---- Challenge results ----
    // Reads the challenge file (dropping the adventure lists), then writes it back.
    void loadChallenge();
    // Writes the challenge levels; true when written.
    bool saveChallenge();
    // Keeps a won level's result when it beats the stored one.
    void saveLevel(const std::string& level, int t);
    // a x 1000 + b x 12000 + c x 4000 + 30000 - t, rounded down.
    int calculScore(int t) const;
    // The record of map l, or an empty record.
    challenge_level getLevel(const std::string& l) const;

    // ---- Read-only views of the lists ----
    const std::vector<bonus>& getBonuses() const { return bonuses; }
    const std::vector<slot>& getSlots() const { return slots; }
    const std::vector<int>& getWorlds() const { return worlds; }
    const std::vector<ptibonus>& getBonuspris() const { return bonuspris; }
    const std::vector<world_map>& getMaps() const { return maps; }
    const std::vector<challenge_level>& getLevels() const { return levels; }
    // How many times a save file was written in this run.
    int getEcritures() const { return m_ecritures; }

    // Counters and hero values, read and written directly by the game loop,
    // the hero, the menu and the HUD.
    int a = 0;             // gems taken in the current world in this play
    int abest = 0;         // best gem count of the current world
    int atotal = 0;        // best gem counts summed over the worlds
    int btotal = 0;        // drops over the worlds
    int ctotal = 0;        // mushrooms over the worlds
    int b = 0;             // drops of the current world
    int c = 0;             // mushrooms of the current world
    int d = 0;             // "bonus4" of the current world
    int herosvie = 10;
    int herosviemax = 0;
    int herosmana = 0;
    int herosmanamax = 0;
    std::vector<Spell> spells;  // owned, in the order received
    int selectedSpell = 0;
    bool gauntlet = false;
    bool fairy = false;
    std::string mode = "adventure";  // "adventure", "challenge", "perso", "host" or "client"
    std::string moment = "day";      // saved time of day
    int timeplayed = 0;              // ms
    bool winlvl = false;             // the level was won in this play
    std::string fichier_save = "data/save/save1.txt";
    GTemps lastsave;                 // since the last write of the save file
    bool montresave = false;         // the HUD shows its saving icon
    bool needShowBestScore = false;  // the best-score dialogue is pending
    bool bestScoreShown = false;

private:
    // Hero-part and world-part readers.
    void lireMonde(TokenReader& in);
    // Empties the bonus, world, slot, map and level lists before a reading.
    void viderListes();
    void appliquerSlot(const slot& s);
    // Steps of loadAll after the reading, shared with reappliquer.
    void calculerTotaux();
    void eteindreBonuspris();
    // Merges a, b, c, d into the current world's records.
    void fusionnerCompteurs();
    // Lists a world and a map entry for every slot whose map the lists lack.
    void listerCartesDesSlots();
    std::string texteSave() const;
    std::string texteChallenge() const;
    void ajouterTemps();

    int num = 0;
    Ids* rep = nullptr;
    std::string m_map;
    std::vector<bonus> bonuses;
    std::vector<slot> slots;
    std::vector<int> worlds;
    std::vector<ptibonus> bonuspris;
    std::vector<world_map> maps;
    std::vector<challenge_level> levels;
    Vector3D herospos{34, 18, 8};
    GTemps played;
    int m_ecritures = 0;
    // A save file that exists but could not be read is never overwritten.
    std::string m_saveIlisible;
    bool m_challengeIlisible = false;
};

#endif
