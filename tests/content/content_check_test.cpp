// The shipped content read through the game's own loaders: every map under
// content/data/maps (whatever folder it is in), every dialogue script and
// every composite-object (LDC) file loads without a single diagnostic line;
// every file a map, a dialogue or an LDC file names is in the assembled data
// tree; every teleporter, map-changing block and dialogue teleport leads to a
// map that exists; and the adventure uses every kind of object the game knows.
#include "characters/CharacterTypes.h"
#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "engine/TokenReader.h"
#include "game/Dialogue.h"
#include "game/Jeu.h"
#include "progress/World.h"
#include "game/instruction.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/Bonus.h"
#include "objects/LDC.h"
#include "objects/ObjectTypes.h"
#include "support/CapturedErrors.h"
#include "support/ModelCaches.h"
#include "support/TempWorkDir.h"
#include "world/FTypes.h"
#include "content/ContentFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using contenttest::kContent;
using contenttest::kRuntime;
using contenttest::tokens;

// The ".txt" files under content/<folder>, as the game names them
// ("data/maps/adventure/arene.txt"), in a stable order.
std::vector<std::string> shipped(const std::string& folder)
{
    std::vector<std::string> files;
    const fs::path root = kContent / folder;
    if (!fs::is_directory(root))
        return files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".txt")
            files.push_back(fs::relative(e.path(), kContent).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

bool inData(const std::string& path) { return !path.empty() && fs::exists(kRuntime / path); }

bool mapExists(const std::string& path) { return inData(path + ".txt"); }

// The files and maps a map or LDC file names, with the record they stand in.
struct Reference
{
    std::string what;  // "file", "folder" or "map"
    std::string path;
    std::string record;
};

std::vector<Reference> references(const fs::path& file)
{
    static const std::set<std::string> fichiers = {"text:", "m:", "md2:", "tmd2:", "son:", "sound:",
                                                   "music:", "start_music:", "ldc:"};
    const std::vector<std::string> t = tokens(file);
    std::vector<Reference> refs;
    std::string record;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] == "@") {
            record = t[i + 1];
            continue;
        }
        const std::string& v = t[i + 1];
        if (fichiers.count(t[i]) != 0 && v != "0" && v != "@")
            refs.push_back({"file", v, record});
        else if (t[i] == "skybox:" && record == "settings:")
            refs.push_back({"folder", "data/skybox/" + v + "/", record});
        else if (t[i] == "destination:" && v != "@")
            refs.push_back({"map", v, record});
    }
    return refs;
}

void checkReferences(const std::string& file)
{
    for (const Reference& r : references(kRuntime / file)) {
        if (r.what == "map")
            EXPECT_TRUE(mapExists(r.path)) << file << ": " << r.record << " leads to the missing map " << r.path;
        else if (r.what == "folder")
            EXPECT_TRUE(fs::is_directory(kRuntime / r.path)) << file << ": missing sky folder " << r.path;
        else
            EXPECT_TRUE(inData(r.path)) << file << ": " << r.record << " names the missing file " << r.path;
    }
}

// A diagnostic: a reader's report on a line of a file, or a line telling of
// something that could not be read, found or used. Without a GL context no
// picture is uploaded, so the texture loader's failure lines are not judged
// here: the reference check covers their files.
bool diagnostic(const std::string& l)
{
    static const std::regex rapport(R"(\.txt:[0-9]+)");
    static const std::regex objet(R"(^(spawner|block|switch|path point|grass patch|LDC file|save file|map settings)\b)");
    static const char* const mots[] = {"can't",     "could not", "couldn't", "error",    "missing",  "unknown",
                                       "refused",   "not found", "skipped",  "ignored",  "outside",  "not a ",
                                       "too many",  "too long",  "too small", "too large", "longer than",
                                       "dropped",   "more problems", "Echec du chargement du", "Echec du chargement de la musique"};
    if (std::regex_search(l, rapport) || std::regex_search(l, objet))
        return true;
    std::string bas = l;
    std::transform(bas.begin(), bas.end(), bas.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* m : mots) {
        std::string mot = m;
        std::transform(mot.begin(), mot.end(), mot.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (bas.find(mot) != std::string::npos)
            return true;
    }
    return false;
}

std::vector<std::string> diagnostics(const std::string& sortie)
{
    std::vector<std::string> v;
    std::istringstream in(sortie);
    std::string l;
    while (std::getline(in, l))
        if (diagnostic(l))
            v.push_back(l);
    return v;
}

std::string joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& l : v)
        s += l + "\n";
    return s;
}

// A working folder whose data/ shows the assembled tree (read only: every
// folder but the save folder is a link to it), with the game's real object
// kinds registered.
class ContentCheck : public ::testing::Test
{
protected:
    ContentCheck() : dir("content_check")
    {
        fs::create_directories("data/save");
        fs::copy_file(kRuntime / "settings.txt", "settings.txt");
        if (fs::is_directory(kRuntime / "data"))
            for (const auto& e : fs::directory_iterator(kRuntime / "data"))
                if (e.path().filename() != "save")
                    fs::create_symlink(e.path(), fs::path("data") / e.path().filename());
        registerObjectTypes();
        registerCharacterTypes();
        registerMechanismTypes();
    }
    ~ContentCheck() override
    {
        for (const std::string& nom : fTypeNames())
            if (nom != "objet")
                registerFType(nom, nullptr);
    }

    // Loads a map as the game starts one; what the loaders wrote.
    std::string charger(const std::string& fichier)
    {
        const std::string chemin = fichier.substr(0, fichier.size() - 4);
        // A saved game standing on the map, as when a player reaches it.
        std::ofstream("data/save/save1.txt")
            << "vie: 4 viemax: 4 mana: 0 manamax: 0 x: 1 y: 1 z: 2 moment: day rego: " << chemin
            << " played: 0\n\n@ world: 0\nbonus1: 0\nbonus2: 0\nbonus3: 0\nmap: " << chemin << "\n";
        testsupport::ModelCaches caches;
        World world;
        world.fichier_save = "data/save/save1.txt";
        std::ostringstream ligne;
        testsupport::CapturedErrors capture;
        {
            Jeu jeu;
            jeu.gtext = &caches.textures;
            jeu.models = &caches.models;
            jeu.world = &world;
            jeu.sortieTemps = &ligne;
            jeu.m_mode = chemin.find("/challenge/") != std::string::npos ? "challenge" : "adventure";
            jeu.map = chemin;
            jeu.commencer();
            const std::string sortie = capture.end();
            testsupport::CapturedErrors fin;
            jeu.terminer();
            fin.end();
            return sortie;
        }
    }

    testsupport::TempWorkDir dir;
};

TEST_F(ContentCheck, TheAssembledTreeHoldsEveryShippedFile)
{
    ASSERT_TRUE(fs::is_directory(kRuntime / "data")) << "assemble the runtime folder first";
    std::vector<std::string> tout = shipped("data/maps");
    for (const std::string& f : shipped("data/dialogs"))
        tout.push_back(f);
    for (const std::string& f : shipped("data/models/ldc"))
        tout.push_back(f);
    ASSERT_GT(tout.size(), 10u);
    for (const std::string& f : tout)
        EXPECT_TRUE(inData(f)) << f << " is shipped but not in the assembled tree";
}

TEST_F(ContentCheck, EveryMapLoadsWithoutADiagnosticAndNamesOnlyWhatExists)
{
    const std::vector<std::string> cartes = shipped("data/maps");
    ASSERT_FALSE(cartes.empty());
    for (const std::string& f : cartes) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(inData(f));
        const std::string sortie = charger(f);
        EXPECT_NE(sortie.find("Chargement de la map " + f.substr(0, f.size() - 4) + ".txt"), std::string::npos)
            << sortie;
        const std::vector<std::string> d = diagnostics(sortie);
        EXPECT_TRUE(d.empty()) << joined(d);
        checkReferences(f);
    }
}

TEST_F(ContentCheck, EveryDialogueReadsCleanAndItsTeleportsAndPicturesExist)
{
    const std::vector<std::string> dialogues = shipped("data/dialogs");
    ASSERT_FALSE(dialogues.empty());
    for (const std::string& f : dialogues) {
        SCOPED_TRACE(f);
        TokenReader in;
        ASSERT_TRUE(in.open(f));
        testsupport::CapturedErrors capture;
        const std::vector<instruction> pas = Dialogue::lireScript(in);
        const std::string sortie = capture.end();
        EXPECT_EQ(sortie, "");
        ASSERT_FALSE(pas.empty());
        for (std::size_t i = 0; i < pas.size(); ++i) {
            const instruction& s = pas[i];
            EXPECT_EQ(s.id, static_cast<int>(i));
            EXPECT_GE(s.to, -1);
            EXPECT_LT(s.to, static_cast<int>(pas.size()));
            if (s.tp != -1) {
                EXPECT_TRUE(mapExists(s.destimap)) << "step " << i << " leads to the missing map " << s.destimap;
            }
            if (s.format == 2) {
                EXPECT_TRUE(inData(s.texte)) << "step " << i << " shows the missing picture " << s.texte;
            }
        }
        // A dialogue belongs to a map, or to the menu.
        const std::string nom = fs::path(f).filename().string();
        const std::string carte = nom.substr(0, nom.size() - std::string("_dialog.txt").size());
        bool trouvee = carte == "menu";
        for (const std::string& m : shipped("data/maps"))
            trouvee = trouvee || fs::path(m).stem().string() == carte;
        EXPECT_TRUE(trouvee) << "no map is called " << carte;
    }
}

TEST_F(ContentCheck, EveryCompositeObjectFileLoadsCleanAndNamesOnlyWhatExists)
{
    const std::vector<std::string> fichiers = shipped("data/models/ldc");
    ASSERT_FALSE(fichiers.empty());
    for (const std::string& f : fichiers) {
        SCOPED_TRACE(f);
        testsupport::ModelCaches caches;
        testsupport::CapturedErrors capture;
        {
            LDC ldc;
            ldc.setGtexture(&caches.textures);
            ldc.setGmodels(&caches.models);
            ldc.readLDC(f);
            EXPECT_FALSE(ldc.getComps().empty());
        }
        const std::vector<std::string> d = diagnostics(capture.end());
        EXPECT_TRUE(d.empty()) << joined(d);
        checkReferences(f);
    }
}

TEST_F(ContentCheck, TheAdventureUsesEveryKindOfObjectAndEveryPickUp)
{
    std::map<std::string, int> types;
    std::set<std::string> bonus;
    const std::vector<std::string> cartes = shipped("data/maps/adventure");
    ASSERT_GE(cartes.size(), 4u);
    for (const std::string& f : cartes) {
        const std::vector<std::string> t = tokens(kContent / f);
        std::string record;
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            if (t[i] == "@") {
                record = t[i + 1];
                ++types[record.substr(0, record.size() - 1)];
            } else if (record == "bonus:" && t[i] == "bonus_type:") {
                bonus.insert(t[i + 1]);
            } else if (record == "bonus:" && t[i] == "m:" && t[i + 1] == "data/models/rubis.obj") {
                bonus.insert("bonus1");
            }
        }
    }
    for (const std::string& nom : fTypeNames()) {
        if (nom != "objet") {
            EXPECT_GT(types[nom], 0) << "no object of the kind \"" << nom << "\" in the adventure";
        }
    }
    // Every kind of pick-up the editor offers, but the nova and the rockets:
    // each only sets an ability that no attack of the play uses, so a player
    // who took one saw nothing come of it.
    const std::set<std::string> sansEffet = {"nova", "rockets"};
    std::string k = "bonus1";
    for (int n = 0; n < 32; ++n) {
        EXPECT_EQ(bonus.count(k), sansEffet.count(k) == 0 ? 1u : 0u)
            << "the pick-up of the kind \"" << k << "\" in the adventure or not as said";
        k = Bonus::typeSuivant(k);
        if (k == "bonus1")
            break;
    }
}

TEST_F(ContentCheck, TheAdventureChainRunsFromTheFirstLevelToTheBossAndOn)
{
    // The map each map's exits lead to, from the map files themselves.
    std::map<std::string, std::set<std::string>> sorties;
    for (const std::string& f : shipped("data/maps/adventure")) {
        const std::string carte = f.substr(0, f.size() - 4);
        for (const Reference& r : references(kContent / f))
            if (r.what == "map")
                sorties[carte].insert(r.path);
    }
    const std::string premier = "data/maps/adventure/bosquet2";
    std::set<std::string> vues{premier};
    std::vector<std::string> a_voir{premier};
    while (!a_voir.empty()) {
        const std::string c = a_voir.back();
        a_voir.pop_back();
        for (const std::string& s : sorties[c])
            if (vues.insert(s).second)
                a_voir.push_back(s);
    }
    // Every adventure map is reached from the first level, the boss's arena included,
    // and every map leads back somewhere.
    for (const std::string& f : shipped("data/maps/adventure")) {
        const std::string carte = f.substr(0, f.size() - 4);
        EXPECT_EQ(vues.count(carte), 1u) << carte << " cannot be reached from the first level";
        EXPECT_FALSE(sorties[carte].empty()) << carte << " has no way out";
    }
    EXPECT_EQ(vues.count("data/maps/adventure/arene"), 1u);
}

// Three save slots, each a new adventure as the slot page shows it: no play
// time, the first level to start on, life 4 of 4 and nothing owned yet, and
// every map of the adventure listed under its world with the counted kinds at
// 0, so that everything the game will store has its place in the file.
TEST_F(ContentCheck, ThreeSaveSlotsEachHoldAFreshAdventure)
{
    EXPECT_EQ(shipped("data/save"),
              (std::vector<std::string>{"data/save/save1.txt", "data/save/save2.txt", "data/save/save3.txt"}));
    for (const std::string& f : shipped("data/save")) {
        SCOPED_TRACE(f);
        fs::copy_file(kContent / f, f, fs::copy_options::overwrite_existing);
        World w;
        w.fichier_save = f;
        testsupport::CapturedErrors capture;
        w.loadAll();
        const std::string lu = capture.end();
        EXPECT_EQ(lu, "loading save file " + f + "\nFin du chargement du world!\n") << "a diagnostic";
        EXPECT_EQ(w.timeplayed, 0);
        EXPECT_EQ(w.getMap(), "data/maps/adventure/bosquet2");
        EXPECT_EQ(w.herosvie, 4);
        EXPECT_EQ(w.herosviemax, 4);
        EXPECT_EQ(w.herosmana, 0);
        EXPECT_TRUE(w.spells.empty());
        EXPECT_FALSE(w.fairy);
        EXPECT_FALSE(w.gauntlet);
        EXPECT_EQ(w.atotal + w.btotal + w.ctotal, 0);
        EXPECT_TRUE(w.getWorlds() == std::vector<int>{0});
        std::set<std::string> listees, comptees;
        for (const world_map& m : w.getMaps())
            listees.insert(m.map);
        for (const bonus& b : w.getBonuses())
            if (b.world == 0 && b.nombre == 0)
                comptees.insert(b.type);
        EXPECT_EQ(comptees, (std::set<std::string>{"bonus1", "bonus2", "bonus3"}));
        for (const std::string& carte : shipped("data/maps/adventure"))
            EXPECT_EQ(listees.count(carte.substr(0, carte.size() - 4)), 1u) << carte << " is not listed";
    }
}

} // namespace
