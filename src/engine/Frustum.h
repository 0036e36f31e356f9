#ifndef ORVANE_ENGINE_FRUSTUM_H
#define ORVANE_ENGINE_FRUSTUM_H

#include "engine/Vector3D.h"

// The view volume of a projection and a model-view matrix as six planes, for
// skipping what lies wholly outside it. The tests are conservative: what they
// call out of view lies beyond a plane by more than a small margin, so
// drawing it could not have coloured a pixel. Given the viewport's size too,
// it also tells how many pixels a length spans where it is drawn.
class Frustum
{
public:
    // Lets everything through until the matrices are given.
    Frustum();

    // Reads the projection and model-view matrices and the viewport of the
    // current GL context.
    void depuisGL();
    // From column-major matrices, as glGetDoublev hands them out, and the
    // viewport's size in pixels (0: unknown).
    void depuisMatrices(const double projection[16], const double modelview[16], int largeur = 0,
                        int hauteur = 0);

    // Whether some of the sphere may be in view.
    bool voitSphere(const Vector3D& centre, double rayon) const;
    // Whether some of the axis-aligned box between bas and haut may be in view.
    bool voitBoite(const Vector3D& bas, const Vector3D& haut) const;
    // The most pixels a unit of length spans anywhere in the sphere; infinity
    // where the sphere reaches the eye's plane or the viewport is unknown.
    double pixelsParUnite(const Vector3D& centre, double rayon) const;

private:
    // Inside is a x + b y + c z + d >= 0, with (a, b, c) of length 1:
    // left, right, bottom, top, near, far.
    double m_plans[6][4];
    bool m_actif = false;
    // The clip coordinate w as a plane of the world (the eye's depth in
    // perspective), and the pixels a unit at w = 1 spans (0: unknown).
    double m_w[4] = {0, 0, 0, 1};
    double m_pixels = 0;
};

#endif
