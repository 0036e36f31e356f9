/*
 * Loads and saves six window and sound settings as integers in a fixed order. Both readers take
 * tokens from TokenReader and treat bad text as a reported problem, not a failure; only a file
 * that can't be opened makes them return false. Saving fills a temporary file first, so the old
 * settings stay until the new ones are written.
 */
#include "engine/Settings.h"

#include "engine/DataPath.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "engine/TokenReader.h"

bool Settings::read(const std::string& path)
{
    // Only the count is reset; fields that are not reached keep what the object held before the
    // call.
    valuesRead = 0;
    TokenReader in;
    if (!in.open(path)) {
        std::cerr << "can't open settings file " << printable(path, 200) << std::endl;
        return false;
    }
    static const char* const kNames[] = {"window width", "window height", "full screen switch",
                                         "antialiasing switch", "sound switch", "music switch"};
    int* const fields[] = {&largeur, &hauteur, &fullscr, &antialia, &son, &musique};
    for (int i = 0; i < 6; ++i) {
        int value = 0;
        if (!in.nextInt(value)) {
            // No token left means a short file, which is accepted without a message.
            const std::string bad = in.peek();
            if (!bad.empty()) {
                std::string skipped;
                in.next(skipped);
                in.report("the " + std::string(kNames[i]) + " " + TokenReader::quote(bad) +
                          " is not a whole number; it and the values after it keep their defaults");
            }
            break;
        }
        ++valuesRead;
        // Fields 3 to 6 are switches: any value but 0 means on.
        *fields[i] = i >= 2 ? (value != 0 ? 1 : 0) : value;
    }
    return true;
}

bool Settings::readSwitches(const std::string& path)
{
    // Cleared before opening, so a missing or short file leaves both switches off.
    son = 0;
    musique = 0;
    TokenReader in;
    if (!in.open(path)) {
        std::cerr << "can't open settings file " << printable(path, 200) << std::endl;
        return false;
    }
    // The switches are the fifth and sixth values, whatever stands before them.
    std::string token;
    for (int i = 0; i < 4 && in.next(token); ++i) {
    }
    int* const fields[] = {&son, &musique};
    const char* const names[] = {"sound switch", "music switch"};
    for (int k = 0; k < 2; ++k) {
        if (!in.next(token))
            break;
        int value = 0;
        // A bad sound value does not stop the music one: "640 480 0 0 x 1" gives son 0 and musique
        // 1.
        if (TokenReader::parseInt(token, value))
            *fields[k] = value != 0 ? 1 : 0;
        else
            in.report("the " + std::string(names[k]) + " " + TokenReader::quote(token) +
                      " is not a whole number; using 0");
    }
    return true;
}

bool Settings::write(const std::string& path) const
{
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << largeur << ' ' << hauteur << ' ' << fullscr << ' ' << antialia << ' ' << son << ' ' << musique;
        // Flushing first lets a failed write show in the stream state tested next; the block's end
        // then closes the file before the rename.
        out.flush();
        if (!out) {
            std::cerr << "can't write settings file " << temp << std::endl;
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::cerr << "can't replace settings file " << path << std::endl;
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Bounds are inclusive: 160x120 and 7680x4320 pass, 159x120 does not.
bool Settings::windowSizeValid(int width, int height)
{
    return width >= 160 && width <= 7680 && height >= 120 && height <= 4320;
}
