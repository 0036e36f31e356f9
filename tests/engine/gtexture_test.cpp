/*
 * Checks the texture cache without a window: lookups by path and index, refused and missing
 * pictures, the sound chosen for a ground texture, folder listing and clearing. Pictures are
 * written into a temporary working directory, added with addTexture or loadAll, and read back with
 * getTexture. The GL name stays 0 throughout, so the tests watch the entries, their pointers and
 * the captured error text. Entry 0 starts as a fallback that the constructor makes, and loadAll
 * drops it, so indexes mean something only until the list is rebuilt.
 */
#include "engine/Gtexture.h"
#include "engine/Texture.h"

#include "assemble/Image.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::TempWorkDir;

namespace {

// A plain one-colour PNG. Tests also store it under .jpg names, because the cache rules look at
// paths and not at the pixels.
std::string png(int w, int h)
{
    assemble::Image image(w, h, assemble::Rgba{10, 200, 30, 255});
    return assemble::encodePng(image);
}

// No window is open here, so every picture stays unloaded (name 0): the cache
// rules do not depend on the GL upload.
TEST(Gtexture, StartsWithTheFallbackEntryThatIsNeverBound)
{
    // Has to start before the cache is built, because the constructor itself tries the fallback
    // picture and prints the failure.
    testsupport::CapturedErrors capture;
    Gtexture cache;
    const std::string log = capture.end();
    ASSERT_EQ(cache.size(), 1u);
    Texture* first = cache.getTexture(0u);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getChemin(), "data/red.jpg");
    EXPECT_EQ(first->getId(), 0u);
    EXPECT_EQ(first->getGtext(), nullptr);
    EXPECT_NE(log.find("Echec du chargement de la texture data/red.jpg !"), std::string::npos) << log;
    // The fallback has no owning cache (getGtext is null), so binding it must leave the cache's
    // last-bind record empty.
    first->bind(true);
    EXPECT_EQ(cache.getLastBind(), nullptr);
}

TEST(Gtexture, AddsOncePerExactPathAndNeverLoadsOnGet)
{
    TempWorkDir dir("gtexture");
    dir.write("data/textures/herbe.jpg", png(4, 4));
    Gtexture cache;

    // A lookup before the add gives null and makes no entry, so callers must add a path first.
    EXPECT_EQ(cache.getTexture("data/textures/herbe.jpg"), nullptr);
    testsupport::CapturedErrors capture;
    cache.addTexture("data/textures/herbe.jpg");
    cache.addTexture("data/textures/herbe.jpg");
    const std::string log = capture.end();
    // One attempt, so one line: a failed picture is not retried either.
    EXPECT_EQ(log.find("herbe.jpg"), log.rfind("herbe.jpg")) << log;

    ASSERT_EQ(cache.size(), 2u);
    Texture* t = cache.getTexture("data/textures/herbe.jpg");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, cache.getTexture("data/textures/herbe.jpg"));
    // Added textures point back to their cache, unlike the fallback at index 0.
    EXPECT_EQ(t->getGtext(), &cache);
    EXPECT_EQ(t, cache.getTexture(1u));
    // With two entries, 2 is the first index past the end; it and a far larger one give null.
    EXPECT_EQ(cache.getTexture(2u), nullptr);
    EXPECT_EQ(cache.getTexture(1000000u), nullptr);

    // Exact strings: another case is another key, and nothing is normalised.
    EXPECT_EQ(cache.getTexture("data/textures/herbe.JPG"), nullptr);
    EXPECT_EQ(cache.getTexture("data/textures//herbe.jpg"), nullptr);
    EXPECT_EQ(cache.getTexture("./data/textures/herbe.jpg"), nullptr);
}

TEST(Gtexture, MissingPictureStaysCachedWithNameZero)
{
    TempWorkDir dir("gtexture");
    Gtexture cache;
    testsupport::CapturedErrors capture;
    cache.addTexture("data/textures/nothing.png");
    const std::string log = capture.end();
    EXPECT_NE(log.find("Echec du chargement de la texture data/textures/nothing.png !"), std::string::npos);
    Texture* t = cache.getTexture("data/textures/nothing.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getId(), 0u);
}

TEST(Gtexture, PathsOutsideTheDataTreeAreRefusedLikeMissingFiles)
{
    TempWorkDir dir("gtexture");
    // A valid picture in the working directory but outside data, so "secret.png" and
    // "data/../secret.png" name something that exists and must still be refused.
    dir.write("secret.png", png(2, 2));
    Gtexture cache;
    for (const std::string path : {"../secret.png", "/etc/passwd", "data/../secret.png", "secret.png"}) {
        testsupport::CapturedErrors capture;
        cache.addTexture(path);
        const std::string log = capture.end();
        EXPECT_NE(log.find("refused path"), std::string::npos) << path << ": " << log;
        // The refusal leaves an entry with name 0, just as a missing file does.
        ASSERT_NE(cache.getTexture(path), nullptr) << path;
        EXPECT_EQ(cache.getTexture(path)->getId(), 0u);
    }
}

TEST(Gtexture, SoundGroundTable)
{
    // The number passed in ends the sound's name; digits in the picture's name play no part, so
    // metal2.tga with 1 gives walkmetal1. Matching is case-sensitive: Wood.jpg misses "wood" and
    // falls to walkrock, the result for names without a match.
    const struct {
        const char* text;
        int num;
        const char* sound;
    } cases[] = {
        {"data/textures/wood.jpg", 2, "data/sounds/walkwood2.wav"},
        {"swimwater", 1, "data/sounds/swimwater1.wav"},
        {"walkwater", 2, "data/sounds/walkwater2.wav"},
        {"data/textures/herbe.JPG", 3, "data/sounds/walkdirt3.wav"},
        {"data/textures/snow.jpg", 4, "data/sounds/walkdirt4.wav"},
        {"data/textures/wood_plank3.png", 1, "data/sounds/walkwood1.wav"},
        {"data/textures/metal2.tga", 1, "data/sounds/walkmetal1.wav"},
        {"data/textures/metal_symbol.png", 2, "data/sounds/walkmetal2.wav"},
        {"data/textures/Wood.jpg", 1, "data/sounds/walkrock1.wav"},
        {"data/textures/pierre.jpg", 1, "data/sounds/walkrock1.wav"},
        {"", 2, "data/sounds/walkrock2.wav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gtexture::getSoundGround(c.text, c.num), c.sound) << c.text;
}

TEST(Gtexture, LoadAllListsPicturesOfTheTextureFoldersAndKeepsOldTexturesAlive)
{
    TempWorkDir dir("gtexture");
    for (const char* name : {"data/textures/a.png", "data/textures/c.JPG", "data/textures/d.jpeg.JPEG",
                             "data/textures/objs/o.png", "data/textures/objs/p.jpg", "data/textures/signes/s.png",
                             "data/textures/terrain/t.png", "data/textures/mode/m.png"})
        dir.write(name, png(2, 2));
    // Neither this text file nor the name with a blank below may show up in the list.
    dir.write("data/textures/b.txt", "not a picture");
    dir.write("data/textures/with blank.png", png(2, 2));

    Gtexture cache;
    // One path that loadAll will find again and one that it won't, to see what becomes of textures
    // handed out earlier.
    cache.addTexture("data/textures/a.png");
    cache.addTexture("data/textures/elsewhere.png");
    Texture* kept = cache.getTexture("data/textures/a.png");
    Texture* forgotten = cache.getTexture("data/textures/elsewhere.png");
    Texture* fallback = cache.getTexture(0u);

    testsupport::CapturedErrors capture;
    cache.loadAll();
    capture.end();

    std::vector<std::string> paths;
    // Indexes run without gaps, so the first null marks the end of the list.
    for (unsigned i = 0; cache.getTexture(i); ++i)
        paths.push_back(cache.getTexture(i)->getChemin());
    // Sorted by name within a folder, with the folders in a fixed order: textures, objs, mode,
    // terrain, signes. The fallback is gone, so index 0 is now a.png.
    const std::vector<std::string> expected = {
        "data/textures/a.png",      "data/textures/c.JPG",         "data/textures/d.jpeg.JPEG",
        "data/textures/objs/o.png", "data/textures/mode/m.png",    "data/textures/terrain/t.png",
        "data/textures/signes/s.png",
    };
    EXPECT_EQ(paths, expected);
    // A texture already loaded is taken over, not loaded twice.
    EXPECT_EQ(cache.getTexture("data/textures/a.png"), kept);
    // Textures no longer listed are out of the cache but still valid for holders.
    EXPECT_EQ(cache.getTexture("data/textures/elsewhere.png"), nullptr);
    // Reads through pointers taken before loadAll. Code that holds such a pointer depends on
    // dropped textures staying alive.
    EXPECT_EQ(forgotten->getChemin(), "data/textures/elsewhere.png");
    EXPECT_EQ(fallback->getChemin(), "data/red.jpg");

    // Listing again changes nothing.
    cache.loadAll();
    EXPECT_EQ(cache.size(), expected.size());
}

TEST(Gtexture, LoadAllWithoutFoldersEmptiesTheList)
{
    TempWorkDir dir("gtexture");
    Gtexture cache;
    // With nothing to list even the fallback goes, so index 0 can't be counted on after loadAll.
    cache.loadAll();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.getTexture(0u), nullptr);
}

TEST(Gtexture, DelAllAndReinitialiser)
{
    TempWorkDir dir("gtexture");
    Gtexture cache;
    testsupport::CapturedErrors capture;
    cache.addTexture("data/textures/x.png");
    // Takes x.png off the list, as no such file exists, so delAll then faces one dropped texture
    // and one listed.
    cache.loadAll();
    cache.addTexture("data/textures/y.png");
    // Set by hand, since pictures that never load can't be relied on to set it through bind.
    cache.setLastBind(cache.getTexture("data/textures/y.png"));
    cache.delAll();
    EXPECT_EQ(cache.size(), 0u);
    // The record of a destroyed texture does not survive it.
    EXPECT_EQ(cache.getLastBind(), nullptr);

    cache.addTexture("data/textures/x.png");
    cache.setLastBind(cache.getTexture("data/textures/x.png"));
    cache.reinitialiser();
    capture.end();
    ASSERT_EQ(cache.size(), 1u);
    // The restart leaves one ownerless entry again, but from data/textures/red.jpg, not the
    // constructor's data/red.jpg.
    EXPECT_EQ(cache.getTexture(0u)->getChemin(), "data/textures/red.jpg");
    EXPECT_EQ(cache.getTexture(0u)->getGtext(), nullptr);
    EXPECT_EQ(cache.getLastBind(), nullptr);
}

} // namespace
