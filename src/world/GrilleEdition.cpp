// Editing the terrain: adding, removing, turning and painting cells, and
// moving the whole terrain.

#include "world/Grille.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

#include "engine/Texture.h"

namespace {

// Whole part of a coordinate for indexing, false when it is not a usable
// number (so far away that no array could hold it).
bool wholeIndex(double v, long long& out)
{
    // The range test comes before the conversion because casting a NaN, an infinity or a number
    // too large for long long is undefined.
    if (!std::isfinite(v) || std::fabs(v) > 1e9)
        return false;
    out = static_cast<long long>(std::floor(v));
    return true;
}

// Index of a coordinate by the editing rules: the whole part of (v + shift),
// divided by the cell size and cut towards zero.
bool editIndex(double v, double shift, double tg, long long& out)
{
    long long whole = 0;
    if (!wholeIndex(v + shift, whole))
        return false;
    // With tg 1, a coordinate of 5.7 becomes 5, then 2.5, then index 2. Cutting towards zero
    // instead of flooring takes -0.5 to -1, then back to -0.5, then to index 0, so a coordinate
    // just below zero still gives the first index.
    out = static_cast<long long>(std::trunc(static_cast<double>(whole) / (2 * tg)));
    return true;
}

} // namespace

// Only the shape and texture of c are used: a cell already in the slot is changed in place, and an
// empty slot gets a new cell positioned from its index. The cell is listed in both cases.
void Grille::addCase(Case c, Vector3D pos)
{
    // Written as a negated conjunction so that a NaN coordinate, which fails every comparison, is
    // turned away too.
    if (!(pos.X >= 0 && pos.X < m_size.x && pos.Y >= 0 && pos.Y < m_size.y && pos.Z >= 0 && pos.Z < m_size.z))
        return;
    long long x = 0, y = 0, z = 0;
    // The height is raised by a fifth of m_tg before it is floored, so a position slightly under a
    // level counts as on it: with m_tg 0.5, 0.95 becomes 1.05 and gives level 1, not 0.
    if (!editIndex(pos.X, 0, m_tg, x) || !editIndex(pos.Y, 0, m_tg, y) || !editIndex(pos.Z, m_tg / 5, m_tg, z) ||
        !caseInside(x, y, z))
        return;
    Case* cell = getCase(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z));
    if (cell == nullptr) {
        cell = new Case(0);
        cell->adjPos(Vector3D(x * 2 * m_tg, y * 2 * m_tg, z * 2 * m_tg));
        setCaseAt(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z), cell);
    }
    cell->pente(c.getPente());
    cell->setTexture(c.getTexture());
    listCase(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z));
}

// Fills an empty slot without calling listCase, unlike addCase, and leaves an occupied one as it
// is. A negative index passed by a caller arrives here as a huge unsigned number.
void Grille::case_existe_create(unsigned x, unsigned y, unsigned z)
{
    if (!caseInside(x, y, z) || getCase(x, y, z) != nullptr)
        return;
    auto* cell = new Case(0);
    cell->adjPos(Vector3D(x * 2 * m_tg, y * 2 * m_tg, z * 2 * m_tg));
    setCaseAt(x, y, z, cell);
}

void Grille::delCase(Vector3D pos)
{
    long long x = 0, y = 0, z = 0;
    // The isListed test also guards the getCase below, whose result is used without a null check.
    if (!editIndex(pos.X, 0, m_tg, x) || !editIndex(pos.Y, 0, m_tg, y) || !editIndex(pos.Z, m_tg / 5, m_tg, z) ||
        !isListed(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)))
        return;
    // The Case object stays in its slot with sorte 0, which transformCase reads as no cell;
    // addCase can reuse it later.
    getCase(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z))->setSorte(0);
    unlistCase(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z));
}

// X and Y are shifted by m_tg here, where addCase shifts them by 0, so the test rounds to the
// nearest index: with m_tg 0.5, 0.4 and 0.6 differ although addCase puts both in index 0. An
// unusable coordinate gives false, even when a and b are equal.
bool Grille::sameCase(Vector3D a, Vector3D b) const
{
    long long ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
    if (!editIndex(a.X, m_tg, m_tg, ax) || !editIndex(a.Y, m_tg, m_tg, ay) || !editIndex(a.Z, m_tg / 5, m_tg, az))
        return false;
    if (!editIndex(b.X, m_tg, m_tg, bx) || !editIndex(b.Y, m_tg, m_tg, by) || !editIndex(b.Z, m_tg / 5, m_tg, bz))
        return false;
    return ax == bx && ay == by && az == bz;
}

// Moves the listed cell at pos to the level d away, then reshapes its neighbours at the old level
// according to what stands at the new one. A cell on the x or y border of the array is refused, so
// each neighbour index below stays in range.
void Grille::transformCase(Vector3D pos, int d)
{
    long long lx = 0, ly = 0, lz = 0;
    if (!editIndex(pos.X, 0, m_tg, lx) || !editIndex(pos.Y, 0, m_tg, ly) || !editIndex(pos.Z, m_tg / 5, m_tg, lz))
        return;
    if (!caseInside(lx, ly, lz))
        return;
    const int x = static_cast<int>(lx), y = static_cast<int>(ly), z = static_cast<int>(lz);
    const long long z2 = static_cast<long long>(z) + d;
    if (!isListed(x, y, z) || z2 < 0 || z2 >= m_size.z || x - 1 < 0 || x + 1 >= m_size.x || y - 1 < 0 ||
        y + 1 >= m_size.y)
        return;
    const int zn = static_cast<int>(z2);

    // The copy is taken before delCase touches the cell, and its shape is set first because
    // addCase carries the shape over from the copy.
    Case moved = *getCase(x, y, z);
    moved.pente(-1);
    addCase(moved, Vector3D(pos.X, pos.Y, pos.Z + d));
    delCase(pos);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 0 || dy != 0) {
                case_existe_create(x + dx, y + dy, zn);
                case_existe_create(x + dx, y + dy, z);
            }

    auto exists = [&](int cx, int cy, int cz) {
        const Case* c = getCase(cx, cy, cz);
        return c != nullptr && c->getSorte() != 0;
    };
    auto raised = [&](int dx, int dy) { return exists(x + dx, y + dy, zn); };
    auto reshape = [&](int dx, int dy, int shape) {
        if (shape != -2)
            getCase(x + dx, y + dy, z)->pente(shape);
    };
    // Later rules of a neighbour override earlier ones.
    if (exists(x + 1, y, z)) {
        // The two tests are not exclusive: with both diagonals raised, s goes 3, 10, 9 and the
        // cell gets 9. The three blocks after this one work the same way for the other sides.
        int s = 3;
        if (raised(1, 1))
            s = 10;
        if (raised(1, -1))
            s = 9;
        reshape(1, 0, s);
    }
    if (exists(x - 1, y, z)) {
        int s = 2;
        if (raised(-1, 1))
            s = 11;
        if (raised(-1, -1))
            s = 4;
        reshape(-1, 0, s);
    }
    if (exists(x, y + 1, z)) {
        int s = 1;
        if (raised(-1, 1))
            s = 9;
        if (raised(1, 1))
            s = 4;
        reshape(0, 1, s);
    }
    if (exists(x, y - 1, z)) {
        int s = 0;
        if (raised(1, -1))
            s = 11;
        if (raised(-1, -1))
            s = 10;
        reshape(0, -1, s);
    }
    // A diagonal neighbour is reshaped only when neither of the two side cells between it and the
    // moved cell is raised; otherwise it keeps its shape.
    if (exists(x + 1, y + 1, z) && !raised(1, 0) && !raised(0, 1))
        reshape(1, 1, 8);
    if (exists(x - 1, y - 1, z) && !raised(-1, 0) && !raised(0, -1))
        reshape(-1, -1, 6);
    if (exists(x - 1, y + 1, z) && !raised(-1, 0) && !raised(0, 1))
        reshape(-1, 1, 5);
    if (exists(x + 1, y - 1, z) && !raised(1, 0) && !raised(0, -1))
        reshape(1, -1, 7);
}

// X and Y run from pos - taille to pos + taille, while Z starts at pos.Z and rises by 2 *
// taille.Z. The high end is left out, so a box with a zero side paints nothing.
void Grille::applyTexture(Vector3D pos, Vector3D taille, Texture* texture)
{
    // The walk follows the box in steps of one from its low corner; steps
    // that fall outside the array are skipped without being walked.
    auto steps = [](double start, double end, long long size, long long& first, long long& last) {
        if (!std::isfinite(start) || !std::isfinite(end) || !(start < end) || size <= 0)
            return false;
        // Index floor(v + 0.5) lies in 0..size-1 for v in [-0.5, size - 0.5).
        first = static_cast<long long>(std::max(0.0, std::ceil(-0.5 - start)));
        // For start -2.3, end 2.3 and size 2, first is 2 (v = -0.3, index 0), stop is 1.5 and last
        // is 3 (v = 0.7, index 1).
        const double stop = std::min(end, size - 0.5);
        if (!(start + first < stop))
            return false;
        last = static_cast<long long>(std::ceil(stop - start)) - 1;
        // Rounding in stop - start can leave last a step too far, and that step could give an
        // index equal to size.
        while (start + last >= stop)
            --last;
        return last >= first;
    };
    long long a0, a1, b0, b1, c0, c1;
    if (!steps(pos.X - taille.X, pos.X + taille.X, m_size.x, a0, a1) ||
        !steps(pos.Y - taille.Y, pos.Y + taille.Y, m_size.y, b0, b1) ||
        !steps(pos.Z, pos.Z + 2 * taille.Z, m_size.z, c0, c1))
        return;
    for (long long i = a0; i <= a1; ++i)
        for (long long j = b0; j <= b1; ++j)
            for (long long k = c0; k <= c1; ++k) {
                const double a = pos.X - taille.X + i, b = pos.Y - taille.Y + j, c = pos.Z + k;
                Case* cell = getCase(static_cast<int>(std::floor(a + 0.5)), static_cast<int>(std::floor(b + 0.5)),
                                     static_cast<int>(std::floor(c + 0.5)));
                if (cell != nullptr)
                    cell->setTexture(texture);
            }
}

// Shifts cells by whole indexes, dropping the fraction: 1.9 moves by 1 and -1.9 by -1. A cell
// whose target lies outside the array stays put. In a full row of three moved by 1, cell 0 goes to
// 1 and 1 goes to 2, while 2 stays but takes the shape and texture of 1.
void Grille::translateCases(Vector3D offset)
{
    offset.write("translate map");
    long long t[3] = {0, 0, 0};
    const double o[3] = {offset.X, offset.Y, offset.Z};
    for (int a = 0; a < 3; ++a) {
        if (!std::isfinite(o[a]) || std::fabs(o[a]) > 1e9)
            return;
        t[a] = static_cast<long long>(std::trunc(o[a]));
    }
    // Shapes and textures are read for all moves before any cell changes, since one cell can be
    // the target of one move and the source of another.
    struct Move
    {
        std::size_t entry;
        coord to;
        int shape;
        Texture* texture;
    };
    std::vector<Move> moves;
    for (std::size_t e = 0; e < indl.size(); ++e) {
        const coord& c = indl[e];
        const long long nx = c.x + t[0], ny = c.y + t[1], nz = c.z + t[2];
        if (!caseInside(nx, ny, nz))
            continue;
        const Case* cell = getCase(c.x, c.y, c.z);
        moves.push_back(Move{e, coord{static_cast<int>(nx), static_cast<int>(ny), static_cast<int>(nz)},
                             cell ? cell->getPente() : -1, cell ? cell->getTexture() : nullptr});
    }
    if (moves.empty())
        return;
    // All sources are cleared before the first target is written; in a single pass, a later clear
    // could blank a cell that had just received its new contents.
    for (const Move& m : moves) {
        const coord& c = indl[m.entry];
        if (Case* cell = getCase(c.x, c.y, c.z))
            cell->setSorte(0);
    }
    for (const Move& m : moves) {
        case_existe_create(m.to.x, m.to.y, m.to.z);
        Case* cell = getCase(m.to.x, m.to.y, m.to.z);
        cell->pente(m.shape);
        cell->setTexture(m.texture);
        indl[m.entry] = m.to;
    }
    // A cell that landed on one that stayed replaced it: its index stays listed once.
    std::fill(m_listed.begin(), m_listed.end(), 0);
    // In the row of three, indl now reads 1, 2, 2 and is cut to 1, 2. The first entry for an index
    // is the one kept, so the list keeps its order.
    std::vector<coord> kept;
    kept.reserve(indl.size());
    for (const coord& c : indl) {
        std::uint8_t& flag = m_listed[caseSlot(c.x, c.y, c.z)];
        if (!flag) {
            flag = 1;
            kept.push_back(c);
        }
    }
    indl.swap(kept);
}
