// Every line the game writes is UTF-8: the sources are UTF-8 text, and no
// string literal spells, with escapes, bytes that are not.

#include "support/Utf8.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One literal found by litterauxSource; ligne is the line its opening quote stands on, counted
// from 1.
struct LitteralSource
{
    int ligne;
    std::string octets;  // the bytes the literal stands for
};

// Gives 0 to 15, or -1 for a character that is no hex digit; 'B' gives 11. The cast to unsigned
// char is needed because tolower is undefined for negative values, which bytes above 0x7F can be.
int chiffreHexSource(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The string literals of a C++ text (outside comments and character
// literals), each with its escapes decoded.
std::vector<LitteralSource> litterauxSource(const std::string& t)
{
    std::vector<LitteralSource> r;
    int ligne = 1;
    std::size_t i = 0;
    // Steps over one character and keeps the line count right. It reads t[i], so i must be inside
    // the text.
    const auto avance = [&] {
        if (t[i] == '\n')
            ++ligne;
        ++i;
    };
    while (i < t.size()) {
        // Comments are tried before quotes, so a quote inside a comment opens no literal.
        if (t.compare(i, 2, "//") == 0) {
            while (i < t.size() && t[i] != '\n')
                avance();
        } else if (t.compare(i, 2, "/*") == 0) {
            i += 2;
            while (i < t.size() && t.compare(i, 2, "*/") != 0)
                avance();
            i += 2;
        } else if (t[i] == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(t[i - 1])))) {
            // A character literal (not a digit separator): passed over.
            ++i;
            // An escape takes two characters, so the quote in '\'' does not end the literal.
            while (i < t.size() && t[i] != '\'' && t[i] != '\n')
                i += t[i] == '\\' ? 2 : 1;
            ++i;
        } else if (t[i] == '"') {
            LitteralSource l{ligne, {}};
            ++i;
            while (i < t.size() && t[i] != '"' && t[i] != '\n') {
                if (t[i] != '\\') {
                    l.octets += t[i++];
                    continue;
                }
                ++i;
                if (i >= t.size())
                    break;
                const char e = t[i];
                if (e == 'x') {
                    ++i;
                    unsigned v = 0;
                    // \xe9 gives 14 * 16 + 9 = 233. The test on v ends the loop once the value no
                    // longer fits a byte, so v cannot overflow.
                    while (i < t.size() && chiffreHexSource(t[i]) >= 0 && v <= 0xFF)
                        v = v * 16 + static_cast<unsigned>(chiffreHexSource(t[i++]));
                    l.octets += static_cast<char>(v & 0xFF);
                } else if (e >= '0' && e <= '7') {
                    // An octal escape has at most three digits: \351 gives 3 * 64 + 5 * 8 + 1 =
                    // 233, the same byte as \xe9.
                    unsigned v = 0;
                    for (int k = 0; k < 3 && i < t.size() && t[i] >= '0' && t[i] <= '7'; ++k)
                        v = v * 8 + static_cast<unsigned>(t[i++] - '0');
                    l.octets += static_cast<char>(v & 0xFF);
                } else {
                    l.octets += e == 'n' ? '\n' : e == 't' ? '\t' : e;  // the rest stand for ASCII
                    // A backslash at the end of a line puts a newline here, which avance counts
                    // and a plain ++i would not.
                    avance();
                }
            }
            ++i;
            r.push_back(l);
        } else {
            avance();
        }
    }
    return r;
}

TEST(SourceText, Utf8CheckKnowsWellFormedText)
{
    for (const char* bon : {"", "plain", "termin\xc3\xa9", "\xe2\x80\x94", "\xf0\x9f\x99\x82"})
        EXPECT_TRUE(testsupport::utf8Valide(bon)) << testsupport::octetsLisibles(bon);
    // In order: a lead byte followed by a space, a cut sequence, an overlong form, a surrogate, a
    // value above U+10FFFF, a byte UTF-8 never uses, and a continuation byte with no lead.
    for (const char* mauvais : {"termin\xe9 (", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff", "\xa9"})
        EXPECT_FALSE(testsupport::utf8Valide(mauvais)) << testsupport::octetsLisibles(mauvais);
}

TEST(SourceText, LiteralsAreReadWithTheirEscapes)
{
    // The first two lines must yield nothing: a quoted text in a comment, a quote as a character
    // literal and a digit separator. The third holds both literals, with hex, octal and quote
    // escapes.
    const auto l = litterauxSource("// \"\\xe9\" in a comment\nchar c = '\"'; int n = 1'000;\n"
                             "std::cerr << \"termin\\xe9 (\" << \"a\\\"b\\351\\n\";");
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].ligne, 3);
    EXPECT_EQ(l[0].octets, "termin\xe9 (");
    EXPECT_EQ(l[1].octets, "a\"b\351\n");
}

TEST(SourceText, EverySourceFileAndStringLiteralIsUtf8)
{
    const fs::path src = fs::path(ORVANE_SOURCE_DIR) / "src";
    int fichiers = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file())
            continue;
        // Binary mode keeps the bytes as stored, without newline translation.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string texte((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string nom = fs::relative(entry.path(), src).string();
        ++fichiers;
        ASSERT_TRUE(testsupport::utf8Valide(texte)) << nom << " is not UTF-8 text";
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        // The text check above cannot see these bytes: an escape such as \xe9 is plain ASCII in
        // the source and becomes a bad byte only once decoded.
        for (const LitteralSource& l : litterauxSource(texte)) {
            EXPECT_TRUE(testsupport::utf8Valide(l.octets))
                << nom << ":" << l.ligne << ": \"" << testsupport::octetsLisibles(l.octets) << "\" is not UTF-8";
        }
    }
    // Fails the test when the walk found too few files to mean anything, such as in an empty
    // folder.
    EXPECT_GT(fichiers, 100);
}

} // namespace
