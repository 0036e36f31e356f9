#ifndef ORVANE_TESTS_SUPPORT_SANITIZERPRELOAD_H
#define ORVANE_TESTS_SUPPORT_SANITIZERPRELOAD_H

#include <optional>
#include <string>

namespace orvane::test {

// LD_PRELOAD that loads Mesa's software GL driver with the program, for a
// program built with AddressSanitizer or ThreadSanitizer, or nothing (no
// sanitizer, LD_PRELOAD already set, runtime or driver not found). The
// sanitizer's runtime comes first, as it must.
//
// A driver loaded that way stays loaded to the end, and its thread-local
// data lives in the program's static TLS:
// - SDL unloads a driver it opened itself at shut-down. Under AddressSanitizer
//   that comes before LeakSanitizer looks, and the blocks the driver still
//   owned then look leaked, with frames in a library that is gone, which no
//   suppression can name. Under ThreadSanitizer the driver is named by a
//   called_from_lib suppression, and the tool ends the process with its
//   error code (66) as soon as such a library is unloaded.
// - A driver opened at run time keeps its thread-local data in blocks made
//   on demand, which LeakSanitizer follows at the exit. Now and then (about
//   one program in 240 on a busy machine) it found a stale one there and
//   died ("Tracer caught signal 11") after every test had passed.
std::optional<std::string> sanitizerPreload();

// The test programs that draw call this first thing in main(): unless the
// driver is preloaded already, the program runs itself again with it
// preloaded (and takes LD_PRELOAD out of its environment once it has, so
// that nothing it starts inherits it). Returns when there is nothing to do
// or the new run could not start.
void preloadGlDriver(char** argv);

} // namespace orvane::test

#endif
