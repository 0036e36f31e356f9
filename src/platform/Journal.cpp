#include "platform/Journal.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <streambuf>

namespace journal {

namespace {

void ecrireTout(const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(2, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Each thread's text waits in its own buffer until the line is complete.
class TamponLignes : public std::streambuf
{
protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        tampon().push_back(traits_type::to_char_type(c));
        if (c == '\n')
            vider();
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        std::string& t = tampon();
        t.append(s, static_cast<std::size_t>(n));
        if (t.find('\n') != std::string::npos) {
            // Whole lines go now; a line's beginning waits for its end.
            const std::size_t fin = t.rfind('\n') + 1;
            ecrireTout(t.data(), fin);
            t.erase(0, fin);
        }
        return n;
    }
    // The error stream flushes after every insertion: a line's beginning
    // still waits for its end, which writes it.
    int sync() override { return 0; }

private:
    static std::string& tampon()
    {
        thread_local std::string t;
        return t;
    }
    static void vider()
    {
        std::string& t = tampon();
        if (!t.empty())
            ecrireTout(t.data(), t.size());
        t.clear();
    }
};

}  // namespace

void ligne(const std::string& s)
{
    std::string l;
    l.reserve(s.size() + 1);
    l += s;
    l += '\n';
    ecrireTout(l.data(), l.size());
}

void lignesEntieres()
{
    // Never destroyed: the error stream is flushed after every static object has gone.
    static TamponLignes* tampon = new TamponLignes;
    std::cerr.rdbuf(tampon);
}

bool Repetition::ecrire(unsigned now)
{
    if (m_arme && now - m_debut < m_periode) {
        ++m_retenues;
        return false;
    }
    m_arme = true;
    m_debut = now;
    m_dites = m_retenues;
    m_retenues = 0;
    return true;
}

std::string Repetition::suffixe() const
{
    return m_dites > 0 ? " (" + std::to_string(m_dites) + " more like it)" : std::string();
}

bool Debit::ecrire(unsigned now)
{
    if (!m_arme || now - m_debut >= m_periode) {
        m_arme = true;
        m_debut = now;
        m_ecrites = 0;
    }
    if (m_ecrites >= m_lignes) {
        ++m_retenues;
        return false;
    }
    ++m_ecrites;
    m_dites = m_retenues;
    m_retenues = 0;
    return true;
}

std::string Debit::suffixe() const
{
    return m_dites > 0 ? " (" + std::to_string(m_dites) + " more like it)" : std::string();
}

}  // namespace journal
