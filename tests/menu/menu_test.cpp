#include "menu/Menu.h"

#include "engine/Aldisplay.h"
#include "engine/GTemps.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "progress/World.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "online/Protocole.h"
#include "online/DatagramFields.h"
#include "support/CapturedErrors.h"
#include "support/HangLimit.h"
#include "support/TempWorkDir.h"

#include <gtest/gtest.h>

#include "support/DummyVideo.h"
#include "support/TypedKeys.h"
#include "support/UdpPort.h"
#include "support/Files.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using testsupport::TempWorkDir;

namespace {

using testsupport::lire;

// A menu on a 640 x 480 window that is never opened, in a working directory of its own.
class MenuTest : public ::testing::Test
{
protected:
    MenuTest() : dir("menu")
    {
        display.largeur = 640;
        display.hauteur = 480;
        menu.aldisplay = &display;
        menu.gsounds = &sounds;
        menu.world = &world;
        menu.online = &online;
        menu.chat = &chat;
        menu.setContinuer(true);
    }

    const Bouton* find(const std::string& texte) const
    {
        for (const Bouton& b : menu.getBoutons())
            if (b.texte == texte)
                return &b;
        return nullptr;
    }

    // A click in the middle of the text of the button with that label.
    void clic(const std::string& texte, const std::string& touche = "gauche")
    {
        const Bouton* b = find(texte);
        ASSERT_NE(b, nullptr) << "no button \"" << texte << "\" on page " << menu.getPage();
        const int x = static_cast<int>(b->m_x * display.largeur) + 3;
        const int y = display.hauteur - static_cast<int>(b->m_y * display.hauteur) - 8;
        testsupport::CapturedErrors capture;
        testsupport::CapturedOutput capture2;
        menu.checkClicks(x, y, touche);
        log = capture.end();
        capture2.end();
    }

    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (const Bouton& b : menu.getBoutons())
            out.push_back(b.textefinal);
        return out;
    }

    TempWorkDir dir;
    Aldisplay display;
    Gsounds sounds;
    World world;
    Online online;
    Chat chat;
    Menu menu;
    std::string log;
};

TEST_F(MenuTest, EveryPageEndsWithTheVersionAndTheWebAddress)
{
    for (int page : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 13, 14, 15}) {
        testsupport::CapturedErrors capture;
        testsupport::CapturedOutput capture2;
        menu.iniButtons(page, "");
        capture.end();
        capture2.end();
        const std::vector<Bouton>& b = menu.getBoutons();
        ASSERT_GE(b.size(), 3u) << page;
        EXPECT_EQ(b[b.size() - 2].texte, Menu::kVersion) << page;
        EXPECT_FALSE(b[b.size() - 2].clicable);
        EXPECT_EQ(b.back().texte, Menu::kWebAddress) << page;
        EXPECT_EQ(menu.getPage(), page);
    }
    online.fermer();
}

TEST_F(MenuTest, MainPageAndWheelScrolling)
{
    menu.iniButtons(Menu::kMain, "");
    const std::vector<std::string> expected = {"Adventure", "Challenges", "Multiplayer", "Map perso", "Editor",
                                               "Options",   "Quit",       Menu::kVersion, Menu::kWebAddress};
    EXPECT_EQ(labels(), expected);
    EXPECT_DOUBLE_EQ(find("Adventure")->m_y, 0.55);
    EXPECT_DOUBLE_EQ(find("Quit")->m_x, 0.12);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEBUTTONUP;
    wheel.button.button = SDL_BUTTON_WHEELDOWN;
    menu.handleEvent(wheel);
    EXPECT_DOUBLE_EQ(find("Adventure")->m_y, 0.65);
    EXPECT_DOUBLE_EQ(find(Menu::kVersion)->m_y, 0.02);
    EXPECT_DOUBLE_EQ(find(Menu::kWebAddress)->m_y, 0.02);
    menu.iniButtons(Menu::kMain, "");
    EXPECT_DOUBLE_EQ(find("Adventure")->m_y, 0.55);
}

unsigned g_tick = 0;

TEST_F(MenuTest, HoverPlaysTheCursorSoundOncePerNewButton)
{
    GTemps::setClock([]() -> unsigned { return g_tick; });
    g_tick = 1000;
    menu.iniButtons(Menu::kMain, "");
    auto survol = [&](const std::string& texte) {
        const Bouton* b = find(texte);
        menu.checkSelec(static_cast<int>(b->m_x * 640) + 3, 480 - static_cast<int>(b->m_y * 480) - 8);
    };
    survol("Adventure");
    EXPECT_EQ(menu.soundCount(), 1);
    EXPECT_EQ(menu.lastSound(), "data/sounds/cursor.wav");
    EXPECT_TRUE(find("Adventure")->selec);
    menu.checkSelec(600, 10);
    EXPECT_FALSE(find("Adventure")->selec);
    g_tick += 5;
    survol("Challenges");
    EXPECT_EQ(menu.soundCount(), 1) << "within 10 ms of the last sound";
    g_tick += 45;
    survol("Adventure");
    EXPECT_EQ(menu.soundCount(), 2);
    menu.checkSelec(600, 10);
    g_tick += 50;
    survol("Adventure");
    EXPECT_EQ(menu.soundCount(), 2) << "off and back onto the same button";
    GTemps::setClock(nullptr);
}

TEST_F(MenuTest, EscapeGoesToTheMainPageThenQuits)
{
    menu.iniButtons(Menu::kVideo, "");
    SDL_Event esc{};
    esc.type = SDL_KEYUP;
    esc.key.keysym.sym = SDLK_ESCAPE;
    menu.handleEvent(esc);
    EXPECT_EQ(menu.getPage(), Menu::kMain);
    EXPECT_TRUE(menu.continuer());
    menu.handleEvent(esc);
    EXPECT_FALSE(menu.continuer());
    EXPECT_EQ(menu.getReturn(), "quitter");
}

TEST_F(MenuTest, ClicksActOnTheLeftButtonAndPlayTheirSound)
{
    menu.iniButtons(Menu::kMain, "");
    clic("Options", "droite");
    EXPECT_EQ(menu.getPage(), Menu::kMain);
    EXPECT_EQ(menu.lastSound(), "");
    clic("Options");
    EXPECT_EQ(menu.getPage(), Menu::kOptions);
    EXPECT_EQ(menu.lastSound(), "data/sounds/bouton.wav");
    clic("Video");
    EXPECT_EQ(menu.getPage(), Menu::kVideo);
    clic("Back");
    EXPECT_EQ(menu.getPage(), Menu::kOptions);
    EXPECT_EQ(menu.lastSound(), "data/sounds/back.wav");
    clic("Back");
    clic("Quit");
    EXPECT_FALSE(menu.continuer());
    EXPECT_EQ(menu.getReturn(), "quitter");
}

TEST_F(MenuTest, BrowserListsFoldersThenMapsAndEndsWithBackOrPrevious)
{
    dir.write("data/maps/b/z.txt", "");
    dir.write("data/maps/a/readme", "");
    dir.write("data/maps/x.txt", "");
    dir.write("data/maps/y.TXT", "");
    dir.write("data/maps/old.txt.bak", "");
    dir.write("data/maps/noext", "");
    menu.iniButtons(Menu::kMapBrowser, "");
    // Names are shown; each entry keeps its path.
    const std::vector<std::string> expected = {"a", "b", "x", "Back", Menu::kVersion, Menu::kWebAddress};
    EXPECT_EQ(labels(), expected);
    EXPECT_DOUBLE_EQ(find("Back")->m_y, 0.55);
    EXPECT_EQ(find("b")->texte_cache, "data/maps/b");
    EXPECT_EQ(find("x")->texte_cache, "data/maps/x");

    // A folder entry opens the folder; "Previous" goes back to the root.
    clic("b");
    EXPECT_EQ(menu.getPage(), Menu::kMapBrowser);
    ASSERT_NE(find("z"), nullptr);
    EXPECT_EQ(find("z")->texte_cache, "data/maps/b/z");
    ASSERT_NE(find("Previous"), nullptr);
    clic("Previous");
    EXPECT_NE(find("x"), nullptr);
}

TEST_F(MenuTest, AMapNamedLikeAnActionOpensTheMap)
{
    dir.write("data/maps/Apply.txt", "");
    dir.write("data/maps/New map_and_Open LDC.txt", "");
    menu.iniButtons(Menu::kMain, "");
    clic("Map perso");
    clic("Apply");
    EXPECT_FALSE(menu.continuer());
    EXPECT_FALSE(menu.wantsVideoSwitch());
    EXPECT_EQ(menu.getReturn(), "jouer");
    EXPECT_EQ(menu.mapcible, "data/maps/Apply");
    EXPECT_EQ(menu.mode, "perso");

    menu.setContinuer(true);
    menu.iniButtons(Menu::kEditor, "");
    clic("Open map");
    clic("New map and Open LDC");
    EXPECT_EQ(menu.getReturn(), "editeur");
    EXPECT_EQ(menu.mapcible, "data/maps/New map_and_Open LDC");
}

// A player reads names where the pages list files: the save slots and their
// details, the map browsers, the multiplayer maps and the lobby show no
// "data/" path, while the buttons still lead to the files.
TEST_F(MenuTest, NoPageShowsADataPath)
{
    dir.write("data/save/save1.txt", "vie: 3 viemax: 4 rego: data/maps/adventure/bosquet2 played: 5000\n\n@ world: 0\n");
    dir.write("data/maps/adventure/bosquet2.txt", "");
    dir.write("data/maps/Back.txt", "");
    dir.write("data/maps/multiplayer/deathmatch_arena.txt", "");
    dir.write("data/models/ldc/arbre.txt", "");
    const struct
    {
        int page;
        const char* argument;
    } pages[] = {{Menu::kSaveSlots, ""},          {Menu::kSaveDetail, "data/save/save1"},
                 {Menu::kMapBrowser, ""},         {Menu::kMapBrowser, "data/maps/adventure/"},
                 {Menu::kEditMapBrowser, ""},     {Menu::kLdcBrowser, ""},
                 {Menu::kMultiMaps, ""},          {Menu::kLobby, ""}};
    for (const auto& p : pages) {
        SCOPED_TRACE("page " + std::to_string(p.page) + " " + p.argument);
        menu.iniButtons(p.page, p.argument);
        for (const Bouton& b : menu.getBoutons()) {
            if (!b.afficheTexte)
                continue;
            EXPECT_EQ(b.textefinal.find("data/"), std::string::npos) << b.textefinal;
            EXPECT_EQ(b.getTexteObj().getTexte().find("data/"), std::string::npos) << b.getTexteObj().getTexte();
        }
    }
    menu.iniButtons(Menu::kLobby, "");
    const std::vector<std::string> lobby = labels();
    EXPECT_NE(std::find(lobby.begin(), lobby.end(), "Map: deathmatch arena"), lobby.end());

    // The paths behind the names: the folder opens, a map named "Back" is
    // played, the detail page's "Play" takes the slot's file.
    menu.iniButtons(Menu::kMapBrowser, "");
    clic("adventure");
    ASSERT_NE(find("bosquet2"), nullptr);
    menu.iniButtons(Menu::kMapBrowser, "");
    clic("Back");
    EXPECT_EQ(menu.mapcible, "data/maps/Back");
    EXPECT_EQ(menu.getReturn(), "jouer");
    menu.setContinuer(true);
    menu.iniButtons(Menu::kSaveDetail, "data/save/save1");
    clic("Play");
    EXPECT_EQ(world.fichier_save, "data/save/save1.txt");
}

TEST_F(MenuTest, ChallengeLevelNamedLikeAnActionStartsTheLevel)
{
    dir.write("data/maps/challenge/Apply.txt", "");
    menu.iniButtons(Menu::kMain, "");
    clic("Challenges");
    ASSERT_EQ(menu.getPage(), Menu::kChallenges);
    // Five buttons per level: name, three counts, the best time.
    ASSERT_NE(find("Apply"), nullptr);
    EXPECT_EQ(find("Apply")->texte_cache, "data/maps/challenge/Apply");
    EXPECT_EQ(menu.getBoutons()[5].textefinal, "0h0m0s");
    clic("Apply");
    EXPECT_FALSE(menu.wantsVideoSwitch());
    EXPECT_EQ(menu.getReturn(), "jouer");
    EXPECT_EQ(menu.mode, "challenge");
    EXPECT_EQ(menu.mapcible, "data/maps/challenge/Apply");
}

TEST_F(MenuTest, SaveSlotsShowPlayTimeAndPlayTakesTheSavedMap)
{
    dir.write("data/save/save1.txt", "vie: 3 viemax: 4 moment: dusk rego: data/maps/adventure/bosquet2 "
                                     "played: 3725000\n\n@ world: 0\n");
    dir.write("data/save/save2.txt", "vie: 4 viemax: 4 played: 999\n@\n");
    menu.iniButtons(Menu::kMain, "");
    clic("Adventure");
    ASSERT_EQ(menu.getPage(), Menu::kSaveSlots);
    const std::vector<std::string> expected = {"save1",    "save2", "1h2m5s", "new game", "Back", Menu::kVersion,
                                               Menu::kWebAddress};
    EXPECT_EQ(labels(), expected);
    EXPECT_DOUBLE_EQ(find("Back")->m_y, 0.4);

    clic("save1");
    ASSERT_EQ(menu.getPage(), Menu::kSaveDetail);
    EXPECT_EQ(menu.getBoutons()[0].textefinal, "save1");
    EXPECT_EQ(menu.getBoutons()[0].texte_cache, "data/save/save1");
    EXPECT_EQ(menu.getBoutons()[1].textefinal, "Life: 3/4");
    EXPECT_EQ(menu.getBoutons()[2].textefinal, "dusk");
    EXPECT_EQ(menu.getBoutons()[3].textefinal, "bosquet2");
    clic("Play");
    EXPECT_FALSE(menu.continuer());
    EXPECT_EQ(menu.getReturn(), "jouer");
    EXPECT_EQ(menu.mapcible, "campagne");
    EXPECT_EQ(menu.mode, "adventure");
    EXPECT_EQ(world.fichier_save, "data/save/save1.txt");
    EXPECT_EQ(world.getMap(), "");
}

TEST_F(MenuTest, EmptySaveFolderShowsOnlyBack)
{
    menu.iniButtons(Menu::kSaveSlots, "");
    ASSERT_EQ(menu.getBoutons().size(), 3u);
    EXPECT_DOUBLE_EQ(find("Back")->m_x, 0.12);
    EXPECT_DOUBLE_EQ(find("Back")->m_y, 0.5);
}

TEST_F(MenuTest, PlayTimes)
{
    const struct {
        int ms;
        bool newGame;
        const char* text;
    } cases[] = {{3725000, true, "1h2m5s"}, {0, true, "new game"}, {999, true, "new game"}, {1000, true, "0h0m1s"},
                 {0, false, "0h0m0s"},      {-5000, true, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Menu::tempsJoue(c.ms, c.newGame), c.text) << c.ms;
}

TEST_F(MenuTest, ResolutionStepsThroughTheModesAndWraps)
{
    menu.res_dispo = {{640, 480}, {800, 600}, {1024, 768}};
    display.largeur = 1280;
    display.hauteur = 720;
    menu.iniButtons(Menu::kVideo, "");
    EXPECT_EQ(find("Resolution: ")->textefinal, "Resolution: 1280 / 720");
    clic("Resolution: ");
    EXPECT_EQ(display.largeurt, 1024);  // no match: left gives the last mode
    clic("Resolution: ", "droite");
    EXPECT_EQ(display.largeurt, 640);   // wraps forward
    clic("Resolution: ", "droite");
    EXPECT_EQ(display.largeurt, 800);
    EXPECT_EQ(find("Resolution: ")->textefinal, "Resolution: 800 / 600");
    // Entering the page again forgets a size not applied.
    menu.iniButtons(Menu::kVideo, "");
    EXPECT_EQ(display.largeurt, 1280);
    clic("Fullscreen: ");
    EXPECT_EQ(display.fullscr, 1);
    EXPECT_EQ(find("Fullscreen: ")->textefinal, "Fullscreen: On");
    clic("Apply");
    EXPECT_TRUE(menu.wantsVideoSwitch());
    EXPECT_FALSE(menu.continuer());
    EXPECT_EQ(menu.getReturn(), "");
}

TEST_F(MenuTest, SoundSwitchIsWrittenToTheSettingsFile)
{
    dir.write("settings.txt", "800 600 0 0 0 1");
    menu.iniButtons(Menu::kAudio, "");
    EXPECT_EQ(find("Sound: ")->textefinal, "Sound: Off");
    sounds.music = true;
    clic("Sound: ");
    EXPECT_EQ(find("Sound: ")->textefinal, "Sound: On");
    EXPECT_EQ(lire("settings.txt"), "800 600 0 0 1 1");
    clic("Music: ");
    EXPECT_EQ(lire("settings.txt"), "800 600 0 0 1 0");
}

TEST_F(MenuTest, NewMapNamesArePlainFileNames)
{
    dir.write("data/maps/keep.txt", "mine");
    dir.write("data/models/ldc/.keep", "");
    std::string typed;
    menu.textEntry = [&](const std::string&) { return typed; };
    bool asked = false;
    bool answer = false;
    menu.confirmEntry = [&](const std::string&) {
        asked = true;
        return answer;
    };
    menu.iniButtons(Menu::kEditor, "");
    for (const char* bad : {"", "../../escape", "a/b", "a b", ".."}) {
        typed = bad;
        clic("New map");
        EXPECT_TRUE(menu.continuer()) << bad;
        EXPECT_NE(menu.notice(), "") << bad;
    }
    EXPECT_FALSE(std::ifstream("escape.txt").good());

    typed = "keep";
    clic("New map");
    EXPECT_TRUE(asked);
    EXPECT_TRUE(menu.continuer());
    EXPECT_EQ(lire("data/maps/keep.txt"), "mine");

    typed = "fresh";
    clic("New map");
    EXPECT_FALSE(menu.continuer());
    EXPECT_EQ(menu.getReturn(), "editeur");
    EXPECT_EQ(menu.mapcible, "data/maps/fresh");
    EXPECT_EQ(lire("data/maps/fresh.txt").substr(0, 20), "@ settings: mode: pe");

    menu.setContinuer(true);
    answer = true;
    typed = "keep";
    clic("New LDC");
    EXPECT_EQ(menu.getReturn(), "editeurLDC");
    EXPECT_EQ(menu.mapcible, "data/models/ldc/keep");
    EXPECT_EQ(lire("data/models/ldc/keep.txt"), "@ block: id: 1 x: 0 y: 0 z: 0 t: 0.5 text: data/textures/blue.jpg\n@\n");
}

TEST_F(MenuTest, DigitsThatWouldOverflowAreRefused)
{
    const struct {
        int start, digit, limit;
        bool ok;
        int result;
    } cases[] = {{15, 2, INT_MAX, true, 152},          {-1, 5, INT_MAX, true, -5},
                 {214748364, 7, INT_MAX, true, INT_MAX}, {214748364, 8, INT_MAX, false, 214748364},
                 {INT_MAX, 0, INT_MAX, false, INT_MAX},  {-214748364, 9, INT_MAX, true, -2147483631},
                 {INT_MIN, 0, INT_MAX, false, INT_MIN},  {6553, 5, 65535, true, 65535},
                 {6553, 6, 65535, false, 6553}};
    for (const auto& c : cases) {
        int v = c.start;
        EXPECT_EQ(Menu::addDigit(&v, c.digit, c.limit), c.ok) << c.start << " " << c.digit;
        EXPECT_EQ(v, c.result) << c.start << " " << c.digit;
    }
    int v = 152;
    Menu::delDigit(&v);
    Menu::delDigit(&v);
    EXPECT_EQ(v, 1);
    v = -7;
    Menu::delDigit(&v);
    EXPECT_EQ(v, 0);
}

TEST_F(MenuTest, MultiplayerSettingsRefuseBlanksAndEmptyValues)
{
    dir.write("data/multiplayer.txt", "27015 10.0.0.1 Orva");
    menu.iniButtons(Menu::kMain, "");
    clic("Multiplayer");
    ASSERT_EQ(menu.getPage(), Menu::kMultiSetup);
    EXPECT_EQ(find("Name: ")->textefinal, "Name: Orva");
    EXPECT_EQ(menu.m_port, 27015);

    for (const char* bad : {"two words", "", "   ", "a@b"}) {
        menu.textEntry = [bad](const std::string&) { return std::string(bad); };
        clic("Name: ");
        EXPECT_EQ(lire("data/multiplayer.txt"), "27015 10.0.0.1 Orva") << '"' << bad << '"';
    }
    menu.textEntry = [](const std::string&) { return std::string("Hero_2"); };
    clic("Name: ");
    EXPECT_EQ(lire("data/multiplayer.txt"), "27015 10.0.0.1 Hero_2");
    EXPECT_EQ(find("Name: ")->textefinal, "Name: Hero_2");

    for (int bad : {0, 70000, -3}) {
        menu.numberEntry = [bad](int) { return bad; };
        clic("Port: ");
        EXPECT_EQ(lire("data/multiplayer.txt"), "27015 10.0.0.1 Hero_2") << bad;
    }
    menu.numberEntry = [](int) { return 4000; };
    clic("Port: ");
    EXPECT_EQ(lire("data/multiplayer.txt"), "4000 10.0.0.1 Hero_2");

    int port = 1;
    std::string ip, name;
    testsupport::CapturedErrors capture;
    EXPECT_FALSE(Menu::writeMultiplayer("data/m2.txt", 1, "", "x"));
    EXPECT_FALSE(Menu::writeMultiplayer("data/m2.txt", 1, "1.2.3.4", "a b"));
    EXPECT_FALSE(Menu::readMultiplayer("data/none.txt", port, ip, name));
    EXPECT_NE(capture.end().find("can't open multiplayer file"), std::string::npos);
    EXPECT_EQ(port, 0);
}

// A refused port is only the port: the address and the name after it stay.
TEST_F(MenuTest, RefusedPortKeepsTheAddressAndName)
{
    const struct {
        const char* text;
        int port;
        const char* report;
    } cases[] = {
        {"70000 10.0.0.1 Orva", 0, "the port 70000 is not from 0 to 65535"},
        {"-1 10.0.0.1 Orva", 0, "the port -1 is not from 0 to 65535"},
        {"http 10.0.0.1 Orva", 0, "the port \"http\" must be a whole number"},
        {"99999999999999 10.0.0.1 Orva", 0, "must be a whole number"},
        {"27015 10.0.0.1 Orva", 27015, ""},
    };
    for (const auto& c : cases) {
        dir.write("data/multiplayer.txt", c.text);
        int port = 1;
        std::string ip, name;
        testsupport::CapturedErrors capture;
        EXPECT_TRUE(Menu::readMultiplayer("data/multiplayer.txt", port, ip, name)) << c.text;
        const std::string err = capture.end();
        EXPECT_EQ(port, c.port) << c.text;
        EXPECT_EQ(ip, "10.0.0.1") << c.text;
        EXPECT_EQ(name, "Orva") << c.text;
        if (*c.report == '\0') {
            EXPECT_EQ(err, "") << c.text;
        } else {
            EXPECT_NE(err.find("data/multiplayer.txt:1: "), std::string::npos) << err;
            EXPECT_NE(err.find(c.report), std::string::npos) << c.text << "\n" << err;
        }
    }
}

TEST_F(MenuTest, HostAndJoinCloseARunningGameFirst)
{
    // Hosting opens a real socket: a free port on the loopback address.
    dir.write("data/multiplayer.txt", std::to_string(freeUdpPort()) + " 127.0.0.1 Orva");
    menu.mapcible = "campagne";
    menu.iniButtons(Menu::kMultiSetup, "Adventure");
    online.activer(true);
    online.lobbyThreads(&chat);

    testsupport::CapturedOutput capture;
    testsupport::CapturedErrors capture2;
    const Bouton* host = find("Host");
    ASSERT_NE(host, nullptr);
    menu.checkClicks(static_cast<int>(host->m_x * 640) + 3, 480 - static_cast<int>(host->m_y * 480) - 8, "gauche");
    const std::string out = capture.end();
    capture2.end();
    EXPECT_NE(out.find("Fermeture des sockets et threads."), std::string::npos);
    EXPECT_TRUE(online.active());
    EXPECT_TRUE(online.serv());
    EXPECT_EQ(menu.getPage(), Menu::kLobby);
    EXPECT_EQ(menu.mode, "host");
    // Only a multiplayer map is hosted.
    EXPECT_EQ(menu.mapcible, Menu::kDefaultMultiMap);
    EXPECT_EQ(find("Map: ")->textefinal, "Map: deathmatch arena");
    EXPECT_EQ(menu.getBoutons()[0].texte, "Adventure");

    // Leaving the lobby closes the game.
    clic("Back");
    EXPECT_FALSE(online.active());
    EXPECT_EQ(menu.getPage(), Menu::kMultiSetup);

    online.activer(true);
    clic("Join");
    EXPECT_EQ(menu.getPage(), Menu::kJoining);
    EXPECT_EQ(menu.mode, "client");
    EXPECT_FALSE(online.serv());
    online.fermer();
}

TEST_F(MenuTest, HostingWithoutAPortSaysSoInsteadOfOpeningTheLobby)
{
    menu.iniButtons(Menu::kMultiSetup, "x");  // no settings file: port 0
    clic("Host");
    EXPECT_EQ(menu.getPage(), Menu::kMultiSetup);
    EXPECT_FALSE(online.active());
    EXPECT_NE(find("Cannot host: port 0 is not between 1 and 65535"), nullptr);
}

TEST_F(MenuTest, JoiningAnAddressThatIsNoneSaysSoInsteadOfWaiting)
{
    dir.write("data/multiplayer.txt", "27015 not.an.address Orva");
    menu.iniButtons(Menu::kMultiSetup, "x");
    clic("Join");
    EXPECT_EQ(menu.getPage(), Menu::kJoining);
    EXPECT_FALSE(online.active());
    EXPECT_EQ(find("Joining server..."), nullptr);
    EXPECT_NE(find("Cannot join: \"not.an.address\" is not an IPv4 address"), nullptr);
    ASSERT_NE(find("Back"), nullptr);
}

TEST_F(MenuTest, LobbyGoalAndMapChoiceKeepAReachableObjective)
{
    dir.write("data/maps/multiplayer/coop_meadow.txt", "");
    dir.write("data/maps/multiplayer/deathmatch_arena.txt", "");
    dir.write("data/multiplayer.txt", std::to_string(freeUdpPort()) + " 127.0.0.1 Orva");
    menu.iniButtons(Menu::kMultiSetup, "x");
    clic("Host");
    ASSERT_EQ(menu.getPage(), Menu::kLobby);
    EXPECT_FALSE(find("Type: ")->clicable);

    clic("Map: ");
    ASSERT_EQ(menu.getPage(), Menu::kMultiMaps);
    clic("coop meadow");
    ASSERT_EQ(menu.getPage(), Menu::kLobby);
    EXPECT_EQ(menu.mapcible, "data/maps/multiplayer/coop_meadow");
    EXPECT_EQ(online.objectf.type, 1);
    EXPECT_EQ(online.objectf.but, -1);
    EXPECT_EQ(find("Value(x): ")->textefinal, "Value(x): --");

    // A goal switched on from none gets a number of kills.
    clic("Goal: ");
    EXPECT_EQ(find("Goal: ")->textefinal, "Goal: First to x kills");
    EXPECT_EQ(online.objectf.but, 0);
    EXPECT_EQ(online.objectf.value, 15);

    clic("Map: ");
    clic("deathmatch arena");
    EXPECT_EQ(online.objectf.type, 0);
    EXPECT_EQ(online.objectf.value, 15);
    clic("Start");
    EXPECT_FALSE(menu.continuer());
    EXPECT_EQ(online.objectf.status, 1);
    online.fermer();
}

TEST_F(MenuTest, TheMenuDialoguePlaysTheMenuScriptWithTheMenuCameraAndBox)
{
    dir.write("data/dialogs/menu_dialog.txt", "id: 0 texte: \"Orvane Keep\" format: 1 wait: 4000 to: -1\n"
                                              "id: 1 texte: \"second\" format: 1 wait: 4000 to: -1\n");
    testsupport::CapturedErrors capture;
    Gtexture cache;
    menu.gtext = &cache;
    menu.firstIniButton(Menu::kMain, "");
    capture.end();

    const Dialogue& d = menu.getDialogue();
    EXPECT_EQ(d.getMap(), "data/menu");
    EXPECT_EQ(Dialogue::cheminScript(d.getMap()), "data/dialogs/menu_dialog.txt");
    EXPECT_NE(d.cam, nullptr);
    EXPECT_EQ(d.gtext, &cache);
    ASSERT_NE(cache.getTexture("data/textures/signes/dialog.png"), nullptr);
    EXPECT_EQ(d.m_texture, cache.getTexture("data/textures/signes/dialog.png"));
    EXPECT_EQ(menu.getPage(), Menu::kMain);

    // A "dialogue" notice starts its step, truncated; every notice is emptied.
    Info* info = menu.getDialogue().getInfo();
    info->texte = {"dialogue"};
    info->valeur = {1.8};
    testsupport::CapturedErrors capture2;
    menu.checkInfos();
    capture2.end();
    EXPECT_EQ(d.getEtape(), 1);
    EXPECT_EQ(d.getDebuts(), 1);
    EXPECT_TRUE(d.isLoaded());
    EXPECT_TRUE(info->empty());
    EXPECT_TRUE(info->valeur.empty());

    for (const char* kind : {"change map", "win", "killCam"}) {
        info->texte = {kind, "data/maps/x"};
        info->valeur = {0, 1, 2};
        menu.checkInfos();
        EXPECT_TRUE(info->empty()) << kind;
        EXPECT_TRUE(info->valeur.empty()) << kind;
    }
    EXPECT_EQ(d.getDebuts(), 1);
    EXPECT_TRUE(menu.continuer());
    EXPECT_EQ(menu.getPage(), Menu::kMain);
}

TEST_F(MenuTest, ApplyEndsTheRunWithTheEmptyCommandAndTheVideoChange)
{
    menu.iniButtons(Menu::kVideo, "");
    clic("Apply");
    EXPECT_FALSE(menu.continuer());
    EXPECT_EQ(menu.getReturn(), "");
    EXPECT_TRUE(menu.wantsVideoSwitch());
    EXPECT_FALSE(menu.getSkybox().isLoaded());
}

TEST_F(MenuTest, LobbyMapButtonListsTheMultiplayerFolder)
{
    dir.write("data/maps/multiplayer/deathmatch_arena.txt", "");
    dir.write("data/maps/multiplayer/coop_meadow.txt", "");
    dir.write("data/multiplayer.txt", std::to_string(freeUdpPort()) + " 127.0.0.1 Orva");
    menu.iniButtons(Menu::kMultiSetup, "Adventure");
    clic("Host");
    ASSERT_EQ(menu.getPage(), Menu::kLobby);
    clic("Map: ");
    ASSERT_EQ(menu.getPage(), Menu::kMultiMaps);
    // The page's argument is the folder it lists.
    EXPECT_EQ(menu.getBoutons().front().texte, "data/maps/multiplayer/");
    EXPECT_FALSE(menu.getBoutons().front().afficheTexte);
    ASSERT_NE(find("deathmatch arena"), nullptr);
    EXPECT_EQ(find("deathmatch arena")->texte_cache, "data/maps/multiplayer/deathmatch_arena");
    clic("Back");
    EXPECT_EQ(menu.getPage(), Menu::kLobby);
    online.fermer();
}

TEST_F(MenuTest, MultiplayerEditsStartFromTheFileAndTheFirstEditCreatesIt)
{
    dir.write("data/settings.txt", "");  // the data folder, without the multiplayer file
    testsupport::CapturedErrors capture;
    menu.iniButtons(Menu::kMultiSetup, "x");
    EXPECT_NE(capture.end().find("can't open multiplayer file"), std::string::npos);
    EXPECT_EQ(find("Port: ")->textefinal, "Port: 0");

    // Without a file the edit starts from port 0; the first edit writes the file.
    int startedFrom = -1;
    menu.numberEntry = [&startedFrom](int v) {
        startedFrom = v;
        return 4000;
    };
    clic("Port: ");
    EXPECT_EQ(startedFrom, 0);
    EXPECT_EQ(lire("data/multiplayer.txt"), "4000  ");
    EXPECT_EQ(find("Port: ")->textefinal, "Port: 4000");

    // Changed behind the page's back: the next edit starts from the file and keeps its other values.
    dir.write("data/multiplayer.txt", "5000 10.1.1.1 Zed");
    std::string startedText = "unset";
    menu.textEntry = [&startedText](const std::string& v) {
        startedText = v;
        return std::string("Orva");
    };
    clic("Name: ");
    EXPECT_EQ(startedText, "Zed");
    EXPECT_EQ(lire("data/multiplayer.txt"), "5000 10.1.1.1 Orva");
    EXPECT_EQ(menu.m_port, 5000);
    EXPECT_EQ(menu.m_ip, "10.1.1.1");
    EXPECT_EQ(find("Port: ")->textefinal, "Port: 5000");
    EXPECT_EQ(find("IP: ")->textefinal, "IP: 10.1.1.1");

    clic("Port: ");
    EXPECT_EQ(startedFrom, 5000);

    // A name given before any address: the address is the local machine, so
    // that reading the file back gives the name as the name.
    std::remove("data/multiplayer.txt");
    clic("Name: ");
    EXPECT_EQ(startedText, "");
    EXPECT_EQ(lire("data/multiplayer.txt"), "0 127.0.0.1 Orva");
    int port = -1;
    std::string ip, name;
    EXPECT_TRUE(Menu::readMultiplayer("data/multiplayer.txt", port, ip, name));
    EXPECT_EQ(name, "Orva");

    // An address alone is written with the name still empty.
    std::remove("data/multiplayer.txt");
    menu.textEntry = [](const std::string&) { return std::string("10.0.0.9"); };
    clic("IP: ");
    EXPECT_EQ(lire("data/multiplayer.txt"), "0 10.0.0.9 ");
    EXPECT_TRUE(Menu::readMultiplayer("data/multiplayer.txt", port, ip, name));
    EXPECT_EQ(ip, "10.0.0.9");
    EXPECT_EQ(name, "");

    // A cancelled number leaves a missing file missing.
    std::remove("data/multiplayer.txt");
    menu.numberEntry = [](int v) { return v; };
    clic("Port: ");
    EXPECT_FALSE(std::ifstream("data/multiplayer.txt").good());
}

// A map whose path does not fit the 50 bytes of a datagram's text would reach
// the clients cut: it is not offered, and a line says why.
TEST_F(MenuTest, AMultiplayerMapWhosePathDoesNotFitADatagramIsNotOffered)
{
    const std::string longue = "data/maps/multiplayer/a_map_with_a_rather_long_name";  // 51 bytes
    const std::string juste = "data/maps/multiplayer/fifty_bytes_exactly_here_abc";  // 50 bytes
    ASSERT_EQ(longue.size(), 51u);
    ASSERT_EQ(juste.size(), 50u);
    dir.write(longue + ".txt", "");
    dir.write(juste + ".txt", "");
    testsupport::CapturedErrors capture;
    menu.iniButtons(Menu::kMultiMaps, "x");
    const std::string log = capture.end();
    bool longueVue = false, justeVue = false;
    for (const Bouton& b : menu.getBoutons()) {
        longueVue = longueVue || b.texte_cache == longue;
        justeVue = justeVue || b.texte_cache == juste;
    }
    EXPECT_FALSE(longueVue);
    EXPECT_TRUE(justeVue);
    EXPECT_NE(log.find("\"" + longue + "\" not offered"), std::string::npos) << log;
}

TEST_F(MenuTest, EachMultiplayerMapStartsItsOwnMode)
{
    for (const char* n : {"deathmatch", "deathmatch_arena", "coop", "survival"})
        dir.write(std::string("data/maps/multiplayer/") + n + ".txt", "");
    dir.write("data/multiplayer.txt", std::to_string(freeUdpPort()) + " 127.0.0.1 Orva");
    // A solo choice made before hosting: the save slot's play leaves "campagne".
    menu.mapcible = "campagne";
    menu.iniButtons(Menu::kMultiSetup, "x");
    clic("Host");
    ASSERT_EQ(menu.getPage(), Menu::kLobby);
    EXPECT_EQ(menu.mapcible, "data/maps/multiplayer/deathmatch_arena");
    EXPECT_EQ(online.objectf.type, 0);
    EXPECT_EQ(online.objectf.but, 0);
    EXPECT_GE(online.objectf.value, 1);

    const struct
    {
        const char* libelle;
        const char* carte;
        int type;
    } cas[] = {
        {"deathmatch", "data/maps/multiplayer/deathmatch", 0},
        {"coop", "data/maps/multiplayer/coop", 1},
        {"survival", "data/maps/multiplayer/survival", 3},
        {"deathmatch arena", "data/maps/multiplayer/deathmatch_arena", 0},
    };
    for (const auto& c : cas) {
        clic("Map: ");
        ASSERT_EQ(menu.getPage(), Menu::kMultiMaps);
        clic(c.libelle);
        ASSERT_EQ(menu.getPage(), Menu::kLobby);
        EXPECT_EQ(menu.mapcible, c.carte);
        EXPECT_EQ(online.objectf.type, c.type) << c.carte;
        ASSERT_NE(online.map, nullptr);
        EXPECT_EQ(*online.map, c.carte);
        EXPECT_EQ(online.carteConnexion(), c.carte) << "the map the threads send";
    }
    online.fermer();
}

} // namespace

namespace {

// The menu with SDL's event queue and no window (the dummy video driver):
// the tests push keys for one pass of the menu loop to read.
class MenuEventsTest : public MenuTest
{
protected:
    static void SetUpTestSuite() { testsupport::startDummyVideo(); }
    static void TearDownTestSuite() { testsupport::stopDummyVideo(); }
    MenuEventsTest()
    {
        SDL_Event vide;
        while (SDL_PollEvent(&vide)) {
        }
        SDL_EnableUNICODE(0);  // as when the program starts: SDL translates no key
    }
    void touche(SDLKey k, bool bas, char c = 0)
    {
        SDL_Event e{};
        e.type = bas ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.type = e.type;
        e.key.state = bas ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        e.key.keysym.unicode = bas ? static_cast<Uint16>(c) : 0;
        ASSERT_EQ(SDL_PushEvent(&e), 0) << SDL_GetError();
    }
    // A letter typed, queued as SDL queues it: with its character only
    // while Unicode translation is on.
    void lettre(char c) { testsupport::pushCharAsTyped(c); }
    void passe()
    {
        testing::internal::CaptureStderr();
        menu.lireEvenements();
        log = testing::internal::GetCapturedStderr();
    }
};

// Return opens the lobby's text box; the letters typed after it before the
// menu's next pass are the line's, as they are in play.
TEST_F(MenuEventsTest, LettersTypedWithTheReturnThatOpensTheLobbyChatAreTheLines)
{
    chat.activate(640, 480, "data/fonts/arial.TTF");
    online.activer(true);
    menu.iniButtons(Menu::kLobby, "");
    ASSERT_EQ(menu.getPage(), Menu::kLobby);

    touche(SDLK_RETURN, true);
    lettre('h');
    lettre('i');
    passe();
    ASSERT_TRUE(chat.boxOpened());
    EXPECT_EQ(chat.entry(), "hi");

    touche(SDLK_RETURN, false);
    lettre('!');
    touche(SDLK_RETURN, true);
    lettre('x');  // after the Return that sent the line: the box's still, and lost with it
    passe();
    EXPECT_FALSE(chat.boxOpened());
    const auto lignes = chat.messages();
    ASSERT_EQ(lignes.size(), 1u);
    EXPECT_EQ(lignes.front().msg, "hi!");
    EXPECT_EQ(menu.getPage(), Menu::kLobby);

    // Closed, the box leaves the keys to the page again.
    touche(SDLK_RETURN, false);
    touche(SDLK_ESCAPE, false);
    passe();
    EXPECT_EQ(menu.getPage(), Menu::kMain);
    online.activer(false);
}

// A fast typist's keys in the lobby: each line's Return, its letters and the
// Return that sends it reach the menu in one go, before the pass that reads
// them. No letter of a line is lost or changed, the first line's nor the
// next one's, and each line is sent in the pass that reads its last key.
TEST_F(MenuEventsTest, LobbyLinesTypedInOneGoWithTheReturnThatOpensTheBoxKeepEveryLetter)
{
    chat.activate(640, 480, "data/fonts/arial.TTF");
    online.activer(true);
    menu.iniButtons(Menu::kLobby, "");
    ASSERT_EQ(menu.getPage(), Menu::kLobby);
    const char* lignes[] = {"Ready? Go!", "map 2, gg"};
    std::vector<std::string> envoyees;
    for (const char* ligne : lignes) {
        SCOPED_TRACE(ligne);
        testsupport::pushChatLineAsTyped(ligne);
        passe();
        envoyees.push_back(ligne);
        EXPECT_FALSE(chat.boxOpened());
        std::vector<std::string> vues;
        for (const message& m : chat.messages())
            vues.push_back(m.msg);
        EXPECT_EQ(vues, envoyees);
        EXPECT_EQ(chat.toSend().size(), envoyees.size());
    }
    EXPECT_EQ(menu.getPage(), Menu::kLobby);
    online.activer(false);
}

// A person types lines in the lobby while the menu makes 60 passes a second,
// 13, 8 and 3: each pass reads the keys of the last 16, 75, 130 or 333 ms.
// The first line starts so that a pass reads its opening Return's press, the
// first letter and that Return's release, and nothing after; the next lines
// fall elsewhere in their passes. Every line goes whole, in its order.
TEST_F(MenuEventsTest, LobbyLinesTypedByAPersonGoWholeAtEveryPaceOfTheMenu)
{
    chat.activate(640, 480, "data/fonts/arial.TTF");
    online.activer(true);
    menu.iniButtons(Menu::kLobby, "");
    ASSERT_EQ(menu.getPage(), Menu::kLobby);
    const std::vector<std::string> lignes = {"Ready? Go!", "map 2, gg", "ok"};
    auto vues = [this] {
        std::vector<std::string> v;
        for (const message& m : chat.messages())
            v.push_back(m.msg);
        return v;
    };
    std::vector<std::string> envoyees;
    for (int duree : {16, 75, 130, 333})
        for (const auto& t : testsupport::peopleTyping()) {
            SCOPED_TRACE(std::to_string(duree) + " ms a pass, " + t.what);
            const int debut = testsupport::firstLineAcrossAPass(duree, t.typist);
            const auto touches = testsupport::chatLinesAsAPersonTypes(lignes, debut, t.typist);
            chat.clearToSend();
            chat.closeTextBox();  // a failed row leaves the next one its own start
            chat.enterUp();
            for (int ms = 0; ms <= touches.back().ms; ms += duree) {
                testsupport::pushTimedKeys(touches, ms, ms + duree);
                passe();
            }
            envoyees.insert(envoyees.end(), lignes.begin(), lignes.end());
            EXPECT_EQ(vues(), envoyees);
            EXPECT_EQ(chat.toSend().size(), lignes.size());
            EXPECT_FALSE(chat.boxOpened());
            EXPECT_EQ(menu.getPage(), Menu::kLobby);
            envoyees = vues();
        }
    online.activer(false);
}

}  // namespace

namespace {

// A client in the lobby when its host starts a match on a map this side does
// not have: no empty world is played, and a player who cannot play the match
// is not counted in it, so this side leaves the game and the multiplayer page
// says which map is missing. With the map there, the match starts.
TEST_F(MenuTest, AClientLackingTheHostsMapLeavesTheGameAndSaysWhy)
{
    const struct
    {
        const char* carte;
        bool ici;
    } cas[] = {
        {"data/maps/multiplayer/lointaine", false},
        {"data/maps/multiplayer/coop", true},
    };
    dir.write("data/maps/multiplayer/coop.txt", "@ settings: mode: coop\n");
    for (const auto& c : cas) {
        SCOPED_TRACE(c.carte);
        online.activer(true);
        online.setServeur(false);
        online.setPlayerFound(true);
        online.setCarte(c.carte);
        menu.iniButtons(Menu::kLobby, "");
        menu.setContinuer(true);
        testsupport::CapturedErrors capture;
        testsupport::CapturedOutput capture2;
        {
            std::lock_guard<std::mutex> lock(online.verrou);
            online.objectf.status = 1;
        }
        menu.passeMultijoueur();
        const std::string err = capture.end();
        capture2.end();
        EXPECT_EQ(menu.mapcible, c.carte);
        EXPECT_EQ(menu.continuer(), !c.ici) << "the match starts only with the map here";
        if (c.ici) {
            EXPECT_EQ(err.find("not here"), std::string::npos) << err;
            EXPECT_TRUE(online.active());
            EXPECT_EQ(menu.mode, "client");
            online.fermer();
            continue;
        }
        EXPECT_FALSE(online.active()) << "a side that cannot play stays in no game";
        EXPECT_EQ(menu.getPage(), Menu::kMultiSetup);
        // Why, in two rows: the words, and the file under them.
        const Bouton* b = find("The host's map is not here:");
        const Bouton* fichier = find(std::string(c.carte) + ".txt");
        ASSERT_NE(b, nullptr) << "the multiplayer page says why";
        ASSERT_NE(fichier, nullptr) << "the multiplayer page names the map";
        EXPECT_FALSE(b->clicable);
        EXPECT_FALSE(fichier->clicable);
        EXPECT_GT(b->m_y, fichier->m_y);
        EXPECT_NE(err.find("menu: left the game. The host's map is not here: " + std::string(c.carte) + ".txt"),
                  std::string::npos)
            << err;
        // The next passes neither start a match nor say it again.
        testsupport::CapturedErrors capture3;
        for (int i = 0; i < 3; ++i)
            menu.passeMultijoueur();
        EXPECT_TRUE(menu.continuer());
        EXPECT_EQ(capture3.end().find("not here"), std::string::npos);
    }
}

// The host's lobby reply starts a match on a map this side refuses (not one
// of the multiplayer maps): that is a map this side does not have. The client
// leaves the game naming the refused name, made printable, as it does for a
// missing map; it neither plays the map of the match before (here, and still
// the connection's) nor a refused map that happens to be here, nor names
// either. A map it may play, named later, clears the refusal.
TEST_F(MenuTest, AClientToldAMapItRefusesLeavesTheGameNamingThatMap)
{
    const std::string avant = "data/maps/multiplayer/coop";
    dir.write("data/maps/wood.txt", "@ settings: mode: coop\n");
    const struct
    {
        const char* carte;
        const char* nom;  // as the page and the line name it
        bool avantIci;    // the map of the match before is here
    } cas[] = {
        {"data/maps/wood", "data/maps/wood.txt", true},
        {"data/maps/multiplayer/../../save/save1", "data/maps/multiplayer/../../save/save1.txt", true},
        {"data/maps/multiplayer/\x1b[2Jx\xc3\xa9", "data/maps/multiplayer/?[2Jx??.txt", false},
        {"", ".txt", false},
    };
    const Adresse chezHote{0x7f000001, 5000};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        std::filesystem::remove(avant + ".txt");
        if (c.avantIci)
            dir.write(avant + ".txt", "@ settings: mode: coop\n");
        online.activer(true);
        online.setServeur(false);
        online.setPlayerFound(true);
        online.setCarte(avant);
        online.hote = chezHote;
        menu.mapcible = avant;  // the match before was played on it
        menu.iniButtons(Menu::kLobby, "");
        menu.setContinuer(true);
        EtatReception r;
        Sorties out;
        testsupport::CapturedErrors capture;
        testsupport::CapturedOutput capture2;
        {
            std::lock_guard<std::mutex> lock(online.verrou);
            // The host's lobby reply: deathmatch, first to 5 kills, running.
            protocole::recevoir(online, r, onlinetest::fait(9, {{0, 0}, {1, 0}, {2, 5}, {3, 1}}, c.carte), chezHote,
                                100000, out);
            ASSERT_EQ(online.objectf.status, 1);
        }
        menu.passeMultijoueur();
        const std::string err = capture.end();
        capture2.end();
        EXPECT_TRUE(menu.continuer()) << "no match is played: " << menu.mapcible;
        EXPECT_FALSE(online.active()) << "a side that cannot play stays in no game";
        EXPECT_EQ(menu.getPage(), Menu::kMultiSetup);
        EXPECT_NE(find("The host's map is not here:"), nullptr);
        EXPECT_NE(find(c.nom), nullptr) << "the multiplayer page names the refused map";
        EXPECT_EQ(find(avant + ".txt"), nullptr);
        EXPECT_NE(err.find("menu: left the game. The host's map is not here: " + std::string(c.nom) + "\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(err.find(avant), std::string::npos) << err;
    }

    // Refused while in the lobby, then a map it has: that map's match starts.
    online.activer(true);
    online.setServeur(false);
    online.setPlayerFound(true);
    online.setCarte(avant);
    online.hote = chezHote;
    dir.write("data/maps/multiplayer/arene.txt", "@ settings: mode: coop\n");
    menu.iniButtons(Menu::kLobby, "");
    menu.setContinuer(true);
    EtatReception r;
    Sorties out;
    testsupport::CapturedErrors capture;
    {
        std::lock_guard<std::mutex> lock(online.verrou);
        protocole::recevoir(online, r, onlinetest::fait(9, {{3, 0}}, "data/maps/wood"), chezHote, 100000, out);
    }
    menu.passeMultijoueur();
    EXPECT_TRUE(menu.continuer());
    {
        std::lock_guard<std::mutex> lock(online.verrou);
        protocole::recevoir(online, r, onlinetest::fait(9, {{3, 1}}, "data/maps/multiplayer/arene"), chezHote, 100500,
                            out);
    }
    menu.passeMultijoueur();
    capture.end();
    EXPECT_FALSE(menu.continuer()) << "the match starts";
    EXPECT_EQ(menu.mapcible, "data/maps/multiplayer/arene");
    EXPECT_EQ(menu.mode, "client");
    online.fermer();
}

// Polls f (the menu's passes among them) until it holds; the limit only
// stops a hung game.
bool attendreMenu(const std::function<bool()>& f)
{
    return testsupport::attendreQue(f);
}

// Another side of the game in this process, on its own socket.
struct AutreCote
{
    Online o;
    Chat chat;
    std::string carte;

    AutreCote(bool hote, const std::string& nom, const std::string& c, int port) : carte(c)
    {
        o.activer(true);
        o.map = &carte;
        o.setServeur(hote);
        o.initialiser(nom, "127.0.0.1", port, 60);
        o.lobbyThreads(&chat);
    }
    ~AutreCote() { o.fermer(); }
    std::vector<std::string> noms()
    {
        std::lock_guard<std::mutex> l(o.verrou);
        std::vector<std::string> n;
        for (const player& p : o.playerList)
            n.push_back(p.name);
        return n;
    }
    bool montre(const std::string& ligne)
    {
        for (const message& m : chat.messages())
            if (m.msg == ligne)
                return true;
        return false;
    }
};

// Three sides on 127.0.0.1: a host, a client with the host's map and this
// menu's side, which lacks it. Once the host starts, this side leaves with
// its leave report: the host and the other client list two players again,
// and the host tells its chat that the player left by its own word.
TEST_F(MenuTest, APlayerLackingTheMapIsNoLongerListedByTheHostNorTheOtherClient)
{
    const int port = freeUdpPort();
    ASSERT_GT(port, 0);
    const std::string carte = "data/maps/multiplayer/survival_absente";
    AutreCote hote(true, "Hote", carte, port);
    ASSERT_TRUE(hote.o.erreur().empty()) << hote.o.erreur();
    hote.o.setObjectif(3, -1, -1);
    AutreCote ann(false, "Ann", "data/maps/multiplayer/deathmatch_arena", port);

    dir.write("data/multiplayer.txt", std::to_string(port) + " 127.0.0.1 Bob");
    menu.iniButtons(Menu::kMultiSetup, "x");
    clic("Join");
    ASSERT_EQ(menu.getPage(), Menu::kJoining);
    ASSERT_TRUE(attendreMenu([&] {
        menu.passeMultijoueur();
        return menu.getPage() == Menu::kLobby;
    }));
    const auto troisNommes = [](std::vector<std::string> n) {
        std::sort(n.begin(), n.end());
        return n == std::vector<std::string>{"Ann", "Bob", "Hote"};
    };
    ASSERT_TRUE(attendreMenu([&] {
        menu.passeMultijoueur();
        return troisNommes(hote.noms()) && troisNommes(ann.noms());
    })) << "in the lobby every side lists the three players";
    EXPECT_EQ(menu.mapcible, carte);

    hote.o.setStatus(1);
    hote.o.resetTime();
    ASSERT_TRUE(attendreMenu([&] {
        menu.passeMultijoueur();
        return menu.getPage() != Menu::kLobby;
    }));
    EXPECT_TRUE(menu.continuer()) << "no match is played without its map";
    EXPECT_EQ(menu.getPage(), Menu::kMultiSetup);
    EXPECT_FALSE(online.active());
    EXPECT_NE(find("The host's map is not here:"), nullptr);
    EXPECT_NE(find(carte + ".txt"), nullptr);

    const std::vector<std::string> deux{"Hote", "Ann"};
    EXPECT_TRUE(attendreMenu([&] { return hote.noms() == deux; })) << "the host still lists Bob";
    EXPECT_TRUE(attendreMenu([&] { return hote.montre("Bob has left the game(user)."); }));
    const std::vector<std::string> deuxChezAnn{"Ann", "Hote"};
    EXPECT_TRUE(attendreMenu([&] { return ann.noms() == deuxChezAnn; })) << "Ann still lists Bob";
    ann.o.fermer();
    hote.o.fermer();
}

} // namespace
