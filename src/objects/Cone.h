#ifndef ORVANE_OBJECTS_CONE_H
#define ORVANE_OBJECTS_CONE_H

#include "objects/Forme.h"

// A cone (type "cone"): upright, a pointed cone on a disk; longer along x or
// y than along its other axes, a five-sided log lying along that axis that
// seems to roll as it is pushed. "tx:" sets its x half-size only.
class Cone : public Forme
{
protected:
    void dessinerForme(void* quadrique) override;
};

#endif
