#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Browser.h"

// xdg-open hands the address to $BROWSER; a small script records its arguments.
TEST(Browser, AddressIsPassedAsOneArgumentWithoutAShell)
{
    char dir[] = "/tmp/orvane-browser-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string script = std::string(dir) + "/record";
    const std::string out = std::string(dir) + "/args";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " << out << ".tmp\nmv " << out
          << ".tmp " << out << "\n";
    }
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    setenv("BROWSER", script.c_str(), 1);
    const std::string url = "http://example.invalid/score.php?a=1&b=$(touch /tmp/pwned);c=`x` d";
    EXPECT_TRUE(openUrl(url));
    std::string recorded;
    // xdg-open is a shell script: on a loaded machine it can take seconds to start.
    for (int i = 0; i < 600 && recorded.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        recorded = ss.str();
    }
    unsetenv("BROWSER");
    EXPECT_EQ(recorded, "[" + url + "]\n");
    std::system((std::string("rm -rf ") + dir).c_str());
}

namespace {

// Asks an opening for its outcome until it has one; a minute only stops a
// hung test (xdg-open is a shell script, slow to start on a busy machine).
OuvertureUrl::Etat issue(OuvertureUrl& o)
{
    for (int i = 0; i < 1200 && o.etat() == OuvertureUrl::Etat::EnCours; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return o.etat();
}

} // namespace

// The opening tells whether the desktop's opener found a browser: BROWSER
// names the one it runs, and "false" is a browser that never opens a page.
// What the opener says on its error stream about the browsers it tried does
// not reach the game's.
TEST(Browser, AnOpeningTellsWhetherAPageWasOpenedAndKeepsTheOpenersLinesOut)
{
    const struct
    {
        const char* navigateur;
        OuvertureUrl::Etat attendu;
    } cas[] = {
        {"true", OuvertureUrl::Etat::Ouverte},
        {"false", OuvertureUrl::Etat::Echec},
        {"/nonexistent/browser", OuvertureUrl::Etat::Echec},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.navigateur);
        setenv("BROWSER", c.navigateur, 1);
        testing::internal::CaptureStderr();
        OuvertureUrl ouverture("http://example.invalid/score.php?a=1");
        const OuvertureUrl::Etat e = issue(ouverture);
        const std::string erreurs = testing::internal::GetCapturedStderr();
        unsetenv("BROWSER");
        EXPECT_EQ(e, c.attendu);
        EXPECT_EQ(erreurs, "");
        // Asked again, the outcome stays.
        EXPECT_EQ(ouverture.etat(), c.attendu);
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
    char dir[] = "/tmp/orvane-fds-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string liste = std::string(dir) + "/fds";
    {
        std::ofstream s(std::string(dir) + "/xdg-open");
        s << "#!/bin/sh\n/bin/ls -l /proc/self/fd > " << liste << ".tmp\nmv " << liste << ".tmp " << liste << "\n";
    }
    ASSERT_EQ(chmod((std::string(dir) + "/xdg-open").c_str(), 0755), 0);
    // What a game holds while it plays: a socket and a file, neither marked
    // to close on exec.
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sock, 0);
    const int fichier = open("/proc/self/exe", O_RDONLY);
    ASSERT_GE(fichier, 0);

    const char* chemin = std::getenv("PATH");
    const std::string ancien = chemin != nullptr ? chemin : "";
    setenv("PATH", (std::string(dir) + ":" + ancien).c_str(), 1);
    OuvertureUrl ouverture("http://example.invalid/");
    setenv("PATH", ancien.c_str(), 1);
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
    std::system((std::string("rm -rf ") + dir).c_str());
}
