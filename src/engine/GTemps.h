#ifndef ORVANE_ENGINE_GTEMPS_H
#define ORVANE_ENGINE_GTEMPS_H

#include <string>

// Millisecond stopwatch on the SDL tick. The usual step: couler() to sample,
// ecouler(n) to test, reset() when it answered true.
class GTemps
{
public:
    // Starts the stopwatch: start and last sample become the current tick.
    void reset();
    // Samples the clock.
    void couler();
    // Last sample minus start, in milliseconds; does not sample.
    int timePast() const;
    // timePast() >= v, signed; does not sample.
    bool ecouler(int v) const;
    // Restarts as if t milliseconds had already passed.
    void setTimePast(int t);
    // Restarts a stopwatch whose period (at least periode ms on it) has just
    // been seen to run out, in a frame of frame ms: the time it ran past its
    // period within that frame counts towards the next period, so that a
    // thing done every periode ms is done that often at any frame length
    // (frames of 15 ms would make 2000 ms a period of 2010). Past one frame
    // late (a pause, a wait on something else), it restarts from now.
    // Answers the milliseconds counted towards the next period.
    int relancer(int periode, double frame);
    // One line on the error stream: "t: <timePast>".
    void rapport(const std::string& t) const;

    // The tick source, SDL_GetTicks unless a test replaces it.
    using Clock = unsigned (*)();
    static void setClock(Clock clock);
    static unsigned now();

private:
    int m_tempsPrecedent = 0;
    int m_tempsActuel = 0;
};

#endif
