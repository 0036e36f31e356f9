/*
 * Decodes a sound file through libsndfile, as interleaved float frames or as one mono vector. The
 * constructor leaves either an open handle with an accepted layout, or a null one and a reason in
 * m_error; the other methods test that handle first. Reads share one file position, so a second
 * pass needs rewind().
 */
#include "platform/SoundFile.h"

#include <sndfile.h>

#include <algorithm>

#include <sys/stat.h>

SoundFile::SoundFile(const std::string& path)
{
    SF_INFO info{};
    // Only regular files: a pipe or device in a sound's place would block or never end.
    struct stat st;
    // A failed stat falls through, so that sf_open gives the reason.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        m_error = "not a regular file";
        return;
    }
    m_file = sf_open(path.c_str(), SFM_READ, &info);
    if (!m_file) {
        m_error = sf_strerror(nullptr);
        return;
    }
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < kMinRate ||
        info.samplerate > kMaxRate) {
        m_error = "unsupported layout (" + std::to_string(info.channels) + " channels at " +
                  std::to_string(info.samplerate) + " Hz)";
        // Nulling the handle keeps the destructor from closing it twice.
        sf_close(m_file);
        m_file = nullptr;
        return;
    }
    m_channels = info.channels;
    m_rate = info.samplerate;
}

SoundFile::~SoundFile()
{
    if (m_file)
        sf_close(m_file);
}

std::size_t SoundFile::read(float* out, std::size_t frames)
{
    if (!m_file || frames == 0)
        return 0;
    const sf_count_t got = sf_readf_float(m_file, out, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool SoundFile::rewind()
{
    return m_file && sf_seek(m_file, 0, SEEK_SET) == 0;
}

bool SoundFile::readAllMono(std::vector<float>& mono, std::size_t maxFrames)
{
    mono.clear();
    if (!m_file)
        return false;
    const std::size_t chunk = 4096;
    std::vector<float> block(chunk * static_cast<std::size_t>(m_channels));
    while (mono.size() < maxFrames) {
        // With maxFrames at 5000 the blocks ask for 4096, then 904; a longer file is cut there and
        // still returns true.
        const std::size_t want = std::min(chunk, maxFrames - mono.size());
        const std::size_t got = read(block.data(), want);
        if (got == 0)
            break;
        for (std::size_t f = 0; f < got; ++f) {
            float sum = 0.0f;
            for (int c = 0; c < m_channels; ++c)
                sum += block[f * static_cast<std::size_t>(m_channels) + static_cast<std::size_t>(c)];
            // The average, not the sum, keeps the level: 0.5 and 0.3 give 0.4.
            mono.push_back(sum / static_cast<float>(m_channels));
        }
    }
    return true;
}
