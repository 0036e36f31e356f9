// What composite objects cost a load and a frame, counted in the parts their
// collision test asks: composites laid over one another are not tested
// against each other while a map settles, a composite asks only the parts
// near what it meets (and answers as asking them all in turn would), a file
// refused for its size is read once per load, and SIGTERM stops a load.
#include "game/Jeu.h"

#include "engine/Texture.h"
#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "objects/LDC.h"
#include "objects/ObjectsTestSupport.h"
#include "platform/Arret.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ldc_cost_test {

using gametest::JeuFixture;
using gametest::carte;

std::size_t compter(const std::string& texte, const std::string& quoi)
{
    std::size_t n = 0;
    for (std::size_t p = texte.find(quoi); p != std::string::npos; p = texte.find(quoi, p + 1))
        ++n;
    return n;
}

// A composite file of cote x cote small blocks, pas apart, none touching another.
std::string treillis(int cote, double pas, double demi)
{
    std::string s;
    for (int i = 0; i < cote * cote; ++i)
        s += "@ block: x: " + std::to_string((i % cote) * pas) + " y: " + std::to_string((i / cote) * pas) +
             " t: " + std::to_string(demi) + " text: data/textures/t" + std::to_string(i % 3) + ".jpg\n";
    return s + "@\n";
}

// Copies of the composite "treillis" at one spot of the map, the hero at (x, y).
std::string superposes(int copies, double x, double y)
{
    std::string lignes = "@ heros: id: 1 x: " + std::to_string(x) + " y: " + std::to_string(y) + " z: 2\n";
    for (int i = 0; i < copies; ++i)
        lignes += "@ LDC: x: 2 y: 2 z: 2 ldc: data/models/ldc/treillis.txt\n";
    return carte(lignes);
}

class LdcCostTest : public JeuFixture
{
protected:
    LdcCostTest() : JeuFixture("ldccost") {}
    ~LdcCostTest() override { arret::oublier(); }
    objtest::ClassesDesObjets classes;

    // A clock that runs 300 ms on at each reading: every load looks slow.
    static unsigned presse()
    {
        g_now += 300;
        return g_now;
    }
};

TEST_F(LdcCostTest, CompositesLaidOverOneAnotherAreNotTestedAgainstEachOtherWhileTheMapSettles)
{
    dir.write("data/models/ldc/treillis.txt", treillis(20, 0.4, 0.05));
    dir.write("data/maps/test/a.txt", superposes(12, 11, 11));
    GTemps::setClock(&presse);
    const std::uint64_t avant = LDC::partsDemandees();
    commencer("data/maps/test/a");
    GTemps::setClock(&horloge);
    EXPECT_EQ(tous<LDC>().size(), 12u);
    // The hero starts away from them: nothing asks a part.
    EXPECT_EQ(LDC::partsDemandees() - avant, 0u);
}

TEST_F(LdcCostTest, AHeroAmongOverlappingCompositesAsksFewOfTheirPartsEachFrame)
{
    // 400 parts 0.5 apart, 0.1 across; the hero's feet stand between them.
    dir.write("data/models/ldc/treillis.txt", treillis(20, 0.5, 0.1));
    dir.write("data/maps/test/a.txt", superposes(12, 6.25, 6.25));
    commencer("data/maps/test/a");
    ASSERT_EQ(tous<LDC>().size(), 12u);
    frames(5);
    const std::uint64_t avant = LDC::partsDemandees();
    frames(10);
    const std::uint64_t parFrame = (LDC::partsDemandees() - avant) / 10;
    // Each composite asks the few parts around the hero, not its 400.
    EXPECT_LT(parFrame, 400u);
}

TEST_F(LdcCostTest, AFileRefusedForItsSizeIsReadAndRefusedOncePerLoad)
{
    std::string gros;
    for (std::size_t i = 0; i <= LDC::kMaxComposants; ++i)
        gros += "@ block: x: " + std::to_string(i % 64) + " y: " + std::to_string(i / 64) + "\n";
    dir.write("data/models/ldc/gros.txt", gros);
    std::string lignes = "@ heros: id: 1 x: 3 y: 3 z: 2\n";
    for (int i = 0; i < 30; ++i)
        lignes += "@ LDC: x: 5 y: 5 z: 1 tx: 0.7 ldc: data/models/ldc/gros.txt\n";
    dir.write("data/maps/test/a.txt", carte(lignes));
    for (int charge = 0; charge < 2; ++charge) {
        SCOPED_TRACE("load " + std::to_string(charge + 1));
        jeu.terminer();
        const std::string journal = commencer("data/maps/test/a");
        EXPECT_EQ(compter(journal, "opening ldc data/models/ldc/gros.txt"), 1u);
        EXPECT_EQ(compter(journal, "components in one composite object; refused"), 1u) << journal.substr(0, 3000);
        // Every record keeps its composite, empty, with the size of its line.
        const auto composites = tous<LDC>();
        ASSERT_EQ(composites.size(), 30u);
        for (LDC* l : composites) {
            EXPECT_TRUE(l->getComps().empty());
            EXPECT_DOUBLE_EQ(l->getTaille().X, 0.7);
        }
    }
}

TEST_F(LdcCostTest, SigtermDuringALoadStopsItAndThePlay)
{
    dir.write("data/models/ldc/treillis.txt", treillis(20, 0.5, 0.1));
    dir.write("data/maps/test/a.txt", superposes(12, 6.25, 6.25));
    arret::demander();
    const std::string journal = commencer("data/maps/test/a");
    std::size_t parts = 0;
    for (LDC* l : tous<LDC>())
        parts += l->getComps().size();
    EXPECT_EQ(parts, 0u) << "no part is read once the system has asked the end";
    EXPECT_EQ(compter(journal, "refused"), 0u) << "the stop says nothing of its own";
    EXPECT_FALSE(jeu.frame());
    EXPECT_EQ(jeu.para, "quitter");
}

// ---- The test of a composite against what it meets ------------------------------------------

class LdcCollisionTest : public ::testing::Test
{
protected:
    LdcCollisionTest() : dir("ldccol") {}
    testsupport::TempWorkDir dir;
    objtest::ClassesDesObjets classes;

    std::unique_ptr<LDC> composite(const std::string& nom, const std::string& texte, Vector3D pos)
    {
        dir.write("data/models/ldc/" + nom + ".txt", texte);
        auto l = std::make_unique<LDC>();
        l->setType("LDC");
        testsupport::CapturedErrors capture;
        l->readLDC("data/models/ldc/" + nom + ".txt");
        capture.end();
        l->setPos(pos);
        return l;
    }
};

// Asking every blocking part in turn, as the composite's rule says: the
// answer, and the part whose texture the composite takes.
std::pair<bool, const Objet*> tousLesParts(LDC& l, Objet* o)
{
    for (Objet* c : l.getCompsCol()) {
        const Vector3D ici = c->getPos();
        c->setPos(ici + l.getPos());
        const bool touche = c->collision(o);
        c->setPos(ici);
        if (touche)
            return {true, c};
    }
    return {false, nullptr};
}

TEST_F(LdcCollisionTest, AnswersAsAskingEveryPartInTurnWouldForEveryKindAndPlace)
{
    // Blocks of several sizes (one lying far out), a rock, a turned block and a nested composite.
    dir.write("data/models/ldc/petit.txt", "@ block: x: 0 y: 0 t: 0.3 text: data/textures/n.jpg\n@ block: x: 1 t: 0.3\n@\n");
    const auto l = composite("melange",
                             "@ block: x: 0 y: 0 t: 0.5 text: data/textures/a.jpg\n"
                             "@ block: x: 2 y: 0 tx: 1 ty: 0.2 tz: 0.3 text: data/textures/b.jpg\n"
                             "@ block: x: 0 y: 3 z: 1 t: 0.4 text: data/textures/c.jpg\n"
                             "@ rock: x: -2 y: 1 t: 0.6 block: 1 text: data/textures/d.jpg\n"
                             "@ block: x: 1 y: -2 t: 0.5 rz: 30 text: data/textures/e.jpg\n"
                             "@ LDC: x: -1 y: -2 ldc: data/models/ldc/petit.txt\n"
                             "@ block: x: 9 y: 9 t: 0.2 text: data/textures/f.jpg\n@\n",
                             Vector3D(5, 5, 1));
    const auto autre = composite("autre", "@ block: x: 0 y: 0 t: 0.4\n@ block: x: 3 y: 1 t: 0.4\n@\n", Vector3D(0, 0, 0));
    const char* kinds[] = {"block", "heros", "camera", "rock", "decor"};
    int touches = 0, essais = 0;
    for (const char* kind : kinds)
        for (double dx = -4; dx <= 5.5; dx += 0.45)
            for (double dy = -4; dy <= 5.5; dy += 0.55)
                for (double dz : {-0.5, 0.6, 1.5}) {
                    Objet o;
                    o.setType(kind);
                    o.setBlock(true);
                    o.setTaille(Vector3D(0.3, 0.35, 0.4));
                    o.setPos(Vector3D(5 + dx, 5 + dy, 1 + dz));
                    const auto attendu = tousLesParts(*l, &o);
                    EXPECT_EQ(l->collision(&o), attendu.first) << kind << " at " << dx << ", " << dy << ", " << dz;
                    if (attendu.first && attendu.second->getTexture() != nullptr) {
                        EXPECT_EQ(l->getTextureSol(), attendu.second->getTexture());
                    }
                    // Another composite, its parts against ours.
                    autre->setPos(o.getPos());
                    EXPECT_EQ(l->collision(autre.get()), tousLesParts(*l, autre.get()).first)
                        << "composite at " << dx << ", " << dy << ", " << dz;
                    touches += attendu.first;
                    ++essais;
                }
    EXPECT_GT(touches, essais / 50);  // the places do meet the parts
}

TEST_F(LdcCollisionTest, TwoLargeCompositesOverOneAnotherAskPartsInProportionToTheirParts)
{
    // 4096 parts each, 1 apart and 0.25 across; the second lies half a step
    // off, so their boxes overlap and no two parts touch.
    const std::string texte = treillis(64, 1, 0.25);
    const auto a = composite("a", texte, Vector3D(10, 10, 1));
    const auto b = composite("b", texte, Vector3D(10.5, 10.5, 1));
    const std::uint64_t avant = LDC::partsDemandees();
    EXPECT_FALSE(a->collision(b.get()));
    EXPECT_FALSE(b->collision(a.get()));
    EXPECT_LT(LDC::partsDemandees() - avant, 8u * 4096u);
    // Laid on the same spot they touch at once.
    b->setPos(Vector3D(10, 10, 1));
    EXPECT_TRUE(a->collision(b.get()));
}

} // namespace ldc_cost_test
