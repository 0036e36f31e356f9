#ifndef ORVANE_PLATFORM_ARRET_H
#define ORVANE_PLATFORM_ARRET_H

// The end the system asks for: SIGTERM, as a session's logout, a service
// manager or a test harness sends it. The handler only sets a flag; each
// screen's frame loop (and each modal dialog's) reads it once a pass and
// leaves at once, asking nothing, and the program shuts down the usual way.
// Closing the window is not this: it still comes as SDL's quit event, with
// the questions the screens ask then.
namespace arret {

// Installs the SIGTERM handler; false (with a line on the error stream) when
// the system refuses it. Called by the start-up before SDL starts: SDL leaves
// a signal that already has a handler alone.
bool installer();

// True once SIGTERM has come (or demander() was called).
bool demande();

// What the handler does, for tests; oublier() clears it again.
void demander();
void oublier();

}  // namespace arret

#endif
