/*
 * Splits a text held whole in memory into tokens, strict numbers and quoted texts, and writes
 * diagnostics naming the source and line. The cursor m_pos moves forward while m_line counts the
 * line breaks it passes; m_tokenLine keeps the line where the last consumed item began. The number
 * readers peek first and consume a token once it has parsed, so a failed read leaves it for the
 * caller. Diagnostics share one counter, which open and rewind reset.
 */
#include "engine/TokenReader.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/DataPath.h"

TokenReader::TokenReader(std::string text, std::string source)
    : m_text(std::move(text)), m_source(std::move(source)), m_opened(true)
{
}

bool TokenReader::open(const std::string& path)
{
    *this = TokenReader();
    // Set before anything can fail, so diagnostics can name the file even when it was not read.
    m_source = path;
    // Non-blocking, so that a pipe in place of a file cannot hold the game at
    // the open; anything but a regular file is then refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // The open can fail on something that is not a regular file, such as a socket; it is
        // reported here, while a missing file stays silent.
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            reportNotRegular(path, st.st_mode);
        return false;
    }
    struct stat st;
    // Asks about the descriptor, not the path, so the checks apply to the very file that will be
    // read.
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reportNotRegular(path, st.st_mode);
        ::close(fd);
        return false;
    }
    // The sign is tested first, because a negative size cast to unsigned would become huge.
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > kMaxFileSize) {
        std::cerr << printable(path) << " is larger than " << (kMaxFileSize >> 20)
                  << " MiB; it is not read and counts as missing" << std::endl;
        ::close(fd);
        return false;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    // One read may return fewer bytes than asked, so it repeats from where it stopped; an
    // interrupting signal is no failure.
    while (done < text.size()) {
        const ssize_t n = ::read(fd, &text[done], text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file that shrank while it was read keeps what was there.
    text.resize(done);
    m_text = std::move(text);
    m_opened = true;
    return true;
}

void TokenReader::rewind()
{
    m_pos = 0;
    m_line = 1;
    m_tokenLine = 1;
    m_reports = 0;
}

void TokenReader::skipBlanks()
{
    // The cast matters: isspace is undefined for negative char values, which bytes above 127 can
    // be.
    while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
        if (m_text[m_pos] == '\n')
            ++m_line;
        ++m_pos;
    }
}

// Moves the cursor past blanks, so offset() may change even though no token is consumed.
bool TokenReader::atEnd()
{
    skipBlanks();
    return m_pos >= m_text.size();
}

// No line counting is needed inside a token, since a line break would have ended it.
bool TokenReader::next(std::string& token)
{
    token.clear();
    skipBlanks();
    if (m_pos >= m_text.size())
        return false;
    m_tokenLine = m_line;
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_pos])))
        ++m_pos;
    token.assign(m_text, start, m_pos - start);
    return true;
}

// Leaves m_tokenLine alone: after a failed number read, where() still gives the line of the token
// before, until the bad one is consumed with next.
std::string TokenReader::peek()
{
    skipBlanks();
    std::size_t end = m_pos;
    while (end < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[end])))
        ++end;
    return m_text.substr(m_pos, end - m_pos);
}

bool TokenReader::parseInt(const std::string& token, int& value)
{
    if (token.empty())
        return false;
    const char* first = token.data();
    const char* last = first + token.size();
    // from_chars accepts a minus sign but no plus.
    if (*first == '+')
        ++first;
    int parsed = 0;
    const auto result = std::from_chars(first, last, parsed);
    // Both tests are needed: "99999999999" overflows an int, and "12abc" parses as 12 but stops
    // before the end. The caller's value is untouched on failure.
    if (result.ec != std::errc() || result.ptr != last)
        return false;
    value = parsed;
    return true;
}

bool TokenReader::parseDouble(const std::string& token, double& value)
{
    // The character filter below keeps out forms strtod would accept, such as "inf", "nan" and
    // hexadecimal.
    if (token.empty() || token.size() > 64)
        return false;
    // Plain decimal notation only: digits, one point, a sign, an exponent.
    for (unsigned char c : token)
        if (!(std::isdigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(token.c_str(), &end);
    // "1e" stops before its end and "1e999" becomes infinite; both are refused.
    if (end != token.c_str() + token.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool TokenReader::nextInt(int& value)
{
    int parsed = 0;
    if (!parseInt(peek(), parsed))
        return false;
    std::string token;
    next(token);
    value = parsed;
    return true;
}

bool TokenReader::nextUnsigned(unsigned& value)
{
    const std::string token = peek();
    if (token.empty() || token[0] == '-')
        return false;
    const char* first = token.data();
    const char* last = first + token.size();
    if (*first == '+')
        ++first;
    unsigned parsed = 0;
    const auto result = std::from_chars(first, last, parsed);
    if (result.ec != std::errc() || result.ptr != last)
        return false;
    std::string consumed;
    next(consumed);
    value = parsed;
    return true;
}

bool TokenReader::nextDouble(double& value)
{
    double parsed = 0;
    if (!parseDouble(peek(), parsed))
        return false;
    std::string token;
    next(token);
    value = parsed;
    return true;
}

bool TokenReader::nextFloat(float& value)
{
    double parsed = 0;
    // The range is checked before the cast, as converting a double beyond the float range is
    // undefined. "1e39" is refused here though nextDouble takes it.
    if (!parseDouble(peek(), parsed) || std::fabs(parsed) > std::numeric_limits<float>::max())
        return false;
    std::string token;
    next(token);
    value = static_cast<float>(parsed);
    return true;
}

// An empty pair of quotes answers true with an empty text; false means no quote came next, and
// just the blanks were passed.
bool TokenReader::nextQuoted(std::string& text)
{
    text.clear();
    skipBlanks();
    if (m_pos >= m_text.size() || m_text[m_pos] != '"')
        return false;
    readQuoted(text);
    return true;
}

// Must directly follow the read of the key. After next on the key in: name "Bob", the cursor is on
// the blank, and one step reaches the quote. A peek or atEnd in between would already have passed
// the blank, so the step would swallow the quote itself.
bool TokenReader::nextQuotedAfterOne(std::string& text)
{
    text.clear();
    if (m_pos >= m_text.size())
        return false;
    // The skipped character may be a line break, which skipBlanks will not see.
    if (m_text[m_pos] == '\n')
        ++m_line;
    ++m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '"') {
        readQuoted(text);
        return true;
    }
    // Not in its place: a quoted text a little further on is passed over whole.
    skipBlanks();
    if (m_pos < m_text.size() && m_text[m_pos] == '"') {
        std::string passe;
        readQuoted(passe);
    }
    return false;
}

void TokenReader::readQuoted(std::string& text)
{
    m_tokenLine = m_line;
    ++m_pos;
    // The first quote found closes the text; a backslash before it has no special meaning.
    const std::size_t close = m_text.find('"', m_pos);
    const std::size_t end = close == std::string::npos ? m_text.size() : close;
    for (std::size_t i = m_pos; i < end; ++i)
        if (m_text[i] == '\n')
            ++m_line;
    text.assign(m_text, m_pos, end - m_pos);
    if (close == std::string::npos) {
        m_pos = m_text.size();
        report("unclosed quote, the text runs to the end of the file");
    } else {
        m_pos = close + 1;
    }
}

std::string TokenReader::where() const
{
    std::ostringstream out;
    out << (m_source.empty() ? std::string("<text>") : printable(m_source, kMaxSourceShown)) << ":" << m_tokenLine;
    return out.str();
}

void TokenReader::report(const std::string& message) const
{
    // Reports 1 to 24 are written, the 25th becomes the summary line and later ones are silent.
    // The counter is mutable so that const methods can report.
    ++m_reports;
    if (m_reports > kMaxReports + 1)
        return;
    if (m_reports == kMaxReports + 1) {
        std::cerr << where() << ": more problems in this file not reported" << std::endl;
        return;
    }
    // The message quotes file content: keep it one printable line of sane length.
    std::string line = message.size() > kMaxMessage ? message.substr(0, kMaxMessage) + "..." : message;
    for (char& c : line) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Works byte by byte, so an accented letter in UTF-8 shows as two question marks.
        if (u < 32 || u >= 127)
            c = '?';
    }
    std::cerr << where() << ": " << line << std::endl;
}

bool TokenReader::checkPath(const std::string& path, const std::string& folder) const
{
    // An empty reason means the path is accepted.
    const std::string pourquoi = dataPathRefusal(path, folder);
    if (pourquoi.empty())
        return true;
    report("refused path " + quote(path) + ": " + pourquoi);
    return false;
}

std::string TokenReader::quote(const std::string& token)
{
    return "\"" + printable(token) + "\"";
}
