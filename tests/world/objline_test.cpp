/*
 * The text form of an object is tested in both directions: readObj turns keys into state and
 * ecrireObj turns state back into one record. Helpers set the type, read the record and capture
 * the diagnostics, while etat flattens an object into text so that two objects can be compared.
 * Tables of records cover normal keys, writer output, round trips and broken input, with a fresh
 * object for each row. The last part derives a kind with its own key and passes every other key to
 * the common reader.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/TokenReader.h"
#include "world/Objet.h"
#include "support/CapturedErrors.h"

namespace {

// Reads the rest of a record (after its type token) into a fresh object of
// the given type; answers the token that follows the record.
std::string lire(Objet& o, const std::string& type, const std::string& reste, std::string* erreurs = nullptr)
{
    // The type has to be known before the keys are read, since the same key acts differently by
    // type: "tx: 2" sizes a rock on all three axes but an objet on x alone.
    o.setType(type);
    TokenReader in(reste, "map.txt");
    testsupport::CapturedErrors capture;
    o.readObj(in);
    // The capture ends before the caller's expectations run, so failure messages are not swallowed
    // with the diagnostics.
    const std::string err = capture.end();
    if (erreurs)
        *erreurs = err;
    // At the end of the text this gives an empty string, which is how a record without a closing
    // mark is recognised.
    return in.peek();
}

// Reads a whole record as the writer makes it: "@ type: keys...".
void lireRecord(Objet& o, const std::string& record)
{
    // The writer leaves out the final "@", so it is added here and records are passed in without
    // it.
    TokenReader in(record + " @", "rt.txt");
    std::string token;
    // A failed ASSERT returns from this helper only. The calling test goes on with an object that
    // was not filled.
    ASSERT_TRUE(in.next(token));
    ASSERT_EQ(token, "@");
    ASSERT_TRUE(in.next(token));
    // The size minus one below relies on a token that is not empty.
    ASSERT_FALSE(token.empty());
    o.setType(token.substr(0, token.size() - 1));
    o.readObj(in);
    EXPECT_TRUE(in.atEnd()) << record;
}

// Everything the common record carries, as one comparable text.
std::string etat(Objet& o)
{
    // The stream keeps its default six significant digits, the precision seen in the writer's
    // output too, so a difference beyond that does not fail a round trip.
    std::ostringstream s;
    const auto v = [&s](const Vector3D& a) { s << a.X << ',' << a.Y << ',' << a.Z << ' '; };
    s << o.getType() << ' ' << o.getId() << ' ';
    v(o.getPos());
    v(o.getTaille());
    v(o.getTailleCol());
    v(o.getRota());
    s << o.getRZ() << ' ' << o.getPhysik() << o.getDessin() << o.getMov() << o.getBlock() << o.getDestructible()
      << ' ' << o.getVie() << ' ' << o.getDialogue() << ' ' << o.getDisactivate() << ' ' << o.getScaleMesh() << ' '
      << o.destimap << ' ';
    v(o.destination);
    s << o.rotacam << ' ' << o.getIdc() << ' ' << o.getStrongest() << o.getWin() << ' ' << o.getDamage() << ' '
      << o.getDestroyCol();
    return s.str();
}

TEST(ObjectLine, ReadsTheCommonKeys)
{
    struct Case
    {
        const char* type;
        const char* reste;
        std::function<void(Objet&)> check;
    };
    // Each record ends with "@ suite", so getting "suite" back shows that every key took exactly
    // its own value and that reading stopped right after the mark. A key that consumed too much or
    // too little would shift all that follows.
    const Case cases[] = {
        {"objet", "x: 2 y: 3 z: 1 t: 0.25 @ suite",
         [](Objet& o) {
             EXPECT_EQ(o.getPos(), Vector3D(2, 3, 1));
             // "t:" fills both boxes, so the second one loses its 0.45 default.
             EXPECT_EQ(o.getTaille(), Vector3D(0.25, 0.25, 0.25));
             EXPECT_EQ(o.getTailleCol(), Vector3D(0.25, 0.25, 0.25));
         }},
        // Only the characters before the last one name the key.
        {"objet", "x! 4 y= 5 @ suite", [](Objet& o) { EXPECT_EQ(o.getPos(), Vector3D(4, 5, 0)); }},
        {"rock", "tx: 2 @ suite", [](Objet& o) { EXPECT_EQ(o.getTaille(), Vector3D(2, 2, 2)); }},
        {"cylindre", "tx: 2 @ suite",
         [](Objet& o) {
             // For this type "tx:" sets x and y together and leaves z at its default 0.5. The rows
             // with "tz:" before and after it show that the order of the two keys does not matter.
             EXPECT_EQ(o.getTaille(), Vector3D(2, 2, 0.5));
             EXPECT_EQ(o.getTailleCol(), Vector3D(2, 2, 0.5));
         }},
        {"cone", "tz: 3 tx: 2 @ suite", [](Objet& o) { EXPECT_EQ(o.getTaille(), Vector3D(2, 2, 3)); }},
        {"cylindre", "tx: 2 tz: 3 @ suite", [](Objet& o) { EXPECT_EQ(o.getTaille(), Vector3D(2, 2, 3)); }},
        {"objet", "tx: 2 @ suite", [](Objet& o) { EXPECT_EQ(o.getTailleCol(), Vector3D(2, 0.5, 0.5)); }},
        {"objet", "rz: 90 @ suite",
         [](Objet& o) {
             EXPECT_EQ(o.getRota().Z, 90);
             EXPECT_EQ(o.getRZ(), 90);
         }},
        {"objet", "md2: 0 tmd2: data/textures/a.png @ suite", [](Objet& o) { EXPECT_EQ(o.getPos(), Vector3D()); }},
        {"objet", "p: 1 dessin: 0 mov: 1 block: 0 destr: 1 vie: 4 dialog: 3 disactivate! strongest! @ suite",
         [](Objet& o) {
             // "disactivate!" and "strongest!" are flags without a value, so the reader must not
             // take the next token for one.
             EXPECT_TRUE(o.getPhysik());
             EXPECT_FALSE(o.getDessin());
             EXPECT_TRUE(o.getMov());
             EXPECT_FALSE(o.getBlock());
             EXPECT_TRUE(o.getDestructible());
             EXPECT_EQ(o.getVie(), 4);
             EXPECT_EQ(o.getDialogue(), 3);
             EXPECT_TRUE(o.getDisactivate());
             EXPECT_TRUE(o.getStrongest());
         }},
        {"objet", "win: 1 damage: 2 destroycol: 1 cible: 9 crz: 180 @ suite",
         [](Objet& o) {
             EXPECT_EQ(o.getWin(), 1);
             EXPECT_EQ(o.getDamage(), 2);
             EXPECT_TRUE(o.getDestroyCol());
             EXPECT_EQ(o.getIdc(), 9u);
             EXPECT_EQ(o.rotacam, 180);
         }},
        {"teleporteur", "destination: data/maps/adventure/bosquet2 dx: 1 dy: 2 dz: 3 @ suite",
         [](Objet& o) {
             EXPECT_EQ(o.destimap, "data/maps/adventure/bosquet2");
             EXPECT_EQ(o.destination, Vector3D(1, 2, 3));
         }},
    };
    for (const Case& c : cases) {
        Objet o;
        std::string erreurs;
        EXPECT_EQ(lire(o, c.type, c.reste, &erreurs), "suite") << c.reste;
        c.check(o);
        EXPECT_EQ(erreurs, "") << c.reste;
    }
}

// A key of another kind is reported and skipped with its value; the record
// still ends at its "@".
TEST(ObjectLine, KeyOfAnotherKindIsSkipped)
{
    Objet o;
    std::string erreurs;
    // The value 3 has to go with the unknown key. Left in place it would be read as a key of its
    // own.
    EXPECT_EQ(lire(o, "objet", "hideFace: 3 x: 1 @ suite", &erreurs), "suite");
    EXPECT_EQ(o.getPos(), Vector3D(1, 0, 0));
    EXPECT_EQ(erreurs, "map.txt:1: unknown key \"hideFace:\" for \"objet\"; skipped\n");
}

TEST(ObjectLine, RecordWithoutClosingMarkEndsAtTheEndOfTheFile)
{
    Objet o;
    EXPECT_EQ(lire(o, "objet", "x: 2 y: 7"), "");
    EXPECT_EQ(o.getPos(), Vector3D(2, 7, 0));
}

TEST(ObjectLine, ReadingRestartsTheAge)
{
    // The clock stands still at 5000, so the age after reading can be compared with exactly 0.
    GTemps::setClock([]() -> unsigned { return 5000; });
    Objet o;
    lire(o, "objet", "@");
    o.getAliveSince()->couler();
    EXPECT_EQ(o.getAliveSince()->timePast(), 0);
    // The clock is set for the whole program, so leaving it frozen would affect the tests that run
    // later.
    GTemps::setClock(nullptr);
}

TEST(ObjectLine, WriterOutput)
{
    struct Case
    {
        std::function<void(Objet&)> set;
        const char* expected;
    };
    // Equal sizes are written as one "t:", even at the default 0.5. When they differ, only the
    // axes away from 0.5 appear, so (1, 0.5, 2) gives tx and tz. Zero coordinates are left out,
    // but a destination with any part set writes all three, as "dy: 0" shows.
    const Case cases[] = {
        {[](Objet& o) { o.setTaille(Vector3D(1, 0.5, 2)); }, "@ objet: tx: 1 tz: 2"},
        {[](Objet&) {}, "@ objet: t: 0.5"},
        {[](Objet& o) { o.setPos(Vector3D(12.345678, 0, -3)); }, "@ objet: x: 12.3457 z: -3 t: 0.5"},
        {[](Objet& o) { o.destination = Vector3D(12, 0, 3); }, "@ objet: t: 0.5 dx: 12 dy: 0 dz: 3"},
        {[](Objet& o) { o.setRZ(45); }, "@ objet: t: 0.5 rz: 45"},
        {[](Objet& o) {
             o.setRZ(45);
             // Both calls set the same z rotation, so the later value, 30, is the one written.
             o.setRota(Vector3D(0, 0, 30));
         },
         "@ objet: t: 0.5 rz: 30"},
        {[](Objet& o) {
             o.setID(3);
             o.setPhysik(true);
             o.setDessin(false);
             o.setMov(true);
             o.setBlock(false);
             o.setDestructible(true);
         },
         "@ objet: id: 3 t: 0.5 p: 1 dessin: 0 mov: 1 block: 0 destr: 1"},
        // The life is left out only while it is the kind's own starting life.
        {[](Objet& o) { o.setVie(5); }, "@ objet: t: 0.5 vie: 5"},
        {[](Objet& o) { o.setVie(1); }, "@ objet: t: 0.5"},
        {[](Objet& o) {
             // The keys come in a different order from the expected text: the writer uses its own
             // fixed order. Flags carry a trailing blank, which explains the double blank after
             // "disactivate!".
             lire(o, "objet", "disactivate! strongest! crz: 90 cible: 4 dialog: 2 @");
         },
         "@ objet: t: 0.5 dialog: 2 disactivate!  crz: 90 cible: 4 strongest! "},
        {[](Objet& o) { lire(o, "objet", "win: 1 damage: 3 destroycol: 1 @"); },
         "@ objet: t: 0.5 win: 1 damage: 3 destroycol: 1"},
        {[](Objet& o) { o.setScaleMesh(0.25); }, "@ objet: t: 0.5 scale_mesh: 0.25"},
    };
    for (const Case& c : cases) {
        Objet o;
        c.set(o);
        EXPECT_EQ(o.ecrireObj(), c.expected);
    }
}

// A path typed with a blank stays one token of the record.
TEST(ObjectLine, PathsAreWrittenAsOneToken)
{
    Objet o;
    // Tokens end at blanks, so the path is cut at the first one and a warning is given. Written
    // whole, "map" would be read back as a key.
    o.destimap = "data/maps/my map";
    testsupport::CapturedErrors capture;
    EXPECT_EQ(o.ecrireObj(), "@ objet: t: 0.5 destination: data/maps/my");
    EXPECT_NE(capture.end().find("holds a blank"), std::string::npos);
    // With a leading blank nothing is left before the cut, so the whole key is omitted.
    o.destimap = " data/maps/x";
    testsupport::CapturedErrors capture2;
    EXPECT_EQ(o.ecrireObj(), "@ objet: t: 0.5");
    capture2.end();
}

// Read, write, read: the same object; writing again gives the same text.
// Every record has a size, as every written record has.
TEST(ObjectLine, RoundTrip)
{
    // A size is needed because an unsized object does not survive the trip unchanged: it is
    // written as "t: 0.5", and reading that raises the second box from 0.45 to 0.5.
    const char* records[] = {
        "@ objet: id: 7 x: 1.5 y: -2 z: 3 t: 0.25",
        "@ objet: tx: 1 ty: 2 tz: 0.75 rx: 10 ry: 20 rz: 30",
        "@ rock: tx: 2 rz: 4",
        "@ cylindre: tx: 2 tz: 3",
        "@ objet: t: 0.5 p: 1 dessin: 0 mov: 1 block: 0 destr: 1 vie: 5 dialog: 12",
        "@ objet: tz: 2 vie: -3 disactivate! scale_mesh: 0.5",
        "@ teleporteur: t: 1 destination: data/maps/adventure/bosquet2 dx: 4 dy: 0 dz: 0 crz: 270",
        "@ objet: ty: 0.3 cible: 3 strongest! win: 1 damage: 2 destroycol: 1",
        "@ objet: x: 1e-07 y: 12345.6 t: 1000",
        "@ block: block: 1 p: 0 t: 0.5",
        "@ switch: t: 0.25 block: 0",
    };
    for (const char* r : records) {
        Objet a;
        lireRecord(a, r);
        const std::string ecrit = a.ecrireObj();
        Objet b;
        lireRecord(b, ecrit);
        // State is compared instead of the record's own text, because a typed record may spell out
        // values that the writer leaves out. The second check then demands that the written text
        // is stable.
        EXPECT_EQ(etat(a), etat(b)) << r << "\n -> " << ecrit;
        EXPECT_EQ(b.ecrireObj(), ecrit) << r;
    }
}

// Broken or hostile records: a diagnostic, the documented default, the rest
// of the record still read, never a crash.
TEST(ObjectLine, HostileRecords)
{
    struct Case
    {
        const char* reste;
        const char* diagnostic;
        std::function<void(Objet&)> check;
        const char* suite;
    };
    // Both are far longer than a usual token, to show that length alone neither breaks the reader
    // nor makes it lose its place.
    const std::string longToken(100000, '7');
    const std::string longKey = std::string(5000, 'k') + ":";
    // A missing value must not consume what follows: in "x: y: 3" the y is still read, and in "x:
    // @ s" the record still ends. A refused number leaves the old value, so after "t: 1e300" the
    // second box is still 0.45. nan, inf and 0x10 are refused even though C's strtod would accept
    // them.
    const Case cases[] = {
        {"x: abc y: 2 @ s", "not a number", [](Objet& o) { EXPECT_EQ(o.getPos(), Vector3D(0, 2, 0)); }, "s"},
        {"x: @ s", "missing value", [](Objet& o) { EXPECT_EQ(o.getPos(), Vector3D()); }, "s"},
        {"x: y: 3 @ s", "missing value", [](Objet& o) { EXPECT_EQ(o.getPos(), Vector3D(0, 3, 0)); }, "s"},
        {"z:", "missing value", [](Objet& o) { EXPECT_EQ(o.getPos(), Vector3D()); }, ""},
        {"t: 1e300 @ s", "out of range",
         [](Objet& o) { EXPECT_EQ(o.getTailleCol(), Vector3D(0.45, 0.45, 0.45)); }, "s"},
        {"t: -1 tx: -2 ty: 99999 @ s", "out of range",
         [](Objet& o) { EXPECT_EQ(o.getTaille(), Vector3D(0.5, 0.5, 0.5)); }, "s"},
        {"tx: nan ty: inf tz: 0x10 @ s", "not a number",
         [](Objet& o) { EXPECT_EQ(o.getTaille(), Vector3D(0.5, 0.5, 0.5)); }, "s"},
        {"x: 1e200 y: -1e300 @ s", "out of range", [](Objet& o) { EXPECT_EQ(o.getPos(), Vector3D()); }, "s"},
        {"id: -5 cible: -2 @ s", "out of range",
         [](Objet& o) {
             // A negative number must not wrap round into a huge unsigned id.
             EXPECT_EQ(o.getId(), 0u);
             EXPECT_EQ(o.getIdc(), 0u);
         },
         "s"},
        {"vie: 1e20 dialog: 99999999999 @ s", "out of range",
         [](Objet& o) {
             // Neither number fits an int, so the starting values 1 and -1 stay.
             EXPECT_EQ(o.getVie(), 1);
             EXPECT_EQ(o.getDialogue(), -1);
         },
         "s"},
        {"destination: ../../etc/passwd @ s", "refused path", [](Objet& o) { EXPECT_EQ(o.destimap, ""); }, "s"},
        {"destination: data/maps/../../x @ s", "refused path", [](Objet& o) { EXPECT_EQ(o.destimap, ""); }, "s"},
        {"destination: data/textures/x.png @ s", "refused path", [](Objet& o) { EXPECT_EQ(o.destimap, ""); },
         "s"},
        {"text: /etc/passwd m: ../x.obj md2: data/../../a tmd2: /a sprite: ../s/ @ s", "refused path",
         [](Objet& o) { EXPECT_EQ(o.getTexture(), nullptr); }, "s"},
        {"text: @ s", "missing path", [](Objet&) {}, "s"},
        {"frobnicate: 3 x: 1 @ s", "unknown key", [](Objet& o) { EXPECT_EQ(o.getPos().X, 1); }, "s"},
    };
    for (const Case& c : cases) {
        Objet o;
        std::string erreurs;
        EXPECT_EQ(lire(o, "objet", c.reste, &erreurs), c.suite) << c.reste;
        // One matching message is enough, so a row with several bad keys does not prove that each
        // of them was reported.
        EXPECT_NE(erreurs.find(c.diagnostic), std::string::npos) << c.reste << "\n" << erreurs;
        EXPECT_NE(erreurs.find("map.txt:1"), std::string::npos) << erreurs;
        c.check(o);
    }
    Objet o;
    std::string erreurs;
    EXPECT_EQ(lire(o, "objet", "x: " + longToken + " " + longKey + " 5 y: 1 @ s", &erreurs), "s");
    EXPECT_EQ(o.getPos(), Vector3D(0, 1, 0));
    EXPECT_NE(erreurs.find("not a number"), std::string::npos);
}

} // namespace

namespace {

// A kind with a key of its own hands every other key to the common reader.
struct AvecCle : Objet
{
    int forme = 0;
    void readObj(TokenReader& in) override
    {
        std::string token;
        // The loop also stops when the input runs out, so a record without "@" cannot hang it.
        while (in.next(token) && token != "@") {
            // The last character is only the mark after the name, so the helpers receive the bare
            // key and read the value from the stream themselves.
            const std::string key = token.substr(0, token.size() - 1);
            if (key == "forme")
                lireEntier(in, key, forme);
            else
                lireCleCommune(in, key);
        }
    }
};

TEST(ObjectLine, KindsShareTheCommonKeys)
{
    AvecCle o;
    // The kind's own key stands between common ones, so each reader has to leave the stream
    // exactly at the next key for the other.
    TokenReader in("x: 3 forme: 2 md2: 0 tmd2: data/textures/a.png t: 2 disactivate! @ s", "kind.txt");
    o.readObj(in);
    EXPECT_EQ(in.peek(), "s");
    EXPECT_EQ(o.forme, 2);
    EXPECT_EQ(o.getPos(), Vector3D(3, 0, 0));
    EXPECT_EQ(o.getTailleCol(), Vector3D(2, 2, 2));
    EXPECT_TRUE(o.getDisactivate());
}

} // namespace
