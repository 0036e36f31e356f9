/*
 * Draws world objects through OpenGL and checks the pixels that come out. The fixture writes small
 * pictures and models into the work directory once for the suite. Each test then builds an object,
 * usually by parsing a one-line text record, sets up a view from above or from the side, draws,
 * and probes points given in world units. Setting up a view also clears the buffers and resets the
 * GL state, so it has to come before the draw, and again before a second draw that must not see
 * the first. Expected colours come from a palette whose channels are 0 or 255.
 */
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "assemble/Md2Writer.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Sprite.h"
#include "engine/TokenReader.h"
#include "support/GlTestWindow.h"
#include "world/Objet.h"
#include "world/Ombre.h"

namespace fs = std::filesystem;

namespace {

struct Couleur
{
    int r, g, b;
};

} // namespace

namespace {

void ecrireAuTravail(const std::string& relative, const std::string& bytes)
{
    // The records name the same relative paths that are written here under workDir(). The folders
    // are created first because ofstream does not make them, and binary mode keeps the MD2 bytes
    // unchanged.
    const fs::path path = fs::path(gltest::workDir()) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Pictures are written as BMP: SDL_image reads them without loading a codec
// library of its own.
void image(const std::string& relative, int w, const Couleur* colonnes)
{
    // Writes a picture w pixels wide and two rows high, both rows alike. colonnes must hold at
    // least w entries, one per column from left to right. The masks put red in bits 16 to 23,
    // green in 8 to 15 and blue in 0 to 7, which is what the shifts below build. Rows are stepped
    // by pitch, which counts bytes, hence the cast to Uint8 before the cast to Uint32.
    const fs::path path = fs::path(gltest::workDir()) / relative;
    fs::create_directories(path.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, 2, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
                static_cast<Uint32>(colonnes[x].r << 16 | colonnes[x].g << 8 | colonnes[x].b);
    SDL_SaveBMP(s, path.string().c_str());
    SDL_FreeSurface(s);
}

// The address of the by-value parameter serves as a one-entry column array, valid until image()
// returns.
void uni(const std::string& relative, Couleur c) { image(relative, 1, &c); }

// Any two of these differ by 255 in at least one channel, so a probe with the default tolerance of
// 40 cannot match two of them.
const Couleur kRouge{255, 0, 0}, kVert{0, 255, 0}, kBleu{0, 0, 255}, kJaune{255, 255, 0}, kMagenta{255, 0, 255},
    kCyan{0, 255, 255}, kBlanc{255, 255, 255}, kNoir{0, 0, 0};

// A kind drawing its MD2 set and its sprite the way characters and blocks do.
struct Anime : Objet
{
    void display() override
    {
        // The push and pop confine the translation to this draw. An object with a sprite shows
        // only the sprite; the MD2 set is the fallback.
        glPushMatrix();
        glTranslated(m_position.X, m_position.Y, m_position.Z);
        if (sprite)
            sprite->display();
        else
            emd2.display(0, 1, 0, -1);
        glPopMatrix();
    }
};

// The files are made once for the suite, while the texture and model stores are fresh for each
// test.
class ObjetDrawGl : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        gltest::display();
        const Couleur damier[2] = {kRouge, kVert};
        image("data/textures/damier.bmp", 2, damier);
        uni("data/textures/bleu.bmp", kBleu);
        uni("data/textures/jaune.bmp", kJaune);
        uni("data/textures/blanc.bmp", kBlanc);
        // The shadow's picture name is fixed; its bytes are a BMP.
        uni("data/textures/ombre.png", kCyan);
        uni("data/sprites/flamme/1.png.bmp", kMagenta);
        // A unit square in the z = 0 plane, made of two triangles. Both run counter-clockwise seen
        // from +z, so they survive the face culling that dessus() leaves on.
        ecrireAuTravail("data/models/carre.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                        "vn 0 0 1\nf 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n");
        assemble::Md2Model m;
        m.triangles.push_back({{{0, 0, 0}, {1, 1, 0}, {2, 0, 1}}});
        // Large enough to cover the middle once the model's 0.25 scale applies.
        m.frames.push_back({{-8, -8, 0}, {8, -8, 0}, {0, 8, 0}});
        // The second frame repeats the first, so blending between the two gives the same triangle
        // whatever the time.
        m.frames.push_back({{-8, -8, 0}, {8, -8, 0}, {0, 8, 0}});
        m.frameNames = {"a", "b"};
        ecrireAuTravail("data/models/md2/tri.md2", assemble::encodeMd2(m));
    }

    ObjetDrawGl()
    {
        // googletest allows one stderr capture at a time, so the destructor must end this one
        // before the next test's constructor starts another. The captured text is dropped.
        testing::internal::CaptureStderr();
        models.setGtext(&gtext);
        models.initialiser();
    }
    ~ObjetDrawGl() override
    {
        // Runs in the destructor body, while both members are still alive.
        models.delAll();
        testing::internal::GetCapturedStderr();
    }

    // Reads a record such as "@ block: tx: 1 ... @". The first token is the "@", the second is
    // "block:", which loses its last character to give the type "block". readObj() then carries on
    // from the token after it. The stores and the type are set beforehand, so they are in place
    // while the fields are read.
    void lire(Objet& o, const std::string& record)
    {
        o.setGmodels(&models);
        o.setGtexture(&gtext);
        TokenReader in(record, "draw.txt");
        std::string at, type;
        in.next(at);
        in.next(type);
        o.setType(type.substr(0, type.size() - 1));
        o.readObj(in);
    }

    // A view from above: world x and y on the screen, 8 by 6 units.
    void dessus()
    {
        glViewport(0, 0, gltest::kWidth, gltest::kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-4, 4, -3, 3, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        effacer();
    }
    // A view from the side, looking along +x: world y across, z up.
    void cote()
    {
        // Must come first: it leaves the modelview matrix at identity, which the multiplication
        // below builds on.
        dessus();
        // Column-major, as OpenGL expects: world y becomes screen x, world z becomes screen y, and
        // world x becomes depth. The point (5, 0.3, 1.8) therefore shows at (0.3, 1.8). This is a
        // rotation, not a mirror, so front faces stay front faces for culling.
        const double m[16] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
        glMultMatrixd(m);
    }
    void effacer()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        // White leaves texture colours unchanged where they are modulated by the current colour.
        glColor4ub(255, 255, 255, 255);
        gtext.setLastBind(nullptr);
    }
    // The colour drawn at screen point (a, b) of the view, in world units.
    gltest::Rgb en(double a, double b)
    {
        // Reads the whole frame on each call, then scales the view's 8 by 6 units to pixels: a = 0
        // lands at half the width, a = -4 at column 0. Keep a in [-4, 4) and b in [-3, 3), since
        // the upper limits fall one pixel outside.
        const auto pixels = gltest::readPixels();
        const int x = static_cast<int>((a + 4) / 8 * gltest::kWidth);
        const int y = static_cast<int>((b + 3) / 6 * gltest::kHeight);
        return gltest::pixel(pixels, x, y);
    }
    static bool proche(const gltest::Rgb& c, const Couleur& e, int tol = 40)
    {
        return std::abs(c.r - e.r) <= tol && std::abs(c.g - e.g) <= tol && std::abs(c.b - e.b) <= tol;
    }

    // models keeps using this store through setGtext(), so gtext is declared first and is
    // destroyed last.
    Gtexture gtext;
    Gmodel models;
};

// Evaluates c once, so the frame is read once per check, and prints the expression with the colour
// found. The do/while makes it a single statement.
#define EXPECT_COLOUR(c, e)                                                                                    \
    do {                                                                                                       \
        const gltest::Rgb got = (c);                                                                           \
        EXPECT_TRUE(proche(got, e)) << #c << " = " << got.r << "," << got.g << "," << got.b;                   \
    } while (0)

// A textured box repeats its texture once per unit of length.
TEST_F(ObjetDrawGl, TexturedBoxRepeatsPerUnit)
{
    Objet bloc;
    lire(bloc, "@ block: tx: 1 text: data/textures/damier.bmp @");
    dessus();
    bloc.display();
    // tx is a half-size, so the box spans x from -1 to 1 and holds two repeats. Each repeat is
    // half red, half green, and the probes sit at the middle of these half-unit stripes, away from
    // any filtered edge. The last two probes lie past x = 1 and past the default half-size of 0.5
    // in y.
    EXPECT_COLOUR(en(-0.75, 0), kRouge);
    EXPECT_COLOUR(en(-0.25, 0), kVert);
    EXPECT_COLOUR(en(0.25, 0), kRouge);
    EXPECT_COLOUR(en(0.75, 0), kVert);
    EXPECT_COLOUR(en(1.5, 0), kNoir);
    EXPECT_COLOUR(en(0.25, 0.75), kNoir);
}

TEST_F(ObjetDrawGl, MeshOfADecor)
{
    Objet decor;
    lire(decor, "@ decor: x: -2 y: -2 m: data/models/carre.obj text: data/textures/bleu.bmp @");
    ASSERT_NE(decor.getMesh(), nullptr);
    dessus();
    decor.display();
    // Moved by (-2, -2), the unit square covers -2 to -1 on both axes, and this is its centre.
    EXPECT_COLOUR(en(-1.5, -1.5), kBleu);
    EXPECT_COLOUR(en(-0.5, -1.5), kNoir);
    EXPECT_COLOUR(en(0, 0), kNoir);
}

TEST_F(ObjetDrawGl, Md2SetOfAKind)
{
    Anime a;
    lire(a, "@ objet: x: 1 md2: data/models/md2/tri.md2 tmd2: data/textures/jaune.bmp @");
    ASSERT_EQ(a.getEnsembleMD2().size(), 1);
    dessus();
    // Makes the result independent of the triangle's winding. It has to follow dessus(), which
    // turns culling on.
    glDisable(GL_CULL_FACE);
    a.updateTime(1);
    a.display();
    EXPECT_COLOUR(en(1, -0.5), kJaune);
    EXPECT_COLOUR(en(-3.5, 2.5), kNoir);
}

TEST_F(ObjetDrawGl, SpriteOfAKind)
{
    Anime a;
    lire(a, "@ objet: sprite: data/sprites/flamme/ @");
    ASSERT_NE(a.getSprite(), nullptr);
    cote();
    a.display();
    // The sprite's quad stands 2 wide and 2.5 high on the object's base.
    EXPECT_COLOUR(en(0, 1), kMagenta);
    // Half the width is 1 and the top is at 2.5, so this point is inside while 2 across and 2.8 up
    // are outside.
    EXPECT_COLOUR(en(0.5, 2), kMagenta);
    EXPECT_COLOUR(en(2, 1), kNoir);
    EXPECT_COLOUR(en(0, 2.8), kNoir);
}

TEST_F(ObjetDrawGl, BlobShadowUnderItsObject)
{
    Objet o;
    o.setGtexture(&gtext);
    o.setPos(Vector3D(1.5, 1.5, 0));
    o.iniOmbre();
    ASSERT_NE(o.getOmbre(), nullptr);
    dessus();
    // Only the shadow is drawn, so the colour cannot come from the object itself.
    o.getOmbre()->display();
    EXPECT_COLOUR(en(1.5, 1.5), kCyan);
    EXPECT_COLOUR(en(0.5, 1.5), kNoir);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(ObjetDrawGl, HiddenInactiveAndFlyingObjects)
{
    Objet o;
    lire(o, "@ block: text: data/textures/blanc.bmp @");
    o.setActive(false);
    dessus();
    o.display();
    EXPECT_COLOUR(en(0, 0), kNoir);

    // Flying (as every object in the editor), it is drawn even inactive;
    // hidden, it shows as a faint additive ghost and blending is off after.
    o.setFly(true);
    o.setDessin(false);
    dessus();
    o.display();
    const gltest::Rgb fantome = en(0, 0);
    EXPECT_NEAR(fantome.r, 100, 8);
    EXPECT_NEAR(fantome.g, 100, 8);
    // dessus() switched blending off before the draw, so this shows that display() restores it
    // after the ghost.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // The object is still inactive here; flying alone is enough to have it drawn in full.
    o.setDessin(true);
    dessus();
    o.display();
    EXPECT_COLOUR(en(0, 0), kBlanc);
}

// Quadric shapes seen from the side: (across, up) points inside and outside.
TEST_F(ObjetDrawGl, QuadricShapesFromTheSide)
{
    // Each row gives one point that must be covered and one that must stay black. The cylinder
    // comes twice, once for its height (2 * tz = 2, so 1.8 is in and 2.3 out) and once for its
    // radius (0.8 is beyond 0.5). The cone is probed at the same 0.3 across, low and high, to show
    // that it narrows.
    const struct
    {
        const char* record;
        double dedansA, dedansB, dehorsA, dehorsB;
    } cases[] = {
        {"@ cylindre: tx: 0.5 tz: 1 text: data/textures/blanc.bmp @", 0.3, 1.8, 0, 2.3},
        {"@ cylindre: tx: 0.5 tz: 1 text: data/textures/blanc.bmp @", 0, 1, 0.8, 1},
        {"@ cone: tx: 0.5 tz: 1 text: data/textures/blanc.bmp @", 0.3, 0.2, 0.3, 1.8},
        // A switch's cylinder is as high as it is wide; its lid lies at its height.
        {"@ switch: tx: 0.25 ty: 0.25 tz: 0.5 text: data/textures/blanc.bmp @", 0, 0.1, 0, 0.4},
        {"@ rock: tx: 0.5 text: data/textures/blanc.bmp @", 0, 0.25, 0, 1.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        Objet o;
        lire(o, c.record);
        o.setRota(Vector3D(0, 0, 0));
        cote();
        o.display();
        EXPECT_COLOUR(en(c.dedansA, c.dedansB), kBlanc);
        EXPECT_COLOUR(en(c.dehorsA, c.dehorsB), kNoir);
    }
    // A plain object of any other type draws nothing.
    Objet o;
    lire(o, "@ objet: text: data/textures/blanc.bmp @");
    dessus();
    o.display();
    EXPECT_COLOUR(en(0, 0), kNoir);
}

TEST_F(ObjetDrawGl, SelectionBoxIsRedLines)
{
    Objet o;
    o.setTaille(Vector3D(1, 1, 0.5));
    dessus();
    o.displayBox();
    EXPECT_COLOUR(en(0, 0), kNoir);
    bool rouge = false;
    const auto pixels = gltest::readPixels();
    // This column is world x = -1, since (-1 + 4) / 8 = 3 / 8: the left edge of a box with
    // half-size 1. A red pixel at any height will do.
    const int x0 = static_cast<int>(3.0 / 8 * gltest::kWidth);
    for (int y = 0; y < gltest::kHeight && !rouge; ++y) {
        const gltest::Rgb c = gltest::pixel(pixels, x0, y);
        rouge = c.r > 200 && c.g < 50 && c.b < 50;
    }
    EXPECT_TRUE(rouge);
    // dessus() turned lighting off, so displayBox() must have turned it on. Texturing was already
    // on and must be on again afterwards.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

} // namespace
