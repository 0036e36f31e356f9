#ifndef ORVANE_ENGINE_FADE_H
#define ORVANE_ENGINE_FADE_H

#include <string>

#include "engine/DiagnosticsRepetes.h"
#include "engine/GTemps.h"
#include "engine/Vector3D.h"

class Texture;

// Full-window cover whose opacity rises (fade-out, towards the colour) or
// falls (fade-in, from the colour) one step every 50 ms. It carries a goal
// string that the screen which started it reads once it has ended.
class Fade
{
public:
    Fade();

    // Picture bound while the cover is drawn (plain white so the colour shows
    // pure); not owned.
    Texture* m_texture = nullptr;
    // Kept for the game loop: the hero's forward key is held while the next
    // map fades in.
    bool stuckavance = true;

    // Also sums up the diagnostics of the play before.
    void initialiser(int largeur, int hauteur);
    // "white" gives a white cover, any other name black.
    void setColor(const std::string& c);
    // Speed 10 is the normal pace; a speed below 1 is taken as 1 (with one
    // line the first time).
    void setSpeed(int s);
    // type 0 fades out, 1 fades in; time is the duration in ms at speed 10.
    void startFade(int type, int time, const std::string& but);
    // At most one 50 ms step per call.
    void update();
    // Draws the cover over everything; call last in the frame.
    void display();

    bool endFade() const { return !active; }
    int timeFadePast() const { return fadetime.timePast(); }
    const std::string& getBut() const { return m_but; }
    void setBut(const std::string& b) { m_but = b; }

    double getAlpha() const { return m_alpha; }
    int getSpeed() const { return speed; }
    int getTempsRequis() const { return tempsrequis; }
    Vector3D getColor() const { return color; }

private:
    double m_alpha = 1.0;
    GTemps increm;
    GTemps fadetime;
    int tempsrequis = 0;
    bool active = false;
    int m_hauteur = 480;
    int m_largeur = 640;
    std::string m_but;
    int m_type = 0;
    Vector3D color;
    int speed = 10;
    DiagnosticsRepetes m_diagnostics{"fade"};
};

#endif
