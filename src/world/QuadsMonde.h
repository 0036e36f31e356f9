#ifndef ORVANE_WORLD_QUADSMONDE_H
#define ORVANE_WORLD_QUADSMONDE_H

#include <vector>

// One vertex of a drawing already placed in the world, laid out as
// GL_T2F_N3F_V3F: texture coordinates, normal, position.
struct SommetMonde
{
    float s, t;
    float nx, ny, nz;
    float x, y, z;
};

// The world-space quads (four vertices each) of several objects drawn with
// one texture binding, as one call.
namespace quadsmonde {

// Draws the quads with client arrays, leaving the client state as it was.
// The current normal and texture coordinates are undefined afterwards.
void dessiner(const std::vector<SommetMonde>& quads);
// Makes the normal and texture coordinates of v current (what the object's
// own drawing leaves behind).
void laisser(const SommetMonde& v);

} // namespace quadsmonde

#endif
