/*
 * Checks the Gsounds manager with short tones made on the spot: effect list, load messages,
 * switches, music entries, settings and use from several threads. The fixture writes the tones to
 * a temporary directory, enters it and then starts the manager, because sounds are named by
 * relative paths. A test adds a path with addSound or addMusic, then asks getSound for the entry
 * under the same path and reads its state. The last test does without the fixture and loads the
 * runtime directory of the build. Working directory and error stream belong to the whole process,
 * so both are put back after use.
 */
#include "engine/Gsounds.h"

#include "assemble/Audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A tone of the given length, as WAV bytes.
std::string toneWav(double seconds, double freq = 440)
{
    assemble::Audio a;
    a.rate = 20000;
    // The sample count is cut to a whole number: 0.25 s at 20000 samples per second gives 5000,
    // which is why short.wav must later report exactly 250 ms.
    for (int i = 0; i < int(seconds * a.rate); ++i)
        a.samples.push_back(float(0.5 * std::sin(2 * 3.14159265 * freq * i / a.rate)));
    return assemble::encodeWav(a);
}

// Collects what is written to the error stream while it lives.
class CerrCapture
{
public:
    // rdbuf(new) installs the new buffer and returns the previous one, so a single call both
    // redirects the stream and saves what the destructor has to restore.
    CerrCapture() : m_old(std::cerr.rdbuf(m_text.rdbuf())) {}
    // Runs before m_text is destroyed, so the stream never points at a dead buffer. Captures that
    // overlap must end in reverse order, or an older buffer would be put back too early.
    ~CerrCapture() { std::cerr.rdbuf(m_old); }
    std::string text() const { return m_text.str(); }

private:
    // Must stay declared before m_old: members are initialised in this order, and the initialiser
    // of m_old already uses the buffer of m_text.
    std::ostringstream m_text;
    std::streambuf* m_old;
};

// Runs each test in a fresh working directory holding data/sounds/ with a few
// small files, under the null audio driver.
class GsoundsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Silent output unless the run chose a driver (before the first sound call).
        setenv("ALSOFT_DRIVERS", "null", 0);
        // mkdtemp overwrites the six X in place to make a unique name, so the path is held in a
        // modifiable string.
        std::string pattern = (fs::temp_directory_path() / "orvane-gsounds-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Saved before the change of directory below, since TearDown needs it to get back.
        old = fs::current_path();
        fs::create_directories(dir / "data/sounds");
        write("data/sounds/short.wav", toneWav(0.25));
        write("data/sounds/long.wav", toneWav(3.0));
        write("data/sounds/chat.wav", toneWav(0.1, 880));
        write("data/sounds/tune.wav", toneWav(0.5, 330));
        write("data/sounds/tune2.wav", toneWav(0.5, 440));
        fs::current_path(dir);
        {
            // The inner braces end the capture right after the start-up, so a test that opens its
            // own capture begins with the real stream and an empty text.
            CerrCapture quiet;
            sounds.initialiser();
        }
    }
    void TearDown() override
    {
        // The manager is closed while its files still exist, and the working directory is left
        // before it is deleted.
        sounds.fermer();
        fs::current_path(old);
        fs::remove_all(dir);
    }
    void write(const std::string& rel, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk when
        // write returns. An existing file is replaced, and the parent folder must already exist.
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
    std::string read(const std::string& rel)
    {
        // A file that can't be opened reads as an empty string, so a comparison with the expected
        // text fails instead of stopping the test.
        std::ifstream in(dir / rel, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Adds an entry and throws its load message away, for tests that look at the list and not at
    // the output.
    void addQuietly(const std::string& path, bool asMusic = false)
    {
        CerrCapture quiet;
        asMusic ? sounds.addMusic(path) : sounds.addSound(path);
    }

    fs::path dir, old;
    Gsounds sounds;
};

} // namespace

TEST(GsoundsList, EffectListKeepsTheGameOrderAndAddsTheSlimeCries)
{
    const auto& names = Gsounds::effectNames();
    // 77 names: indexes 0 to 72 run from jump1 to bounce, and the slime cries take 73 to 76. The
    // checks at fixed indexes fail if a name is inserted or moved ahead of them.
    ASSERT_EQ(names.size(), 77u);
    EXPECT_EQ(names[0], "data/sounds/jump1.wav");
    EXPECT_EQ(names[16], "data/sounds/bonus.mp3");
    EXPECT_EQ(names[50], "data/sounds/chat.wav");
    EXPECT_EQ(names[58], "data/sounds/OOT_Fire.wav");
    EXPECT_EQ(names[72], "data/sounds/bounce.wav");
    EXPECT_EQ(names[73], "data/sounds/slimpull.wav");
    EXPECT_EQ(names[76], "data/sounds/kingslimdie.wav");
    // Compares each pair once. The path is the key that getSound looks up, so a name listed twice
    // could not have an entry of its own.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            EXPECT_NE(names[i], names[j]);
}

TEST_F(GsoundsTest, LoadLinesAreWordForWord)
{
    CerrCapture err;
    sounds.addSound("data/sounds/short.wav");
    sounds.addSound("data/sounds/missing.wav");
    sounds.addMusic("data/sounds/tune.wav");
    sounds.addMusic("data/sounds/nothere.mp3");
    const std::string text = err.text();
    // The length is fixed by the tone, but the load time in brackets differs from run to run, so
    // the pattern takes any number there. The ^ also shows that nothing was printed before this
    // line.
    EXPECT_TRUE(std::regex_search(text, std::regex("^Son data/sounds/short\\.wav, 250ms\\([0-9]+ms\\)\\.\n")))
        << text;
    EXPECT_NE(text.find("\nEchec du chargement du son data/sounds/missing.wav !\n"), std::string::npos) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("\nMusique data/sounds/tune\\.wav\\([0-9]+ms\\)\\.\n"))) << text;
    EXPECT_NE(text.find("\nEchec du chargement de la musique data/sounds/nothere.mp3 !\n"), std::string::npos)
        << text;

    ASSERT_NE(sounds.getSound("data/sounds/short.wav"), nullptr);
    EXPECT_EQ(sounds.getSound("data/sounds/short.wav")->getLength(), 250u);
    EXPECT_EQ(sounds.getSound("data/sounds/short.wav")->getType(), "son");
    // A music entry reports length 0 although the tune lasts half a second; effects report their
    // real length.
    EXPECT_EQ(sounds.getSound("data/sounds/tune.wav")->getLength(), 0u);
    EXPECT_EQ(sounds.getSound("data/sounds/tune.wav")->getType(), "music");
}

TEST_F(GsoundsTest, AddSoundLoadsOncePathAndKeepsFailures)
{
    addQuietly("data/sounds/short.wav");
    Sound* first = sounds.getSound("data/sounds/short.wav");
    // The same pointer afterwards shows that the second call kept the entry and did not build an
    // equal one in its place.
    addQuietly("data/sounds/short.wav");
    EXPECT_EQ(sounds.count(), 1u);
    EXPECT_EQ(sounds.getSound("data/sounds/short.wav"), first);

    // The file does not exist yet, so this leaves an entry that is present but not loaded. Once
    // the file has been written, adding the path again prints nothing and loads nothing: the
    // failed entry counts as already added.
    addQuietly("data/sounds/late.wav");
    ASSERT_NE(sounds.getSound("data/sounds/late.wav"), nullptr);
    EXPECT_FALSE(sounds.getSound("data/sounds/late.wav")->isLoaded());
    write("data/sounds/late.wav", toneWav(0.2));
    CerrCapture err;
    sounds.addSound("data/sounds/late.wav");
    EXPECT_EQ(err.text(), "");
    EXPECT_FALSE(sounds.getSound("data/sounds/late.wav")->isLoaded());
    EXPECT_EQ(sounds.count(), 2u);
    EXPECT_EQ(sounds.getSound("data/sounds/unlisted.wav"), nullptr);
    sounds.play("data/sounds/unlisted.wav"); // nothing happens
}

TEST_F(GsoundsTest, AddMusicReplacesEveryEntryOfItsPath)
{
    addQuietly("data/sounds/tune.wav"); // first as an effect
    addQuietly("data/sounds/short.wav");
    // Two entries before and two after: the effect made from tune.wav gives way to the stream,
    // while short.wav stays.
    addQuietly("data/sounds/tune.wav", true);
    EXPECT_EQ(sounds.count(), 2u);
    ASSERT_NE(sounds.getSound("data/sounds/tune.wav"), nullptr);
    EXPECT_EQ(sounds.getSound("data/sounds/tune.wav")->getType(), "music");
    EXPECT_FALSE(sounds.getSound("data/sounds/tune.wav")->isPlaying()) << "addMusic does not start it";

    // Without the music switch the tune would start paused and isPlaying would be false.
    sounds.activeZik(true);
    sounds.play("data/sounds/tune.wav");
    EXPECT_TRUE(sounds.getSound("data/sounds/tune.wav")->isPlaying());
    // Adding the path again while it plays puts a fresh, silent entry in its place, so the entry
    // has to be looked up again after addMusic.
    addQuietly("data/sounds/tune.wav", true);
    EXPECT_EQ(sounds.count(), 2u);
    EXPECT_FALSE(sounds.getSound("data/sounds/tune.wav")->isPlaying()) << "the new stream waits for play";
}

TEST_F(GsoundsTest, SwitchesGateEffectsAndMusic)
{
    addQuietly("data/sounds/long.wav");
    addQuietly("data/sounds/tune.wav", true);
    // Both pointers are taken after the last add, and the list does not change again in this test.
    Sound* effect = sounds.getSound("data/sounds/long.wav");
    Sound* tune = sounds.getSound("data/sounds/tune.wav");

    // Neither switch has been turned on yet. The two kinds differ here: an effect is dropped, a
    // tune is started in the paused state so that it can be resumed later.
    sounds.play("data/sounds/long.wav");
    EXPECT_FALSE(effect->isPlaying()) << "effects are skipped while off";
    sounds.play("data/sounds/tune.wav");
    EXPECT_FALSE(tune->isPlaying());
    EXPECT_TRUE(tune->isChannelPaused()) << "music still starts, paused";

    // The argument says whether music may sound: true resumes it, false would pause it.
    // pauseSounds reads its argument the same way.
    sounds.pauseMusic(true);
    EXPECT_TRUE(tune->isPlaying());

    sounds.active(true);
    sounds.play("data/sounds/long.wav");
    EXPECT_TRUE(effect->isPlaying());
    sounds.getSound("data/sounds/long.wav")->setPos(Vector3D(1, 2, 3).toLeft());
    // The form with extra numbers must start the effect as well; the resulting position or volume
    // is not checked.
    sounds.play("data/sounds/long.wav", 1, 2, 15);
    EXPECT_TRUE(effect->isPlaying());
}

TEST_F(GsoundsTest, PausedEffectsStayPausedUntilResumed)
{
    sounds.active(true);
    addQuietly("data/sounds/long.wav");
    addQuietly("data/sounds/tune.wav", true);
    sounds.activeZik(true);
    sounds.play("data/sounds/tune.wav");
    Sound* effect = sounds.getSound("data/sounds/long.wav");
    sounds.play("data/sounds/long.wav");
    ASSERT_TRUE(effect->isPlaying());

    // Pauses the effects alone. The pause also holds for a play that comes later, until
    // pauseSounds(true) lifts it.
    sounds.pauseSounds(false);
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_TRUE(effect->isChannelPaused());
    EXPECT_TRUE(sounds.getSound("data/sounds/tune.wav")->isPlaying()) << "music is not an effect";

    sounds.play("data/sounds/long.wav");
    EXPECT_TRUE(effect->isChannelPaused()) << "a new play waits too";
    sounds.pauseSounds(true);
    EXPECT_TRUE(effect->isPlaying());
}

TEST_F(GsoundsTest, StopMusicRemovesEveryStream)
{
    addQuietly("data/sounds/short.wav");
    addQuietly("data/sounds/tune.wav", true);
    addQuietly("data/sounds/tune2.wav", true);
    ASSERT_EQ(sounds.count(), 3u);
    // Three entries become one: both streams leave the list, the effect stays.
    sounds.stopMusic();
    EXPECT_EQ(sounds.count(), 1u);
    EXPECT_EQ(sounds.getSound("data/sounds/tune.wav"), nullptr);
    EXPECT_EQ(sounds.getSound("data/sounds/tune2.wav"), nullptr);
    EXPECT_NE(sounds.getSound("data/sounds/short.wav"), nullptr);

    addQuietly("data/sounds/chat.wav");
    sounds.freeSound("data/sounds/short.wav");
    EXPECT_EQ(sounds.getSound("data/sounds/short.wav"), nullptr);
    EXPECT_NE(sounds.getSound("data/sounds/chat.wav"), nullptr);
    sounds.freeAll();
    EXPECT_EQ(sounds.count(), 0u);
}

TEST_F(GsoundsTest, ReinitialiserLeavesAnEmptyList)
{
    addQuietly("data/sounds/short.wav");
    {
        CerrCapture quiet;
        sounds.reinitialiser();
    }
    EXPECT_EQ(sounds.count(), 0u);
    EXPECT_EQ(sounds.getSound("data/sounds/short.wav"), nullptr);
    // The manager must be usable straight after the restart, so the same path is added again and
    // has to load, not just be listed.
    addQuietly("data/sounds/short.wav");
    EXPECT_TRUE(sounds.getSound("data/sounds/short.wav")->isLoaded());
}

TEST_F(GsoundsTest, SaveWritesTheSwitches)
{
    // The last two of the six numbers are the switches on and music; the first four are carried
    // over. Row one turns "0 1" into "1 0". A file with two numbers is filled up with zeros, and
    // with no file the line starts from 640 480 0 0.
    const struct {
        const char* before;
        bool on, music;
        const char* after;
    } cases[] = {
        {"800 600 1 1 0 1", true, false, "800 600 1 1 1 0"},
        {"1024 768 0 1 1 1", false, false, "1024 768 0 1 0 0"},
        {"800 600", false, true, "800 600 0 0 0 1"},
        {nullptr, true, true, "640 480 0 0 1 1"},
    };
    for (const auto& c : cases) {
        // Clears the result of the row before, otherwise the row without a file would find one.
        fs::remove(dir / "settings.txt");
        if (c.before)
            write("settings.txt", c.before);
        sounds.on = c.on;
        sounds.music = c.music;
        CerrCapture err;
        sounds.save();
        EXPECT_EQ(read("settings.txt"), c.after);
        // The missing file is reported, yet the settings are still written, as the check above
        // shows.
        EXPECT_EQ(err.text(), c.before ? "" : "can't open settings file settings.txt\n");
    }
}

TEST_F(GsoundsTest, PathsOutsideDataAreRefused)
{
    // A real tone beside the data folder, so "outside.wav" is refused for its place and not
    // because the file is absent.
    write("outside.wav", toneWav(0.1));
    for (const char* path : {"outside.wav", "../outside.wav", "data/../outside.wav", "/etc/hostname"}) {
        CerrCapture err;
        sounds.addMusic(path);
        // The added x gives the effect a path of its own; with the same path, addSound would find
        // the music entry and do nothing.
        sounds.addSound(std::string(path) + "x");
        ASSERT_NE(sounds.getSound(path), nullptr);
        EXPECT_FALSE(sounds.getSound(path)->isLoaded()) << path;
        EXPECT_NE(err.text().find("Echec du chargement de la musique"), std::string::npos);
    }
}

// Network threads play the chat sound while the main thread loads, frees and
// restarts: every call goes through the manager's lock.
TEST_F(GsoundsTest, ThreadsMayPlayWhileTheMainThreadChangesTheList)
{
    sounds.active(true);
    addQuietly("data/sounds/chat.wav");
    // Read by the players and written by the main thread, hence atomic. The lambdas hold
    // references to it and to the manager, so the threads must be joined before the test ends.
    std::atomic<bool> stop{false};
    std::vector<std::thread> players;
    for (int t = 0; t < 3; ++t)
        players.emplace_back([&] {
            // The chat entry can vanish during a restart; play then meets an unlisted path, which
            // does nothing.
            while (!stop)
                sounds.play("data/sounds/chat.wav");
        });
    {
        CerrCapture quiet;
        for (int i = 0; i < 20; ++i) {
            sounds.addSound("data/sounds/short.wav");
            {
                // Held across lookup, setPos and play, so the entry can't be freed or replaced
                // between them. play is called with the lock already held, so the same thread must
                // be able to take it again.
                auto lock = sounds.lockSounds();
                if (Sound* s = sounds.getSound("data/sounds/short.wav")) {
                    s->setPos(Vector3D(i, 0, 0).toLeft());
                    sounds.play("data/sounds/short.wav", 1, 2, 15);
                }
            }
            sounds.freeSound("data/sounds/short.wav");
            // Restarts at i = 0, 5, 10 and 15. Each empties the list, so the chat sound is added
            // again, and the final check can rely on it.
            if (i % 5 == 0) {
                sounds.reinitialiser();
                sounds.addSound("data/sounds/chat.wav");
            }
        }
    }
    // Must come before the joins: the players loop until they see it.
    stop = true;
    for (auto& t : players)
        t.join();
    EXPECT_NE(sounds.getSound("data/sounds/chat.wav"), nullptr);
}

// The runtime directory the build assembles holds every effect the game loads
// and the music tunes, and each one loads.
TEST(GsoundsAssets, EveryGeneratedSoundLoads)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    const fs::path old = fs::current_path();
    fs::current_path(ORVANE_RUNTIME_DIR);
    Gsounds sounds;
    // Opened before the start-up and kept to the end, so the search for "Echec" below covers the
    // effects and the tunes alike.
    CerrCapture err;
    sounds.initialiser();
    sounds.loads();
    for (const std::string& path : Gsounds::effectNames()) {
        Sound* s = sounds.getSound(path);
        ASSERT_NE(s, nullptr) << path;
        EXPECT_TRUE(s->isLoaded()) << path;
        EXPECT_GT(s->getLength(), 20u) << path;
    }
    // Tunes are found by listing the folder, not by a fixed list. An empty folder would pass the
    // loop without a check, so the count is tested afterwards.
    int tunes = 0;
    for (const auto& entry : fs::directory_iterator("data/sounds/music")) {
        const std::string path = "data/sounds/music/" + entry.path().filename().string();
        sounds.addMusic(path);
        EXPECT_TRUE(sounds.getSound(path)->isLoaded()) << path;
        ++tunes;
    }
    EXPECT_GE(tunes, 3);
    EXPECT_EQ(err.text().find("Echec"), std::string::npos) << err.text();
    sounds.fermer();
    fs::current_path(old);
}
