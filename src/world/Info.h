#ifndef ORVANE_WORLD_INFO_H
#define ORVANE_WORLD_INFO_H

#include <string>
#include <vector>

// A notice for the game loop: the first string names its kind ("change map",
// "dialogue", "win", "killCam", "rezCam"), the rest are its arguments.
// An empty texte means no notice.
struct Info
{
    std::vector<std::string> texte;
    std::vector<double> valeur;

    bool empty() const { return texte.empty(); }
    void clear()
    {
        texte.clear();
        valeur.clear();
    }
};

#endif
