/*
 * Loads an MD2 model into arrays and replays its GL command list for one key frame, blended
 * towards the next on request. ReadMD2Model looks for the skin, reads the file and hands the bytes
 * to readFromBytes, which checks the header, counts and offsets before it fills the arrays. A
 * refused file gives 0 and leaves the arrays empty, so drawing it sends no vertex. Drawing and
 * emit share walkFrame, which computes each vertex and passes it to a sink: GlSink sends it to
 * OpenGL, ListSink collects it. setGtext has to come before ReadMD2Model for a skin to be loaded.
 */
#include "engine/md2_model_t.h"

#include "engine/DataPath.h"
#include "engine/FileRendu.h"
#include "engine/Gtexture.h"
#include "engine/ListFolder.h"
#include "engine/Md2Normals.h"
#include "engine/Texture.h"

#include <GL/gl.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

const char* const kSkinFolder = "data/models/md2/";

std::int32_t readInt(const std::uint8_t* p)
{
    // Assembled byte by byte, so neither the host's byte order nor the alignment of p matters. The
    // bytes are widened to unsigned first because shifting a high byte by 24 could overflow an
    // int. FE FF FF FF gives -2.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

float readFloat(const std::uint8_t* p)
{
    const std::int32_t bits = readInt(p);
    float f;
    // Copying the bits keeps to the aliasing rules, which a pointer cast from int to float would
    // break.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::uint16_t readShort(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Calls sink(emitted) for every vertex frame n sends; stops at the end of the
// command list whatever it holds (the list was checked at load, this is the
// second line of defence).
template <typename Sink>
void walkFrame(const std::vector<md2_model_t::Frame>& frames, const std::vector<std::int32_t>& cmds, int n,
               float interp, Sink& sink)
{
    if (n < 0 || n >= static_cast<int>(frames.size()))
        return;
    const md2_model_t::Frame& cur = frames[n];
    // The last frame has no successor, so it is drawn unblended whatever interp says; nxt then
    // refers to cur and the index checks below still hold.
    const bool blend = interp != 0.0f && n + 1 < static_cast<int>(frames.size());
    const md2_model_t::Frame& nxt = blend ? frames[n + 1] : cur;
    const auto& normals = md2normals::table();
    size_t i = 0;
    while (i < cmds.size()) {
        const std::int32_t c = cmds[i++];
        if (c == 0 || c == INT_MIN)
            break;
        const bool fan = c < 0;
        // The sign picks fan or strip and the magnitude is the vertex count: -4 is a fan of 4
        // vertices, held in the next 12 entries.
        const size_t count = static_cast<size_t>(fan ? -static_cast<long long>(c) : c);
        // Dividing what is left by 3, rather than multiplying count, keeps a huge count from
        // wrapping round the test.
        if (count > (cmds.size() - i) / 3)
            break;
        for (size_t k = 0; k < count; ++k, i += 3) {
            md2_model_t::Emitted e;
            e.fan = fan;
            e.groupStart = k == 0;
            float s, t;
            std::memcpy(&s, &cmds[i], sizeof s);
            std::memcpy(&t, &cmds[i + 1], sizeof t);
            e.s = s;
            e.t = 1.0f - t;
            const std::int32_t index = cmds[i + 2];
            if (index < 0 || static_cast<size_t>(index) >= cur.verts.size() ||
                static_cast<size_t>(index) >= nxt.verts.size()) {
                // The group may already be begun, so it is closed before leaving; otherwise glEnd
                // would be missing.
                sink.endGroup();
                return;
            }
            const md2_model_t::Vertex& a = cur.verts[index];
            const md2_model_t::Vertex& b = nxt.verts[index];
            const auto& na = normals[a.normalIndex % md2normals::kCount];
            const auto& nb = normals[b.normalIndex % md2normals::kCount];
            for (int axis = 0; axis < 3; ++axis) {
                // Positions are stored as bytes and unpacked with their own frame's scale and
                // translate, so both ends are unpacked before blending. With scale 0.5 and
                // translate -2, byte 10 gives 3; if the next frame gives 7, interp 0.25 yields 4.
                const float pa = cur.scale[axis] * a.v[axis] + cur.translate[axis];
                const float pb = nxt.scale[axis] * b.v[axis] + nxt.translate[axis];
                e.position[axis] = blend ? pa + interp * (pb - pa) : pa;
                e.normal[axis] = blend ? na[axis] + interp * (nb[axis] - na[axis]) : na[axis];
            }
            sink(e);
        }
        sink.endGroup();
    }
}

struct GlSink
{
    void operator()(const md2_model_t::Emitted& e)
    {
        if (e.groupStart)
            glBegin(e.fan ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP);
        open = true;
        glTexCoord2f(e.s, e.t);
        glNormal3fv(e.normal);
        glVertex3fv(e.position);
    }
    // May be called when no group is open: the flag lets glEnd run once per glBegin, so walkFrame
    // and its caller can both close.
    void endGroup()
    {
        if (open)
            glEnd();
        open = false;
    }
    bool open = false;
};

struct ListSink
{
    void operator()(const md2_model_t::Emitted& e) { out->push_back(e); }
    // Nothing to close here, as groupStart in each entry already marks where groups begin.
    void endGroup() {}
    std::vector<md2_model_t::Emitted>* out;
};

} // namespace

// Leaves m_texture alone: ReadMD2Model calls this after findSkin, and resetting the texture here
// would lose the skin just found.
void md2_model_t::clearData()
{
    m_skins.clear();
    m_texcoords.clear();
    m_triangles.clear();
    m_frames.clear();
    m_glcmds.clear();
}

// Looks in kSkinFolder for a picture with the model's path and another extension. The search goes
// on after a match, so with several pictures the last one listed becomes m_texture; with none,
// m_texture keeps its value.
void md2_model_t::findSkin(const std::string& path)
{
    if (path.size() < 4)
        return;
    // Takes a four-character ending for granted: "data/models/md2/orc.md2" becomes
    // "data/models/md2/orc", which orc.pcx in that folder then matches. The comparison is
    // case-sensitive.
    const std::string base = path.substr(0, path.size() - 4);
    static const char* const kExtensions[] = {".tga", ".JPEG", ".PNG", ".png", ".JPG", ".pcx", ".bmp", ".jpg"};
    for (const std::string& name : listFolder(kSkinFolder)) {
        const std::string candidate = kSkinFolder + name;
        for (const char* ext : kExtensions) {
            if (candidate != base + ext)
                continue;
            std::cerr << "texture " << printable(candidate) << std::endl;
            if (m_gtext) {
                m_gtext->addTexture(candidate);
                m_texture = m_gtext->getTexture(candidate);
                std::cerr << "TEXTURE LOAD MD2" << std::endl;
            }
        }
    }
}

int md2_model_t::ReadMD2Model(const char* path)
{
    const std::string p = path ? path : "";
    std::cerr << "MD2 " << printable(p) << "..." << std::endl;
    const bool safe = checkDataPath(p, "data/", "MD2 model");
    if (safe)
        findSkin(p);
    repertoire = p;
    clearData();

    std::ifstream in;
    if (safe && regularFile(p, "MD2 model"))
        in.open(p, std::ios::binary);
    if (!in.is_open() || !in) {
        std::cerr << "error: couldn't open " << printable(p) << std::endl;
        return 0;
    }
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which the test below refuses together with files that are too
    // big, before any memory is reserved.
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileSize) {
        std::cerr << "error: " << printable(p) << " is not a readable MD2 file of at most " << kMaxFileSize
                  << " bytes" << std::endl;
        return 0;
    }
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    // An empty file skips the read and is refused by readFromBytes as shorter than a header.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        std::cerr << "error: couldn't open " << printable(p) << std::endl;
        return 0;
    }
    return readFromBytes(p, bytes.data(), bytes.size());
}

// Every check that can refuse the data comes before the first resize, so a return of 0 leaves no
// half-filled model. header, however, may then hold the refused file's values; frameCount() counts
// the frames really loaded.
int md2_model_t::readFromBytes(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    clearData();
    repertoire = path;
    const std::string name = printable(path);
    if (size < static_cast<std::size_t>(kHeaderSize) || !data) {
        std::cerr << "error: " << name << " is shorter than an MD2 header" << std::endl;
        return 0;
    }
    // The order is the file's order, since field i is read at byte 4 * i: num_frames, at index 10,
    // comes from byte 40.
    int* const fields[17] = {&header.ident,         &header.version,       &header.skinwidth,
                             &header.skinheight,    &header.framesize,     &header.num_skins,
                             &header.num_vertices,  &header.num_st,        &header.num_tris,
                             &header.num_glcmds,    &header.num_frames,    &header.offset_skins,
                             &header.offset_st,     &header.offset_tris,   &header.offset_frames,
                             &header.offset_glcmds, &header.offset_end};
    for (int i = 0; i < 17; ++i)
        *fields[i] = readInt(data + 4 * i);

    if (std::memcmp(data, "IDP2", 4) != 0 || header.version != 8) {
        std::cerr << "error: bad version! " << std::endl;
        return 0;
    }

    struct Count
    {
        const char* what;
        int value;
        int max;
    };
    for (const Count& c : {Count{"skins", header.num_skins, kMaxSkins},
                           Count{"vertices", header.num_vertices, kMaxVertices},
                           Count{"texture coordinates", header.num_st, kMaxSt},
                           Count{"triangles", header.num_tris, kMaxTris},
                           Count{"GL commands", header.num_glcmds, kMaxGlcmds},
                           Count{"frames", header.num_frames, kMaxFrames}}) {
        if (c.value < 0 || c.value > c.max) {
            std::cerr << "error: " << name << ": " << c.value << " " << c.what << " (0 to " << c.max
                      << " allowed), the model is not loaded" << std::endl;
            return 0;
        }
    }

    // A frame is 24 bytes of scale and translate, a 16-byte name and 4 bytes per vertex: 100
    // vertices make 440 bytes. It is worked out from the checked vertex count, not taken from
    // header.framesize.
    const long long frameBytes = 40 + 4ll * header.num_vertices;
    struct Section
    {
        const char* what;
        int offset;
        long long bytes;
    };
    for (const Section& s : {Section{"skins", header.offset_skins, 64ll * header.num_skins},
                             Section{"texture coordinates", header.offset_st, 4ll * header.num_st},
                             Section{"triangles", header.offset_tris, 12ll * header.num_tris},
                             Section{"GL commands", header.offset_glcmds, 4ll * header.num_glcmds},
                             Section{"frames", header.offset_frames, frameBytes * header.num_frames}}) {
        // The offset of an empty section is never used, so it may hold anything.
        if (s.bytes == 0)
            continue;
        // Added in 64 bits, because an offset near the int maximum plus the section's size would
        // overflow an int.
        if (s.offset < 0 || static_cast<long long>(s.offset) + s.bytes > static_cast<long long>(size)) {
            std::cerr << "error: " << name << ": the " << s.what << " lie outside the file, the model is not loaded"
                      << std::endl;
            return 0;
        }
    }

    m_skins.resize(header.num_skins);
    for (int i = 0; i < header.num_skins; ++i) {
        std::memcpy(m_skins[i].data(), data + header.offset_skins + 64 * i, 64);
        // A name that fills all 64 bytes has no terminator of its own.
        m_skins[i][63] = '\0';
    }
    m_texcoords.resize(header.num_st);
    for (int i = 0; i < header.num_st; ++i) {
        const std::uint8_t* q = data + header.offset_st + 4 * i;
        m_texcoords[i] = {static_cast<std::int16_t>(readShort(q)), static_cast<std::int16_t>(readShort(q + 2))};
    }
    m_triangles.resize(header.num_tris);
    for (int i = 0; i < header.num_tris; ++i) {
        const std::uint8_t* q = data + header.offset_tris + 12 * i;
        for (int k = 0; k < 3; ++k) {
            m_triangles[i].vertex[k] = readShort(q + 2 * k);
            m_triangles[i].st[k] = readShort(q + 6 + 2 * k);
        }
    }

    std::vector<std::int32_t> cmds(header.num_glcmds);
    for (int i = 0; i < header.num_glcmds; ++i)
        cmds[i] = readInt(data + header.offset_glcmds + 4 * i);
    // Keep the groups that are whole and name existing vertices, then an end mark.
    size_t i = 0;
    while (i < cmds.size()) {
        const std::int32_t c = cmds[i];
        if (c == 0)
            break;
        const long long count = c < 0 ? -static_cast<long long>(c) : c;
        // A group takes 1 + 3 * count entries. With 8 entries and a count of 2 at i = 0, (8 - 0 -
        // 1) / 3 = 2 is enough, and i moves on to 7. The size test comes first, so the index loop
        // stays inside cmds.
        bool whole = count <= static_cast<long long>((cmds.size() - i - 1) / 3);
        for (long long k = 0; whole && k < count; ++k) {
            const std::int32_t index = cmds[i + 1 + 3 * k + 2];
            whole = index >= 0 && index < header.num_vertices;
        }
        if (!whole) {
            std::cerr << "error: " << name << ": the GL command list is broken at entry " << i
                      << ", drawing stops there" << std::endl;
            break;
        }
        i += 1 + 3 * static_cast<size_t>(count);
    }
    // The entries before i are the accepted groups; the end mark is added anew because the loop
    // stops before it or may run out without one.
    m_glcmds.assign(cmds.begin(), cmds.begin() + static_cast<std::ptrdiff_t>(i));
    m_glcmds.push_back(0);

    int badNormals = 0;
    m_frames.resize(header.num_frames);
    for (int f = 0; f < header.num_frames; ++f) {
        const std::uint8_t* q = data + header.offset_frames + frameBytes * f;
        Frame& frame = m_frames[f];
        for (int a = 0; a < 3; ++a) {
            frame.scale[a] = readFloat(q + 4 * a);
            frame.translate[a] = readFloat(q + 12 + 4 * a);
        }
        std::memcpy(frame.name, q + 24, 16);
        frame.name[15] = '\0';
        frame.verts.resize(header.num_vertices);
        // Relies on Vertex being four single bytes laid out as in the file: x, y, z, normal index.
        if (header.num_vertices > 0)
            std::memcpy(frame.verts.data(), q + 40, 4 * static_cast<size_t>(header.num_vertices));
        for (Vertex& v : frame.verts)
            if (v.normalIndex >= md2normals::kCount) {
                v.normalIndex = 0;
                ++badNormals;
            }
    }
    if (badNormals > 0)
        std::cerr << "error: " << name << ": " << badNormals << " vertex normals out of the table, using the first"
                  << std::endl;
    return 1;
}

// interp is a whole number here: 0 draws frame n and 1 draws frame n + 1 where there is one. The
// scaling stays on the current matrix afterwards.
void md2_model_t::display(int n, int interp)
{
    glScaled(0.25, 0.25, 0.25);
    filerendu::envoi(m_triangles.size());
    RenderFrameItpWithGLCmds(n, static_cast<float>(interp));
}

void md2_model_t::RenderFrameItpWithGLCmds(int n, float interp)
{
    GlSink sink;
    walkFrame(m_frames, m_glcmds, n, interp, sink);
    sink.endGroup();
}

std::vector<md2_model_t::Emitted> md2_model_t::emit(int n, float interp) const
{
    std::vector<Emitted> out;
    ListSink sink{&out};
    walkFrame(m_frames, m_glcmds, n, interp, sink);
    return out;
}
