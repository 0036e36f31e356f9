#ifndef ORVANE_TESTS_OBJECTS_OBJECTSTESTSUPPORT_H
#define ORVANE_TESTS_OBJECTS_OBJECTSTESTSUPPORT_H

#include "engine/TokenReader.h"
#include "objects/ObjectTypes.h"
#include "support/CapturedErrors.h"
#include "support/ModelCaches.h"
#include "world/FTypes.h"
#include "world/Objet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace objtest {

// The level objects' classes given to the factory for one test, and the
// factory's plain objects back after it (other tests expect them).
class ClassesDesObjets
{
public:
    ClassesDesObjets() { registerObjectTypes(); }
    ~ClassesDesObjets()
    {
        for (const char* n : {"block", "rock", "eau", "decor", "cylindre", "cone", "bonus", "ambient", "herbe", "LDC"})
            registerFType(n, nullptr);
    }
    ClassesDesObjets(const ClassesDesObjets&) = delete;
    ClassesDesObjets& operator=(const ClassesDesObjets&) = delete;
};

// Reads "<keys> @" into a new object of class T with type name type, the way
// the map reader does; what the reader says goes to log.
template <class T>
std::unique_ptr<T> lire(const std::string& type, const std::string& keys, testsupport::ModelCaches* c = nullptr,
                        std::string* log = nullptr)
{
    auto o = std::make_unique<T>();
    if (c != nullptr) {
        o->setGtexture(&c->textures);
        o->setGmodels(&c->models);
    }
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

// Whether the written line holds the key with the value (" key: value").
inline bool ecrit(Objet& o, const std::string& key, const std::string& value)
{
    const std::string l = o.ecrireObj() + " ";
    return l.find(" " + key + ": " + value + " ") != std::string::npos;
}

} // namespace objtest

#endif
