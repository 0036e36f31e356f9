#ifndef ORVANE_PLATFORM_JOURNAL_H
#define ORVANE_PLATFORM_JOURNAL_H

#include <sstream>
#include <string>

// Diagnostic lines on the error stream, each written whole by one system
// write, so that the lines of the network threads and of the main thread
// never tear into each other.
namespace journal {

// Writes s and a line feed. Safe on any thread; touches no stream object.
void ligne(const std::string& s);

// One line built piece by piece and written whole when the object goes:
// journal::Ligne() << "player " << id << " has timeouted";
class Ligne
{
public:
    Ligne() = default;
    Ligne(const Ligne&) = delete;
    Ligne& operator=(const Ligne&) = delete;
    ~Ligne() { ligne(m_flux.str()); }
    template <class T>
    Ligne& operator<<(const T& v)
    {
        m_flux << v;
        return *this;
    }

private:
    std::ostringstream m_flux;
};

// From now on std::cerr keeps each thread's text until its line feed (or a
// flush) and writes it whole the same way. Called once by the start-up.
void lignesEntieres();

// Counts the repeats of one kind of line: the first is written, the repeats
// that follow within `periodeMs` are counted and told in one line when the
// period is over ("(N more like it)"). Not shared between threads: each
// caller keeps its own.
class Repetition
{
public:
    explicit Repetition(unsigned periodeMs = 1000) : m_periode(periodeMs) {}
    // True when the caller should write its line now; the line then carries
    // suffixe(), which tells how many were held back since the last one.
    bool ecrire(unsigned now);
    std::string suffixe() const;

private:
    unsigned m_periode;
    unsigned m_debut = 0;
    bool m_arme = false;
    int m_retenues = 0;  // held back since the last line written
    int m_dites = 0;     // held back and told in the line being written
};

// Lets a few lines of one kind through in each period, and counts the rest:
// the next line written tells how many were held back ("(N more like it)").
// For lines that each say something of their own (each received chat line)
// and come in bursts, where a Repetition would hide the second of two lines
// that belong together. Not shared between threads.
class Debit
{
public:
    explicit Debit(int lignes = 10, unsigned periodeMs = 1000) : m_lignes(lignes), m_periode(periodeMs) {}
    bool ecrire(unsigned now);
    std::string suffixe() const;

private:
    int m_lignes;
    unsigned m_periode;
    unsigned m_debut = 0;
    bool m_arme = false;
    int m_ecrites = 0;   // written in the current period
    int m_retenues = 0;  // held back since the last line written
    int m_dites = 0;     // held back and told in the line being written
};

}  // namespace journal

#endif
