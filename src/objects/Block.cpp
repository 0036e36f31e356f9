/*
 * Draws a box, orb, glow, sprite or sculpture and, when the block is turned, lets it collide
 * through flat slope pieces instead of its upright box. readObj fills the fields and builds the
 * first pieces; later the collision questions in specificBool call followChanges, which compares
 * place, turn and sizes with those of the last build and rebuilds on a difference. While
 * rotatedCollision is true, m_taille holds a bounding size and m_taille_dessin the drawn one, so
 * drawing, writing and the panel use the latter. sphereDessin and quadsMonde give the plain-box
 * case of display() as numbers.
 */
#include "objects/Block.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "engine/utils.h"
#include "engine/Bouton.h"
#include "engine/CMesh.h"
#include "engine/DataPath.h"
#include "engine/Explosion.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Orbe.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"

namespace {

// Degrees to radians the way the slope pieces have always been laid out.
constexpr double kPi = 3.14;
// Slope pieces reach this far past the turned box.
constexpr double kMarge = 0.25;

// A path written in a record is one token: a value holding a blank (typed
// in the editor) is cut there, so that the rest cannot be read as keys.
std::string unMot(const std::string& valeur)
{
    const std::size_t blanc = valeur.find_first_of(" \t\r\n\v\f");
    if (blanc == std::string::npos)
        return valeur;
    std::cerr << "block path \"" << printable(valeur) << "\" holds a blank; written up to it" << std::endl;
    return valeur.substr(0, blanc);
}

// Pictures with see-through parts: pixels of alpha 0.1 or less are not drawn.
bool alphaTested(const std::string& chemin)
{
    // The match is exact, case included, which is why grille_rope stands here in two spellings.
    return chemin == "data/textures/grille.png" || chemin == "data/textures/grille_rope.PNG" ||
           chemin == "data/textures/grille_rope.png" || chemin == "data/textures/grass_sprite.png";
}

// Number of cross plates for a turned box of half-width w along its
// crossing axis: one every 0.5 from -w + 0.5 while below w, no more than
// limit + 1 counted.
unsigned crossOffsets(double w, unsigned limit)
{
    // The loop has to step as the cross plate loops of buildSlopes do. For w = 1 it visits -0.5, 0
    // and 0.5 and returns 3. The limit also ends it when w is so large that adding 0.5 no longer
    // changes i.
    unsigned n = 0;
    for (double i = -w + 0.5; i < w && n <= limit; i += 0.5)
        ++n;
    return n;
}

// Level plates of a block turned about z: one per whole unit of height below
// 2 tz, plus the top; no more than limit + 1 counted.
unsigned levelPlates(double tz, unsigned limit)
{
    // For tz = 1.25 the heights are 0, 1 and 2, and the top at 2.5 makes 4.
    unsigned n = 0;
    for (double h = 0; h < 2 * tz && n <= limit; h += 1)
        ++n;
    return n + 1;
}

} // namespace

// ---- Construction ------------------------------------------------------------------

Block::Block() { setRotatedCollision(false); }

// The slope pieces are owned through raw pointers, so the copy never takes those of o: it starts
// without pieces and builds its own. Sharing them would delete each piece twice.
Block::Block(const Block& o)
    : Objet(o),
      mosaic(o.mosaic),
      blockmob(o.blockmob),
      aggrip(o.aggrip),
      angle_aggrip(o.angle_aggrip),
      rotatedCollision(false),
      m_taille_dessin(o.m_taille_dessin),
      spawn(o.spawn),
      lastparticle(o.lastparticle),
      killCam(o.killCam),
      m_lu(o.m_lu),
      m_posConstruite(o.m_posConstruite),
      m_rotaConstruite(o.m_rotaConstruite),
      m_tailleConstruite(o.m_tailleConstruite),
      m_dessinConstruit(o.m_dessinConstruit)
{
    setRotatedCollision(false);
    std::copy(o.hideFace, o.hideFace + 6, hideFace);
    if (o.rotatedCollision) {
        // The base copy brought over the bounding size; the drawn size has to be back in m_taille
        // before the build measures it.
        m_taille = o.m_taille_dessin;
        buildSlopes(false);
    }
}

Block::~Block() { clearSlopes(); }

// ---- Place and size ------------------------------------------------------------------

void Block::setTaille(double t) { setTaille(Vector3D(t, t, t)); }

void Block::setTaille(Vector3D t)
{
    if (rotatedCollision) {
        // The bounding size belongs to the pieces: the new size is the drawn one.
        m_taille_dessin = t;
        // m_taille_dessin is set first because buildSlopes begins with clearSlopes, which copies
        // it into m_taille; with the old value there, the new size would be lost.
        m_taille = t;
        m_taille_col = t;
        buildSlopes(false);
        return;
    }
    Objet::setTaille(t);
}

// The size to draw, write and measure with, whichever field holds it at the moment.
Vector3D Block::tailleDessin() const { return rotatedCollision ? m_taille_dessin : m_taille; }

// ---- Slope pieces ------------------------------------------------------------------------

void Block::clearSlopes()
{
    // After this the block is a plain box again, with its drawn size back in m_taille. A second
    // call changes nothing, since the list is empty and the flag false. Pointers returned by
    // addSlope are dead from here on.
    for (Objet* t : triangles)
        delete t;
    triangles.clear();
    if (rotatedCollision)
        m_taille = m_taille_dessin;
    setRotatedCollision(false);
}

Objet* Block::addSlope(const Vector3D corners[4])
{
    Objet* t = new Objet();
    // The list owns the piece from this point; the returned pointer is only lent. Corners are
    // world points, and their order around the plate sets which way it faces.
    triangles.push_back(t);
    t->setType("pente");
    t->setPos(m_position);
    for (int i = 0; i < 4; ++i)
        t->addCoord(corners[i]);
    t->setTaille(corners[3]);
    t->setTexture(m_texture);
    t->setGmodels(models);
    t->setGtexture(gtext);
    return t;
}

// Forced rebuild with its log lines, used once a record has been read. Rebuilds after later
// changes go through followChanges and stay silent.
void Block::calculTriangles()
{
    if (rotatedCollision)
        m_taille = m_taille_dessin;
    buildSlopes(true);
}

void Block::buildSlopes(bool log)
{
    if (log)
        std::cerr << "CALCUL DES TRIANGLES" << std::endl;
    // This must come before the sizes are read: it puts the drawn size back in m_taille. Otherwise
    // a rebuild would start from the last bounding size and the block would change size each time.
    clearSlopes();
    m_taille_dessin = m_taille;
    // Noted before the early returns below, so that a block left as a plain box also counts as
    // built and followChanges does not try again on every question.
    m_posConstruite = m_position;
    m_rotaConstruite = m_rotation;
    m_tailleConstruite = m_taille;
    m_dessinConstruit = m_taille_dessin;

    const double px = m_position.X, py = m_position.Y, pz = m_position.Z;
    const double tx = m_taille.X, ty = m_taille.Y, tz = m_taille.Z;
    const double rx = m_rotation.X, ry = m_rotation.Y, rz = m_rotation.Z;
    // m_position lies at the foot of the block, so the centre of the turn is one half-height above
    // it.
    const double cz = pz + tz;

    int axe;
    // One turn only shapes the pieces, the first that is not 0 in the order x, y, z.
    if (rx != 0)
        axe = 0;
    else if (ry != 0)
        axe = 1;
    else if (rz != 0)
        axe = 2;
    else
        return;

    // A block too large for its pieces keeps its plain box.
    unsigned compte;
    // The pieces are counted before one is made. Each cross offset gives two plates, one per
    // facing, and the two passes over ends and tops add 4 each, hence the 8. With ty = 1 that is 2
    // * 3 + 8 = 14.
    if (axe == 0)
        compte = 2 * crossOffsets(ty, kMaxSlopes) + 8;
    else if (axe == 1)
        compte = 2 * crossOffsets(tx, kMaxSlopes) + 8;
    else
        compte = levelPlates(tz, kMaxSlopes);
    if (compte > kMaxSlopes) {
        std::cerr << "block " << m_id << ": turned block too large for its slope pieces (more than " << kMaxSlopes
                  << "); it collides as a plain box" << std::endl;
        return;
    }

    Vector3D bounding;
    if (axe == 0) {
        double ar = rx * kPi / 180;
        const double X = tx + kMarge;
        // (x, v, w) in the block's frame from its centre; d lifts cross plates.
        const auto at = [&](double x, double v, double w, double d) {
            // ar is captured by reference, so the loop further down turns later corners by
            // changing it. At 45 degrees a point with v = 1 and w = 0 lands about 0.71 along y and
            // 0.71 up; kMarge as d lifts it by a further 0.25 * 0.71, about 0.18.
            const double c = std::cos(ar), s = std::sin(ar);
            return Vector3D(px + x, py + v * c - w * s, cz + (v + d) * s + w * c);
        };
        // Plates across the v axis, 0.5 apart: for ty = 1 they stand at v = 0.5, 0 and -0.5. a and
        // b are the same rectangle with the corners in opposite order, so there is one plate for
        // each facing.
        for (double i = -ty + 0.5; i < ty; i += 0.5) {
            const double v = -i;
            const Vector3D a[4] = {at(-X, v, tz, kMarge), at(-X, v, -tz, kMarge), at(X, v, -tz, kMarge),
                                   at(X, v, tz, kMarge)};
            addSlope(a);
            const Vector3D b[4] = {at(X, v, tz, kMarge), at(X, v, -tz, kMarge), at(-X, v, -tz, kMarge),
                                   at(-X, v, tz, kMarge)};
            addSlope(b);
        }
        // Two passes, with decale at 0 and then 3.14, since 6.28 is past the bound. The second
        // adds about half a turn to ar, so the same formulas for the end at -ty and the top at tz
        // then give the opposite end and the underside. Each of these is again laid in both
        // facings.
        for (double decale = 0; decale <= 4.71; decale += kPi) {
            ar += decale;
            const Vector3D bout[4] = {at(-X, -ty, tz, 0), at(-X, -ty, -tz, 0), at(X, -ty, -tz, 0),
                                      at(X, -ty, tz, 0)};
            addSlope(bout);
            const Vector3D dessus[4] = {at(-X, -ty, tz, 0), at(X, -ty, tz, 0), at(X, ty, tz, 0), at(-X, ty, tz, 0)};
            addSlope(dessus);
            const Vector3D boutInverse[4] = {at(X, -ty, tz, 0), at(X, -ty, -tz, 0), at(-X, -ty, -tz, 0),
                                             at(-X, -ty, tz, 0)};
            addSlope(boutInverse);
            const Vector3D dessusInverse[4] = {at(-X, ty, tz, 0), at(X, ty, tz, 0), at(X, -ty, tz, 0),
                                               at(-X, -ty, tz, 0)};
            addSlope(dessusInverse);
        }
        // Half-sizes that do not depend on the angle. With ty = 1 and tz = 4 they are 2 across and
        // 4 up; with ty = 3 and tz = 1 they are 3 and 6.
        bounding = Vector3D(tx, std::max(ty, tz / 2), std::max(2 * ty, tz));
    } else if (axe == 1) {
        // The sign is turned round because glRotated about y carries +x towards -z, while the
        // formula in at raises z for a positive sine. At ry = 90 a corner with u = 1 ends about 1
        // below the centre, as it is drawn.
        double ar = ry * -kPi / 180;
        const double Y = ty + kMarge;
        const auto at = [&](double u, double y, double w, double d) {
            const double c = std::cos(ar), s = std::sin(ar);
            return Vector3D(px + u * c - w * s, py + y, cz + (u + d) * s + w * c);
        };
        for (double i = -tx + 0.5; i < tx; i += 0.5) {
            const double u = -i;
            const Vector3D a[4] = {at(u, -Y, tz, kMarge), at(u, -Y, -tz, kMarge), at(u, Y, -tz, kMarge),
                                   at(u, Y, tz, kMarge)};
            addSlope(a);
            const Vector3D b[4] = {at(u, Y, tz, kMarge), at(u, Y, -tz, kMarge), at(u, -Y, -tz, kMarge),
                                   at(u, -Y, tz, kMarge)};
            addSlope(b);
        }
        // Same two passes as for the x turn: the second covers the end at +tx and the underside.
        for (double decale = 0; decale <= 4.71; decale += kPi) {
            ar += decale;
            const Vector3D bout[4] = {at(-tx, -Y, tz, 0), at(-tx, -Y, -tz, 0), at(-tx, Y, -tz, 0),
                                      at(-tx, Y, tz, 0)};
            addSlope(bout);
            const Vector3D dessus[4] = {at(-tx, -Y, tz, 0), at(-tx, Y, tz, 0), at(tx, Y, tz, 0), at(tx, -Y, tz, 0)};
            addSlope(dessus);
            const Vector3D boutInverse[4] = {at(-tx, Y, tz, 0), at(-tx, Y, -tz, 0), at(-tx, -Y, -tz, 0),
                                             at(-tx, -Y, tz, 0)};
            addSlope(boutInverse);
            const Vector3D dessusInverse[4] = {at(tx, -Y, tz, 0), at(tx, Y, tz, 0), at(-tx, Y, tz, 0),
                                               at(-tx, -Y, tz, 0)};
            addSlope(dessusInverse);
        }
        bounding = Vector3D(std::max(tx, tz / 2), ty, std::max(2 * tx, tz));
        if (log)
            std::cerr << "tr size " << triangles.size() << std::endl;
    } else {
        const double ar = rz * kPi / 180;
        const double c = std::cos(ar), s = std::sin(ar);
        const double X = tx + kMarge, Y = ty + kMarge;
        // A turn about z leaves heights alone, so h counts from the foot of the block and not from
        // its centre.
        const auto at = [&](double x, double y, double h) {
            return Vector3D(px + x * c - y * s, py + x * s + y * c, pz + h);
        };
        const auto plate = [&](double h) {
            const Vector3D p[4] = {at(X, -Y, h), at(X, Y, h), at(-X, Y, h), at(-X, -Y, h)};
            return addSlope(p);
        };
        // Level plates 1 apart, then one exactly at the top, which the loop stops short of. Their
        // corners run counterclockwise seen from above, so they face up.
        for (double h = 0; h < 2 * tz; h += 1)
            plate(h);
        const Vector3D w = plate(2 * tz)->getTaille();
        bounding = Vector3D(w.X - kMarge, w.Y - kMarge, tz);
    }
    // The collision half-sizes keep their value.
    m_taille = bounding;
    // followChanges compares m_taille with this, so it has to hold the bounding size now standing
    // there and no longer the drawn size noted above.
    m_tailleConstruite = bounding;
    setRotatedCollision(true);
}

// Brings the pieces up to date with fields that outside code or the panel may have written
// directly. Blocks that did not come from a record, with m_lu false, are left as they are.
void Block::followChanges()
{
    if (!m_lu)
        return;
    const bool moved = m_position != m_posConstruite;
    // The orbs spin their rotation while drawn: that is animation.
    const bool turned = m_rotation != m_rotaConstruite && !orbSculpture();
    const bool resized = m_taille != m_tailleConstruite;
    const bool redrawn = rotatedCollision && m_taille_dessin != m_dessinConstruit;
    if (!moved && !turned && !resized && !redrawn)
        return;
    // A value written straight into m_taille while pieces exist is taken as the new drawn size.
    // When m_taille_dessin was changed as well, that one wins and the value in m_taille is
    // dropped.
    if (rotatedCollision && resized && !redrawn)
        m_taille_dessin = m_taille;
    if (rotatedCollision)
        m_taille = m_taille_dessin;
    // A block that stopped blocking loses its pieces; one that is no longer turned loses them too,
    // as buildSlopes clears before it looks at the angles.
    if (m_block)
        buildSlopes(false);
    else
        clearSlopes();
    // Needed after clearSlopes, which notes nothing: without it the same difference would be found
    // at every question.
    m_posConstruite = m_position;
    m_rotaConstruite = m_rotation;
    m_tailleConstruite = m_taille;
}

bool Block::collisionTriangles(Objet* o)
{
    bool touche = false;
    // The loop goes on after a hit, so each piece gets its collision call. With no pieces the
    // answer is false.
    for (Objet* t : triangles)
        if (t->collision(o))
            touche = true;
    return touche;
}

// ---- Life and messages -----------------------------------------------------------------------

void Block::perdreVie(int valeur)
{
    // Damage has no effect unless the block is destructible; readObj also sets that flag for a
    // block with destroycol.
    if (m_destructible)
        Objet::perdreVie(valeur);
}

void Block::specific(Objet* o, int lequel)
{
    if (lequel == 0) {
        if (!aggrip || o == nullptr || o->getGenre() != Genre::Heros)
            return;
        // A ledge is caught in a jump or a fall: a hero walking against the
        // rock from the ground does not hang on it.
        if (!o->specificBool(18, nullptr))
            return;
        // A copy of the hero raised by 3.3 times its half-height: when it
        // still touches the block the hero holds the ledge.
        Objet copie(*o);
        // The copy is a plain Objet moved in place of the hero, who stays where he is. With a
        // half-height of 1 it is raised by 3.3.
        copie.deplacerB(0, 0, 3.3 * o->getTaille().Z);
        if (copie.collision(this)) {
            o->setAggripe(true);
            o->setRZ(angle_aggrip);
        }
    } else if (lequel == 1) {
        if (sprite != nullptr && o != nullptr)
            sprite->setPositions(o->getPos(), m_position);
    } else if (lequel >= 30 && lequel <= 35) {
        // Codes 30 to 35 send the corners of face 0 to 5, untiled; the caller must have opened
        // glBegin(GL_QUADS).
        drawFace(lequel - 30, false);
    } else if (lequel >= 40 && lequel <= 45) {
        // Codes 40 to 45 switch face 0 to 5 between hidden and shown.
        hideFace[lequel - 40] = !hideFace[lequel - 40];
    }
}

bool Block::specificBool(int lequel, Objet* o)
{
    switch (lequel) {
    case 1:
        return blockmob && o != nullptr && (o->getGenre() == Genre::Monstre || o->getGenre() == Genre::Kingslime);
    // Code 2 tells whether slope pieces exist and code 3 tests an object against them. Both
    // refresh the pieces first, so a block moved since the last question answers for its present
    // place.
    case 2:
        followChanges();
        return rotatedCollision;
    case 3:
        followChanges();
        return collisionTriangles(o);
    case 4:
        return spawn;
    case 5:
        return killCam;
    default:
        return false;
    }
}

// ---- Object record ---------------------------------------------------------------------------------

void Block::readObj(TokenReader& in)
{
    std::string token;
    std::string key;
    // The member keeps its value when no integer could be read.
    const auto flag = [&](bool& member) {
        int i = 0;
        if (lireEntier(in, key, i))
            member = i != 0;
    };
    const auto chemin = [&](std::string& v) {
        return lireChemin(in, key, v) && in.checkPath(v, "data/");
    };
    // The sprite takes the half-size read so far (the size keys come first).
    const auto chargerSprite = [&](const std::string& dossier, bool tourne) {
        if (models == nullptr)
            return;
        models->addSprite(dossier);
        sprite = models->getSprite(dossier);
        if (sprite != nullptr) {
            sprite->setTaille(m_taille);
            if (!tourne)
                sprite->setGoRota(false);
        }
    };

    // A block read again starts from its line's own size.
    clearSlopes();
    // As each token arrives it loses its last character and becomes the key for the next pass,
    // whose branch reads the value. The loop ends on "@" or at the end of the input.
    while (token != "@") {
        std::string v;
        if (key.empty()) {
            // The start, or a value token of a key the block does not take.
        } else if (key == "mosaic") {
            lireEntier(in, key, mosaic);
        } else if (key == "angle_aggrip") {
            lireEntier(in, key, angle_aggrip);
        } else if (key == "blockmob") {
            flag(blockmob);
        } else if (key == "hideFace") {
            int face = 0;
            if (lireEntier(in, key, face)) {
                // The key comes once per hidden face; the range test guards the six-entry array.
                if (face >= 0 && face <= 5)
                    hideFace[face] = true;
                else
                    in.report("no face " + std::to_string(face) + " for \"hideFace\"; ignored");
            }
        } else if (key == "sculpture") {
            if (lireChemin(in, key, v))
                sculpture = v;
        } else if (key == "aggrip") {
            // This key and the next three take no value: their presence alone switches the flag,
            // and they are written with "!" where others have ":".
            aggrip = true;
        } else if (key == "nonstatic") {
            m_static = false;
        } else if (key == "killCam") {
            killCam = true;
        } else if (key == "spawn") {
            spawn = true;
        } else if (key == "spritenr") {
            if (chemin(v))
                chargerSprite(v, false);
        } else if (key == "sprite") {
            if (chemin(v))
                chargerSprite(v, true);
        } else if (key == "destroycol") {
            // A block destroyed on contact is destructible.
            flag(m_destroycol);
            if (m_destroycol)
                m_destructible = true;
        } else if (key == "m") {
            // A block only keeps its mesh and MD2 parts, at scale 1.
            if (chemin(v) && models != nullptr) {
                models->addMesh(v);
                setMesh(models->getMesh(v), 1);
            }
        } else if (key == "md2") {
            // A path of "0" means no model and loads nothing.
            if (lireChemin(in, key, v) && v != "0" && in.checkPath(v, "data/") && models != nullptr) {
                models->addMD2(v);
                addMD2(models->getMD2(v), 1);
            }
        } else if (key == "tmd2") {
            // Not a block key: skipped, and its value after it.
        } else if (!lireCleCommune(in, key) && ressembleACle(token)) {
            // Reached only when the common keys did not take it either and the token looks like a
            // key, so stray values pass without a message.
            in.report("unknown key \"" + printable(token) + "\" for \"block\"; skipped");
        }
        if (!in.next(token))
            break;
        key = token.substr(0, token.size() - 1);
    }
    alivesince.reset();

    // A blocking turned block collides through its slope pieces.
    m_lu = true;
    if (m_block && (m_rotation.X != 0 || m_rotation.Y != 0 || m_rotation.Z != 0)) {
        calculTriangles();
    } else {
        // With no pieces to build, the values read are noted here, or the first collision question
        // would see them as a change.
        m_posConstruite = m_position;
        m_rotaConstruite = m_rotation;
        m_tailleConstruite = m_taille;
    }
}

std::string Block::ecrireObj()
{
    std::ostringstream l;
    const auto item = [&l](const char* key, const std::string& value) { l << ' ' << key << ": " << value; };
    const auto nombre = texteNombre;
    // The drawn size goes into the record. The bounding size would make a turned block come back
    // with other dimensions.
    ecrireEntete(l, tailleDessin());
    if (m_texture != nullptr)
        item("text", unMot(m_texture->getChemin()));
    ecrireBascules(l);
    // Always written: a life of 5 left out would come back as the default 1.
    item("vie", nombre(m_vie));
    if (dialog != -1)
        item("dialog", std::to_string(dialog));
    if (win)
        item("win", "1");
    if (m_destroycol)
        item("destroycol", "1");
    if (m_damage != 0)
        item("damage", std::to_string(m_damage));
    if (disactivate)
        l << " disactivate! ";
    // The reader drops the last character of a token whatever it is, so "aggrip!" gives the key
    // "aggrip" just as a colon would.
    if (aggrip)
        l << " aggrip! ";
    if (!m_static)
        l << " nonstatic! ";
    // The key chosen carries the rotation setting: readObj switches it off for "spritenr" and
    // leaves it for "sprite".
    if (sprite != nullptr)
        item(sprite->getGoRota() ? "sprite" : "spritenr", unMot(sprite->getChemin()));
    if (spawn)
        l << " spawn!";
    if (mesh != nullptr)
        item("m", unMot(mesh->getRepertoire()));
    emd2.write(&l);
    if (scale_mesh != 1)
        item("scale_mesh", nombre(scale_mesh));
    if (!destimap.empty())
        item("destination", unMot(destimap));
    ecrireArrivee(l);
    if (mosaic != 0)
        item("mosaic", std::to_string(mosaic));
    if (angle_aggrip != 0)
        item("angle_aggrip", std::to_string(angle_aggrip));
    if (blockmob)
        item("blockmob", "1");
    if (m_strongest)
        l << " strongest! ";
    if (killCam)
        l << " killCam! ";
    // The sculpture is one word: a name typed with blanks keeps its first word.
    std::string nom = sculpture.substr(0, sculpture.find_first_of(" \t\r\n\f\v"));
    // A lone "@" ends a record when it is read.
    if (nom.find('@') != std::string::npos) {
        std::cerr << "block " << m_id << ": sculpture \"" << printable(sculpture) << "\" holds \"@\"; not written"
                  << std::endl;
        nom.clear();
    }
    if (!nom.empty())
        item("sculpture", nom);
    for (int i = 0; i < 6; ++i)
        if (hideFace[i])
            item("hideFace", std::to_string(i));
    return l.str();
}

// ---- Editor panel ------------------------------------------------------------------------------------

namespace {

Bouton bouton(const std::string& label, double x, double y)
{
    Bouton b;
    b.texte = label;
    b.m_x = x;
    b.m_y = y;
    return b;
}

// Shows the flag as 0 or 1 but holds no link to it; checkClicks finds the flag again by the label.
Bouton boutonFlag(const std::string& label, double x, double y, bool valeur)
{
    Bouton b = bouton(label, x, y);
    b.addAuTexte(valeur ? 1 : 0, true);
    return b;
}

Bouton boutonEntier(const std::string& label, double x, double y, int* membre)
{
    Bouton b = bouton(label, x, y);
    b.needwhat = "int";
    // The button keeps the address of the field, so the block must outlive the list.
    b.int_change = membre;
    b.addAuTexte(*membre, true);
    return b;
}

} // namespace

void Block::setButtons(std::vector<Bouton>* v, bool clear)
{
    if (v == nullptr)
        return;
    if (clear)
        v->clear();
    v->push_back(boutonEntier("mosaic: ", 0.1, 0.35, &mosaic));
    v->push_back(boutonFlag("aggrip: ", 0.1, 0.3, aggrip));
    // The blank before the colon matters: checkClicks searches for "aggrip: " inside the text, and
    // without that blank a click here would toggle aggrip.
    v->push_back(boutonEntier("angle_aggrip : ", 0.4, 0.3, &angle_aggrip));
    v->push_back(boutonFlag("blockmob: ", 0.1, 0.25, blockmob));
    v->push_back(boutonFlag("destructible: ", 0.1, 0.2, m_destructible));
    v->push_back(boutonEntier("damage: ", 0.1, 0.1, &m_damage));
    v->push_back(boutonFlag("destroycol: ", 0.1, 0.05, m_destroycol));
    v->push_back(boutonEntier("dialogue: ", 0.1, 0.15, &dialog));
    Bouton s = bouton("sculpture: ", 0.7, 0.7);
    s.needwhat = "string";
    s.str_change = &sculpture;
    s.addAuTexte(sculpture, true);
    v->push_back(s);
    v->push_back(boutonFlag("killCam: ", 0.7, 0.65, killCam));
    v->push_back(boutonFlag("static: ", 0.7, 0.6, m_static));
    // The win flag of the record has its own toggle beside the dialogue.
    v->push_back(boutonFlag("win: ", 0.4, 0.15, win));
    Objet::setButtons(v, false);
    // A turned block is sized by the size it is drawn with; its half-sizes
    // belong to its slope pieces.
    if (rotatedCollision) {
        // This has to follow the base call, as the buttons pushed above include no vector one. An
        // edit then lands in m_taille_dessin, where followChanges sees it and rebuilds; the text
        // is refreshed to the drawn size as well.
        for (Bouton& b : *v) {
            if (b.needwhat == "vector" && b.vec_change == &m_taille) {
                b.vec_change = &m_taille_dessin;
                b.addAuTexte(m_taille_dessin, true);
            }
        }
    }
}

void Block::checkClicks(std::vector<Bouton>* v, unsigned int id)
{
    Objet::checkClicks(v, id);
    // Tested after the base call, against the list as it then stands.
    if (v == nullptr || id >= v->size())
        return;
    Bouton& b = (*v)[id];
    // flags and labels go by the same index, and the labels must stay equal to those in
    // setButtons, or the click is not recognised.
    bool* flags[] = {&aggrip, &blockmob, &m_destructible, &m_destroycol, &killCam, &m_static, &win};
    const char* labels[] = {"aggrip: ", "blockmob: ", "destructible: ", "destroycol: ", "killCam: ", "static: ",
                            "win: "};
    for (int i = 0; i < 7; ++i) {
        if (b.texte.find(labels[i]) != std::string::npos) {
            *flags[i] = !*flags[i];
            b.addAuTexte(*flags[i] ? 1 : 0, true);
            return;
        }
    }
}

// ---- Drawing -------------------------------------------------------------------------------------------

bool Block::coinsFace(int face, bool tiled, Sommet (&s)[4]) const
{
    // Corners are relative to the centre and run counterclockwise seen from outside, for back-face
    // culling. Faces 0 to 5 are +y, +x, -y, -x, +z and -z. Each s and t starts as 0 or 1, one
    // picture per face; faces 0 and 1 have t = 0 along the top edge, faces 2 and 3 have t = 1
    // there.
    const Vector3D t = tailleDessin();
    const double x = t.X, y = t.Y, z = t.Z;
    const double m = mosaic;
    double S = 1, T = 1;
    auto poser = [&s](Sommet a, Sommet b, Sommet c, Sommet d) {
        s[0] = a;
        s[1] = b;
        s[2] = c;
        s[3] = d;
    };
    switch (face) {
    case 0:
        poser({x, y, z, 1, 0}, {x, y, -z, 1, 1}, {-x, y, -z, 0, 1}, {-x, y, z, 0, 0});
        // mosaic is the length one picture covers, so a face 4 wide and 2 high (x = 2, z = 1) with
        // mosaic 2 repeats it twice across and once up. tiled must not be true with a mosaic of 0,
        // since both factors divide by it.
        if (tiled) {
            S = 2 * x / m;
            T = 2 * z / m;
        }
        break;
    case 1:
        poser({x, -y, z, 1, 0}, {x, -y, -z, 1, 1}, {x, y, -z, 0, 1}, {x, y, z, 0, 0});
        if (tiled) {
            S = 2 * y / m;
            T = 2 * z / m;
        }
        break;
    case 2:
        poser({-x, -y, z, 0, 1}, {-x, -y, -z, 0, 0}, {x, -y, -z, 1, 0}, {x, -y, z, 1, 1});
        if (tiled) {
            S = 2 * x / m;
            T = 2 * z / m;
        }
        break;
    case 3:
        poser({-x, y, z, 0, 1}, {-x, y, -z, 0, 0}, {-x, -y, -z, 1, 0}, {-x, -y, z, 1, 1});
        if (tiled) {
            S = 2 * y / m;
            T = 2 * z / m;
        }
        break;
    case 4:
        poser({x, y, z, 0, 1}, {-x, y, z, 0, 0}, {-x, -y, z, 1, 0}, {x, -y, z, 1, 1});
        if (tiled) {
            S = 2 * y / m;
            T = 2 * x / m;
        }
        break;
    case 5:
        poser({x, y, -z, 0, 1}, {x, -y, -z, 1, 1}, {-x, -y, -z, 1, 0}, {-x, y, -z, 0, 0});
        if (tiled) {
            S = 2 * y / m;
            T = 2 * x / m;
        }
        break;
    default:
        return false;
    }
    for (Sommet& v : s) {
        v.s *= S;
        v.t *= T;
    }
    return true;
}

std::vector<Block::Sommet> Block::sommetsFace(int face, bool tiled) const
{
    Sommet s[4];
    // A face number outside 0 to 5 gives an empty list.
    if (!coinsFace(face, tiled, s))
        return {};
    return {s[0], s[1], s[2], s[3]};
}

namespace {

// Same face order as the cases of coinsFace; the two must change together.
const double kNormales[6][3] = {{0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};


} // namespace

void Block::drawFace(int face, bool tiled)
{
    Sommet coins[4];
    // Tiling is dropped when mosaic is 0, which keeps the division in coinsFace away from zero. A
    // bad face number returns before it can index kNormales.
    if (!coinsFace(face, tiled && mosaic != 0, coins))
        return;
    // One normal serves the four corners, as OpenGL keeps it until the next call. Only vertices
    // are sent here, so glBegin(GL_QUADS) must already be open.
    glNormal3d(kNormales[face][0], kNormales[face][1], kNormales[face][2]);
    for (const Sommet& v : coins) {
        glTexCoord2d(v.s, v.t);
        glVertex3d(v.x, v.y, v.z);
    }
}

void Block::drawRight() { drawFace(0, false); }
void Block::drawFront() { drawFace(1, false); }
void Block::drawLeft() { drawFace(2, false); }
void Block::drawBack() { drawFace(3, false); }
void Block::drawTop() { drawFace(4, false); }
void Block::drawBot() { drawFace(5, false); }

void Block::drawOrb(const Vector3D& t)
{
    const double tx = t.X;
    if (sculpture == "fireball") {
        lastparticle.couler();
        // At most one puff per 100 ms, however often the block is drawn.
        if (lastparticle.ecouler(100) && m_explosions != nullptr) {
            lastparticle.reset();
            m_explosions->push_back(Explosion());
            Explosion& e = m_explosions->back();
            e.setGtexture(gtext);
            e.initialiser("explosion", 0.085, m_position, Vector3D(0, 0, 0.005), 700, 35, 0.1);
        }
    }
    m_rz += 6 * ft;
    // 1440 degrees are four full turns.
    if (m_rz >= 1440)
        m_rz = 0;
    // This drawing animation writes to the block's real rotation, which is why followChanges
    // ignores turns of an orb; otherwise a blocking one would be rebuilt as it spins.
    m_rotation.X += ft;
    m_rotation.Y += ft;

    glDisable(GL_CULL_FACE);
    // Additive blending: the orb brightens what is behind it and does not cover it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    glRotated(m_rotation.X, 1, 0, 0);
    glRotated(m_rotation.Y, 0, 1, 0);

    dessinerOrbe(tx, m_rz, [this, tx](GLUquadric* q) {
        if (sculpture == "fireball") {
            glColor3ub(200, 100, 20);
            gluSphere(q, 1.5 * tx, 5, 5);
        } else {
            glColor3ub(255, 255, 255);
            gluSphere(q, 1.5 * tx, 20, 20);
        }
    });

    // The states are set to fixed values, not to what they were before, so drawing continues with
    // blending off and texture, lighting and culling on.
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    // What is drawn next is not tinted by the orb's colours.
    glColor3ub(255, 255, 255);
}

void Block::drawGlow(const Vector3D& t)
{
    const double tx = t.X, tz = t.Z;
    glColor3ub(255, 255, 255);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    // display() has moved to the centre; the glow rises from the foot. Its matrix changes are
    // undone by the glPopMatrix there.
    glTranslated(0, 0, -tz);
    if (m_texture != nullptr)
        m_texture->bind(false);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    GLUquadric* q = gluNewQuadric();
    gluQuadricTexture(q, GL_TRUE);
    glRotated(m_rz - 180, 0, 0, 1);
    gluCylinder(q, tx, 1.5 * tx, 1.5 * tz, 5, 5);
    // Turning back by twice m_rz makes the second cone spin against the first: at m_rz = 30 the
    // first stands at -150 and the second at -210, which is -30 - 180.
    glRotated(-2 * m_rz, 0, 0, 1);
    gluCylinder(q, 1.2 * tx, 2.3 * tx, 0.6 * tz, 5, 5);
    m_rz += ft;
    gluDeleteQuadric(q);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
}

void Block::display()
{
    if (!((m_active && m_dessin) || m_fly))
        return;
    const Vector3D t = tailleDessin();

    if (m_texture != nullptr)
        m_texture->bind(false);
    if (m_select)
        displayBox();
    if (!m_dessin)
        noDessin();
    const bool alpha = m_texture != nullptr && alphaTested(m_texture->getChemin());
    if (alpha) {
        glAlphaFunc(GL_GREATER, 0.1f);
        glEnable(GL_ALPHA_TEST);
    }

    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z + t.Z);
    glRotated(m_rotation.X, 1, 0, 0);
    glRotated(m_rotation.Y, 0, 1, 0);
    glRotated(m_rotation.Z, 0, 0, 1);

    // The first match wins, so a sprite hides a sculpture. A sculpture whose texture or model
    // store is null falls through to the plain box.
    if (sprite != nullptr) {
        // The sprite is placed from the foot of the block, so the lift to the centre is taken back
        // around it.
        glTranslated(0, 0, -t.Z);
        sprite->update();
        sprite->display();
        glTranslated(0, 0, t.Z);
    } else if (orbSculpture() && gtext != nullptr) {
        drawOrb(t);
    } else if (sculpture == "teleport" && gtext != nullptr) {
        drawGlow(t);
    } else if (!sculpture.empty() && !orbSculpture() && sculpture != "teleport" && models != nullptr) {
        // With no z turn, the first call cancels the y turn, the spin then happens about the axis
        // as it was before that turn, and the last call puts the y turn back.
        glRotated(-m_rotation.Y, 0, 1, 0);
        glRotated(m_rz - 180, 0, 0, 1);
        glRotated(m_rotation.Y, 0, 1, 0);
        models->drawSculpture(sculpture);
    } else {
        // The box: tiled when mosaic is set.
        glBegin(GL_QUADS);
        for (int i = 0; i < 6; ++i)
            if (!hideFace[i])
                drawFace(i, mosaic != 0);
        glEnd();
    }

    if (aggrip && m_fly) {
        glRotated(angle_aggrip, 0, 0, 1);
        glBegin(GL_LINES);
        glVertex3d(0, 0, 0);
        glVertex3d(3, 0, 0);
        glEnd();
        glRotated(-angle_aggrip, 0, 0, 1);
    }
    glPopMatrix();

    if (!m_dessin)
        glDisable(GL_BLEND);
    if (alpha)
        glDisable(GL_ALPHA_TEST);
}

// Keep in step with display(): the plain box, turned about its centre by
// the three turns in display()'s order, then placed.
bool Block::quadsMonde(std::vector<SommetMonde>& quads, SommetMonde& reste) const
{
    Vector3D centre;
    double rayon = 0;
    if (!sphereDessin(centre, rayon) || (aggrip && m_fly))
        return false;
    // The last visible face has to be known beforehand, since reste is taken from it. With all six
    // hidden the method returns false and leaves quads and reste untouched.
    int derniere = -1;
    for (int i = 0; i < 6; ++i)
        if (!hideFace[i])
            derniere = i;
    if (derniere < 0)
        return false;
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The same order as the glRotated calls in display(); another order gives another orientation
    // as soon as two angles are set.
    tournerMatrice(m, m_rotation.X, 0);
    tournerMatrice(m, m_rotation.Y, 1);
    tournerMatrice(m, m_rotation.Z, 2);
    auto appliquer = [&m](double x, double y, double z, double out[3]) {
        for (int l = 0; l < 3; ++l)
            out[l] = m[l][0] * x + m[l][1] * y + m[l][2] * z;
    };
    const bool tiled = mosaic != 0;
    Sommet coins[4];
    for (int f = 0; f < 6; ++f) {
        if (hideFace[f] || !coinsFace(f, tiled, coins))
            continue;
        SommetMonde v{};
        double n[3];
        // The matrix holds turns only, so it serves normals as well and keeps their length; the
        // centre is added to positions alone.
        appliquer(kNormales[f][0], kNormales[f][1], kNormales[f][2], n);
        for (const Sommet& c : coins) {
            v.s = static_cast<float>(c.s);
            v.t = static_cast<float>(c.t);
            v.nx = static_cast<float>(n[0]);
            v.ny = static_cast<float>(n[1]);
            v.nz = static_cast<float>(n[2]);
            double p[3];
            appliquer(c.x, c.y, c.z, p);
            v.x = static_cast<float>(centre.X + p[0]);
            v.y = static_cast<float>(centre.Y + p[1]);
            v.z = static_cast<float>(centre.Z + p[2]);
            quads.push_back(v);
        }
        if (f == derniere) {
            // reste is the last corner in world coordinates, but with the normal before the turn,
            // the value drawFace would have handed to glNormal3d last.
            reste = v;
            reste.nx = static_cast<float>(kNormales[f][0]);
            reste.ny = static_cast<float>(kNormales[f][1]);
            reste.nz = static_cast<float>(kNormales[f][2]);
        }
    }
    return true;
}

// Keep in step with display(): the box is drawn around its centre, turned
// about it, and the grab line runs 3 from it.
bool Block::sphereDessin(Vector3D& centre, double& rayon) const
{
    // False, with centre and rayon untouched, for what display() draws otherwise than as a plain
    // box: a selected block, a sprite or a sculpture. A block seen only because m_fly is set is
    // refused too, as it is drawn through noDessin.
    if (!m_active || !m_dessin || m_select || sprite != nullptr || !sculpture.empty())
        return false;
    if (m_texture != nullptr && alphaTested(m_texture->getChemin()))
        return false;
    const Vector3D t = tailleDessin();
    centre = m_position + Vector3D(0, 0, t.Z);
    // The half diagonal reaches the corners whatever the turn: half-sizes 1, 2 and 2 give 3.
    // Half-sizes of 1 give about 1.73, which the grab line raises to 3.
    rayon = t.length();
    if (aggrip && m_fly)
        rayon = std::max(rayon, 3.0);
    return true;
}
