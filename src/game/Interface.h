#ifndef ORVANE_GAME_INTERFACE_H
#define ORVANE_GAME_INTERFACE_H

// The heads-up display of a play, as the game loop's input reaches it: the
// frame-rate label switch. Its labels, bars and icons come with the display.
class Interface
{
public:
    // Shows the frame-rate label for good when f, hides it otherwise.
    void setFPS(bool f);

    bool affFPS = false;  // the frame-rate label is shown
};

#endif
