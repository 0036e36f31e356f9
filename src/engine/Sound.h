#ifndef ORVANE_ENGINE_SOUND_H
#define ORVANE_ENGINE_SOUND_H

#include "engine/Vector3D.h"
#include "platform/AudioMixer.h"

#include <memory>
#include <mutex>
#include <string>

// One sound file of the sound manager: a short effect ("son") played flat or
// in space, or a looping music stream ("music").
class Sound
{
public:
    Sound() = default;
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Loads an effect; one line on the error stream says how it went.
    void loadSound(const std::string& chemin, AudioMixer* system);
    // Loads a music stream that loops for ever; one line on the error stream.
    void loadMusic(const std::string& chemin, AudioMixer* system);

    // Plays at the listener, centred, at full volume.
    void play();
    // Plays at the position last given to setPos: full volume within dmin,
    // silent beyond dmax world units. `rel` is kept for callers; they pass 1.
    void play(int rel, int dmin, int dmax);
    // Position of the next positioned play, in the sound axes (callers pass
    // world positions through Vector3D::toLeft). Moves the last play too.
    void setPos(Vector3D v);
    // The position last given to setPos, in the sound axes.
    Vector3D getPos() const;
    // true resumes the last play; false pauses it and keeps later plays
    // paused until the next pause(true).
    void pause(bool p);
    // Releases the loaded file; the sound stays as an unloaded entry.
    void free();

    unsigned int getLength() const;
    // Path and type are set by the loads only, which run under the lock.
    const std::string& getChemin() const { return m_chemin; }
    const std::string& getType() const { return m_type; }
    bool isLoaded() const;
    bool isPaused() const;
    // The last play is sounding now; holds paused.
    bool isPlaying() const;
    bool isChannelPaused() const;

    // The sound manager's lock: taken by every operation when set.
    void setLock(std::recursive_mutex* lock) { m_lock = lock; }

private:
    std::unique_lock<std::recursive_mutex> guard() const;

    std::string m_chemin;
    std::string m_type = "son";
    unsigned int length = 0;
    bool loaded = false;
    std::unique_ptr<AudioClip> son;
    AudioMixer* system = nullptr;
    VoiceHandle channel;
    AudioVector position;
    AudioVector velocity;
    bool paused = false;
    std::recursive_mutex* m_lock = nullptr;
};

#endif
