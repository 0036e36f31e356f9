// Sound files (WAV, MP3 and the rest libsndfile knows) as the game reads them:
// whole for effects, block by block with rewinds for looping music.

#include "platform/SoundFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char path[] = "/tmp/orvane-soundfile-fuzz-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    ::close(fd);

    {
        SoundFile file(path);
        if (file.isOpen()) {
            std::vector<float> mono;
            file.readAllMono(mono, 1 << 18);
            // The stream path: blocks, then start over as a loop does.
            std::vector<float> block(4096 * size_t(file.channels()));
            for (int pass = 0; pass < 2; ++pass) {
                size_t total = 0;
                while (total < (1u << 18)) {
                    const size_t got = file.read(block.data(), 4096);
                    if (got == 0)
                        break;
                    total += got;
                }
                if (!file.rewind())
                    break;
            }
        }
    }
    std::remove(path);
    return 0;
}
