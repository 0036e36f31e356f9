// The menu's pages with icons beside their texts, drawn in the test window at
// the usual window sizes: the saved map's path on the save detail page stops
// before the first count's icon, and the icons of the challenge page stay in
// their rows, clear of one another and of every text.

#include "menu/Menu.h"

#include "engine/Aldisplay.h"
#include "engine/Gtexture.h"
#include "progress/World.h"
#include "support/GlTestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using gltest::Empreinte;

const std::pair<int, int> kTailles[] = {{640, 480}, {800, 600}, {1024, 768}};

// What a button leaves on a black frame of the window: its text alone (in
// white) or its icon alone (the text drawn black on black).
Empreinte trace(Bouton b, bool icone, int w, int h)
{
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    b.contour = false;
    b.selec = false;
    if (icone)
        b.m_color = Vector3D(0, 0, 0);
    else
        b.m_texture = nullptr;
    if (icone && b.m_texture == nullptr)
        return Empreinte{};
    b.display();
    return gltest::lits(gltest::lirePixels(w, h), w, h);
}

class MenuPagesGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories("data/fonts");
        fs::copy_file(std::string(ORVANE_RUNTIME_DIR) + "/data/fonts/estre.TTF", "data/fonts/estre.TTF",
                      fs::copy_options::overwrite_existing);
        // Opaque one-colour icons: what is drawn of one is its whole square.
        for (const char* icone : {"data/textures/bonus/rubis.png", "data/textures/bonus/champi.png",
                                  "data/textures/bonus/goutte.png", "data/textures/signes/chrono.png"})
            gltest::writePicture(icone, 0xC0C0C0);
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    // The menu built on page m in the window as it now is.
    void page(Menu& menu, Gtexture& textures, World& world, int m, const std::string& s)
    {
        for (const char* icone : {"data/textures/bonus/rubis.png", "data/textures/bonus/champi.png",
                                  "data/textures/bonus/goutte.png", "data/textures/signes/chrono.png"})
            textures.addTexture(icone);
        menu.aldisplay = &gltest::display();
        menu.gtext = &textures;
        menu.world = &world;
        menu.firstIniButton(m, s);
    }
};

TEST_F(MenuPagesGl, TheSavedMapsPathEndsBeforeTheFirstCountsIcon)
{
    const std::string carte = "data/maps/adventure/bosquet2";
    fs::create_directories("data/save");
    std::ofstream("data/save/detail.txt") << "vie: 4 viemax: 4 mana: 0 manamax: 0 x: 3 y: 3 z: 2 moment: day rego: "
                                          << carte << " played: 0\n\n@ world: 0\nbonus1: 3\nbonus2: 1\nbonus3: 2\n"
                                          << "map: " << carte << "\n";
    for (const auto& [w, h] : kTailles) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        gltest::FenetreAgrandie fenetre(w, h);
        ASSERT_TRUE(fenetre.ok);
        Gtexture textures;
        World world;
        Menu menu;
        page(menu, textures, world, Menu::kSaveDetail, "data/save/detail");
        const std::vector<Bouton>& b = menu.getBoutons();
        ASSERT_GE(b.size(), 7u);
        ASSERT_EQ(b[3].textefinal, "bosquet2");  // the saved map by its name
        ASSERT_NE(b[4].m_texture, nullptr);
        const Empreinte chemin = trace(b[3], false, w, h);
        const Empreinte gemme = trace(b[4], true, w, h);
        ASSERT_GT(chemin.n, 0);
        ASSERT_GT(gemme.n, 0);
        EXPECT_LT(chemin.x1, gemme.x0) << "the path runs into the gem icon";
        // The life and the time of day of the row above keep apart too.
        EXPECT_LT(trace(b[0], false, w, h).x1, trace(b[1], false, w, h).x0);
        EXPECT_LT(trace(b[1], false, w, h).x1, trace(b[2], false, w, h).x0);
        textures.delAll();
    }
}

TEST_F(MenuPagesGl, TheChallengeIconsStayInTheirRowsClearOfEverything)
{
    fs::remove_all("data/maps/challenge");
    fs::create_directories("data/maps/challenge");
    for (const char* n : {"1.Grove", "2.Entrance", "3.Cave", "4.Tower", "5.Battlements", "6.Rollo"})
        std::ofstream("data/maps/challenge/" + std::string(n) + ".txt") << "";
    for (const auto& [w, h] : kTailles) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        gltest::FenetreAgrandie fenetre(w, h);
        ASSERT_TRUE(fenetre.ok);
        Gtexture textures;
        World world;
        Menu menu;
        page(menu, textures, world, Menu::kChallenges, "");
        std::vector<Empreinte> icones, textes;
        for (const Bouton& b : menu.getBoutons()) {
            if (b.afficheTexte)
                textes.push_back(trace(b, false, w, h));
            if (b.m_texture != nullptr)
                icones.push_back(trace(b, true, w, h));
        }
        ASSERT_EQ(icones.size(), 24u);
        for (std::size_t i = 0; i < icones.size(); ++i) {
            for (std::size_t j = i + 1; j < icones.size(); ++j)
                EXPECT_FALSE(icones[i].croise(icones[j])) << "icons " << i << " and " << j << " overlap";
            for (std::size_t t = 0; t < textes.size(); ++t)
                EXPECT_FALSE(icones[i].croise(textes[t])) << "icon " << i << " over text " << t;
        }
        textures.delAll();
    }
}

} // namespace
