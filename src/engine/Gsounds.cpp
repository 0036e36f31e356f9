/*
 * Holds effects and music in one list, loads them with a shared mixer and plays them by path. A
 * recursive mutex guards the list and is also handed to each sound, so a method holding it can
 * call another that locks it again. Two switches, one for effects and one for music, decide what
 * is heard, and the toggles write them to the settings file. The mixer has to be created before
 * sounds are added, and sounds are dropped before it is.
 */
#include "engine/Gsounds.h"

#include "engine/Settings.h"
#include "platform/AudioMixer.h"

#include <algorithm>
#include <iostream>

namespace {

AudioVector toAudio(const Vector3D& v)
{
    return AudioVector{static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z)};
}

constexpr int kChannels = 32;

} // namespace

const std::vector<std::string>& Gsounds::effectNames()
{
    // The lambda runs once, on the first call, even if several threads arrive together; later
    // calls return the same list.
    static const std::vector<std::string> names = [] {
        const char* const files[] = {
            "jump1.wav", "jump2.wav", "hurt.wav", "orvane_die.wav", "orvane_punch.wav", "orvane_punch2.wav",
            "orvane_punch3.wav", "rollo_turbo.wav", "rollo_attack.wav", "rolloG_attack.wav", "rolloG_attack2.wav",
            "nova.wav", "bubble.wav", "tremblement.wav", "sifflement.wav", "sifflement2.wav", "bonus.mp3",
            "rubis.wav", "secret.wav", "bonusnova.wav", "reload.wav", "bonusboost.wav", "button.wav",
            "mechanic.wav", "mechanic2s.wav", "champi.wav", "goutte.wav", "futuristic_wave.mp3", "glow1.wav",
            "glow2.wav", "vie.wav", "explosion.wav", "explosion1.wav", "walkdirt1.wav", "walkdirt2.wav",
            "walkdirt3.wav", "walkdirt4.wav", "walkwood1.wav", "walkwood2.wav", "walkrock1.wav", "walkrock2.wav",
            "walkmetal1.wav", "walkmetal2.wav", "walkwater1.wav", "walkwater2.wav", "swimwater1.wav",
            "watermove.wav", "bouton.wav", "back.wav", "cursor.wav", "chat.wav", "forest.wav", "water.wav",
            "acqua.wav", "eau.wav", "world_gate.wav", "beach.mp3", "seagull.mp3", "OOT_Fire.wav", "gate_open.wav",
            "mushroom.wav", "monstre_hurt.wav", "monstre_hurt2.wav", "monstre_die.wav", "monstre_pull.wav",
            "zombie_die.wav", "zombie_attack.wav", "zombie_groan.wav", "zombie_groan2.wav", "bird_hurt.wav",
            "bird_die.wav", "slimjump.wav", "bounce.wav",
            // The slimes' and the slime king's cries: their classes only play
            // sounds this list has loaded.
            "slimpull.wav", "slimhurt.wav", "slimdie.wav", "kingslimdie.wav"};
        std::vector<std::string> paths;
        for (const char* file : files)
            paths.push_back(std::string(kSoundDir) + file);
        return paths;
    }();
    return names;
}

Gsounds::Gsounds() = default;

Gsounds::~Gsounds()
{
    fermer();
}

void Gsounds::initialiser()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    initialiserLocked();
}

// The caller must hold m_mutex. The mixer object is kept even when no device opens, so a non-null
// m_system does not mean that sound can be heard; isAudible() checks both.
void Gsounds::initialiserLocked()
{
    if (m_system)
        return;
    m_system.reset(new AudioMixer);
    // Without a device the game says so once and stays silent for the rest
    // of the run: restarts do not look for one again.
    if (m_noDevice)
        return;
    if (!m_system->open(kChannels, true)) {
        std::cerr << "No audio device could be opened: the game runs without sound." << std::endl;
        m_noDevice = true;
    }
}

void Gsounds::fermer()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    fermerLocked();
}

void Gsounds::fermerLocked()
{
    // The sounds were loaded with a pointer to the mixer, so they are destroyed while it still
    // exists.
    m_sounds.clear();
    m_system.reset();
}

void Gsounds::reinitialiser()
{
    // One lock covers both steps, so no other thread finds the mixer gone in between. The sound
    // list is empty afterwards and must be filled again.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    fermerLocked();
    initialiserLocked();
}

void Gsounds::loads()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const std::string& path : effectNames())
        addSound(path);
}

void Gsounds::addSound(const std::string& chemin)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A path already listed is left as it is, whether it was added as an effect or as music.
    for (const auto& sound : m_sounds)
        if (sound->getChemin() == chemin)
            return;
    std::unique_ptr<Sound> sound(new Sound);
    sound->setLock(&m_mutex);
    sound->loadSound(chemin, m_system.get());
    m_sounds.push_back(std::move(sound));
}

void Gsounds::addMusic(const std::string& chemin)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Unlike addSound(), this replaces an entry with the same path, so the track is loaded afresh.
    // erase() returns the next valid iterator, which is why the loop advances only in the other
    // branch.
    for (auto it = m_sounds.begin(); it != m_sounds.end();) {
        if ((*it)->getChemin() == chemin) {
            (*it)->pause(false);
            it = m_sounds.erase(it);
        } else {
            ++it;
        }
    }
    std::unique_ptr<Sound> sound(new Sound);
    sound->setLock(&m_mutex);
    sound->loadMusic(chemin, m_system.get());
    m_sounds.push_back(std::move(sound));
}

// The caller must hold m_mutex. A name that is not in the list does nothing. Effects are skipped
// while switched off, whereas music is still started so that it can be resumed later.
void Gsounds::playLocked(const std::string& nom, bool positioned, int dmin, int dmax)
{
    for (const auto& sound : m_sounds) {
        if (sound->getChemin() != nom)
            continue;
        if (sound->getType() == "music") {
            // Music started while switched off waits, paused, for pauseMusic(true).
            if (!music)
                sound->pause(false);
        } else if (!on) {
            continue;
        }
        if (positioned)
            sound->play(1, dmin, dmax);
        else
            sound->play();
    }
}

void Gsounds::play(const std::string& nom)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    playLocked(nom, false, 0, 0);
}

// The relative flag is ignored: a positioned sound is played with 1 in its place.
void Gsounds::play(const std::string& nom, int /*rel*/, int dmin, int dmax)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    playLocked(nom, true, dmin, dmax);
}

void Gsounds::playAt(const std::string& nom, Vector3D monde, int dmin, int dmax)
{
    // The lock is held from setting the position to playing, so another thread cannot move the
    // sound in between. The position goes through toLeft() here, while update() hands the
    // listener's vectors on unchanged.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Sound* sound = getSound(nom);
    if (sound == nullptr)
        return;
    sound->setPos(monde.toLeft());
    playLocked(nom, true, dmin, dmax);
}

// The list keeps ownership: the pointer is valid only until the entry is erased, by freeSound(),
// stopMusic(), freeAll(), fermer() or addMusic() on the same path.
Sound* Gsounds::getSound(const std::string& chemin)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const auto& sound : m_sounds)
        if (sound->getChemin() == chemin)
            return sound.get();
    return nullptr;
}

void Gsounds::update(Vector3D listener, Vector3D velocity, Vector3D forward, Vector3D up)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Stored before the mixer is checked, so the getters answer even without one. The velocity is
    // kept but not passed to the mixer.
    m_listener = listener;
    m_velocity = velocity;
    m_forward = forward;
    m_up = up;
    if (!m_system)
        return;
    m_system->setListener(toAudio(listener), toAudio(forward), toAudio(up));
    m_system->update();
}

Vector3D Gsounds::getListener() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_listener;
}

Vector3D Gsounds::getForward() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_forward;
}

Vector3D Gsounds::getUp() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_up;
}

bool Gsounds::basculerSon()
{
    const bool v = !on;
    on = v;
    // The new state is passed as it is, because pause(true) resumes and pause(false) halts.
    pauseSounds(v);
    save();
    return v;
}

bool Gsounds::basculerMusique()
{
    const bool v = !music;
    music = v;
    pauseMusic(v);
    save();
    return v;
}

void Gsounds::pauseSounds(bool p)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const auto& sound : m_sounds)
        if (sound->getType() != "music")
            sound->pause(p);
}

void Gsounds::pauseMusic(bool p)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const auto& sound : m_sounds)
        if (sound->getType() == "music")
            sound->pause(p);
}

void Gsounds::freeSound(const std::string& chemin)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Erases the first match only, and an unknown path is ignored.
    const auto it = std::find_if(m_sounds.begin(), m_sounds.end(),
                                 [&](const std::unique_ptr<Sound>& s) { return s->getChemin() == chemin; });
    if (it != m_sounds.end())
        m_sounds.erase(it);
}

// Removes the tracks from the list instead of pausing them, so playing one again needs addMusic()
// first.
void Gsounds::stopMusic()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sounds.erase(std::remove_if(m_sounds.begin(), m_sounds.end(),
                                  [](const std::unique_ptr<Sound>& s) { return s->getType() == "music"; }),
                   m_sounds.end());
}

void Gsounds::freeAll()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sounds.clear();
}

// Works through the master volume instead of pausing each sound, and does not save the choice,
// unlike basculerSon().
void Gsounds::active(bool a)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    on = a;
    if (m_system)
        m_system->setMasterVolume(a ? 1.0f : 0.0f);
}

void Gsounds::activeZik(bool a)
{
    // Only the switch changes: music already loaded keeps its state until pauseMusic() or its next
    // play.
    music = a;
}

void Gsounds::save()
{
    save(Settings::kFile);
}

void Gsounds::save(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A missing file keeps the defaults for the first four values.
    Settings settings;
    // Read first so that the other settings in the file survive the rewrite; only the two sound
    // switches are replaced.
    settings.read(path);
    settings.son = on ? 1 : 0;
    settings.musique = music ? 1 : 0;
    settings.write(path);
}

bool Gsounds::isAudible() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_system && m_system->isOpen();
}

std::size_t Gsounds::count() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_sounds.size();
}
