// Dialogue scripts: the reader over every key and over broken scripts, and
// the player's timing, chaining and notices on a fake clock (no window).
#include "game/Dialogue.h"

#include "engine/GTemps.h"
#include "engine/TokenReader.h"
#include "support/CapturedErrors.h"
#include "support/FakeClock.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<instruction> instructions(const std::string& texte)
{
    TokenReader in(texte, "test_dialog.txt");
    return Dialogue::lireScript(in);
}

struct CasCle
{
    const char* script;
    std::function<bool(const instruction&)> verifie;
};

TEST(DialogueLecture, EveryKeySetsItsField)
{
    const std::vector<CasCle> cas = {
        {"id: 7", [](const instruction& s) { return s.id == 7; }},
        {"texte: \"Hello # world\"", [](const instruction& s) { return s.texte == "Hello # world"; }},
        {"wait: 1500", [](const instruction& s) { return s.wait == 1500; }},
        {"imagewait: 250", [](const instruction& s) { return s.imagewait == 250; }},
        {"vittxt: 50", [](const instruction& s) { return s.vittxt == 50; }},
        {"to: 3", [](const instruction& s) { return s.to == 3; }},
        {"color: 2", [](const instruction& s) { return s.color == 2; }},
        {"tp: 1", [](const instruction& s) { return s.tp == 1; }},
        {"destimap: \"data/maps/adventure/bosquet\"",
         [](const instruction& s) { return s.destimap == "data/maps/adventure/bosquet"; }},
        {"colortp: \"white\"", [](const instruction& s) { return s.colortp == "white"; }},
        {"tpspeed: 20", [](const instruction& s) { return s.tpspeed == 20; }},
        {"tpx: 4", [](const instruction& s) { return s.tpx == 4; }},
        {"tpy: 5", [](const instruction& s) { return s.tpy == 5; }},
        {"tpz: 6", [](const instruction& s) { return s.tpz == 6; }},
        {"tprota: 90", [](const instruction& s) { return s.tprota == 90; }},
        {"format: 2", [](const instruction& s) { return s.format == 2; }},
        {"campos: 1 2.5 3", [](const instruction& s) { return s.campos == Vector3D(1, 2.5, 3); }},
        {"camdir: 0.5 0 -1", [](const instruction& s) { return s.camdir == Vector3D(0.5, 0, -1); }},
        {"camcible: 7 8 9", [](const instruction& s) { return s.camcible == Vector3D(7, 8, 9); }},
        {"camtime: 3000", [](const instruction& s) { return s.camtime == 3000; }},
    };
    for (const CasCle& c : cas) {
        SCOPED_TRACE(c.script);
        const std::string script = c.script;
        const std::vector<instruction> pas = instructions(script.rfind("id:", 0) == 0 ? script : "id: 0 " + script);
        ASSERT_EQ(pas.size(), 1u);
        EXPECT_TRUE(c.verifie(pas[0]));
    }
}

TEST(DialogueLecture, DefaultsOfAStep)
{
    const std::vector<instruction> pas = instructions("id: 0");
    ASSERT_EQ(pas.size(), 1u);
    const instruction& s = pas[0];
    EXPECT_EQ(s.texte, "");
    EXPECT_EQ(s.wait, 0);
    EXPECT_EQ(s.to, -1);
    EXPECT_EQ(s.tp, -1);
    EXPECT_EQ(s.color, 0);
    EXPECT_EQ(s.format, 0);
    EXPECT_EQ(s.tpspeed, 10);  // the teleporters' fade speed when the script names none
    EXPECT_EQ(s.tpx, -1);
    EXPECT_EQ(s.tprota, -1);
    EXPECT_TRUE(s.campos == Vector3D(-1, -1, -1));
    EXPECT_FALSE(s.cameraReglee());
}

TEST(DialogueLecture, StepsAreNumberedByTheirPlaceInTheFile)
{
    const std::vector<instruction> pas =
        instructions("wait: 99 id: 5 texte: \"a\" id: 6 texte: \"b\" junk tokens here id: 7 texte: \"c\"");
    ASSERT_EQ(pas.size(), 3u);
    EXPECT_EQ(pas[0].id, 5);
    EXPECT_EQ(pas[0].wait, 0);  // the key before the first step is ignored
    EXPECT_EQ(pas[2].texte, "c");
}

TEST(DialogueLecture, LongTextsAndManyStepsAreReadWhole)
{
    const std::string longue(120, 'x');
    std::string script = "id: 0 texte: \"" + longue + " to: 5\" wait: 10\n";
    for (int i = 1; i < 300; ++i)
        script += "id: " + std::to_string(i) + " texte: \"step " + std::to_string(i) + "\" wait: 100 to: " +
                  std::to_string(i + 1) + "\n";
    const std::vector<instruction> pas = instructions(script);
    ASSERT_EQ(pas.size(), 300u);
    EXPECT_EQ(pas[0].texte, longue + " to: 5");
    EXPECT_EQ(pas[0].to, -1);  // a key word inside a text changes nothing
    EXPECT_EQ(pas[0].wait, 10);
    EXPECT_EQ(pas[299].texte, "step 299");
    EXPECT_EQ(pas[299].to, 300);
}

// A quoted value stands exactly one character after its key: the blank (or a
// tab, or the line break) is skipped and the next character must open the
// quote. Any other layout gives an empty value; the words of a quoted text
// that stands further on are never read as keys.
TEST(DialogueLecture, QuotedValuesStandOneCharacterAfterTheirKey)
{
    struct Case
    {
        const char* script;
        const char* texte;
        const char* destimap;
        int to;
        int wait;
        bool reported;
    };
    const Case cases[] = {
        {"id: 0 texte: \"a b\" wait: 3", "a b", "", -1, 3, false},
        {"id: 0 texte:\t\"tab\" wait: 3", "tab", "", -1, 3, false},
        {"id: 0 texte:\n\"next line\" wait: 3", "next line", "", -1, 3, false},
        {"id: 0 texte: \"\" wait: 3", "", "", -1, 3, false},
        {"id: 0 texte:  \"two blanks to: 4\" wait: 3", "", "", -1, 3, true},
        {"id: 0 texte: \n \"blank and line to: 4\" wait: 3", "", "", -1, 3, true},
        {"id: 0 destimap:  \"data/maps/x\" texte: \"kept\" wait: 3", "kept", "", -1, 3, true},
        {"id: 0 texte: hello wait: 3", "", "", -1, 3, true},
        {"id: 0 texte:", "", "", -1, 0, true},
    };
    for (const Case& c : cases) {
        testsupport::CapturedErrors capture;
        const std::vector<instruction> pas = instructions(c.script);
        const std::string erreurs = capture.end();
        ASSERT_EQ(pas.size(), 1u) << c.script;
        EXPECT_EQ(pas[0].texte, c.texte) << c.script;
        EXPECT_EQ(pas[0].destimap, c.destimap) << c.script;
        EXPECT_EQ(pas[0].to, c.to) << c.script;
        EXPECT_EQ(pas[0].wait, c.wait) << c.script;
        EXPECT_EQ(erreurs.find("not followed by one blank") != std::string::npos, c.reported) << c.script << erreurs;
    }
}

TEST(DialogueLecture, MalformedScriptsKeepWhatTheyCan)
{
    testsupport::CapturedErrors capture;
    // A bad number is reported and skipped; the rest of the file is still read.
    std::vector<instruction> pas = instructions("id: 0 wait: soon to: 1 id: 1 wait: 200");
    ASSERT_EQ(pas.size(), 2u);
    EXPECT_EQ(pas[0].wait, 0);
    EXPECT_EQ(pas[0].to, 1);
    EXPECT_EQ(pas[1].wait, 200);
    // Missing values at the end, after a key, and a camera with two numbers only.
    pas = instructions("id: 0 campos: 1 2 wait: 5 id:");
    ASSERT_EQ(pas.size(), 2u);
    EXPECT_TRUE(pas[0].campos == Vector3D(-1, -1, -1));
    EXPECT_EQ(pas[0].wait, 5);
    // A value with no quote is empty, and reading goes on from there.
    pas = instructions("id: 0 texte: hello wait: 7");
    ASSERT_EQ(pas.size(), 1u);
    EXPECT_EQ(pas[0].texte, "");
    EXPECT_EQ(pas[0].wait, 7);
    // An unclosed quote takes the rest of the file.
    pas = instructions("id: 0 texte: \"no end wait: 7");
    ASSERT_EQ(pas.size(), 1u);
    EXPECT_EQ(pas[0].texte, "no end wait: 7");
    EXPECT_EQ(pas[0].wait, 0);
    // Numbers too large for their field, not finite, and values on keys of one letter.
    pas = instructions("id: 99999999999999999999 wait: 1e999 tpx: nan tpy: inf : x: y:");
    ASSERT_EQ(pas.size(), 1u);
    EXPECT_EQ(pas[0].wait, 0);
    EXPECT_EQ(pas[0].tpx, -1);
    const std::string erreurs = capture.end();
    EXPECT_NE(erreurs.find("test_dialog.txt:1"), std::string::npos);
    EXPECT_NE(erreurs.find("wait:"), std::string::npos);
}

// Values a map change divides by, or that are no numbers: the step keeps a
// usable value and the file says why, in one line that names it.
TEST(DialogueLecture, HostileValuesTable)
{
    const struct
    {
        const char* script;
        std::function<bool(const instruction&)> verifie;
        const char* rapport;  // "" for none
    } cas[] = {
        {"id: 0 tpspeed: 0", [](const instruction& s) { return s.tpspeed == 1; },
         "test_dialog.txt:1: \"tpspeed:\" 0 is below 1; 1 used"},
        {"id: 0 tpspeed: -40", [](const instruction& s) { return s.tpspeed == 1; }, "\"tpspeed:\" -40 is below 1"},
        {"id: 0 tpspeed: fast", [](const instruction& s) { return s.tpspeed == 10; },
         "\"tpspeed:\" needs a whole number, got \"fast\""},
        {"id: 0 tpspeed: 3", [](const instruction& s) { return s.tpspeed == 3; }, ""},
        {"id: 0 tpx: 1e999 tpy: 2", [](const instruction& s) { return s.tpx == -1 && s.tpy == 2; },
         "\"tpx:\" needs a number"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.script);
        testsupport::CapturedErrors capture;
        const std::vector<instruction> pas = instructions(c.script);
        const std::string err = capture.end();
        ASSERT_EQ(pas.size(), 1u);
        EXPECT_TRUE(c.verifie(pas[0]));
        if (*c.rapport == '\0') {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(c.rapport), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

TEST(DialogueLecture, HugeScriptsStopAtTheStepBound)
{
    std::string script;
    script.reserve(Dialogue::kMaxSteps * 12 + 100);
    for (std::size_t i = 0; i < Dialogue::kMaxSteps + 50; ++i)
        script += "id: 1 to: 2\n";
    testsupport::CapturedErrors capture;
    const std::vector<instruction> pas = instructions(script);
    const std::string erreurs = capture.end();
    EXPECT_EQ(pas.size(), Dialogue::kMaxSteps);
    EXPECT_NE(erreurs.find("steps"), std::string::npos);
    // Garbage bytes, NULs included, never crash.
    std::string bruit;
    for (int i = 0; i < 5000; ++i)
        bruit += static_cast<char>((i * 7919) % 256);
    testsupport::CapturedErrors capture2;
    instructions("id: 0 texte: " + bruit);
    instructions(bruit + " id: 0 texte:");
    capture2.end();
}

TEST(DialogueLecture, ScriptNameComesFromTheMapName)
{
    EXPECT_EQ(Dialogue::cheminScript("data/maps/challenge/1.Grove"), "data/dialogs/1.Grove_dialog.txt");
    EXPECT_EQ(Dialogue::cheminScript("data/menu"), "data/dialogs/menu_dialog.txt");
    EXPECT_EQ(Dialogue::cheminScript("bare"), "data/dialogs/bare_dialog.txt");
}

TEST(DialogueLecture, TextColours)
{
    int r, g, b;
    Dialogue::couleur(0, r, g, b);
    EXPECT_EQ(r * 65536 + g * 256 + b, 209 * 65536 + 177 * 256 + 56);
    Dialogue::couleur(2, r, g, b);
    EXPECT_EQ(r * 65536 + g * 256 + b, 100 * 65536 + 100 * 256 + 255);
    Dialogue::couleur(7, r, g, b);
    EXPECT_EQ(r + g + b, 765);
}

// ---- The player on a fake clock ----------------------------------------------------------------

using testsupport::fakeClock;
using testsupport::g_now;

class DialoguePlayer : private testsupport::FakeClockFirst, public ::testing::Test
{
protected:
    DialoguePlayer() : FakeClockFirst(&fakeClock, g_now, 50000), dir("dialogue")
    {
        testing::internal::CaptureStderr();
    }
    ~DialoguePlayer() override
    {
        testing::internal::GetCapturedStderr();
    }
    void script(const std::string& texte)
    {
        dir.write("data/dialogs/test_dialog.txt", texte);
        d.initialiser(640, 480, "data/fonts/none.TTF");
        d.setMap("data/maps/test");
    }
    // n frames of 15 ms each.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            g_now += 15;
            d.updateTime(1);
            d.dessiner();
        }
    }
    std::string texteMontre() const
    {
        return d.getTextes().empty() ? std::string("<none>") : d.getTextes()[0].getTexte();
    }

    testsupport::TempWorkDir dir;
    Dialogue d;
};

TEST_F(DialoguePlayer, MissingScriptShowsNothingAndIsTriedAgain)
{
    d.initialiser(640, 480, "");
    d.setMap("data/maps/nothing");
    d.commencerDialogue(0);
    EXPECT_EQ(d.getCurInstr(), -1);
    EXPECT_FALSE(d.isLoaded());
    dir.write("data/dialogs/nothing_dialog.txt", "id: 0 texte: \"now\"");
    d.commencerDialogue(0);
    EXPECT_EQ(d.getCurInstr(), 0);
    EXPECT_EQ(texteMontre(), "now ");
}

TEST_F(DialoguePlayer, AMissingScriptIsReportedWithItsPath)
{
    d.initialiser(640, 480, "");
    d.setMap("data/maps/adventure/absent");
    d.commencerDialogue(0);
    // What the fixture caught so far; it goes on catching for its own end.
    const std::string err = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    EXPECT_NE(err.find("can't open file (dialogue) data/dialogs/absent_dialog.txt"), std::string::npos) << err;
}

TEST_F(DialoguePlayer, OutOfRangeIdsAreIgnored)
{
    script("id: 0 texte: \"a\"");
    for (int id : {-5, -1, 1, 1000}) {
        d.commencerDialogue(id);
        EXPECT_EQ(d.getCurInstr(), -1) << id;
    }
    // The requests are still counted, the last one kept.
    EXPECT_EQ(d.getEtape(), 1000);
    EXPECT_EQ(d.getDebuts(), 4);
}

TEST_F(DialoguePlayer, ThreeHundredMsRuleAndRestartOfTheCurrentStep)
{
    script("id: 0 texte: \"first\" wait: 5000 id: 1 texte: \"second\" wait: 5000");
    d.commencerDialogue(0);
    ASSERT_EQ(d.getCurInstr(), 0);
    g_now += 200;
    d.commencerDialogue(1);
    EXPECT_EQ(d.getCurInstr(), 0);  // within 300 ms: ignored
    g_now += 150;
    d.commencerDialogue(1);
    EXPECT_EQ(d.getCurInstr(), 1);
    EXPECT_EQ(texteMontre(), "second ");
}

TEST_F(DialoguePlayer, ChainWaitsAtLeastThreeHundredMs)
{
    script("id: 0 texte: \"a\" format: 1 wait: 100 to: 1 id: 1 texte: \"b\" format: 1 wait: 1000");
    d.commencerDialogue(0);
    const unsigned debut = g_now;
    while (d.getCurInstr() == 0 && g_now - debut < 2000)
        frames(1);
    EXPECT_EQ(d.getCurInstr(), 1);
    EXPECT_GE(g_now - debut, 300u);
    EXPECT_LT(g_now - debut, 330u);
}

TEST_F(DialoguePlayer, TypingShowsOneLetterPerTick)
{
    script("id: 0 texte: \"abcdefghij\" vittxt: 50 wait: 5000");
    d.commencerDialogue(0);
    EXPECT_EQ(texteMontre(), " ");
    frames(4);  // 60 ms: one letter
    EXPECT_EQ(texteMontre(), "a ");
    frames(40);  // about 660 ms
    EXPECT_EQ(texteMontre(), "abcdefghij ");
}

// Letters come by time, not by frame: ten letters at 20 ms each are all
// shown 200 ms after the start at 20, 66 and 200 frames a second alike.
TEST_F(DialoguePlayer, TypingTakesTheSameTimeAtAnyFrameRate)
{
    for (const unsigned pas : {50u, 15u, 5u}) {
        script("id: 0 texte: \"abcdefghij\" vittxt: 20 wait: 5000");
        d.commencerDialogue(0);
        unsigned ecoule = 0;
        while (texteMontre() != "abcdefghij " && ecoule < 2000) {
            g_now += pas;
            ecoule += pas;
            d.updateTime(std::min(1.0, pas / 15.0));
            d.dessiner();
            if (ecoule <= 100) {
                EXPECT_LE(texteMontre().size(), 6u) << pas << " ms frames, at " << ecoule << " ms";
            }
        }
        EXPECT_GE(ecoule, 200u) << pas << " ms frames";
        EXPECT_LT(ecoule, 200u + pas) << pas << " ms frames";
        g_now += 10000;
        frames(1);
    }
}

TEST_F(DialoguePlayer, BoxFadesInAndOutThenEnds)
{
    script("id: 0 texte: \"hello\" wait: 400 to: -1");
    d.commencerDialogue(0);
    frames(25);
    EXPECT_GT(d.getAlpha(), 240);
    EXPECT_LT(d.getAlpha(), 255);
    frames(2);
    EXPECT_EQ(d.getAlpha(), 255);
    // After its wait the box fades out and the dialogue ends.
    frames(40);
    EXPECT_EQ(d.getCurInstr(), -1);
    EXPECT_EQ(d.getAlpha(), 0);
    EXPECT_EQ(texteMontre(), "<none>");
}

TEST_F(DialoguePlayer, TeleportStepPostsItsNotice)
{
    script("id: 0 texte: \"go\" format: 1 wait: 100 to: 1\n"
           "id: 1 texte: \"\" format: 1 wait: 5000 tp: 1 destimap: \"data/maps/adventure/b\" colortp: \"white\" "
           "tpx: 3 tpy: 4 tpz: 5 tprota: 90");
    d.commencerDialogue(0);
    frames(10);
    EXPECT_TRUE(d.getInfo()->empty());
    frames(15);  // past 300 ms: the chain starts step 1 and posts at once
    ASSERT_EQ(d.getCurInstr(), 1);
    const Info* info = d.getInfo();
    ASSERT_EQ(info->texte.size(), 3u);
    EXPECT_EQ(info->texte[0], "change map");
    EXPECT_EQ(info->texte[1], "data/maps/adventure/b");
    EXPECT_EQ(info->texte[2], "white");
    const std::vector<double> attendu = {3, 4, 5, 90, 1.0, 10};
    EXPECT_EQ(info->valeur, attendu);
}

TEST_F(DialoguePlayer, PictureStepsFadeAndTheFirstStepHasNoStepBefore)
{
    script("id: 0 texte: \"data/textures/p.png\" format: 2 wait: 5000 to: 1\n"
           "id: 1 texte: \"data/textures/p.png\" format: 2 wait: 5000");
    d.commencerDialogue(0);
    frames(30);
    EXPECT_GT(d.getAlpha(), 25);  // the next step shows the same picture: it fades in
    g_now += 400;
    d.commencerDialogue(1);
    const double avant = d.getAlpha();
    EXPECT_GT(avant, 0);  // same picture as the step before: no restart from 0
    frames(10);
    EXPECT_LT(d.getAlpha(), avant);  // last step of the file: it fades out
}

// A typed picture fades by one step per typing tick where frames last 15 ms:
// a tick every 30 ms at 30 ms a letter, every 4 frames (60 ms) at 50, every
// frame at 5 or typed at once. The same game time gives the same opacity at
// 15, 60, 200 and 1000 frames a second.
TEST_F(DialoguePlayer, TypedPictureFadesAtOnePaceAtAnyFrameRate)
{
    struct Cas
    {
        int vittxt;
        double montee;    // after 1200 ms of the step that fades in
        double descente;  // after 600 more ms of the last step, which fades out
    };
    const Cas cas[] = {{30, 40, 20}, {50, 20, 10}, {5, 80, 40}, {0, 80, 40}};
    for (const Cas& c : cas) {
        for (const double frame : {15.0, 1000.0 / 15, 1000.0 / 60, 1000.0 / 200, 1.0}) {
            SCOPED_TRACE(testing::Message() << "vittxt " << c.vittxt << ", frames of " << frame << " ms");
            const std::string v = std::to_string(c.vittxt);
            script("id: 0 texte: \"data/textures/p.png\" format: 2 wait: 50000 vittxt: " + v +
                   "\nid: 1 texte: \"data/textures/p.png\" format: 2 wait: 50000 vittxt: " + v);
            g_now += 1000;
            d.commencerDialogue(0);
            ASSERT_EQ(d.getCurInstr(), 0);
            ASSERT_EQ(d.getAlpha(), 0);
            // Frames of the given length, on whole milliseconds of the clock.
            const auto jouer = [&](int ms) {
                const unsigned debut = g_now;
                for (int k = 1; g_now - debut < static_cast<unsigned>(ms); ++k) {
                    const unsigned t = debut + static_cast<unsigned>(std::llround(k * frame));
                    d.updateTime((t - g_now) / 15.0);
                    g_now = t;
                    d.dessiner();
                }
                ASSERT_EQ(g_now - debut, static_cast<unsigned>(ms));
            };
            jouer(1200);
            EXPECT_NEAR(d.getAlpha(), c.montee, 1e-6);
            d.commencerDialogue(1);
            ASSERT_EQ(d.getCurInstr(), 1);
            jouer(600);
            EXPECT_NEAR(d.getAlpha(), c.descente, 1e-6);
            jouer(3000);
            ASSERT_EQ(d.getAlpha(), 0);  // the next case starts from nothing
        }
    }
}

TEST_F(DialoguePlayer, InitialiserForgetsThePreviousMap)
{
    script("id: 0 texte: \"a\" wait: 5000");
    d.commencerDialogue(0);
    ASSERT_EQ(d.getCurInstr(), 0);
    d.initialiser(640, 480, "");
    EXPECT_EQ(d.getCurInstr(), -1);
    EXPECT_FALSE(d.isLoaded());
    EXPECT_EQ(d.getMap(), "");
    EXPECT_TRUE(d.getInstructions().empty());
}

TEST(DialogueContenu, ShippedScriptsReadClean)
{
    for (const char* nom : {"menu_dialog.txt", "1.Grove_dialog.txt", "bosquet2_dialog.txt"}) {
        SCOPED_TRACE(nom);
        TokenReader in;
        ASSERT_TRUE(in.open(std::string(ORVANE_RUNTIME_DIR) + "/data/dialogs/" + nom));
        testsupport::CapturedErrors capture;
        const std::vector<instruction> pas = Dialogue::lireScript(in);
        EXPECT_EQ(capture.end(), "");
        ASSERT_FALSE(pas.empty());
        for (std::size_t i = 0; i < pas.size(); ++i) {
            EXPECT_EQ(pas[i].id, static_cast<int>(i));
            EXPECT_GE(pas[i].to, -1);
            EXPECT_LT(pas[i].to, static_cast<int>(pas.size()));
        }
    }
}

} // namespace
