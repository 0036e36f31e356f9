#ifndef ORVANE_ENGINE_MD2NORMALS_H
#define ORVANE_ENGINE_MD2NORMALS_H

#include <array>
#include <cmath>
#include <vector>

// The 162 vertex normals of MD2 models, indexed by a vertex's normalIndex:
// the unit directions of an icosahedron whose faces are cut in 4 x 4, in a
// fixed order. Header-only so the asset generator encodes normals with the
// very table the engine decodes them with.
namespace md2normals {

constexpr int kCount = 162;

inline const std::array<std::array<float, 3>, kCount>& table()
{
    static const std::array<std::array<float, 3>, kCount> normals = [] {
        const double p = (1.0 + std::sqrt(5.0)) / 2.0;
        const double ico[12][3] = {{-1, p, 0}, {1, p, 0}, {-1, -p, 0}, {1, -p, 0}, {0, -1, p}, {0, 1, p},
                                   {0, -1, -p}, {0, 1, -p}, {p, 0, -1}, {p, 0, 1}, {-p, 0, -1}, {-p, 0, 1}};
        const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                  {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                  {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                  {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
        std::vector<std::array<double, 3>> points;
        auto add = [&](double x, double y, double z) {
            const double l = std::sqrt(x * x + y * y + z * z);
            x /= l, y /= l, z /= l;
            for (const auto& q : points)
                if (std::fabs(q[0] - x) < 1e-9 && std::fabs(q[1] - y) < 1e-9 && std::fabs(q[2] - z) < 1e-9)
                    return;
            points.push_back({x, y, z});
        };
        for (const auto& f : faces)
            for (int i = 0; i <= 4; ++i)
                for (int j = 0; j <= 4 - i; ++j) {
                    const int k = 4 - i - j;
                    double c[3];
                    for (int a = 0; a < 3; ++a)
                        c[a] = (i * ico[f[0]][a] + j * ico[f[1]][a] + k * ico[f[2]][a]) / 4.0;
                    add(c[0], c[1], c[2]);
                }
        std::array<std::array<float, 3>, kCount> out{};
        for (int i = 0; i < kCount && i < static_cast<int>(points.size()); ++i)
            out[i] = {static_cast<float>(points[i][0]), static_cast<float>(points[i][1]),
                      static_cast<float>(points[i][2])};
        return out;
    }();
    return normals;
}

// Index of the table entry closest to the direction (x, y, z).
inline int nearest(double x, double y, double z)
{
    int best = 0;
    double bestDot = -1e30;
    for (int i = 0; i < kCount; ++i) {
        const auto& n = table()[i];
        const double dot = n[0] * x + n[1] * y + n[2] * z;
        if (dot > bestDot) {
            bestDot = dot;
            best = i;
        }
    }
    return best;
}

} // namespace md2normals

#endif
