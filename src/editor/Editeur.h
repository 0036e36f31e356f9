#ifndef ORVANE_EDITOR_EDITEUR_H
#define ORVANE_EDITOR_EDITEUR_H

#include <string>

class Aldisplay;
class Chat;
class Gmodel;
class Gsounds;
class Gtexture;

// The level editor: builds and saves maps and composite objects.
class Editeur
{
public:
    Editeur() = default;
    Editeur(const Editeur&) = delete;
    Editeur& operator=(const Editeur&) = delete;

    // Edits m_chemin in the edit mode m_mode_edit; leaves the next command in para.
    void jouer();

    std::string m_chemin;            // the map or composite object edited, without ".txt"
    std::string m_mode_edit = "map"; // "map" or "ldc"
    std::string para = "ras";        // the next command for the start-up loop
    std::string m_mode = "perso";

    // Services, owned by the start-up.
    Aldisplay* aldisplay = nullptr;
    Gtexture* gtext = nullptr;
    Gmodel* models = nullptr;
    Gsounds* gsounds = nullptr;
    Chat* chat = nullptr;
};

#endif
