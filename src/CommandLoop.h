#ifndef ORVANE_COMMANDLOOP_H
#define ORVANE_COMMANDLOOP_H

#include <string>

// The command loop of the program: the command string para travels between
// the start-up and the three screens until it reads "quitter".
// Written over the screen types so that the loop itself can be tested.
template <class MenuT, class JeuT, class EditeurT, class WorldT>
void runCommandLoop(std::string& para, std::string& mapcible, MenuT& menu, JeuT& jeu, EditeurT& editeur,
                    WorldT& world)
{
    do {
        if (para != "restart" && para != "quitter") {
            para = menu.jouer();
            mapcible = menu.mapcible;
            jeu.m_mode = menu.mode;
        }

        if (para == "jouer" || para == "restart") {
            if (jeu.m_mode == "challenge" && world.winlvl && para == "restart") {
                // A won challenge level: the level-complete screen chose what comes next.
                world.winlvl = false;
                jeu.map = jeu.m_nextmap;
            } else {
                world.winlvl = false;
                if (para == "jouer")
                    jeu.map = mapcible;
            }
            jeu.jouer();
            para = jeu.para;
        } else if (para == "editeur" || para == "editeurLDC") {
            editeur.m_mode_edit = para == "editeur" ? "map" : "ldc";
            editeur.m_chemin = mapcible;
            editeur.jouer();
            para = editeur.para;
        }
        // Any other command ("", "ras", "lobby") shows the menu again.
    } while (para != "quitter");
}

#endif
