#ifndef ORVANE_TESTS_CONTENT_CONTENTFILES_H
#define ORVANE_TESTS_CONTENT_CONTENTFILES_H

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace contenttest {

// The tracked content tree and the runtime directory the build assembled from it.
inline const std::filesystem::path kContent = std::filesystem::path(ORVANE_SOURCE_DIR) / "content";
inline const std::filesystem::path kRuntime = std::filesystem::path(ORVANE_RUNTIME_DIR);

// Lays out the working directory as the game's own for the editor: the
// assembled runtime's pictures, models (and the skins found beside them),
// sounds and fonts, linked, with copies of the tracked maps and composite
// objects, which the editor may write.
inline void editorFolder()
{
    namespace fs = std::filesystem;
    const fs::path runtime = kRuntime / "data";
    fs::create_directories("data/models");
    for (const fs::directory_entry& e : fs::directory_iterator(runtime))
        if (e.path().filename() != "maps" && e.path().filename() != "models" && e.path().filename() != "save")
            fs::create_symlink(e.path(), fs::path("data") / e.path().filename());
    for (const fs::directory_entry& e : fs::directory_iterator(runtime / "models"))
        if (e.path().filename() != "ldc")
            fs::create_symlink(e.path(), fs::path("data/models") / e.path().filename());
    fs::create_directories("data/save");
    fs::copy(kContent / "data/maps", "data/maps", fs::copy_options::recursive);
    fs::copy(kContent / "data/models/ldc", "data/models/ldc", fs::copy_options::recursive);
}

// The shipped maps ("map") and composite objects ("ldc") under the working
// directory's data/, with their edit modes, in name order.
inline std::vector<std::pair<std::string, std::string>> shippedEditorFiles()
{
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> tous;
    for (const auto& [dossier, mode] : {std::pair<std::string, std::string>{"data/maps", "map"},
                                        std::pair<std::string, std::string>{"data/models/ldc", "ldc"}}) {
        std::vector<std::string> l;
        for (const auto& e : fs::recursive_directory_iterator(dossier))
            if (e.is_regular_file() && e.path().extension() == ".txt")
                l.push_back(e.path().generic_string());
        std::sort(l.begin(), l.end());
        for (const std::string& f : l)
            tous.emplace_back(f, mode);
    }
    return tous;
}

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
