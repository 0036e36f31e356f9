#ifndef ORVANE_ENGINE_GSOUNDS_H
#define ORVANE_ENGINE_GSOUNDS_H

// Sound manager keyed by path: effects and music, flat or positioned.
class Gsounds
{
public:
    Gsounds() = default;
    Gsounds(const Gsounds&) = delete;
    Gsounds& operator=(const Gsounds&) = delete;

    // Starts the sound system with 32 channels.
    void initialiser();
    // Releases every sound and closes the sound system.
    void fermer();
    // Switches effects, respectively music, on or off.
    void active(bool on) { m_on = on; }
    void activeZik(bool on) { m_music = on; }
    bool isOn() const { return m_on; }
    bool isMusicOn() const { return m_music; }

private:
    bool m_on = false;
    bool m_music = false;
};

#endif
