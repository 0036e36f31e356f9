/*
 * Turns an OBJ file into a list of triangles in two passes over the same tokens. The first pass
 * only counts records, so every list gets its final size before the second pass fills it.
 * LineWalker groups tokens into lines for both passes, and the small read functions check each
 * number and index before it is used. The record counts stay in the object after a load, and the
 * texture lookup reads them, so it must follow the load of the same OBJ file.
 */
#include "engine/CObjLoader.h"

#include "engine/DataPath.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"

#include <cmath>
#include <cfloat>
#include <iostream>

namespace {

// Only the first five refused records get a line of their own; a file with more ends with one line
// giving the total.
constexpr int kMaxReports = 5;

// One line of an OBJ file: its first token and the next few.
struct ObjLine
{
    // Reused from line to line: entries of args at or past argCount still hold text of an earlier
    // line, so argCount must be checked first.
    int line = 0;
    std::string key;
    std::string args[4];
    int argCount = 0;
};

// Walks a token reader line by line (line breaks matter in OBJ files).
class LineWalker
{
public:
    // Reads one token ahead, because the end of a line shows only when a token with another line
    // number arrives.
    explicit LineWalker(TokenReader& reader) : m_reader(reader) { advance(); }

    bool next(ObjLine& out)
    {
        if (!m_has)
            return false;
        out.line = m_line;
        out.key = m_token;
        out.argCount = 0;
        const int line = m_line;
        // Tokens after the fourth are read and dropped, so the walk still stops on the first token
        // of the next line, which stays in m_token as the next key.
        while (advance() && m_line == line)
            if (out.argCount < 4)
                out.args[out.argCount++] = m_token;
        return true;
    }

private:
    bool advance()
    {
        m_has = m_reader.next(m_token);
        m_line = m_reader.line();
        return m_has;
    }

    // A reference: the reader must outlive the walker, and walking uses up its tokens.
    TokenReader& m_reader;
    std::string m_token;
    int m_line = 0;
    bool m_has = false;
};

bool readFloat(const std::string& token, double& value)
{
    double parsed = 0;
    // Values beyond FLT_MAX are refused before the cast below, which could not represent them as a
    // finite float.
    if (!TokenReader::parseDouble(token, parsed) || std::fabs(parsed) > FLT_MAX)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

// On failure the leading values may already be overwritten, so callers use the array only when
// this answers true.
bool readFloats(const ObjLine& l, int n, double* values)
{
    if (l.argCount < n)
        return false;
    for (int i = 0; i < n; ++i)
        if (!readFloat(l.args[i], values[i]))
            return false;
    return true;
}

bool readIndex(const std::string& text, unsigned& value)
{
    // Ten digits are enough for 4294967295, and even 9999999999 fits the 64-bit sum, so the sum
    // cannot overflow before the range test. A sign is not a digit, so relative indices such as -1
    // are refused.
    if (text.empty() || text.size() > 10)
        return false;
    unsigned long long parsed = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        parsed = parsed * 10 + static_cast<unsigned>(c - '0');
    }
    if (parsed > 0xFFFFFFFFull)
        return false;
    value = static_cast<unsigned>(parsed);
    return true;
}

// "a/b/c" (or "a//c" when withTexCoord is false) into its indices.
bool readCorner(const std::string& token, bool withTexCoord, unsigned out[3])
{
    // Exactly two slashes are required. For "5/2/7" they are found at 1 and 3, giving 5, 2 and 7;
    // "5//7" has them side by side and passes only when withTexCoord is false, in which case
    // out[1] is left unset.
    const size_t first = token.find('/');
    if (first == std::string::npos)
        return false;
    const size_t second = token.find('/', first + 1);
    if (second == std::string::npos || token.find('/', second + 1) != std::string::npos)
        return false;
    if (!readIndex(token.substr(0, first), out[0]) || !readIndex(token.substr(second + 1), out[2]))
        return false;
    if (!withTexCoord)
        return second == first + 1;
    return readIndex(token.substr(first + 1, second - first - 1), out[1]);
}

// OBJ indices start at 1. Refusing 0 here is what keeps the "- 1" in createFaces from wrapping
// around.
bool inRange(unsigned index, size_t size) { return index >= 1 && index <= size; }

} // namespace

bool CObjLoader::count(TokenReader& reader)
{
    // Everything from the previous mesh goes first, so a file refused below leaves all counts at
    // zero.
    m_vertices.clear();
    m_vertexes.clear();
    m_normals.clear();
    m_nbVertices = m_nbNormals = m_nbVertexes = m_nbFaces = 0;

    LineWalker walker(reader);
    ObjLine l;
    unsigned long long counts[4] = {0, 0, 0, 0};
    while (walker.next(l)) {
        if (l.key == "v")
            ++counts[0];
        else if (l.key == "vt")
            ++counts[1];
        else if (l.key == "vn")
            ++counts[2];
        else if (l.key == "f")
            ++counts[3];
    }
    // The limit is tested on the 64-bit counters, before they are narrowed and before any list is
    // sized from them.
    for (unsigned long long c : counts) {
        if (c > kMaxRecords) {
            std::cerr << printable(reader.source()) << ": more than " << kMaxRecords
                      << " records of one kind, the mesh is not loaded" << std::endl;
            return false;
        }
    }
    m_nbVertices = static_cast<unsigned>(counts[0]);
    m_nbVertexes = static_cast<unsigned>(counts[1]);
    m_nbNormals = static_cast<unsigned>(counts[2]);
    m_nbFaces = static_cast<unsigned>(counts[3]);
    return true;
}

void CObjLoader::createFaces(TokenReader& reader, std::vector<CFace>* faces)
{
    // The lists take their full size here and do not grow while records are read. A slot whose
    // record is refused keeps its default value.
    m_vertices.assign(m_nbVertices, Vector3D());
    m_vertexes.assign(m_nbVertexes, Vector3D());
    m_normals.assign(m_nbNormals, Vector3D());
    faces->assign(m_nbFaces, CFace());

    unsigned v = 0, vt = 0, vn = 0, f = 0;
    int bad = 0;
    auto refuse = [&](const ObjLine& l, const char* what) {
        if (++bad <= kMaxReports)
            std::cerr << printable(reader.source()) << ":" << l.line << ": " << what << std::endl;
    };

    LineWalker walker(reader);
    ObjLine l;
    while (walker.next(l)) {
        double n[3] = {0, 0, 0};
        if (l.key == "v") {
            if (!readFloats(l, 3, n))
                refuse(l, "vertex without three numbers");
            else if (v < m_vertices.size())
                m_vertices[v] = Vector3D(n[0], n[1], n[2]);
            // The position moves on even after a refused vertex, so later ones keep their number:
            // if the second "v" is bad, the third is still index 3.
            ++v;
        } else if (l.key == "vt") {
            if (!readFloats(l, 2, n))
                refuse(l, "texture coordinate without two numbers");
            else if (vt < m_vertexes.size())
                m_vertexes[vt] = Vector3D(n[0], n[1], 0);
            ++vt;
        } else if (l.key == "vn") {
            if (!readFloats(l, 3, n))
                refuse(l, "normal without three numbers");
            else if (vn < m_normals.size())
                m_normals[vn] = Vector3D(n[0], n[1], n[2]);
            ++vn;
        } else if (l.key == "f") {
            // These totals come from the counting pass and cover the whole file, so every face is
            // judged by the same rule wherever it stands.
            const bool withTex = m_nbVertexes > 0;
            const bool withNormals = m_nbNormals > 0;
            if (withTex && !withNormals)
                continue; // such a file never makes a triangle
            if (withTex && withNormals) {
                unsigned c[3][3];
                // ok is tested before each corner, so the loop stops at the first bad one, and c
                // is complete whenever ok is still true.
                bool ok = l.argCount >= 3;
                for (int i = 0; ok && i < 3; ++i)
                    ok = readCorner(l.args[i], true, c[i]) && inRange(c[i][0], m_vertices.size()) &&
                         inRange(c[i][1], m_vertexes.size()) && inRange(c[i][2], m_normals.size());
                if (ok && f < faces->size())
                    (*faces)[f].createFace(m_vertices[c[0][0] - 1], m_vertices[c[1][0] - 1], m_vertices[c[2][0] - 1],
                                           m_vertexes[c[0][1] - 1], m_vertexes[c[1][1] - 1], m_vertexes[c[2][1] - 1],
                                           m_normals[c[0][2] - 1], m_normals[c[1][2] - 1], m_normals[c[2][2] - 1]);
                else if (!ok)
                    refuse(l, "face refused: it needs three corners a/b/c with indices in range");
            }
            // A refused face uses up its slot too, which then stays a default CFace.
            ++f;
        }
    }
    if (bad > kMaxReports)
        std::cerr << printable(reader.source()) << ": " << bad << " records refused in all" << std::endl;
}

bool CObjLoader::loadMesh(const std::string& path, std::vector<CFace>* faces)
{
    // Emptied before anything can fail, so a false answer always comes with an empty face list.
    faces->clear();
    TokenReader reader;
    if (!reader.open(path)) {
        m_vertices.clear();
        m_vertexes.clear();
        m_normals.clear();
        m_nbVertices = m_nbNormals = m_nbVertexes = m_nbFaces = 0;
        std::cerr << "could not open file : " << printable(path) << std::endl;
        return false;
    }
    // The copy must be taken before count runs reader to its end; createFaces then starts again
    // from the first token.
    TokenReader second = reader;
    if (!count(reader))
        return false;
    createFaces(second, faces);
    return true;
}

std::string CObjLoader::texturePath(const std::string& path) const
{
    if (m_nbVertexes == 0)
        return "";
    // The last four characters are cut whatever they are: "crate.obj" gives "crate.mtl".
    const std::string mtl = (path.size() >= 4 ? path.substr(0, path.size() - 4) : path) + ".mtl";
    TokenReader reader;
    if (!reader.open(mtl)) {
        std::cerr << "can't not open file (model) : " << printable(mtl) << std::endl;
        return "";
    }
    static const char* const kExtensions[] = {".tga", ".JPEG", ".PNG", ".png", ".JPG",
                                              ".jpg", ".pcx",  ".bmp", ".dds"};
    std::string found;
    std::string token;
    // The inner break leaves only the extension loop, so the last matching token in the file wins.
    // The match is case-sensitive and may fall anywhere in the token.
    while (reader.next(token))
        for (const char* ext : kExtensions)
            if (token.find(ext) != std::string::npos) {
                found = token;
                break;
            }
    if (found.empty())
        return "";
    const std::string texture = "data/models/" + found;
    // The check runs on the joined path, so a name such as "../x.png" is refused for its ".."
    // component even though the prefix is right.
    return checkDataPath(texture, "data/models/", mtl) ? texture : "";
}

Texture* CObjLoader::getTexture(const std::string& path)
{
    const std::string texture = texturePath(path);
    if (texture.empty() || !gtext)
        return nullptr;
    gtext->addTexture(texture);
    Texture* t = gtext->getTexture(texture);
    // A texture with id 0 counts as not loaded, so callers have only null to test.
    return t && t->getId() != 0 ? t : nullptr;
}
