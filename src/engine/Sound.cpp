/*
 * Holds one effect or music stream and the voice of its last play, and passes each request on to
 * the mixer. A load releases the old file, then sets loaded only if the new one opened; the plays,
 * and the calls that touch the voice, check that flag first. Position and pause state are kept
 * here as well, so they can be set before a file is loaded and apply to later plays.
 */
#include "engine/Sound.h"

#include "engine/DataPath.h"

#include <chrono>
#include <iostream>

namespace {

long long elapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

AudioVector toAudio(const Vector3D& v)
{
    return AudioVector{static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z)};
}

} // namespace

// free() takes the lock, so a mutex given to setLock must outlive the sound.
Sound::~Sound()
{
    free();
}

// Without a mutex the returned lock is empty and guards nothing. The mutex is recursive because
// the loads call free(), which locks again.
std::unique_lock<std::recursive_mutex> Sound::guard() const
{
    return m_lock ? std::unique_lock<std::recursive_mutex>(*m_lock) : std::unique_lock<std::recursive_mutex>();
}

void Sound::loadSound(const std::string& chemin, AudioMixer* sys)
{
    auto lock = guard();
    const auto start = std::chrono::steady_clock::now();
    free();
    m_type = "son";
    m_chemin = chemin;
    system = sys;
    length = 0;

    std::string error;
    // free() left son null, so the single test below covers a missing mixer, a refused path and a
    // failed load.
    if (system && checkDataPath(chemin, "data/", "sound"))
        son = system->loadEffect(chemin, error);
    if (!son) {
        std::cerr << "Echec du chargement du son " << printable(chemin) << " !" << std::endl;
        return;
    }
    length = son->lengthMs();
    loaded = true;
    std::cerr << "Son " << printable(chemin) << ", " << length << "ms" << "(" << elapsedMs(start) << "ms)."
              << std::endl;
}

// Works as loadSound does, but length stays 0 for a stream.
void Sound::loadMusic(const std::string& chemin, AudioMixer* sys)
{
    auto lock = guard();
    const auto start = std::chrono::steady_clock::now();
    free();
    m_type = "music";
    m_chemin = chemin;
    system = sys;
    length = 0;

    std::string error;
    if (system && checkDataPath(chemin, "data/", "music"))
        son = system->openStream(chemin, true, error);
    if (!son) {
        std::cerr << "Echec du chargement de la musique " << printable(chemin) << " !" << std::endl;
        return;
    }
    loaded = true;
    std::cerr << "Musique " << printable(chemin) << "(" << elapsedMs(start) << "ms)." << std::endl;
}

void Sound::play()
{
    auto lock = guard();
    // loaded is set only with a mixer and a file present, so neither pointer needs its own test.
    if (!loaded)
        return;
    channel = system->play(*son, true);
    // The origin also replaces the stored position, so setPos must be called again before a
    // positioned play elsewhere.
    position = AudioVector{};
    system->setPosition(channel, position);
    system->setHeadRelative(channel, true);
    // The voice starts paused and is released only once it is placed, so it is never heard from
    // the wrong spot.
    if (!paused)
        system->setPaused(channel, false);
}

void Sound::play(int /*rel*/, int dmin, int dmax)
{
    auto lock = guard();
    if (!loaded)
        return;
    channel = system->play(*son, true);
    system->setPosition(channel, position);
    system->setHeadRelative(channel, false);
    system->setDistances(channel, static_cast<float>(dmin), static_cast<float>(dmax));
    if (!paused)
        system->setPaused(channel, false);
}

Vector3D Sound::getPos() const
{
    auto lock = guard();
    return Vector3D(position.x, position.y, position.z);
}

void Sound::setPos(Vector3D v)
{
    auto lock = guard();
    position = toAudio(v);
    velocity = AudioVector{};
    if (system && loaded)
        system->setPosition(channel, position);
}

void Sound::pause(bool p)
{
    auto lock = guard();
    if (system && loaded)
        system->setPaused(channel, !p);
    // Kept even when nothing is loaded, so that the next play starts paused or not accordingly.
    paused = !p;
}

// Path, type, length, position and pause state survive; only the file and its voice are dropped.
void Sound::free()
{
    auto lock = guard();
    son.reset();
    loaded = false;
    channel = VoiceHandle{};
}

unsigned int Sound::getLength() const
{
    auto lock = guard();
    return length;
}

bool Sound::isLoaded() const
{
    auto lock = guard();
    return loaded;
}

bool Sound::isPaused() const
{
    auto lock = guard();
    return paused;
}

bool Sound::isPlaying() const
{
    auto lock = guard();
    return system && loaded && system->isPlaying(channel);
}

bool Sound::isChannelPaused() const
{
    auto lock = guard();
    return system && loaded && system->isPaused(channel);
}
