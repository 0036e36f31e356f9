// The terrain grid: its cell arrays, the collision buckets laid over them,
// and the terrain lines of a map file (reading and writing).

#include "world/Grille.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "engine/DataPath.h"
#include "engine/GTemps.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "world/FieldCollision.h"

namespace {

// arrondi() for any double: bucket bounds of far-away objects stay bounded.
long long roundIndex(double v)
{
    // NaN would slip through the clamp below, and casting it to an integer is undefined, so it
    // becomes index 0.
    if (std::isnan(v))
        return 0;
    // The clamp keeps the result within int range, which fieldOfCase and fieldRange rely on when
    // they narrow it.
    v = std::max(-1e9, std::min(1e9, v));
    // Halves round upward on both sides of zero: 2.5 gives 3 and -0.5 gives 0.
    return static_cast<long long>(std::floor(v + 0.5));
}

// At most this many problems are reported per terrain file.
constexpr int kMaxReports = 20;

} // namespace

Grille::Grille() = default;

Grille::~Grille()
{
    // Owners call delAll first; this only makes sure no memory outlives the grid.
    freeAll();
}

// ---------------------------------------------------------------------------
// Cell array

std::size_t Grille::caseSlot(int x, int y, int z) const
{
    // z runs fastest. In a 50 x 50 x 50 grid, cell (1, 2, 3) sits at (1 * 50 + 2) * 50 + 3 = 2603.
    // Nothing is checked here, so callers must have passed caseInside first.
    return (static_cast<std::size_t>(x) * m_size.y + y) * m_size.z + z;
}

// Takes long long so that the unsigned indices of case_existe arrive without wrapping: 4294967295
// stays a huge value and fails the upper bound. Before sizeArrays has run, m_size is zero and
// every index is outside.
bool Grille::caseInside(long long x, long long y, long long z) const
{
    return x >= 0 && y >= 0 && z >= 0 && x < m_size.x && y < m_size.y && z < m_size.z;
}

bool Grille::case_existe(unsigned x, unsigned y, unsigned z) const
{
    return caseInside(x, y, z);
}

Case* Grille::getCase(int x, int y, int z) const
{
    return caseInside(x, y, z) ? m_grille[caseSlot(x, y, z)] : nullptr;
}

bool Grille::isListed(int x, int y, int z) const
{
    return caseInside(x, y, z) && m_listed[caseSlot(x, y, z)] != 0;
}

// The slot takes ownership of c and frees the cell it held. Handing back the pointer already there
// is harmless, since it is not deleted. The index must be inside the array, and the listing flag
// is left for listCase and unlistCase.
void Grille::setCaseAt(int x, int y, int z, Case* c)
{
    Case*& slot = m_grille[caseSlot(x, y, z)];
    if (slot != c)
        delete slot;
    slot = c;
}

// The flag makes listing idempotent: a cell named twice enters indl once, without a search. Flag
// and list entry must change together.
void Grille::listCase(int x, int y, int z)
{
    std::uint8_t& flag = m_listed[caseSlot(x, y, z)];
    if (!flag) {
        flag = 1;
        indl.push_back(coord{x, y, z});
    }
}

void Grille::unlistCase(int x, int y, int z)
{
    std::uint8_t& flag = m_listed[caseSlot(x, y, z)];
    if (!flag)
        return;
    flag = 0;
    // The flag has no position, so the entry is searched for linearly; erasing it keeps the rest
    // of indl in order.
    const auto it = std::find(indl.begin(), indl.end(), coord{x, y, z});
    if (it != indl.end())
        indl.erase(it);
}

// assign overwrites the old cell pointers without deleting them, so freeAll has to come first, as
// in readCases. m_size must be set before makeFields, which derives the lattice from it.
void Grille::sizeArrays(int xmax, int ymax, int zmax)
{
    maxes = Vector3D(xmax, ymax, zmax);
    m_size = coord{xmax, ymax, zmax};
    const std::size_t cells = static_cast<std::size_t>(xmax) * ymax * zmax;
    m_grille.assign(cells, nullptr);
    m_listed.assign(cells, 0);
    makeFields();
}

// ---------------------------------------------------------------------------
// Bucket lattice. Bucket i spans the cells 6i + 1 to 6i + 6 on x and y and the
// levels 6k to 6k + 5 on z, so the lattice starts at i = -1 to hold the cells
// of row 0 and ends where the last row and level of cells fall: every cell of
// the array lies in a bucket.

coord Grille::fieldOfCase(int x, int y, int z) const
{
    const double c = coteF;
    // With coteF = 3, x = 1 gives -2.5 / 6, which rounds to 0, and x = 6 gives 2.5 / 6, also 0; x
    // = 0 gives -3.5 / 6, hence -1, and x = 7 gives 1. The z part is an integer division, right
    // only for levels from 0 up.
    return coord{static_cast<int>(roundIndex((x - c - 0.5) / (2 * c))),
                 static_cast<int>(roundIndex((y - c - 0.5) / (2 * c))), z / (2 * coteF)};
}

coord Grille::fieldMax() const
{
    // An empty lattice has count 0 and minimum 0, so this gives -1 on each axis and a walk from
    // minimum to maximum does nothing.
    return coord{m_fieldMin.x + m_fieldCount.x - 1, m_fieldMin.y + m_fieldCount.y - 1,
                 m_fieldMin.z + m_fieldCount.z - 1};
}

FieldCollision* Grille::getField(int i, int j, int k) const
{
    // The subtraction is done in long long so that an extreme index cannot overflow before the
    // bounds test.
    const long long a = static_cast<long long>(i) - m_fieldMin.x;
    const long long b = static_cast<long long>(j) - m_fieldMin.y;
    const long long d = static_cast<long long>(k) - m_fieldMin.z;
    if (a < 0 || b < 0 || d < 0 || a >= m_fieldCount.x || b >= m_fieldCount.y || d >= m_fieldCount.z)
        return nullptr;
    return m_field_collision[(static_cast<std::size_t>(a) * m_fieldCount.y + b) * m_fieldCount.z + d];
}

void Grille::makeFields()
{
    for (FieldCollision* f : m_field_collision)
        delete f;
    m_field_collision.clear();
    m_fieldListed.clear();
    indlfca.clear();
    indlfc.clear();
    m_fieldMin = coord{};
    m_fieldCount = coord{};
    if (m_size.x > 0 && m_size.y > 0 && m_size.z > 0) {
        // The two opposite corner cells give the whole lattice. For 50 cells a side, x and y go
        // from bucket -1 to 8 and z from 0 to 8: 10 x 10 x 9 = 900 buckets.
        const coord lo = fieldOfCase(0, 0, 0);
        const coord hi = fieldOfCase(m_size.x - 1, m_size.y - 1, m_size.z - 1);
        m_fieldMin = lo;
        m_fieldCount = coord{hi.x - lo.x + 1, hi.y - lo.y + 1, hi.z - lo.z + 1};
    }
    const std::size_t count = static_cast<std::size_t>(m_fieldCount.x) * m_fieldCount.y * m_fieldCount.z;
    std::cerr << "Initialisation des " << count << "fields.. " << m_fieldCount.x << "x" << m_fieldCount.y
              << "x" << m_fieldCount.z << std::endl;
    m_field_collision.assign(count, nullptr);
    m_fieldListed.assign(count, 0);
    const int c = coteF;
    std::size_t slot = 0;
    // The loops run in storage order, so counting slot up by one matches the formula in getField.
    for (int a = 0; a < m_fieldCount.x; ++a)
        for (int b = 0; b < m_fieldCount.y; ++b)
            for (int d = 0; d < m_fieldCount.z; ++d, ++slot) {
                const int p = m_fieldMin.x + a, r = m_fieldMin.y + b, s = m_fieldMin.z + d;
                auto* f = new FieldCollision();
                f->setCote(c);
                f->setTaille(Vector3D(c, c, c));
                // x and y are the middle of the bucket, z its base. Bucket 0 is centred at 3.5 and
                // reaches from 0.5 to 6.5, the outer edges of cells 1 and 6.
                f->setPos(Vector3D(c + 0.5 + 2.0 * c * p, c + 0.5 + 2.0 * c * r, 2.0 * c * s));
                m_field_collision[slot] = f;
                indlfca.push_back(coord{p, r, s});
            }
}

void Grille::fieldRange(Vector3D pos, Vector3D t, coord& from, coord& to) const
{
    const double c = coteF;
    // Each bound reaches half a unit beyond the bucket's edge. Between buckets 0 and 1 the edge is
    // x = 6.5: a box enters bucket 1 once its right side reaches 6, and leaves bucket 0 only once
    // its left side reaches 7.
    const long long i0 = roundIndex((pos.X - t.X - c - 1) / (2 * c));
    const long long i1 = roundIndex((pos.X + t.X - c) / (2 * c));
    const long long j0 = roundIndex((pos.Y - t.Y - c - 1) / (2 * c));
    const long long j1 = roundIndex((pos.Y + t.Y - c) / (2 * c));
    const long long k0 = roundIndex((pos.Z - c - 0.5) / (2 * c));
    // pos.Z is the base of the box, so its top is two half-sizes higher; x and y are measured from
    // the centre.
    const long long k1 = roundIndex((pos.Z + 2 * t.Z - c + 0.5) / (2 * c));
    // Only the lattice is walked: a huge or far object costs no more than the grid.
    const coord hi = fieldMax();
    // A box wholly off the lattice ends with from greater than to on some axis, so a loop over the
    // range runs zero times.
    from = coord{static_cast<int>(std::max<long long>(i0, m_fieldMin.x)),
                 static_cast<int>(std::max<long long>(j0, m_fieldMin.y)),
                 static_cast<int>(std::max<long long>(k0, m_fieldMin.z))};
    to = coord{static_cast<int>(std::min<long long>(i1, hi.x)), static_cast<int>(std::min<long long>(j1, hi.y)),
               static_cast<int>(std::min<long long>(k1, hi.z))};
}

// ---------------------------------------------------------------------------
// Terrain lines

void Grille::loadCases(const std::string& path, Gtexture* textures)
{
    TokenReader in;
    if (!in.open(path + ".txt")) {
        // A failed open still drops the previous terrain, so the grid ends up empty rather than
        // keeping the old map.
        freeAll();
        std::cerr << "can't open file(terrain) " << printable(path + ".txt") << std::endl;
        return;
    }
    readCases(in, textures);
}

void Grille::readCases(TokenReader& in, Gtexture* textures)
{
    GTemps chrono;
    chrono.reset();
    freeAll();

    int reports = 0;
    // The first 20 problems are printed, the next one prints a single closing notice, and later
    // ones are only counted.
    auto report = [&](const std::string& message) {
        if (reports < kMaxReports)
            in.report(message);
        else if (reports == kMaxReports)
            in.report("more problems in this terrain not reported");
        ++reports;
    };
    auto readInt = [&](const std::string& key, int& value) {
        if (in.nextInt(value))
            return true;
        report("\"" + printable(key) + "\" needs a whole number, not \"" + printable(in.peek()) + "\"; ignored");
        return false;
    };

    int sizes[3] = {kDefaultSide, kDefaultSide, kDefaultSide};
    bool sized = false;
    bool inCase = false;
    // The indices carry over from one case line to the next, so a line without x: or y: uses the
    // last value read.
    int cx = 0, cy = 0, cz = 0;
    // Every token of the file meets these comparisons: views compare the lengths first.
    using namespace std::string_view_literals;
    std::string token;
    while (in.next(token)) {
        if (token == "@"sv) {
            std::string type;
            if (!in.next(type))
                break;
            // Any other type switches the cell keys off until the next \"@ case:\"; the size keys
            // are read under every type.
            inCase = type == "case:"sv;
            continue;
        }
        if (token == "xmax:"sv || token == "ymax:"sv || token == "zmax:"sv) {
            int v = 0;
            if (!readInt(token, v))
                continue;
            // Resizing would discard the cells already read, so the first complete size stands.
            // The value was read beforehand so that it is not taken for a key.
            if (sized) {
                report("the terrain size is set already; \"" + token + " " + std::to_string(v) + "\" ignored");
                continue;
            }
            // The letters are consecutive: 'x' gives 0, 'y' gives 1, 'z' gives 2.
            const int axis = token[0] - 'x';
            if (v < 0 || v > kMaxSide) {
                report("terrain size " + token + " " + std::to_string(v) + " out of range 0.." +
                       std::to_string(kMaxSide) + "; " + std::to_string(kDefaultSide) + " used");
                v = kDefaultSide;
            }
            sizes[axis] = v;
            // zmax: closes the size and allocates the arrays, so xmax: and ymax: have to come
            // before it; an axis not given by then counts 50.
            if (axis == 2) {
                // Each side may be legal while the product is not: 1024 x 1024 x 4 is exactly
                // kMaxCells and passes, 1024 x 1024 x 5 falls back to 50 a side. The product is
                // taken in long long.
                if (static_cast<long long>(sizes[0]) * sizes[1] * sizes[2] > kMaxCells) {
                    report("terrain of " + std::to_string(sizes[0]) + "x" + std::to_string(sizes[1]) + "x" +
                           std::to_string(sizes[2]) + " cells is too large; " + std::to_string(kDefaultSide) +
                           " cells per side used");
                    sizes[0] = sizes[1] = sizes[2] = kDefaultSide;
                }
                sizeArrays(sizes[0], sizes[1], sizes[2]);
                sized = true;
            }
            continue;
        }
        if (!inCase)
            continue;
        if (token == "x:"sv) {
            readInt(token, cx);
        } else if (token == "y:"sv) {
            readInt(token, cy);
        } else if (token == "z:"sv) {
            // z: is the key that creates the cell, so x: and y: must precede it and s:, p: and
            // text: must follow it.
            if (!readInt(token, cz))
                continue;
            // This also refuses cells that come before the size line, as m_size is still zero
            // then.
            if (!caseInside(cx, cy, cz)) {
                std::ostringstream msg;
                msg << "cell " << cx << " " << cy << " " << cz << " lies outside the terrain of " << m_size.x
                    << "x" << m_size.y << "x" << m_size.z << "; ignored";
                report(msg.str());
                continue;
            }
            auto* cell = new Case(0);
            // With m_tg at 0.5 the factor 2 * m_tg is 1, so a cell's position equals its index.
            cell->adjPos(Vector3D(cx * 2 * m_tg, cy * 2 * m_tg, cz * 2 * m_tg));
            // A second line for the same index replaces the first cell, and listCase keeps the
            // single entry.
            setCaseAt(cx, cy, cz, cell);
            listCase(cx, cy, cz);
        } else if (token == "p:"sv || token == "s:"sv) {
            int v = 0;
            if (!readInt(token, v))
                continue;
            // After a refused index there is no cell here, so the keys that belong to it are read
            // and dropped.
            Case* cell = getCase(cx, cy, cz);
            if (cell == nullptr)
                continue;
            if (token == "s:"sv) {
                cell->setSorte(v);
            } else {
                if (v < -1 || v > 11)
                    report("shape code " + std::to_string(v) + " unknown; " + (v < 0 ? "flat" : "shape 11") +
                           " used");
                // The value is passed on as read; the range test above only words the report.
                cell->pente(v);
            }
        } else if (token == "text:"sv) {
            std::string texturePath;
            // The path is consumed before the cell is looked up, otherwise it would be read as the
            // next key.
            if (!in.next(texturePath))
                break;
            Case* cell = getCase(cx, cy, cz);
            if (cell == nullptr)
                continue;
            Texture* texture = nullptr;
            // Without a cache, or when the path fails the check, the cell is given a null texture
            // instead of keeping an earlier one.
            if (textures != nullptr && in.checkPath(texturePath, "data/")) {
                textures->addTexture(texturePath);
                texture = textures->getTexture(texturePath);
            }
            cell->setTexture(texture);
        }
    }
    if (!sized)
        std::cerr << "Initialisation des 0fields.. 0x0x0" << std::endl;
    // The comma operator makes couler run before timePast is read.
    std::cerr << "Chargement des grilles terminé (" << (chrono.couler(), chrono.timePast()) << "ms)." << std::endl;
}

void Grille::writeCases(std::ostream& out) const
{
    // The size goes first and each cell's keys follow in the order x, y, z, s, p, text, because
    // readCases needs the arrays before the cells and the cell before its attributes.
    out << "@ ter_set: xmax: " << m_size.x << " ymax: " << m_size.y << " zmax: " << m_size.z << "\n";
    for (int x = 0; x < m_size.x; ++x)
        for (int y = 0; y < m_size.y; ++y)
            for (int z = 0; z < m_size.z; ++z) {
                const Case* c = m_grille[caseSlot(x, y, z)];
                // The walk covers the array and not indl, so placeholders of kind 0 turn up here
                // and are left out.
                if (c == nullptr || c->getSorte() == 0)
                    continue;
                out << "@ case: x: " << x << " y: " << y << " z: " << z << " s: " << c->getSorte()
                    << " p: " << c->getPente();
                if (c->getTexture() != nullptr)
                    out << " text: " << c->getTexture()->getChemin();
                out << "\n";
            }
}

void Grille::saveCases(const std::string& path)
{
    // Append mode keeps what the file already holds; the terrain lines go after it.
    std::ofstream out(path + ".txt", std::ios::app);
    if (!out) {
        std::cerr << "can't open file. " << printable(path + ".txt") << std::endl;
        return;
    }
    writeCases(out);
    // Buffered output may fail only when it reaches the file, so the stream is flushed before its
    // state is tested.
    out.flush();
    if (!out)
        std::cerr << "can't write file " << printable(path) << ".txt" << std::endl;
}

// Leaves the grid as if newly built, apart from the display list, mode and settings, and can be
// called repeatedly. The gathered notices in m_infos point into the buckets or into m_ownInfos, so
// they are cleared along with them. Objects are not freed.
void Grille::freeAll()
{
    for (Case*& c : m_grille) {
        delete c;
        c = nullptr;
    }
    for (FieldCollision*& f : m_field_collision) {
        delete f;
        f = nullptr;
    }
    m_grille.clear();
    m_listed.clear();
    m_field_collision.clear();
    m_fieldListed.clear();
    m_size = coord{};
    m_fieldMin = coord{};
    m_fieldCount = coord{};
    indl.clear();
    indlfc.clear();
    indlfca.clear();
    m_infos.clear();
    m_ownInfos.clear();
    maxes = Vector3D();
}

void Grille::delAll()
{
    freeAll();
    libererTerrain();
}

void Grille::libererTerrain()
{
    // The terrain uses one consecutive block: list itself plus one list per piece. The count comes
    // from m_morceaux, which must therefore still be filled here. Without a GL context only the
    // bookkeeping is reset.
    if (list != 0 && glContextReady())
        glDeleteLists(list, static_cast<GLsizei>(m_morceaux.size() + 1));
    list = 0;
    m_morceaux.clear();
    m_morceauxDessines = 0;
}

// ---------------------------------------------------------------------------
// Buckets

void Grille::loadFields()
{
    GTemps chrono;
    chrono.reset();
    std::cerr << indl.size() << "indl" << std::endl;
    // Each cell enters its bucket once, even when the owner fills them again.
    for (FieldCollision* f : m_field_collision)
        if (f != nullptr)
            f->clearCases();
    // The order of indl becomes the order of cells in each bucket, and so the order in which the
    // contact test asks them.
    for (const coord& c : indl) {
        const coord f = fieldOfCase(c.x, c.y, c.z);
        FieldCollision* field = getField(f.x, f.y, f.z);
        Case* cell = getCase(c.x, c.y, c.z);
        if (field != nullptr && cell != nullptr)
            field->addCase(cell);
    }
    // addCase marks a bucket as unsorted, so sorting waits until all cells are in; done here, it
    // spares the first contact test the work.
    for (FieldCollision* f : m_field_collision)
        if (f != nullptr)
            f->rangerCases();
    if (mode == "jeu" && glContextReady()) {
        compilerTerrain();
        std::cerr << indl.size() << " petites cases" << std::endl;
    }
    chrono.couler();
    chrono.rapport("checkloadfieldfps2");
    chrono.reset();
    std::cerr << "cases ajoutées aux fields. Calcul des maxes..." << std::endl;
    indlfc.clear();
    // The flags restart together with indlfc, so that a flag is set exactly for the buckets listed
    // below.
    std::fill(m_fieldListed.begin(), m_fieldListed.end(), 0);
    std::size_t slot = 0;
    for (int a = 0; a < m_fieldCount.x; ++a)
        for (int b = 0; b < m_fieldCount.y; ++b)
            for (int d = 0; d < m_fieldCount.z; ++d, ++slot) {
                const FieldCollision* f = m_field_collision[slot];
                // Objects count as content too, so a bucket without cells is listed when it
                // already holds an object.
                if (f != nullptr && f->fieldPris()) {
                    m_fieldListed[slot] = 1;
                    indlfc.push_back(coord{m_fieldMin.x + a, m_fieldMin.y + b, m_fieldMin.z + d});
                }
            }
    chrono.couler();
    chrono.rapport("checkloadfieldfps3");
    std::cerr << indlfc.size() << " FieldCollisions paramétrés" << std::endl;
}

void Grille::checkInfosFields()
{
    // Only listed buckets are looked at. Pointers are appended without clearing, so a second pass
    // before killInfos would gather the same notice twice. They stay owned by their buckets.
    for (const coord& c : indlfc) {
        FieldCollision* f = getField(c.x, c.y, c.z);
        if (f != nullptr && !f->getInfo()->texte.empty())
            m_infos.push_back(f->getInfo());
    }
}

void Grille::killInfos()
{
    // The plain pointers go before the notices some of them may refer to. Bucket notices are only
    // unlinked here; their text is untouched.
    m_infos.clear();
    m_ownInfos.clear();
}
