#ifndef ORVANE_ENGINE_GSOUNDS_H
#define ORVANE_ENGINE_GSOUNDS_H

#include "engine/Sound.h"
#include "engine/Vector3D.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The sound manager: starts and stops the sound output, keeps every loaded
// sound keyed by its file path (effects and music, in order of loading),
// plays them flat or in space, moves the listener with the camera, and holds
// the player's two switches, effects on and music on, which it writes back to
// "settings.txt".
//
// Every operation takes the manager's lock: the multiplayer threads play the
// chat sound while the main thread plays everything else.
class Gsounds
{
public:
    // Effects on, music on. Flipped directly by the pause screen and the
    // menu's audio page; atomic because other threads read them.
    std::atomic<bool> on{false};
    std::atomic<bool> music{false};

    Gsounds();
    ~Gsounds();
    Gsounds(const Gsounds&) = delete;
    Gsounds& operator=(const Gsounds&) = delete;

    // Starts the sound output with 32 voices. Without an audio device the
    // game goes on silent, with one line on the error stream.
    void initialiser();
    // Releases every sound and closes the sound output.
    void fermer();
    // A fresh sound output with no sounds.
    void reinitialiser();
    // Loads the game's fixed list of effects (effectNames()).
    void loads();

    // Loads an effect unless a sound with this path is already listed; a
    // failed load stays listed and is not tried again.
    void addSound(const std::string& chemin);
    // Replaces every sound with this path by the file loaded as a looping
    // music stream. Does not start it.
    void addMusic(const std::string& chemin);

    // Plays every listed sound with this path at the listener. Effects are
    // skipped while `on` is false; music starts paused while `music` is false.
    void play(const std::string& nom);
    // Plays every listed sound with this path at the position last given to
    // it (Sound::setPos): full volume within dmin, silent beyond dmax.
    void play(const std::string& nom, int rel, int dmin, int dmax);
    // Places the sound with this path at a world position (z up; converted
    // to the sound axes here) and plays it there, as one step no other
    // thread can split. Nothing when the path is not listed.
    void playAt(const std::string& nom, Vector3D monde, int dmin, int dmax);
    // The first listed sound with this path, or null. Never loads.
    Sound* getSound(const std::string& chemin);

    // Moves the listener, in the sound axes (world vectors through
    // Vector3D::toLeft). The velocity is kept but the listener never moves
    // with one. Called once per frame.
    void update(Vector3D listener, Vector3D velocity, Vector3D forward, Vector3D up);
    // The listener's place and viewing direction last given to update.
    Vector3D getListener() const;
    Vector3D getForward() const;
    Vector3D getUp() const;

    // true resumes, false pauses every effect (every music stream), and
    // keeps later plays of them paused until resumed.
    void pauseSounds(bool p);
    void pauseMusic(bool p);

    // Releases and removes the first sound with this path.
    void freeSound(const std::string& chemin);
    // Releases and removes every music stream.
    void stopMusic();
    // Releases every sound and empties the list.
    void freeAll();

    // Effects on or off; off also silences the whole output until the next
    // reinitialiser (or active(true)).
    void active(bool a);
    // Music on or off; takes effect at the next play or pauseMusic.
    void activeZik(bool a);
    bool isOn() const { return on; }
    bool isMusicOn() const { return music; }

    // The player's switches: flips effects (music) on or off, pauses or
    // resumes them to match and saves the switches. Answers the new state.
    bool basculerSon();
    bool basculerMusique();

    // Rewrites "settings.txt" (or `path`) with its first four values and the
    // two switches.
    void save();
    void save(const std::string& path);

    // Holds the manager's lock for a getSound, Sound::setPos, play sequence
    // that another thread must not split.
    std::unique_lock<std::recursive_mutex> lockSounds() { return std::unique_lock<std::recursive_mutex>(m_mutex); }

    // The sound output is running and an audio device is open.
    bool isAudible() const;
    std::size_t count() const;

    // The effects loads() adds, in order, as paths under "data/sounds/".
    static const std::vector<std::string>& effectNames();
    // The folder of every effect of effectNames().
    static constexpr const char* kSoundDir = "data/sounds/";

private:
    void fermerLocked();
    void initialiserLocked();
    void playLocked(const std::string& nom, bool positioned, int dmin, int dmax);

    mutable std::recursive_mutex m_mutex;
    std::unique_ptr<AudioMixer> m_system;
    std::vector<std::unique_ptr<Sound>> m_sounds;
    Vector3D m_listener, m_velocity, m_forward, m_up;
    bool m_noDevice = false;
};

#endif
