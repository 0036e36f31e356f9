#ifndef ORVANE_OBJECTS_FORME_H
#define ORVANE_OBJECTS_FORME_H

#include <iosfwd>
#include <string>
#include <vector>

#include "world/Objet.h"

// What cones, cylinders and rocks share: the line with its keys, the life
// rule (only a destructible shape loses life), the editor panel and the
// frame of their drawing. Each kind draws its own shape.
class Forme : public Objet
{
public:
    // How a cone or a cylinder stands: upright, or lying as a log along x or y.
    enum class Pose { Debout, CoucheX, CoucheY };

    // Only a destructible shape loses life.
    void perdreVie(int valeur) override;
    // No message codes.
    void specific(Objet* o, int lequel) override;
    using Objet::specific;
    void display() override;
    void readObj(TokenReader& in) override;
    std::string ecrireObj() override;
    void setButtons(std::vector<Bouton>* v, bool clear) override;
    void checkClicks(std::vector<Bouton>* v, unsigned int id) override;

    // Longer along x (or y) than along both other axes: lying along it.
    Pose pose() const;
    // Degrees a lying log is turned about its own axis: 32 per unit of its
    // position across the axis (-32 y along x, 32 x along y); 0 upright.
    double roulis() const;

protected:
    // A key of the kind's own; false when it is not one.
    virtual bool lireCleForme(TokenReader& in, const std::string& key);
    // The kind's own keys, written last.
    virtual void ecrireCleForme(std::ostream& l) const;
    // The kind's own buttons, after the shared ones and before the common panel.
    virtual void ajouterBoutons(std::vector<Bouton>* v);
    // After the whole line was read.
    virtual void apresLecture() {}
    // Draws the shape with the quadric, in the object's frame.
    virtual void dessinerForme(void* quadrique) = 0;
    // Cones and cylinders switch face culling off while drawn.
    virtual bool sansFaces() const { return true; }
    // The frame's origin: the base centre, or the centre of a rock.
    virtual double hauteurOrigine() const { return 0; }
    // Draws the log of a lying shape; false when the shape stands.
    bool dessinerBuche(void* quadrique);
};

#endif
