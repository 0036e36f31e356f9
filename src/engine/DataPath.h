#ifndef ORVANE_ENGINE_DATAPATH_H
#define ORVANE_ENGINE_DATAPATH_H

#include <string>

// The one gate for paths that come from outside input: a map, save, dialogue
// or composite-object file, a typed name or a datagram.
//
// A usable path is relative, has no ".." component, no empty component, no
// backslash or control character, and lies under `folder` ("data/" unless the
// caller knows the expected folder, e.g. "data/maps/" or "data/skybox/").
bool isSafeDataPath(const std::string& path, const std::string& folder = "data/");

// isSafeDataPath, and a refused path is reported in one line on standard
// error, naming where it came from. Callers treat a refused path like a file
// that does not exist.
bool checkDataPath(const std::string& path, const std::string& folder = "data/",
                   const std::string& from = "");

// A name the player typed for a new file: letters, digits, '_', '-' and '.',
// not empty, not "." or "..", at most 64 characters.
bool isPlainFileName(const std::string& name);

// Bytes from outside made safe to print on one log line: control characters
// and non-ASCII bytes become '?'.
std::string printable(const std::string& bytes);

#endif
