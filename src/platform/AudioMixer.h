#ifndef ORVANE_PLATFORM_AUDIOMIXER_H
#define ORVANE_PLATFORM_AUDIOMIXER_H

#include "platform/AudioClip.h"
#include "platform/SoundFile.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ALCdevice_struct;
struct ALCcontext_struct;

// A point or direction in the game's sound axes: y up, left-handed (looking
// along +z with y up, +x is on the right). Vector3D::toLeft gives these axes
// from the world's z-up axes.
struct AudioVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Names one play of a clip on one voice. A handle outlives its play safely:
// once the voice is reused every operation on the old handle does nothing.
struct VoiceHandle
{
    int index = -1;
    unsigned int serial = 0;
    bool valid() const { return index >= 0; }
};

// The game's sound output on OpenAL: a fixed set of voices, effects loaded
// whole, music streamed and refilled by a background thread, flat plays at the
// listener and positioned plays with linear roll-off between a near distance
// (full volume) and a far distance (silence), one listener, pause and a
// master volume.
//
// Without an audio device (open() answered false) everything still works and
// files are still read, so lengths and failures are the same, but nothing is
// heard and play() hands back invalid handles.
//
// Every operation is thread-safe. OpenAL's current context belongs to the
// whole process, so only one mixer is open at a time.
class AudioMixer
{
public:
    static constexpr int kDefaultVoices = 32;
    static constexpr int kStreamBuffers = 4;
    static constexpr std::size_t kStreamFrames = 4096;
    // Longest effect kept in memory (about six minutes at 44.1 kHz).
    static constexpr std::size_t kMaxEffectFrames = std::size_t(1) << 24;

    AudioMixer() = default;
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Opens the default output device with this many voices. False when no
    // device opens: the mixer then runs silent. With `quiet`, what the system
    // sound libraries print on the error stream while they look for a device
    // is dropped (only do this while no other thread writes there).
    bool open(int voices = kDefaultVoices, bool quiet = false);
    void close();
    bool isOpen() const;
    int voiceCount() const;

    // Loads a whole file as an effect, mixed down to mono so that it can be
    // placed in space. Null with a reason in `error` when the file cannot be
    // read or holds no sound.
    std::unique_ptr<AudioClip> loadEffect(const std::string& path, std::string& error);
    // Checks that a file can be read and makes a clip that streams it from
    // disk at each play; a looping stream starts over at its end for ever.
    std::unique_ptr<AudioClip> openStream(const std::string& path, bool loop, std::string& error);

    // Starts a clip on a free voice, from its beginning, at the listener
    // (head-relative, position 0). When every voice is busy the oldest effect
    // is cut. A stream plays on one voice at a time: playing it again restarts
    // it. With `paused` the voice waits for setPaused(false) before sounding.
    VoiceHandle play(AudioClip& clip, bool paused);
    // Placement of an effect's voice; streams always play at the listener.
    void setPosition(VoiceHandle voice, AudioVector position);
    void setHeadRelative(VoiceHandle voice, bool relative);
    // Full volume within nearDistance, falling linearly to silence at
    // farDistance and beyond.
    void setDistances(VoiceHandle voice, float nearDistance, float farDistance);
    void setPaused(VoiceHandle voice, bool paused);
    void stop(VoiceHandle voice);
    // The voice is sounding now (started, not paused, not finished).
    bool isPlaying(VoiceHandle voice) const;
    // The voice holds its play, paused.
    bool isPaused(VoiceHandle voice) const;

    void setListener(AudioVector position, AudioVector forward, AudioVector up);
    // 0 silences everything, 1 is full volume.
    void setMasterVolume(float volume);
    float masterVolume() const;

    // Refills the music streams; the mixer's own thread does it as well.
    void update();

private:
    friend class AudioClip;

    struct Voice
    {
        unsigned int source = 0;
        unsigned int serial = 0;
        AudioClip* clip = nullptr;
        bool started = false;
        bool paused = false;
        unsigned long long order = 0;
        std::unique_ptr<SoundFile> stream;
        unsigned int buffers[kStreamBuffers] = {};
        bool streamEnded = false;
        bool streamLoop = false;
    };

    // Called by a clip's destructor.
    void forget(AudioClip* clip);

    Voice* voiceFor(VoiceHandle handle);
    const Voice* voiceFor(VoiceHandle handle) const;
    int sourceState(const Voice& voice) const;
    bool finished(const Voice& voice) const;
    void release(Voice& voice);
    bool fillStreamBuffer(Voice& voice, unsigned int buffer);
    void refill(Voice& voice);
    void refillAll();
    void streamLoop();
    void applyListener();
    void closeLocked();

    mutable std::mutex m_mutex;
    ALCdevice_struct* m_device = nullptr;
    ALCcontext_struct* m_context = nullptr;
    std::vector<Voice> m_voices;
    std::vector<AudioClip*> m_clips;
    unsigned long long m_playCount = 0;
    float m_volume = 1.0f;
    AudioVector m_listener;
    AudioVector m_forward{0.0f, 0.0f, 1.0f};
    AudioVector m_up{0.0f, 1.0f, 0.0f};

    std::thread m_streamer;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

#endif
