#ifndef ORVANE_ENGINE_LIGHTS_H
#define ORVANE_ENGINE_LIGHTS_H

#include <string>
#include <vector>

class TokenReader;

// One point light of a map.
struct Light
{
    double x = 0, y = 0, z = 0;
    double alpha = 1.0;  // alpha of the ambient and diffuse colours
    double at = 0.1;     // quadratic attenuation
    int cible = 0;       // carried along, unused
    int r = 255, g = 255, b = 255;
    bool on = true;      // carried along, unused
};

// The point lights of one scene, shone as GL lights 1 to 7 (light 0 is the
// sun's). The first seven shine; later ones are kept and written back.
class Lights
{
public:
    static constexpr unsigned kMaxShown = 7;
    // Lights a map reader keeps; only kMaxShown shine, the rest are carried
    // along for the editor. A map asking for more is hostile.
    static constexpr std::size_t kMaxLights = 256;

    void addLight();
    // Reads the rest of one light line into the light named lequel (only
    // "last" acts; any other name reads and drops the values). The record ends
    // after the "@" that opens the next one (consumed), at the end of the
    // input, or at a value that is not a number (reported, not consumed).
    void readLight(const std::string& lequel, TokenReader& reader);

    void setX(const std::string& lequel, double value);
    void setY(const std::string& lequel, double value);
    void setZ(const std::string& lequel, double value);
    void setAT(const std::string& lequel, double value);
    // Colours are truncated towards zero.
    void setR(const std::string& lequel, double value);
    void setG(const std::string& lequel, double value);
    void setB(const std::string& lequel, double value);

    // One light line: "@ light: x: .. y: .. z: .. cr: .. cg: .. cb: .. at: .."
    static std::string ecrireLight(const Light& l);
    // Appends one light line per light to chemin + ".txt". False (with
    // "can't open file." on the error stream) when it cannot be opened.
    bool writeLights(const std::string& chemin) const;

    // Hands the first seven lights to GL lights 1 to 7; once per frame, after
    // the view is set.
    void shineAll() const;
    // Empties the list and switches GL lights 0 to 7 off.
    void delAll();

    const std::vector<Light>& getLights() const { return lumieres; }

private:
    Light* named(const std::string& lequel);

    std::vector<Light> lumieres;
};

#endif
