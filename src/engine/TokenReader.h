#ifndef ORVANE_ENGINE_TOKENREADER_H
#define ORVANE_ENGINE_TOKENREADER_H

#include <cstddef>
#include <string>

// The one token reader of every text format of the game (maps, composite
// objects, dialogues, saves, settings): tokens are separated by white space,
// line breaks carry no meaning. The reader knows its source name and line, so
// every diagnostic says where ("data/maps/x.txt:12: ...").
//
// Numbers are strict: the whole token must be a plain decimal number and a
// float must be finite. A token that is not a number is not consumed, so the
// caller decides whether to skip it or to stop.
class TokenReader {
public:
    // Largest file a reader takes whole; larger files are refused.
    static constexpr std::size_t kMaxFileSize = 64u << 20;

    TokenReader() = default;
    TokenReader(std::string text, std::string source);

    // Diagnostics one reader writes before the rest are summed up in one line
    // (a little above the caps of the readers that sum up their own).
    static constexpr int kMaxReports = 24;
    // Longest diagnostic line (after the "source:line: " prefix).
    static constexpr std::size_t kMaxMessage = 240;
    // Longest source name shown before the line number.
    static constexpr std::size_t kMaxSourceShown = 200;

    // Reads a whole regular file. Returns false when it cannot be opened (the
    // caller reports that), and also, with one line on the error stream, when
    // it is a folder, pipe or device or larger than kMaxFileSize; the reader
    // is then empty.
    bool open(const std::string& path);

    // Reads the same text again from its start, the line count and the
    // diagnostics cap started afresh, as a new reader of the text would.
    void rewind();

    bool atEnd();
    // The next token, or false at the end.
    bool next(std::string& token);
    // The next token without consuming it ("" at the end).
    std::string peek();

    bool nextInt(int& value);
    bool nextUnsigned(unsigned& value);
    bool nextDouble(double& value);
    bool nextFloat(float& value);

    // Reads a text between double quotes that may hold blanks. The opening
    // quote starts the next token; an unclosed quote takes the rest of the
    // text and is reported.
    bool nextQuoted(std::string& text);
    // The quoted value of the key just read, in the strict form: exactly one
    // character after the key (normally the blank) is skipped and the next
    // must be the opening quote; the text is then read as nextQuoted does.
    // Otherwise answers false with text empty and reading goes on from there,
    // except that a quoted text standing a little further on is passed over
    // whole, so that its words are never read as tokens.
    bool nextQuotedAfterOne(std::string& text);

    // "source:line" of the last token read (or of the start).
    std::string where() const;
    // One diagnostic line on standard error, prefixed with where(), made
    // printable and cut to kMaxMessage. After kMaxReports lines of one reader
    // a single line says that more problems were found; the rest are dropped.
    void report(const std::string& message) const;
    // isSafeDataPath for a path read from this reader; a refused path is one
    // of this reader's diagnostics (so counted and summed up like the others).
    bool checkPath(const std::string& path, const std::string& folder = "data/") const;
    // A token as a diagnostic quotes it: its printable start, between quotes.
    static std::string quote(const std::string& token);

    const std::string& source() const { return m_source; }
    int line() const { return m_tokenLine; }
    std::size_t offset() const { return m_pos; }
    bool opened() const { return m_opened; }

    static bool parseInt(const std::string& token, int& value);
    static bool parseDouble(const std::string& token, double& value);

private:
    void skipBlanks();
    // Reads from the opening quote at m_pos to the closing one.
    void readQuoted(std::string& text);

    std::string m_text;
    std::string m_source;
    std::size_t m_pos = 0;
    int m_line = 1;
    int m_tokenLine = 1;
    bool m_opened = false;
    mutable int m_reports = 0;
};

#endif
