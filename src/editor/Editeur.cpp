#include "editor/Editeur.h"

#include <iostream>

void Editeur::jouer()
{
    std::cerr << "can't edit " << m_chemin << ": the editor is not in this build yet" << std::endl;
    para = "ras";
}
