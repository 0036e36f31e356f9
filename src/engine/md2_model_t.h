#ifndef ORVANE_ENGINE_MD2_MODEL_T_H
#define ORVANE_ENGINE_MD2_MODEL_T_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Gtexture;
class Texture;

// The 68-byte header of an MD2 file: seventeen little-endian 32-bit integers.
struct md2_header_t
{
    int ident = 0;
    int version = 0;
    int skinwidth = 0;
    int skinheight = 0;
    int framesize = 0;
    int num_skins = 0;
    int num_vertices = 0;
    int num_st = 0;
    int num_tris = 0;
    int num_glcmds = 0;
    int num_frames = 0;
    int offset_skins = 0;
    int offset_st = 0;
    int offset_tris = 0;
    int offset_frames = 0;
    int offset_glcmds = 0;
    int offset_end = 0;
};

// One animated model read from an MD2 file ("IDP2", version 8) with the skin
// picture found beside it by name; drawn one key frame at a time.
class md2_model_t
{
public:
    static constexpr int kHeaderSize = 68;
    // Sane bounds for what a file may declare; a file beyond them is refused.
    static constexpr int kMaxSkins = 64;
    static constexpr int kMaxVertices = 4096;
    static constexpr int kMaxSt = 65536;
    static constexpr int kMaxTris = 65536;
    static constexpr int kMaxFrames = 1024;
    static constexpr int kMaxGlcmds = 1 << 20;
    static constexpr long long kMaxFileSize = 64ll << 20;

    struct Vertex
    {
        std::uint8_t v[3];
        std::uint8_t normalIndex;
    };
    struct Frame
    {
        float scale[3];
        float translate[3];
        char name[16];
        std::vector<Vertex> verts;
    };
    struct TexCoord
    {
        std::int16_t s, t;
    };
    struct Triangle
    {
        std::uint16_t vertex[3];
        std::uint16_t st[3];
    };

    std::string repertoire;
    md2_header_t header;

    md2_model_t() = default;
    md2_model_t(const md2_model_t&) = delete;
    md2_model_t& operator=(const md2_model_t&) = delete;

    void setGtext(Gtexture* gtext) { m_gtext = gtext; }
    // Finds the skin and reads the file; 1 when the model was read, 0 otherwise.
    int ReadMD2Model(const char* path);
    // Reads a model from bytes already in memory (path names it in messages).
    int readFromBytes(const std::string& path, const std::uint8_t* data, std::size_t size);
    Texture* getTexture() const { return m_texture; }
    // Scales by 0.25 and draws key frame n; the caller binds the texture and
    // pushes and pops the matrix.
    void display(int n, int interp);
    // Draws frame n through the GL command list, blended towards frame n + 1
    // by interp when that frame exists.
    void RenderFrameItpWithGLCmds(int n, float interp);

    int frameCount() const { return static_cast<int>(m_frames.size()); }
    const std::vector<Frame>& frames() const { return m_frames; }
    const std::vector<std::int32_t>& glcmds() const { return m_glcmds; }

    // What drawing frame n sends, without GL: one entry per vertex in the
    // order of the command list.
    struct Emitted
    {
        bool fan;        // first vertex of a fan (true) or strip (false) group
        bool groupStart; // the vertex starts a new group
        float s, t;      // texture coordinate as sent (t flipped)
        float normal[3];
        float position[3];
    };
    std::vector<Emitted> emit(int n, float interp) const;

private:
    void findSkin(const std::string& path);
    void clearData();

    Gtexture* m_gtext = nullptr;
    std::vector<std::array<char, 64>> m_skins;
    std::vector<TexCoord> m_texcoords;
    std::vector<Triangle> m_triangles;
    std::vector<Frame> m_frames;
    std::vector<std::int32_t> m_glcmds;
    Texture* m_texture = nullptr;
};

#endif
