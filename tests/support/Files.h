#ifndef ORVANE_TESTS_FILES_H
#define ORVANE_TESTS_FILES_H

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// The whole content of a file, byte for byte; empty when it cannot be read.
inline std::string lire(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes texte to the text file nom + ".txt", making its folders.
inline void ecrire(const std::string& nom, const std::string& texte)
{
    std::filesystem::create_directories(std::filesystem::path(nom).parent_path());
    std::ofstream(nom + ".txt") << texte;
}

// Whether s ends with end.
inline bool endsWith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

} // namespace testsupport

#endif
