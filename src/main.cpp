// Orvane Keep: start-up, the command loop and shut-down.

#include "CommandLoop.h"

#include "characters/CharacterTypes.h"

#include "editor/Editeur.h"
#include "engine/Aldisplay.h"
#include "engine/Gmodel.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "game/Jeu.h"
#include "progress/World.h"
#include "mechanisms/MechanismTypes.h"
#include "menu/Menu.h"
#include "objects/ObjectTypes.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "platform/Arret.h"
#include "platform/Journal.h"

#include <SDL.h>

#include <iostream>
#include <string>

int main(int /*argc*/, char** /*argv*/)
{
    // Whole lines on the error stream, whichever thread writes them.
    journal::lignesEntieres();
    // SIGTERM ends every screen at once, before SDL would make a window close of it.
    arret::installer();
    // The factory learns the classes of the level objects.
    registerObjectTypes();
    registerCharacterTypes();
    registerMechanismTypes();

    // Long-lived services and screens, destroyed in reverse order at the end.
    Aldisplay aldisplay;
    Gtexture gtext;
    Gmodel models;
    Gsounds gsounds;
    Online online;
    models.setGtext(&gtext);
    Jeu jeu;
    Editeur editeur;
    Menu menu;
    World world;
    Chat chat;

    // Without a window there is nothing to play on: the reason is on the error stream.
    if (!aldisplay.initialisation()) {
        SDL_Quit();
        return 1;
    }
    models.initialiser();
    gsounds.initialiser();

    jeu.online = &online;
    jeu.chat = &chat;
    jeu.aldisplay = &aldisplay;
    jeu.models = &models;
    jeu.gtext = &gtext;
    jeu.gsounds = &gsounds;
    jeu.world = &world;

    menu.online = &online;
    menu.chat = &chat;
    menu.aldisplay = &aldisplay;
    menu.models = &models;
    menu.gtext = &gtext;
    menu.gsounds = &gsounds;
    menu.world = &world;

    editeur.chat = &chat;
    editeur.aldisplay = &aldisplay;
    editeur.models = &models;
    editeur.gtext = &gtext;
    editeur.gsounds = &gsounds;

    chat.gsounds = &gsounds;

    world.loadAll();

    std::string para;
    std::string mapcible;
    menu.para = &para;

    runCommandLoop(para, mapcible, menu, jeu, editeur, world);

    online.fermer();
    gtext.delAll();
    models.delAll();
    gsounds.fermer();
    chat.closeChat();
    SDL_Quit();
    std::cerr << "Orvane Keep: shut down" << std::endl;
    return 0;
}
