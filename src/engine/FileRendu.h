#ifndef ORVANE_ENGINE_FILERENDU_H
#define ORVANE_ENGINE_FILERENDU_H

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

// How far the drawing may run ahead of the renderer. A renderer may queue what
// it is sent and draw it later; Mesa's software renderer with its drawing
// threads bins each triangle sent into scenes that wait for those threads, and
// keeps every scene it ever needed, with the memory it last held, for reuse.
// A crowd of thousands of meshes sent in one go thus left it holding memory in
// proportion to the whole crowd's triangles (a gigabyte for 10,000 slimes in
// view) for the rest of the run. The meshes and batches drawn one after the
// other count the triangles they send here, in budgets of kTriangles: before
// a budget is begun, the drawing waits until the renderer has drawn the
// budget before the last (with the renderer's fences; without them, until it
// has drawn everything), so it never holds more than about two budgets,
// whatever the crowd. An ordinary frame sends less than one and never waits.
//
// A wait asks the renderer in slices of kTrancheNs and reads SIGTERM between
// two, so the end the system asks for ends a frame that waits; once SIGTERM
// has come the drawing waits no more. A renderer that has not drawn a budget
// within kTranchesMax slices is not waited for any longer (a line on the error
// stream says so once per window): the wait never runs on for ever.
namespace filerendu {

// Triangles of a budget: some 18 MB of the software renderer's binned
// triangles (about 180 bytes each).
constexpr unsigned long kTriangles = 100000;

// One slice of a wait, and the most slices a wait takes (5 s in all).
constexpr std::uint64_t kTrancheNs = 50000000ull;
constexpr unsigned kTranchesMax = 100;

// Called before n triangles are sent: when they would take what was sent
// since the renderer last caught up past the budget, first waits as said
// above (no wait without a current GL context) and begins a new budget. Then
// counts them.
void envoi(unsigned long n);
// The renderer has drawn all it was sent (the frame's picture was shown): the
// count starts again.
void rattrape();

// For the benchmarks and tests, since the last effacer(): the budgets ended
// by a wait, and the most triangles a budget held.
unsigned long attentes();
unsigned long plusLongueFile();
// The waits given up on a renderer that did not answer.
unsigned long abandons();
void effacer();

// The renderer's fence calls. The drawing looks them up in each new context;
// a test stands in for a renderer with its own (nullptr: the context's again).
struct AppelsBarrieres
{
    PFNGLFENCESYNCPROC poser = nullptr;
    PFNGLCLIENTWAITSYNCPROC attendre = nullptr;
    PFNGLDELETESYNCPROC effacer = nullptr;
};
void remplacerBarrieres(const AppelsBarrieres* appels);

} // namespace filerendu

#endif
