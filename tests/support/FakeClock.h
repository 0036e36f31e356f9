#ifndef ORVANE_TESTS_FAKECLOCK_H
#define ORVANE_TESTS_FAKECLOCK_H

#include "engine/GTemps.h"

namespace testsupport {

// The fake clock of the tests: fakeClock reads g_now, which the tests set
// and move on. A fixture that uses it sets its start itself (the value is
// whatever the test before left).
inline unsigned g_now = 0;
inline unsigned fakeClock() { return g_now; }

// A fixture's fake clock, in place from the fixture's first moment: made a
// base class of the fixture, it is built before any member, so the
// stopwatches the members start in their constructors (a record's last
// save, the HUD's refresh, a play's timers) start on the fake clock and not
// on the real one, whose reading depends on how long the program has run.
// now is the fake clock's variable (what clock returns), set to start first;
// the real clock comes back when the fixture ends.
class FakeClockFirst
{
protected:
    FakeClockFirst(GTemps::Clock clock, unsigned& now, unsigned start)
    {
        now = start;
        GTemps::setClock(clock);
    }
    ~FakeClockFirst() { GTemps::setClock(nullptr); }

public:
    FakeClockFirst(const FakeClockFirst&) = delete;
    FakeClockFirst& operator=(const FakeClockFirst&) = delete;
};

} // namespace testsupport

#endif
