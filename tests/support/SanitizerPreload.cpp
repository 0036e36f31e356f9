/*
 * Works out which libraries a sanitized program needs preloaded and restarts the program with
 * them. sanitizerPreload finds the sanitizer's runtime among the files mapped into this process,
 * then a driver to go with it; preloadGlDriver puts both in LD_PRELOAD and replaces the process.
 * An environment marker carries over to the new run and tells it that the restart has been done.
 */
#include "support/SanitizerPreload.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_PRELOAD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_PRELOAD_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ORVANE_PRELOAD_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVANE_PRELOAD_TSAN 1
#endif
#endif

namespace fs = std::filesystem;

namespace orvane::test {

namespace {
// Set for the run that has the driver preloaded, so that it does not start
// itself a third time once it took LD_PRELOAD out.
const char* const kPreloaded = "ORVANE_GL_DRIVER_PRELOADED";
} // namespace

std::optional<std::string> sanitizerPreload()
{
#if defined(ORVANE_PRELOAD_ASAN) || defined(ORVANE_PRELOAD_TSAN)
#ifdef ORVANE_PRELOAD_TSAN
    const char* const runtimeName = "/libtsan.so";
#else
    const char* const runtimeName = "/libasan.so";
#endif
    if (std::getenv("LD_PRELOAD"))
        return std::nullopt; // whoever set it knows better
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::string runtime;
    while (std::getline(maps, line)) {
        // The columns before the path in a maps line hold no slash, so the first one starts the
        // path. Searching for the name without its end also matches a versioned file such as
        // /usr/lib/libasan.so.8.
        const std::size_t slash = line.find('/');
        if (slash != std::string::npos && line.find(runtimeName, slash) != std::string::npos) {
            runtime = line.substr(slash);
            break;
        }
    }
    // A runtime linked statically has no mapping of its own, and then there is nothing to preload.
    if (runtime.empty())
        return std::nullopt;
    std::vector<fs::path> driverDirs;
    if (const char* dirs = std::getenv("LIBGL_DRIVERS_PATH")) {
        std::istringstream list(dirs);
        for (std::string dir; std::getline(list, dir, ':');)
            driverDirs.emplace_back(dir);
    }
    // Tried last, so directories listed in LIBGL_DRIVERS_PATH take precedence.
    driverDirs.push_back(fs::path(runtime).parent_path() / "dri");
    for (const fs::path& dir : driverDirs) {
        // With an error code, a directory that cannot be examined is passed over instead of
        // throwing.
        std::error_code ec;
        if (fs::exists(dir / "swrast_dri.so", ec))
            return runtime + ":" + (dir / "swrast_dri.so").string();
    }
#endif
    return std::nullopt;
}

void preloadGlDriver(char** argv)
{
    if (std::getenv(kPreloaded) != nullptr) {
        ::unsetenv(kPreloaded);
        ::unsetenv("LD_PRELOAD");
        // The loader read LD_PRELOAD before main(), so removing it leaves the libraries loaded
        // here.
        return;
    }
    const std::optional<std::string> preload = sanitizerPreload();
    if (!preload)
        return;
    ::setenv("LD_PRELOAD", preload->c_str(), 1);
    ::setenv(kPreloaded, "1", 1);
    ::execv("/proc/self/exe", argv);
    // Not started again: carry on as we are.
    ::unsetenv("LD_PRELOAD");
    ::unsetenv(kPreloaded);
}

} // namespace orvane::test
