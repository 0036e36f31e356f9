// The boxes a gate's drawn leaves fill, which the camera keeps its eye out
// of: the same whether asked once or a thousand times, after the gate moved,
// turned, opened or took another mesh; and the mesh's faces walked once per
// mesh, not at each of the camera's questions.
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CMesh.h"
#include "engine/CObjLoader.h"
#include "engine/TokenReader.h"
#include "mechanisms/MechanismsTestSupport.h"
#include "mechanisms/Porte.h"
#include "world/Camera.h"
#include "world/Grille.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"
#include "support/TerrainText.h"
#include "support/VectorChecks.h"

namespace {

using Boites = std::vector<std::pair<Vector3D, Vector3D>>;

// A leaf of n triangles in the box lo..hi, as an OBJ file.
std::string feuilleObj(const Vector3D& lo, const Vector3D& hi, int n)
{
    std::string s;
    const auto v = [&](double x, double y, double z) {
        s += "v " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\n";
    };
    v(lo.X, lo.Y, lo.Z);
    v(hi.X, lo.Y, lo.Z);
    v(hi.X, hi.Y, hi.Z);
    v(lo.X, hi.Y, hi.Z);
    for (int i = 0; i < n; ++i)
        s += i % 2 == 0 ? "f 1 2 3\n" : "f 1 3 4\n";
    return s;
}

// Two meshes of gate leaves, read from files as the model cache reads them.
class GateMeshes : public ::testing::Test
{
protected:
    GateMeshes() : dir("gate-boxes")
    {
        dir.write("data/models/leafa.obj", feuilleObj(Vector3D(0, -0.1, 0), Vector3D(2, 0.1, 3), 12));
        dir.write("data/models/leafb.obj", feuilleObj(Vector3D(-0.2, -0.3, 0), Vector3D(1.5, 0.3, 2.5), 20));
        testsupport::CapturedErrors capture;
        CObjLoader lecteur;
        a.loadMesh("data/models/leafa.obj", &lecteur);
        b.loadMesh("data/models/leafb.obj", &lecteur);
        capture.end();
    }

    static Boites boites(const Porte& p)
    {
        Boites v;
        p.boitesDessinees(v);
        return v;
    }

    mecatest::Horloge horloge;
    testsupport::TempWorkDir dir;
    CMesh a, b;
};

// One state of a gate, each row of the table changing one thing of the row
// before it.
struct EtatPorte
{
    const char* quoi;
    Vector3D pos;
    double rz;
    int quarts;
    double echelle;
    bool autreMaillage;
    int pasOuverture;  // steps of the opening taken (0: closed)
};

TEST_F(GateMeshes, TheDrawnBoxesFollowEveryChangeAndTheMeshIsWalkedOncePerMesh)
{
    ASSERT_EQ(a.faces().size(), 12u);
    ASSERT_EQ(b.faces().size(), 20u);
    const EtatPorte etats[] = {
        {"closed", {10, 10, 1}, 0, 0, 1, false, 0},
        {"moved", {12.5, 9, 1.5}, 0, 0, 1, false, 0},
        {"turned", {12.5, 9, 1.5}, 30, 0, 1, false, 0},
        {"a quarter turn", {12.5, 9, 1.5}, 30, 1, 1, false, 0},
        {"opening", {12.5, 9, 1.5}, 30, 1, 1, false, 20},
        {"opening further", {12.5, 9, 1.5}, 30, 1, 1, false, 75},
        {"scaled", {12.5, 9, 1.5}, 30, 1, 0.5, false, 75},
        {"another mesh", {12.5, 9, 1.5}, 30, 1, 0.5, true, 75},
    };
    // Puts a new gate in the state e.
    const auto faire = [&](Porte& p, const EtatPorte& e) {
        p.setPos(e.pos);
        p.setRZ(e.rz);
        p.setRotaporte(e.quarts);
        p.setMesh(e.autreMaillage ? &b : &a, e.echelle);
        p.updateTime(1);
        if (e.pasOuverture > 0)
            p.specific(nullptr, 1);
        for (int i = 0; i < e.pasOuverture; ++i)
            p.bouger();
    };

    // One gate taken through the states, asked again and again in each.
    Porte suivie;
    faire(suivie, etats[0]);
    for (std::size_t k = 0; k < std::size(etats); ++k) {
        const EtatPorte& e = etats[k];
        SCOPED_TRACE(e.quoi);
        if (k > 0) {
            const EtatPorte& avant = etats[k - 1];
            suivie.setPos(e.pos);
            suivie.setRZ(e.rz);
            suivie.setRotaporte(e.quarts);
            suivie.setMesh(e.autreMaillage ? &b : &a, e.echelle);
            if (avant.pasOuverture == 0 && e.pasOuverture > 0)
                suivie.specific(nullptr, 1);
            for (int i = avant.pasOuverture; i < e.pasOuverture; ++i)
                suivie.bouger();
        }
        const std::uint64_t avant = Porte::facesParcourues();
        Boites vues;
        for (int q = 0; q < 1000; ++q)
            vues = boites(suivie);
        // The mesh is walked when the gate first meets it, not per question.
        const std::size_t attendues = k == 0 ? a.faces().size() : e.autreMaillage != etats[k - 1].autreMaillage
                                                                       ? b.faces().size()
                                                                       : 0;
        EXPECT_EQ(Porte::facesParcourues() - avant, attendues);
        // What a gate new in this state draws.
        Porte neuve;
        faire(neuve, e);
        const Boites justes = boites(neuve);
        ASSERT_EQ(vues.size(), 2u);
        ASSERT_EQ(justes.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE("leaf " + std::to_string(i));
            const Vector3D& lo = justes[i].first;
            const Vector3D& hi = justes[i].second;
            testsupport::expectVec(vues[i].first, lo.X, lo.Y, lo.Z);
            testsupport::expectVec(vues[i].second, hi.X, hi.Y, hi.Z);
        }
    }
}

// The gate the game ships, as the game draws it: closed, its two leaves
// stand across the 4 units its box blocks and meet in the middle; open, each
// has swung about its end of the box.
TEST_F(GateMeshes, TheShippedGatesLeavesCloseItsBoxAndSwingAboutItsEnds)
{
    std::ifstream source(std::string(ORVANE_RUNTIME_DIR) + "/data/models/gate.obj");
    ASSERT_TRUE(source) << "no assembled gate.obj";
    std::stringstream texte;
    texte << source.rdbuf();
    dir.write("data/models/gate.obj", texte.str());
    testsupport::CapturedErrors capture;
    CMesh livre;
    CObjLoader lecteur;
    livre.loadMesh("data/models/gate.obj", &lecteur);
    capture.end();
    ASSERT_FALSE(livre.faces().empty());
    Porte p;
    p.setPos(Vector3D(10, 10, 1));
    p.setRotaporte(0);
    p.tailleSelonRotation();
    p.setMesh(&livre, 1);
    p.updateTime(1);
    const Vector3D t = p.getTaille();
    ASSERT_DOUBLE_EQ(t.X, 2);
    ASSERT_DOUBLE_EQ(t.Y, 0.5);

    Boites fermee = boites(p);
    ASSERT_EQ(fermee.size(), 2u);
    std::sort(fermee.begin(), fermee.end(), [](const auto& u, const auto& v) { return u.first.X < v.first.X; });
    // Across the box, from one end to the other (a post's half-width past
    // it at most), no thicker than the box.
    EXPECT_NEAR(fermee[0].first.X, 8, 0.3);
    EXPECT_NEAR(fermee[1].second.X, 12, 0.3);
    EXPECT_GE(fermee[0].second.X, 10 - 0.05) << "the leaves leave a gap in the middle";
    EXPECT_LE(fermee[1].first.X, 10 + 0.05) << "the leaves leave a gap in the middle";
    for (const auto& b : fermee) {
        EXPECT_GE(b.first.Y, 10 - 0.5 - 1e-9);
        EXPECT_LE(b.second.Y, 10 + 0.5 + 1e-9);
        EXPECT_LE(b.first.Z, 1 + 0.5 + 1e-9) << "the leaf does not reach the gate's foot";
    }

    p.specific(nullptr, 1);
    while (p.getAngleOpen() < 90)
        p.bouger();
    Boites ouverte = boites(p);
    ASSERT_EQ(ouverte.size(), 2u);
    std::sort(ouverte.begin(), ouverte.end(), [](const auto& u, const auto& v) { return u.first.X < v.first.X; });
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("leaf " + std::to_string(i));
        const double bout = i == 0 ? 8 : 12;
        EXPECT_LE(ouverte[i].first.X, bout + 1e-9);
        EXPECT_GE(ouverte[i].second.X, bout - 1e-9);
        EXPECT_LT(ouverte[i].second.X - ouverte[i].first.X, 0.7) << "the leaf still lies across the way";
        EXPECT_GT(ouverte[i].second.Y - ouverte[i].first.Y, 1.8) << "the leaf has not swung";
    }
}

// Gates round a followed object, between it and the eye: over many frames
// of the camera's pass, each gate's mesh is walked once.
TEST_F(GateMeshes, TheCamerasPassesWalkEachGatesMeshOnce)
{
    testsupport::CapturedErrors capture;
    Gtexture textures;
    Grille grid;
    TokenReader in(testsupport::gridLine(24, 24, 12) + testsupport::flatCells(1, 22, 1, 22), "camera.txt");
    grid.readCases(in, &textures);
    Objet suivi;
    suivi.setType("objet");
    suivi.setTaille(Vector3D(0.3, 0.3, 0.4));
    suivi.setPos(Vector3D(12, 12, 2));
    grid.addInst(&suivi);
    std::vector<std::unique_ptr<Porte>> portes;
    for (int i = 0; i < 8; ++i) {
        auto p = std::make_unique<Porte>();
        p->setMesh(&a, 1);
        p->setRotaporte(i % 2);
        p->tailleSelonRotation();
        p->bouger();
        const Vector3D ou[] = {{14.5, 12, 2}, {12, 14.5, 2}, {9.5, 12, 2}, {12, 9.5, 2},
                               {14, 14, 2},   {10, 14, 2},   {10, 10, 2}, {14, 10, 2}};
        p->setPos(ou[i]);
        grid.addInst(p.get());
        portes.push_back(std::move(p));
    }
    grid.loadFields();
    capture.end();
    ASSERT_TRUE(portes.front()->getBlock());
    Camera cam;
    cam.setCible(&suivi);
    cam.setBeta(10);
    const std::uint64_t avant = Porte::facesParcourues();
    for (int frame = 0; frame < 40; ++frame) {
        cam.onMouseMotion(90, 0);
        grid.adjustCam(&cam, 1);
    }
    EXPECT_EQ(Porte::facesParcourues() - avant, portes.size() * a.faces().size());
    for (auto& p : portes)
        grid.findAndDeleteObj(p.get());
    grid.findAndDeleteObj(&suivi);
    grid.delAll();
}

} // namespace
