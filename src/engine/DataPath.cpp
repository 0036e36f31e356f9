/*
 * Decides whether a path or name from outside may be used, and words the reason when it may not.
 * dataPathRefusal holds all the path rules and works on the text alone; the yes/no check and the
 * reporting check both take its empty answer as acceptance. What a path really leads to on disk is
 * a separate question, answered by regularFile through stat.
 */
#include "engine/DataPath.h"

#include <cctype>
#include <iostream>

#include <sys/stat.h>

std::string dataPathRefusal(const std::string& path, const std::string& folder)
{
    std::string prefix = folder.empty() ? std::string("data/") : folder;
    // The closing slash makes the comparison stop at a folder boundary: with "data/maps", a path
    // like "data/maps2/a" does not match.
    if (prefix.back() != '/')
        prefix += '/';
    // An absolute path, one that climbs out at its start or names another
    // folder: none of them starts with the folder's own name.
    if (path.compare(0, prefix.size(), prefix) != 0)
        return "it must be a relative path under " + prefix;
    if (path.size() == prefix.size())
        return "it names the folder " + prefix + " itself, not a file in it";
    if (path.size() > kDataPathMax)
        return "it is " + std::to_string(path.size()) + " bytes long, over the limit of " +
               std::to_string(kDataPathMax);
    // Read as unsigned, bytes from 128 up do not turn negative and so are not taken for control
    // characters; accented names pass.
    for (unsigned char c : path) {
        if (c == '\\')
            return "it holds a backslash";
        if (c < 32 || c == 127)
            return "it holds a control character";
    }

    size_t start = 0;
    // The bound includes path.size() so that the empty part after a trailing slash is visited too.
    // For "data/a" the parts are "data" (start 0) and "a" (start 5), then start becomes 7 and the
    // loop ends.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        // A trailing '/' names a folder ("data/skybox/day/") and is fine.
        if (part.empty() && end != path.size())
            return "it holds an empty component (\"//\")";
        // Whole components are compared, so a file named "a..b" is accepted.
        if (part == "..")
            return "it holds a \"..\" component, which would leave " + prefix;
        start = end + 1;
    }
    return std::string();
}

bool isSafeDataPath(const std::string& path, const std::string& folder)
{
    return dataPathRefusal(path, folder).empty();
}

bool checkDataPath(const std::string& path, const std::string& folder, const std::string& from)
{
    const std::string pourquoi = dataPathRefusal(path, folder);
    if (pourquoi.empty())
        return true;
    std::cerr << "refused path \"" << printable(path) << "\"";
    if (!from.empty())
        std::cerr << " from " << from;
    std::cerr << ": " << pourquoi << std::endl;
    return false;
}

bool isPlainFileName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name == "." || name == "..")
        return false;
    // std::isalnum is undefined for negative values other than EOF, hence the unsigned char.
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
    // stat follows links, so a link is judged by its target. A failed call answers false silently.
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
