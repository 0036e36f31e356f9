#ifndef ORVANE_OBJECTS_HERBE_H
#define ORVANE_OBJECTS_HERBE_H

#include <vector>

#include "engine/Vector3D.h"
#include "world/Objet.h"

// A grass patch (type "herbe"): a box on the ground filled with blades laid
// at random, each blade two vertical textured quads crossed in an X and
// drawn with an alpha test, so that a grass picture with a transparent
// background reads as tufts from every side. No rules, no messages; every
// move or resize lays the blades out afresh.
class Herbe : public Objet
{
public:
    // At most this many blades in one patch: a larger patch is laid with this many.
    static constexpr std::size_t kMaxBrins = 4096;

    // One blade: in each array the ends of the base edge, then the top centre.
    struct brin
    {
        Vector3D tr1[3];
        Vector3D tr2[3];
    };

    Herbe();

    void setPos(Vector3D pos) override;
    void setTaille(double t) override;
    void setTaille(Vector3D t) override;
    void display() override;
    void specific(Objet* o, int lequel) override;
    using Objet::specific;
    void readObj(TokenReader& in) override;
    std::string ecrireObj() override;
    void setButtons(std::vector<Bouton>* v, bool clear) override;

    // Lays the blades out: ceil(tx) by ceil(ty), each centred at random in
    // the patch's footprint, as tall as the patch.
    void iniRepartition();
    const std::vector<brin>& getBrins() const { return brins; }

private:
    int m_typeHerbe = 0;
    std::vector<brin> brins;
    // While the line is read the blades wait for the final place and size.
    bool m_enLecture = false;
};

#endif
