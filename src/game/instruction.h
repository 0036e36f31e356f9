#ifndef ORVANE_GAME_INSTRUCTION_H
#define ORVANE_GAME_INSTRUCTION_H

#include <string>

#include "engine/GTemps.h"
#include "engine/Vector3D.h"

// One step of a dialogue script: what it shows, how long it lasts, where it
// leads, and the camera move or map change it makes.
struct instruction
{
    int id = 0;                 // the number written after "id:", stored only
    std::string texte;          // the text, or the picture path of a picture step
    int wait = 0;               // ms the step lasts
    int vittxt = 0;             // ms per typed letter; 0 shows the whole text
    int to = -1;                // next step, -1 ends the dialogue
    int tp = -1;                // -1: no map change
    std::string icon;
    std::string destimap;       // map the player is sent to
    std::string colortp;        // colour of the map-change fade
    int tpspeed = 10;           // speed of the map-change fade
    double tpx = -1, tpy = -1, tpz = -1, tprota = -1;
    bool canmove = false, canpass = false;
    int format = 0;             // 0 box, 1 caption, 2 full-window picture
    std::string tomap;
    GTemps temps;               // since the step was started
    Vector3D campos{-1, -1, -1};
    Vector3D camdir;
    Vector3D camcible;
    int camtime = 0;            // ms; 0 or less: no camera move
    double camvit = 0;
    int imagewait = 0;          // ms before a picture fades in
    int color = 0;              // text colour code

    // The step sets up a camera view of its own.
    bool cameraReglee() const
    {
        return !(campos == Vector3D(-1, -1, -1)) || !(camcible == Vector3D(0, 0, 0)) ||
               !(camdir == Vector3D(0, 0, 0));
    }
};

#endif
