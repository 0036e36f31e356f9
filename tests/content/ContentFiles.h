#ifndef ORVANE_TESTS_CONTENT_CONTENTFILES_H
#define ORVANE_TESTS_CONTENT_CONTENTFILES_H

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace contenttest {

// The tracked content tree and the runtime directory the build assembled from it.
inline const std::filesystem::path kContent = std::filesystem::path(ORVANE_SOURCE_DIR) / "content";
inline const std::filesystem::path kRuntime = std::filesystem::path(ORVANE_RUNTIME_DIR);

// The words of a text file, split at white space.
inline std::vector<std::string> tokens(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> t;
    std::string s;
    while (in >> s)
        t.push_back(s);
    return t;
}

} // namespace contenttest

#endif
