#ifndef ORVANE_MECHANISMS_TELEPORTEUR_H
#define ORVANE_MECHANISMS_TELEPORTEUR_H

#include <string>
#include <vector>

#include "world/Objet.h"

// A teleporter (type "teleporteur"): an invisible box objects pass into.
// Without a destination map any object that touches it is put at its target's
// position; with one, the local hero touching it gets a "change map" notice
// written for the game loop, which fades out and loads that map with the hero
// at the arrival point (destination), turned to rotacam unless it is -1.
class Teleporteur : public Objet
{
public:
    Teleporteur();

    void display() override;
    // Any code: the in-map teleport of o.
    void specific(Objet* o, int lequel) override;
    using Objet::specific;
    // Code 1: o changes map through this teleporter.
    bool specificBool(int lequel, Objet* o = nullptr) override;
    // Writes the change map notice.
    void modifInfo(Info* info, int lequel) override;
    void readObj(TokenReader& in) override;
    std::string ecrireObj() override;
    void setButtons(std::vector<Bouton>* v, bool clear) override;
    void checkClicks(std::vector<Bouton>* v, unsigned int id) override;

    bool getCcam() const { return ccam; }
    void setCcam(bool c) { ccam = c; }
    bool getNorun() const { return norun; }
    void setNorun(bool n) { norun = n; }
    const std::string& getColor() const { return color; }
    void setColor(const std::string& c) { color = c; }

private:
    bool ccam = false;
    bool norun = false;
    std::string color = "black";
};

#endif
