/*
 * Reads a folder through the POSIX directory calls, subfolders and hidden entries included, and
 * sorts afterwards because readdir promises no order.
 */
#include "engine/ListFolder.h"

#include <algorithm>

#include <dirent.h>

std::vector<std::string> listFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}
