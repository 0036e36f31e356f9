/*
 * Checks that an object's type name and the genre tag derived from it change together, whether the
 * name is set through setType, written straight to the member, copied or assigned. It also checks
 * that TypeObjet compares, converts and prints like the string it holds.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "world/Objet.h"
#include "world/TypeObjet.h"

namespace {

using Genre = TypeObjet::Genre;

// A kind that names itself the way subclasses do: by writing the member.
struct Renomme : Objet
{
    // Assigning to the member has to refresh the tag by itself, since setType is not called here.
    void nommer(const std::string& t) { m_type = t; }
};

TEST(TypeObjet, EveryWayOfNamingAnObjectKeepsItsTagInStep)
{
    const struct
    {
        const char* nom;
        Genre genre;
    } cases[] = {
        {"heros", Genre::Heros},    {"monstre", Genre::Monstre}, {"block", Genre::Block},
        {"eau", Genre::Eau},        {"LDC", Genre::LDC},         {"pente", Genre::Pente},
        {"camera", Genre::Camera},  {"rock", Genre::Rock},       {"target_move", Genre::TargetMove},
        {"teleporteur", Genre::Teleporteur}, {"kingslime", Genre::Kingslime}, {"herbe", Genre::Herbe},
        // Names the passes do not ask about, and near misses, are Autre.
        {"objet", Genre::Autre},    {"fairy", Genre::Autre},     {"walkwater", Genre::Autre},
        {"Heros", Genre::Autre},    {"ldc", Genre::Autre},       {"block ", Genre::Autre},
        {"", Genre::Autre},         {"data/textures/herbe.jpg", Genre::Autre},
    };
    for (const auto& c : cases) {
        Objet parSetType;
        // The object is given a known name first, so a tag that failed to follow the second name
        // would show in the rows expecting another genre.
        parSetType.setType("heros");
        parSetType.setType(c.nom);
        EXPECT_EQ(parSetType.getType(), c.nom);
        EXPECT_EQ(parSetType.getGenre(), c.genre) << "setType " << c.nom;

        Renomme parMembre;
        parMembre.nommer("monstre");
        parMembre.nommer(c.nom);
        EXPECT_EQ(parMembre.getGenre(), c.genre) << "member " << c.nom;

        const Objet copie(parSetType);
        EXPECT_EQ(copie.getGenre(), c.genre) << "copy " << c.nom;
        Objet affecte;
        affecte = parSetType;
        EXPECT_EQ(affecte.getGenre(), c.genre) << "assignment " << c.nom;
    }
    EXPECT_EQ(Objet().getGenre(), Genre::Autre);
}

TEST(TypeObjet, ReadsAndWritesAsItsName)
{
    TypeObjet t("switch");
    EXPECT_TRUE(t == "switch");
    EXPECT_TRUE(t != std::string("switches"));
    // This binds to the string inside t, not to a copy, which is why it reads "npc" after the
    // assignment below.
    const std::string& nom = t;
    EXPECT_EQ(nom, "switch");
    std::ostringstream out;
    out << "@ " << t << ":";
    EXPECT_EQ(out.str(), "@ switch:");
    t = "npc";
    EXPECT_EQ(t.genre(), Genre::Npc);
    EXPECT_EQ(nom, "npc");
}

} // namespace
