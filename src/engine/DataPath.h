#ifndef ORVANE_ENGINE_DATAPATH_H
#define ORVANE_ENGINE_DATAPATH_H

#include <cstddef>
#include <string>

// The one gate for paths that come from outside input: a map, save, dialogue
// or composite-object file, a typed name or a datagram.
//
// A usable path is relative, has no ".." component, no empty component, no
// backslash or control character, and lies under `folder` ("data/" unless the
// caller knows the expected folder, e.g. "data/maps/" or "data/skybox/"),
// and is at most kDataPathMax bytes long.
constexpr std::size_t kDataPathMax = 512;
bool isSafeDataPath(const std::string& path, const std::string& folder = "data/");

// Why isSafeDataPath refuses a path, as the end of a sentence ("it is 600
// bytes long, over the limit of 512"); empty for a usable path.
std::string dataPathRefusal(const std::string& path, const std::string& folder = "data/");

// isSafeDataPath, and a refused path is reported in one line on standard
// error, naming where it came from and why it is refused. Callers treat a
// refused path like a file that does not exist.
bool checkDataPath(const std::string& path, const std::string& folder = "data/",
                   const std::string& from = "");

// A name the player typed for a new file: letters, digits, '_', '-' and '.',
// not empty, not "." or "..", at most 64 characters.
bool isPlainFileName(const std::string& name);

// Bytes from outside made safe to print on one log line: control characters
// and non-ASCII bytes become '?', and only the first `max` bytes are kept
// (followed by "... (N bytes)").
constexpr std::size_t kPrintableMax = 64;
std::string printable(const std::string& bytes, std::size_t max = kPrintableMax);

// The game reads only regular files (or links to them). True for one; false
// for a missing path, and false with one line on standard error for a folder,
// pipe, device or socket, which the caller then treats as a missing file (a
// pipe or device would block the reader or never end). `from` says what the
// file is for.
bool regularFile(const std::string& path, const std::string& from = "");
// The line regularFile writes, for a reader that found out itself (st_mode).
void reportNotRegular(const std::string& path, unsigned mode, const std::string& from = "");

#endif
