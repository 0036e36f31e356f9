#ifndef ORVANE_ASSEMBLE_MD2WRITER_H
#define ORVANE_ASSEMBLE_MD2WRITER_H

#include <array>
#include <string>
#include <vector>

namespace assemble {

// An MD2 model in memory: triangles whose corners name a vertex and a skin
// coordinate (s, t in 0..1, t counted from the top of the skin), and key
// frames giving every vertex a position.
struct Md2Model
{
    struct Corner
    {
        int vertex;
        float s, t;
    };
    using Point = std::array<float, 3>;

    int skinWidth = 128;
    int skinHeight = 128;
    std::vector<std::string> skins;
    std::vector<std::array<Corner, 3>> triangles;
    std::vector<std::vector<Point>> frames;
    std::vector<std::string> frameNames;
};

// MD2 file bytes ("IDP2", version 8): each triangle becomes a GL command
// strip of three, vertex positions are packed per frame into bytes with the
// frame's scale and translation, normals are the nearest table entries.
std::string encodeMd2(const Md2Model& model);

} // namespace assemble

#endif
