#ifndef ORVANE_MENU_MENU_H
#define ORVANE_MENU_MENU_H

#include <string>

class Aldisplay;
class Chat;
class Gmodel;
class Gsounds;
class Gtexture;
class Online;
class World;

// The front end: hands the start-up loop the next command, the chosen map and the game mode.
class Menu
{
public:
    Menu() = default;
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // Runs the front end until the player leaves it; returns the command
    // ("jouer", "editeur", "editeurLDC", "quitter" or "").
    std::string jouer();

    std::string mapcible;            // the map chosen last
    std::string mode = "adventure";  // the game mode chosen last
    std::string* para = nullptr;     // the start-up's command string

    // Services, owned by the start-up.
    Aldisplay* aldisplay = nullptr;
    Gtexture* gtext = nullptr;
    Gmodel* models = nullptr;
    Gsounds* gsounds = nullptr;
    World* world = nullptr;
    Online* online = nullptr;
    Chat* chat = nullptr;

private:
    void readSoundSwitches();
    void checkEvents();
    void draw() const;

    std::string areturn = "quitter";
    int mactu = 0;       // the page shown; 0 is the main page
    bool m_running = false;
};

#endif
