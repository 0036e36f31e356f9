// Shapes, water, grass and ambient sound emitters without a window: their
// lines read and written back, the swimming rule, the water's texture
// coordinates, the grass layout and the emitter's play schedule on a fake
// clock.
#include "objects/Ambient.h"
#include "objects/Cone.h"
#include "objects/Cylindre.h"
#include "objects/Decor.h"
#include "objects/Eau.h"
#include "objects/Herbe.h"
#include "objects/Rock.h"

#include "engine/Bouton.h"
#include "engine/GTemps.h"
#include "engine/Gsounds.h"
#include "engine/Texture.h"
#include "objects/ObjectsTestSupport.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using objtest::lire;
using Caches = testsupport::ModelCaches;

// ---- Shapes ------------------------------------------------------------------------------

TEST(ShapeLine, EveryKeyReadAndWrittenBack)
{
    Caches c;
    const std::string cles =
        " id: 4 x: 1 y: 2 z: 3 tx: 2 ty: 0.7 tz: 0.6 rx: 10 ry: 20 rz: 30 p: 1 text: data/textures/rock.jpg dessin: 0"
        " mov: 1 block: 0 vie: 7 destroycol: 1 damage: 2 disactivate! m: data/models/rubis.obj dx: 3 dy: 0 dz: 0"
        " crz: 90 cible: 5 destination: data/maps/b";
    struct Cas
    {
        const char* type;
        // Captureless lambdas convert to plain function pointers, so one table can hold readers
        // for three different classes and hand them all back as Objet.
        std::unique_ptr<Objet> (*fabrique)(const std::string&, Caches*);
        // Keys that only this kind reads, appended to the common ones; empty when it has none.
        const char* propre;
    };
    const Cas cas[] = {
        {"cone", [](const std::string& k, Caches* c) -> std::unique_ptr<Objet> { return lire<Cone>("cone", k, c); }, ""},
        {"cylindre",
         [](const std::string& k, Caches* c) -> std::unique_ptr<Objet> { return lire<Cylindre>("cylindre", k, c); },
         " bg: 12"},
        {"rock", [](const std::string& k, Caches* c) -> std::unique_ptr<Objet> { return lire<Rock>("rock", k, c); }, ""},
    };
    for (const Cas& k : cas) {
        auto o = k.fabrique(cles + k.propre, &c);
        EXPECT_EQ(o->getId(), 4u) << k.type;
        EXPECT_EQ(o->getPos(), Vector3D(1, 2, 3));
        EXPECT_EQ(o->getRota(), Vector3D(10, 20, 30));
        EXPECT_TRUE(o->getPhysik() && o->getMov() && !o->getBlock() && !o->getDessin());
        EXPECT_TRUE(o->getDestructible()) << "destroycol makes it destructible";
        EXPECT_EQ(o->getVie(), 7);
        EXPECT_EQ(o->getDamage(), 2);
        EXPECT_TRUE(o->getDisactivate());
        EXPECT_NE(o->getMesh(), nullptr);
        EXPECT_EQ(o->destination, Vector3D(3, 0, 0)) << "one non-zero coordinate is enough";
        // The second call below must give the same text, so writing a line may not change the
        // object.
        const std::string ligne = o->ecrireObj();
        EXPECT_EQ(o->ecrireObj(), ligne);
        EXPECT_NE(ligne.find(" dx: 3 dy: 0 dz: 0"), std::string::npos) << ligne;
        // The written line starts with its kind and a colon, as in "@ cone:". lire takes the kind
        // apart from the keys, so everything up to the first colon is cut off before the line is
        // read again.
        auto r = k.fabrique(ligne.substr(ligne.find(':') + 1), &c);
        EXPECT_EQ(r->ecrireObj(), ligne) << k.type;
        // Equal lines would not show a size missing from both of them, so the size is also
        // compared on the objects themselves.
        EXPECT_EQ(r->getTaille(), o->getTaille()) << k.type;
    }
}

TEST(ShapeLine, TxSetsTheSizeByKindAndForeignKeysAreSkipped)
{
    // One tx gives three results. The rock takes 2 on its three axes, the cylinder on X and Y, the
    // cone on X alone; an axis that is not set keeps 0.5.
    auto rock = lire<Rock>("rock", "tx: 2");
    auto cyl = lire<Cylindre>("cylindre", "tx: 2");
    auto cone = lire<Cone>("cone", "tx: 2 dialog: 3 win: 1 scale_mesh: 4 strongest! sprite: data/x");
    EXPECT_EQ(rock->getTaille(), Vector3D(2, 2, 2));
    EXPECT_EQ(cyl->getTaille(), Vector3D(2, 2, 0.5));
    EXPECT_EQ(cone->getTaille(), Vector3D(2, 0.5, 0.5));
    // With a size of (2, 0.5, 0.5), X is the longest axis, so the cone lies along X. The checks
    // below expect the values of a cone whose line never had those keys.
    EXPECT_EQ(cone->pose(), Forme::Pose::CoucheX);
    EXPECT_EQ(cone->getDialogue(), -1);
    EXPECT_EQ(cone->getWin(), 0);
    EXPECT_EQ(cone->getScaleMesh(), 1);
    EXPECT_FALSE(cone->getStrongest());
    EXPECT_EQ(cone->getSprite(), nullptr);
}

TEST(ShapeLine, DecorationsUseTheCommonLineAndKeepBeingBlocking)
{
    Caches c;
    // Unlike the cone above, a decoration does read dialog, win and scale_mesh. The line gives no
    // ry, so the rotation expected after the round trip is (10, 0, 20).
    auto d = lire<Decor>("decor", "id: 3 x: 1 y: 2 z: 3 rx: 10 rz: 20 m: data/models/champi.obj scale_mesh: 0.3 "
                                  "block: 1 p: 1 dialog: 4 win: 1 damage: 2",
                         &c);
    EXPECT_TRUE(d->getBlock());
    EXPECT_EQ(d->getDialogue(), 4);
    const std::string ligne = d->ecrireObj();
    auto r = lire<Decor>("decor", ligne.substr(ligne.find(':') + 1), &c);
    EXPECT_TRUE(r->getBlock()) << ligne;
    EXPECT_TRUE(r->getPhysik());
    EXPECT_EQ(r->getRota(), Vector3D(10, 0, 20));
    EXPECT_DOUBLE_EQ(r->getScaleMesh(), 0.3);
    EXPECT_EQ(r->getDialogue(), 4);
    EXPECT_EQ(r->getWin(), 1);
    EXPECT_EQ(r->ecrireObj(), ligne);
    // Not blocking by default: nothing to say.
    auto libre = lire<Decor>("decor", "x: 1");
    EXPECT_FALSE(libre->getBlock());
    // Both searches give npos when the line has no block key, and the same position when it says
    // "block: 0". With "block: 1" the first would find a position and the second npos, so only a
    // line that claims blocking fails.
    EXPECT_EQ(libre->ecrireObj().find("block"), libre->ecrireObj().find("block: 0"));
}

TEST(ShapeDrawing, LogsLieAlongTheirLongestAxisAndRollWithTheirPosition)
{
    struct Cas
    {
        Vector3D taille;
        Vector3D pos;
        Forme::Pose pose;
        double roulis;
    };
    // A lying log rolls with the coordinate across its axis: along X, moving to y 1 gives -32;
    // along Y, moving to x 1 gives 32, with the opposite sign. A standing one keeps 0 even at (5,
    // 5). In the last case X and Y tie at 1, and a tie for the longest axis counts as standing.
    const Cas cas[] = {
        {{2, 0.5, 0.5}, {0, 0, 0}, Forme::Pose::CoucheX, 0},
        {{2, 0.5, 0.5}, {0, 1, 0}, Forme::Pose::CoucheX, -32},
        {{0.5, 2, 0.5}, {1, 0, 0}, Forme::Pose::CoucheY, 32},
        {{0.5, 0.5, 2}, {5, 5, 0}, Forme::Pose::Debout, 0},
        {{1, 1, 0.5}, {5, 5, 0}, Forme::Pose::Debout, 0},
    };
    for (const Cas& c : cas) {
        Cone cone;
        cone.setTaille(c.taille);
        cone.setPos(c.pos);
        EXPECT_EQ(cone.pose(), c.pose);
        EXPECT_DOUBLE_EQ(cone.roulis(), c.roulis);
    }
}

TEST(ShapeRules, OnlyDestructibleShapesLoseLifeButDecorationsAlways)
{
    // A cone starts out not destructible, so the first loss leaves its life at 5. The same loss
    // after setDestructible brings it to 3, while the decoration below gets there without that
    // call.
    Cone cone;
    cone.setVie(5);
    cone.perdreVie(2);
    EXPECT_EQ(cone.getVie(), 5);
    cone.setDestructible(true);
    cone.perdreVie(2);
    EXPECT_EQ(cone.getVie(), 3);
    Decor d;
    d.setVie(5);
    d.perdreVie(2);
    EXPECT_EQ(d.getVie(), 3);
}

TEST(ShapePanel, ButtonsAndSwitches)
{
    Cylindre c;
    std::vector<Bouton> v;
    c.setButtons(&v, true);
    // An assertion rather than an expectation: the indexes used below would read past the end of a
    // shorter list.
    ASSERT_GE(v.size(), 5u);
    EXPECT_EQ(v[0].textefinal, "destructible: 0");
    EXPECT_EQ(v[1].textefinal, "damage: 0");
    EXPECT_EQ(v[2].textefinal, "destroycol: 0");
    EXPECT_EQ(v[3].textefinal, "bg: 0");
    EXPECT_EQ(v[3].needwhat, "int");
    // checkClicks takes the index of the clicked button in the list setButtons filled, so the
    // order of the buttons is part of what is tested. Index 0 turns destructible from 0 to 1.
    c.checkClicks(&v, 0);
    EXPECT_TRUE(c.getDestructible());
    // The remaining buttons are looked up by their label, texte, which does not include the value
    // that textefinal adds. Their positions may change freely, and a panel without one of these
    // buttons passes too.
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i].texte == "strongest: ") {
            c.checkClicks(&v, static_cast<unsigned>(i));
            EXPECT_FALSE(c.getStrongest()) << "no strongest switch for shapes";
        }
        if (v[i].texte == "bloque: ") {
            c.checkClicks(&v, static_cast<unsigned>(i));
            EXPECT_FALSE(c.getBlock());
        }
    }
    // A huge tube count is brought down.
    auto tube = lire<Cylindre>("cylindre", "bg: 100000000");
    EXPECT_EQ(tube->getBg(), Cylindre::kMaxBg);
}

// ---- Water -------------------------------------------------------------------------------

class WaterTest : public ::testing::Test
{
protected:
    WaterTest()
    {
        // A water box from z 0 to 2 (collision half-height 1).
        eau = lire<Eau>("eau", "x: 0 y: 0 z: 0 t: 1");
        // Frame factor 1, which the speeds expected in the swimming test rely on.
        eau->updateTime(1);
    }
    // A physical object of the type, half-height 0.5, its base at z.
    static Objet nageur(const std::string& type, double z, double vz)
    {
        // Half-height 0.5 makes the object exactly 1 high, so a point at a fraction of its height
        // lies at z plus that fraction: the half point of an object at 1.4 is at 1.9.
        Objet o;
        o.setType(type);
        o.setTaille(0.5);
        // Water leaves an object without physics alone, so a swimmer needs this before anything
        // can happen to it.
        o.setPhysik(true);
        o.setPos(Vector3D(0, 0, z));
        o.setVZ(vz);
        return o;
    }
    std::unique_ptr<Eau> eau;
};

TEST_F(WaterTest, SwimmersRiseBelowTheirUpperPointAndSinkAbove)
{
    // Speed gained in one call at frame factor 1: about 0.000627 upwards when deep, against about
    // 0.000119 downwards near the surface. The push up is thus some five times stronger than the
    // pull down.
    const double monte = 1.0 / 120 / 7 / 1.9;
    const double coule = 1.0 / 120 / 70;
    struct Cas
    {
        const char* nom;
        const char* type;
        double z;
        double vz;
        bool dedans;
        // Vertical speed expected after a single call.
        double apres;
    };
    // Hero: in below z 1.5 (half point), under the top below z 1.25 (three quarters).
    // Others: 0.35 and 0.6 of their height.
    const Cas cas[] = {
        {"hero half under", "heros", 1.4, 0, true, -coule},
        {"hero deep, sinking", "heros", 1.0, -0.1, true, -0.1 + monte},
        {"hero deep, rising fast", "heros", 1.0, 0.02, true, 0.02},
        {"hero above", "heros", 1.6, -0.05, false, -0.05},
        {"monster half under", "monstre", 1.6, 0, true, -coule},
        {"monster deep", "monstre", 1.3, 0, true, monte},
        {"object above", "objet", 1.7, 0, false, 0},
    };
    // With the surface at z 2, the hero at 1.4 has his half point at 1.9, in the water, and his
    // three-quarter point at 2.15, above it, so he sinks. The monster at 1.3 has its 0.6 point at
    // 1.9 and rises; at 1.6 that point is at 2.2 and it sinks. The object at 1.7 has its 0.35
    // point at 2.05 and is out. A hero already rising at 0.02 gets no further push.
    for (const Cas& c : cas) {
        Objet o = nageur(c.type, c.z, c.vz);
        // Set beforehand so that both outcomes show: water has to clear it, and a call that finds
        // the object outside has to leave it set.
        o.m_inair = true;
        eau->specific(&o, 0);
        EXPECT_EQ(o.m_inwater, c.dedans) << c.nom;
        EXPECT_EQ(o.m_inair, !c.dedans) << c.nom << ": landed in water";
        EXPECT_NEAR(o.getVit().Z, c.apres, 1e-12) << c.nom;
        // Compared exactly, unlike the speed: the position has to come back as the very same
        // value, without even a rounding difference.
        EXPECT_EQ(o.getPos().Z, c.z) << c.nom << ": put back after the test";
    }
    // Without physics, or in unswimmable water: nothing.
    Objet fixe = nageur("objet", 1.0, 0);
    // At z 1.0 this object would be deep in the water, so physics is the only thing that keeps it
    // out.
    fixe.setPhysik(false);
    eau->specific(&fixe, 0);
    EXPECT_FALSE(fixe.m_inwater);
    auto sec = lire<Eau>("eau", "t: 1 unswimable!");
    Objet o = nageur("heros", 1.0, 0);
    sec->specific(&o, 0);
    EXPECT_FALSE(o.m_inwater);
    EXPECT_FALSE(sec->inWater(&o));
}

// The vertical motion of a swimmer with the grid's rule (no gravity while in
// water, landing on the floor under it) at a fixed frame factor: dropped in,
// it reaches the floor, comes up and bobs at the surface, its point at 35 %
// of its height (nearly always) under it and its point at 60 % crossing it.
TEST_F(WaterTest, AnObjectDroppedInFloatsAtItsUpperPoint)
{
    // Three frame factors, because floating must not depend on the frame rate. The water and the
    // object each hold their own factor, so both are updated for every round.
    for (double ft : {0.5, 1.0, 2.0}) {
        eau->updateTime(ft);
        Objet o = nageur("objet", 2.5, 0);
        o.updateTime(ft);
        // Start values beyond any height expected here, so that the first frame measured replaces
        // them.
        double bas = 10, basFin = 10, hautFin = -10;
        int dehors = 0;
        for (int i = 0; i < 8000; ++i) {
            // Cleared every frame because specific runs only on a collision. A flag left over from
            // an earlier frame would keep gravity off after the object has left the water.
            o.m_inwater = false;
            if (eau->collision(&o))
                eau->specific(&o, 0);
            // Water comes first because it decides whether gravity applies; the move comes last so
            // that it uses the speed both have settled.
            if (!o.m_inwater)
                o.applyGravity();
            o.applyMove(0, 0, 1);
            // The floor at z 0. The speed is zeroed along with the position, otherwise the fall
            // would go on building up while the object lies there.
            if (o.getPos().Z < 0) {
                o.setPos(Vector3D(0, 0, 0));
                o.setVZ(0);
            }
            bas = std::min(bas, o.getPos().Z);
            // The first 6000 frames let the plunge die down; only the last 2000 are measured.
            if (i >= 6000) {
                basFin = std::min(basFin, o.getPos().Z);
                hautFin = std::max(hautFin, o.getPos().Z);
                // The negated flag adds 1 for each frame spent out of the water. The limit of 200
                // below is a tenth of the frames measured.
                dehors += !o.m_inwater;
            }
        }
        SCOPED_TRACE("ft " + std::to_string(ft));
        EXPECT_LT(bas, 1.0) << "it plunged in";
        // Its lower point leaves the water only for a few frames at the top of a bob.
        EXPECT_LT(dehors, 200) << "it stays in the water";
        // The object is 1 high, so its 60 % point is at z + 0.6. This line and the next put the
        // lowest z under 1.4 and the highest above it, so that point really crosses the surface.
        // The last two limits keep z between 0.3 and 1.75.
        EXPECT_LT(basFin + 0.6, 2.0);
        EXPECT_GT(hautFin + 0.6, 2.0);
        EXPECT_LT(hautFin + 0.35, 2.1);
        EXPECT_GT(basFin, 0.3) << "it does not rest on the floor";
    }
}

TEST_F(WaterTest, LineAndTextureCoordinates)
{
    Caches c;
    auto e = lire<Eau>("eau",
                       "id: 2 x: 1 y: 2 z: 3 tx: 3 ty: 2 tz: 1 rz: 45 p: 0 text: data/textures/a1.jpg dessin: 0 "
                       "cible: 3 damage: 1 dirmovx: 0.5 dirmovy: -1 mosaic: 2 unswimable! block: 1 dx: 1 dy: 2 dz: 3 "
                       "crz: 90 destination: data/maps/c rx: 30",
                       &c);
    EXPECT_EQ(e->getRota(), Vector3D(0, 0, 0)) << "water is never turned";
    // The rz read is kept and written back, although getRota reports no rotation.
    EXPECT_EQ(e->getRZ(), 45);
    EXPECT_EQ(e->getDirmov(), Vector3D(0.5, -1, 0));
    EXPECT_FALSE(e->getSwimable());
    EXPECT_TRUE(e->getBlock());
    const std::string ligne = e->ecrireObj();
    // Each key is looked for by name, since one that the writer left out would also be absent from
    // the second line and the comparison below would still hold.
    for (const char* k : {" block: 1", " dx: 1 dy: 2 dz: 3", " crz: 90", " destination: data/maps/c", " mosaic: 2",
                          " unswimable!", " dirmovx: 0.5", " dirmovy: -1", " damage: 1", " rz: 45"})
        EXPECT_NE(ligne.find(k), std::string::npos) << k << " in " << ligne;
    auto r = lire<Eau>("eau", ligne.substr(ligne.find(':') + 1), &c);
    EXPECT_EQ(r->ecrireObj(), ligne);

    // The default mosaic is always written; one read as 0 counts as 1.
    std::string log;
    // The last argument collects what reading reports: a mosaic of 0 is both replaced by 1 and
    // mentioned there.
    auto zero = lire<Eau>("eau", "t: 1 mosaic: 0", nullptr, &log);
    EXPECT_EQ(zero->getMosaic(), 1);
    EXPECT_NE(log.find("mosaic"), std::string::npos);
    EXPECT_NE(lire<Eau>("eau", "")->ecrireObj().find(" mosaic: 1"), std::string::npos);
    // Edited to 0 in the editor: still finite coordinates.
    auto edite = lire<Eau>("eau", "t: 1");
    // The mosaic button holds a pointer to the water's own value. Writing 0 through it skips the
    // correction made when a line is read, so the coordinates have to cope with 0 themselves.
    std::vector<Bouton> v;
    edite->setButtons(&v, true);
    ASSERT_GE(v.size(), 3u);
    EXPECT_EQ(v[0].textefinal, "dirmov: 0, 0, 0");
    EXPECT_EQ(v[1].textefinal, "swimable: 1");
    EXPECT_EQ(v[2].textefinal, "mosaic: 1");
    *v[2].int_change = 0;
    // All six faces are walked, since each has its own coordinates that could turn infinite or
    // NaN.
    for (int f = 0; f < 6; ++f)
        for (const Eau::Sommet& s : edite->sommetsFace(f))
            EXPECT_TRUE(std::isfinite(s.s) && std::isfinite(s.t));
    edite->checkClicks(&v, 1);
    EXPECT_FALSE(edite->getSwimable());

    // Mosaic 2 on half-size 1: the top spans 0 to 1.1 (the drawn box is 0.1 larger).
    auto m = lire<Eau>("eau", "t: 1 mosaic: 2");
    // The drawn half-size is 1 + 0.1 = 1.1, which makes a side 2.2 long, and 2.2 / 2 = 1.1 for
    // mosaic 2. The vertex height of 1.1 is that same half-size, not the full height.
    const std::vector<Eau::Sommet> top = m->sommetsFace(4);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_NEAR(top[0].t, 1.1, 1e-12);
    EXPECT_NEAR(top[2].s, 1.1, 1e-12);
    EXPECT_NEAR(top[0].z, 1.1, 1e-12);
    // A huge water shows only its top and bottom.
    EXPECT_FALSE(lire<Eau>("eau", "tx: 1000")->cotesDessines());
    // The limit is sharp: 1000 already drops the sides, 999 still has them.
    EXPECT_TRUE(lire<Eau>("eau", "tx: 999")->cotesDessines());
}

TEST_F(WaterTest, TheTextureScrollsOnlyWhileNotFrozen)
{
    auto e = lire<Eau>("eau", "t: 1 dirmovx: 2");
    e->updateTime(1);
    // The frozen display comes first, so the 2 expected at the end is the work of one display
    // alone: direction 2 times frame factor 1.
    e->freezMD2(true);
    e->display();  // no window: nothing drawn, the state alone is looked at
    EXPECT_EQ(e->getTxtcord().X, 0);
    e->freezMD2(false);
    e->display();
    EXPECT_EQ(e->getTxtcord().X, 2);
}

// ---- Grass -------------------------------------------------------------------------------

TEST(Grass, BladesByPatchSizeInsideTheFootprint)
{
    struct Cas
    {
        Vector3D taille;
        std::size_t brins;
    };
    // The counts follow half-size X times half-size Y, rounded up: 0.25 gives 1, 2 times 3 gives
    // 6, 2.5 gives 3. A patch with no width has no blades.
    const Cas cas[] = {{{0.5, 0.5, 0.25}, 1}, {{2, 3, 0.5}, 6}, {{2.5, 1, 0.5}, 3}, {{0, 2, 0.5}, 0}};
    for (const Cas& c : cas) {
        Herbe h;
        h.setPos(Vector3D(10, 20, 1));
        h.setTaille(c.taille);
        ASSERT_EQ(h.getBrins().size(), c.brins) << c.taille.X << " " << c.taille.Y;
        for (const Herbe::brin& b : h.getBrins()) {
            // The third vertex is the top of the blade. For the first case its height is 1 + 2 *
            // 0.25 = 1.5, while the first vertex stays on the ground at z 1. This top point is the
            // one held to the footprint, X from 9.5 to 10.5 in that case.
            const Vector3D centre = b.tr1[2];
            EXPECT_GE(centre.X, 10 - c.taille.X - 1e-9);
            EXPECT_LE(centre.X, 10 + c.taille.X + 1e-9);
            EXPECT_GE(centre.Y, 20 - c.taille.Y - 1e-9);
            EXPECT_LE(centre.Y, 20 + c.taille.Y + 1e-9);
            EXPECT_DOUBLE_EQ(centre.Z, 1 + 2 * c.taille.Z);
            EXPECT_DOUBLE_EQ(b.tr1[0].Z, 1);
            // The blade's two crossed sides, up to the rounding of its random place.
            const Vector3D cote1 = b.tr1[1] - b.tr1[0];
            // The sides are (1, 1, 0) and (-1, 1, 0). Their dot product is -1 + 1 = 0, so the two
            // triangles cross at a right angle, and both bases are level.
            const Vector3D cote2 = b.tr2[1] - b.tr2[0];
            EXPECT_NEAR(cote1.X, 1, 1e-9);
            EXPECT_NEAR(cote1.Y, 1, 1e-9);
            EXPECT_NEAR(cote1.Z, 0, 1e-9);
            EXPECT_NEAR(cote2.X, -1, 1e-9);
            EXPECT_NEAR(cote2.Y, 1, 1e-9);
            EXPECT_NEAR(cote2.Z, 0, 1e-9);
        }
    }
    // Moving gives a new layout; a huge patch stays bounded.
    Herbe h;
    h.setTaille(Vector3D(5, 5, 0.5));
    // Taken as a copy: setPos lays the grass out anew, and a reference into the old blades could
    // not be compared afterwards.
    const Vector3D avant = h.getBrins()[0].tr1[0];
    h.setPos(Vector3D(0, 0, 0));
    EXPECT_NE(h.getBrins()[0].tr1[0], avant);
    testsupport::CapturedErrors capture;
    // By its size alone this patch would ask for 10000 * 10000, a hundred million blades; the
    // count has to stop at kMaxBrins.
    h.setTaille(Vector3D(10000, 10000, 0.5));
    capture.end();
    EXPECT_EQ(h.getBrins().size(), Herbe::kMaxBrins);
}

TEST(Grass, LineReadAndWrittenBack)
{
    Caches c;
    auto h = lire<Herbe>("herbe",
                         "id: 3 x: 1 y: 2 z: 3 tx: 2 ty: 1 tz: 0.3 rz: 10 text: data/textures/grass_sprite.png "
                         "dessin: 0 cible: 4 block: 1 dx: 1 dy: 1 dz: 1 crz: 20 destination: data/maps/d",
                         &c);
    // Half-sizes 2 and 1 give two blades. As with water, the rz of 10 stays in the line while the
    // rotation reads as zero.
    EXPECT_EQ(h->getBrins().size(), 2u);
    EXPECT_EQ(h->getRota(), Vector3D(0, 0, 0));
    const std::string ligne = h->ecrireObj();
    for (const char* k : {" block: 1", " dx: 1 dy: 1 dz: 1", " crz: 20", " destination: data/maps/d", " rz: 10",
                          " cible: 4", " dessin: 0"})
        EXPECT_NE(ligne.find(k), std::string::npos) << k << " in " << ligne;
    auto r = lire<Herbe>("herbe", ligne.substr(ligne.find(':') + 1), &c);
    EXPECT_EQ(r->ecrireObj(), ligne);
}

// ---- Ambient sound emitters ------------------------------------------------------------------

using testsupport::fakeClock;
using testsupport::g_now;

class AmbientTest : public ::testing::Test
{
protected:
    AmbientTest() : dir("ambient")
    {
        // The clock is set for the whole program, not for this fixture, so the destructor has to
        // put the default one back. g_now is shared in the same way and restarts at 0 for each
        // test.
        GTemps::setClock(&fakeClock);
        g_now = 0;
        // A 2000 ms sound of silence the manager holds (no sound card: not played).
        std::string wav = "RIFF";
        // 16000 samples at 8000 a second last 2 seconds, the 2000 ms the schedule tests count
        // with. At two bytes a sample the data takes 32000 bytes.
        const unsigned rate = 8000, n = 16000;
        // WAV numbers are little-endian, so the lowest byte goes first: 8000, or 0x1f40, is
        // written as 40 1f 00 00.
        const auto u32 = [&wav](unsigned v) {
            for (int i = 0; i < 4; ++i)
                wav += static_cast<char>((v >> (8 * i)) & 0xff);
        };
        const auto u16 = [&wav](unsigned v) {
            wav += static_cast<char>(v & 0xff);
            wav += static_cast<char>((v >> 8) & 0xff);
        };
        // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of headers plus 32000
        // of data make 32036.
        u32(36 + n * 2);
        wav += "WAVEfmt ";
        // A format block of 16 bytes follows: PCM, one channel, the sample rate, bytes per second,
        // bytes per sample frame and bits per sample. The bytes per second must agree with the
        // rate and the 2-byte frame.
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        wav += "data";
        u32(n * 2);
        wav += std::string(n * 2, '\0');
        dir.write("data/sounds/vent.wav", wav);
        // OpenAL Soft's null driver needs no sound device. The variable has to be set before
        // initialiser opens the sound, and the final 0 keeps a value the environment already has.
        setenv("ALSOFT_DRIVERS", "null", 0);
        testsupport::CapturedErrors capture;
        sons.initialiser();
        sons.addSound("data/sounds/vent.wav");
        capture.end();
        sons.on = true;
        hero.setType("heros");
    }
    ~AmbientTest() override
    {
        sons.fermer();
        GTemps::setClock(nullptr);
    }

    std::unique_ptr<Ambient> emetteur(const std::string& cles)
    {
        // The emitter's sound comes first and the test's own keys follow. An emitter made here
        // already has its sound manager, so a test can call specific right away.
        auto a = lire<Ambient>("ambient", "son: data/sounds/vent.wav " + cles);
        a->setGsounds(&sons);
        return a;
    }
    // Declared first, so it is built before the sound manager and destroyed after it.
    testsupport::TempWorkDir dir;
    Gsounds sons;
    Objet hero;
};

TEST_F(AmbientTest, PlaysBackToBackAfterTheSoundsLength)
{
    g_now = 2500;
    auto a = emetteur("");
    a->specific(&hero, 1);
    EXPECT_EQ(a->getTimeplay(), 2000) << "the length of the sound";
    EXPECT_EQ(a->lastStart(), 2500) << "played at once: the program has run 2000 ms";
    // 4490 - 2500 = 1990 ms is too early; at 4500 exactly 2000 ms have passed, and that is enough.
    g_now = 4490;
    a->specific(&hero, 1);
    EXPECT_EQ(a->lastStart(), 2500);
    g_now = 4500;
    a->specific(&hero, 1);
    EXPECT_EQ(a->lastStart(), 4500);
}

TEST_F(AmbientTest, ALongerPlayTimeSpacesTheStarts)
{
    g_now = 6000;
    // A play time given in the line is kept in place of the sound's own 2000 ms. After the start
    // at 6000, 10999 is 4999 ms later and silent, 11000 is 5000 ms later and plays.
    auto a = emetteur("timeplay: 5000");
    a->specific(&hero, 1);
    EXPECT_EQ(a->lastStart(), 6000);
    g_now = 10999;
    a->specific(&hero, 1);
    EXPECT_EQ(a->lastStart(), 6000);
    g_now = 11000;
    a->specific(&hero, 1);
    EXPECT_EQ(a->lastStart(), 11000);
}

TEST_F(AmbientTest, RandomWaitsAreDrawnThenPlayed)
{
    // A fixed seed makes the wait repeatable. The checks do not depend on its value, only on its
    // lying within the bounds.
    std::srand(3);
    g_now = 3000;
    auto a = emetteur("timeplay: 500 randtime: 1 minnextplay: 1000 maxnextplay: 3000");
    a->specific(&hero, 1);
    EXPECT_EQ(a->getPlays(), 0) << "the first due frame only draws a wait";
    const int attente = a->getNextplay();
    EXPECT_GE(attente, 1000);
    EXPECT_LE(attente, 3000);
    // The wait runs from the frame that drew it. A wait of 1700 drawn at 3000 would still be
    // silent at 4699 and play at 4700.
    g_now += static_cast<unsigned>(attente) - 1;
    a->specific(&hero, 1);
    EXPECT_EQ(a->getPlays(), 0);
    g_now += 1;
    a->specific(&hero, 1);
    EXPECT_EQ(a->getPlays(), 1);

    // Both bounds -1: never plays. Bounds read the wrong way round are swapped.
    auto jamais = emetteur("randtime: 1");
    // Fifty frames 500 ms apart cover 25 seconds, over twelve times the length of the sound.
    for (int i = 0; i < 50; ++i, g_now += 500)
        jamais->specific(&hero, 1);
    EXPECT_EQ(jamais->getPlays(), 0);
    std::string log;
    // Bounds only 1 ms the wrong way round are enough to be swapped, and the swap is reported in
    // the log.
    auto inverse = lire<Ambient>("ambient", "randtime: 1 minnextplay: 3000 maxnextplay: 2999", nullptr, &log);
    EXPECT_EQ(inverse->getMinNextplay(), 2999);
    EXPECT_EQ(inverse->getMaxNextplay(), 3000);
    EXPECT_NE(log.find("swapped"), std::string::npos);
}

TEST_F(AmbientTest, SilentWhenOffDisabledOrWithoutHeroUntilEnabled)
{
    g_now = 5000;
    auto a = emetteur("actSound: 0");
    a->specific(&hero, 1);
    EXPECT_EQ(a->getPlays(), 0);
    // The call with 2 switches the emitter on but does not play by itself; the one after it has no
    // hero and stays silent as well.
    a->specific(&hero, 2);
    a->specific(nullptr, 1);
    EXPECT_EQ(a->getPlays(), 0);
    sons.on = false;
    a->specific(&hero, 1);
    EXPECT_EQ(a->getPlays(), 0);
    sons.on = true;
    // The clock has stood at 5000 all along. Had one of the silent calls been recorded as a start,
    // no time would have passed since and this call could not play.
    a->specific(&hero, 1);
    EXPECT_EQ(a->getPlays(), 1) << "switched on again it plays at once";
    // A sound the manager does not hold: nothing, and its play time stays.
    auto inconnu = lire<Ambient>("ambient", "son: data/sounds/none.wav");
    inconnu->setGsounds(&sons);
    inconnu->specific(&hero, 1);
    EXPECT_EQ(inconnu->getTimeplay(), 0);
}

TEST_F(AmbientTest, LineAndPanel)
{
    auto a = lire<Ambient>("ambient", "id: 9 x: 1 y: 2 z: 3 son: data/sounds/vent.wav dmin: 2 dmax: 8 timeplay: 700 "
                                      "actSound: 0 randtime: 1 minnextplay: 100 maxnextplay: 200 text: data/x.png t: 4");
    // The whole line is compared, so the order of the keys counts too, and text and t must not
    // appear in it.
    EXPECT_EQ(a->ecrireObj(), "@ ambient: id: 9 x: 1 y: 2 z: 3 son: data/sounds/vent.wav dmin: 2 dmax: 8 "
                              "timeplay: 700 actSound: 0 randtime: 1 minnextplay: 100 maxnextplay: 200");
    EXPECT_EQ(a->getTaille(), Vector3D(0.5, 0.5, 0.5)) << "only id, x, y and z of the common keys";
    EXPECT_FALSE(a->getDessin());
    // Without keys, only the sound, the two distances and the play time are written; id, position,
    // actSound and the random waits are left out at their defaults.
    EXPECT_EQ(lire<Ambient>("ambient", "")->ecrireObj(), "@ ambient: son: N/A dmin: 1 dmax: 5 timeplay: 0");
    std::vector<Bouton> v;
    a->setButtons(&v, true);
    ASSERT_GE(v.size(), 8u);
    EXPECT_EQ(v[0].textefinal, "son: data/sounds/vent.wav");
    EXPECT_EQ(v[4].textefinal, "actSound: 0");
    EXPECT_EQ(v[7].textefinal, "maxnextplay: 200");
    a->checkClicks(&v, 4);
    EXPECT_TRUE(a->getActSound());
    // Given a string instead of an object, specific replaces the emitter's sound.
    a->specific(std::string("data/sounds/pluie.wav"), 1);
    EXPECT_EQ(a->getSon(), "data/sounds/pluie.wav");
}

} // namespace
