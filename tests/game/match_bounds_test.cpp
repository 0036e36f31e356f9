// A client's game against a host that names match objects without end: the
// object states come the way datagrams bring them (encoded, decoded, handed
// to the receive side's handler) and the game loop drains them frame by frame.
#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"

#include "online/Chat.h"
#include "online/Datagram.h"
#include "online/Online.h"
#include "online/Protocole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace match_bounds_test {

using gametest::JeuFixture;
using gametest::carte;

class MatchBoundsTest : public JeuFixture
{
protected:
    MatchBoundsTest() : JeuFixture("matchbounds")
    {
        jeu.online = &online;
        jeu.chat = &chat;
        jeu.m_mode = "client";
        online.activer(true);
        player moi;
        moi.id = 6;
        online.playerList.push_back(moi);
        player hote;
        hote.id = 0;
        online.playerList.push_back(hote);
        online.objectf.status = 1;
        online.hote = Adresse{0x7f000001, 5000};
    }
    void TearDown() override
    {
        jeu.para = "lobby";
        JeuFixture::TearDown();
    }

    // The host's state of the match object `id`, as it arrives.
    void recevoir(unsigned id, int vie)
    {
        infosSocket d;
        d.type = datagram::kEtatObjet;
        d.variable[0] = static_cast<float>(2 + id % 8);
        d.variable[1] = static_cast<float>(2 + (id / 8) % 8);
        d.variable[2] = 2;
        d.variable[4] = static_cast<float>(vie);
        d.variable[5] = static_cast<float>(id);
        d.variable[20] = 0;
        unsigned char octets[datagram::kTaille];
        datagram::encoder(d, octets);
        infosSocket lu;
        ASSERT_TRUE(datagram::decoder(octets, sizeof octets, lu));
        Sorties out;
        std::lock_guard<std::mutex> lock(online.verrou);
        protocole::recevoir(online, etat, lu, online.hote, g_now, out);
    }
    std::size_t enAttente()
    {
        std::lock_guard<std::mutex> lock(online.verrou);
        return online.objRecus.size();
    }
    // The live objects this side made from the host's states, by kind.
    struct Comptes
    {
        std::size_t apparus = 0, eclats = 0, butins = 0;
    };
    Comptes vivants()
    {
        Comptes c;
        for (Objet* o : jeu.objets) {
            const int g = Jeu::genreMatch(o->getId());
            if (g < 0 || !o->getActive() || o->getVie() < 1)
                continue;
            (g == Jeu::kGenreButin ? c.butins : g >= Jeu::kGenreEclat ? c.eclats : c.apparus) += 1;
        }
        return c;
    }
    std::size_t lignesPlein() const
    {
        std::size_t n = 0;
        for (std::size_t p = journal.find(kPlein); p != std::string::npos; p = journal.find(kPlein, p + 1))
            ++n;
        return n;
    }
    static constexpr const char* kPlein = "the host names more objects than this side keeps";

    Online online;
    Chat chat;
    EtatReception etat;
};

// 100,000 numbers the client never saw, of every kind a match makes: the
// client makes no more of them than the host's caps let the host hold, keeps
// no number of an object it did not make, and says so once. Room made
// later (a pick-up taken) lets a later state make the object.
TEST_F(MatchBoundsTest, AHostNamingObjectsWithoutEndGetsNoMoreMadeThanItsOwnCaps)
{
    dir.write("data/maps/test/m.txt", carte(""));
    commencer("data/maps/test/m");
    frames(1);
    const std::size_t avant = jeu.objets.size();

    constexpr unsigned kEnvois = 100000;
    unsigned envoyes = 0;
    while (envoyes < kEnvois) {
        // As many as the receive side keeps between two frames.
        for (std::size_t avantEnvoi = enAttente(); envoyes < kEnvois; ++envoyes) {
            const unsigned id = Jeu::kPremierIdMatch + envoyes * Jeu::kGenresMatch +
                                envoyes % static_cast<unsigned>(Jeu::kGenresConnus);
            recevoir(id, 3);
            if (enAttente() == avantEnvoi)
                break;  // the queue is full: this one waits for the next frame
            avantEnvoi = enAttente();
        }
        frames(1);
        const Comptes c = vivants();
        ASSERT_LE(c.apparus, Jeu::kMaxApparus) << "after " << envoyes << " states";
        ASSERT_LE(c.eclats, Jeu::kMaxApparus);
        ASSERT_LE(c.butins, Jeu::kMaxButins);
    }
    const Comptes c = vivants();
    EXPECT_EQ(c.apparus, Jeu::kMaxApparus);
    EXPECT_EQ(c.butins, Jeu::kMaxButins);
    EXPECT_GT(c.eclats, 0u);
    const std::size_t faits = c.apparus + c.eclats + c.butins;
    EXPECT_EQ(jeu.objets.size(), avant + faits);
    EXPECT_LE(jeu.numerosMatchVus(), faits) << "numbers kept of objects never made";
    EXPECT_EQ(lignesPlein(), 1u) << journal;

    // A pick-up taken: the host's next state of one not made makes it.
    Objet* pris = nullptr;
    for (Objet* o : jeu.objets)
        if (Jeu::genreMatch(o->getId()) == Jeu::kGenreButin)
            pris = o;
    ASSERT_NE(pris, nullptr);
    pris->setVie(0);
    pris->setActive(false);
    const unsigned rang = (kEnvois - 1) / Jeu::kGenresConnus * Jeu::kGenresConnus;  // one of the last pick-ups sent
    const unsigned nonFait = Jeu::kPremierIdMatch + rang * Jeu::kGenresMatch + Jeu::kGenreButin;
    ASSERT_EQ(jeu.repertoire.getObj(nonFait), nullptr);
    recevoir(nonFait, 3);
    frames(1);
    EXPECT_NE(jeu.repertoire.getObj(nonFait), nullptr) << "room again, and the pick-up was still not made";
    EXPECT_EQ(vivants().butins, Jeu::kMaxButins);
    EXPECT_EQ(lignesPlein(), 1u);
}

} // namespace match_bounds_test
