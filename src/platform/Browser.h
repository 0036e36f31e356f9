#ifndef ORVANE_PLATFORM_BROWSER_H
#define ORVANE_PLATFORM_BROWSER_H

#include <string>

// Opens a web address in the desktop's browser: starts "xdg-open" with the
// address as its one argument (never through a shell) and does not wait for it.
// Returns false when the process could not be started.
bool openUrl(const std::string& url);

#endif
