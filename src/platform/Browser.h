#ifndef ORVANE_PLATFORM_BROWSER_H
#define ORVANE_PLATFORM_BROWSER_H

#include <string>

// An address being opened by "xdg-open" (its one argument, never through a
// shell), whose outcome can be asked for without waiting: the opener runs
// under a watcher of its own, adopted by init, that hands its exit status
// back through a pipe, so the game neither waits for the desktop's opener
// (which may take seconds, or stay as long as the browser it started) nor
// leaves a zombie. What the opener writes on its error stream (a line per
// browser it tried and did not find) is dropped: the caller says in one line
// of its own what failed.
class OuvertureUrl
{
public:
    enum class Etat { EnCours, Ouverte, Echec };

    explicit OuvertureUrl(const std::string& url);
    ~OuvertureUrl();
    OuvertureUrl(const OuvertureUrl&) = delete;
    OuvertureUrl& operator=(const OuvertureUrl&) = delete;

    // Where the opening stands; never blocks. Echec when the opener could
    // not be started or ended with another status than 0 (no browser found).
    Etat etat();

private:
    int m_lecture = -1;
    Etat m_etat = Etat::EnCours;
};

// Opens a web address as OuvertureUrl does and does not follow it: false
// when the opener could not be started.
bool openUrl(const std::string& url);

#endif
