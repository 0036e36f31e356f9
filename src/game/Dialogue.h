#ifndef ORVANE_GAME_DIALOGUE_H
#define ORVANE_GAME_DIALOGUE_H

#include "world/Info.h"

// The dialogue-script player of the loaded map, as the game loop reaches it:
// a step is started by its id, and the player posts its own notice (a
// teleport step writes a "change map" notice) that the loop reads with the
// grid's notices once per frame. This version keeps the step asked for and
// the notice; reading, timing and drawing the script come with the player.
class Dialogue
{
public:
    // Starts step id of the map's script.
    void commencerDialogue(int id);
    // The player's own notice; the game loop empties it after reading.
    Info* getInfo() { return &m_info; }
    // The step last started, -1 before any.
    int getEtape() const { return m_etape; }
    // How many steps were started.
    int getDebuts() const { return m_debuts; }

private:
    Info m_info;
    int m_etape = -1;
    int m_debuts = 0;
};

#endif
