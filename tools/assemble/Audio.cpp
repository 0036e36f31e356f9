/*
 * Encodes and decodes sound through libsndfile without touching the disk. memoryIo hands the
 * library a set of callbacks that treat a MemoryFile, a string plus a position, as its file.
 * encode writes mono samples that way for both encoders, and decodeAudio reads bytes back into
 * samples. encodeMp3 uses the two together: it decodes its own output and falls back to WAV when
 * that gives no samples.
 */
#include "assemble/Audio.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace assemble {

namespace {

// libsndfile reading from and writing to a string in memory.
struct MemoryFile
{
    std::string bytes;
    sf_count_t pos = 0;
};

sf_count_t memLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t memSeek(sf_count_t offset, int whence, void* user)
{
    MemoryFile& f = *static_cast<MemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = f.pos;
    else if (whence == SEEK_END)
        base = static_cast<sf_count_t>(f.bytes.size());
    const sf_count_t target = base + offset;
    if (target < 0)
        return -1;
    // A position past the end is allowed: memRead then returns 0, and memWrite fills the gap with
    // zero bytes.
    f.pos = target;
    return f.pos;
}

sf_count_t memRead(void* ptr, sf_count_t count, void* user)
{
    MemoryFile& f = *static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(f.bytes.size());
    if (f.pos >= size || count <= 0)
        return 0;
    const sf_count_t n = std::min(count, size - f.pos);
    std::memcpy(ptr, f.bytes.data() + f.pos, static_cast<size_t>(n));
    f.pos += n;
    return n;
}

sf_count_t memWrite(const void* ptr, sf_count_t count, void* user)
{
    MemoryFile& f = *static_cast<MemoryFile*>(user);
    if (count <= 0)
        return 0;
    // The string grows only when the write passes its end, so libsndfile can seek back and patch a
    // header: 4 bytes at position 4 of a 100-byte file leave its size at 100.
    const size_t end = static_cast<size_t>(f.pos + count);
    if (f.bytes.size() < end)
        f.bytes.resize(end, '\0');
    std::memcpy(&f.bytes[static_cast<size_t>(f.pos)], ptr, static_cast<size_t>(count));
    f.pos += count;
    return count;
}

sf_count_t memTell(void* user)
{
    return static_cast<MemoryFile*>(user)->pos;
}

SF_VIRTUAL_IO memoryIo()
{
    SF_VIRTUAL_IO io{};
    io.get_filelen = memLength;
    io.seek = memSeek;
    io.read = memRead;
    io.write = memWrite;
    io.tell = memTell;
    return io;
}

// Empty when libsndfile refuses the format.
std::string encode(const Audio& audio, int format)
{
    MemoryFile file;
    SF_VIRTUAL_IO io = memoryIo();
    SF_INFO info{};
    info.samplerate = audio.rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!out)
        return {};
    const sf_count_t frames = static_cast<sf_count_t>(audio.samples.size());
    const sf_count_t written = sf_writef_float(out, audio.samples.data(), frames);
    // Closing finishes the file, header included, so bytes is complete only after sf_close.
    if (sf_close(out) != 0 || written != frames)
        return {};
    return file.bytes;
}

} // namespace

bool decodeAudio(const std::string& bytes, Audio& audio, int* channels)
{
    MemoryFile file;
    file.bytes = bytes;
    SF_VIRTUAL_IO io = memoryIo();
    SF_INFO info{};
    SNDFILE* in = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!in)
        return false;
    if (info.channels < 1) {
        sf_close(in);
        return false;
    }
    audio.rate = info.samplerate;
    audio.samples.clear();
    // Holds 4096 frames of interleaved channels. The loop keeps the first channel of each frame:
    // in stereo, frame 2 is taken from block[4].
    std::vector<float> block(4096 * static_cast<size_t>(info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(in, block.data(), 4096);
        if (got <= 0)
            break;
        for (sf_count_t i = 0; i < got; ++i)
            audio.samples.push_back(block[static_cast<size_t>(i * info.channels)]);
    }
    // The samples are already reduced to one channel, so the file's own channel count goes out
    // separately.
    if (channels)
        *channels = info.channels;
    sf_close(in);
    return true;
}

std::string encodeWav(const Audio& audio)
{
    return encode(audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

std::string encodeMp3(const Audio& audio)
{
    std::string mp3 = encode(audio, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    Audio check;
    if (!mp3.empty() && decodeAudio(mp3, check) && !check.samples.empty())
        return mp3;
    return encodeWav(audio);
}

} // namespace assemble
