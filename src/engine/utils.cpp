#include "engine/utils.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

int myIntRand(int min, int max)
{
    if (max < min)
        std::swap(min, max);
    // The span is computed wide so that the full int range cannot overflow.
    const long long span = static_cast<long long>(max) - min + 1;
    return static_cast<int>(min + std::rand() % span);
}

double myDoubleRand(double min, double max)
{
    const double r = static_cast<double>(std::rand()) / RAND_MAX;
    return min + r * (max - min);
}

double distance2V(const Vector3D& v1, const Vector3D& v2) { return (v1 - v2).length(); }

int arrondi(double c) { return static_cast<int>(std::floor(c + 0.5)); }

std::string intToOnOff(int s) { return s == 1 ? "On" : "Off"; }

std::string nextMot(unsigned* i_cours, const std::string& s)
{
    std::string mot;
    while (*i_cours < s.size()) {
        const char c = s[*i_cours];
        ++*i_cours;
        if (c == ' ')
            break;
        mot += c;
    }
    return mot;
}

std::string getNameFromFile(const std::string& s)
{
    std::string name = s;
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    for (char& c : name)
        if (c == '_')
            c = ' ';
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.size() - dot <= 4)
        name.erase(dot);
    return name;
}

char* stringtochar(const std::string& s)
{
    char* copy = new char[s.size() + 1];
    std::memcpy(copy, s.c_str(), s.size() + 1);
    return copy;
}
