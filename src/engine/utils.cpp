/*
 * Small helpers that stand alone: random draws, distance, matrix rotation, rounding and cutting up
 * strings.
 */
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
    // For bounds 5 and 3 the swap gives min 3 and span 3; the remainder is 0 to 2, so the result
    // is 3 to 5.
    return static_cast<int>(min + std::rand() % span);
}

double myDoubleRand(double min, double max)
{
    const double r = static_cast<double>(std::rand()) / RAND_MAX;
    return min + r * (max - min);
}

double distance2V(const Vector3D& v1, const Vector3D& v2) { return (v1 - v2).length(); }

void tournerMatrice(double m[3][3], double degres, int axe)
{
    if (degres == 0)
        return;
    const double a = degres * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The two axes that turn, in cyclic order, which gives the sine its right sign for each axis:
    // axe 1 gives i = 2, j = 0.
    const int i = (axe + 1) % 3, j = (axe + 2) % 3;
    r[i][i] = c;
    r[i][j] = -s;
    r[j][i] = s;
    r[j][j] = c;
    // The product needs the old rows of m throughout, so it is built apart and copied back.
    double p[3][3];
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 3; ++k)
            p[l][k] = m[l][0] * r[0][k] + m[l][1] * r[1][k] + m[l][2] * r[2][k];
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 3; ++k)
            m[l][k] = p[l][k];
}

// floor also rounds negatives properly where a plain cast would cut towards zero: -1.7 gives -2,
// -2.5 gives -2.
int arrondi(double c) { return static_cast<int>(std::floor(c + 0.5)); }

std::string intToOnOff(int s) { return s == 1 ? "On" : "Off"; }

// Two blanks in a row yield an empty word, as does the end of s, so an empty result alone does not
// mean the end.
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
    // The length counts the dot: ".map" goes, ".jpeg" stays.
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
