#include "platform/AudioMixer.h"
#include "platform/SoundFile.h"

#include "assemble/Audio.h"
#include "support/HangLimit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string toneWavAt(double seconds, int rate = 20000)
{
    assemble::Audio a;
    a.rate = rate;
    for (int i = 0; i < int(seconds * rate); ++i)
        a.samples.push_back(float(0.5 * std::sin(2 * 3.14159265 * 440 * i / rate)));
    return assemble::encodeWav(a);
}

// The mixer on the null driver, with a folder of small files.
class AudioMixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Silent output unless the run chose a driver (before the first sound call).
        setenv("ALSOFT_DRIVERS", "null", 0);
        std::string pattern = (fs::temp_directory_path() / "orvane-mixer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // The null driver plays in real time: a long sound still plays
        // however long a busy machine holds the test between two calls.
        write("long.wav", toneWavAt(60.0));
        write("short.wav", toneWavAt(0.25));
        write("garbage.wav", std::string("RIFF\x10\0\0\0WAVEfmt ", 16) + std::string(40, '\xff'));
        write("empty.wav", assemble::encodeWav(assemble::Audio{}));
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::unique_ptr<AudioClip> effect(AudioMixer& mixer, const std::string& name)
    {
        std::string error;
        auto clip = mixer.loadEffect(path(name), error);
        EXPECT_TRUE(clip) << name << ": " << error;
        return clip;
    }

    fs::path dir;
};

} // namespace

TEST_F(AudioMixerTest, UnreadableFilesAreRefusedWithAReason)
{
    AudioMixer mixer; // silent: reading does not need a device
    for (const char* name : {"missing.wav", "garbage.wav", "empty.wav"}) {
        std::string error;
        EXPECT_EQ(mixer.loadEffect(path(name), error), nullptr) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    std::string error;
    EXPECT_EQ(mixer.openStream(path("missing.wav"), true, error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(AudioMixerTest, SilentMixerKnowsLengthsButPlaysNothing)
{
    AudioMixer mixer;
    auto clip = effect(mixer, "short.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->lengthMs(), 250u);
    const VoiceHandle voice = mixer.play(*clip, false);
    EXPECT_FALSE(voice.valid());
    EXPECT_FALSE(mixer.isPlaying(voice));
    mixer.setPaused(voice, false);
    mixer.stop(voice);
}

TEST_F(AudioMixerTest, StereoEffectsAreMixedToMonoAndReadToALimit)
{
    // A 16-bit stereo WAV of 4000 frames: left at half scale, right silent.
    const uint32_t frames = 4000, rate = 8000, bytes = frames * 4;
    std::string wav = "RIFF";
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav += char((v >> (8 * i)) & 0xff); };
    auto u16 = [&](uint16_t v) { wav += char(v & 0xff); wav += char(v >> 8); };
    u32(36 + bytes);
    wav += "WAVEfmt ";
    u32(16); u16(1); u16(2); u32(rate); u32(rate * 4); u16(4); u16(16);
    wav += "data";
    u32(bytes);
    for (uint32_t i = 0; i < frames; ++i) {
        u16(16384);
        u16(0);
    }
    write("stereo.wav", wav);

    AudioMixer mixer;
    auto clip = effect(mixer, "stereo.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->lengthMs(), 500u);

    SoundFile file(path("stereo.wav"));
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.channels(), 2);
    std::vector<float> samples;
    ASSERT_TRUE(file.readAllMono(samples, 1000));
    EXPECT_EQ(samples.size(), 1000u) << "reading stops at the limit";
    EXPECT_NEAR(samples[10], 0.25f, 0.001f);
}

// With every voice busy, a new play cuts the oldest effect; music streams are
// never cut, and handles of a reused voice no longer reach it.
TEST_F(AudioMixerTest, BusyVoicesGiveWayOldestEffectFirst)
{
    AudioMixer mixer;
    ASSERT_TRUE(mixer.open(3));
    ASSERT_EQ(mixer.voiceCount(), 3);
    auto longClip = effect(mixer, "long.wav");
    std::string error;
    auto music = mixer.openStream(path("long.wav"), true, error);
    ASSERT_TRUE(music) << error;

    const VoiceHandle tune = mixer.play(*music, false);
    const VoiceHandle first = mixer.play(*longClip, false);
    const VoiceHandle second = mixer.play(*longClip, false);
    ASSERT_TRUE(mixer.isPlaying(tune));
    ASSERT_TRUE(mixer.isPlaying(first));
    ASSERT_TRUE(mixer.isPlaying(second));

    const VoiceHandle third = mixer.play(*longClip, false);
    EXPECT_TRUE(mixer.isPlaying(third));
    EXPECT_FALSE(mixer.isPlaying(first)) << "the oldest effect gave way";
    EXPECT_TRUE(mixer.isPlaying(second));
    EXPECT_TRUE(mixer.isPlaying(tune)) << "music is never cut";
    EXPECT_EQ(first.index, third.index);

    mixer.stop(first); // stale: must not stop the new play on that voice
    EXPECT_TRUE(mixer.isPlaying(third));
}

TEST_F(AudioMixerTest, AStreamPlaysOnOneVoiceAtATime)
{
    AudioMixer mixer;
    ASSERT_TRUE(mixer.open(4));
    std::string error;
    auto music = mixer.openStream(path("long.wav"), true, error);
    ASSERT_TRUE(music);
    const VoiceHandle a = mixer.play(*music, false);
    const VoiceHandle b = mixer.play(*music, false);
    EXPECT_FALSE(mixer.isPlaying(a));
    EXPECT_TRUE(mixer.isPlaying(b));
}

TEST_F(AudioMixerTest, PausedPlaysWaitAndFinishedOnesStayFinished)
{
    AudioMixer mixer;
    ASSERT_TRUE(mixer.open(4));
    auto longClip = effect(mixer, "long.wav");
    const VoiceHandle waiting = mixer.play(*longClip, true);
    EXPECT_TRUE(mixer.isPaused(waiting));
    EXPECT_FALSE(mixer.isPlaying(waiting));
    mixer.setPaused(waiting, false);
    EXPECT_TRUE(mixer.isPlaying(waiting));

    // Once it has played out, resuming does not play it again.
    auto shortClip = effect(mixer, "short.wav");
    const VoiceHandle played = mixer.play(*shortClip, true);
    mixer.setPaused(played, false);
    // A quarter of a second of sound; the limit only stops a hung test.
    ASSERT_TRUE(testsupport::attendreQue([&] { return !mixer.isPlaying(played); }));
    mixer.setPaused(played, true);
    mixer.setPaused(played, false);
    EXPECT_FALSE(mixer.isPlaying(played));
}

TEST_F(AudioMixerTest, ReleasingAClipStopsItsVoices)
{
    AudioMixer mixer;
    ASSERT_TRUE(mixer.open(4));
    auto clip = effect(mixer, "long.wav");
    const VoiceHandle voice = mixer.play(*clip, false);
    ASSERT_TRUE(mixer.isPlaying(voice));
    clip.reset();
    EXPECT_FALSE(mixer.isPlaying(voice));
}

TEST_F(AudioMixerTest, ClipsMayOutliveTheirMixer)
{
    std::unique_ptr<AudioClip> clip;
    {
        AudioMixer mixer;
        ASSERT_TRUE(mixer.open(2));
        clip = effect(mixer, "short.wav");
        mixer.play(*clip, false);
    }
    EXPECT_EQ(clip->lengthMs(), 250u);
    clip.reset();
}

// Odd input from callers is ignored rather than handed to the device.
TEST_F(AudioMixerTest, NonFiniteValuesAreIgnored)
{
    AudioMixer mixer;
    ASSERT_TRUE(mixer.open(2));
    auto clip = effect(mixer, "long.wav");
    const VoiceHandle voice = mixer.play(*clip, false);
    const float nan = std::nanf("");
    mixer.setPosition(voice, {nan, 0, 0});
    mixer.setDistances(voice, 5, 1);
    mixer.setDistances(voice, nan, INFINITY);
    mixer.setListener({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    mixer.setListener({nan, 0, 0}, {1, 0, 0}, {0, 1, 0});
    mixer.setMasterVolume(nan);
    EXPECT_FLOAT_EQ(mixer.masterVolume(), 1.0f);
    mixer.setMasterVolume(3.0f);
    EXPECT_FLOAT_EQ(mixer.masterVolume(), 1.0f);
    mixer.setMasterVolume(0.0f);
    EXPECT_FLOAT_EQ(mixer.masterVolume(), 0.0f);
    EXPECT_TRUE(mixer.isPlaying(voice));
}
