// The game's batches of switches at rest give the picture the switches draw
// one by one (lit, textured, in perspective), follow a press, a move and a
// removal, and leave to display() every switch that must draw itself.
#include "mechanisms/SwitchLots.h"

#include "assemble/Image.h"
#include "engine/Frustum.h"
#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "mechanisms/Switch.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using assemble::Image;
using assemble::Rgba;

namespace {

class SwitchLotsGl : public ::testing::Test
{
public:
    void SetUp() override
    {
        gltest::display();
        textures = std::make_unique<Gtexture>();
        // A picture that changes across both axes, so that a wrong texture
        // coordinate shows.
        Image image(16, 16, Rgba{0, 0, 0, 255});
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                image.set(x, y,
                          Rgba{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                               static_cast<std::uint8_t>((x + y) % 2 ? 255 : 40), 255});
        const fs::path p = fs::path(gltest::workDir()) / "data/textures/lots.png";
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << assemble::encodePng(image);
        gltest::writePicture("data/textures/lots2.png", 0x40c080);
    }
    void TearDown() override
    {
        lots.liberer();
        for (Objet* o : objets)
            delete o;
        objets.clear();
        textures->delAll();
    }

    Switch* ajouter(const std::string& keys)
    {
        auto* s = new Switch();
        s->setGtexture(textures.get());
        s->setType("switch");
        TokenReader in(keys + " @", "lots.txt");
        testsupport::CapturedErrors capture;
        s->readObj(in);
        capture.end();
        objets.push_back(s);
        return s;
    }

    // A lit perspective view from above and aside, as the game looks.
    void scene()
    {
        glViewport(0, 0, gltest::kWidth, gltest::kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(70, 4.0 / 3.0, 0.01, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(oeil.X, oeil.Y, oeil.Z, vise.X, vise.Y, vise.Z, 0, 0, 1);
        glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        if (faces)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat lumiere[4] = {1, -2, 3, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, lumiere);
        glColor3ub(255, 255, 255);
        textures->setLastBind(nullptr);
    }
    void finScene()
    {
        glEnable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
    }

    // Every switch drawn by its display().
    std::vector<unsigned char> unParUn()
    {
        scene();
        for (Objet* o : objets)
            o->display();
        finScene();
        return gltest::readPixels();
    }
    // The game's way: the batches, then display() of the switches they leave.
    std::vector<unsigned char> parLots()
    {
        scene();
        Frustum vue;
        vue.depuisGL();
        lots.dessiner(objets, vue);
        for (Objet* o : objets)
            if (!SwitchLots::tient(o))
                o->display();
        finScene();
        return gltest::readPixels();
    }
    // Pixels that differ by more than a rounding step in some channel.
    static int ecarts(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        int n = 0;
        for (std::size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
            if (std::abs(a[i] - b[i]) > 6 || std::abs(a[i + 1] - b[i + 1]) > 6 || std::abs(a[i + 2] - b[i + 2]) > 6)
                ++n;
        return n;
    }
    // Pixels that differ as ecarts counts them with no background pixel
    // beside them in either picture: inside the shapes, not on their edges.
    static int ecartsDedans(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        const auto fond = [](const std::vector<unsigned char>& p, int x, int y) {
            if (x < 0 || y < 0 || x >= gltest::kWidth || y >= gltest::kHeight)
                return true;
            const std::size_t i = (static_cast<std::size_t>(y) * gltest::kWidth + x) * 3;
            return p[i] == 51 && p[i + 1] == 51 && p[i + 2] == 51;
        };
        int n = 0;
        for (int y = 0; y < gltest::kHeight; ++y)
            for (int x = 0; x < gltest::kWidth; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * gltest::kWidth + x) * 3;
                if (i + 2 >= a.size() || i + 2 >= b.size())
                    return n;
                if (std::abs(a[i] - b[i]) <= 6 && std::abs(a[i + 1] - b[i + 1]) <= 6 &&
                    std::abs(a[i + 2] - b[i + 2]) <= 6)
                    continue;
                bool bord = false;
                for (int dy = -1; dy <= 1 && !bord; ++dy)
                    for (int dx = -1; dx <= 1 && !bord; ++dx)
                        bord = fond(a, x + dx, y + dy) || fond(b, x + dx, y + dy);
                if (!bord)
                    ++n;
            }
        return n;
    }
    static int dessines(const std::vector<unsigned char>& a)
    {
        int n = 0;
        for (std::size_t i = 0; i + 2 < a.size(); i += 3)
            if (a[i] != 51 || a[i + 1] != 51 || a[i + 2] != 51)
                ++n;
        return n;
    }
    void memeImage(const char* quoi)
    {
        SCOPED_TRACE(quoi);
        const auto seuls = unParUn();
        const auto enLots = parLots();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const int vus = dessines(seuls);
        EXPECT_GT(vus, 500) << "the scene shows its switches";
        // Edges may round the other way on a few pixels, nothing more.
        EXPECT_LE(ecarts(seuls, enLots), vus / 100 + 4);
    }

    std::unique_ptr<Gtexture> textures;
    std::vector<Objet*> objets;
    SwitchLots lots;
    Vector3D oeil{-1, -6, 5};
    Vector3D vise{2, 3, 0};
    bool faces = true;  // back faces culled
};

TEST_F(SwitchLotsGl, BatchesDrawWhatTheSwitchesDraw)
{
    ajouter("x: 0 y: 0 z: 0 t: 0.6 text: data/textures/lots.png cible: 0");
    ajouter("x: 2 y: 1 z: 0 t: 0.4 text: data/textures/lots.png enfoncer! cible: 0");
    ajouter("x: 4 y: 2 z: 0.5 tx: 0.5 ty: 0.8 tz: 0.3 skin: 1 text: data/textures/lots.png cible: 0");
    ajouter("x: 1 y: 4 z: 0 t: 0.7 text: data/textures/lots2.png cible: 0");
    // Far enough to fall in another chunk of the ground.
    ajouter("x: 17 y: 20 z: 0 t: 2 text: data/textures/lots2.png cible: 0");
    memeImage("at rest");
    EXPECT_EQ(lots.lots(), 3u) << "one batch per chunk and texture";
    for (Objet* o : objets)
        EXPECT_TRUE(SwitchLots::tient(o));
}

TEST_F(SwitchLotsGl, ABatchFollowsPressMoveAndRemoval)
{
    Switch* a = ajouter("x: 0 y: 0 z: 0 t: 0.6 text: data/textures/lots.png cible: 0 unique");
    Switch* b = ajouter("x: 2 y: 1 z: 0 t: 0.6 text: data/textures/lots.png cible: 0");
    Switch* c = ajouter("x: 3 y: 3 z: 0 t: 0.6 text: data/textures/lots.png cible: 0");
    memeImage("armed");
    // Pressed by its script's "unique": the button goes down in its batch.
    a->handleActions(nullptr);
    ASSERT_TRUE(a->getEnfoncer());
    memeImage("pressed");
    b->setPos(Vector3D(-1, 2, 0.5));
    memeImage("moved");
    c->setTaille(Vector3D(0.3, 0.3, 0.3));
    memeImage("resized");
    a->setEnfoncer(false);
    memeImage("re-armed");
    // Removed from the game's list: its batch no longer draws it.
    objets.erase(objets.begin() + 1);
    memeImage("removed");
    delete b;
}

TEST_F(SwitchLotsGl, SwitchesThatMustDrawThemselvesStayOutOfTheBatches)
{
    Objet cible;
    cible.setVie(10);
    Switch* attente = ajouter("x: 0 y: 0 z: 0 t: 0.6 text: data/textures/lots.png cible: 0 wait: 100 damageCible: 1");
    attente->giveCible(&cible);
    Switch* sansTexture = ajouter("x: 2 y: 0 z: 0 t: 0.6 cible: 0");
    Switch* cache = ajouter("x: 2 y: 2 z: 0 t: 0.6 skin: 2 text: data/textures/lots.png cible: 0");
    Switch* eteint = ajouter("x: 0 y: 2 z: 0 t: 0.6 text: data/textures/lots.png cible: 0");
    eteint->activer(false);
    Switch* vole = ajouter("x: 4 y: 2 z: 0 t: 0.6 text: data/textures/lots.png cible: 0");
    vole->setFly(true);
    Switch* choisi = ajouter("x: 4 y: 4 z: 0 t: 0.6 text: data/textures/lots.png cible: 0");
    choisi->select(true);
    Switch* repos = ajouter("x: 1 y: 4 z: 0 t: 0.6 text: data/textures/lots.png cible: 0");
    attente->specific(nullptr, 3);
    ASSERT_TRUE(attente->getWaiting());
    testsupport::CapturedErrors capture;
    memeImage("mixed");
    capture.end();
    for (Switch* s : {attente, sansTexture, cache, eteint, vole, choisi})
        EXPECT_FALSE(SwitchLots::tient(s)) << s->getParametres();
    EXPECT_TRUE(SwitchLots::tient(repos));
}

TEST_F(SwitchLotsGl, AWaitEndedByDrawingStillRunsAndTheSwitchJoinsItsBatch)
{
    static unsigned maintenant = 50000;
    GTemps::setClock([] { return maintenant; });
    Objet cible;
    cible.setVie(10);
    Switch* s = ajouter("x: 0 y: 0 z: 0 t: 0.6 text: data/textures/lots.png cible: 0 wait: 100 damageCible: 1");
    s->giveCible(&cible);
    s->specific(nullptr, 3);
    parLots();
    EXPECT_FALSE(SwitchLots::tient(s));
    EXPECT_EQ(cible.getVie(), 10);
    maintenant += 100;
    parLots();
    EXPECT_EQ(cible.getVie(), 9) << "the words after the wait ran when the switch was drawn";
    EXPECT_FALSE(s->getWaiting());
    parLots();
    EXPECT_TRUE(SwitchLots::tient(s));
    GTemps::setClock(nullptr);
}

TEST_F(SwitchLotsGl, OnlyWhatMayBeSeenIsSentAndThePictureStays)
{
    // One chunk of the ground, seen from inside it, low: some of its
    // switches lie behind the eye, the others show their sides.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            ajouter("x: " + std::to_string(1 + 2.5 * i) + " y: " + std::to_string(1 + 2.5 * j) +
                    " z: 0 t: 0.6 text: data/textures/lots.png" + ((i + j) % 3 == 0 ? " skin: 1" : "") +
                    " cible: 0");
    oeil = Vector3D(7, 5, 1.5);
    vise = Vector3D(7, 15, 0);
    memeImage("culled, from inside the chunk");
    EXPECT_EQ(lots.lots(), 1u);
    const std::size_t vus = lots.triangles();
    faces = false;
    memeImage("nothing culled, from inside the chunk");
    const std::size_t tous = lots.triangles();
    // The switches behind the eye are never sent; with culling, nor are the
    // faces turned away.
    EXPECT_GT(vus, 0u);
    EXPECT_LT(vus, tous);
    oeil = Vector3D(7, -6, 12);
    vise = Vector3D(7, 7, 0);
    memeImage("nothing culled, all in view");
    const std::size_t entiers = lots.triangles();
    EXPECT_LT(tous, entiers);
    // Every switch whole: 12 boxes of 6 quads, and 24 of the 36 buttons,
    // which from 15 to 24 units away in this 320 x 240 window span 4 to 7
    // pixels of radius: 10 side quads and a fan of 10 draw them within half
    // a pixel.
    EXPECT_EQ(entiers, 24u * (20 + 10) + 12u * 12);
}

TEST_F(SwitchLotsGl, FarButtonsAreSentWithFewerSlicesAndLookRound)
{
    // One button 0.6 units across ahead of the eye, nothing culled: a
    // button of n slices is 3 n triangles. A 70 degree view 240 pixels high
    // gives 171 pixels a unit at depth 1: at depth d the button spans about
    // 103 / (d - 0.7) pixels of radius (its sphere's nearest point), which
    // 20, 10 and 5 slices draw within half a pixel at 6, 20 and 80 units.
    faces = false;
    oeil = Vector3D(0, 0, 1);
    const struct
    {
        double distance;
        std::size_t triangles;
    } cas[] = {{6, 60}, {20, 30}, {80, 15}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.distance);
        Switch* s = ajouter("x: 0 y: " + std::to_string(c.distance) +
                            " z: 0 t: 0.6 text: data/textures/lots.png cible: 0");
        vise = Vector3D(0, c.distance, 0.3);
        const auto seul = unParUn();
        const auto enLots = parLots();
        ASSERT_TRUE(SwitchLots::tient(s));
        EXPECT_EQ(lots.triangles(), c.triangles);
        EXPECT_LE(ecarts(seul, enLots), 2) << "display() draws the slices the batch sends";
        // Against the round drawn with all its slices, as near the eye: no
        // pixel differs but on its outline.
        scene();
        glPushMatrix();
        glTranslated(0, c.distance, 0);
        s->getTexture()->bind(false);
        GLUquadric* q = gluNewQuadric();
        gluQuadricTexture(q, GL_TRUE);
        gluCylinder(q, 0.6, 0.6, 0.6, Switch::kTranches, 1);
        glTranslated(0, 0, 0.6);
        gluDisk(q, 0, 0.6, Switch::kTranches, 1);
        gluDeleteQuadric(q);
        glPopMatrix();
        finScene();
        const auto rond = gltest::readPixels();
        EXPECT_EQ(ecartsDedans(rond, enLots), 0);
        objets.pop_back();
        delete s;
    }
    // A field of them 25 to 60 units away, 2 to 4 pixels of radius: the
    // batches and display() draw the same fewer slices.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            ajouter("x: " + std::to_string(-14 + 4 * i) + " y: " + std::to_string(25 + 5 * j) +
                    " z: 0 t: 0.6 text: data/textures/lots.png cible: 0");
    faces = true;
    oeil = Vector3D(0, 0, 6);
    vise = Vector3D(0, 40, 0);
    memeImage("a far field");
    EXPECT_LT(lots.triangles(), 64u * 40) << "fewer than the buttons' lids and halves of their sides whole";
}

} // namespace
