#ifndef ORVANE_PLATFORM_AUDIOCLIP_H
#define ORVANE_PLATFORM_AUDIOCLIP_H

#include <string>

class AudioMixer;

// One loaded sound of the mixer: an effect decoded whole into memory, or a
// music file streamed from disk while it plays. Made by AudioMixer; it must be
// destroyed before its mixer. Destroying it stops every voice playing it.
class AudioClip
{
public:
    enum class Kind { Effect, Stream };

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    Kind kind() const { return m_kind; }
    const std::string& path() const { return m_path; }
    // Length in milliseconds of an effect; 0 for a stream.
    unsigned int lengthMs() const { return m_lengthMs; }
    bool loops() const { return m_loop; }

private:
    friend class AudioMixer;
    AudioClip(AudioMixer* mixer, Kind kind, const std::string& path) : m_mixer(mixer), m_kind(kind), m_path(path) {}

    AudioMixer* m_mixer;
    Kind m_kind;
    std::string m_path;
    unsigned int m_lengthMs = 0;
    bool m_loop = false;
    unsigned int m_buffer = 0; // the effect's samples on the device; 0 when silent
};

#endif
