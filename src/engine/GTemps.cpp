/*
 * Measures elapsed milliseconds as the signed difference between two stored ticks, a start and a
 * last sample, so couler() must run before a test sees time move. The tick source is shared by all
 * stopwatches.
 */
#include "engine/GTemps.h"

#include <SDL.h>

#include <iostream>

namespace {
unsigned sdlTicks() { return SDL_GetTicks(); }
GTemps::Clock g_clock = &sdlTicks;
}

void GTemps::setClock(Clock clock) { g_clock = clock ? clock : &sdlTicks; }

unsigned GTemps::now() { return g_clock(); }

void GTemps::reset()
{
    m_tempsPrecedent = static_cast<int>(now());
    m_tempsActuel = m_tempsPrecedent;
}

void GTemps::couler() { m_tempsActuel = static_cast<int>(now()); }

int GTemps::timePast() const { return m_tempsActuel - m_tempsPrecedent; }

bool GTemps::ecouler(int v) const { return timePast() >= v; }

void GTemps::setTimePast(int t)
{
    reset();
    m_tempsPrecedent -= t;
}

int GTemps::relancer(int periode, double frame)
{
    // With a period of 100, a frame of 16 and 107 elapsed, 7 carries over; at 116 the lateness
    // reaches the frame, so it restarts from a fresh tick.
    const int retard = timePast() - periode;
    if (periode <= 0 || retard < 0 || retard >= frame) {
        reset();
        return 0;
    }
    // Restarted at the moment the period ran out.
    m_tempsPrecedent = m_tempsActuel - retard;
    return retard;
}

void GTemps::rapport(const std::string& t) const { std::cerr << t << ": " << timePast() << std::endl; }
