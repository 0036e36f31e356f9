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
    // The box its MD2 parts (in every frame of their animation) or its mesh
    // fill where it is drawn: the camera keeps its eye out of a flag's cloth
    // as out of a solid.
    void boitesDessinees(std::vector<std::pair<Vector3D, Vector3D>>& boites) const override;

private:
    // The model's bounds in its own axes, worked out once for the model it
    // was worked out for.
    struct Bornes
    {
        const void* modele = nullptr;
        std::size_t taille = 0;
        Vector3D lo, hi;
    };
    mutable Bornes m_bornes;
};

#endif
