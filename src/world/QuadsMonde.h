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

// The plane of a quad as the renderer meets it: its first triangle (0, 1, 3),
// normal by its winding (unit length; zero for a degenerate quad), offset d.
struct PlanQuad
{
    float nx = 0, ny = 0, nz = 0, d = 0;
};

// Which way quads turn in the window under the current GL state, to leave
// out the ones the renderer would cull anyway: only when it culls back faces,
// and only the faces turned away beyond a small margin (the ones seen edge on
// are kept). It holds for a perspective and a parallel projection alike.
class OrientationQuads
{
public:
    // Reads the culling state, the front winding and the matrices.
    void depuisGL();
    // The renderer culls back faces: some quads may be left out.
    bool actif() const { return m_actif; }
    // Whether the quad of plane p would be culled.
    bool cachee(const PlanQuad& p) const;

private:
    bool m_actif = false;
    double m_c[4] = {0, 0, 0, 0};  // centre of projection, signed for the front winding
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
// The plane of the quad starting at q (four vertices).
PlanQuad plan(const SommetMonde* q);

} // namespace quadsmonde

#endif
