/*
 * Builds triangle meshes from simple shapes in two ways. MeshBuilder's primitives work out corners
 * with position, normal and texture coordinates and pass them through tri(), which settles the
 * winding; obj() then prints the collected triangles. FigureBuilder gathers boxes tied to bones,
 * and build() lays them out once at rest, then moves the same vertices through a chain of bone
 * transforms for each pose. Both use the same face table, whose order and axis directions matter.
 * Indices, radii and divisors are taken as given, so callers must pass sensible ones.
 */
#include "assemble/MeshBuilder.h"

#include <cmath>
#include <sstream>

namespace assemble {

namespace {

constexpr double kPi = 3.14159265358979323846;

Vec add(Vec a, Vec b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec sub(Vec a, Vec b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec mul(Vec a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(Vec a, Vec b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(Vec a, Vec b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// A zero vector has no direction; +z is returned instead of dividing by zero.
Vec unit(Vec a)
{
    const double l = std::sqrt(dot(a, a));
    return l > 0 ? mul(a, 1 / l) : Vec{0, 0, 1};
}

// The six faces of a box: outward normal and two in-plane axes with u x v = n.
struct Face
{
    Vec n, u, v;
};
// +x must stay first, because FigureBuilder::build() gives entry 0 the front cell. On the four
// upright faces v is +z, so their textures stand upright.
const Face kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
};

// A rigid transform: rotation rows and translation.
struct Xform
{
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec t{0, 0, 0};

    Vec apply(Vec p) const
    {
        Vec r;
        for (int i = 0; i < 3; ++i)
            r[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + t[i];
        return r;
    }
    // a.then(b).apply(p) equals b.apply(a.apply(p)): the matrices multiply with outer on the left,
    // and this translation is carried through outer.
    Xform then(const Xform& outer) const // outer after this
    {
        Xform r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = outer.m[i][0] * m[0][j] + outer.m[i][1] * m[1][j] + outer.m[i][2] * m[2][j];
        r.t = outer.apply(t);
        return r;
    }
};

// Moves the pivot to the origin, turns about x, y and z in that order, and moves back, so the
// pivot itself stays put. A positive turn about y takes +z towards +x.
Xform rotation(Vec degrees, Vec pivot)
{
    const double ax = degrees[0] * kPi / 180, ay = degrees[1] * kPi / 180, az = degrees[2] * kPi / 180;
    Xform rx, ry, rz;
    rx.m[1][1] = std::cos(ax), rx.m[1][2] = -std::sin(ax), rx.m[2][1] = std::sin(ax), rx.m[2][2] = std::cos(ax);
    ry.m[0][0] = std::cos(ay), ry.m[0][2] = std::sin(ay), ry.m[2][0] = -std::sin(ay), ry.m[2][2] = std::cos(ay);
    rz.m[0][0] = std::cos(az), rz.m[0][1] = -std::sin(az), rz.m[1][0] = std::sin(az), rz.m[1][1] = std::cos(az);
    Xform toOrigin, back;
    toOrigin.t = mul(pivot, -1);
    back.t = pivot;
    return toOrigin.then(rx).then(ry).then(rz).then(back);
}

} // namespace

void MeshBuilder::tri(Corner a, Corner b, Corner c, Vec outward)
{
    const Vec n = cross(sub(b.p, a.p), sub(c.p, a.p));
    // The poles need a small threshold rather than a test for zero, since sin(kPi) is not exactly
    // 0 in floating point and leaves a sliver.
    if (dot(n, n) < 1e-18)
        return; // degenerate (the poles of a sphere)
    // Swapping two corners reverses the winding, and each corner keeps its own normal and texture
    // coordinates. Callers can thus list corners in either order if the hint is right.
    if (dot(n, outward) < 0)
        std::swap(b, c);
    m_tris.push_back({a, b, c});
}

// i runs around z from +x and j from the bottom pole to the top. With 24 slices, i = 18 is 270
// degrees, the -y side, at u = 0.75 of the rectangle.
void MeshBuilder::ellipsoid(Vec c, Vec r, int slices, int stacks, UvRect uv)
{
    auto corner = [&](int i, int j) {
        const double th = 2 * kPi * i / slices, ph = kPi * j / stacks;
        const Vec d{std::cos(th) * std::sin(ph), std::sin(th) * std::sin(ph), -std::cos(ph)};
        const Vec p{c[0] + r[0] * d[0], c[1] + r[1] * d[1], c[2] + r[2] * d[2]};
        // Dividing by the radii gives the true surface normal, which differs from the direction
        // from the centre once the radii differ.
        const Vec n = unit({d[0] / r[0], d[1] / r[1], d[2] / r[2]});
        return Corner{p, n, uv.u0 + (uv.u1 - uv.u0) * i / slices, uv.v0 + (uv.v1 - uv.v0) * j / stacks};
    };
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            // Column i = slices repeats the positions of column 0 but has u at the far edge, so
            // the texture does not run backwards across the seam.
            const Corner a = corner(i, j), b = corner(i + 1, j), cc = corner(i + 1, j + 1), d = corner(i, j + 1);
            const Vec out = sub(mul(add(a.p, cc.p), 0.5), c);
            tri(a, b, cc, out);
            tri(a, cc, d, out);
        }
}

void MeshBuilder::frustum(Vec base, double r0, double r1, double h, int slices, UvRect uv)
{
    // The upward part of the side normal: r0 = 1, r1 = 0 and h = 1 give slope 1, a normal tilted
    // 45 degrees up. h must not be 0.
    const double slope = (r0 - r1) / h;
    auto side = [&](int i, int j) {
        // j is 0 at the base ring and 1 at the top ring; the sides use v from a quarter of the
        // rectangle to its upper edge.
        const double th = 2 * kPi * i / slices, rr = j ? r1 : r0;
        const Vec p{base[0] + rr * std::cos(th), base[1] + rr * std::sin(th), base[2] + h * j};
        return Corner{p, unit({std::cos(th), std::sin(th), slope}), uv.u0 + (uv.u1 - uv.u0) * i / slices,
                      uv.v0 + (uv.v1 - uv.v0) * (0.25 + 0.75 * j)};
    };
    const Vec top = add(base, {0, 0, h});
    for (int i = 0; i < slices; ++i) {
        const Corner a = side(i, 0), b = side(i + 1, 0), c = side(i + 1, 1), d = side(i, 1);
        // Half a slice on, the middle of this side panel, as the outward hint.
        const double th = 2 * kPi * (i + 0.5) / slices;
        const Vec out{std::cos(th), std::sin(th), slope};
        tri(a, b, c, out);
        tri(a, c, d, out);
        // Caps, their texture from the lowest quarter of the rectangle.
        const double um = (uv.u0 + uv.u1) / 2, vq = uv.v0 + (uv.v1 - uv.v0) * 0.125;
        // A zero radius is a tip: it gets no cap, and tri() drops the side triangle that collapses
        // there.
        if (r0 > 0)
            tri(Corner{base, {0, 0, -1}, um, vq}, Corner{b.p, {0, 0, -1}, b.u, uv.v0},
                Corner{a.p, {0, 0, -1}, a.u, uv.v0}, {0, 0, -1});
        if (r1 > 0)
            tri(Corner{top, {0, 0, 1}, um, vq}, Corner{d.p, {0, 0, 1}, d.u, uv.v0}, Corner{c.p, {0, 0, 1}, c.u, uv.v0},
                {0, 0, 1});
    }
}

void MeshBuilder::box(Vec c, Vec half, UvRect uv)
{
    for (const Face& f : kFaces) {
        Corner q[4];
        const double su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            Vec p = c;
            // n, u and v each lie along a different axis, so every coordinate moves by exactly
            // plus or minus its half size.
            for (int a = 0; a < 3; ++a)
                p[a] += (f.n[a] + f.u[a] * su[k] + f.v[a] * sv[k]) * half[a];
            q[k] = Corner{p, f.n, su[k] < 0 ? uv.u0 : uv.u1, sv[k] < 0 ? uv.v0 : uv.v1};
        }
        tri(q[0], q[1], q[2], f.n);
        tri(q[0], q[2], q[3], f.n);
    }
}

// The outline is closed by joining its last point to the first, so the first is not repeated. Each
// edge yields a triangle on both flat sides and two on the rim: 48 points give 192 triangles. The
// outline needs some width and height, as texAt() divides by both.
void MeshBuilder::extrusion(const std::vector<std::array<double, 2>>& outline, std::array<double, 2> centre,
                            double thickness, UvRect uv)
{
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (const auto& p : outline)
        for (int a = 0; a < 2; ++a)
            lo[a] = std::fmin(lo[a], p[a]), hi[a] = std::fmax(hi[a], p[a]);
    auto texAt = [&](double x, double z) {
        return std::array<double, 2>{uv.u0 + (uv.u1 - uv.u0) * (x - lo[0]) / (hi[0] - lo[0]),
                                     uv.v0 + (uv.v1 - uv.v0) * (z - lo[1]) / (hi[1] - lo[1])};
    };
    const double t = thickness / 2;
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const auto& p = outline[i];
        const auto& q = outline[(i + 1) % n];
        for (double side : {-1.0, 1.0}) {
            const Vec normal{0, side, 0};
            const auto tc = texAt(centre[0], centre[1]), tp = texAt(p[0], p[1]), tq = texAt(q[0], q[1]);
            tri(Corner{{centre[0], side * t, centre[1]}, normal, tc[0], tc[1]},
                Corner{{p[0], side * t, p[1]}, normal, tp[0], tp[1]}, Corner{{q[0], side * t, q[1]}, normal, tq[0], tq[1]},
                normal);
        }
        // The edge turned by a right angle in the x-z plane, then flipped if it points towards the
        // centre, so the outline may run either way round.
        const Vec out = unit({q[1] - p[1], 0, p[0] - q[0]});
        const Vec outward = dot(out, {p[0] - centre[0], 0, p[1] - centre[1]}) >= 0 ? out : mul(out, -1);
        const auto tp = texAt(p[0], p[1]), tq = texAt(q[0], q[1]);
        const Corner a{{p[0], -t, p[1]}, outward, tp[0], tp[1]}, b{{q[0], -t, q[1]}, outward, tq[0], tq[1]};
        const Corner c{{q[0], t, q[1]}, outward, tq[0], tq[1]}, d{{p[0], t, p[1]}, outward, tp[0], tp[1]};
        tri(a, b, c, outward);
        tri(a, c, d, outward);
    }
}

std::string MeshBuilder::obj(const std::string& mtlName) const
{
    std::ostringstream out;
    out << "# Orvane Keep placeholder mesh\nmtllib " << mtlName << "\no mesh\n";
    for (const auto& t : m_tris)
        for (const Corner& c : t)
            out << "v " << c.p[0] << ' ' << c.p[1] << ' ' << c.p[2] << '\n';
    for (const auto& t : m_tris)
        for (const Corner& c : t)
            out << "vt " << c.u << ' ' << c.v << '\n';
    for (const auto& t : m_tris)
        for (const Corner& c : t)
            out << "vn " << c.n[0] << ' ' << c.n[1] << ' ' << c.n[2] << '\n';
    out << "usemtl skin\ns off\n";
    for (size_t i = 0; i < m_tris.size(); ++i) {
        out << 'f';
        for (size_t k = 1; k <= 3; ++k) {
            // OBJ counts from 1, and since corners are not shared one number serves position,
            // texture coordinate and normal: the second triangle is 4, 5, 6.
            const size_t index = i * 3 + k;
            out << ' ' << index << '/' << index << '/' << index;
        }
        out << '\n';
    }
    return out.str();
}

// The material name skin must match the usemtl line that obj() writes.
std::string MeshBuilder::mtl(const std::string& textureFile)
{
    return "# Orvane Keep placeholder material\nnewmtl skin\nKa 1 1 1\nKd 1 1 1\nKs 0 0 0\nmap_Kd " + textureFile +
           "\n";
}

// The bone is used later as an index into the bone list without a check. A negative frontCell
// gives the front the same cell as the other faces.
void FigureBuilder::box(int bone, Vec centre, Vec half, int cell, int frontCell)
{
    m_boxes.push_back(Box{bone, centre, half, cell, frontCell});
}

// Each box adds 24 vertices and 12 triangles once; the frames differ only in positions. A parent
// must come before its children in the bone list, because its world transform is read while theirs
// is made.
Md2Model FigureBuilder::build(const std::vector<std::vector<BonePose>>& poses, const std::vector<Vec>& offsets,
                              double scale) const
{
    Md2Model model;
    const double cell = 1.0 / m_cells;
    std::vector<Vec> rest;
    std::vector<int> boneOf;
    for (const Box& b : m_boxes) {
        for (int f = 0; f < 6; ++f) {
            const Face& face = kFaces[f];
            const int c = (f == 0 && b.frontCell >= 0) ? b.frontCell : b.cell;
            // Cell corners in skin coordinates (t from the top), one pixel in.
            const double s0 = (c % m_cells) * cell + cell / 32, s1 = s0 + cell * 30 / 32;
            // With 4 cells per row, cell 5 is column 1, row 1. On a 128-pixel skin its corners are
            // at pixels 33 and 63, which keeps neighbouring cells from bleeding in.
            const double t0 = (c / m_cells) * cell + cell / 32, t1 = t0 + cell * 30 / 32;
            const int first = static_cast<int>(rest.size());
            const double su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            Md2Model::Corner q[4];
            for (int k = 0; k < 4; ++k) {
                Vec p = b.centre;
                for (int a = 0; a < 3; ++a)
                    p[a] += (face.n[a] + face.u[a] * su[k] + face.v[a] * sv[k]) * b.half[a];
                rest.push_back(p);
                boneOf.push_back(b.bone);
                // The lower edge of a face takes the larger t, because t grows downwards.
                q[k] = Md2Model::Corner{first + k, static_cast<float>(su[k] < 0 ? s0 : s1),
                                        static_cast<float>(sv[k] < 0 ? t1 : t0)};
            }
            // Clockwise seen from outside: the game culls the front faces of MD2 models.
            model.triangles.push_back({q[0], q[2], q[1]});
            model.triangles.push_back({q[0], q[3], q[2]});
        }
    }
    for (size_t f = 0; f < poses.size(); ++f) {
        std::vector<Xform> world(m_bones.size());
        for (size_t i = 0; i < m_bones.size(); ++i) {
            // A pose with fewer entries than bones leaves the rest unturned. The bone's own turn
            // comes first and the parent's after it, both about pivots in rest coordinates, so
            // children follow their parents.
            const Xform local = rotation(i < poses[f].size() ? poses[f][i] : Vec{0, 0, 0}, m_bones[i].pivot);
            world[i] = m_bones[i].parent < 0 ? local : local.then(world[m_bones[i].parent]);
        }
        Xform shift;
        shift.t = f < offsets.size() ? offsets[f] : Vec{0, 0, 0};
        for (Xform& x : world)
            x = x.then(shift);
        std::vector<Md2Model::Point> points;
        points.reserve(rest.size());
        for (size_t v = 0; v < rest.size(); ++v) {
            // Scaling comes after the frame offset, so offsets are given in the rig's own units.
            const Vec p = mul(world[boneOf[v]].apply(rest[v]), scale);
            points.push_back({static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
        }
        model.frames.push_back(points);
        model.frameNames.push_back("pose" + std::to_string(f));
    }
    return model;
}

} // namespace assemble
