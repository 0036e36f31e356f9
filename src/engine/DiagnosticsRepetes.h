#ifndef ORVANE_ENGINE_DIAGNOSTICSREPETES_H
#define ORVANE_ENGINE_DIAGNOSTICSREPETES_H

#include <cstddef>
#include <set>
#include <string>
#include <utility>

// The diagnostics of one object that can come back while the game plays (at
// every press, permit, notice or frame): each one is written the first time
// only, the later ones are counted, and the count is written in one line
// when the object sums up (at its end, or when its owner starts afresh).
// A copy starts with nothing seen.
class DiagnosticsRepetes
{
public:
    // Different diagnostics one object remembers; later new ones are counted only.
    static constexpr std::size_t kMaxCles = 64;

    // sujet names the object in the summing-up line ("switch 12").
    explicit DiagnosticsRepetes(std::string sujet = {}) : m_sujet(std::move(sujet)) {}
    DiagnosticsRepetes(const DiagnosticsRepetes& autre) : m_sujet(autre.m_sujet) {}
    DiagnosticsRepetes& operator=(const DiagnosticsRepetes&) { return *this; }
    ~DiagnosticsRepetes() { resumer(); }

    void setSujet(const std::string& sujet) { m_sujet = sujet; }

    // Writes ligne on the error stream the first time cle comes, counts it
    // afterwards. Answers whether it was written.
    bool signaler(const std::string& cle, const std::string& ligne);
    // Writes how many diagnostics were counted and not written, if any, and
    // starts afresh (everything may be written once more).
    void resumer();

    // Diagnostics counted and not written since the last summing-up.
    std::size_t repetitions() const { return m_repetitions; }

private:
    std::string m_sujet;
    std::set<std::string> m_vues;
    std::size_t m_repetitions = 0;
};

#endif
