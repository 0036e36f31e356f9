#include "engine/DataPath.h"

#include <cctype>
#include <iostream>

#include <sys/stat.h>

bool isSafeDataPath(const std::string& path, const std::string& folder)
{
    if (path.empty() || path.size() > 512 || path[0] == '/')
        return false;
    for (unsigned char c : path)
        if (c < 32 || c == 127 || c == '\\')
            return false;

    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        // A trailing '/' names a folder ("data/skybox/day/") and is fine.
        if (part.empty() && end != path.size())
            return false;
        if (part == "..")
            return false;
        start = end + 1;
    }

    std::string prefix = folder.empty() ? std::string("data/") : folder;
    if (prefix.back() != '/')
        prefix += '/';
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

bool checkDataPath(const std::string& path, const std::string& folder, const std::string& from)
{
    if (isSafeDataPath(path, folder))
        return true;
    std::cerr << "refused path \"" << printable(path) << "\"";
    if (!from.empty())
        std::cerr << " from " << from;
    std::cerr << ": it must be a relative path under " << (folder.empty() ? "data/" : folder) << std::endl;
    return false;
}

bool isPlainFileName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

std::string printable(const std::string& bytes, std::size_t max)
{
    const bool cut = bytes.size() > max;
    std::string out = bytes.substr(0, cut ? max : bytes.size());
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u >= 127)
            c = '?';
    }
    if (cut)
        out += "... (" + std::to_string(bytes.size()) + " bytes)";
    return out;
}

bool regularFile(const std::string& path, const std::string& from)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    if (S_ISREG(st.st_mode))
        return true;
    reportNotRegular(path, st.st_mode, from);
    return false;
}

void reportNotRegular(const std::string& path, unsigned mode, const std::string& from)
{
    const char* what = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a pipe"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "not a regular file";
    std::cerr << printable(path);
    if (!from.empty())
        std::cerr << " (" << from << ")";
    std::cerr << " is " << what << ", not a file; it is not read and counts as missing" << std::endl;
}
