/*
 * Turns left-button events into held, click and drag states. A first press starts the timer, a
 * repeated press marks a drag, and a release decides on a click; update clears the results and
 * samples the hold time.
 */
#include "editor/Interaction.h"

#include <SDL.h>

#include <cstdlib>

namespace {

void warpSdl(int x, int y)
{
    SDL_WarpMouse(static_cast<Uint16>(x < 0 ? 0 : x), static_cast<Uint16>(y < 0 ? 0 : y));
}

} // namespace

Interaction::Interaction() : m_warp(&warpSdl)
{
    lastclick.reset();
}

void Interaction::clickGauche(bool down, int x, int y)
{
    if (down && !m_appuyer) {
        lastclick.reset();
        m_appuyer = true;
        lastclickcoord = {x, y};
    } else if (!down && m_appuyer) {
        if (m_warp != nullptr)
            m_warp(lastclickcoord.x, lastclickcoord.y);
        m_grab = false;
        m_appuyer = false;
        // lastclick was last sampled by the last frame that found the button held.
        const int distance = std::abs(lastclickcoord.x - x) + std::abs(lastclickcoord.y - y);
        // Moves of 20 and 9 pixels add up to 29 and still click; 20 and 10 make 30 and do not.
        if (lastclick.timePast() <= kClickMs && distance < kClickPixels)
            m_click = true;
    } else if (down && m_appuyer) {
        m_grab = true;
        m_click = false;
    }
}

void Interaction::update()
{
    m_click = false;
    m_grab = false;
    if (m_appuyer)
        lastclick.couler();
}
