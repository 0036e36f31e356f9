#ifndef ORVANE_EDITOR_INTERACTION_H
#define ORVANE_EDITOR_INTERACTION_H

#include "engine/GTemps.h"

// Click detector of the editor's left mouse button: tells a short click (a
// release within 199 ms and under 30 pixels, city-block, of its press) from a
// camera drag. A drag ends with the pointer put back where it was pressed.
// The time held runs from the press to the last frame that found the button
// still held: a press and release read one slow frame apart (a busy machine)
// stay a click, a hold over several frames is told within a frame.
// Window pixel of a press.
struct coord2d
{
    int x = 0;
    int y = 0;
};

class Interaction
{
public:
    // Puts the pointer at a window pixel; SDL_WarpMouse unless replaced
    // (tests replace it, having no window).
    using Warp = void (*)(int x, int y);

    Interaction();

    // One press (down) or release of the left button at window pixel (x, y),
    // y from the top edge.
    void clickGauche(bool down, int x, int y);
    // Clears the click and grab of the last frame, and notes that a held
    // button is still held; once per frame after the events.
    void update();

    bool grab() const { return m_grab; }
    bool clicked() const { return m_click; }
    bool appuye() const { return m_appuyer; }

    void setWarp(Warp w) { m_warp = w; }

    static constexpr int kClickMs = 199;
    static constexpr int kClickPixels = 30;

private:
    bool m_grab = false;
    bool m_click = false;
    bool m_appuyer = false;
    GTemps lastclick;
    coord2d lastclickcoord{0, 0};
    Warp m_warp;
};

#endif
