// The objects one load of a map makes are bounded, composites' parts
// included: many composite records naming a large composite file load the
// budget's worth of objects and skip the rest, each cut told in one line.
#include "game/Jeu.h"

#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "objects/LDC.h"
#include "objects/ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

// A namespace of its own (not an anonymous one): the stand-ins named below
// hide the classes of the same names only here when this file is compiled
// together with others.
namespace map_budget_test {

using gametest::JeuFixture;
using gametest::carte;

class MapBudgetTest : public JeuFixture
{
protected:
    MapBudgetTest() : JeuFixture("budget") {}
    objtest::ClassesDesObjets classes;
};

std::size_t occurrences(const std::string& texte, const std::string& quoi)
{
    std::size_t n = 0;
    for (std::size_t p = texte.find(quoi); p != std::string::npos; p = texte.find(quoi, p + 1))
        ++n;
    return n;
}

TEST_F(MapBudgetTest, ManyRecordsOfALargeCompositeLoadTheBudgetAndSkipTheRest)
{
    std::string gros;
    for (std::size_t i = 0; i < LDC::kMaxComposants; ++i)
        gros += "@ block: x: " + std::to_string(i % 64) + " y: " + std::to_string(i / 64) + "\n";
    dir.write("data/models/ldc/gros.txt", gros);
    const std::size_t parFichier = LDC::kMaxComposants;
    // Composites kept whole: each counts itself and its parts.
    const std::size_t entiers = Jeu::kBudgetObjets / (parFichier + 1);
    for (const bool env : {false, true}) {
        SCOPED_TRACE(env ? "dissolved into the map" : "kept as composites");
        std::string lignes = "@ heros: id: 1 x: 3 y: 3 z: 2\n";
        for (int i = 0; i < 10000; ++i)
            lignes += std::string("@ LDC: x: 5 y: 5 z: 1 ") + (env ? "env! " : "") + "ldc: data/models/ldc/gros.txt\n";
        dir.write("data/maps/test/a.txt", carte(lignes));
        jeu.terminer();
        const std::string journal = commencer("data/maps/test/a");
        std::size_t composites = 0, parts = 0;
        for (Objet* o : jeu.objets) {
            if (auto* l = dynamic_cast<LDC*>(o)) {
                ++composites;
                parts += l->getComps().size();
            } else {
                ++parts;
            }
        }
        EXPECT_LE(composites + parts, Jeu::kBudgetObjets);
        EXPECT_EQ(parts, entiers * parFichier);
        // The one that did not fit stays, empty, when it is kept; none of the later records is read.
        EXPECT_EQ(composites, env ? 0u : entiers + 1);
        EXPECT_EQ(occurrences(journal, "opening ldc"), entiers + 1) << "later records are not read";
        EXPECT_EQ(occurrences(journal, "more components than the objects this map may still bring"), 1u);
        EXPECT_EQ(occurrences(journal, "the objects of this map and the parts of its composites reach " +
                                           std::to_string(Jeu::kBudgetObjets) + "; the later records are skipped"),
                  1u)
            << journal.substr(0, 2000);
    }
}

} // namespace map_budget_test
