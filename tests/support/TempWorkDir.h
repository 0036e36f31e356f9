#ifndef ORVANE_TESTS_TEMPWORKDIR_H
#define ORVANE_TESTS_TEMPWORKDIR_H

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace testsupport {

// A fresh temporary folder that is the working directory while the object
// lives, so relative "data/..." paths resolve inside it; the previous working
// directory comes back and the folder is removed at the end.
class TempWorkDir
{
public:
    explicit TempWorkDir(const std::string& tag)
    {
        namespace fs = std::filesystem;
        m_previous = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / ("orvane-" + tag + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            m_root = pattern;
        fs::current_path(m_root);
    }
    ~TempWorkDir()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
        std::filesystem::remove_all(m_root, ignored);
    }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& root() const { return m_root; }

    // Writes bytes to a path relative to the folder, making its folders.
    void write(const std::string& relative, const std::string& bytes) const
    {
        const std::filesystem::path path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_root;
};

} // namespace testsupport

#endif
