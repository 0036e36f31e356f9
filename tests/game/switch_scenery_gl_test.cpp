// The still scenery that a switch changes, drawn in the real window on a fake
// clock: an object compiled into the scenery at the map's load that a switch
// switches off, places or sends walking, or that a slot of the save changes,
// shows in the picture as it stands from the frame it changes in. The
// arena's plank wall, broken by its hidden switch once the king slime is
// beaten, is gone from the picture at once and after a load from the save,
// and the arena then opens on the player's own view, not the switch's look
// at the wall.
#include "game/LevelPlay.h"

#include "engine/Frustum.h"
#include "game/DessinObjets.h"
#include "mechanisms/Switch.h"
#include "support/CapturedErrors.h"
#include "support/Files.h"
#include "support/GlTestWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using levelplay::g_now;

// A play of a map in the test window, models left out (the monsters are not
// what is looked at).
struct JeuDecorVu : levelplay::Play
{
    JeuDecorVu(const std::string& map, const std::string& mode = "adventure")
        : Play(map, mode, false, &gltest::display()), journal(diagnostics)
    {
    }

    void frame(unsigned pas)
    {
        testsupport::CapturedErrors capture;
        g_now += pas;
        jeu.frame();
        journal += capture.end();
    }
    // The eye held at oeil looking at vise, as a scripted camera move holds
    // it (for longer than any test plays); the hero keeps moving.
    void regarder(const Vector3D& oeil, const Vector3D& vise)
    {
        testsupport::CapturedErrors capture;
        jeu.camera.newQuest(oeil, vise, 100000000, false, true, Vector3D(0, 0, 0));
        capture.end();
        m_oeil = oeil;
        m_vise = vise;
    }
    // The picture of a frame drawn at the same instant as the last one.
    std::vector<unsigned char> image()
    {
        frame(0);
        return gltest::readPixels();
    }
    // Where o's own drawing lands in the picture from the eye regarder() set,
    // o drawn in white as it stands, or at place when given: the pixels
    // where nothing of the frame drawn last stands in front of it (o's own
    // drawing there does not hide it).
    std::vector<bool> silhouette(Objet* o, const Vector3D* place = nullptr)
    {
        const Vector3D avant = o->getPos();
        const bool actif = o->getActive(), dessin = o->getDessin();
        if (place != nullptr)
            o->setPos(*place);
        o->setActive(true);
        o->setDessin(true);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glViewport(0, 0, gltest::kWidth, gltest::kHeight);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluPerspective(70, 4.0 / 3.0, 0.01, 1000);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        gluLookAt(m_oeil.X, m_oeil.Y, m_oeil.Z, m_vise.X, m_vise.Y, m_vise.Z, 0, 0, 1);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_FOG);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        // The frame's depths are kept, for the next silhouette too.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-2, -8);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3ub(255, 255, 255);
        o->display();
        const std::vector<unsigned char> px = gltest::readPixels();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopAttrib();
        textures.setLastBind(nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        o->setPos(avant);
        o->setActive(actif);
        o->setDessin(dessin);
        std::vector<bool> m(static_cast<std::size_t>(gltest::kWidth) * gltest::kHeight);
        for (std::size_t i = 0; i < m.size(); ++i)
            m[i] = px[3 * i] > 128 && px[3 * i + 1] > 128 && px[3 * i + 2] > 128;
        return m;
    }
    Objet* objet(unsigned id) const
    {
        for (Objet* o : jeu.objets)
            if (o->getId() == id)
                return o;
        return nullptr;
    }

    std::string journal;
    Vector3D m_oeil, m_vise;
};

std::size_t compter(const std::vector<bool>& m) { return static_cast<std::size_t>(std::count(m.begin(), m.end(), true)); }

// The pixels of a and not of b.
std::vector<bool> sauf(const std::vector<bool>& a, const std::vector<bool>& b)
{
    std::vector<bool> m(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        m[i] = a[i] && !b[i];
    return m;
}

// The share of the pixels of zone where the pictures a and b differ (more
// than the rounding of a renderer).
double partChangee(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                   const std::vector<bool>& zone)
{
    std::size_t n = 0, changes = 0;
    for (std::size_t i = 0; i < zone.size(); ++i) {
        if (!zone[i])
            continue;
        ++n;
        const int d = std::abs(a[3 * i] - b[3 * i]) + std::abs(a[3 * i + 1] - b[3 * i + 1]) +
                      std::abs(a[3 * i + 2] - b[3 * i + 2]);
        changes += d > 24 ? 1 : 0;
    }
    return n == 0 ? 0.0 : static_cast<double>(changes) / static_cast<double>(n);
}

// ---- A block of the scenery and a switch aimed at it ------------------------------------------

class SwitchSceneryGl : public levelplay::LevelFixture
{
protected:
    SwitchSceneryGl() : LevelFixture("switch-scenery")
    {
        std::filesystem::create_directories("data/essai");
        gltest::writePicture("data/essai/magenta.bmp", 0xFF00FF);
        gltest::writePicture("data/essai/vert.bmp", 0x208020);
    }
    // A ground of 20 by 20 cells, the hero in a corner, the magenta block 10
    // (2 units a side) at (10, 10) and switch 20 aimed at it with script.
    void ecrireCarte(const std::string& script) const
    {
        std::ostringstream m;
        m << "@ settings: time: day meteo: sun\n"
          << "@ heros: id: 1 x: 3 y: 3 z: 1 tx: 0.4 ty: 0.4 tz: 0.8\n"
          << "@ block: id: 10 x: 10 y: 10 z: 1 t: 1 text: data/essai/magenta.bmp\n"
          << "@ switch: id: 20 x: 3 y: 16 z: 1 t: 0.25 block: 0 cible: 10 " << script << "\n"
          << "@ light: x: 10 y: 6 z: 14 cr: 255 cg: 255 cb: 255 at: 0.01\n"
          << "@ ter_set: xmax: 22 ymax: 22 zmax: 4\n";
        for (int x = 1; x <= 20; ++x)
            for (int y = 1; y <= 20; ++y)
                m << "@ case: x: " << x << " y: " << y << " z: 1 s: 1 p: -1 text: data/essai/vert.bmp\n";
        testsupport::ecrire(kCarte, m.str());
    }
    // The magenta pixels of a picture: the block as the frame drew it.
    static std::vector<bool> magenta(const std::vector<unsigned char>& px)
    {
        std::vector<bool> m(px.size() / 3);
        for (std::size_t i = 0; i < m.size(); ++i) {
            const int r = px[3 * i], g = px[3 * i + 1], b = px[3 * i + 2];
            m[i] = r > 60 && b > 60 && g * 2 < std::min(r, b) && std::abs(r - b) * 3 < std::max(r, b);
        }
        return m;
    }
    // The block drawn where it stands and only there, or nowhere while it
    // does not show: its magenta pixels are its silhouette's.
    static void verifierBloc(JeuDecorVu& v, const std::string& ou)
    {
        Objet* bloc = v.objet(10);
        ASSERT_NE(bloc, nullptr);
        const std::vector<bool> vu = magenta(gltest::readPixels());
        const bool montre = bloc->getActive() && bloc->getDessin();
        if (!montre) {
            EXPECT_LE(compter(vu), 4u) << ou << ": the block is switched off, yet drawn";
            return;
        }
        const std::vector<bool> attendu = v.silhouette(bloc);
        ASSERT_GT(compter(attendu), 800u) << ou << ": the block is not in view";
        const std::size_t horsPlace = compter(sauf(vu, attendu));
        const std::size_t manquants = compter(sauf(attendu, vu));
        const Vector3D p = bloc->getPos();
        EXPECT_LT(horsPlace + manquants, compter(attendu) / 10)
            << ou << ": the block stands at " << p.X << " " << p.Y << " " << p.Z << "; " << horsPlace
            << " of its pixels lie elsewhere, " << manquants << " of " << compter(attendu) << " are missing";
    }

    const std::string kCarte = "data/maps/essai/decor";
};

// One way a script changes its target, at a frame rate.
struct FaconDeChanger
{
    const char* nom;
    const char* script;
    int frames;  // played after the switch runs, each looked at
    bool marche;  // the target walks: looked at at a second frame rate too
};

const FaconDeChanger kFacons[] = {
    {"switched off", "destroy", 3, false},
    {"placed", "setpos: 14 12 1", 3, false},
    {"walking to a point", "vit: 0.3 stm: 14 12 1", 16, true},
    {"walking on", "vit: 0.2 forward", 12, true},
    {"sped up only", "vit: 0.3", 3, false},
    {"switched off and placed, then placed back", "destroy setpos: 12 10 1 setpos: 10 10 1", 3, false},
};

TEST_F(SwitchSceneryGl, TheBlockAScriptChangesIsDrawnAsItStandsFromTheFrameItChanges)
{
    for (const FaconDeChanger& f : kFacons)
        for (unsigned pas : {15u, 60u}) {
            if (pas != 15 && !f.marche)
                continue;
            const std::string cas = std::string(f.nom) + " (\"" + f.script + "\"), frames of " +
                                    std::to_string(pas) + " ms";
            ecrireCarte(f.script);
            JeuDecorVu v(kCarte);
            v.jeu.heros()->setDessin(false);
            v.regarder(Vector3D(10, 2, 13), Vector3D(11, 11, 1));
            for (int i = 0; i < 10; ++i)
                v.frame(pas);
            verifierBloc(v, cas + ", before");
            auto* sw = dynamic_cast<Switch*>(v.objet(20));
            ASSERT_NE(sw, nullptr);
            // Run as another switch's "act:" runs it, between two frames.
            testsupport::CapturedErrors capture;
            sw->specific(nullptr, 3);
            capture.end();
            for (int i = 0; i < f.frames; ++i) {
                v.frame(pas);
                verifierBloc(v, cas + ", frame " + std::to_string(i + 1) + " after the run");
                if (HasFailure())
                    return;
            }
        }
}

// The save's slot of the block, as an earlier play stored it: the map's
// scenery shows it as the slot leaves it from the first frame.
TEST_F(SwitchSceneryGl, TheBlockASlotChangesAtTheLoadIsDrawnAsTheSlotLeavesIt)
{
    struct Cas
    {
        const char* nom;
        const char* objet;
        bool actif;
        Vector3D place;
    };
    const Cas cas[] = {
        {"switched off", "objet: id: 10 x: 10 y: 10 z: 1 p: 0 disactive notenfoncer", false, Vector3D(10, 10, 1)},
        {"placed", "objet: id: 10 x: 14 y: 12 z: 1 p: 0 active notenfoncer", true, Vector3D(14, 12, 1)},
        {"as the map has it", "objet: id: 10 x: 10 y: 10 z: 1 p: 0 active notenfoncer", true, Vector3D(10, 10, 1)},
    };
    ecrireCarte("destroy save unique");
    for (const Cas& c : cas) {
        std::ofstream("data/save/save1.txt")
            << "vie: 4 viemax: 4 mana: 0 manamax: 0 x: 3 y: 3 z: 1 moment: day rego: " << kCarte
            << " played: 0\n\n@ world: 0\nmap: " << kCarte << "\n" << c.objet << "\n";
        JeuDecorVu v(kCarte);
        v.jeu.heros()->setDessin(false);
        v.regarder(Vector3D(10, 2, 13), Vector3D(11, 11, 1));
        v.frame(15);
        ASSERT_EQ(v.objet(10)->getActive(), c.actif) << c.nom << ": the slot was not applied";
        ASSERT_EQ(v.objet(10)->getPos(), c.place) << c.nom << ": the slot was not applied";
        verifierBloc(v, std::string(c.nom) + ", the first frame");
    }
}

// ---- What following the scenery costs ----------------------------------------------------------

// The scenery is compiled again for a change, never for a frame: an object
// that changes leaves it once, and is then drawn on its own however often it
// changes again; frames where nothing changed compile nothing. An object
// destroyed after the pass let go of it is never looked at again.
TEST(SceneryChangesGl, ACompileForEachObjectThatChangesNotForEachFrame)
{
    gltest::display();
    struct Cas
    {
        const char* nom;
        std::function<void(std::vector<Objet*>&, int)> frame;  // before the frame's pass
        unsigned compilations;
        int partis;  // the blocks from the first on that left the scenery (-1: those up to 3 only)
    } cas[] = {
        {"nothing changes", [](std::vector<Objet*>&, int) {}, 1, 0},
        {"a block moves every frame",
         [](std::vector<Objet*>& o, int i) { o[3]->setPos(Vector3D(3 + 0.01 * i, 0, 0)); }, 2, -1},
        {"a block is switched off and on again every frame",
         [](std::vector<Objet*>& o, int i) { o[3]->activer(i % 2 == 0); }, 2, -1},
        {"a block is shown and hidden every frame", [](std::vector<Objet*>& o, int i) { o[3]->setDessin(i % 2 == 1); },
         2, -1},
        {"every block moves once, one a frame",
         [](std::vector<Objet*>& o, int i) {
             if (i < static_cast<int>(o.size()))
                 o[static_cast<std::size_t>(i)]->setPos(o[static_cast<std::size_t>(i)]->getPos() + Vector3D(0, 1, 0));
         },
         21, 20},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<std::unique_ptr<Objet>> blocs;
        std::vector<Objet*> objets;
        for (int i = 0; i < 20; ++i) {
            blocs.push_back(std::make_unique<Objet>());
            blocs.back()->setType("block");
            blocs.back()->setPos(Vector3D(i, 0, 0));
            objets.push_back(blocs.back().get());
        }
        DessinObjets passe;
        passe.compiler(objets);
        gltest::gameProjection();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(10, -15, 8, 10, 0, 0, 0, 0, 1);
        Frustum vue;
        vue.depuisGL();
        for (int i = 0; i < 100; ++i) {
            c.frame(objets, i);
            passe.dessiner(objets, vue, Vector3D(10, -15, 8), nullptr);
        }
        EXPECT_EQ(passe.decor().compilations(), c.compilations);
        // What changed is drawn by the pass on its own now, and only that.
        for (std::size_t i = 0; i < objets.size(); ++i)
            EXPECT_EQ(passe.sorti(objets[i]), c.partis == -1 ? i == 3 : static_cast<int>(i) < c.partis) << i;
        passe.liberer();
    }

    std::vector<std::unique_ptr<Objet>> blocs;
    std::vector<Objet*> objets;
    for (int i = 0; i < 3; ++i) {
        blocs.push_back(std::make_unique<Objet>());
        blocs.back()->setType("block");
        blocs.back()->setPos(Vector3D(i, 0, 0));
        objets.push_back(blocs.back().get());
    }
    DessinObjets passe;
    passe.compiler(objets);
    Frustum vue;
    vue.depuisGL();
    passe.oublier(objets[1]);
    blocs[1].reset();
    objets.erase(objets.begin() + 1);
    for (int i = 0; i < 3; ++i)
        passe.dessiner(objets, vue, Vector3D(10, -15, 8), nullptr);
    EXPECT_EQ(passe.decor().compilations(), 2u);
    passe.liberer();
}

// ---- The shipped maps --------------------------------------------------------------------------

class ShippedSwitchSceneryGl : public levelplay::LevelFixture
{
protected:
    ShippedSwitchSceneryGl() : LevelFixture("shipped-switch-scenery") {}
};

const std::string kArene = "data/maps/adventure/arene";
// The look switch 42 takes at the plank wall it breaks.
const Vector3D kOeilSurLeMur(27, 5, 6), kViseSurLeMur(36, 4.5, 1);

// The first way to the shrine: the king slime beaten, the hero in the arena
// runs switch 43, which runs switch 42 over the plank wall (55); the frame
// the wall breaks in no longer shows it, from the switch's look at it, and
// from the other side neither. The save then holds the wall broken and
// switch 42 used: the arena loaded from it shows no wall and opens on the
// player's own view, switch 43 running as before, switch 42 not again.
TEST_F(ShippedSwitchSceneryGl, TheArenasPlankWallIsGoneOnceBrokenAndAfterALoadFromTheSave)
{
    // The switch's look from the arena, and a look from the shrine's side.
    const Vector3D oeils[2] = {kOeilSurLeMur, Vector3D(38.5, 4.8, 4)};
    const Vector3D vises[2] = {kViseSurLeMur, Vector3D(33.3, 4.8, 3)};
    std::vector<unsigned char> avant[2], apres[2];
    std::vector<bool> mur[2];
    {
        JeuDecorVu v(kArene);
        for (int i = 0; i < 10; ++i)
            v.frame(15);
        Objet* planches = v.objet(55);
        Objet* roi = v.objet(2);
        ASSERT_NE(planches, nullptr);
        ASSERT_NE(roi, nullptr);
        ASSERT_TRUE(DessinObjets::statique(planches)) << "the plank wall is no longer scenery: this test looks elsewhere";
        v.jeu.heros()->setDessin(false);
        for (int k : {1, 0}) {
            v.regarder(oeils[k], vises[k]);
            avant[k] = v.image();
            mur[k] = v.silhouette(planches);
            ASSERT_GT(compter(mur[k]), 3000u) << "the plank wall is not in view from " << oeils[k].X;
        }

        roi->perdreVie(roi->getVie());
        int n = 0;
        while (planches->getActive() && n < 400) {
            v.frame(15);
            ++n;
        }
        ASSERT_FALSE(planches->getActive()) << "switch 42 did not break the wall in " << n << " frames";
        // The frame the wall broke in, from the switch's own look.
        EXPECT_TRUE(v.jeu.camera.getQuest().questactive);
        apres[0] = gltest::readPixels();
        v.regarder(oeils[1], vises[1]);
        apres[1] = v.image();
        for (int k : {0, 1})
            EXPECT_GT(partChangee(avant[k], apres[k], mur[k]), 0.7)
                << "the plank wall is still drawn " << (k == 0 ? "from the arena" : "from the shrine's side")
                << " the frame it broke";

        // The autosave keeps the broken wall and the used switch.
        for (int i = 0; i < 80; ++i)
            v.frame(15);
    }
    const std::string save = testsupport::lire("data/save/save1.txt");
    ASSERT_NE(save.find("objet: id: 55 "), std::string::npos) << save;

    // Continue, as the menu's saved slot starts the save.
    JeuDecorVu v("campagne");
    ASSERT_EQ(v.jeu.map, kArene);
    Objet* planches = v.objet(55);
    auto* s42 = dynamic_cast<Switch*>(v.objet(42));
    ASSERT_NE(planches, nullptr);
    ASSERT_NE(s42, nullptr);
    // The first three seconds: the player's view all along.
    v.journal.clear();
    for (int i = 0; i < 200; ++i) {
        v.frame(15);
        ASSERT_FALSE(v.jeu.camera.getQuest().questactive)
            << "frame " << i + 1 << " after the load shows the switch's look from "
            << v.jeu.camera.getPos().X << " " << v.jeu.camera.getPos().Y << " " << v.jeu.camera.getPos().Z;
    }
    EXPECT_NE(v.journal.find("bouton appuy\xc3\xa9: 1"), std::string::npos)
        << "switch 43 was not run: the test shows nothing";
    EXPECT_EQ(v.journal.find("changement de position camera"), std::string::npos) << v.journal;
    EXPECT_TRUE(s42->getEnfoncer());
    EXPECT_FALSE(planches->getActive());
    // No wall in the picture, from either side.
    v.jeu.heros()->setDessin(false);
    for (int k : {0, 1}) {
        v.regarder(oeils[k], vises[k]);
        const std::vector<unsigned char> charge = v.image();
        EXPECT_GT(partChangee(avant[k], charge, mur[k]), 0.7) << "the plank wall is drawn after the load, view " << k;
        EXPECT_LT(partChangee(apres[k], charge, mur[k]), 0.2)
            << "where the wall stood looks otherwise than once it broke, view " << k;
    }
}

// Every switch of the shipped maps whose target is scenery: run as "act:"
// runs it, its target shows as the script left it, gone from where it stood
// and drawn where it went.
TEST_F(ShippedSwitchSceneryGl, EverySwitchTargetOfTheShippedMapsIsDrawnAsItsStateSays)
{
    namespace fs = std::filesystem;
    std::vector<std::string> cartes;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator("data/maps"))
        if (e.path().extension() == ".txt" &&
            testsupport::lire(e.path().string()).find("@ switch:") != std::string::npos)
            cartes.push_back((e.path().parent_path() / e.path().stem()).string());
    std::sort(cartes.begin(), cartes.end());
    int vus = 0;
    for (const std::string& carte : cartes) {
        std::vector<unsigned> switches;
        {
            JeuDecorVu v(carte);
            for (Objet* o : v.jeu.objets)
                if (auto* s = dynamic_cast<Switch*>(o))
                    if (s->cibleActuelle() != nullptr && DessinObjets::statique(s->cibleActuelle()))
                        switches.push_back(s->getId());
        }
        for (unsigned id : switches) {
            JeuDecorVu v(carte);
            v.frame(15);
            auto* sw = dynamic_cast<Switch*>(v.objet(id));
            ASSERT_NE(sw, nullptr);
            Objet* cible = sw->cibleActuelle();
            const std::string cas = carte + ", switch " + std::to_string(id) + " and its target " +
                                    std::to_string(cible->getId()) + " (" + cible->getType() + ")";
            v.jeu.heros()->setDessin(false);
            // From above on the side its thinnest across faces, looking down.
            const Vector3D t = cible->getTaille();
            const Vector3D centre = cible->getPos() + Vector3D(0, 0, t.Z);
            const Vector3D cote = t.X <= t.Y ? Vector3D(-4, 0, 0) : Vector3D(0, -4, 0);
            const Vector3D oeil = centre + cote + Vector3D(0, 0, 6);
            v.regarder(oeil, centre);
            const Vector3D depart = cible->getPos();
            const std::vector<unsigned char> avant = v.image();
            const std::vector<bool> ici = v.silhouette(cible);
            ASSERT_GT(compter(ici), 400u) << cas << ": not in view";

            testsupport::CapturedErrors capture;
            sw->specific(nullptr, 3);
            capture.end();
            for (int i = 0; i < 1000 && cible->getDoitFollow(); ++i)
                v.frame(15);
            v.frame(15);
            v.regarder(oeil, centre);
            const std::vector<unsigned char> apres = v.image();
            const bool montre = cible->getActive() && cible->getDessin();
            ASSERT_TRUE(!montre || cible->getPos() != depart) << cas << ": the script changed nothing this test sees";
            const std::vector<bool> la = montre ? v.silhouette(cible) : std::vector<bool>(ici.size(), false);
            EXPECT_GT(partChangee(avant, apres, sauf(ici, la)), 0.7) << cas << ": still drawn where it stood";
            // (Where it went may lie out of sight: bosquet2's plank door slides into the rock.)
            if (compter(sauf(la, ici)) > 200) {
                EXPECT_GT(partChangee(avant, apres, sauf(la, ici)), 0.7) << cas << ": not drawn where it went";
            }
            ++vus;
        }
    }
    EXPECT_GE(vus, 4) << "fewer switches aimed at scenery than the shipped maps hold";
}

} // namespace
