#ifndef ORVANE_FUZZ_FUZZSUPPORT_H
#define ORVANE_FUZZ_FUZZSUPPORT_H

// What several fuzz targets need around the reader they feed: quiet
// diagnostics, a scratch working folder for readers that take a path, and the
// check that a written record settles after one rewrite.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <string>

#include <unistd.h>

namespace fuzzsupport {

// Silences std::cerr (the readers' diagnostics, not the sanitizers') while it
// lives. ORVANE_FUZZ_VERBOSE set in the environment keeps them.
class QuietErrors
{
public:
    QuietErrors() : m_old(std::getenv("ORVANE_FUZZ_VERBOSE") ? std::cerr.rdbuf() : std::cerr.rdbuf(nullptr)) {}
    ~QuietErrors() { std::cerr.rdbuf(m_old); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    std::streambuf* m_old;
};

// A fresh folder under the temporary directory, named from `nom`, holding the
// given sub-folders and made the working directory, so that the readers'
// "data/..." paths land in it. Meant to be a function-local static: at exit it
// leaves the folder and removes it. Aborts when the folder can't be made.
class ScratchFolder
{
public:
    ScratchFolder(const std::string& nom, std::initializer_list<const char*> sousDossiers)
    {
        std::string modele = (std::filesystem::temp_directory_path() / (nom + "-XXXXXX")).string();
        if (::mkdtemp(modele.data()) == nullptr || ::chdir(modele.c_str()) != 0) {
            std::perror("fuzz scratch folder");
            std::abort();
        }
        m_racine = modele;
        for (const char* d : sousDossiers)
            std::filesystem::create_directories(m_racine / d);
    }
    ~ScratchFolder()
    {
        std::error_code ignore;
        std::filesystem::current_path(m_racine.parent_path(), ignore);
        std::filesystem::remove_all(m_racine, ignore);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& racine() const { return m_racine; }

private:
    std::filesystem::path m_racine;
};

// Replaces the file at path with the bytes.
inline void ecrireFichier(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A record as first written is read and written again by `relire`, twice:
// the second rewrite must give the text of the first. Aborts otherwise.
template <class Relire>
void exigerStable(const std::string& premier, Relire&& relire)
{
    const std::string ecrit = relire(premier);
    const std::string encore = relire(ecrit);
    if (encore != ecrit) {
        std::fprintf(stderr, "round trip differs:\n%s\n%s\n", ecrit.c_str(), encore.c_str());
        std::abort();
    }
}

} // namespace fuzzsupport

#endif
