/*
 * Makes the sounds from the asset table and checks them as decoded samples rather than as stored
 * bytes. Most tests follow one path: an asset is found by its path, make() returns the file's
 * bytes, and decodeAudio turns these into samples whose length, loudness or shape is measured. The
 * effect names come from Gsounds, so the table is held against what the engine asks for.
 */
#include "assemble/Assets.h"
#include "assemble/Audio.h"

#include "engine/Gsounds.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace assemble;

namespace {

using testsupport::endsWith;

// Returns a pointer into the table, not a copy, so it is good only as long as the table is; null
// means no asset has that path.
const GeneratedAsset* findAsset(const std::string& path)
{
    for (const GeneratedAsset& asset : soundAssets())
        if (asset.path == path)
            return &asset;
    return nullptr;
}

// Root mean square over samples from up to, but not including, to. The end is cut to the sample
// count, and an empty range gives 0 before the division by its length. Samples 0.5 and -0.5 give
// 0.5.
double rms(const std::vector<float>& s, size_t from, size_t to)
{
    double sum = 0;
    to = std::min(to, s.size());
    if (from >= to)
        return 0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

} // namespace

TEST(SoundAssets, EveryEffectTheGameLoadsIsGenerated)
{
    for (const std::string& path : Gsounds::effectNames())
        EXPECT_NE(findAsset(path), nullptr) << path;
}

// Every generated file decodes as mono audio of a sensible length that is not
// silent, and carries the format its name says.
TEST(SoundAssets, EveryFileDecodesAndIsAudible)
{
    size_t total = 0;
    for (const GeneratedAsset& asset : soundAssets()) {
        SCOPED_TRACE(asset.path);
        const std::string bytes = asset.make();
        total += bytes.size();
        if (endsWith(asset.path, ".wav")) {
            EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        } else {
            // The casts below matter where char is signed: byte 0xFF would read as -1 and never
            // equal 0xFF. A second byte 0xFB passes, since 0xFB & 0xE0 is 0xE0.
            ASSERT_TRUE(endsWith(asset.path, ".mp3"));
            // An MPEG frame starts with 11 set bits (or an ID3 tag), else the
            // encoder fell back to WAV bytes.
            const bool mpeg = bytes.size() > 2 && (bytes.substr(0, 3) == "ID3" ||
                                                   ((unsigned char)bytes[0] == 0xFF &&
                                                    ((unsigned char)bytes[1] & 0xE0) == 0xE0));
            EXPECT_TRUE(mpeg || bytes.substr(0, 4) == "RIFF");
        }
        Audio audio;
        int channels = 0;
        ASSERT_TRUE(decodeAudio(bytes, audio, &channels));
        EXPECT_EQ(channels, 1);
        const double seconds = audio.seconds();
        EXPECT_GE(seconds, 0.03);
        EXPECT_LE(seconds, 10.0);
        EXPECT_GT(rms(audio.samples, 0, audio.samples.size()), 0.02);
        float peak = 0;
        for (float s : audio.samples)
            peak = std::max(peak, std::fabs(s));
        EXPECT_LE(peak, 1.0f);
    }
    EXPECT_LT(total, 6u * 1024 * 1024) << "generated sounds should stay small";
}

// Short effects are short and music lasts some seconds; a loop's end joins
// its start quietly.
TEST(SoundAssets, LengthsFitTheirUse)
{
    const std::map<std::string, std::pair<double, double>> expected = {
        {"data/sounds/orvane_punch.wav", {0.05, 0.3}},  {"data/sounds/walkdirt1.wav", {0.03, 0.2}},
        {"data/sounds/cursor.wav", {0.02, 0.15}},       {"data/sounds/jump1.wav", {0.1, 0.4}},
        {"data/sounds/explosion.wav", {0.4, 1.5}},      {"data/sounds/forest.wav", {2.0, 5.0}},
        {"data/sounds/music/menu.mp3", {4.0, 10.0}},    {"data/sounds/music/adventure.mp3", {4.0, 10.0}},
        {"data/sounds/music/challenge.mp3", {3.0, 10.0}}, {"data/sounds/music/multiplayer.mp3", {4.0, 10.0}},
    };
    for (const auto& [path, range] : expected) {
        SCOPED_TRACE(path);
        const GeneratedAsset* asset = findAsset(path);
        ASSERT_NE(asset, nullptr);
        Audio audio;
        ASSERT_TRUE(decodeAudio(asset->make(), audio));
        EXPECT_GE(audio.seconds(), range.first);
        EXPECT_LE(audio.seconds(), range.second);
    }
}

// A jump rises: the second half crosses zero more often than the first.
TEST(SoundAssets, JumpIsARisingChirp)
{
    Audio audio;
    ASSERT_TRUE(decodeAudio(findAsset("data/sounds/jump1.wav")->make(), audio));
    const size_t half = audio.samples.size() / 2;
    // Counts sign changes between neighbouring samples, with zero taken as positive: -1, 0, 1, -1
    // gives 2. Starting at from + 1 keeps i - 1 inside the range.
    auto crossings = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i)
            n += (audio.samples[i - 1] < 0) != (audio.samples[i] < 0);
        return n;
    };
    // The halves are equally long to within one sample, so the counts compare as pitches. With 100
    // crossings in the first half, the second needs more than 130.
    EXPECT_GT(crossings(half, audio.samples.size()), crossings(0, half) * 1.3);
}

TEST(SoundAssets, GenerationIsDeterministic)
{
    for (const char* path : {"data/sounds/explosion.wav", "data/sounds/bonus.mp3", "data/sounds/music/menu.mp3"}) {
        const GeneratedAsset* asset = findAsset(path);
        ASSERT_NE(asset, nullptr) << path;
        // Compares two fresh runs byte by byte, so noise in a sound has to restart from the same
        // state on each make() call.
        EXPECT_EQ(asset->make(), asset->make()) << path;
    }
}
