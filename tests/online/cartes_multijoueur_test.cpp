// The shipped multiplayer maps, read as the game reads object lines: every
// map spreads its players over spawn points, the co-operative maps have
// monsters to fight together, and the survival map sends waves of zombies
// with the boss whose death wins the match.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Objets
{
    std::map<std::string, int> sortes;            // object kind -> count
    std::vector<std::string> monstresDeSpawners;  // "monstretype" of each spawner
    int apparitions = 0;                          // blocks marked "spawn"
    int heros = 0;
};

Objets objetsDe(const std::string& nom)
{
    Objets o;
    std::ifstream in(std::string(ORVANE_SOURCE_DIR) + "/content/data/maps/multiplayer/" + nom + ".txt");
    EXPECT_TRUE(in) << nom;
    std::string ligne;
    while (std::getline(in, ligne)) {
        std::istringstream mots(ligne);
        std::string arobase, sorte;
        mots >> arobase >> sorte;
        if (arobase != "@" || sorte.empty() || sorte.back() != ':')
            continue;
        sorte.pop_back();
        ++o.sortes[sorte];
        std::string mot;
        while (mots >> mot) {
            if (sorte == "spawner" && mot == "monstretype:") {
                std::string k;
                mots >> k;
                o.monstresDeSpawners.push_back(k);
            }
            // A flag is written "spawn!"; the game also reads "spawn:".
            if (sorte == "block" && (mot == "spawn!" || mot == "spawn:"))
                ++o.apparitions;
        }
        o.heros += sorte == "heros";
    }
    return o;
}

int monstres(const Objets& o)
{
    int n = 0;
    for (const char* k : {"slime", "redslime", "zombie", "monstre", "kingslime"}) {
        const auto it = o.sortes.find(k);
        n += it == o.sortes.end() ? 0 : it->second;
    }
    return n + static_cast<int>(o.monstresDeSpawners.size());
}

TEST(CartesMultijoueur, EveryMapHasOneHeroAndSpawnPointsForItsPlayers)
{
    for (const char* nom : {"deathmatch", "deathmatch_arena", "coop", "coop_meadow", "survival"}) {
        const Objets o = objetsDe(nom);
        EXPECT_EQ(o.heros, 1) << nom;
        EXPECT_GE(o.apparitions, 3) << nom;
        EXPECT_EQ(o.sortes.count("ter_set"), 1u) << nom;
        EXPECT_GT(o.sortes.count("case") ? o.sortes.at("case") : 0, 100) << nom;
    }
}

TEST(CartesMultijoueur, TheCooperativeMapsAreFoughtAgainstMonsters)
{
    for (const char* nom : {"coop", "coop_meadow"}) {
        const Objets o = objetsDe(nom);
        EXPECT_GE(monstres(o), 3) << nom;
        EXPECT_FALSE(o.monstresDeSpawners.empty()) << nom << ": no monster comes back";
    }
    // A deathmatch is between the players alone.
    for (const char* nom : {"deathmatch", "deathmatch_arena"})
        EXPECT_EQ(monstres(objetsDe(nom)), 0) << nom;
}

TEST(CartesMultijoueur, SurvivalSendsZombieWavesAndOneBossThatEndsTheMatch)
{
    const Objets o = objetsDe("survival");
    int zombies = 0, boss = 0;
    for (const std::string& k : o.monstresDeSpawners) {
        zombies += k.rfind("zombie", 0) == 0;
        boss += k == "zombieboss";
    }
    EXPECT_GE(zombies, 4);
    EXPECT_EQ(boss, 1);
}

} // namespace
