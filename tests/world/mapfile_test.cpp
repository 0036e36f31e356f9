/*
 * Checks that map text survives the trip between MapFile and the game's readers. Text comes from
 * the templates or a short literal, a Scene reads it into objects, lights and terrain, and the
 * MapFile writers turn these back into text that can be compared or read again. The number and
 * settings helpers are tested on their own, with captured errors showing what was dropped. File
 * creation runs inside a temporary working directory, because its paths are relative.
 */
#include "world/MapFile.h"

#include "engine/Gtexture.h"
#include "engine/Lights.h"
#include "engine/TokenReader.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"
#include "world/FTypes.h"
#include "world/Grille.h"
#include "world/Objet.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using testsupport::TempWorkDir;

namespace {

// getline gives no extra empty entry for a final newline, so the line count can't tell whether the
// text ends with one.
std::vector<std::string> lignes(const std::string& s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

using testsupport::lire;

// A map read with the game's own readers: objects through the factory and
// their own line readers, lights, then the terrain lines.
struct Scene
{
    std::vector<Objet*> objets;
    Lights lights;
    Grille grille;
    // The scene owns the objects that addFType puts in the list. Don't copy a Scene: both copies
    // would delete the same pointers.
    ~Scene()
    {
        for (Objet* o : objets)
            delete o;
    }
    // Goes over the text twice, since the terrain reader needs a TokenReader that starts from the
    // beginning again. Tokens that are not keys, and keys that are neither an object type nor a
    // light, are skipped in the first pass, so the settings line leaves nothing in the scene.
    void read(const std::string& text, Gtexture* textures)
    {
        TokenReader in(text, "map.txt");
        std::string t;
        while (in.next(t)) {
            if (!MapFile::isKey(t))
                continue;
            const std::string k = MapFile::keyName(t);
            if (isFType(k)) {
                addFType(k, objets);
                objets.back()->setType(k);
                objets.back()->readObj(in);
            } else if (k == "light") {
                // The light has to exist before its line is read, as readLight fills the one
                // addressed as "last".
                lights.addLight();
                lights.readLight("last", in);
            }
        }
        TokenReader terrain(text, "map.txt");
        grille.readCases(terrain, textures);
    }
};

TEST(MapFile, NumbersTakeTheDefaultStreamForm)
{
    // The default form keeps six significant digits and drops trailing zeros: 123.4567 becomes
    // 123.457, and 20.0 becomes 20.
    const struct {
        double v;
        const char* text;
    } cases[] = {{0.5, "0.5"}, {20.0, "20"}, {123.4567, "123.457"}, {288.123456, "288.123"}, {-1, "-1"}, {0, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(MapFile::number(c.v), c.text) << c.v;
    EXPECT_EQ(MapFile::sunpos(288.123456, 288, 200).value, "288.123 288 200");
}

TEST(MapFile, SettingsLineLeavesOutValuesThatAreNotOneToken)
{
    testsupport::CapturedErrors capture;
    // Three of the eight settings survive. The values with a space, with nothing or with a lone
    // "@" go, and so does "nokey", whose value is a good token but whose key is not accepted. A
    // sunpos of two numbers is dropped, while the one of three numbers is kept despite its spaces.
    const std::string line = MapFile::settingsLine({{"mode", "perso"},
                                                    {"music", "data/music a.mp3"},
                                                    {"skybox", ""},
                                                    {"meteo", "@"},
                                                    {"nokey", "x"},
                                                    {"sunpos", "1 2"},
                                                    MapFile::sunpos(1, 2, 3),
                                                    {"world", "0"}});
    const std::string log = capture.end();
    EXPECT_EQ(line, "@ settings: mode: perso sunpos: 1 2 3 world: 0");
    EXPECT_NE(log.find("left out"), std::string::npos);
}

TEST(MapFile, NewMapTemplateIsTheFixedFirstMap)
{
    const std::string t = MapFile::newMapTemplate();
    const std::vector<std::string> l = lignes(t);
    // Settings, hero, block and ter_set make 4 lines; the cells cover x 19 to 21 and y 15 to 19,
    // less the one under the block, so 15 - 1 = 14 more.
    ASSERT_EQ(l.size(), 18u);
    EXPECT_EQ(l[0], "@ settings: mode: perso jumps: 1 skybox: blue meteo: stars meteo: sun meteo: cloudy lighting: 1 "
                    "world: 0");
    EXPECT_EQ(l[1], "@ heros: id: 1 x: 20 y: 16 z: 8 t: 0.5 p: 1 md2: data/models/md2/orva-corps.md2 "
                    "md2: data/models/md2/orva-short.md2 md2: data/models/md2/orva-top.md2 "
                    "md2: data/models/md2/orva-hair.md2 scale_mesh: 1.2");
    EXPECT_EQ(l[2], "@ block: id: 2 x: 20 y: 19 z: 8 t: 0.5 text: data/textures/blue.jpg");
    EXPECT_EQ(l[3], "@ ter_set: xmax: 100 ymax: 100 zmax: 50");
    EXPECT_EQ(l[4], "@ case: x: 19 y: 15 z: 8 s: 1 p: -1 text: data/textures/herbe.jpg");
    EXPECT_EQ(l[17], "@ case: x: 21 y: 19 z: 8 s: 1 p: -1 text: data/textures/herbe.jpg");
    EXPECT_NE(t.back(), '\n');
    // The "s:" after z tells a cell line from the block's own line, which has "t:" there.
    EXPECT_EQ(t.find("x: 20 y: 19 z: 8 s:"), std::string::npos) << "no cell under the block";
    EXPECT_EQ(MapFile::newLdcTemplate(), "@ block: id: 1 x: 0 y: 0 z: 0 t: 0.5 text: data/textures/blue.jpg\n@\n");
}

TEST(MapFile, TemplateReadByTheGameReadersAndWrittenBackKeepsItsMeaning)
{
    Gtexture textures;
    Scene first;
    first.read(MapFile::newMapTemplate(), &textures);
    ASSERT_EQ(first.objets.size(), 2u);
    EXPECT_EQ(first.objets[0]->getType(), "heros");
    EXPECT_EQ(first.objets[1]->getType(), "block");
    EXPECT_EQ(first.grille.getIndl().size(), 14u);
    EXPECT_EQ(first.grille.getSize().x, 100);

    // Given by hand to both writes, because a Scene keeps no settings.
    const std::vector<MapFile::Setting> settings = {{"mode", "perso"}, {"jumps", "1"}, {"skybox", "blue"}};
    std::ostringstream once;
    MapFile::writeMap(once, settings, first.objets, first.lights, first.grille);

    Scene second;
    second.read(once.str(), &textures);
    std::ostringstream twice;
    MapFile::writeMap(twice, settings, second.objets, second.lights, second.grille);
    // The two written forms are compared with each other, not with the template, so the writer may
    // lay out a line differently as long as its own output reads back the same.
    EXPECT_EQ(once.str(), twice.str());
    // Two outputs lacking the same content would also be equal, so a texture and an object are
    // looked for by name.
    EXPECT_NE(once.str().find("text: data/textures/herbe.jpg"), std::string::npos);
    EXPECT_NE(once.str().find("@ block:"), std::string::npos);
}

TEST(MapFile, LdcFileClosesItsObjectsBeforeTheLights)
{
    Scene s;
    // No textures are needed, as this text has no terrain cells.
    s.read("@ block: x: 1 @ light: x: 2 y: 3 z: 4 cr: 10 cg: 20 cb: 30 at: 0.5", nullptr);
    ASSERT_EQ(s.objets.size(), 1u);
    ASSERT_EQ(s.lights.getLights().size(), 1u);
    std::ostringstream out;
    MapFile::writeLdc(out, s.objets, s.lights);
    const std::string text = out.str();
    // The lone "@" ends the last object's line, and the next "@" opens the light.
    const std::size_t close = text.find("\n@ @ light:");
    ASSERT_NE(close, std::string::npos) << text;
    // Read again: the closing "@" does not hide the light from the light reader.
    Scene again;
    again.read(text, nullptr);
    EXPECT_EQ(again.objets.size(), 1u);
    EXPECT_EQ(again.lights.getLights().size(), 1u);
}

TEST(MapFile, NewFilesTakeOnlyPlainNamesAndKeepExistingFiles)
{
    TempWorkDir dir("mapfile");
    // This also provides the data/maps folder that the later creations write into; data/nofolder
    // is left absent on purpose.
    dir.write("data/maps/old.txt", "old content");
    const struct {
        const char* name;
        MapFile::Creation expected;
    } cases[] = {{"", MapFile::Creation::BadName},        {"..", MapFile::Creation::BadName},
                 {"../escape", MapFile::Creation::BadName}, {"a/b", MapFile::Creation::BadName},
                 {"a b", MapFile::Creation::BadName},     {"/tmp/x", MapFile::Creation::BadName},
                 {"old", MapFile::Creation::Exists},      {"fresh_1-2", MapFile::Creation::Created}};
    for (const auto& c : cases) {
        testsupport::CapturedErrors capture;
        EXPECT_EQ(MapFile::create("data/maps/", c.name, "new", false), c.expected) << '"' << c.name << '"';
        capture.end();
    }
    EXPECT_EQ(lire("data/maps/old.txt"), "old content");
    EXPECT_EQ(lire("data/maps/fresh_1-2.txt"), "new");
    // From data/maps/, the name "../escape" would have landed here.
    EXPECT_FALSE(std::ifstream("data/escape.txt").good());
    // The last argument allows replacing: with false the same name gave Exists and left the
    // content alone.
    EXPECT_EQ(MapFile::create("data/maps/", "old", "replaced", true), MapFile::Creation::Created);
    EXPECT_EQ(lire("data/maps/old.txt"), "replaced");

    testsupport::CapturedErrors capture;
    EXPECT_EQ(MapFile::create("data/nofolder/", "x", "y", false), MapFile::Creation::WriteFailed);
    EXPECT_NE(capture.end().find("can't write"), std::string::npos);
}

} // namespace
