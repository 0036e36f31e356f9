// Drawing the terrain: the cells compiled into square chunks of display lists,
// the chunks in view, and the editor's outline of the grid.

#include "world/Grille.h"

#include <GL/gl.h>
#include <algorithm>
#include <map>
#include <tuple>

#include "engine/Frustum.h"
#include "engine/Texture.h"

namespace {

// Side of the square chunks the compiled terrain is cut into, in cells: big
// enough for one list call to carry real work, small enough for the chunks
// out of view to be left out.
constexpr int kCoteMorceau = 16;

// A cell's surface is a flat square (not a shape, not a free-form quad): its
// six vertices at one height on the square's corners, one normal.
bool carreePlat(const Case* c)
{
    const Vector3D sw = c->getVertex(0), ne = c->getVertex(5);
    const Vector3D se(ne.X, sw.Y, sw.Z), nw(sw.X, ne.Y, sw.Z);
    return ne.Z == sw.Z && c->getVertex(1) == se && c->getVertex(4) == se && c->getVertex(2) == nw &&
           c->getVertex(3) == nw && c->getNormale(0) == c->getNormale(1);
}

// b, flat like a, continues a's surface one cell further along y (versLeY) or
// x: the same height and normal, the squares touching edge to edge and the
// texture coordinates running on without a jump, so that one larger quad
// draws both exactly.
bool prolonge(const Case* a, const Case* b, bool versLeY)
{
    const Vector3D a0 = a->getVertex(0), a5 = a->getVertex(5);
    const Vector3D b0 = b->getVertex(0), b5 = b->getVertex(5);
    if (b0.Z != a0.Z || !(b->getNormale(0) == a->getNormale(0)))
        return false;
    if (versLeY)
        return b0.Y == a5.Y && b0.X == a0.X && b5.X == a5.X && b->getTexX() == a->getTexXh() &&
               b->getTexY() == a->getTexY() && b->getTexYh() == a->getTexYh();
    return b0.X == a5.X && b0.Y == a0.Y && b5.Y == a5.Y && b->getTexY() == a->getTexYh() &&
           b->getTexX() == a->getTexX() && b->getTexXh() == a->getTexXh();
}

void sommet(double s, double t, const Vector3D& v)
{
    glTexCoord2d(s, t);
    glVertex3d(v.X, v.Y, v.Z);
}

// The two triangles of a cell, as the cell draws them (within a glBegin of triangles).
void triangles(const Case* c)
{
    const Vector3D n0 = c->getNormale(0), n1 = c->getNormale(1);
    glNormal3d(n0.X, n0.Y, n0.Z);
    sommet(c->getTexX(), c->getTexY(), c->getVertex(0));
    sommet(c->getTexX(), c->getTexYh(), c->getVertex(1));
    sommet(c->getTexXh(), c->getTexY(), c->getVertex(2));
    glNormal3d(n1.X, n1.Y, n1.Z);
    sommet(c->getTexXh(), c->getTexY(), c->getVertex(3));
    sommet(c->getTexX(), c->getTexYh(), c->getVertex(4));
    sommet(c->getTexXh(), c->getTexYh(), c->getVertex(5));
}

// The flat squares from a (south-west) to b (north-east) as one quad cut
// along the same diagonal as each cell's.
void rectangle(const Case* a, const Case* b)
{
    const Vector3D sw = a->getVertex(0), ne = b->getVertex(5);
    const Vector3D se(ne.X, sw.Y, sw.Z), nw(sw.X, ne.Y, sw.Z);
    const Vector3D n = a->getNormale(0);
    glNormal3d(n.X, n.Y, n.Z);
    sommet(a->getTexX(), a->getTexY(), sw);
    sommet(a->getTexX(), b->getTexYh(), se);
    sommet(b->getTexXh(), a->getTexY(), nw);
    sommet(b->getTexXh(), a->getTexY(), nw);
    sommet(a->getTexX(), b->getTexYh(), se);
    sommet(b->getTexXh(), b->getTexYh(), ne);
}

} // namespace

void Grille::compilerTerrain()
{
    libererTerrain();
    // Each cell in the order of the list, with the texture it is drawn with:
    // its own when its texture binds, otherwise the one the cells before it
    // left bound (null: whatever was bound before the terrain).
    struct Cellule
    {
        coord c;
        Case* cell;
        const Texture* texture;
    };
    std::vector<Cellule> cells;
    cells.reserve(indl.size());
    const Texture* courante = nullptr;
    for (const coord& c : indl)
        if (Case* cell = getCase(c.x, c.y, c.z)) {
            const Texture* t = cell->getTexture();
            if (t != nullptr && t->getGtext() != nullptr)
                courante = t;
            cells.push_back(Cellule{c, cell, courante});
        }
    if (cells.empty())
        return;

    // Pieces: the cells of one square chunk drawn with one texture (and the
    // alpha test or not). The pieces drawn with the binding found come first,
    // then the pieces of each texture together; the piece of the last cell
    // goes last, that cell at its end, so that the binding, normal and texture
    // coordinates left are those the cells in their list order leave.
    struct Cle
    {
        int cx, cy;
        const Texture* texture;
        bool alpha;
        bool operator==(const Cle& o) const
        {
            return cx == o.cx && cy == o.cy && texture == o.texture && alpha == o.alpha;
        }
    };
    std::vector<Cle> cles;
    std::vector<std::vector<std::size_t>> membres;
    std::vector<const Texture*> ordreTextures;
    auto cleDe = [](const Cellule& c) {
        auto chunk = [](int v) { return v >= 0 ? v / kCoteMorceau : -((-v - 1) / kCoteMorceau) - 1; };
        return Cle{chunk(c.c.x), chunk(c.c.y), c.texture, c.cell->ajouree()};
    };
    std::map<std::tuple<int, int, const Texture*, bool>, std::size_t> index;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cle k = cleDe(cells[i]);
        const std::size_t p = index.emplace(std::make_tuple(k.cx, k.cy, k.texture, k.alpha), cles.size()).first->second;
        if (p == cles.size()) {
            cles.push_back(k);
            membres.emplace_back();
            if (std::find(ordreTextures.begin(), ordreTextures.end(), k.texture) == ordreTextures.end())
                ordreTextures.push_back(k.texture);
        }
        membres[p].push_back(i);
    }
    const std::size_t derniere = std::find(cles.begin(), cles.end(), cleDe(cells.back())) - cles.begin();
    std::vector<std::size_t> ordre;
    if (std::find(ordreTextures.begin(), ordreTextures.end(), nullptr) != ordreTextures.end()) {
        ordreTextures.erase(std::find(ordreTextures.begin(), ordreTextures.end(), nullptr));
        ordreTextures.insert(ordreTextures.begin(), nullptr);
    }
    for (const Texture* t : ordreTextures)
        for (std::size_t p = 0; p < cles.size(); ++p)
            if (cles[p].texture == t && p != derniere)
                ordre.push_back(p);
    ordre.push_back(derniere);

    const std::size_t n = ordre.size();
    list = glGenLists(static_cast<GLsizei>(n + 1));
    if (list == 0)
        return;
    m_morceaux.resize(n);
    for (std::size_t m = 0; m < n; ++m) {
        const std::size_t p = ordre[m];
        const std::vector<std::size_t>& ids = membres[p];
        Morceau& piece = m_morceaux[m];
        piece.texture = cles[p].texture;
        piece.alpha = cles[p].alpha;
        piece.bas = piece.haut = cells[ids.front()].cell->getVertex(0);
        for (std::size_t i : ids)
            for (int v = 0; v < 6; ++v) {
                const Vector3D q = cells[i].cell->getVertex(v);
                piece.bas = Vector3D(std::min(piece.bas.X, q.X), std::min(piece.bas.Y, q.Y), std::min(piece.bas.Z, q.Z));
                piece.haut =
                    Vector3D(std::max(piece.haut.X, q.X), std::max(piece.haut.Y, q.Y), std::max(piece.haut.Z, q.Z));
            }

        // The flat cells of the piece by place, to merge runs into rectangles.
        int x0 = cells[ids.front()].c.x, y0 = cells[ids.front()].c.y, x1 = x0, y1 = y0;
        for (std::size_t i : ids) {
            x0 = std::min(x0, cells[i].c.x);
            y0 = std::min(y0, cells[i].c.y);
            x1 = std::max(x1, cells[i].c.x);
            y1 = std::max(y1, cells[i].c.y);
        }
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        auto rang = [&](int x, int y) { return static_cast<std::size_t>(x - x0) * h + (y - y0); };
        std::vector<char> fait(ids.size(), 0);
        const bool avecDerniere = m + 1 == n;
        glNewList(list + 1 + static_cast<GLuint>(m), GL_COMPILE);
        if (piece.alpha) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.1f);
        }
        glBegin(GL_TRIANGLES);
        // Level by level: one height's flat cells merged, the others one by one.
        std::vector<std::size_t> niveaux;
        for (std::size_t i : ids)
            niveaux.push_back(static_cast<std::size_t>(cells[i].c.z));
        std::sort(niveaux.begin(), niveaux.end());
        niveaux.erase(std::unique(niveaux.begin(), niveaux.end()), niveaux.end());
        std::vector<long> place(static_cast<std::size_t>(w) * h);
        for (std::size_t z : niveaux) {
            std::fill(place.begin(), place.end(), -1);
            for (std::size_t k = 0; k < ids.size(); ++k) {
                const Cellule& c = cells[ids[k]];
                const bool laDerniere = avecDerniere && ids[k] + 1 == cells.size();
                if (static_cast<std::size_t>(c.c.z) == z && !laDerniere && carreePlat(c.cell))
                    place[rang(c.c.x, c.c.y)] = static_cast<long>(k);
            }
            auto libre = [&](int x, int y) -> const Case* {
                if (x > x1 || y > y1)
                    return nullptr;
                const long k = place[rang(x, y)];
                return k >= 0 && !fait[static_cast<std::size_t>(k)] ? cells[ids[static_cast<std::size_t>(k)]].cell
                                                                    : nullptr;
            };
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y) {
                    const Case* a = libre(x, y);
                    if (a == nullptr)
                        continue;
                    // Along y as far as the surface runs on, then whole rows along x.
                    int ye = y;
                    while (const Case* b = libre(x, ye + 1)) {
                        if (!prolonge(cells[ids[static_cast<std::size_t>(place[rang(x, ye)])]].cell, b, true))
                            break;
                        ++ye;
                    }
                    int xe = x;
                    for (;;) {
                        bool rangee = true;
                        for (int yy = y; yy <= ye && rangee; ++yy) {
                            const Case* b = libre(xe + 1, yy);
                            rangee = b != nullptr && prolonge(libre(xe, yy), b, false) &&
                                     (yy == y || prolonge(libre(xe + 1, yy - 1), b, true));
                        }
                        if (!rangee)
                            break;
                        ++xe;
                    }
                    rectangle(a, libre(xe, ye));
                    for (int xx = x; xx <= xe; ++xx)
                        for (int yy = y; yy <= ye; ++yy)
                            fait[static_cast<std::size_t>(place[rang(xx, yy)])] = 1;
                }
        }
        for (std::size_t k = 0; k < ids.size(); ++k)
            if (!fait[k] && !(avecDerniere && ids[k] + 1 == cells.size()))
                triangles(cells[ids[k]].cell);
        if (avecDerniere)
            triangles(cells.back().cell);
        glEnd();
        if (piece.alpha)
            glDisable(GL_ALPHA_TEST);
        glEndList();
    }
    glNewList(list, GL_COMPILE);
    dessinerMorceaux(nullptr);
    glEndList();
}

void Grille::dessinerMorceaux(const Frustum* vue)
{
    m_morceauxDessines = 0;
    // The first texture binds whatever the cache thinks is bound; the binding
    // is made directly (the cache knows nothing of lists).
    const Texture* liee = nullptr;
    bool premiere = true;
    bool alpha = false;
    const std::size_t n = m_morceaux.size();
    for (std::size_t m = 0; m < n; ++m) {
        const Morceau& piece = m_morceaux[m];
        alpha = alpha || piece.alpha;
        // The last piece always runs: it leaves the binding, the current
        // normal and texture coordinates where the whole terrain leaves them.
        if (vue != nullptr && m + 1 < n && !vue->voitBoite(piece.bas, piece.haut))
            continue;
        if (piece.texture != nullptr && (premiere || piece.texture != liee)) {
            glBindTexture(GL_TEXTURE_2D, piece.texture->getId());
            liee = piece.texture;
            premiere = false;
        }
        glCallList(list + 1 + static_cast<GLuint>(m));
        ++m_morceauxDessines;
    }
    // Every see-through cell sets the same function; a skipped one still leaves it set.
    if (alpha)
        glAlphaFunc(GL_GREATER, 0.1f);
}

void Grille::displayGrille()
{
    if (mode == "jeu") {
        if (list != 0)
            glCallList(list);
    } else if (mode == "editeur") {
        for (const coord& c : indl)
            if (Case* cell = getCase(c.x, c.y, c.z))
                cell->displayCase(false);
    }
}

void Grille::displayGrille(const Frustum& vue)
{
    m_morceauxDessines = 0;
    if (mode != "jeu" || list == 0) {
        displayGrille();
        return;
    }
    dessinerMorceaux(&vue);
}


void Grille::displayBox()
{
    const double x = maxes.X, y = maxes.Y, z = maxes.Z;
    const double c[8][3] = {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}};
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    glBegin(GL_LINES);
    for (const auto& e : edges) {
        glVertex3dv(c[e[0]]);
        glVertex3dv(c[e[1]]);
    }
    glEnd();
}
