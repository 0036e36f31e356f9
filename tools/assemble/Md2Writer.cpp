/*
 * Turns an in-memory model into the bytes of an MD2 file. encodeMd2() first derives the section
 * sizes and offsets, then appends header, skin names, texture coordinates, triangles, frames and
 * GL commands to one string. The order of those appends must match the offsets, since nothing
 * patches the header afterwards. The small put helpers fix the byte layout, and normals are
 * computed anew for each frame from its own positions.
 */
#include "assemble/Md2Writer.h"

#include "engine/Md2Normals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

namespace assemble {

namespace {

// Lowest byte first, whatever the byte order of the machine running this.
void putInt(std::string& out, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void putFloat(std::string& out, float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    putInt(out, bits);
}

// Keeps the low 16 bits, so vertex and coordinate indices have to fit in them.
void putShort(std::string& out, int v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// The field takes exactly size bytes. Longer names are cut to size - 1 so that a NUL always ends
// them.
void putName(std::string& out, const std::string& name, size_t size)
{
    std::string field = name.substr(0, size - 1);
    field.resize(size, '\0');
    out += field;
}

} // namespace

// The first frame sets the vertex count. Every other frame needs at least as many points, and each
// corner's vertex must lie below that count; neither is checked.
std::string encodeMd2(const Md2Model& model)
{
    const int numVertices = model.frames.empty() ? 0 : static_cast<int>(model.frames[0].size());
    const int numTris = static_cast<int>(model.triangles.size());
    const int numSt = numTris * 3;
    const int numFrames = static_cast<int>(model.frames.size());
    // 40 bytes are three scale floats, three translation floats and a 16-byte name; each vertex
    // adds three position bytes and a normal index. 24 vertices give 136.
    const int frameSize = 40 + 4 * numVertices;
    // In 4-byte words: a count plus three corners of s, t and vertex make 10 per triangle, and a
    // final 0 ends the list. 12 triangles give 121.
    const int numGlcmds = numTris * (1 + 3 * 3) + 1;
    const int numSkins = static_cast<int>(model.skins.size());

    // The 4 magic bytes and the 16 integers written below. Adding a header field moves every
    // offset.
    const int offsetSkins = 68;
    const int offsetSt = offsetSkins + 64 * numSkins;
    const int offsetTris = offsetSt + 4 * numSt;
    const int offsetFrames = offsetTris + 12 * numTris;
    const int offsetGlcmds = offsetFrames + frameSize * numFrames;
    const int offsetEnd = offsetGlcmds + 4 * numGlcmds;

    std::string out = "IDP2";
    for (int v : {8, model.skinWidth, model.skinHeight, frameSize, numSkins, numVertices, numSt, numTris, numGlcmds,
                  numFrames, offsetSkins, offsetSt, offsetTris, offsetFrames, offsetGlcmds, offsetEnd})
        putInt(out, v);

    for (const std::string& skin : model.skins)
        putName(out, skin, 64);
    for (const auto& tri : model.triangles)
        for (const auto& c : tri) {
            putShort(out, static_cast<int>(std::lround(c.s * model.skinWidth)));
            putShort(out, static_cast<int>(std::lround(c.t * model.skinHeight)));
        }
    for (int i = 0; i < numTris; ++i) {
        for (const auto& c : model.triangles[i])
            putShort(out, c.vertex);
        // Coordinates were written corner by corner without sharing, so triangle i owns entries 3i
        // to 3i + 2.
        for (int k = 0; k < 3; ++k)
            putShort(out, i * 3 + k);
    }

    // Many vertices share a direction (the faces of boxes): look each up once.
    std::map<std::array<long, 3>, int> nearestOf;
    auto normalIndex = [&](const std::array<double, 3>& n) {
        const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A vertex whose triangles cancel out, or that has none, has no direction; entry 0 avoids
        // dividing by zero.
        if (l == 0)
            return 0;
        const std::array<long, 3> key{std::lround(n[0] / l * 4096), std::lround(n[1] / l * 4096),
                                      std::lround(n[2] / l * 4096)};
        const auto found = nearestOf.find(key);
        if (found != nearestOf.end())
            return found->second;
        return nearestOf[key] = md2normals::nearest(n[0], n[1], n[2]);
    };
    for (int f = 0; f < numFrames; ++f) {
        const auto& points = model.frames[f];
        // Vertex normals: the sum of the normals of the triangles around each vertex.
        std::vector<std::array<double, 3>> normals(numVertices, {0, 0, 0});
        for (const auto& tri : model.triangles) {
            const auto& a = points[tri[0].vertex];
            const auto& b = points[tri[1].vertex];
            const auto& c = points[tri[2].vertex];
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // The cross product's length is twice the triangle's area, so larger triangles weigh
            // more in the sum.
            const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
            for (const auto& corner : tri)
                for (int k = 0; k < 3; ++k)
                    normals[corner.vertex][k] += n[k];
        }
        float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            lo[k] = hi[k] = points.empty() ? 0.0f : points[0][k];
            for (const auto& p : points) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        }
        float scale[3];
        for (int k = 0; k < 3; ++k) {
            scale[k] = (hi[k] - lo[k]) / 255.0f;
            // A flat axis has no extent. The substitute step avoids a division by zero and packs
            // its positions as 0.
            if (scale[k] <= 0)
                scale[k] = 1.0f / 255.0f;
            putFloat(out, scale[k]);
        }
        for (int k = 0; k < 3; ++k)
            putFloat(out, lo[k]);
        putName(out, f < static_cast<int>(model.frameNames.size()) ? model.frameNames[f] : "frame" + std::to_string(f),
                16);
        for (int v = 0; v < numVertices; ++v) {
            for (int k = 0; k < 3; ++k) {
                // With lo = -1 and hi = 1.55 the step is 0.01, so position 0 is stored as 100.
                const long q = std::lround((points[v][k] - lo[k]) / scale[k]);
                out.push_back(static_cast<char>(std::clamp(q, 0L, 255L)));
            }
            out.push_back(static_cast<char>(normalIndex(normals[v])));
        }
    }

    for (const auto& tri : model.triangles) {
        // A positive count starts a triangle strip; here s and t stay fractions of the skin, not
        // pixels.
        putInt(out, 3);
        for (const auto& c : tri) {
            putFloat(out, c.s);
            putFloat(out, c.t);
            putInt(out, c.vertex);
        }
    }
    putInt(out, 0);
    return out;
}

} // namespace assemble
