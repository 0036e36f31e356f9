#ifndef ORVANE_ASSEMBLE_AUDIO_H
#define ORVANE_ASSEMBLE_AUDIO_H

#include <string>
#include <vector>

namespace assemble {

// Mono samples in [-1, 1] at a given rate, for generated sounds.
struct Audio
{
    int rate = 22050;
    std::vector<float> samples;

    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

// A 16-bit PCM WAV file.
std::string encodeWav(const Audio& audio);
// An MP3 file. When this libsndfile cannot write MP3, or cannot read back
// what it wrote, the bytes are a WAV file instead, which every reader of the
// game detects by its header whatever the file name says.
std::string encodeMp3(const Audio& audio);
// Decodes any file libsndfile reads; false when it cannot. Used to check
// what the encoders made.
bool decodeAudio(const std::string& bytes, Audio& audio, int* channels = nullptr);

} // namespace assemble

#endif
