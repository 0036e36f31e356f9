#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/Browser.h"
#include "support/StandInOpener.h"

namespace {

using testsupport::StandInOpener;

// Asks an opening for its outcome until it has one (the stand-in opener ends
// at once; the limit only stops a hung test).
OuvertureUrl::Etat issue(OuvertureUrl& o)
{
    testsupport::attendreQue([&o] { return o.etat() != OuvertureUrl::Etat::EnCours; });
    return o.etat();
}

} // namespace

// The opener gets the address as its one argument, as it stands: no shell
// reads it, so none of its characters does anything.
TEST(Browser, AddressIsPassedAsOneArgumentWithoutAShell)
{
    StandInOpener ouvreur;
    ASSERT_TRUE(ouvreur.pret());
    const std::string trace = ouvreur.dossier() + "/pwned";
    const std::string url = "http://example.invalid/score.php?a=1&b=$(touch " + trace + ");c=`touch " + trace +
                            "` d'e\"f\\g|h>i";
    // Followed first: its end says the record is whole.
    OuvertureUrl ouverture(url);
    EXPECT_EQ(issue(ouverture), OuvertureUrl::Etat::Ouverte);
    ASSERT_EQ(ouvreur.record(), "[" + url + "]\n");
    EXPECT_FALSE(std::filesystem::exists(trace)) << "a shell read the address";

    // Not followed, the same.
    EXPECT_TRUE(openUrl(url));
    ASSERT_TRUE(ouvreur.attendreRuns(2)) << "the opener did not run";
    EXPECT_EQ(ouvreur.runs(), std::vector<std::string>(2, "[" + url + "]"));
    EXPECT_FALSE(std::filesystem::exists(trace)) << "a shell read the address";
}

// The opening tells whether the desktop's opener opened the page: its exit
// status 0 is a page opened; another status (xdg-open's 3 and 4 when no
// browser was found or the action failed) or its death is a failure. What
// the opener says on its error stream about the browsers it tried does not
// reach the game's. Each opening runs the opener once.
TEST(Browser, AnOpeningTellsWhetherAPageWasOpenedAndKeepsTheOpenersLinesOut)
{
    const struct
    {
        const char* nom;
        int statut;
        const char* aussi;
        OuvertureUrl::Etat attendu;
    } cas[] = {
        {"opened", 0, "", OuvertureUrl::Etat::Ouverte},
        {"no browser", 3, "", OuvertureUrl::Etat::Echec},
        {"action failed", 4, "", OuvertureUrl::Etat::Echec},
        {"killed", 0, "kill -KILL $$", OuvertureUrl::Etat::Echec},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        StandInOpener ouvreur(c.statut, c.aussi);
        ASSERT_TRUE(ouvreur.pret());
        testing::internal::CaptureStderr();
        OuvertureUrl ouverture("http://example.invalid/score.php?a=1");
        const OuvertureUrl::Etat e = issue(ouverture);
        const std::string erreurs = testing::internal::GetCapturedStderr();
        EXPECT_EQ(e, c.attendu);
        EXPECT_EQ(erreurs, "");
        // Asked again, the outcome stays.
        EXPECT_EQ(ouverture.etat(), c.attendu);
        EXPECT_EQ(ouvreur.runs(), std::vector<std::string>{"[http://example.invalid/score.php?a=1]"});
    }
}

// An opener that cannot be started at all is a failure too, not a page
// waited for for ever.
TEST(Browser, AnOpenerThatIsNotInstalledIsAFailure)
{
    const char* chemin = std::getenv("PATH");
    const std::string ancien = chemin != nullptr ? chemin : "";
    char dir[] = "/tmp/orvane-nopath-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    setenv("PATH", dir, 1);
    OuvertureUrl ouverture("http://example.invalid/");
    setenv("PATH", ancien.c_str(), 1);
    EXPECT_EQ(issue(ouverture), OuvertureUrl::Etat::Echec);
    rmdir(dir);
}

// The desktop's opener, and the browser it may start, get none of the game's
// descriptors: a browser that kept the game's UDP socket would hold its port
// after the game ended. A stand-in opener lists what it holds.
TEST(Browser, TheOpenerInheritsNothingButItsStandardStreams)
{
    StandInOpener ouvreur(0, "/bin/ls -l /proc/self/fd > \"$(dirname \"$0\")/fds\"");
    ASSERT_TRUE(ouvreur.pret());
    const std::string liste = ouvreur.dossier() + "/fds";
    // What a game holds while it plays: a socket and a file, neither marked
    // to close on exec.
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sock, 0);
    const int fichier = open("/proc/self/exe", O_RDONLY);
    ASSERT_GE(fichier, 0);

    OuvertureUrl ouverture("http://example.invalid/");
    close(sock);
    close(fichier);
    EXPECT_EQ(issue(ouverture), OuvertureUrl::Etat::Ouverte);

    std::ifstream in(liste);
    ASSERT_TRUE(in.good()) << "the stand-in opener did not run";
    std::string ligne;
    std::vector<std::string> herites;
    int standard = 0;
    while (std::getline(in, ligne)) {
        const auto fleche = ligne.find(" -> ");
        if (fleche == std::string::npos)
            continue;  // "total 0"
        const auto debut = ligne.rfind(' ', fleche - 1);
        const std::string numero = ligne.substr(debut + 1, fleche - debut - 1);
        const std::string cible = ligne.substr(fleche + 4);
        if (numero == "0" || numero == "1" || numero == "2") {
            ++standard;
            continue;
        }
        // The listing's own handle on the folder it reads.
        if (cible.size() >= 3 && cible.compare(cible.size() - 3, 3, "/fd") == 0)
            continue;
        herites.push_back(numero + " -> " + cible);
    }
    EXPECT_EQ(standard, 3);
    EXPECT_TRUE(herites.empty()) << "inherited: " << testing::PrintToString(herites);
}
