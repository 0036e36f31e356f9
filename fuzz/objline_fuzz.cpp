// The object record reader on arbitrary bytes: every record is read into a
// plain object of its type and written back; once written (numbers cut to
// the written precision), reading and writing again must not change the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/TokenReader.h"
#include "world/Objet.h"

namespace {

using fuzzsupport::QuietErrors;

// Reads a written record into a fresh object and writes it again.
std::string relire(const std::string& record)
{
    TokenReader in(record + " @", "again.txt");
    std::string at, t;
    if (!in.next(at) || !in.next(t) || at != "@" || t.size() < 2)
        std::abort();
    Objet o;
    o.setType(t.substr(0, t.size() - 1));
    o.readObj(in);
    return o.ecrireObj();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietErrors quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TokenReader in(text, "fuzz.txt");
    std::string token;
    int records = 0;
    while (in.next(token) && records < 1000) {
        if (token != "@")
            continue;
        std::string type;
        if (!in.next(type) || type.size() < 2)
            continue;
        type.pop_back();
        ++records;
        Objet o;
        o.setType(type);
        o.readObj(in);
        fuzzsupport::exigerStable(o.ecrireObj(), relire);
    }
    return 0;
}
