#ifndef ORVANE_TESTS_E2E_EDITORJOURNEY_H
#define ORVANE_TESTS_E2E_EDITORJOURNEY_H

// Driving the level editor as a level maker does: a new map from the menu,
// the template steered with the movement keys to a cell the editor reports
// ("editeur: brush at x y z"), a kind picked in the side panel's chooser, an
// object's dialog opened by a click and its values typed.

#include "e2e/MenuJourney.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {

// Saves a screenshot; with ORVANE_SHOT_DIR set it is also copied there, to be looked at.
inline void photo(GameProcess& game, const std::string& nom)
{
    const std::filesystem::path p = game.saveScreenshot(nom);
    if (const char* d = std::getenv("ORVANE_SHOT_DIR"); d != nullptr && !p.empty()) {
        std::error_code ignore;
        std::filesystem::copy_file(p, std::filesystem::path(d) / p.filename(),
                                   std::filesystem::copy_options::overwrite_existing, ignore);
    }
}

// Opens the editor on a new map named nom from the main page.
inline void nouvelleCarte(GameProcess& game, WindowSize size, const std::string& nom)
{
    ASSERT_TRUE(game.waitForLine(Stream::Err, page(0), kSlow));
    ASSERT_TRUE(game.waitForScreen(frameDrawn, kSlow));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.35, page(2)));
    ASSERT_TRUE(clickFor(game, size, 0.1, 0.45, "menu: text entry"));
    ASSERT_TRUE(game.type(nom));
    ASSERT_TRUE(game.key("Return"));
    ASSERT_TRUE(game.waitForLine(Stream::Err, "editeur: data/maps/" + nom + ".txt, mode map", kSlow));
    // The editor's frame loop counts its frames once a second: its frames are on screen.
    ASSERT_TRUE(game.waitForLine(Stream::Out, std::regex("^[0-9]+ fps$"), kSlow));
}

// The cell of the last "editeur: brush at x y z" line.
inline std::optional<std::array<double, 3>> brosse(GameProcess& game)
{
    static const std::regex ligne(R"(^editeur: brush at (-?[0-9.e+-]+) (-?[0-9.e+-]+) (-?[0-9.e+-]+)$)");
    const std::vector<std::string> lignes = game.lines(Stream::Err);
    for (auto it = lignes.rbegin(); it != lignes.rend(); ++it) {
        std::smatch m;
        if (std::regex_match(*it, m, ligne))
            return std::array<double, 3>{std::stod(m[1]), std::stod(m[2]), std::stod(m[3])};
    }
    return std::nullopt;
}

// The number of frame counts the editor's frame loop has written (one a second).
inline int secondesEditeur(GameProcess& game)
{
    static const std::regex compte("^[0-9]+ fps$");
    int n = 0;
    for (const std::string& l : game.lines(Stream::Out))
        n += std::regex_match(l, compte);
    return n;
}

// True once the editor has drawn two more seconds of frames than when called:
// a key let go before has been read by then, and the brush stands where the
// release left it. False for an editor that ended or hung.
inline bool brosseArretee(GameProcess& game)
{
    const int avant = secondesEditeur(game);
    const auto limite = std::chrono::steady_clock::now() + kSlow;
    while (secondesEditeur(game) < avant + 2) {
        if (!game.running() || std::chrono::steady_clock::now() >= limite)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Steers the template until the brush stands on the cell (x, y, z): each axis
// in turn, its key held until the brush reaches the value, then let go and
// checked (a step too far is taken back the other way). With the camera as
// the editor starts, W and S move along x (W towards lower x), A and D along
// y (A towards lower y), Q and E along z. On a loaded machine the key's
// release comes late and the brush may pass the cell: each step too far
// slows the template (Z, speed x 0.75) and its speed is given back (X, x 1.25)
// once the cell is reached. The cell counts as reached once the brush still
// stands on it two seconds of frames after the last release. However slowly
// the editor draws, the steering goes on; its limit only stops a hung editor.
inline bool allerA(GameProcess& game, double x, double y, double z)
{
    const std::array<double, 3> but{x, y, z};
    const std::array<std::array<const char*, 2>, 3> touches{{{"s", "w"}, {"d", "a"}, {"e", "q"}}};
    constexpr int kRalentisMax = 8;
    int ralentis = 0;
    auto rendreVitesse = [&game, &ralentis]() {
        for (; ralentis > 0; --ralentis)
            if (!game.key("x"))
                return false;
        return true;
    };
    const auto limite = std::chrono::steady_clock::now() + 4 * kSlow;
    while (std::chrono::steady_clock::now() < limite && game.running()) {
        std::optional<std::array<double, 3>> b = brosse(game);
        if (!b)
            return false;
        std::size_t axe = 0;
        while (axe < 3 && (*b)[axe] == but[axe])
            ++axe;
        if (axe == 3) {
            if (!brosseArretee(game))
                break;
            if (brosse(game) == but)
                return rendreVitesse();
            continue;
        }
        const bool monte = but[axe] > (*b)[axe];
        const char* touche = touches[axe][monte ? 0 : 1];
        if (!game.keyDown(touche))
            return false;
        for (;;) {
            b = brosse(game);
            if (b && (monte ? (*b)[axe] >= but[axe] : (*b)[axe] <= but[axe]))
                break;
            if (!game.running() || std::chrono::steady_clock::now() >= limite)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!game.keyUp(touche))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        b = brosse(game);
        const bool tropLoin = b && (monte ? (*b)[axe] > but[axe] : (*b)[axe] < but[axe]);
        if (tropLoin && ralentis < kRalentisMax) {
            if (!game.key("z"))
                return false;
            ++ralentis;
        }
    }
    std::cout << "the brush never settled on " << x << " " << y << " " << z
              << " (the limit only stops an editor that hung or ended)" << std::endl;
    rendreVitesse();
    return false;
}

// Picks the kind sorte in the side panel's chooser: its picture's row, the
// list of "data/textures/objs" in name order, scrolled up with the wheel
// until that row is on screen.
inline bool choisirSorte(GameProcess& game, WindowSize size, const std::string& sorte)
{
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(game.workDir() / "data/textures/objs")) {
        const std::string n = e.path().filename().string();
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0)
            noms.push_back(n.substr(0, n.size() - 4));
    }
    std::sort(noms.begin(), noms.end());
    const auto rang = std::find(noms.begin(), noms.end(), sorte);
    if (rang == noms.end())
        return false;
    // The list is scrolled and clicked once the chooser has drawn its buttons.
    const int montres = game.countLines(Stream::Err, "editeur: file chooser shown");
    if (!clickFor(game, size, 0.2, 0.8, "editeur: choosing un objet in data/textures/objs") ||
        !waitForCount(game, "editeur: file chooser shown", montres + 1))
        return false;
    double y = 0.8 - static_cast<double>(rang - noms.begin()) / 15;
    int tours = 0;
    for (; y < 0.3; y += 0.1)
        ++tours;
    if (tours > 0 && !game.click(size.width / 2, size.height / 2, 5, tours))
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int n = game.countLines(Stream::Err, "objet " + sorte + " chosen");
    return clickButton(game, size, 0.2, y) && waitForCount(game, "objet " + sorte + " chosen", n + 1);
}

// Places the template's copy at the brush with the right button; the line
// the editor writes for it.
inline std::optional<std::string> poser(GameProcess& game, WindowSize size, const std::string& sorte)
{
    const int n = game.countLines(Stream::Err, "editeur: " + sorte + " placed at");
    if (!game.click(size.width / 2, size.height / 2, 3) ||
        !waitForCount(game, "editeur: " + sorte + " placed at", n + 1))
        return std::nullopt;
    const std::vector<std::string> lignes = game.lines(Stream::Err);
    for (auto it = lignes.rbegin(); it != lignes.rend(); ++it)
        if (it->rfind("editeur: " + sorte + " placed at", 0) == 0)
            return *it;
    return std::nullopt;
}

// Escape on the open properties dialog; true once the editor says it closed
// (keys sent before would still go to the dialog).
inline bool fermerProprietes(GameProcess& game)
{
    const int n = game.countLines(Stream::Err, "editeur: properties closed");
    return game.key("Escape") && waitForCount(game, "editeur: properties closed", n + 1);
}

// The editor's answer to a click in the view, the first one written from line
// index `depuis` of the error stream on: "editeur: click at X Y picks <kind>
// <id>" (or "picks nothing"), or "... was a camera drag, not a click" when
// the press and release were read too far apart. Empty when none came.
inline std::string reponseClic(GameProcess& game, std::size_t depuis)
{
    const auto limite = std::chrono::steady_clock::now() + testsupport::kHangLimit;
    while (game.running() && std::chrono::steady_clock::now() < limite) {
        const std::vector<std::string> lignes = game.lines(Stream::Err);
        for (std::size_t k = depuis; k < lignes.size(); ++k)
            if (lignes[k].rfind("editeur: click at ", 0) == 0 ||
                lignes[k].find("was a camera drag, not a click") != std::string::npos)
                return lignes[k];
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::string();
}

// A short left click in the middle of the view opens the property dialog of
// the object there (type: "<kind> <id>"). The camera looks 1.5 above the
// template, so the template is brought that far below the object's middle
// first. A click taken for a drag is made
// again; one that picked something else fails with what it picked in the
// log (its dialog closed first): the view does not move between clicks, so a
// second click would pick the same.
inline bool ouvrirProprietes(GameProcess& game, WindowSize size, const std::string& type)
{
    for (int essai = 0; essai < 3; ++essai) {
        const std::size_t depuis = game.lines(Stream::Err).size();
        const int ouverts = game.countLines(Stream::Err, "editeur: properties of " + type);
        if (!game.click(size.width / 2, size.height / 2))
            return false;
        const std::string reponse = reponseClic(game, depuis);
        if (reponse.find("camera drag") != std::string::npos)
            continue;
        const std::string attendu = " picks " + type;
        if (reponse.size() >= attendu.size() &&
            reponse.compare(reponse.size() - attendu.size(), attendu.size(), attendu) == 0)
            return waitForCount(game, "editeur: properties of " + type, ouverts + 1);
        std::cout << "the click for the properties of " << type << " gave: \"" << reponse << "\"" << std::endl;
        if (reponse.find(" picks ") != std::string::npos && reponse.find(" picks nothing") == std::string::npos)
            fermerProprietes(game);
        return false;
    }
    return false;
}

// Types n on the keypad into the number dialog that a click on the button at
// (fx, fy) opens, then "Ok".
inline bool nombreTape(GameProcess& game, WindowSize size, double fx, double fy, int n)
{
    if (!clickFor(game, size, fx, fy, "editeur: number entry from"))
        return false;
    for (char c : std::to_string(n))
        if (!game.key(std::string("KP_") + c))
            return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    if (!clickButton(game, size, 0.45, 0.6))
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return true;
}

// Types texte into the text entry that a click on the button at (fx, fy)
// opens, in place of the value it starts from, then Return.
inline bool texteTape(GameProcess& game, WindowSize size, double fx, double fy, const std::string& texte)
{
    if (!clickFor(game, size, fx, fy, "editeur: text entry from"))
        return false;
    std::size_t avant = 0;
    for (const std::string& l : game.lines(Stream::Err))
        if (l.rfind("editeur: text entry from \"", 0) == 0)
            avant = l.size() - std::string("editeur: text entry from \"\"").size();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (std::size_t i = 0; i < avant; ++i)
        if (!game.key("BackSpace"))
            return false;
    if (!game.type(texte) || !game.key("Return"))
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return true;
}

// The row of a map in the menu's map lists: its folders first, then its
// maps by name, one line apart from 0.7 down.
inline double ligneCarte(GameProcess& game, const std::string& nom)
{
    std::vector<std::string> dossiers, cartes;
    for (const auto& e : std::filesystem::directory_iterator(game.workDir() / "data/maps")) {
        const std::string n = e.path().filename().string();
        if (n.empty() || n[0] == '.')
            continue;
        if (e.is_directory())
            dossiers.push_back(n);
        else if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0)
            cartes.push_back(n);
    }
    std::sort(cartes.begin(), cartes.end());
    const auto ligne =
        dossiers.size() + static_cast<std::size_t>(std::find(cartes.begin(), cartes.end(), nom + ".txt") - cartes.begin());
    return 0.7 - static_cast<double>(ligne) / 20;
}

} // namespace orvane::test

#endif
