// A crowd of monsters in front of the camera, drawn by the frame's objects
// pass: the renderer is never sent more than a budget of triangles before the
// drawing waits for it to catch up, however large the crowd (a software
// renderer with drawing threads otherwise queued the whole crowd and kept the
// memory of that queue for the rest of the run), and an ordinary frame never
// waits.
#include "characters/Slime.h"

#include "engine/FileRendu.h"
#include "engine/Frustum.h"
#include "engine/GTemps.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/TokenReader.h"
#include "game/DessinObjets.h"
#include "support/FakeClock.h"
#include "support/GlTestWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace crowd_renderer_gl_test {

namespace fs = std::filesystem;

using testsupport::fakeClock;
using testsupport::g_now;

// The shipped slime: 528 triangles.
constexpr unsigned long kTrianglesSlime = 528;

class FouleDevantCamera : public ::testing::Test
{
protected:
    FouleDevantCamera()
    {
        gltest::display();
        GTemps::setClock(&fakeClock);
        g_now = 500000;
        for (const char* f : {"data/models/slime.obj", "data/models/slime.mtl", "data/models/slime.png"}) {
            fs::create_directories(fs::path(f).parent_path());
            std::error_code ignored;
            fs::copy_file(fs::path(ORVANE_RUNTIME_DIR) / f, f, fs::copy_options::overwrite_existing, ignored);
        }
        models.setGtext(&textures);
        models.initialiser();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
    }
    ~FouleDevantCamera() override
    {
        foule.clear();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        models.delAll();
        textures.delAll();
        GTemps::setClock(nullptr);
        filerendu::effacer();
    }

    // n slimes whose records all stand on the spot the camera looks at.
    void peupler(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto s = std::make_unique<Slime>();
            s->setGmodels(&models);
            s->setGtexture(&textures);
            TokenReader in("id: " + std::to_string(i + 2) +
                               " x: 0 y: 0 z: 0 tz: 0.75 p: 1 m: data/models/slime.obj scale_mesh: 0.5 name: slime @",
                           "test");
            s->readObj(in);
            s->updateTime(1.0);
            foule.push_back(std::move(s));
        }
    }

    // One frame's objects pass, as play draws it, seen from 5 units away,
    // then the picture shown (the renderer has caught up).
    void frame(unsigned pas)
    {
        g_now += pas;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(70, 4.0 / 3.0, 0.01, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, -5, 2, 0, 0, 0.5, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        std::vector<Objet*> objets;
        for (auto& s : foule)
            objets.push_back(s.get());
        Frustum vue;
        vue.depuisGL();
        passe.dessiner(objets, vue, Vector3D(0, -5, 2), &textures);
        glFinish();
        filerendu::rattrape();
    }

    Gtexture textures;
    Gmodel models;
    DessinObjets passe;
    std::vector<std::unique_ptr<Slime>> foule;
};

TEST_F(FouleDevantCamera, TheRendererIsNeverSentMoreThanABudgetWithoutAWait)
{
    struct Cas
    {
        int foule;
        unsigned pas;  // ms of play a frame
    };
    for (const Cas c : {Cas{1000, 15}, Cas{1000, 50}, Cas{400, 15}}) {
        SCOPED_TRACE(std::to_string(c.foule) + " slimes, " + std::to_string(c.pas) + " ms frames");
        foule.clear();
        peupler(c.foule);
        filerendu::effacer();
        for (int f = 0; f < 3; ++f)
            frame(c.pas);
        const unsigned long parFrame = c.foule * kTrianglesSlime;
        // Each frame sent its whole crowd, a budget at a time.
        EXPECT_LE(filerendu::plusLongueFile(), filerendu::kTriangles);
        EXPECT_GE(filerendu::attentes(), 3 * (parFrame / filerendu::kTriangles));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(FouleDevantCamera, AFrameOfAFewMonstersNeverWaits)
{
    for (const unsigned pas : {15u, 50u}) {
        SCOPED_TRACE(std::to_string(pas) + " ms frames");
        foule.clear();
        peupler(20);
        filerendu::effacer();
        for (int f = 0; f < 5; ++f)
            frame(pas);
        EXPECT_EQ(filerendu::attentes(), 0u);
        // Every frame's crowd was counted, and each frame started a new count.
        EXPECT_EQ(filerendu::plusLongueFile(), 20 * kTrianglesSlime);
    }
}

} // namespace crowd_renderer_gl_test
