#ifndef ORVANE_OBJECTS_PANNEAU_H
#define ORVANE_OBJECTS_PANNEAU_H

#include <string>

#include "engine/Bouton.h"

// Buttons of the editor's property panels of the level objects: a label at a
// place given in window fractions, followed by the current value.
namespace panneau {

inline Bouton bouton(const std::string& label, double x, double y)
{
    Bouton b;
    b.texte = label;
    b.m_x = x;
    b.m_y = y;
    return b;
}

// A switch shown as 0 or 1; the owner's checkClicks flips it.
inline Bouton drapeau(const std::string& label, double x, double y, bool valeur)
{
    Bouton b = bouton(label, x, y);
    b.addAuTexte(valeur ? 1 : 0, true);
    return b;
}

// A whole number the editor's entry dialog writes into membre.
inline Bouton entier(const std::string& label, double x, double y, int* membre)
{
    Bouton b = bouton(label, x, y);
    b.needwhat = "int";
    b.int_change = membre;
    b.addAuTexte(*membre, true);
    return b;
}

inline Bouton decimal(const std::string& label, double x, double y, double* membre)
{
    Bouton b = bouton(label, x, y);
    b.needwhat = "double";
    b.dou_change = membre;
    b.addAuTexte(*membre, true);
    return b;
}

inline Bouton texte(const std::string& label, double x, double y, std::string* membre)
{
    Bouton b = bouton(label, x, y);
    b.needwhat = "string";
    b.str_change = membre;
    b.addAuTexte(*membre, true);
    return b;
}

// Flips the switch whose label the clicked button holds and shows the new
// value; false when the button is not that switch.
inline bool basculer(Bouton& b, const std::string& label, bool& valeur)
{
    if (b.texte.find(label) == std::string::npos)
        return false;
    valeur = !valeur;
    b.texte = label;
    b.addAuTexte(valeur ? 1 : 0, true);
    return true;
}

} // namespace panneau

#endif
