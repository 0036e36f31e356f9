#include "world/FTypes.h"

#include <iostream>
#include <memory>
#include <string_view>

#include "engine/DataPath.h"
#include "world/Objet.h"

namespace {

struct FType
{
    // With its length, so that the look-up rejects most names by their size.
    std::string_view name;
    FTypeMaker maker;
};

// Every object type name of the map format, in the order they are tested.
// The class of each is given by registerFType; until then a plain Objet.
FType g_types[] = {
    {"block", nullptr},     {"heros", nullptr},     {"rock", nullptr},    {"eau", nullptr},
    {"decor", nullptr},     {"teleporteur", nullptr}, {"cylindre", nullptr}, {"cone", nullptr},
    {"bonus", nullptr},     {"target_move", nullptr}, {"switch", nullptr},  {"monstre", nullptr},
    {"npc", nullptr},       {"slime", nullptr},     {"redslime", nullptr}, {"statue", nullptr},
    {"fish", nullptr},      {"bird", nullptr},      {"angrybird", nullptr}, {"zombie", nullptr},
    {"kingslime", nullptr}, {"canon", nullptr},     {"ambient", nullptr}, {"porte", nullptr},
    {"well", nullptr},      {"herbe", nullptr},     {"LDC", nullptr},     {"spawner", nullptr},
};

FType* trouver(const std::string& name)
{
    for (FType& t : g_types)
        if (name == t.name)
            return &t;
    return nullptr;
}

} // namespace

bool isFType(const std::string& read_name) { return read_name == "objet" || trouver(read_name) != nullptr; }

void addFType(const std::string& t, std::vector<Objet*>& objets)
{
    const FType* type = trouver(t);
    std::unique_ptr<Objet> o((type != nullptr && type->maker != nullptr) ? type->maker() : new Objet());
    objets.push_back(o.get());
    o.release();
}

void addFType(const std::string& t, std::vector<Objet*>* objets)
{
    if (objets != nullptr)
        addFType(t, *objets);
}

bool registerFType(const std::string& name, FTypeMaker maker)
{
    FType* type = trouver(name);
    if (type == nullptr) {
        std::cerr << "registerFType: \"" << printable(name) << "\" is not an object type name" << std::endl;
        return false;
    }
    type->maker = maker;
    return true;
}

std::vector<std::string> fTypeNames()
{
    std::vector<std::string> names;
    for (const FType& t : g_types)
        names.emplace_back(t.name);
    return names;
}
