#ifndef ORVANE_OBJECTS_AMBIENT_H
#define ORVANE_OBJECTS_AMBIENT_H

#include <string>
#include <vector>

#include "engine/GTemps.h"
#include "world/Objet.h"

// An ambient sound emitter (type "ambient"): an invisible point that plays
// one loaded sound effect where it stands, again and again: each time
// timeplay ms have passed since its last start (the sound's length when 0),
// and with randtime after a random wait between minnextplay and maxnextplay
// ms as well. Full volume within dmin, silent beyond dmax. The game loop
// asks every active emitter once a frame (code 1); a switch can enable one
// written silent (code 2). In the editor it shows as a small textured box
// and, selected, as two spheres for its near and far distances.
class Ambient : public Objet
{
public:
    Ambient();

    void display() override;
    // 1: plays the sound if it is due (o the local hero, not null);
    // 2: enables the emitter.
    void specific(Objet* o, int lequel) override;
    // 1: the sound becomes s.
    void specific(std::string s, int lequel) override;
    std::string specificString(int lequel, Objet* o = nullptr) override;
    void readObj(TokenReader& in) override;
    std::string ecrireObj() override;
    void setButtons(std::vector<Bouton>* v, bool clear) override;
    void checkClicks(std::vector<Bouton>* v, unsigned int id) override;

    const std::string& getSon() const { return son; }
    int getDmin() const { return dmin; }
    int getDmax() const { return dmax; }
    void setDistances(int near, int far)
    {
        dmin = near;
        dmax = far;
    }
    int getTimeplay() const { return timeplay; }
    void setTimeplay(int t) { timeplay = t; }
    bool getActSound() const { return actSound; }
    void setActSound(bool a) { actSound = a; }
    bool getRandtime() const { return randtime; }
    // A random wait between the two bounds (given in either order).
    void setRandtime(bool r, int mini, int maxi);
    int getNextplay() const { return nextplay; }
    int getMinNextplay() const { return minnextplay; }
    int getMaxNextplay() const { return maxnextplay; }
    // How many times the sound was started, and the tick of the last start.
    int getPlays() const { return m_departs; }
    unsigned lastStart() const { return m_dernierDepart; }

private:
    void jouer();
    void tirerAttente();

    std::string son = "N/A";
    int dmin = 1;
    int dmax = 5;
    GTemps lastplay;
    int timeplay = 0;
    bool actSound = true;
    bool randtime = false;
    int nextplay = -1;
    int minnextplay = -1;
    int maxnextplay = -1;
    int m_departs = 0;
    unsigned m_dernierDepart = 0;
};

#endif
