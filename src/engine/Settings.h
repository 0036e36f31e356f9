#ifndef ORVANE_ENGINE_SETTINGS_H
#define ORVANE_ENGINE_SETTINGS_H

#include <string>

// "settings.txt": six integers on one line, separated by single blanks:
// width, height, full screen, antialiasing, sound on, music on.
struct Settings
{
    static constexpr const char* kFile = "settings.txt";
    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 480;

    int largeur = kDefaultWidth;
    int hauteur = kDefaultHeight;
    int fullscr = 0;
    int antialia = 0;
    int son = 0;
    int musique = 0;

    // How many of the six values the last read found, in order.
    int valuesRead = 0;

    // Reads the values in order; the first one that cannot be read leaves it
    // and every later field at its default. A switch (fields 3 to 6) is on
    // for any whole number but 0, and is then kept as 1. Each problem is one
    // line on the error stream naming the file and the value. False when the
    // file cannot be opened ("can't open settings file" and the path on the
    // error stream; a folder, pipe or device in its place counts as missing).
    bool read(const std::string& path = kFile);

    // Reads only the sound and music switches: skips four tokens, whatever
    // they hold, then reads the two switches: on (1) for any whole number but
    // 0. A switch that is no whole number stays 0 (with a line naming the
    // file and the value). False when the file cannot be opened ("can't open
    // settings file" and the path on the error stream).
    bool readSwitches(const std::string& path = kFile);

    // Writes the six values through a temporary file renamed over the old
    // one. False, with a line on the error stream, when that fails.
    bool write(const std::string& path = kFile) const;

    // Window sizes the display accepts; anything else falls back to 640x480.
    static bool windowSizeValid(int width, int height);
};

#endif
