/*
 * Builds a scene's point lights from map text, writes them back in the same form and passes them
 * to fixed-function GL. While reading, addLight must come first: it appends a light with default
 * values, which readLight then fills through the setters. They all reach it through named, which
 * knows only the last light. delAll ends the scene by clearing both the list and the GL switches.
 */
#include "engine/Lights.h"

#include "engine/DataPath.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"

#include <GL/gl.h>

#include <fstream>
#include <iostream>
#include <sstream>

void Lights::addLight() { lumieres.push_back(Light()); }

// The pointer goes into the vector, so it holds only until the next addLight or delAll. With null
// the setters do nothing.
Light* Lights::named(const std::string& lequel)
{
    if (lequel != "last" || lumieres.empty())
        return nullptr;
    return &lumieres.back();
}

void Lights::setX(const std::string& lequel, double value)
{
    if (Light* l = named(lequel))
        l->x = value;
}

void Lights::setY(const std::string& lequel, double value)
{
    if (Light* l = named(lequel))
        l->y = value;
}

void Lights::setZ(const std::string& lequel, double value)
{
    if (Light* l = named(lequel))
        l->z = value;
}

void Lights::setAT(const std::string& lequel, double value)
{
    if (Light* l = named(lequel))
        l->at = value;
}

void Lights::setR(const std::string& lequel, double value)
{
    if (Light* l = named(lequel))
        l->r = static_cast<int>(value);
}

void Lights::setG(const std::string& lequel, double value)
{
    if (Light* l = named(lequel))
        l->g = static_cast<int>(value);
}

void Lights::setB(const std::string& lequel, double value)
{
    if (Light* l = named(lequel))
        l->b = static_cast<int>(value);
}

// Each turn handles the key found on the turn before, then reads one more token. For "x: 12.5 @"
// the first turn only reads "x:", the second stores 12.5 and reads "@", which ends the loop.
// Unknown tokens are passed over one at a time.
void Lights::readLight(const std::string& lequel, TokenReader& reader)
{
    std::string previous;
    std::string key;
    while (previous != "@") {
        if (key == "x" || key == "y" || key == "z" || key == "at") {
            double v = 0;
            // Values stored before the bad one stay in the light.
            if (!reader.nextDouble(v)) {
                reader.report("light: the value of \"" + previous + "\" is not a number: \"" +
                              reader.peek() + "\", the light ends here");
                return;
            }
            if (key == "x")
                setX(lequel, v);
            else if (key == "y")
                setY(lequel, v);
            else if (key == "z")
                setZ(lequel, v);
            else
                setAT(lequel, v);
        } else if (key == "cr" || key == "cg" || key == "cb") {
            int v = 0;
            if (!reader.nextInt(v)) {
                reader.report("light: the value of \"" + previous + "\" is not a whole number: \"" +
                              reader.peek() + "\", the light ends here");
                return;
            }
            if (key == "cr")
                setR(lequel, v);
            else if (key == "cg")
                setG(lequel, v);
            else
                setB(lequel, v);
        }
        if (!reader.next(previous))
            return;
        // Drops the last character, the colon in what ecrireLight writes.
        key = previous.substr(0, previous.size() - 1);
    }
}

// The keys match those readLight knows. The stream's default precision keeps six significant
// digits, so 1234.5678 becomes 1234.57; alpha, cible and on are not written and come back as
// defaults.
std::string Lights::ecrireLight(const Light& l)
{
    std::ostringstream out;
    out << "@ light: x: " << l.x << " y: " << l.y << " z: " << l.z << " cr: " << l.r << " cg: " << l.g
        << " cb: " << l.b << " at: " << l.at;
    return out.str();
}

bool Lights::writeLights(const std::string& chemin) const
{
    // Append mode keeps what the file already holds, so writing twice lists the lights twice.
    std::ofstream file(chemin + ".txt", std::ios::app);
    if (!file) {
        std::cerr << "can't open file. " << printable(chemin + ".txt") << std::endl;
        return false;
    }
    for (const Light& l : lumieres)
        file << ecrireLight(l) << '\n';
    // Closing flushes the buffer, so a write that fails late still shows in the test below.
    file.close();
    if (!file) {
        std::cerr << "can't write the lights of " << chemin << ".txt" << std::endl;
        return false;
    }
    return true;
}

void Lights::shineAll() const
{
    for (unsigned i = 0; i < lumieres.size() && i < kMaxShown; ++i) {
        const Light& l = lumieres[i];
        // GL numbers its light constants consecutively: i = 6 gives GL_LIGHT7, the last of the
        // eight every implementation offers.
        const GLenum light = GL_LIGHT1 + i;
        glEnable(light);
        const GLfloat colour[] = {static_cast<GLfloat>(l.r / 255.0), static_cast<GLfloat>(l.g / 255.0),
                                  static_cast<GLfloat>(l.b / 255.0), static_cast<GLfloat>(l.alpha)};
        const GLfloat specular[] = {0, 0, 0, 1};
        // The final 1 makes the light positional; attenuation has no effect on a directional one.
        const GLfloat position[] = {static_cast<GLfloat>(l.x), static_cast<GLfloat>(l.y),
                                    static_cast<GLfloat>(l.z), 1};
        glLightfv(light, GL_AMBIENT, colour);
        glLightfv(light, GL_DIFFUSE, colour);
        glLightfv(light, GL_SPECULAR, specular);
        // With GL's default constant and linear factors, at = 0.1 leaves 1 / (1 + 0.1 * 100),
        // about 9 percent, at distance 10.
        glLightf(light, GL_QUADRATIC_ATTENUATION, static_cast<GLfloat>(l.at));
        // GL transforms the position by the modelview matrix current at this call.
        glLightfv(light, GL_POSITION, position);
    }
}

void Lights::delAll()
{
    lumieres.clear();
    if (!glContextReady())
        return;
    // shineAll only enables lights, so without this a next scene with fewer lights would keep old
    // ones shining.
    for (GLenum i = 0; i < 8; ++i)
        glDisable(GL_LIGHT0 + i);
}
