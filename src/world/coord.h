#ifndef ORVANE_WORLD_COORD_H
#define ORVANE_WORLD_COORD_H

// Whole-number index of a terrain cell or of a collision bucket.
struct coord
{
    int x = 0;
    int y = 0;
    int z = 0;

    bool operator==(const coord& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const coord& o) const { return !(*this == o); }
};

#endif
