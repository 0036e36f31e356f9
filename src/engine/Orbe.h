#ifndef ORVANE_ENGINE_ORBE_H
#define ORVANE_ENGINE_ORBE_H

#include <functional>

class GLUquadric;

// The spinning orb of magic things (the fairy, orb blocks), drawn around the
// current origin with half-size s: two orange rings, a textured sphere, two
// green rings. Before each ring the view turns by rz / 4 about y, then about
// x. `coeur` colours and draws the sphere (radius 1.5 s) with the quadric it
// is given, texturing on. Leaves texturing off and the colour green.
void dessinerOrbe(double s, double rz, const std::function<void(GLUquadric*)>& coeur);

#endif
