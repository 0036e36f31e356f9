#ifndef ORVANE_ASSEMBLE_MESHBUILDER_H
#define ORVANE_ASSEMBLE_MESHBUILDER_H

#include "assemble/Md2Writer.h"

#include <array>
#include <string>
#include <vector>

namespace assemble {

using Vec = std::array<double, 3>;

// A rectangle of the texture in OBJ coordinates (u right, v up).
struct UvRect
{
    double u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Builds a triangle mesh from a few primitives and writes it as a Wavefront
// OBJ file with texture coordinates and normals. Every triangle is wound
// counter-clockwise seen from outside.
class MeshBuilder
{
public:
    void ellipsoid(Vec centre, Vec radii, int slices, int stacks, UvRect uv);
    // A cone or cylinder along z from its base centre, with caps.
    void frustum(Vec base, double r0, double r1, double height, int slices, UvRect uv);
    void box(Vec centre, Vec half, UvRect uv);
    // A flat shape (outline in x, z around a centre it is star-shaped from)
    // given a thickness along y.
    void extrusion(const std::vector<std::array<double, 2>>& outline, std::array<double, 2> centre,
                   double thickness, UvRect uv);

    // OBJ text naming mtlName, and the MTL text naming the texture file.
    std::string obj(const std::string& mtlName) const;
    static std::string mtl(const std::string& textureFile);

private:
    struct Corner
    {
        Vec p, n;
        double u, v;
    };
    // One triangle; flipped when it faces against the outward hint.
    void tri(Corner a, Corner b, Corner c, Vec outward);

    std::vector<std::array<Corner, 3>> m_tris;
};

// A figure of boxes hung on bones, posed per frame, written as MD2. Boxes
// map every face to one square cell of the skin; a box may give its +x face
// (the front) a cell of its own.
class FigureBuilder
{
public:
    struct Bone
    {
        int parent; // -1 for the root
        Vec pivot;  // where it turns, in rest coordinates
    };
    // Angles in degrees at the pivot: about x, then y, then z.
    using BonePose = Vec;

    FigureBuilder(std::vector<Bone> bones, int cellsPerRow) : m_bones(std::move(bones)), m_cells(cellsPerRow) {}
    void box(int bone, Vec centre, Vec half, int cell, int frontCell = -1);
    // The model with one key frame per pose (each pose: one entry per bone,
    // plus a root offset added last).
    Md2Model build(const std::vector<std::vector<BonePose>>& poses, const std::vector<Vec>& offsets,
                   double scale) const;

private:
    struct Box
    {
        int bone;
        Vec centre, half;
        int cell, frontCell;
    };
    std::vector<Bone> m_bones;
    std::vector<Box> m_boxes;
    int m_cells;
};

} // namespace assemble

#endif
