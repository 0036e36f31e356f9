#ifndef ORVANE_OBJECTS_DECOR_H
#define ORVANE_OBJECTS_DECOR_H

#include <vector>

#include "world/Objet.h"

// A decoration (type "decor"): shows its animated MD2 parts, or else its
// mesh, whatever its flags; it neither blocks nor falls. Its line is the
// common object line.
class Decor : public Objet
{
public:
    void display() override;
    // No message codes.
    void specific(Objet* o, int lequel) override;
    using Objet::specific;
    // The common line; a decoration made blocking says so (it does not
    // block unless its line says so).
    std::string ecrireObj() override;
    void setButtons(std::vector<Bouton>* v, bool clear) override;
};

#endif
