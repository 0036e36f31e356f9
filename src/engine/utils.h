#ifndef ORVANE_ENGINE_UTILS_H
#define ORVANE_ENGINE_UTILS_H

#include <string>

#include "engine/Vector3D.h"

// An integer from min to max, both included (the bounds may come in either order).
int myIntRand(int min, int max);
// A double from min to max, both ends reachable.
double myDoubleRand(double min, double max);
// Euclidean distance between two points.
double distance2V(const Vector3D& v1, const Vector3D& v2);

// m times the turn glRotated(degres, axis) makes, for a unit axis along x (0),
// y (1) or z (2): the turns a drawing makes, in its order, as one matrix.
void tournerMatrice(double m[3][3], double degres, int axe);
// Nearest integer, halves rounded up: floor(c + 0.5).
int arrondi(double c);
// "On" for 1, "Off" for every other value.
std::string intToOnOff(int s);
// The next blank-separated word of s from *i_cours; moves *i_cours past it.
std::string nextMot(unsigned* i_cours, const std::string& s);
// Display name of a file path: last component, '_' as blanks, short extension dropped.
std::string getNameFromFile(const std::string& s);
// A new zero-terminated copy of s; the caller frees it with delete[].
char* stringtochar(const std::string& s);

#endif
