#ifndef ORVANE_CHARACTERS_MONSTER_H
#define ORVANE_CHARACTERS_MONSTER_H

#include <string>

#include "characters/NPC.h"
#include "engine/GTemps.h"

// Base of every hostile creature (type "monstre") and the plain monster: it
// wanders in short random steps with pauses, notices a living hero within its
// detection radius, runs at him, stops hunting for 2000 ms after a contact,
// flashes and is knocked back when hurt, plays its death animation and may
// leave a life bonus behind. The game loop drives it by message codes; it
// moves only through the shared movement code (all four horizontal requests
// set: along m_directeur at m_vitesse).
class Monster : public NPC
{
public:
    Monster();

    // Mesh (turned by m_rz + 90) and MD2 set (turned by m_rz) with the hurt flash.
    void display() override;
    // Damage with a 1000 ms guard, then a knock-back away from the target.
    void perdreVie(int valeur) override;
    // Ignored while dead. 0 contact (the chase waits 2000 ms), 1 target
    // choice against the hero o and one decision step, 3 aggressive.
    void specific(Objet* o, int lequel) override;
    // 1 the one-shot loot roll after death; 2 false (never removed); 3 the
    // survival-win question: false, a plain monster is no boss.
    bool specificBool(int lequel, Objet* o = nullptr) override;
    // 1: the address of the spawner id (-1 none).
    int* specificIntP(int lequel, Objet* o = nullptr) override;
    // 1: the species; "N/A" for other codes.
    std::string specificString(int lequel, Objet* o = nullptr) override;
    // The common keys ("strongest" too); then it always blocks.
    void readObj(TokenReader& in) override;
    // Refused during the 1000 ms hurt window.
    void ejecter(Vector3D from) override;

    // Target choice against one candidate (called with each hero every frame).
    virtual void checkDetect(Objet* o);
    // One decision step: notice, chase or wander.
    virtual void agir();

    bool getDetecte() const { return m_detecte; }
    bool getAttaque() const { return m_attaque; }
    bool getAgressive() const { return agressive; }
    bool getNextChill() const { return nextchill; }
    int getRangeDetect() const { return rangeDetect; }
    int getIdSpawner() const { return idSpawner; }
    bool getBonusDonne() const { return m_bonusdonne; }

    // The heading (degrees) from a to b on the ground: acos(dx / len), or
    // 360 minus it when b lies at a lower y; len 0 counts as 0.1.
    static double cap(const Vector3D& a, const Vector3D& b);
    // The row of the MD2 animation the monster plays now.
    Rangee rangeeMonstre() const;

protected:
    // The plain monster's decision step, with the sound of its notice and
    // whether its wander steps may be pauses (a fish never rests).
    void agirMonstre(const std::string& sonAlerte, bool pauses);
    // The wander step: after tempsnextchill ms, a new length; then a pause
    // (3 in 11, when allowed) or a walk towards a random neighbouring point.
    // premierEnX: the first of the two draws gives the x offset. Answers
    // whether a new step began.
    bool promener(bool pauses, bool premierEnX);
    // Run at the target: horizontal unit vector / 1.5, none within 0.5 or
    // straight above; faces it; the four requests set.
    void foncer(double distance);
    void quatreDirections(bool b);
    // Horizontal unit vector from the monster to p (zero straight above).
    Vector3D versSol(const Vector3D& p) const;
    // The loot: once after death, then always given (true once); the roll
    // gives it in 3 cases of 10 of that once.
    bool donnerButin();
    bool tirerButin();
    // The slime family's hop, landing and damage, shared by slimes and the statue.
    void sauter();
    void perdreVieGluant(int valeur);
    // The mesh at the position, turned by m_rz + 90 and scaled; untextured
    // while flashing. flat: a further 0.5 in z.
    void dessinerMesh(bool rouge, double echelle, bool plat);
    // The MD2 animation row r at the position, turned by m_rz; a swimmer
    // that moves sinks a third of its height.
    void dessinerAnimation(const Rangee& r);

    bool agressive = false;
    bool m_detecte = false;
    bool m_attaque = false;
    bool m_bonusdonne = false;
    bool nextchill = true;
    int tempsnextchill;
    GTemps doitchill;
    GTemps promenade;
    int idSpawner = -1;
    int rangeDetect = 10;
    // The point of the current wander step.
    Vector3D m_randomcible;
    // Decision steps since the last line of the developer's trace.
    int m_pasTrace = 0;
    bool m_attaqueTracee = false;  // what the last "chases"/"wanders" line said
};

#endif
