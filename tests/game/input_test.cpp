// The in-game bindings: SDL events pushed on the queue of SDL's dummy video
// driver (no window) reach Jeu::checkKeyboard, which acts on the hero, the
// loop, the chat, the score table, the HUD and, with E, doors, wells and
// characters in reach.
#include "game/Jeu.h"

#include "engine/GTemps.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "game/GameLoopFixture.h"
#include "game/GameTestObjects.h"
#include "game/ProgressTestObjects.h"
#include "progress/World.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "support/CapturedErrors.h"
#include "support/TempWorkDir.h"
#include "support/TypedKeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// A namespace of its own (not an anonymous one): the stand-ins named below
// hide the classes of the same names only here when this file is compiled
// together with others.
namespace input_test {

using progresstest::Heros;
using progresstest::Mecanisme;
using progresstest::Pnj;

class InputTest : public gametest::JeuSdlFixture
{
protected:
    InputTest() : JeuSdlFixture("input")
    {
        jeu.online = &online;
        jeu.chat = &chat;
        jeu.m_mode = "adventure";
        dir.write("data/save/save1.txt", "rego: data/maps/test/a\n\n@ world: 0\nbonus3: 0\n");
        dir.write("data/maps/test/a.txt", gametest::carte("@ heros: id: 1 x: 5 y: 5 z: 1\n"));
        commencer("data/maps/test/a");
        SDL_EnableUNICODE(0);  // as when the program starts: SDL translates no key
        hero = dynamic_cast<Heros*>(jeu.heros());
        if (hero != nullptr) {
            hero->world = &world;
            hero->appels.clear();  // the map load's (its respawn point); the tests look at their input's
        }
    }
    void pousser(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 0) << SDL_GetError(); }
    void touche(SDLKey k, bool bas)
    {
        SDL_Event e{};
        e.type = bas ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.type = e.type;
        e.key.state = bas ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        pousser(e);
    }
    void bouton(Uint8 b, bool bas)
    {
        SDL_Event e{};
        e.type = bas ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.type = e.type;
        e.button.button = b;
        e.button.state = bas ? SDL_PRESSED : SDL_RELEASED;
        pousser(e);
    }
    // Pushes the events, then one call reads them all.
    void lire()
    {
        testsupport::CapturedErrors capture;
        jeu.checkKeyboard();
        erreurs = capture.end();
    }
    void taper(SDLKey k)
    {
        touche(k, true);
        touche(k, false);
        lire();
    }
    // A letter typed, queued as SDL queues it: with its character only
    // while Unicode translation is on.
    void lettre(char c) { testsupport::pushCharAsTyped(c); }
    // One frame of the game loop, 15 ms after the last.
    void frame()
    {
        g_now += 15;
        testsupport::CapturedErrors capture;
        jeu.frame();
        erreurs = capture.end();
    }
    std::vector<std::string> lignesChat()
    {
        std::vector<std::string> l;
        for (const message& m : chat.messages())
            l.push_back(m.msg);
        return l;
    }
    bool appele(const std::string& quoi) const
    {
        return std::find(hero->appels.begin(), hero->appels.end(), quoi) != hero->appels.end();
    }
    template <class T>
    T* ajouter(T* o, Vector3D pos)
    {
        o->setPos(pos);
        jeu.objets.push_back(o);
        return o;
    }

    Gsounds sons;  // silent unless a test starts it; outlives the play, which ends in TearDown
    Online online;
    Chat chat;
    gametest::Enregistrement heroClass{"heros", &makeObjet<Heros>};
    Heros* hero = nullptr;
    std::string erreurs;
};

TEST_F(InputTest, MovementKeysSetAndClearTheHerosRequests)
{
    ASSERT_NE(hero, nullptr);
    const struct
    {
        SDLKey k;
        int flag;
    } cas[] = {{SDLK_a, 0}, {SDLK_d, 1}, {SDLK_w, 2}, {SDLK_s, 3}};
    for (const auto& c : cas) {
        touche(c.k, true);
        lire();
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(hero->nextmove[f], f == c.flag) << c.k << " flag " << f;
        EXPECT_EQ(jeu.appuiHaut, c.k == SDLK_w);
        touche(c.k, false);
        lire();
        for (int f = 0; f < 6; ++f)
            EXPECT_FALSE(hero->nextmove[f]) << c.k << " flag " << f;
        EXPECT_FALSE(jeu.appuiHaut);
    }
    // Arrows and other letters move nothing.
    for (SDLKey k : {SDLK_UP, SDLK_LEFT, SDLK_z, SDLK_q}) {
        touche(k, true);
        lire();
        for (int f = 0; f < 6; ++f)
            EXPECT_FALSE(hero->nextmove[f]) << k;
    }
}

TEST_F(InputTest, DeadHeroOnlyJumpsClicksAndTurnsTheWheel)
{
    ASSERT_NE(hero, nullptr);
    world.spells.emplace_back(0);
    world.spells.emplace_back(1);
    hero->setVie(0);
    for (SDLKey k : {SDLK_a, SDLK_d, SDLK_s, SDLK_w, SDLK_2}) {
        touche(k, true);
        lire();
    }
    for (int f = 0; f < 4; ++f)
        EXPECT_FALSE(hero->nextmove[f]) << f;
    EXPECT_TRUE(jeu.appuiHaut);  // W is noted all the same
    EXPECT_FALSE(appele("switchToSpell 1"));
    // A request set while alive stays set when the key is released dead.
    hero->nextGauche(true);
    for (SDLKey k : {SDLK_a, SDLK_w}) {
        touche(k, false);
        lire();
    }
    EXPECT_TRUE(hero->nextmove[0]);
    EXPECT_FALSE(jeu.appuiHaut);

    taper(SDLK_SPACE);
    bouton(SDL_BUTTON_LEFT, true);
    bouton(SDL_BUTTON_LEFT, false);
    bouton(SDL_BUTTON_WHEELDOWN, true);
    bouton(SDL_BUTTON_WHEELDOWN, false);
    lire();
    EXPECT_EQ(hero->appels, (std::vector<std::string>{"jump", "clicGauche", "clicGaucheUp", "switchSpell 1"}));
}

TEST_F(InputTest, DigitsSelectOwnedSpells)
{
    ASSERT_NE(hero, nullptr);
    world.spells.emplace_back(0);
    world.spells.emplace_back(2);
    world.selectedSpell = 0;
    taper(SDLK_3);
    EXPECT_EQ(world.selectedSpell, 2);
    taper(SDLK_2);  // spell 1 is not owned
    EXPECT_EQ(world.selectedSpell, 2);
    taper(SDLK_1);
    EXPECT_EQ(world.selectedSpell, 0);
    taper(SDLK_9);
    taper(SDLK_0);  // not a spell key
    EXPECT_EQ(hero->appels, (std::vector<std::string>{"switchToSpell 2", "switchToSpell 1", "switchToSpell 0",
                                                      "switchToSpell 8"}));
}

TEST_F(InputTest, MouseButtonsAndWheel)
{
    ASSERT_NE(hero, nullptr);
    world.spells.emplace_back(0);
    world.spells.emplace_back(3);
    world.selectedSpell = 0;
    bouton(SDL_BUTTON_LEFT, true);
    bouton(SDL_BUTTON_RIGHT, true);
    bouton(SDL_BUTTON_RIGHT, false);
    bouton(SDL_BUTTON_LEFT, false);
    bouton(SDL_BUTTON_WHEELUP, true);  // the wheel acts on its release
    lire();
    EXPECT_EQ(hero->appels,
              (std::vector<std::string>{"clicGauche", "clicDroit", "clicDroitUp", "clicGaucheUp"}));
    bouton(SDL_BUTTON_WHEELUP, false);
    lire();
    EXPECT_EQ(hero->appels.back(), "switchSpell -1");
    EXPECT_EQ(world.selectedSpell, 3);
    bouton(SDL_BUTTON_WHEELDOWN, false);
    lire();
    EXPECT_EQ(hero->appels.back(), "switchSpell 1");
    EXPECT_EQ(world.selectedSpell, 0);
}

TEST_F(InputTest, MouseMotionTurnsTheCamera)
{
    const double avant = jeu.camera.getAlpha();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.xrel = 40;
    e.motion.yrel = 0;
    pousser(e);
    lire();
    EXPECT_NE(jeu.camera.getAlpha(), avant);
}

TEST_F(InputTest, EscapeReleasePausesUnlessACameraMoveOrAFinishedMatch)
{
    touche(SDLK_ESCAPE, true);
    lire();
    EXPECT_TRUE(jeu.m_continuer);
    jeu.camera.newQuest(Vector3D(-1, -1, -1), Vector3D(0, 0, 0), 5000, true, true, Vector3D(0, 0, 0));
    touche(SDLK_ESCAPE, false);
    lire();
    EXPECT_TRUE(jeu.m_continuer);
    jeu.camera.newQuest(Vector3D(-1, -1, -1), Vector3D(0, 0, 0), 0, false, true, Vector3D(0, 0, 0));
    jeu.camera.checkQuest();
    ASSERT_FALSE(jeu.camera.getQuest().questactive);

    online.activer(true);

    jeu.m_match = true;  // a network match, as the menu starts one
    online.objectf.status = 2;
    touche(SDLK_ESCAPE, false);
    lire();
    EXPECT_TRUE(jeu.m_continuer);
    online.objectf.status = 1;
    touche(SDLK_ESCAPE, false);
    // The pause screen takes over; closing the window there ends the play.
    SDL_Event fermer{};
    fermer.type = SDL_QUIT;
    SDL_PushEvent(&fermer);
    lire();
    EXPECT_FALSE(jeu.m_continuer);
    EXPECT_EQ(jeu.para, "quitter");
    online.activer(false);
    jeu.m_match = false;
}

TEST_F(InputTest, CloseRequestQuitsUnlessTheMatchEnded)
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    online.activer(true);
    jeu.m_match = true;  // a network match, as the menu starts one
    online.objectf.status = 2;
    pousser(e);
    lire();
    EXPECT_TRUE(jeu.m_continuer);
    EXPECT_NE(jeu.para, "quitter");
    online.activer(false);
    jeu.m_match = false;
    pousser(e);
    lire();
    EXPECT_FALSE(jeu.m_continuer);
    EXPECT_EQ(jeu.para, "quitter");
}

TEST_F(InputTest, CTogglesTheMouseCaptureAndFTheFrameRate)
{
    const bool avant = jeu.grab;
    touche(SDLK_c, true);
    lire();
    EXPECT_EQ(jeu.grab, avant);
    touche(SDLK_c, false);
    lire();
    EXPECT_EQ(jeu.grab, !avant);
    taper(SDLK_c);
    EXPECT_EQ(jeu.grab, avant);

    EXPECT_FALSE(jeu.interf.affFPS);
    touche(SDLK_f, true);
    lire();
    EXPECT_FALSE(jeu.interf.affFPS);
    touche(SDLK_f, false);
    lire();
    EXPECT_TRUE(jeu.interf.affFPS);
    taper(SDLK_f);
    EXPECT_FALSE(jeu.interf.affFPS);
}

TEST_F(InputTest, TabShowsTheScoreTableOnlyInAMatch)
{
    touche(SDLK_TAB, true);
    lire();
    EXPECT_FALSE(online.drawstats);
    online.activer(true);
    jeu.m_match = true;  // a network match, as the menu starts one
    touche(SDLK_TAB, true);
    lire();
    EXPECT_TRUE(online.drawstats);
    touche(SDLK_TAB, false);
    lire();
    EXPECT_FALSE(online.drawstats);
    online.activer(false);
    jeu.m_match = false;
}

TEST_F(InputTest, ReturnOpensTheChatBoxForTheHerosPlayer)
{
    ASSERT_NE(hero, nullptr);
    hero->idonline = 4;
    taper(SDLK_RETURN);
    EXPECT_FALSE(chat.boxOpened());  // chat off
    chat.activate(640, 480, "data/fonts/arial.TTF");
    touche(SDLK_RETURN, true);
    lire();
    EXPECT_TRUE(chat.boxOpened());
    EXPECT_EQ(chat.curUser(), 4);
}

// With the chat's text box open the game loop hands every event to the chat:
// keys type into the box (E, W, Space do nothing else), Return sends the line
// and closes the box, and the keys move the hero again afterwards.
TEST_F(InputTest, FramesWithTheChatBoxOpenTypeIntoItAndReturnSendsTheLine)
{
    ASSERT_NE(hero, nullptr);
    chat.activate(640, 480, "data/fonts/arial.TTF");
    hero->idonline = 2;
    touche(SDLK_w, true);
    bouton(SDL_BUTTON_LEFT, true);
    frame();
    ASSERT_TRUE(hero->nextmove[2]);
    ASSERT_TRUE(appele("clicGauche"));

    // Return, and letters typed in the same frame after it.
    touche(SDLK_RETURN, true);
    lettre('h');
    lettre('i');
    frame();
    ASSERT_TRUE(chat.boxOpened());
    EXPECT_EQ(chat.entry(), "hi");
    EXPECT_EQ(chat.curUser(), 2);
    // The held key and button let go when the box opens: their releases are the box's.
    for (int f = 0; f < 6; ++f)
        EXPECT_FALSE(hero->nextmove[f]) << f;
    EXPECT_FALSE(jeu.appuiHaut);
    EXPECT_TRUE(appele("clicGaucheUp"));

    const Vector3D ici = hero->getPos();
    hero->appels.clear();
    touche(SDLK_w, false);
    bouton(SDL_BUTTON_LEFT, false);
    touche(SDLK_RETURN, false);
    lettre(' ');
    lettre('e');
    lettre('w');
    frame();
    touche(SDLK_TAB, true);
    touche(SDLK_SPACE, true);
    frame();
    frame();
    EXPECT_TRUE(chat.boxOpened());
    EXPECT_EQ(chat.entry(), "hi ew");
    EXPECT_EQ(hero->getPos(), ici);
    EXPECT_TRUE(hero->appels.empty()) << hero->appels.front();  // no jump, no click
    EXPECT_TRUE(jeu.m_continuer);
    EXPECT_TRUE(lignesChat().empty());

    touche(SDLK_RETURN, true);
    touche(SDLK_w, true);  // after the Return that closed the box: the game's again
    frame();
    EXPECT_FALSE(chat.boxOpened());
    EXPECT_EQ(lignesChat(), (std::vector<std::string>{"hi ew"}));
    ASSERT_EQ(chat.toSend().size(), 1u);
    EXPECT_EQ(chat.toSend().front().user, 2);
    EXPECT_TRUE(hero->nextmove[2]);

    // The box is closed: the game reads the keys.
    touche(SDLK_w, false);
    touche(SDLK_RETURN, false);
    touche(SDLK_w, true);
    frame();
    EXPECT_TRUE(hero->nextmove[2]);
    EXPECT_FALSE(chat.boxOpened());
}

// A fast typist's keys: each line's Return, its letters and the Return that
// sends it reach the game in one go, before the frame that reads them. No
// letter of a line is lost or changed, the first line's nor the next one's,
// and each line is sent in the frame that reads its last key.
TEST_F(InputTest, LinesTypedInOneGoWithTheReturnThatOpensTheBoxKeepEveryLetter)
{
    ASSERT_NE(hero, nullptr);
    chat.activate(640, 480, "data/fonts/arial.TTF");
    hero->idonline = 1;
    const char* lignes[] = {"Hi all!", "gg, 2-1?", "wasd"};
    std::vector<std::string> envoyees;
    for (const char* ligne : lignes) {
        SCOPED_TRACE(ligne);
        testsupport::pushChatLineAsTyped(ligne);
        frame();
        envoyees.push_back(ligne);
        EXPECT_FALSE(chat.boxOpened());
        EXPECT_EQ(lignesChat(), envoyees);
        EXPECT_EQ(chat.toSend().size(), envoyees.size());
    }
    // The hero took none of those keys (the a, s, w of the lines move him).
    for (int f = 0; f < 6; ++f)
        EXPECT_FALSE(hero->nextmove[f]) << f;
}

// A person types chat lines while the game draws 60 frames a second, 13, 8
// and 3: each frame reads the keys of the last 16, 75, 130 or 333 ms. The
// first line starts so that a frame reads its opening Return's press, the
// first letter and that Return's release, and nothing after; the next lines
// fall elsewhere in their frames. Every line goes whole, in its order, and
// no key of a line reaches the game: the lines hold the movement keys, the
// blank and digits, and end with C, F and E, let go after the Return that
// sends the line, whose releases would capture the mouse, show the frame
// rate and talk to the character beside the hero.
TEST_F(InputTest, ChatLinesTypedByAPersonGoWholeAtEveryFrameRate)
{
    ASSERT_NE(hero, nullptr);
    chat.activate(640, 480, "data/fonts/arial.TTF");
    hero->idonline = 1;
    auto* pnj = ajouter(new Pnj(), Vector3D(6, 5, 1));
    pnj->objet.clear();  // E beside him starts a dialogue
    const std::vector<std::string> lignes = {"wasd 12 etc", "gg? ok f", "use e"};
    std::vector<std::string> envoyees;
    for (int duree : {16, 75, 130, 333})
        for (const auto& t : testsupport::peopleTyping()) {
            SCOPED_TRACE(std::to_string(duree) + " ms a frame, " + t.what);
            const int debut = testsupport::firstLineAcrossAPass(duree, t.typist);
            const auto touches = testsupport::chatLinesAsAPersonTypes(lignes, debut, t.typist);
            chat.clearToSend();
            chat.closeTextBox();  // a failed row leaves the next one its own start
            chat.enterUp();
            const bool grab = jeu.grab;
            const bool fps = jeu.interf.affFPS;
            const int dialogues = jeu.dialogue.getDebuts();
            hero->appels.clear();
            int marche = 0;  // frames in which a movement key was held for the hero
            for (int ms = 0; ms <= touches.back().ms; ms += duree) {
                testsupport::pushTimedKeys(touches, ms, ms + duree);
                g_now += duree - 15;  // frame() adds 15
                frame();
                if (jeu.appuiHaut || std::find(hero->nextmove, hero->nextmove + 6, true) != hero->nextmove + 6)
                    ++marche;
            }
            EXPECT_EQ(marche, 0);
            envoyees.insert(envoyees.end(), lignes.begin(), lignes.end());
            EXPECT_EQ(lignesChat(), envoyees);
            EXPECT_EQ(chat.toSend().size(), lignes.size());
            EXPECT_FALSE(chat.boxOpened());
            // The box lets go of the mouse buttons as it opens; nothing else reaches the hero.
            std::vector<std::string> appels;
            for (const std::string& a : hero->appels)
                if (a != "clicGaucheUp" && a != "clicDroitUp")
                    appels.push_back(a);
            EXPECT_EQ(appels, std::vector<std::string>{});
            EXPECT_EQ(jeu.grab, grab);
            EXPECT_EQ(jeu.interf.affFPS, fps);
            EXPECT_EQ(jeu.dialogue.getDebuts(), dialogues);
            EXPECT_TRUE(jeu.m_continuer);
            envoyees = lignesChat();
        }
}

TEST_F(InputTest, EscapeDropsTheChatLineAndWindowCloseEndsThePlay)
{
    chat.activate(640, 480, "data/fonts/arial.TTF");
    touche(SDLK_RETURN, true);
    touche(SDLK_RETURN, false);
    lettre('x');
    frame();
    ASSERT_TRUE(chat.boxOpened());
    ASSERT_EQ(chat.entry(), "x");

    // Escape closes the box without a pause screen; the close request after
    // it then ends the play (a pause screen would have taken that request).
    touche(SDLK_ESCAPE, true);
    touche(SDLK_ESCAPE, false);
    SDL_Event fermer{};
    fermer.type = SDL_QUIT;
    pousser(fermer);
    frame();
    EXPECT_FALSE(chat.boxOpened());
    EXPECT_TRUE(lignesChat().empty());
    EXPECT_FALSE(jeu.m_continuer);
    EXPECT_EQ(jeu.para, "quitter");
}

TEST_F(InputTest, WindowCloseWithTheChatBoxOpenEndsThePlayUnlessTheMatchEnded)
{
    chat.activate(640, 480, "data/fonts/arial.TTF");
    SDL_Event fermer{};
    fermer.type = SDL_QUIT;

    // A finished match holds everyone until the lobby: the box closes, play goes on.
    online.activer(true);
    jeu.m_match = true;  // a network match, as the menu starts one
    online.objectf.status = 2;
    online.objectf.finishedSince.reset();
    touche(SDLK_RETURN, true);
    touche(SDLK_RETURN, false);
    lettre('a');
    pousser(fermer);
    frame();
    EXPECT_FALSE(chat.boxOpened());
    EXPECT_TRUE(jeu.m_continuer);
    online.activer(false);
    jeu.m_match = false;

    touche(SDLK_RETURN, true);
    touche(SDLK_RETURN, false);
    frame();
    ASSERT_TRUE(chat.boxOpened());
    lettre('b');
    pousser(fermer);
    frame();
    EXPECT_FALSE(chat.boxOpened());
    EXPECT_TRUE(lignesChat().empty());
    EXPECT_FALSE(jeu.m_continuer);
    EXPECT_EQ(jeu.para, "quitter");
    EXPECT_FALSE(jeu.frame());
}

// The use key E: doors within 5, wells and characters within 2.5.
TEST_F(InputTest, UseKeyOpensDoorsByTheGemTotal)
{
    ASSERT_NE(hero, nullptr);
    auto* porte = ajouter(new Mecanisme("porte"), Vector3D(8, 5, 1));
    world.atotal = 9;
    taper(SDLK_e);
    EXPECT_EQ(porte->ouvertures, 0);
    EXPECT_EQ(jeu.dialogue.getEtape(), 5);
    EXPECT_FALSE(porte->needSend);
    world.atotal = 10;
    touche(SDLK_e, true);  // the press does nothing
    lire();
    EXPECT_EQ(jeu.dialogue.getDebuts(), 1);
    touche(SDLK_e, false);
    lire();
    EXPECT_EQ(porte->ouvertures, 1);
    EXPECT_TRUE(porte->needSend);
    EXPECT_EQ(jeu.dialogue.getEtape(), 4);
    taper(SDLK_e);  // open: nothing more
    EXPECT_EQ(porte->ouvertures, 1);
    EXPECT_EQ(jeu.dialogue.getDebuts(), 2);

    // Without a gem requirement and without dialogues; out of reach nothing.
    auto* libre = ajouter(new Mecanisme("porte"), Vector3D(5, 9.9, 1));
    libre->exige = false;
    libre->dialogueOk = -1;
    auto* loin = ajouter(new Mecanisme("porte"), Vector3D(5, 10.5, 1));
    loin->exige = false;
    world.atotal = 0;
    taper(SDLK_e);
    EXPECT_EQ(libre->ouvertures, 1);
    EXPECT_EQ(loin->ouvertures, 0);
    EXPECT_EQ(jeu.dialogue.getDebuts(), 2);
}

TEST_F(InputTest, UseKeyFillsWellsByTheDropTotal)
{
    ASSERT_NE(hero, nullptr);
    auto* puits = ajouter(new Mecanisme("well"), Vector3D(6, 6, 1));
    puits->besoin = 2;
    world.btotal = 1;
    taper(SDLK_e);
    EXPECT_EQ(puits->ouvertures, 0);
    EXPECT_EQ(jeu.dialogue.getEtape(), 5);
    world.btotal = 2;
    taper(SDLK_e);
    EXPECT_EQ(puits->ouvertures, 1);
    EXPECT_FALSE(puits->needSend);  // wells are not sent
    EXPECT_EQ(jeu.dialogue.getEtape(), 4);
    taper(SDLK_e);  // filling
    puits->remplissage = false;
    puits->plein = true;
    taper(SDLK_e);  // filled
    EXPECT_EQ(puits->ouvertures, 1);
    puits->plein = false;
    puits->setPos(Vector3D(8, 5, 1));  // 3 away: out of a well's reach
    taper(SDLK_e);
    EXPECT_EQ(puits->ouvertures, 1);
}

TEST_F(InputTest, UseKeyGiftOfACharacter)
{
    ASSERT_NE(hero, nullptr);
    auto* pnj = ajouter(new Pnj(), Vector3D(6, 5, 1));
    world.ctotal = 2;  // asks for 3
    world.herosmanamax = 3;
    taper(SDLK_e);
    EXPECT_EQ(jeu.dialogue.getEtape(), 2);
    EXPECT_EQ(world.herosmanamax, 3);

    world.ctotal = 3;
    g_now += 2000;
    std::filesystem::create_directories("data/sounds");
    std::filesystem::copy_file(std::filesystem::path(ORVANE_RUNTIME_DIR) / "data/sounds/mushroom.wav",
                               "data/sounds/mushroom.wav");
    sons.initialiser();
    ASSERT_TRUE(sons.isAudible());
    sons.active(true);
    sons.addSound("data/sounds/mushroom.wav");
    jeu.gsounds = &sons;
    const std::size_t bursts = jeu.explosions.size();
    taper(SDLK_e);
    ASSERT_NE(sons.getSound("data/sounds/mushroom.wav"), nullptr);
    EXPECT_TRUE(sons.getSound("data/sounds/mushroom.wav")->isPlaying());
    EXPECT_EQ(jeu.dialogue.getEtape(), 3);
    EXPECT_EQ(world.herosmanamax, 4);
    ASSERT_EQ(jeu.explosions.size(), bursts + 1);
    EXPECT_EQ(jeu.explosions.back().getType(), "manamax");
    EXPECT_NE(erreurs.find("Sauvegarde du jeu"), std::string::npos);
    taper(SDLK_e);  // again while the condition holds
    EXPECT_EQ(world.herosmanamax, 5);

    pnj->objet.clear();  // wants nothing: always dialogue 2
    taper(SDLK_e);
    EXPECT_EQ(jeu.dialogue.getEtape(), 2);
    EXPECT_EQ(world.herosmanamax, 5);
    const int debuts = jeu.dialogue.getDebuts();
    pnj->setVie(0);
    taper(SDLK_e);
    EXPECT_EQ(jeu.dialogue.getDebuts(), debuts);
}

TEST_F(InputTest, OnePressReachesEveryObjectInReach)
{
    ASSERT_NE(hero, nullptr);
    auto* p1 = ajouter(new Mecanisme("porte"), Vector3D(7, 5, 1));
    auto* p2 = ajouter(new Mecanisme("porte"), Vector3D(3, 5, 1));
    p1->exige = p2->exige = false;
    taper(SDLK_e);
    EXPECT_EQ(p1->ouvertures, 1);
    EXPECT_EQ(p2->ouvertures, 1);
}

} // namespace input_test
