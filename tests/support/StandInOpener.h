#ifndef ORVANE_TESTS_STANDINOPENER_H
#define ORVANE_TESTS_STANDINOPENER_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "support/Files.h"
#include "support/HangLimit.h"

namespace testsupport {

// A stand-in for the desktop's opener "xdg-open", first on PATH while the
// object lives. Each run adds one line to its record, every argument it got
// in brackets ("[a][b]"), says a line on its error stream as the real opener
// does about the browsers it tried, and ends at once with the status it was
// given. The tests check the game's part (the address handed as one
// argument, an opening per request, the outcome read); the real opener tries
// the desktop's own handlers before $BROWSER (a real browser on a
// developer's desktop) and takes seconds to start on a busy machine.
class StandInOpener
{
public:
    // `alsoRun` is shell text the stand-in runs after recording and before
    // it ends (e.g. a listing of what it holds).
    explicit StandInOpener(int status = 0, const std::string& alsoRun = "")
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "orvane-opener-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        m_dossier = pattern;
        m_record = m_dossier + "/record";
        const std::string script = m_dossier + "/xdg-open";
        {
            std::ofstream s(script);
            // The line is built first and written in one go, so that two
            // runs at once never mix their lines.
            s << "#!/bin/sh\n"
                 "ligne=\n"
                 "for a in \"$@\"; do ligne=\"$ligne[$a]\"; done\n"
                 "printf '%s\\n' \"$ligne\" >> '"
              << m_record
              << "'\n"
                 "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
              << alsoRun << "\nexit " << status << "\n";
        }
        ::chmod(script.c_str(), 0755);
        const char* chemin = std::getenv("PATH");
        m_avaitChemin = chemin != nullptr;
        m_ancienChemin = chemin != nullptr ? chemin : "";
        const std::string nouveau = m_avaitChemin ? m_dossier + ":" + m_ancienChemin : m_dossier;
        ::setenv("PATH", nouveau.c_str(), 1);
    }
    ~StandInOpener()
    {
        if (m_dossier.empty())
            return;
        if (m_avaitChemin)
            ::setenv("PATH", m_ancienChemin.c_str(), 1);
        else
            ::unsetenv("PATH");
        std::error_code ignore;
        std::filesystem::remove_all(m_dossier, ignore);
    }
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    bool pret() const { return !m_dossier.empty(); }
    const std::string& dossier() const { return m_dossier; }

    // Every run so far, a line each.
    std::string record() const { return lire(m_record); }
    std::vector<std::string> runs() const
    {
        std::vector<std::string> lignes;
        const std::string r = record();
        std::size_t debut = 0;
        for (std::size_t fin; (fin = r.find('\n', debut)) != std::string::npos; debut = fin + 1)
            lignes.push_back(r.substr(debut, fin - debut));
        return lignes;
    }

    // Waits until at least n runs are recorded; false only past the hang
    // limit. Where the caller can know that every opening ended, it waits on
    // that instead and then reads the record, which is whole by then.
    bool attendreRuns(std::size_t n) const
    {
        return attendreQue([this, n] { return runs().size() >= n; });
    }

private:
    std::string m_dossier;
    std::string m_record;
    std::string m_ancienChemin;
    bool m_avaitChemin = false;
};

} // namespace testsupport

#endif
