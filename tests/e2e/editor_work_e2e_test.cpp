// The editor used as a level maker uses it, with real keys and clicks.
//
// A map built in the editor plays as it was built: on a new map the hero is
// lifted above the grass, a switch and under it a teleporter are placed in
// his fall, water and a monster on the grass beside. The switch gets the
// template's block as its target and a script of several words that lifts
// that block, the teleporter the water as its target. Played from "Map perso",
// the traces show the switch move its target, the hero carried into the water
// and swimming there, and the monster hunting him.
//
// Leaving with unsaved changes asks first: "Rester" keeps the editor open,
// "Ne pas sauver" leaves the file as it was, and "Sauver" on the window's
// close writes it before the game ends.
#include "e2e/EditorJourney.h"
#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

namespace orvane::test {
namespace {

// The number at the end of an "editeur: <kind> placed at x y z, id N" line.
std::string numero(const std::optional<std::string>& ligne)
{
    if (!ligne)
        return std::string();
    const std::size_t p = ligne->rfind("id ");
    return p == std::string::npos ? std::string() : ligne->substr(p + 3);
}

TEST(EditorWorkE2E, AMapBuiltInTheEditorPlaysAsItWasBuilt)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    game.setEnv("ORVANE_TRACE_HERO", "1");
    game.setEnv("ORVANE_TRACE_MONSTERS", "1");
    game.setEnv("ORVANE_TRACE_MECHANISMS", "1");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    nouvelleCarte(game, size, "e2e_joue");
    if (HasFatalFailure())
        return;
    // The new map: the hero at (20, 16, 8) on grass from x 19 to 21 and y 15
    // to 19, a block (id 2) at (20, 19, 8). The template starts on the hero.
    ASSERT_TRUE(game.waitForLine(Stream::Err, "editeur: brush at 20 16 8", kSlow));

    // The template a little faster (x: speed x 1.25, twice).
    ASSERT_TRUE(game.key("x"));
    ASSERT_TRUE(game.key("x"));

    // Water and a monster on the grass.
    ASSERT_TRUE(choisirSorte(game, size, "eau"));
    ASSERT_TRUE(allerA(game, 19, 18, 8));
    const std::string eau = numero(poser(game, size, "eau"));
    ASSERT_FALSE(eau.empty());
    ASSERT_TRUE(choisirSorte(game, size, "monstre"));
    ASSERT_TRUE(allerA(game, 21, 18, 8));
    const std::string monstre = numero(poser(game, size, "monstre"));
    ASSERT_FALSE(monstre.empty());

    // The hero six cells up.
    ASSERT_TRUE(allerA(game, 20, 16, 14));
    ASSERT_TRUE(choisirSorte(game, size, "heros"));
    ASSERT_TRUE(game.click(size.width / 2, size.height / 2, 3));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "editeur: heros moved to 20 16 14", kSlow));

    // A wide switch in his fall (half-size 0.25, two steps of 0.5 on each
    // axis: 1.25), and under it a teleporter of the same size.
    ASSERT_TRUE(choisirSorte(game, size, "switch"));
    for (const char* k : {"t", "t", "y", "y", "u", "u"})
        ASSERT_TRUE(game.key(k));
    ASSERT_TRUE(allerA(game, 20, 16, 11));
    const std::string interrupteur = numero(poser(game, size, "switch"));
    ASSERT_FALSE(interrupteur.empty());
    // What it needs is told on screen.
    EXPECT_TRUE(game.waitForLine(Stream::Err, "editeur: Switch " + interrupteur + ": pick it and give it a target"));
    ASSERT_TRUE(choisirSorte(game, size, "teleporteur"));
    ASSERT_TRUE(allerA(game, 20, 16, 7));
    const std::string teleporteur = numero(poser(game, size, "teleporteur"));
    ASSERT_FALSE(teleporteur.empty());
    photo(game, "editor-built-800x600");

    // The teleporter's dialog (the camera looks 1.5 above the template): its
    // target, the water. A colour typed with a blank is refused with a message.
    ASSERT_TRUE(allerA(game, 20, 16, 6));
    ASSERT_TRUE(ouvrirProprietes(game, size, "teleporteur " + teleporteur));
    ASSERT_TRUE(nombreTape(game, size, 0.1, 0.1, std::stoi(eau)));
    ASSERT_TRUE(texteTape(game, size, 0.1, 0.15, "dark blue"));
    EXPECT_TRUE(game.waitForLine(Stream::Err, "editeur: This value is one word: no blank", kSlow));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    photo(game, "editor-refused-800x600");
    ASSERT_TRUE(fermerProprietes(game));

    // The switch's dialog: its target, the block, and a script of several
    // words. The view looks level at 1.5 above the template, and the switch's
    // button stands 1.25 high from 11: on the half-cell grid (V) the brush at
    // 9.5 holds the template from 9.5 to 10, so that the view's centre meets
    // the button wherever in that half-cell the template stopped (the brush at
    // 9 would leave it anywhere from 9 to 10, below the button for half of it).
    ASSERT_TRUE(game.key("v"));
    ASSERT_TRUE(allerA(game, 20, 16, 9.5));
    ASSERT_TRUE(ouvrirProprietes(game, size, "switch " + interrupteur));
    ASSERT_TRUE(nombreTape(game, size, 0.1, 0.3, 2));
    ASSERT_TRUE(texteTape(game, size, 0.1, 0.25, "setpos: 20 19 12"));
    photo(game, "editor-switch-dialog-800x600");
    ASSERT_TRUE(fermerProprietes(game));

    ASSERT_TRUE(clickFor(game, size, 0.05, 0.1, "map saved: data/maps/e2e_joue.txt"));
    const std::string carte = game.readFile("data/maps/e2e_joue.txt");
    EXPECT_NE(carte.find("cible: 2 setpos: 20 19 12"), std::string::npos) << carte;
    EXPECT_NE(carte.find("@ teleporteur: id: " + teleporteur), std::string::npos) << carte;
    EXPECT_NE(carte.find(" cible: " + eau), std::string::npos) << carte;
    EXPECT_EQ(carte.find("color: dark"), std::string::npos) << carte;

    // Saved: Escape leaves without a question. "Map perso", the map.
    const int menus = game.countLines(Stream::Err, "Initialisation menu...");
    ASSERT_TRUE(game.key("Escape"));
    ASSERT_TRUE(waitForCount(game, "Initialisation menu...", menus + 1));
    EXPECT_EQ(game.countLines(Stream::Err, "unsaved changes"), 0);
    ASSERT_TRUE(waitForCount(game, page(0), 2));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.4, page(1)));
    ASSERT_TRUE(clickFor(game, size, 0.1, ligneCarte(game, "e2e_joue"),
                         "menu: command \"jouer\", map \"data/maps/e2e_joue\""));

    // The hero falls through the switch, which lifts the block to 12, and
    // onto the teleporter, which carries him into the water; the monster beside
    // it hunts him.
    const std::regex leve("^switch " + interrupteur + ": target 2 at 20 19 12$");
    const std::regex nage(R"(^hero: 19\.[0-9]+ 18\.[0-9]+ [0-9.]+ attack: [01] grip: [01] water: 1 facing: -?[0-9.]+$)");
    const std::regex chasse("^monster: " + monstre + " \\S+ hunts ");
    EXPECT_TRUE(game.waitForLine(Stream::Err, leve, kSlow)) << "the switch's script did not lift its block";
    EXPECT_TRUE(game.waitForLine(Stream::Err, nage, kSlow)) << "the hero was not carried into the water";
    EXPECT_TRUE(game.waitForLine(Stream::Err, chasse, kSlow)) << "the monster never hunted";
    photo(game, "play-built-800x600");

    ASSERT_TRUE(game.requestClose());
    EXPECT_EQ(game.waitForExit(kSlow), 0);
}

// Where the question's answers stand: one a line, centred as a label of n
// letters is (13 pixels a letter).
double centre(WindowSize size, const std::string& texte)
{
    return 0.5 - 13.0 * static_cast<double>(texte.size()) / (2.0 * size.width);
}

TEST(EditorWorkE2E, LeavingWithUnsavedChangesAsksToSaveDropOrStay)
{
    GameProcess game;
    game.setSettings("800 600 0 0 0 0");
    ASSERT_TRUE(game.start());
    const WindowSize size{800, 600};
    nouvelleCarte(game, size, "e2e_quitte");
    if (HasFatalFailure())
        return;
    const std::string fichier = "data/maps/e2e_quitte.txt";
    const std::string neuve = game.readFile(fichier);
    ASSERT_FALSE(neuve.empty());

    // Escape with a block placed: the question; "Rester" goes back to the editor.
    ASSERT_TRUE(allerA(game, 20, 16, 11));
    ASSERT_TRUE(poser(game, size, "block").has_value());
    ASSERT_TRUE(game.key("Escape"));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "editeur: unsaved changes; save, drop or stay?", kSlow));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    photo(game, "editor-question-800x600");
    ASSERT_TRUE(clickFor(game, size, centre(size, "Rester"), 0.32, "editeur: stays open"));
    // Still editing: another block goes in.
    ASSERT_TRUE(allerA(game, 20, 16, 13));
    ASSERT_TRUE(poser(game, size, "block").has_value());
    EXPECT_EQ(game.readFile(fichier), neuve);

    // Escape again, "Ne pas sauver": back to the menu, the file as it was.
    const int menus = game.countLines(Stream::Err, "Initialisation menu...");
    ASSERT_TRUE(game.key("Escape"));
    ASSERT_TRUE(waitForCount(game, "editeur: unsaved changes", 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(clickFor(game, size, centre(size, "Ne pas sauver"), 0.42, "editeur: changes dropped"));
    ASSERT_TRUE(waitForCount(game, "Initialisation menu...", menus + 1));
    EXPECT_EQ(game.readFile(fichier), neuve);

    // Open it again, place a block, close the window: the question again;
    // "Sauver" writes the file and the game ends.
    ASSERT_TRUE(waitForCount(game, page(0), 2));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.35, page(2)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.5, page(13)));
    const int ouvertures = game.countLines(Stream::Err, "editeur: " + fichier + ", mode map");
    // The brush is told anew once the editor draws again.
    const int brosses = game.countLines(Stream::Err, "editeur: brush at");
    ASSERT_TRUE(clickButton(game, size, 0.1, ligneCarte(game, "e2e_quitte")));
    ASSERT_TRUE(waitForCount(game, "editeur: " + fichier + ", mode map", ouvertures + 1));
    ASSERT_TRUE(waitForCount(game, "editeur: brush at", brosses + 1));
    ASSERT_TRUE(allerA(game, 20, 16, 12));
    ASSERT_TRUE(poser(game, size, "block").has_value());
    ASSERT_TRUE(game.requestClose());
    ASSERT_TRUE(waitForCount(game, "editeur: unsaved changes", 3));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(clickFor(game, size, centre(size, "Sauver"), 0.52, "map saved: " + fichier));
    EXPECT_EQ(game.waitForExit(kSlow), 0);
    EXPECT_NE(game.readFile(fichier).find(" x: 20 y: 16 z: 12"), std::string::npos) << game.readFile(fichier);
}

} // namespace
} // namespace orvane::test
