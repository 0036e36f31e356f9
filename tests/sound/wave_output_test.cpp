// Sound output checked by ear: OpenAL's wave-file writer records the mix, and
// each test reads the recording back. The writer is chosen by a configuration
// file that OpenAL reads at its first call, so this is a program of its own
// whose main() sets it up before anything touches the sound system.

#include "engine/GTemps.h"
#include "engine/Gsounds.h"
#include "objects/Ambient.h"

#include "assemble/Audio.h"
#include "support/HangLimit.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path g_workDir;    // everything this program writes
fs::path g_recording;  // the wave writer's output

constexpr int kRate = 22050;

std::string toneWav(double seconds, double freq)
{
    assemble::Audio a;
    a.rate = kRate;
    for (int i = 0; i < int(seconds * kRate); ++i)
        a.samples.push_back(float(0.6 * std::sin(2 * M_PI * freq * i / kRate)));
    return assemble::encodeWav(a);
}

// A loop of 0.3 s: a 0.1 s tone burst, then 0.2 s of silence.
std::string burstLoopWav()
{
    assemble::Audio a;
    a.rate = kRate;
    for (int i = 0; i < int(0.3 * kRate); ++i)
        a.samples.push_back(i < int(0.1 * kRate) ? float(0.6 * std::sin(2 * M_PI * 500.0 * i / kRate)) : 0.0f);
    return assemble::encodeWav(a);
}

struct Recording
{
    int rate = 0;
    std::vector<float> left, right;

    // Root mean square of one channel between two times in seconds.
    static double rms(const std::vector<float>& s, size_t from, size_t to)
    {
        to = std::min(to, s.size());
        if (from >= to)
            return 0;
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += double(s[i]) * s[i];
        return std::sqrt(sum / double(to - from));
    }
    double leftRms() const { return rms(left, 0, left.size()); }
    // The loudest 50 ms of the left channel: a level that does not depend on
    // how much silence the recording holds around the sound.
    double loudestLeft() const
    {
        const size_t window = size_t(rate) / 20;
        double top = 0;
        for (size_t at = 0; at + window <= left.size(); at += window / 2)
            top = std::max(top, rms(left, at, at + window));
        return top;
    }
    double rightRms() const { return rms(right, 0, right.size()); }
    double peak() const
    {
        float p = 0;
        for (size_t i = 0; i < left.size(); ++i)
            p = std::max({p, std::fabs(left[i]), std::fabs(right[i])});
        return p;
    }
    // Start times (s) of the stretches where the mix is loud, in 10 ms windows.
    std::vector<double> onsets() const
    {
        std::vector<double> times;
        const size_t window = size_t(rate) / 100;
        bool loud = false;
        for (size_t at = 0; at + window <= left.size(); at += window) {
            const bool now = std::max(rms(left, at, at + window), rms(right, at, at + window)) > 0.05;
            if (now && !loud)
                times.push_back(double(at) / rate);
            loud = now;
        }
        return times;
    }
    // Dominant frequency of the loudest channel, from zero crossings.
    double frequency() const
    {
        const std::vector<float>& s = leftRms() > rightRms() ? left : right;
        int crossings = 0;
        size_t first = 0, last = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            if (std::fabs(s[i]) < 0.01f && std::fabs(s[i - 1]) < 0.01f)
                continue;
            if ((s[i - 1] < 0) != (s[i] < 0)) {
                if (!crossings)
                    first = i;
                last = i;
                ++crossings;
            }
        }
        return crossings > 1 ? (crossings - 1) / 2.0 / (double(last - first) / rate) : 0;
    }
};

Recording readRecording()
{
    Recording rec;
    SF_INFO info{};
    SNDFILE* f = sf_open(g_recording.c_str(), SFM_READ, &info);
    if (!f)
        return rec;
    rec.rate = info.samplerate;
    std::vector<float> block(4096 * size_t(info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(f, block.data(), 4096);
        if (got <= 0)
            break;
        for (sf_count_t i = 0; i < got; ++i) {
            rec.left.push_back(block[size_t(i * info.channels)]);
            rec.right.push_back(block[size_t(i * info.channels + (info.channels > 1 ? 1 : 0))]);
        }
    }
    sf_close(f);
    return rec;
}

// Seconds of sound in the recording so far: the output device's clock, which
// counts the samples mixed (and so written) since it started; -1 without one.
// A change made now is heard from this point of the recording on.
double recordedSeconds()
{
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    if (!device || !alcIsExtensionPresent(device, "ALC_SOFT_device_clock"))
        return -1;
    const auto clock = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    ALCint64SOFT ns = 0;
    clock(device, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
    return double(ns) / 1e9;
}

// Lets ms of sound go into the recording. The writer keeps pace with the
// wall clock but falls behind it on a busy machine, so this waits for the
// recording itself to grow, not for the time to pass.
void pauseFor(int ms)
{
    const double from = recordedSeconds();
    ASSERT_GE(from, 0) << "the output device has no clock";
    ASSERT_TRUE(testsupport::attendreQue([&] { return recordedSeconds() >= from + ms / 1000.0; }))
        << "the recording stopped growing";
}

// A working directory with the test sounds; the sound output is started in
// it, and stop() closes it and reads what was heard.
class WaveOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = g_workDir / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir / "data/sounds");
        std::ofstream(dir / "data/sounds/tone.wav", std::ios::binary) << toneWav(0.6, 440);
        std::ofstream(dir / "data/sounds/loop.wav", std::ios::binary) << burstLoopWav();
        old = fs::current_path();
        fs::current_path(dir);
        sounds.initialiser();
        ASSERT_TRUE(sounds.isAudible()) << "the wave writer did not open";
        sounds.addSound("data/sounds/tone.wav");
        sounds.active(true);
    }
    void TearDown() override
    {
        sounds.fermer();
        fs::current_path(old);
    }
    Recording stop()
    {
        sounds.fermer();
        return readRecording();
    }
    // The game's listener: at the world origin, looking along world +x, z up.
    void listenAlongX()
    {
        sounds.update(Vector3D(0, 0, 0).toLeft(), Vector3D(), Vector3D(1, 0, 0).toLeft(), Vector3D(0, 0, 1).toLeft());
    }
    // A world position (z up), as the game hands it over.
    void playAt(const Vector3D& world, int dmin, int dmax)
    {
        ASSERT_NE(sounds.getSound("data/sounds/tone.wav"), nullptr);
        sounds.playAt("data/sounds/tone.wav", world, dmin, dmax);
    }

    fs::path dir, old;
    Gsounds sounds;
};

} // namespace

TEST_F(WaveOutputTest, FlatEffectIsHeardCentred)
{
    sounds.play("data/sounds/tone.wav");
    pauseFor(700);
    const Recording rec = stop();
    ASSERT_EQ(rec.rate, 44100);
    EXPECT_GT(rec.leftRms(), 0.02);
    EXPECT_NEAR(rec.leftRms() / rec.rightRms(), 1.0, 0.1);
    EXPECT_NEAR(rec.frequency(), 440.0, 20.0);
}

TEST_F(WaveOutputTest, EffectsOffAreSilent)
{
    sounds.on = false;
    sounds.play("data/sounds/tone.wav");
    pauseFor(300);
    EXPECT_LT(stop().peak(), 1e-4);
}

// To the right of a listener looking along +x with z up is -y.
TEST_F(WaveOutputTest, PositionedEffectOnTheRightIsHeardOnTheRight)
{
    listenAlongX();
    playAt(Vector3D(0, -3, 0), 1, 10);
    pauseFor(700);
    const Recording rec = stop();
    EXPECT_GT(rec.rightRms(), 0.02);
    EXPECT_LT(rec.leftRms(), rec.rightRms() * 0.1);
}

TEST_F(WaveOutputTest, PositionedEffectOnTheLeftIsHeardOnTheLeft)
{
    listenAlongX();
    playAt(Vector3D(2, 3, 0), 1, 10);
    pauseFor(700);
    const Recording rec = stop();
    EXPECT_GT(rec.leftRms(), 0.02);
    EXPECT_LT(rec.rightRms(), rec.leftRms() * 0.5);
}

// Full volume within the near distance, fading to nothing at the far one.
TEST_F(WaveOutputTest, LoudnessFallsWithDistanceToSilenceBeyondFar)
{
    listenAlongX();
    playAt(Vector3D(1, 0, 0), 2, 15);
    pauseFor(700);
    const double nearLevel = stop().loudestLeft();

    sounds.initialiser();
    sounds.active(true);
    sounds.addSound("data/sounds/tone.wav");
    listenAlongX();
    playAt(Vector3D(8.5, 0, 0), 2, 15);
    pauseFor(700);
    const double midLevel = stop().loudestLeft();

    sounds.initialiser();
    sounds.active(true);
    sounds.addSound("data/sounds/tone.wav");
    listenAlongX();
    playAt(Vector3D(20, 0, 0), 2, 15);
    playAt(Vector3D(0, 15.5, 0), 2, 15);
    pauseFor(700);
    const Recording far = stop();

    EXPECT_GT(nearLevel, 0.02);
    EXPECT_NEAR(midLevel / nearLevel, 0.5, 0.1);
    EXPECT_LT(far.peak(), 1e-4);
}

namespace {
unsigned g_tick = 0;
unsigned fakeTick() { return g_tick; }
} // namespace

// An ambient emitter of the map plays its sound where it stands: at full
// volume within its near distance, at half volume half way to its far one,
// not at all beyond it.
TEST_F(WaveOutputTest, AmbientEmitterIsHeardByItsDistance)
{
    GTemps::setClock(&fakeTick);
    g_tick = 100000;
    Objet hero;
    hero.setType("heros");
    const auto entendu = [&](double x) {
        Ambient a;
        a.setGsounds(&sounds);
        a.specific(std::string("data/sounds/tone.wav"), 1);
        a.setDistances(2, 15);
        a.setPos(Vector3D(x, 0, 0));
        listenAlongX();
        a.specific(&hero, 1);
        EXPECT_EQ(a.getTimeplay(), 600) << "the length of the sound";
        EXPECT_EQ(a.getPlays(), 1);
        pauseFor(700);
        const Recording rec = stop();
        sounds.initialiser();
        sounds.active(true);
        sounds.addSound("data/sounds/tone.wav");
        return rec;
    };
    const double pres = entendu(1).loudestLeft();
    const double milieu = entendu(8.5).loudestLeft();
    const Recording loin = entendu(20);
    GTemps::setClock(nullptr);
    EXPECT_GT(pres, 0.02);
    EXPECT_NEAR(milieu / pres, 0.5, 0.1);
    EXPECT_LT(loin.peak(), 1e-4);
}

TEST_F(WaveOutputTest, PausedEffectIsSilentUntilResumed)
{
    sounds.pauseSounds(false);
    sounds.play("data/sounds/tone.wav");
    pauseFor(600);
    const double resumedAt = recordedSeconds();
    sounds.pauseSounds(true);
    pauseFor(500);
    const Recording rec = stop();
    const std::vector<double> onsets = rec.onsets();
    ASSERT_FALSE(onsets.empty()) << "resumed effect not heard";
    // Nothing before the resume, which came 0.6 s into the recording (a
    // play that was not held would start at once); the margin is the onsets'
    // 10 ms steps and a mixing period.
    EXPECT_GE(onsets.front(), resumedAt - 0.05);
    EXPECT_LT(Recording::rms(rec.left, 0, size_t(rec.rate * (resumedAt - 0.05))), 1e-4);
    EXPECT_NEAR(rec.frequency(), 440.0, 20.0);
}

TEST_F(WaveOutputTest, MusicLoopsWithoutEnd)
{
    sounds.activeZik(true);
    sounds.addMusic("data/sounds/loop.wav");
    sounds.play("data/sounds/loop.wav");
    pauseFor(1400);
    const Recording rec = stop();
    const std::vector<double> onsets = rec.onsets();
    // The file is 0.3 s long: in 1.4 s it starts over at least three times,
    // once every 0.3 s.
    ASSERT_GE(onsets.size(), 4u);
    for (size_t i = 1; i < onsets.size(); ++i)
        EXPECT_NEAR(onsets[i] - onsets[i - 1], 0.3, 0.03) << "burst " << i;
}

TEST_F(WaveOutputTest, MusicSwitchedOffWaitsForPauseMusic)
{
    sounds.addMusic("data/sounds/loop.wav");
    sounds.play("data/sounds/loop.wav");
    pauseFor(600);
    const double resumedAt = recordedSeconds();
    sounds.activeZik(true);
    sounds.pauseMusic(true);
    pauseFor(500);
    const std::vector<double> onsets = stop().onsets();
    ASSERT_FALSE(onsets.empty());
    EXPECT_GE(onsets.front(), resumedAt - 0.05);
}

// Switching effects off with active(false) silences the whole output, music
// included.
TEST_F(WaveOutputTest, EffectsOffSilenceTheWholeOutput)
{
    sounds.activeZik(true);
    sounds.addMusic("data/sounds/loop.wav");
    sounds.play("data/sounds/loop.wav");
    pauseFor(400);
    sounds.active(false);
    pauseFor(500);
    const Recording rec = stop();
    ASSERT_FALSE(rec.onsets().empty()) << "the music was heard first";
    const size_t tail = size_t(rec.rate) / 5;
    ASSERT_GT(rec.left.size(), tail);
    EXPECT_LT(Recording::rms(rec.left, rec.left.size() - tail, rec.left.size()), 1e-4);
    EXPECT_LT(Recording::rms(rec.right, rec.right.size() - tail, rec.right.size()), 1e-4);
}

// With no audio device the game runs silent, says so once, and still loads.
// An empty ALSA configuration makes ALSA fail, loudly, on any machine.
TEST(SilentOutput, NoDeviceMeansOneLineAndSilence)
{
    const fs::path dir = g_workDir / "silent";
    fs::create_directories(dir / "data/sounds");
    std::ofstream(dir / "data/sounds/tone.wav", std::ios::binary) << toneWav(0.2, 440);
    const std::string command = "cd '" + dir.string() +
                                "' && env -u ALSOFT_CONF ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH=/dev/null /proc/" +
                                std::to_string(getpid()) + "/exe --silent-child 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_NE(output.find("No audio device could be opened: the game runs without sound.\n"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("No audio device"), output.rfind("No audio device")) << output;
    EXPECT_EQ(output.find("ALSA"), std::string::npos) << output;
    EXPECT_EQ(output.find("AL lib"), std::string::npos) << output;
    EXPECT_NE(output.find("Son data/sounds/tone.wav, 200ms("), std::string::npos) << output;
    EXPECT_NE(output.find("silent child done"), std::string::npos) << output;
}

namespace {

// The child of SilentOutput: start twice, load, play, and report.
int silentChild()
{
    Gsounds sounds;
    sounds.initialiser();
    sounds.reinitialiser();
    sounds.active(true);
    sounds.addSound("data/sounds/tone.wav");
    sounds.play("data/sounds/tone.wav");
    sounds.update(Vector3D(), Vector3D(), Vector3D(1, 0, 0), Vector3D(0, 1, 0));
    Sound* s = sounds.getSound("data/sounds/tone.wav");
    if (sounds.isAudible() || !s || !s->isLoaded() || s->isPlaying())
        return 1;
    sounds.fermer();
    std::cerr << "silent child done" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--silent-child")
        return silentChild();

    std::string pattern = (fs::temp_directory_path() / "orvane-wave-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    g_workDir = pattern;
    g_recording = g_workDir / "mix.wav";
    const fs::path conf = g_workDir / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nfrequency = 44100\n"
                        << "[wave]\nfile = " << g_recording.string() << "\n";
    // The driver list from the environment would win over the file.
    unsetenv("ALSOFT_DRIVERS");
    setenv("ALSOFT_CONF", conf.c_str(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(g_workDir, ec);
    return result;
}
