#ifndef ORVANE_ENGINE_NOTIF_H
#define ORVANE_ENGINE_NOTIF_H

#include <iostream>
#include <string>

// Trace switch: prints its notes on the error stream only while active.
class Notif
{
public:
    bool active = false;

    void noter(const std::string& s) const
    {
        if (active)
            std::cerr << s << std::endl;
    }
    void noter(double d) const
    {
        if (active)
            std::cerr << d << std::endl;
    }
};

#endif
