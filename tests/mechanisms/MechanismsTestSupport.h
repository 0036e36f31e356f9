#ifndef ORVANE_TESTS_MECHANISMS_MECHANISMSTESTSUPPORT_H
#define ORVANE_TESTS_MECHANISMS_MECHANISMSTESTSUPPORT_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GTemps.h"
#include "engine/TokenReader.h"
#include "world/Objet.h"
#include "support/CapturedErrors.h"

namespace mecatest {

// A clock the test moves by hand; every stopwatch reads it.
struct Horloge
{
    static unsigned& maintenant()
    {
        static unsigned t = 0;
        return t;
    }
    static unsigned lire() { return maintenant(); }
    explicit Horloge(unsigned debut = 100000)
    {
        maintenant() = debut;
        GTemps::setClock(&Horloge::lire);
    }
    ~Horloge() { GTemps::setClock(nullptr); }
    void avancer(unsigned ms) { maintenant() += ms; }
};

// An object that notes every message code it receives, with its sender.
class Temoin : public Objet
{
public:
    explicit Temoin(const std::string& type = "block") { setType(type); }
    void specific(Objet* o, int lequel) override
    {
        codes.push_back(lequel);
        expediteurs.push_back(o);
    }
    using Objet::specific;
    std::vector<int> codes;
    std::vector<Objet*> expediteurs;
};

// Reads "<keys> @" into a new T the way the map reader does; stderr goes to log.
template <class T>
std::unique_ptr<T> lire(const std::string& type, const std::string& keys, std::string* log = nullptr)
{
    auto o = std::make_unique<T>();
    o->setType(type);
    TokenReader in(keys + " @", "objet.txt");
    testsupport::CapturedErrors capture;
    o->readObj(in);
    const std::string err = capture.end();
    if (log != nullptr)
        *log = err;
    return o;
}

// The keys of a written line, after "@ <type>:".
inline std::string cles(Objet& o)
{
    const std::string l = o.ecrireObj();
    const std::string tete = "@ " + o.getType() + ":";
    EXPECT_EQ(l.rfind(tete, 0), 0u) << l;
    return l.substr(std::min(l.size(), tete.size()));
}

} // namespace mecatest

#endif
