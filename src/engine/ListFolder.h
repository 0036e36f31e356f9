#ifndef ORVANE_ENGINE_LISTFOLDER_H
#define ORVANE_ENGINE_LISTFOLDER_H

#include <string>
#include <vector>

// The entry names of a folder ("." and ".." left out), sorted by byte value so
// that every run and every machine sees the same order. Empty when the folder
// cannot be opened.
std::vector<std::string> listFolder(const std::string& folder);

#endif
