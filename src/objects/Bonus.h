#ifndef ORVANE_OBJECTS_BONUS_H
#define ORVANE_OBJECTS_BONUS_H

#include <string>
#include <vector>

#include "engine/GTemps.h"
#include "world/Objet.h"

// A pick-up item lying in a level (type "bonus"): gems "bonus1", drops
// "bonus2", mushrooms "bonus3", "bonus4", life "vie", mana "mana", a new life
// container "new_vie" and the abilities "gauntlet", "nova", "boost",
// "rockets" and "fairy". It hovers and spins, is drawn by kind, and when the
// local hero touches it hands its kind to the hero's grabBonus. A taken item
// is gone for good (life 0, switched off by the game loop) or comes back
// after tempsRespawn ms.
class Bonus : public Objet
{
public:
    Bonus();

    // Drawn every frame; advances hover, spin and return while animated.
    void display() override;
    // Any code: o null, taken without a taker; o the local hero (type
    // "heros", id 1), taken by it; anything else is ignored.
    void specific(Objet* o, int lequel) override;
    // Code 1: the kind becomes s.
    void specific(std::string s, int lequel) override;
    // 1: comes back after being taken; 2: is taken.
    bool specificBool(int lequel, Objet* o = nullptr) override;
    // The kind, whatever the code.
    std::string specificString(int lequel, Objet* o = nullptr) override;
    void readObj(TokenReader& in) override;
    std::string ecrireObj() override;
    // Freezes or releases hover and spin.
    void freezMD2(bool f) override;
    void setButtons(std::vector<Bouton>* v, bool clear) override;
    void checkClicks(std::vector<Bouton>* v, unsigned int id) override;

    // Taken by o (null: by nobody): see the class comment.
    void grabBonus(Objet* o);
    using Objet::grabBonus;
    // One step of hover, spin and return.
    void mouver();

    const std::string& getBonusType() const { return bonus_type; }
    double getZplus() const { return zplus; }
    bool getTaken() const { return taken; }
    int getTempsRespawn() const { return tempsRespawn; }
    void setTempsRespawn(int t) { tempsRespawn = t; }
    bool getAnime() const { return anime; }

    // The mesh and scale each kind is shown with ("" and 0 for none).
    static std::string meshDuType(const std::string& kind, double* scale = nullptr);
    // The kind after kind in the editor's cycle; kind itself when not in it.
    static std::string typeSuivant(const std::string& kind);

private:
    // The texture and sculpture a kind brings with it.
    void appliquerType();
    void dessinerAnneaux(double tx, bool fermer);

    std::string bonus_type = "bonus1";
    double zplus;
    bool zmouv = true;
    bool anime = true;
    GTemps respawn;
    int tempsRespawn = -1;
    bool taken = false;
};

#endif
