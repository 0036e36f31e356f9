#ifndef ORVANE_MECHANISMS_PORTE_H
#define ORVANE_MECHANISMS_PORTE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/GTemps.h"
#include "world/Objet.h"

// A two-leaf gate (type "porte") that blocks the way while closed. The game
// loop opens it with message code 1 when the hero uses it and holds enough
// gems (or none are needed); it then stops blocking, swings open over
// tempsouvrir ms with a sound at each end, and a gate that needed gems asks
// to be saved open. An invisible gate opens all the same: its animation runs
// every frame whether or not it is drawn.
class Porte : public Objet
{
public:
    Porte();

    void display() override;
    slot getSlot() override;
    void useSlot(slot s) override;
    // 1 open, 2 take the half-sizes from rotaporte.
    void specific(Objet* o, int lequel) override;
    using Objet::specific;
    // 1 open, 2 gems needed, 3 false.
    bool specificBool(int lequel, Objet* o = nullptr) override;
    // 1 the gems needed, 2 the success dialogue, 3 the failure dialogue.
    int* specificIntP(int lequel, Objet* o = nullptr) override;
    void readObj(TokenReader& in) override;
    std::string ecrireObj() override;
    void setButtons(std::vector<Bouton>* v, bool clear) override;
    void checkClicks(std::vector<Bouton>* v, unsigned int id) override;
    // The two leaves as display draws them, each with its posts: they stand
    // across the gate's ends, past its collision box. The camera asks for
    // them many times a frame: they are kept, and worked out again only
    // when the gate has moved, turned, opened further or taken another
    // mesh; the mesh's faces are walked only for another mesh.
    void boitesDessinees(std::vector<std::pair<Vector3D, Vector3D>>& boites) const override;
    // How many mesh faces the drawn boxes have walked so far, over every gate
    // of this thread.
    static std::uint64_t facesParcourues();

    // One step of the opening.
    void bouger();
    void tailleSelonRotation();

    bool getOuvert() const { return ouvert; }
    bool getOpening() const { return opening; }
    double getAngleOpen() const { return angleopen; }
    int getRotaporte() const { return rotaporte; }
    void setRotaporte(int r) { rotaporte = r; }
    bool getNeedGemmes() const { return needgemmes; }
    void setNeedGemmes(bool n) { needgemmes = n; }
    int getNbGemmes() const { return nbgemmes; }
    void setNbGemmes(int n) { nbgemmes = n; }

private:
    int rotaporte = 0;
    bool opening = false;
    GTemps depuisopen;
    int tempsouvrir = 4000;
    int dialogfail = -1;
    int dialogwin = -1;
    bool needgemmes = false;
    int nbgemmes = 0;
    bool ouvert = false;
    double angleopen = 0;

    // What the drawn boxes were last worked out from, and the boxes.
    struct BoitesGardees
    {
        // The mesh and the box of its vertices.
        const CMesh* mesh = nullptr;
        const void* faces = nullptr;
        std::size_t nbFaces = 0;
        bool maillage = false;
        Vector3D lo, hi;
        // The gate's place, turn, opening and scale.
        bool pose = false;
        Vector3D position;
        double rotation = 0, rz = 0, angle = 0, echelle = 0;
        int quarts = 0;
        std::pair<Vector3D, Vector3D> boites[2];
    };
    mutable BoitesGardees m_gardees;
};

// A well (type "well") the player fills: message code 1 starts the filling
// when the hero uses it with enough drops (or none are needed); the water
// rises over timefilling ms and, once full, the well switches its target off
// (a barrier). A well that needed drops asks to be saved full, and a full
// well restored from a save switches its target off again (the target may
// have been restored or read active). An invisible well fills all the same.
class Well : public Objet
{
public:
    Well();

    void display() override;
    slot getSlot() override;
    void useSlot(slot s) override;
    // 1 start filling.
    void specific(Objet* o, int lequel) override;
    using Objet::specific;
    // 1 filling, 2 drops needed, 3 full.
    bool specificBool(int lequel, Objet* o = nullptr) override;
    // 1 the drops needed, 2 the success dialogue, 3 the failure dialogue.
    int* specificIntP(int lequel, Objet* o = nullptr) override;
    void readObj(TokenReader& in) override;
    std::string ecrireObj() override;
    void setButtons(std::vector<Bouton>* v, bool clear) override;
    void checkClicks(std::vector<Bouton>* v, unsigned int id) override;

    // One step of the filling.
    void bouger();
    // The box its stone ring fills where it is drawn, blocking or not.
    void boitesDessinees(std::vector<std::pair<Vector3D, Vector3D>>& boites) const override;

    bool getFilling() const { return filling; }
    bool getFilled() const { return filled; }
    double getZplus() const { return zplus; }
    bool getNeedGouttes() const { return needgouttes; }
    void setNeedGouttes(bool n) { needgouttes = n; }
    int getNbGouttes() const { return nbgouttes; }
    void setNbGouttes(int n) { nbgouttes = n; }
    int getCibleDestroy() const { return cible_destroy; }

private:
    // The target now: the registry's object of the target id, or the given one.
    Objet* cibleActuelle();

    bool filling = false;
    GTemps sincefilling;
    int timefilling = 4000;
    int dialogfail = -1;
    int dialogwin = -1;
    bool needgouttes = false;
    int nbgouttes = 0;
    bool filled = false;
    double zplus = 0;
    Texture* texture_eau = nullptr;
    int cible_destroy = -1;
    // Restored full: the target is switched off at the next frame, once the
    // game has resolved and restored it.
    bool m_eteindreCible = false;
};

#endif
