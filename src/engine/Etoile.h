#ifndef ORVANE_ENGINE_ETOILE_H
#define ORVANE_ENGINE_ETOILE_H

#include "engine/Vector3D.h"

// One star of the night dome, placed relative to the player.
class Etoile
{
public:
    // Random place within +- distance in x and y, between distance / 2 and
    // distance above.
    void initialiser(int distance);
    void dessiner();

    Vector3D getPos() const { return m_position; }
    int getDistance() const { return m_distance; }

private:
    Vector3D m_position;
    int m_distance = 0;
};

#endif
