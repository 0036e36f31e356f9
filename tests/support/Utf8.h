#ifndef ORVANE_TESTS_SUPPORT_UTF8_H
#define ORVANE_TESTS_SUPPORT_UTF8_H

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF), and a form of any bytes fit for a test's message.

#include <cstddef>
#include <cstdio>
#include <string>

namespace testsupport {

inline bool utf8Valide(const std::string& s)
{
    const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = octet(i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t suite;
        unsigned char min = 0x80, max = 0xBF;  // bounds of the first continuation byte
        if (c >= 0xC2 && c <= 0xDF) {
            suite = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            suite = 2;
            if (c == 0xE0)
                min = 0xA0;  // overlong
            else if (c == 0xED)
                max = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            suite = 3;
            if (c == 0xF0)
                min = 0x90;  // overlong
            else if (c == 0xF4)
                max = 0x8F;  // past U+10FFFF
        } else {
            return false;
        }
        if (i + suite >= s.size())
            return false;
        for (std::size_t k = 1; k <= suite; ++k) {
            const unsigned char d = octet(i + k);
            const unsigned char bas = k == 1 ? min : 0x80;
            const unsigned char haut = k == 1 ? max : 0xBF;
            if (d < bas || d > haut)
                return false;
        }
        i += suite + 1;
    }
    return true;
}

// The bytes with every one outside printable ASCII written as \xNN.
inline std::string octetsLisibles(const std::string& s)
{
    std::string r;
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            r += ch;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            r += hex;
        }
    }
    return r;
}

} // namespace testsupport

#endif
