/*
 * Follows a particle burst from start to end: initialiser places the particles and picks a texture
 * for the kind, updateTime sets the frame factor, and repeated calls of update move and age the
 * particles until the burst turns inactive. Starting values differ from particle to particle, so
 * the tests mostly check bounds, with enough particles that a check on their spread does not fail
 * by chance. The last test shares one texture cache between bursts to see where their textures
 * come from.
 */
#include "engine/Explosion.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Explosion, UnknownKindIsActiveWithoutParticlesUntilItsFirstUpdate)
{
    Explosion e;
    EXPECT_FALSE(e.getActive());
    e.initialiser("tir", 0.1, Vector3D(), Vector3D(0, 0, 0.5), 500, 10, 0.25);
    EXPECT_TRUE(e.getActive());
    // An empty burst is active all the same: only update finds that no particle is left, so a
    // caller asking between the start and the first update gets true.
    EXPECT_TRUE(e.getParticules().empty());
    e.updateTime(1);
    e.update();
    EXPECT_FALSE(e.getActive());
}

TEST(Explosion, FlatBoxStartsEveryParticleAtTheBox)
{
    Explosion e;
    e.initialiser("bonus2", 0.05, Vector3D(1, 2, 3), Vector3D(0, 0, 0.5), 2000, 100, 0.0625);
    ASSERT_EQ(e.getParticules().size(), 100u);
    for (const particule& p : e.getParticules()) {
        // The box has no extent in X and Y, and the particles then start on the box vector itself;
        // the base (1, 2, 3) must not show in the position.
        EXPECT_EQ(p.position, Vector3D(0, 0, 0.5));
        EXPECT_GE(p.vie, 1.0);
        EXPECT_LE(p.vie, 1.3);
        EXPECT_NEAR(p.directeur.length(), 1.0, 1e-9);
        EXPECT_DOUBLE_EQ(p.taille, 0.0625);
        for (double r : {p.rotation.X, p.rotation.Y, p.rotation.Z}) {
            EXPECT_GE(r, -180);
            EXPECT_LE(r, 180);
        }
    }
}

TEST(Explosion, WideBoxSpreadsOverTheBoxCentredOnTheBase)
{
    Explosion e;
    e.initialiser("explosion", 0.4, Vector3D(), Vector3D(2, 4, 6), 500, 500, 0.3);
    double minX = 1e9, maxX = -1e9;
    for (const particule& p : e.getParticules()) {
        EXPECT_LE(std::fabs(p.position.X), 1.0);
        EXPECT_LE(std::fabs(p.position.Y), 2.0);
        EXPECT_LE(std::fabs(p.position.Z), 3.0);
        minX = std::min(minX, p.position.X);
        maxX = std::max(maxX, p.position.X);
    }
    // The bounds above would also hold with all particles heaped at the centre. Reaching past half
    // of the allowed 1.0 on both sides shows a real spread.
    EXPECT_LT(minX, -0.5);
    EXPECT_GT(maxX, 0.5);
}

TEST(Explosion, SpeedsAreThousandthsWithinTheLimit)
{
    Explosion e;
    e.initialiser("explosion", 0.085, Vector3D(), Vector3D(0, 0, 0.005), 700, 200, 0.1);
    double largest = 0;
    for (const particule& p : e.getParticules())
        for (double v : {p.vitesse.X, p.vitesse.Y, p.vitesse.Z}) {
            EXPECT_LE(std::fabs(v), 0.085 + 1e-12);
            EXPECT_NEAR(v * 1000, std::round(v * 1000), 1e-9);
            largest = std::max(largest, std::fabs(v));
        }
    EXPECT_GT(largest, 0.07);
}

TEST(Explosion, ParticlesAgeWithTheFrameFactorAndTheBurstEnds)
{
    // At a steady 15 ms per frame (ft 1) a 2000 ms burst loses 0.01 of life
    // per frame: life 1.0 lasts 100 frames (1500 ms), 1.3 lasts 130 (1950 ms).
    Explosion e;
    e.initialiser("collision", 1.0, Vector3D(), Vector3D(0, 0, 0.5), 2000, 300, 0.5);
    e.updateTime(1);
    // A copy, because update changes the particles in place and the old values are needed for
    // comparison.
    const particule first = e.getParticules()[0];
    e.update();
    const particule& moved = e.getParticules()[0];
    EXPECT_NEAR(moved.vie, first.vie - 0.01, 1e-12);
    EXPECT_NEAR(moved.position.X, first.position.X + first.directeur.X * first.vitesse.X / 5, 1e-12);
    int frames = 1;
    // The cap makes a burst that never ends fail the checks below instead of hanging the test.
    while (e.getActive() && frames < 1000) {
        e.update();
        ++frames;
        if (frames == 99) {
            EXPECT_TRUE(e.getActive());
        }
    }
    EXPECT_FALSE(e.getActive());
    EXPECT_TRUE(e.getParticules().empty());
    EXPECT_GE(frames, 100);
    EXPECT_LE(frames, 130);
    e.update();  // a finished burst stays finished
    EXPECT_FALSE(e.getActive());
}

TEST(Explosion, KindTexturesComeFromTheCacheUnlessOneIsSet)
{
    Gtexture cache;
    struct Case
    {
        const char* kind;
        const char* path;
    };
    const Case cases[] = {{"explosion", "data/textures/fire.jpg"}, {"nova", "data/textures/nova.jpg"},
                          {"druide", "data/textures/green.jpg"}, {"collision", "data/textures/clouds.jpg"},
                          {"bonus2", "data/models/goutte.jpg"},   {"bois", ""},
                          {"gauntlet", ""},                       {"manamax", ""},
                          {"tir", ""}};
    for (const Case& c : cases) {
        Explosion e;
        e.setGtexture(&cache);
        e.initialiser(c.kind, 0.1, Vector3D(), Vector3D(0, 0, 0.5), 500, 1, 0.1);
        if (*c.path) {
            ASSERT_NE(e.getTexture(), nullptr) << c.kind;
            EXPECT_EQ(e.getTexture()->getChemin(), c.path);
            // The same pointer, not just the same path: the burst uses the cache's texture and
            // loads none of its own.
            EXPECT_EQ(cache.getTexture(c.path), e.getTexture());
        } else {
            EXPECT_EQ(e.getTexture(), nullptr) << c.kind;
        }
    }
    // Nova's texture on an explosion, whose own would be fire.jpg, so the result tells which of
    // the two won.
    Texture* own = cache.getTexture("data/textures/nova.jpg");
    Explosion set;
    set.setGtexture(&cache);
    set.setTexture(own);
    set.initialiser("explosion", 0.1, Vector3D(), Vector3D(0, 0, 0.5), 500, 1, 0.1);
    EXPECT_EQ(set.getTexture(), own);
}

} // namespace
