// Replays a fuzz target's corpus without libFuzzer: every file of the given
// folders (or the given files) is fed whole, cut at a few lengths and with a
// few bytes flipped, so the ordinary test run keeps the readers honest.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

static void feed(const std::vector<uint8_t>& bytes)
{
    // A copy in its own allocation, so reading one byte past the end is caught.
    std::vector<uint8_t> copy(bytes);
    LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

static int replayFile(const fs::path& path, std::mt19937& random)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int runs = 0;
    feed(bytes);
    ++runs;
    for (size_t cut : {bytes.size() / 4, bytes.size() / 2, bytes.size() * 3 / 4, bytes.size() ? bytes.size() - 1 : 0}) {
        feed(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
        ++runs;
    }
    for (int variant = 0; variant < 8 && !bytes.empty(); ++variant) {
        std::vector<uint8_t> flipped(bytes);
        const int flips = 1 + variant * 2;
        for (int f = 0; f < flips; ++f)
            flipped[random() % flipped.size()] = static_cast<uint8_t>(random());
        feed(flipped);
        ++runs;
    }
    return runs;
}

int main(int argc, char** argv)
{
    std::mt19937 random(20261214);
    int files = 0;
    int runs = 0;
    feed({});
    for (int i = 1; i < argc; ++i) {
        const fs::path root(argv[i]);
        std::vector<fs::path> paths;
        if (fs::is_directory(root)) {
            for (const auto& entry : fs::recursive_directory_iterator(root))
                if (entry.is_regular_file())
                    paths.push_back(entry.path());
        } else if (fs::is_regular_file(root)) {
            paths.push_back(root);
        } else {
            std::fprintf(stderr, "replay: no corpus at %s\n", argv[i]);
            return 1;
        }
        std::sort(paths.begin(), paths.end());
        for (const auto& path : paths) {
            runs += replayFile(path, random);
            ++files;
        }
    }
    if (files == 0) {
        std::fprintf(stderr, "replay: the corpus is empty\n");
        return 1;
    }
    std::printf("replayed %d inputs from %d corpus files\n", runs, files);
    return 0;
}
