// One map played again and again in one run, with another map in between
// that has all a map may bring (a sky cube, a moving sun, every weather, a
// fog, the map's lighting, lights): every play of the first map holds what its
// first play held and leaves what its first play left.
#include "game/Jeu.h"

#include "engine/EtatGL.h"
#include "engine/FreeType.h"
#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "engine/PresentationGl.h"
#include "game/GameTestObjects.h"
#include "progress/World.h"
#include "support/FakeClock.h"
#include "support/GlTestWindow.h"
#include "support/Files.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// A namespace of its own (not an anonymous one): the stand-ins named below
// hide the classes of the same names only here when this file is compiled
// together with others.
namespace rejouer_gl_test {

using gametest::Hero;
using gametest::Enregistrement;
using gametest::carte;

using testsupport::fakeClock;
using testsupport::g_now;

const char* const kPremiere = "data/maps/rejouer/premiere";
const char* const kAutre = "data/maps/rejouer/autre";

using testsupport::ecrire;

// The switches and values a play may change, as the GL holds them.
struct Etat
{
    std::array<bool, 14> allume{};
    std::array<float, 4> fond{};
    std::array<float, 4> brouillard{};
    float debutBrouillard = 0, finBrouillard = 0;
    std::array<float, 4> ambiance{};
    std::array<float, 4> matiere{};
    std::array<double, 16> projection{};

    static Etat lire()
    {
        Etat e;
        const GLenum interrupteurs[] = {GL_LIGHTING, GL_LIGHT0, GL_LIGHT1, GL_LIGHT2,  GL_LIGHT3,
                                        GL_LIGHT4,   GL_LIGHT5, GL_LIGHT6, GL_LIGHT7,  GL_FOG,
                                        GL_BLEND,    GL_CULL_FACE, GL_DEPTH_TEST, GL_TEXTURE_2D};
        for (std::size_t i = 0; i < e.allume.size(); ++i)
            e.allume[i] = glIsEnabled(interrupteurs[i]) == GL_TRUE;
        glGetFloatv(GL_COLOR_CLEAR_VALUE, e.fond.data());
        glGetFloatv(GL_FOG_COLOR, e.brouillard.data());
        glGetFloatv(GL_FOG_START, &e.debutBrouillard);
        glGetFloatv(GL_FOG_END, &e.finBrouillard);
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, e.ambiance.data());
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, e.matiere.data());
        glGetDoublev(GL_PROJECTION_MATRIX, e.projection.data());
        return e;
    }
    bool operator==(const Etat& o) const
    {
        return allume == o.allume && fond == o.fond && brouillard == o.brouillard &&
               debutBrouillard == o.debutBrouillard && finBrouillard == o.finBrouillard && ambiance == o.ambiance &&
               matiere == o.matiere && projection == o.projection;
    }
};

std::ostream& operator<<(std::ostream& os, const Etat& e)
{
    os << "switches (lighting, lights 0-7, fog, blend, cull, depth, texture):";
    for (bool b : e.allume)
        os << ' ' << b;
    os << "; clear " << e.fond[0] << ' ' << e.fond[1] << ' ' << e.fond[2] << "; fog " << e.debutBrouillard << ".."
       << e.finBrouillard << "; ambient " << e.ambiance[0] << "; diffuse " << e.matiere[0] << "; projection[0] "
       << e.projection[0];
    return os;
}

// What the scene of a running play holds.
struct Scene
{
    std::size_t meteos = 0;
    bool lueur = false;
    bool cube = false;
    std::size_t lumieres = 0;
    int allumees = 0;
    bool eclairage = false;
    bool brouillard = false;

    bool operator==(const Scene& o) const
    {
        return meteos == o.meteos && lueur == o.lueur && cube == o.cube && lumieres == o.lumieres &&
               allumees == o.allumees && eclairage == o.eclairage && brouillard == o.brouillard;
    }
};

std::ostream& operator<<(std::ostream& os, const Scene& s)
{
    return os << "weather " << s.meteos << ", glow " << s.lueur << ", cube " << s.cube << ", lights " << s.lumieres
              << " (" << s.allumees << " on), lighting " << s.eclairage << ", fog " << s.brouillard;
}

// What is left once a play has ended.
struct Reste
{
    int listes = 0;
    int textures = 0;
    std::size_t meteos = 0;
    std::size_t lumieres = 0;
    Etat etat;

    bool operator==(const Reste& o) const
    {
        return listes == o.listes && textures == o.textures && meteos == o.meteos && lumieres == o.lumieres &&
               etat == o.etat;
    }
};

std::ostream& operator<<(std::ostream& os, const Reste& r)
{
    return os << r.listes << " lists, " << r.textures << " textures, weather " << r.meteos << ", lights "
              << r.lumieres << "; " << r.etat;
}

class RejouerGl : private testsupport::FakeClockFirst, public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (const char* face : {"back", "bottom", "top"}) {
            const std::string f = std::string(face) + ".png";
            ASSERT_TRUE(presgl::writePicture("data/skybox/Rejouer/" + f, 40, 80, 230));
            ASSERT_TRUE(presgl::writePicture("data/skybox/night/" + f, 10, 10, 40));
            ASSERT_TRUE(presgl::writePicture("data/skybox/twillight/" + f, 230, 120, 30));
        }
        ASSERT_TRUE(presgl::writePicture("data/textures/a1.jpg", 200, 200, 255));
        ASSERT_TRUE(presgl::writePicture("data/textures/clouds.jpg", 250, 250, 250));
        ASSERT_TRUE(presgl::writePicture("data/textures/rejouer.png", 120, 90, 60));
    }

    RejouerGl() : FakeClockFirst(&fakeClock, g_now, 700000)
    {
        std::filesystem::create_directories("data/save");
        world.fichier_save = "data/save/rejouer.txt";
        jeu.aldisplay = &gltest::display();
        jeu.gtext = &textures;
        jeu.world = &world;
        jeu.sortieTemps = &lignes;
        jeu.grab = false;
        // The first map: a sun without a cube, a light, static scenery.
        ecrire(kPremiere, carte("@ settings: time: day meteo: sun\n"
                                "@ heros: id: 1 x: 3 y: 3 z: 1\n"
                                "@ block: id: 4 x: 8 y: 8 z: 1 t: 0.5 text: data/textures/rejouer.png\n"
                                "@ block: id: 5 x: 6 y: 3 z: 1 t: 0.5\n"
                                "@ light: x: 5 y: 5 z: 4 cr: 255 cg: 200 cb: 200 at: 0.1\n"));
        // The other one: everything a map's settings may bring.
        ecrire(kAutre, carte("@ settings: skybox: Rejouer sunpos: 100 100 300 meteo: dynamic meteo: rainy "
                             "meteo: lightfog time: dynamic lighting: 1\n"
                             "@ heros: id: 1 x: 2 y: 2 z: 1\n"
                             "@ block: id: 4 x: 6 y: 6 z: 1 text: data/textures/rejouer.png\n"
                             "@ light: x: 1 y: 1 z: 3 cr: 255 cg: 0 cb: 0 at: 0.2\n"
                             "@ light: x: 4 y: 4 z: 3 cr: 0 cg: 255 cb: 0 at: 0.2\n",
                             6));
        while (glGetError() != GL_NO_ERROR) {
        }
        testing::internal::CaptureStderr();
    }
    ~RejouerGl() override
    {
        jeu.terminer();
        testing::internal::GetCapturedStderr();
        textures.delAll();
    }

    // Plays the map for a few frames; the scene as it was while it ran.
    Scene jouer(const std::string& carte)
    {
        jeu.map = carte;
        jeu.m_mode = "perso";
        jeu.commencer();
        for (int i = 0; i < 5; ++i) {
            g_now += 15;
            EXPECT_TRUE(jeu.frame()) << carte;
        }
        Scene s;
        s.meteos = jeu.skybox.getMeteos().size();
        s.lueur = jeu.skybox.getSolActive() && jeu.skybox.getSoleil().hasGlow();
        s.cube = jeu.skybox.getActive() && jeu.skybox.isLoaded();
        s.lumieres = jeu.lights.getLights().size();
        s.allumees = lumieresAllumees();
        s.eclairage = glIsEnabled(GL_LIGHTING) == GL_TRUE;
        s.brouillard = glIsEnabled(GL_FOG) == GL_TRUE;
        jeu.terminer();
        return s;
    }

    Reste reste()
    {
        Reste r;
        r.listes = listesVivantes();
        r.textures = texturesVivantes();
        r.meteos = jeu.skybox.getMeteos().size();
        r.lumieres = jeu.lights.getLights().size();
        r.etat = Etat::lire();
        return r;
    }

    Gtexture textures;
    World world;
    std::ostringstream lignes;
    Enregistrement heroClass{"heros", &makeObjet<Hero>};
    Jeu jeu;
};

TEST_F(RejouerGl, EveryPlayOfAMapStartsAndEndsLikeTheFirst)
{
    const Etat avant = Etat::lire();
    const Scene premiere = jouer(kPremiere);
    const Reste apresPremiere = reste();
    // A play gives back the GL state it found, and keeps no weather and no light.
    EXPECT_EQ(apresPremiere.etat, avant);
    EXPECT_EQ(apresPremiere.meteos, 0u);
    EXPECT_EQ(apresPremiere.lumieres, 0u);
    EXPECT_FALSE(premiere.lueur) << "a map without a cube shows its sun without the glow";
    EXPECT_EQ(premiere.lumieres, 1u);

    for (int tour = 0; tour < 2; ++tour) {
        const Scene autre = jouer(kAutre);
        // The map in between had all it asked for while it ran.
        EXPECT_EQ(autre.meteos, 4u) << autre;  // stars, cloudy, rainy, lightfog
        EXPECT_TRUE(autre.lueur) << autre;
        EXPECT_TRUE(autre.cube) << autre;
        EXPECT_TRUE(autre.brouillard) << autre;
        EXPECT_EQ(autre.lumieres, 2u) << autre;
        const Reste apresAutre = reste();
        EXPECT_EQ(apresAutre, apresPremiere) << "after the other map, round " << tour + 1;

        const Scene encore = jouer(kPremiere);
        EXPECT_EQ(encore, premiere) << "play " << tour + 2 << " of the first map";
        EXPECT_EQ(reste(), apresPremiere) << "after play " << tour + 2 << " of the first map";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RejouerGl, TheGlyphsOfAPlayGoWithItsGameLoop)
{
    // The play's font, for this test only when the run has none.
    namespace fs = std::filesystem;
    const fs::path police = "data/fonts/estre.TTF";
    struct Retirer
    {
        fs::path p;
        ~Retirer()
        {
            if (!p.empty())
                fs::remove(p);
        }
    } retirer;
    if (!fs::exists(police)) {
        fs::create_directories(police.parent_path());
        fs::copy_file(fs::path(ORVANE_RUNTIME_DIR) / police, police);
        retirer.p = police;
    }
    // A GL context of its own, where nothing made by the tests before holds
    // the font's glyphs: they are the play's own.
    gltest::FenetreAgrandie fraiche(gltest::kWidth, gltest::kHeight);
    ASSERT_TRUE(fraiche.ok);
    {
        freetype::font_data sonde;
        ASSERT_TRUE(sonde.load("data/fonts/estre.TTF", 16));
        const GLuint glyphes = sonde.texture;
        sonde.clean();
        ASSERT_FALSE(glIsTexture(glyphes)) << "the font's glyphs are held by a record made in this context";
    }
    GLuint glyphes = 0;
    {
        Jeu autre;
        autre.aldisplay = &gltest::display();
        autre.gtext = &textures;
        autre.world = &world;
        autre.sortieTemps = &lignes;
        autre.grab = false;
        autre.map = kPremiere;
        autre.m_mode = "perso";
        autre.commencer();
        g_now += 15;
        EXPECT_TRUE(autre.frame());
        autre.terminer();
        glyphes = autre.m_font.texture;
        ASSERT_NE(glyphes, 0u);
        ASSERT_TRUE(glIsTexture(glyphes));
    }
    EXPECT_FALSE(glIsTexture(glyphes));
}

TEST_F(RejouerGl, AMapChangeInsideAPlayLeavesNothingOfTheMapBefore)
{
    jeu.map = kAutre;
    jeu.commencer();
    g_now += 15;
    ASSERT_TRUE(jeu.frame());
    ASSERT_EQ(jeu.skybox.getMeteos().size(), 4u);
    const int listesAutre = listesVivantes();
    jeu.loadMap(kPremiere);
    g_now += 15;
    ASSERT_TRUE(jeu.frame());
    EXPECT_TRUE(jeu.skybox.getMeteos().empty());
    EXPECT_FALSE(jeu.skybox.getSoleil().hasGlow()) << "the glow went with the cube";
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_EQ(jeu.lights.getLights().size(), 1u);
    EXPECT_EQ(lumieresAllumees() - (glIsEnabled(GL_LIGHT0) ? 1 : 0), 1) << "only the map's own light shines";
    // The star and cloud lists went with their layers.
    EXPECT_LT(listesVivantes(), listesAutre);
    // Back to the map in between: it has its glow and weather again, once.
    jeu.loadMap(kAutre);
    g_now += 15;
    ASSERT_TRUE(jeu.frame());
    EXPECT_EQ(jeu.skybox.getMeteos().size(), 4u);
    EXPECT_TRUE(jeu.skybox.getSoleil().hasGlow());
    EXPECT_EQ(listesVivantes(), listesAutre);
    jeu.terminer();
}

} // namespace rejouer_gl_test
