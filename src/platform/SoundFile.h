#ifndef ORVANE_PLATFORM_SOUNDFILE_H
#define ORVANE_PLATFORM_SOUNDFILE_H

#include <cstddef>
#include <string>
#include <vector>

struct sf_private_tag;

// One sound file opened for reading (WAV, MP3 and whatever else libsndfile
// knows), decoded to interleaved floats in [-1, 1].
class SoundFile
{
public:
    // Files with more channels or odd rates are refused as unusable.
    static constexpr int kMaxChannels = 8;
    static constexpr int kMinRate = 1000;
    static constexpr int kMaxRate = 192000;

    explicit SoundFile(const std::string& path);
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    // Why the file could not be opened; empty when it is open.
    const std::string& error() const { return m_error; }
    int channels() const { return m_channels; }
    int rate() const { return m_rate; }

    // Reads up to `frames` frames into `out` (room for frames * channels()
    // floats). Answers the frames read, 0 at the end of the file or on error.
    std::size_t read(float* out, std::size_t frames);
    // Back to the first frame; false when the file cannot seek.
    bool rewind();

    // Reads the whole file as mono (channels averaged), at most maxFrames
    // frames: the frame count in the header is not trusted (an MP3's is an
    // estimate), the file is read to its end.
    bool readAllMono(std::vector<float>& mono, std::size_t maxFrames);

private:
    sf_private_tag* m_file = nullptr;
    std::string m_error;
    int m_channels = 0;
    int m_rate = 0;
};

#endif
