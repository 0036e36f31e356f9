// The save detail page keeps its texts apart: the save path ends before
// "Life:", the life before the time of day and the saved map before the first
// count's icon, a gap between them, at the page's own places, whatever the
// lengths.

#include "menu/Menu.h"

#include "engine/Aldisplay.h"
#include "progress/World.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

using testsupport::TempWorkDir;

namespace {

// Right end of a label in window fractions: the menu font's letters are about
// a 48th of the window wide at their own size.
double fin(const Bouton& b)
{
    return b.m_x + static_cast<double>(b.textefinal.size()) * b.getTexteObj().getTaille() / 48.0;
}

TEST(MenuSaveDetail, TextsOfARowNeverRunIntoTheNext)
{
    struct Case
    {
        std::string save;  // page argument
        std::string map;   // saved map
        int life;
    };
    const Case cases[] = {
        {"data/save/save1", "data/maps/adventure/bosquet2", 4},
        {"data/save/a_save_with_a_rather_long_name", "data/maps/adventure/a_map_with_a_name_far_too_long_to_fit", 12},
    };
    for (const int largeur : {640, 800, 1024}) {
        for (const Case& c : cases) {
            TempWorkDir dir("menu-detail");
            dir.write(c.save + ".txt", "vie: " + std::to_string(c.life) + " viemax: " + std::to_string(c.life) +
                                           " mana: 0 manamax: 0 x: 3 y: 3 z: 2 moment: dusk rego: " + c.map +
                                           " played: 0\n\n@ world: 0\nbonus1: 0\nbonus2: 0\nbonus3: 0\nmap: " +
                                           c.map + "\n");
            Aldisplay display;
            display.largeur = largeur;
            display.hauteur = largeur * 3 / 4;
            World world;
            Menu menu;
            menu.aldisplay = &display;
            menu.world = &world;
            testsupport::CapturedErrors capture;
            menu.iniButtons(Menu::kSaveDetail, c.save);
            capture.end();
            const std::vector<Bouton>& b = menu.getBoutons();
            ASSERT_GE(b.size(), 7u);
            SCOPED_TRACE(c.save + " at " + std::to_string(largeur));
            // The places stay the page's.
            EXPECT_DOUBLE_EQ(b[0].m_x, 0.1);
            EXPECT_DOUBLE_EQ(b[1].m_x, 0.4);
            EXPECT_DOUBLE_EQ(b[3].m_x, 0.1);
            // A letter's width or so apart from what follows (the first
            // count's icon after the map), never touching it.
            const double icone = b[4].m_x - b[4].m_ix - b[4].m_icone / 2 / largeur;
            EXPECT_LE(fin(b[0]), 0.4 - 0.02) << b[0].textefinal;
            EXPECT_LE(fin(b[1]), 0.6) << b[1].textefinal;
            EXPECT_LE(fin(b[3]), icone - 0.02) << b[3].textefinal;
            // "Play" still takes the whole path, kept with the first row's label.
            EXPECT_EQ(b[0].texte_cache, c.save);
            // A shortened name keeps its end (the map's name, its "_" read as blanks).
            const std::string& montre = b[3].textefinal;
            std::string nom = c.map.substr(c.map.rfind('/') + 1);
            std::replace(nom.begin(), nom.end(), '_', ' ');
            EXPECT_EQ(montre.substr(montre.size() - 4), nom.substr(nom.size() - 4));
            EXPECT_GE(b[0].getTexteObj().getTaille(), 0.7f);
        }
    }
}

} // namespace
