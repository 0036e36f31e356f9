// The score upload: the address and its query, the level numbers, the check
// value, and the browser started with the address as its one argument.
#include "game/ScoreUpload.h"

#include "game/Jeu.h"
#include "support/CapturedErrors.h"
#include "support/StandInOpener.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

std::string prefixe() { return std::string("http://") + ScoreUpload::kHote + "/writescorezq.php"; }

TEST(ScoreUpload, LevelNumbers)
{
    const struct
    {
        const char* carte;
        int niveau;
    } cas[] = {{"data/maps/challenge/1.Grove", 1},       {"data/maps/challenge/2.Entrance", 2},
               {"data/maps/challenge/3.Cave", 3},        {"data/maps/challenge/4.Tower", 4},
               {"data/maps/challenge/5.Battlements", 5}, {"data/maps/challenge/6.Rollo", 6},
               {"data/maps/challenge/7.Moat", 0},        {"data/maps/challenge/1.Grove.txt", 0},
               {"data/maps/adventure/bosquet", 0},       {"", 0}};
    for (const auto& c : cas)
        EXPECT_EQ(ScoreUpload::niveau(c.carte), c.niveau) << c.carte;
}

TEST(ScoreUpload, AddressIsTheFixedQuery)
{
    const struct
    {
        int score, temps, taille;
        const char* carte;
        const char* requete;  // without the check value
    } cas[] = {
        {51000, 61000, 20480, "data/maps/challenge/3.Cave", "?act=2&score=51000&t=61000&s=20480&map=3&v=4993&a="},
        {-42000, 95000, 7, "data/maps/challenge/6.Rollo", "?act=2&score=-42000&t=95000&s=7&map=6&v=4993&a="},
        {12, 0, -1, "data/maps/perso/mine", "?act=2&score=12&t=0&s=-1&map=0&v=4993&a="},
    };
    for (const auto& c : cas) {
        const std::string a = ScoreUpload::adresse(c.score, c.temps, c.taille, c.carte);
        const std::string attendu =
            prefixe() + c.requete +
            std::to_string(ScoreUpload::controle(c.score, c.temps, c.taille, ScoreUpload::niveau(c.carte)));
        EXPECT_EQ(a, attendu);
    }
}

// The check value is a pure function of the other fields and moves with each.
TEST(ScoreUpload, CheckValueFollowsEveryField)
{
    const std::uint32_t base = ScoreUpload::controle(1000, 2000, 3000, 4);
    EXPECT_EQ(ScoreUpload::controle(1000, 2000, 3000, 4), base);
    std::set<std::uint32_t> valeurs{base, ScoreUpload::controle(1001, 2000, 3000, 4),
                                    ScoreUpload::controle(1000, 2001, 3000, 4),
                                    ScoreUpload::controle(1000, 2000, 3001, 4),
                                    ScoreUpload::controle(1000, 2000, 3000, 5),
                                    ScoreUpload::controle(2000, 1000, 3000, 4)};
    EXPECT_EQ(valeurs.size(), 6u);
    // Extreme values are defined.
    ScoreUpload::controle(INT32_MIN, INT32_MAX, INT32_MIN, 0);
}

// Each request opens the score page once: the opener runs once a request,
// with the address as its one argument.
TEST(ScoreUpload, SendingOpensTheBrowserEachTime)
{
    testsupport::StandInOpener ouvreur;
    ASSERT_TRUE(ouvreur.pret());

    Jeu jeu;
    jeu.map = "data/maps/challenge/2.Entrance";
    jeu.timeWin = 88000;
    jeu.sizeMap = 4096;
    testsupport::CapturedErrors capture;
    jeu.sendScoreOnline(-1234);
    jeu.sendScoreOnline(-1234);
    // Every opening ended: the record is whole.
    const bool finies = testsupport::attendreQue([&jeu] {
        jeu.suivrePageScores();
        return jeu.pagesScoresEnCours() == 0;
    });
    const std::string err = capture.end();
    ASSERT_TRUE(finies) << "an opening never ended";
    const std::string adresse = ScoreUpload::adresse(-1234, 88000, 4096, "data/maps/challenge/2.Entrance");
    EXPECT_NE(err.find("url: " + adresse + "\n"), std::string::npos) << err;
    EXPECT_EQ(ouvreur.record(), "[" + adresse + "]\n[" + adresse + "]\n");
    EXPECT_FALSE(jeu.suivrePageScores()) << "pages that opened were said to fail";
}

} // namespace
