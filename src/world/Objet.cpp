/*
 * Holds the state and default behaviour of a world object: movement, collision, OpenGL drawing,
 * the editor panel and the text record used to load and save it. setType applies presets that
 * overwrite sizes and flags, so it has to run before readObj, which passes the record's keys to
 * lireCleCommune one by one; ecrireObj writes the state back with the same keys. Motion depends on
 * ft, set by updateTime, and on the shared speed, direction and nextmove flags: applyGravity
 * changes the vertical speed and applyMove turns it into a displacement. A slope also owns a
 * surface, tr, that the position and size setters keep in step.
 */
#include "world/Objet.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

#include <GL/gl.h>
#include <GL/glu.h>

#include "engine/Bouton.h"
#include "engine/CMesh.h"
#include "engine/DataPath.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "engine/md2_model_t.h"
#include "engine/utils.h"
#include "world/Info.h"
#include "world/Ombre.h"
#include "world/Triangles.h"

namespace {

// Bounds on values read from object records (with Objet::kMaxCoord and
// Objet::kMaxLife): anything beyond them is a broken or hostile file,
// reported and left at the object's current value.
constexpr double kMaxHalfSize = 1e4;
constexpr double kMaxScale = 1e4;

} // namespace

// ---- Construction and copies ------------------------------------------------

Objet::Objet()
{
    // The collision half-size starts a little smaller than the drawn one, so two new objects side
    // by side leave a gap of 0.1 between their collision boxes. setTaille later makes both sizes
    // equal.
    m_taille = Vector3D(0.5, 0.5, 0.5);
    m_taille_col = Vector3D(0.45, 0.45, 0.45);
    lastAddInstance.reset();
}

// Memberwise copying shares m_ombre, whose parent stays the object that called iniOmbre. The mesh
// and texture are plain pointers, which this class doesn't free.
Objet::Objet(const Objet& o) = default;
Objet& Objet::operator=(const Objet& o) = default;
Objet::~Objet()
{
    // Copies may keep the shared shadow: it must not follow a freed object.
    if (m_ombre && m_ombre->getParent() == this)
        m_ombre->setParent(nullptr);
}

// Each handle owns its surface, so a copy builds its own Triangles; two handles on one pointer
// would delete it twice.
Objet::SurfaceHandle::SurfaceHandle(const SurfaceHandle& o)
    : m_surface(o.m_surface ? new Triangles(*o.m_surface) : nullptr)
{
}

Objet::SurfaceHandle& Objet::SurfaceHandle::operator=(const SurfaceHandle& o)
{
    // The new surface is built before reset deletes the old one. Assigning a handle to itself
    // keeps the surface, so pointers to it stay valid.
    if (this != &o)
        reset(o.m_surface ? new Triangles(*o.m_surface) : nullptr);
    return *this;
}

Objet::SurfaceHandle::~SurfaceHandle() { delete m_surface; }

void Objet::SurfaceHandle::reset(Triangles* t)
{
    // Without this test, resetting to the surface already held would delete it and then keep the
    // dangling pointer.
    if (t == m_surface)
        return;
    delete m_surface;
    m_surface = t;
}

// ---- Size and place -----------------------------------------------------------

void Objet::setPos(Vector3D pos)
{
    // A slope's points are moved along with the object; writing m_position directly leaves them
    // behind.
    m_position = pos;
    if (tr)
        tr->adjPos(pos);
}

void Objet::setTaille(double t) { setTaille(Vector3D(t, t, t)); }

void Objet::setTaille(Vector3D t)
{
    // Once there is a surface, its points decide the size and the argument is ignored.
    if (tr)
        t = tr->getDimension();
    m_taille = t;
    m_taille_col = t;
}

void Objet::setTexture(Texture* t)
{
    m_texture = t;
    if (tr)
        tr->setTexture(t);
}

void Objet::addCoord(Vector3D c)
{
    // Without a surface the point is dropped, so setType("pente") must come before the points.
    if (tr)
        tr->addCoord(c);
}

void Objet::setDirecteur(Vector3D d)
{
    // The direction is locked from ejecter until atterir, so steering can't bend the flight of a
    // thrown object.
    if (!m_ejecte)
        m_directeur = d;
}

void Objet::setNextMove(const bool* n)
{
    // A null pointer keeps the current flags. Otherwise n must hold six entries: left, right,
    // forward, back, up and down.
    if (!n)
        return;
    for (int i = 0; i < 6; ++i)
        nextmove[i] = n[i];
}

void Objet::setNextMove(int v)
{
    // Any non-zero v sets all six flags. With the first four set, applyMove follows m_directeur
    // itself instead of steering relative to it.
    for (bool& b : nextmove)
        b = v != 0;
}

void Objet::setMesh(CMesh* m, double scale)
{
    // The scale given here stays with the plain mesh; setScaleMesh also passes it to the MD2
    // parts.
    mesh = m;
    scale_mesh = scale;
}

void Objet::setScaleMesh(double s)
{
    scale_mesh = s;
    emd2.setScaleMesh(s);
}

void Objet::addMD2(md2_model_t* m, double scale) { emd2.addMD2(m, scale); }

void Objet::clearMD2() { emd2.clear(); }

void Objet::setGtexture(Gtexture* g)
{
    gtext = g;
    emd2.setGtext(g);
}

// ---- Type presets ---------------------------------------------------------------

void Objet::setType(const std::string& t)
{
    // Only the fields listed for a type are changed, and a type without a preset keeps everything.
    // The presets write m_taille directly, so m_taille_col stays as it was until setTaille runs.
    m_type = t;
    const auto sol = [this] {
        m_block = false;
        m_physik = false;
        m_taille = Vector3D(0.5, 0.5, 0.5);
        m_rotation = Vector3D(0, 0, 0);
        m_rz = 0;
    };
    if (t == "switch") {
        m_block = false;
        m_taille = Vector3D(0.25, 0.25, 0.25);
    } else if (t == "block") {
        m_physik = false;
        m_taille = Vector3D(0.5, 0.5, 0.5);
        m_rotation = Vector3D(0, 0, 0);
        m_rz = 0;
    } else if (t == "rock") {
        // A rock starts at a random angle, and m_rz gives it the speed at which rotate() tumbles
        // it.
        const int rx = myIntRand(1, 360);
        const int ry = myIntRand(1, 360);
        const int rz = myIntRand(1, 360);
        m_rotation = Vector3D(rx, ry, rz);
        m_rz = myIntRand(2, 5);
    } else if (t == "target_move") {
        m_block = false;
        m_dessin = false;
        m_vitesse = Vector3D(0.1, 0.1, 0.1);
    } else if (t == "teleporteur") {
        m_block = false;
        m_dessin = false;
    } else if (t == "pente") {
        // A fresh surface replaces the earlier one together with its points.
        tr.reset(new Triangles());
    } else if (t == "eau" || t == "decor") {
        sol();
    } else if (t == "bonus") {
        sol();
        scale_mesh = 0.2;
    }
}

// ---- Base answers of the virtual operations ------------------------------------------

void Objet::perdreVie(int valeur) { m_vie -= valeur; }

slot Objet::getSlot()
{
    // The snapshot carries position, physics and the active flag for useSlot to restore; speed,
    // life and direction are not in it.
    slot s;
    s.world = -1;
    s.id = static_cast<int>(m_id);
    s.x = m_position.X;
    s.y = m_position.Y;
    s.z = m_position.Z;
    s.p = m_physik ? 1 : 0;
    s.act = m_active;
    s.bouton_enfoncer = false;
    return s;
}

void Objet::useSlot(slot s)
{
    std::cerr << "traitement obj" << std::endl;
    // Goes through setPos so that a slope's surface moves too.
    setPos(Vector3D(s.x, s.y, s.z));
    setPhysik(s.p);
    activer(s.act);
}

void Objet::respawn() {}
bool Objet::sphereDessin(Vector3D&, double&) const { return false; }
void Objet::specific(Objet*, int) {}
void Objet::specific(std::string, int) {}
bool Objet::specificBool(int, Objet*) { return false; }
// Points at the member itself, so the caller can change dialog through it, and the pointer is good
// only as long as the object lives.
int* Objet::specificIntP(int, Objet*) { return &dialog; }
int Objet::specificInt(Objet*, int) { return 0; }
std::string Objet::specificString(int, Objet*) { return std::string(); }
void Objet::modifInfo(Info*, int) {}

void Objet::boitesDessinees(std::vector<std::pair<Vector3D, Vector3D>>&) const {}

void Objet::conesDessines(std::vector<ConeDessine>& cones) const
{
    // The base, radius and height must agree with the cone drawn by display(): for half-sizes 0.5,
    // 0.5, 1 the radius is 0.5 and the height 2.
    if (getGenre() != Genre::Cone || !m_dessin)
        return;
    const Vector3D t = getTaille();
    cones.push_back({m_position, t.X, 2 * t.Z});
}

void Objet::updateTime(double fonction_temps)
{
    // Steps in applyMove, applyGravity and rotate are multiplied by ft, so it has to be set before
    // they run. The MD2 parts keep their own copy.
    ft = fonction_temps;
    emd2.ft = fonction_temps;
}

void Objet::activer(bool a) { m_active = a; }
void Objet::grabBonus(std::string, Objet*) {}
void Objet::setAggripe(bool a) { m_aggrip = a; }
Objet* Objet::getCible() { return m_cible; }
void Objet::freezMD2(bool f) { emd2.freezAll(f); }

// ---- Motion ----------------------------------------------------------------------------

void Objet::deplacerB(double x, double y, double z) { m_position += Vector3D(x, y, z); }

void Objet::applyMove(int x, int y, int z)
{
    // A frozen, inactive or dead object stays where it is.
    if (m_freez || !m_active || getVie() <= 0)
        return;
    // The code assumes one axis per call: s is the first non-zero argument, so applyMove(1, 0, -1)
    // would use 1 for Z as well.
    const double s = x != 0 ? x : (y != 0 ? y : z);
    const Vector3D v = m_vitesse;
    const Vector3D d = m_directeur;
    const Vector3D w = m_velocity;
    const bool gauche = nextmove[0], droite = nextmove[1], avant = nextmove[2], arriere = nextmove[3];
    // All four horizontal flags together mean that the object goes along m_directeur, with no
    // forward or sideways part.
    const bool quatre = gauche && droite && avant && arriere;

    // An object heading for a target or thrown follows m_directeur and ignores the movement flags.
    if (m_doitfollow || m_ejecte) {
        if (x != 0)
            m_position.X += s * d.X * v.X * ft;
        if (y != 0)
            m_position.Y += s * d.Y * v.Y * ft;
        // A physical object that isn't strongest gets its vertical step at the end of the
        // function; adding it here too would count it twice.
        if (z != 0 && (!m_physik || m_strongest))
            m_position.Z += s * d.Z * v.Z * ft;
        // Within 0.2 of the target counts as arrived, since a step rarely lands on the exact
        // point. The horizontal flags are cleared only if all four were set, so a partial choice
        // of directions survives.
        if (m_doitfollow && distance2V(m_position, m_ciblev) < 0.2) {
            setDirecteur(Vector3D(0, 0, 0));
            m_ciblev = Vector3D(0, 0, 0);
            m_doitfollow = false;
            if (quatre)
                nextmove[0] = nextmove[1] = nextmove[2] = nextmove[3] = false;
        }
    } else if (m_aggrip) {
        // On a ledge everything goes at a fifth of the speed.
        const Vector3D lent = v / 5;
        // On a ledge, forward and back turn a horizontal step into climbing up or down.
        if (x != 0 || y != 0) {
            const double c = x != 0 ? lent.X : lent.Y;
            if (avant)
                m_position.Z += s * c * ft;
            else if (arriere)
                m_position.Z -= s * c * ft;
        }
        // Sideways on a ledge follows the same right-hand rule as walking: facing (0, 1), right is
        // +X.
        if (x != 0) {
            const double terme = s * d.Y * lent.X * ft;
            if (droite)
                m_position.X += terme;
            if (gauche)
                m_position.X -= terme;
        }
        if (y != 0) {
            const double terme = s * d.X * lent.Y * ft;
            if (droite)
                m_position.Y -= terme;
            if (gauche)
                m_position.Y += terme;
        }
    } else if (quatre) {
        if (x != 0)
            m_position.X += s * d.X * v.X * ft;
        if (y != 0)
            m_position.Y += s * d.Y * v.Y * ft;
    } else if (m_type.genre() == Genre::Heros && specificBool(5)) {
        // Here m_velocity takes the place of the direction, and the movement flags play no part.
        if (x != 0)
            m_position.X += s * v.X * w.X * ft;
        if (y != 0)
            m_position.Y += s * v.Y * w.Y * ft;
    } else if (x != 0 || y != 0) {
        // Forward is along the direction, right along (d.y, -d.x).
        double avantTerme, droiteTerme;
        if (x != 0) {
            // With d = (1, 0), right is (0, -1): the X call gives no sideways part and the Y call
            // gives -s * v.Y * ft.
            avantTerme = s * d.X * v.X * ft;
            droiteTerme = s * d.Y * v.X * ft;
        } else {
            avantTerme = s * d.Y * v.Y * ft;
            droiteTerme = -s * d.X * v.Y * ft;
        }
        const int demandes = gauche + droite + avant + arriere;
        // Opposite flags cancel out, so forward, back and right together amount to right alone at
        // full speed. What remains for the other branch is exactly one flag from each pair.
        const bool droit = (avant && arriere) || (gauche && droite) || demandes < 2;
        double delta;
        if (droit) {
            delta = (avant ? avantTerme : 0) - (arriere ? avantTerme : 0) + (droite ? droiteTerme : 0) -
                    (gauche ? droiteTerme : 0);
        } else {
            // Dividing by the root of 2 keeps a diagonal as fast as a straight line. With d =
            // (0.6, 0.8), speed 0.1, and s and ft at 1, forward and right give (0.06 + 0.08) /
            // 1.414 = 0.099 on X and (0.08 - 0.06) / 1.414 = 0.014 on Y, a step of length 0.1.
            delta = ((avant ? avantTerme : -avantTerme) + (droite ? droiteTerme : -droiteTerme)) / std::sqrt(2.0);
        }
        if (x != 0)
            m_position.X += delta;
        else
            m_position.Y += delta;
    }

    if (z == 0)
        return;
    // Vertical step of objects under gravity, with v.Z as applyGravity left it, negative while
    // falling.
    if (m_physik && !m_fly && !m_strongest) {
        if (quatre) {
            // Birds scale the step by their direction's Z, so they can hold their height; other
            // objects take the full vertical speed.
            const std::string espece = specificString(1);
            if (espece == "bird" || espece == "angrybird")
                m_position.Z += s * d.Z * v.Z * ft;
            else
                m_position.Z += s * v.Z * ft;
        } else if (!m_aggrip) {
            // Not applied while hanging on a ledge, or the object would slide off it.
            m_position.Z += s * v.Z * ft;
        }
    } else if (m_fly) {
        // A flying physical object follows its direction's Z; any other flyer rises and sinks with
        // flags 4 and 5, and both together cancel.
        if (m_physik) {
            m_position.Z += s * d.Z * v.Z * ft;
        } else {
            if (nextmove[4])
                m_position.Z += s * v.Z * ft;
            if (nextmove[5])
                m_position.Z -= s * v.Z * ft;
        }
    }
}

void Objet::applyGravity()
{
    if (!m_physik || m_freez)
        return;
    // The fall builds up in two stages and stops near -0.4. With ft at 1 and a start from rest,
    // about 24 calls reach -0.2 and about 48 more, at half the rate, reach -0.4. This limits how
    // far one step can carry a falling object.
    if (m_vitesse.Z > -0.2)
        m_vitesse.Z -= ft / 120;
    else if (m_vitesse.Z > -0.4)
        m_vitesse.Z -= ft / 240;
}

void Objet::atterir(std::string ou)
{
    m_inair = false;
    m_ejecte = false;
    // Landing ends the jump or throw for any object, but damage applies only to destructible ones
    // that land on "terre".
    if (ou != "terre" || !m_destructible)
        return;
    // applyGravity stops at about this speed, so a shorter fall costs nothing.
    if (m_vitesse.Z <= -0.4)
        perdreVie(1);
    // Takes whatever life is left after the fall damage: from 3, a hard landing leaves 2, and this
    // brings it to 0.
    if (m_destroycol)
        perdreVie(getVie());
}

void Objet::ejecter(Vector3D from)
{
    // With this flag set, setDirecteur does nothing, so the direction below is written to the
    // member directly.
    m_ejecte = true;
    Vector3D horizontal = m_position - from;
    horizontal.Z = 0;
    // A point straight above or below leaves the horizontal part at zero.
    horizontal.normalize();
    m_directeur = horizontal + Vector3D(0, 0, 0.5);
    // The upward speed replaces the current one, so a falling object is thrown as high as one at
    // rest.
    m_vitesse.Z = 0.15;
}

void Objet::rotate()
{
    // The same angle is added on all three axes: with m_rz = 4 and ft = 1, 0.04 degrees per call.
    const double pas = m_rz * ft / 100;
    m_rotation += Vector3D(pas, pas, pas);
}

bool Objet::collisionEnBoite() const { return genreEnBoite(m_type.genre()); }

bool Objet::collision(Objet* o)
{
    if (o == nullptr || o == this || !m_active || !o->m_active)
        return false;
    const Genre t = m_type.genre();
    const Genre u = o->m_type.genre();
    // Composite objects and slopes run their own test, so the call is turned round. Checking that
    // this object is not of the same genre keeps two of them from handing the call back and forth
    // without end.
    if (u == Genre::LDC && t != Genre::LDC && (!m_fly || sculpture == "fireball") && !o->m_fly)
        return o->collision(this);
    if (u == Genre::Pente && t != Genre::Pente)
        return o->collision(this);
    if (t == Genre::Pente) {
        // A slope without a surface touches nothing.
        if (!tr)
            return false;
        // Slopes test the other object's drawn size, not its collision size; a move that isn't
        // okay counts as contact.
        Solide s;
        s.setPos(o->m_position);
        s.setTaille(o->m_taille);
        return !tr->move_okay(s);
    }
    const auto heroOrMonster = [](Genre g) { return g == Genre::Heros || g == Genre::Monstre; };
    if (t == Genre::Heros && u == Genre::Heros)
        return false;
    // The camera passes through heroes and monsters, whichever side makes the call.
    if ((t == Genre::Camera && heroOrMonster(u)) || (u == Genre::Camera && heroOrMonster(t)))
        return false;
    // A rock against the hero is a test of two spheres. The rock's radius of 1.5 times its
    // half-size is the one display() draws: with both half-sizes at 0.5, they touch below a
    // distance of 1.25.
    if (u == Genre::Rock && t == Genre::Heros)
        return distance2V(m_position, o->m_position) < 1.5 * o->m_taille.X + m_taille.X;
    if (t == Genre::Rock && u == Genre::Heros)
        return distance2V(m_position, o->m_position) < 1.5 * m_taille.X + o->m_taille.X;
    // A block answering true to specificBool(2) brings its own test, specificBool(3). If both
    // blocks do, this line is skipped and the next one decides. The base class answers false, so
    // plain blocks go on to the box test.
    if (u == Genre::Block && o->specificBool(2) && !(t == Genre::Block && specificBool(2)))
        return o->specificBool(3, this);
    if (t == Genre::Block && specificBool(2) && !m_physik)
        return specificBool(3, o);

    // X and Y are the centre of a box but Z is its bottom, hence the plain half-sizes across and
    // twice the half-size upwards. The comparisons are strict, so touching is not a collision: a
    // box with bottom 0 and half-size 0.5 has its top at 1, and another with its bottom at 1 rests
    // on it freely.
    const Vector3D& a = m_position;
    const Vector3D& ta = m_taille_col;
    const Vector3D& b = o->m_position;
    const Vector3D& tb = o->m_taille_col;
    return a.X - ta.X < b.X + tb.X && b.X - tb.X < a.X + ta.X && a.Y - ta.Y < b.Y + tb.Y &&
           b.Y - tb.Y < a.Y + ta.Y && b.Z < a.Z + 2 * ta.Z && a.Z < b.Z + 2 * tb.Z;
}

// ---- Drawing ---------------------------------------------------------------------------------

namespace {

void rotations(const Vector3D& r)
{
    // Angles are in degrees. OpenGL applies the last call to the vertices first, so the turn about
    // Z comes before Y and X; changing the order changes how tilted objects look.
    glRotated(r.X, 1, 0, 0);
    glRotated(r.Y, 0, 1, 0);
    glRotated(r.Z, 0, 0, 1);
}

// A box of half-sizes t centred on the current origin, faces +y, +x, -y, -x,
// +z, -z with outward normals. With repeat the texture repeats once per unit
// of length, otherwise each face is mapped once.
void boite(const Vector3D& t, bool repeat)
{
    const double x = t.X, y = t.Y, z = t.Z;
    // The sizes are halves: with repeat, a half-size of 2 gives 4, so the texture is laid four
    // times along that side.
    const double ux = repeat ? 2 * x : 1, uy = repeat ? 2 * y : 1, uz = repeat ? 2 * z : 1;
    glBegin(GL_QUADS);
    // +y
    glNormal3d(0, 1, 0);
    glTexCoord2d(0, 0);
    glVertex3d(x, y, -z);
    glTexCoord2d(ux, 0);
    glVertex3d(-x, y, -z);
    glTexCoord2d(ux, uz);
    glVertex3d(-x, y, z);
    glTexCoord2d(0, uz);
    glVertex3d(x, y, z);
    // +x
    glNormal3d(1, 0, 0);
    glTexCoord2d(0, 0);
    glVertex3d(x, -y, -z);
    glTexCoord2d(uy, 0);
    glVertex3d(x, y, -z);
    glTexCoord2d(uy, uz);
    glVertex3d(x, y, z);
    glTexCoord2d(0, uz);
    glVertex3d(x, -y, z);
    // -y
    glNormal3d(0, -1, 0);
    glTexCoord2d(0, 0);
    glVertex3d(-x, -y, -z);
    glTexCoord2d(ux, 0);
    glVertex3d(x, -y, -z);
    glTexCoord2d(ux, uz);
    glVertex3d(x, -y, z);
    glTexCoord2d(0, uz);
    glVertex3d(-x, -y, z);
    // -x
    glNormal3d(-1, 0, 0);
    glTexCoord2d(0, 0);
    glVertex3d(-x, y, -z);
    glTexCoord2d(uy, 0);
    glVertex3d(-x, -y, -z);
    glTexCoord2d(uy, uz);
    glVertex3d(-x, -y, z);
    glTexCoord2d(0, uz);
    glVertex3d(-x, y, z);
    // +z
    glNormal3d(0, 0, 1);
    glTexCoord2d(0, 0);
    glVertex3d(-x, -y, z);
    glTexCoord2d(ux, 0);
    glVertex3d(x, -y, z);
    glTexCoord2d(ux, uy);
    glVertex3d(x, y, z);
    glTexCoord2d(0, uy);
    glVertex3d(-x, y, z);
    // -z
    glNormal3d(0, 0, -1);
    glTexCoord2d(0, 0);
    glVertex3d(-x, y, -z);
    glTexCoord2d(ux, 0);
    glVertex3d(x, y, -z);
    glTexCoord2d(ux, uy);
    glVertex3d(x, -y, -z);
    glTexCoord2d(0, uy);
    glVertex3d(-x, -y, -z);
    glEnd();
}

void cylindre(double bas, double haut, double hauteur, int tranches, int piles)
{
    // Draws from the current origin up along +Z, with both ends open. GLU can return null when
    // memory runs out, and then nothing is drawn.
    GLUquadric* q = gluNewQuadric();
    if (!q)
        return;
    // Quadrics produce no texture coordinates unless asked.
    gluQuadricTexture(q, GL_TRUE);
    gluCylinder(q, bas, haut, hauteur, tranches, piles);
    gluDeleteQuadric(q);
}

} // namespace

void Objet::display()
{
    // A flying object is drawn even when inactive or hidden; when hidden it appears as the
    // see-through ghost set up by noDessin.
    if (!((m_active && m_dessin) || m_fly))
        return;
    if (m_texture)
        m_texture->bind(false);
    if (!m_dessin)
        noDessin();

    const Vector3D& p = m_position;
    const Vector3D& t = m_taille;
    const std::string& type = m_type;
    if (type == "decor") {
        if (mesh) {
            glPushMatrix();
            // The position is the bottom of the object, so it is raised by its half-height to turn
            // about its middle.
            glTranslated(p.X, p.Y, p.Z + t.Z);
            rotations(m_rotation);
            glRotated(m_rz, 0, 0, 1);
            glScaled(scale_mesh, scale_mesh, scale_mesh);
            mesh->draw();
            glPopMatrix();
        }
    } else if (type == "rock") {
        glPushMatrix();
        glTranslated(p.X, p.Y, p.Z + t.Z / 2);
        rotations(m_rotation);
        GLUquadric* q = gluNewQuadric();
        if (q) {
            gluQuadricTexture(q, GL_TRUE);
            // This radius has to stay equal to the one used against the hero in collision().
            gluSphere(q, 1.5 * t.X, 5, 5);
            gluDeleteQuadric(q);
        }
        glPopMatrix();
    } else if (type == "block" || type == "eau" || type == "ambient") {
        glPushMatrix();
        glTranslated(p.X, p.Y, p.Z + t.Z);
        rotations(m_rotation);
        // An "ambient" box shows its texture once per face, whatever its size; the others tile it.
        boite(t, type != "ambient");
        glPopMatrix();
    } else if (type == "cylindre" || type == "cone") {
        glPushMatrix();
        glTranslated(p.X, p.Y, p.Z);
        // A top radius of 0 turns the cylinder into a cone. Five slices give it five flat sides.
        cylindre(t.X, type == "cone" ? 0 : t.X, 2 * t.Z, 5, 5);
        glPopMatrix();
    } else if (type == "switch") {
        glPushMatrix();
        glTranslated(p.X, p.Y, p.Z);
        cylindre(t.X, t.X, t.X, 20, 20);
        glTranslated(0, 0, t.Z);
        GLUquadric* q = gluNewQuadric();
        if (q) {
            gluQuadricTexture(q, GL_TRUE);
            // The disk closes the open top of the cylinder.
            gluDisk(q, 0, t.X, 20, 20);
            gluDeleteQuadric(q);
        }
        glPopMatrix();
    } else if (type == "bonus") {
        // A bonus whose specificString(0) is "gauntlet" is not drawn here, even if it has a mesh.
        if (specificString(0) != "gauntlet" && mesh) {
            glPushMatrix();
            glTranslated(p.X, p.Y, p.Z + t.Z);
            rotations(m_rotation);
            glScaled(scale_mesh, scale_mesh, scale_mesh);
            mesh->draw();
            glPopMatrix();
        }
    } else if (type == "pente") {
        if (tr)
            tr->displayCase(false);
    }

    // Ends the blending that noDessin switched on, so that what is drawn next isn't added to the
    // picture behind it.
    if (!m_dessin)
        glDisable(GL_BLEND);
}

void Objet::displayBox()
{
    // With texture or lighting on, the plain red would be tinted or shaded. Both are switched on
    // again at the end, whatever their state before the call.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor3ub(255, 0, 0);
    const Vector3D c = m_position + Vector3D(0, 0, m_taille.Z);
    const Vector3D& t = m_taille;
    const double xs[2] = {c.X - t.X, c.X + t.X};
    const double ys[2] = {c.Y - t.Y, c.Y + t.Y};
    const double zs[2] = {c.Z - t.Z, c.Z + t.Z};
    glBegin(GL_LINES);
    // Each pass draws one edge along each axis, so four passes give the 12 edges of the box. It
    // shows the upright box of m_taille, without the rotation.
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            glVertex3d(xs[0], ys[a], zs[b]);
            glVertex3d(xs[1], ys[a], zs[b]);
            glVertex3d(xs[a], ys[0], zs[b]);
            glVertex3d(xs[a], ys[1], zs[b]);
            glVertex3d(xs[a], ys[b], zs[0]);
            glVertex3d(xs[a], ys[b], zs[1]);
        }
    glEnd();
    glColor3ub(255, 255, 255);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
}

void Objet::noDessin()
{
    glEnable(GL_BLEND);
    // Additive blending: the colour, weighted by alpha 100 out of 255, is added to what is already
    // there, so the ghost brightens the scene and hides nothing.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4ub(255, 255, 255, 100);
}

void Objet::iniOmbre()
{
    // Copies of the object share the shadow; the last one to go frees it.
    auto ombre = std::make_shared<Ombre>();
    if (gtext) {
        // The texture is added to the store before it is asked for. Without a store the shadow has
        // no texture.
        gtext->addTexture("data/textures/ombre.png");
        ombre->setTexture(gtext->getTexture("data/textures/ombre.png"));
    }
    ombre->setParent(this);
    m_ombre = ombre;
}

bool Objet::getStatic() const
{
    // The tests run in order and the first that applies decides: physics, then the genres and
    // flags that rule an object out, then rocks, and last the pushable and flying flags.
    if (m_physik)
        return false;
    const Genre t = m_type.genre();
    if (t == Genre::LDC || t == Genre::Canon || t == Genre::Cylindre || t == Genre::Cone || t == Genre::Porte ||
        t == Genre::Well || m_destructible)
        return false;
    if (disactivate || t == Genre::Eau || t == Genre::Switch || t == Genre::Herbe || !m_static)
        return false;
    // Rocks are settled before m_mov and m_fly are looked at, so a pushable rock still counts as
    // static.
    if (t == Genre::Rock)
        return true;
    return t != Genre::Monstre && t != Genre::Heros && t != Genre::Bonus && !m_mov && !m_fly;
}

// ---- Editor panel ------------------------------------------------------------------------------

void Objet::setButtons(std::vector<Bouton>* v, bool clear)
{
    if (!v)
        return;
    if (clear)
        v->clear();
    const auto bouton = [](const std::string& label, double x, double y) {
        Bouton b;
        b.texte = label;
        b.m_x = x;
        b.m_y = y;
        return b;
    };
    const auto drapeau = [&](const std::string& label, bool valeur, double x, double y) {
        Bouton b = bouton(label, x, y);
        // The value follows the label in the button's text. checkClicks finds the button by that
        // label, so the wording must be the same in both places.
        b.addAuTexte(valeur ? 1 : 0, true);
        v->push_back(b);
    };
    const auto vecteur = [&](const std::string& label, Vector3D* membre, double y) {
        Bouton b = bouton(label, 0.1, y);
        b.needwhat = "vector";
        // The button holds the address of the member itself, so the panel must not be used after
        // the object is destroyed.
        b.vec_change = membre;
        b.addAuTexte(*membre, true);
        v->push_back(b);
    };

    v->push_back(bouton(m_type, -0.5, 0.9));
    Bouton id = bouton("id: ", 0.1, 0.8);
    id.addAuTexte(std::to_string(m_id), true);
    v->push_back(id);
    vecteur("position: ", &m_position, 0.75);
    vecteur("taille: ", &m_taille, 0.7);
    drapeau("physique: ", m_physik, 0.1, 0.65);
    drapeau("poussable: ", m_mov, 0.1, 0.6);
    drapeau("bloque: ", m_block, 0.1, 0.55);
    Bouton texture = bouton("texture: ", 0.1, 0.5);
    texture.addAuTexte(m_texture ? m_texture->getChemin() : std::string("N/A"), true);
    v->push_back(texture);
    vecteur("rotation: ", &m_rotation, 0.45);
    drapeau("dessin: ", m_dessin, 0.1, 0.4);
    drapeau("strongest: ", m_strongest, 0.7, 0.8);

    // The OK button goes just under the lowest one, including those already in the list when clear
    // is false. With the buttons above alone, the lowest is at 0.4 and OK lands at 0.35.
    double plusBas = 1.0;
    for (const Bouton& b : *v)
        plusBas = std::min(plusBas, b.m_y);
    v->push_back(bouton("OK", -0.5, plusBas - 0.05));
}

void Objet::checkClicks(std::vector<Bouton>* v, unsigned int id)
{
    // The id is an index into the list; being unsigned, it needs only the upper check.
    if (!v || id >= v->size())
        return;
    Bouton& b = (*v)[id];
    // Links each label to the flag it switches. A new flag button in setButtons needs an entry
    // here to react to clicks.
    const struct
    {
        const char* label;
        bool* drapeau;
    } bascules[] = {
        {"physique: ", &m_physik}, {"poussable: ", &m_mov},         {"bloque: ", &m_block},
        {"dessin: ", &m_dessin},   {"strongest: ", &m_strongest},
    };
    for (const auto& bascule : bascules) {
        if (b.texte.find(bascule.label) == std::string::npos)
            continue;
        *bascule.drapeau = !*bascule.drapeau;
        // The text starts again from the label, because it still contains the old value.
        b.texte = bascule.label;
        b.addAuTexte(*bascule.drapeau ? 1 : 0, true);
        return;
    }
}

// ---- Object record ---------------------------------------------------------------------------

bool Objet::ressembleACle(const std::string& token)
{
    // The length test lets a lone ":" or "!" pass as a value.
    return token.size() > 1 && (token.back() == ':' || token.back() == '!');
}

bool Objet::lireNombre(TokenReader& in, const std::string& key, double& v)
{
    // Peeking first keeps a forgotten value from swallowing the next key: in "x: y: 3" the error
    // is reported for x, and y is still read.
    const std::string token = in.peek();
    if (token.empty() || token == "@" || ressembleACle(token)) {
        in.report("missing value for \"" + key + "\"");
        return false;
    }
    if (in.nextDouble(v))
        return true;
    std::string bad;
    // The bad word is taken here, so that reading goes on after it and doesn't treat it as a key.
    in.next(bad);
    in.report("\"" + printable(bad) + "\" is not a number for \"" + key + "\"; skipped");
    return false;
}

bool Objet::lireEntier(TokenReader& in, const std::string& key, int& v)
{
    double d = 0;
    if (!lireNombre(in, key, d))
        return false;
    // Checked before the cast, because converting a double outside the range of int is undefined
    // in C++. Fractions are cut towards zero: 3.7 gives 3 and -3.7 gives -3. On failure v keeps
    // its value.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
        in.report("value out of range for \"" + key + "\"; skipped");
        return false;
    }
    v = static_cast<int>(d);
    return true;
}

bool Objet::lireChemin(TokenReader& in, const std::string& key, std::string& v)
{
    const std::string token = in.peek();
    // A path ending in ":" or "!" is taken for a key and reported as missing.
    if (token.empty() || token == "@" || ressembleACle(token)) {
        in.report("missing path for \"" + key + "\"");
        return false;
    }
    in.next(v);
    return true;
}

void Objet::readObj(TokenReader& in)
{
    std::string token;
    std::string key;
    m_md2Ouvert = false;
    // Each pass handles the key read by the previous one, then fetches the next token. For "x: 3
    // mov: 1 @", the first pass only fetches "x:", the second takes 3 and fetches "mov:", the
    // third takes 1 and fetches "@", which ends the loop. That "@" is used up, so the next token
    // in the stream names the following record. The end of the file also stops the loop.
    while (token != "@") {
        // An empty key (the start, or a value of a key of another kind) does nothing.
        if (!key.empty() && !lireCleCommune(in, key) && ressembleACle(token))
            in.report("unknown key \"" + printable(token) + "\" for \"" + m_type.nom() + "\"; skipped");
        if (!in.next(token))
            break;
        key = token.substr(0, token.size() - 1);
    }
    // The object's age counts from the end of its record, not from its construction.
    alivesince.reset();
}

bool Objet::lireCleCommune(TokenReader& in, const std::string& key)
{
    // The test asks for a value inside the range instead of one outside it, so a NaN, for which
    // every comparison fails, is refused as well.
    const auto borne = [&in, &key](double v, double lo, double hi) {
        if (v >= lo && v <= hi)
            return true;
        in.report("value out of range for \"" + key + "\"; skipped");
        return false;
    };
    // Any non-zero number means true; a missing or bad value leaves the flag alone.
    const auto flag = [&](bool& member) {
        int i = 0;
        if (lireEntier(in, key, i))
            member = i != 0;
    };
    const auto coordonnee = [&](double& member) {
        double v = 0;
        if (lireNombre(in, key, v) && borne(v, -kMaxCoord, kMaxCoord))
            member = v;
    };
    // Tells the caller whether the size changed, because setTaille has to run afterwards to bring
    // the collision size, or a slope's own dimensions, into line.
    const auto demiTaille = [&](double& member) {
        double v = 0;
        if (!lireNombre(in, key, v) || !borne(v, 0, kMaxHalfSize))
            return false;
        member = v;
        return true;
    };

    if (key == "id") {
        double v = 0;
        if (lireNombre(in, key, v) && borne(v, 0, std::numeric_limits<unsigned int>::max()))
            m_id = static_cast<unsigned int>(v);
    } else if (key == "x") {
        coordonnee(m_position.X);
    } else if (key == "y") {
        coordonnee(m_position.Y);
    } else if (key == "z") {
        coordonnee(m_position.Z);
    } else if (key == "t") {
        double v = 0;
        if (lireNombre(in, key, v) && borne(v, 0, kMaxHalfSize))
            setTaille(v);
    } else if (key == "tx") {
        // Round shapes can't be stretched on one axis: "tx: 2" makes a rock 2, 2, 2 and a cone 2,
        // 2 with its height unchanged.
        if (demiTaille(m_taille.X)) {
            if (m_type == "rock")
                setTaille(Vector3D(m_taille.X, m_taille.X, m_taille.X));
            else if (m_type == "cylindre" || m_type == "cone")
                setTaille(Vector3D(m_taille.X, m_taille.X, m_taille.Z));
            setTaille(m_taille);
        }
    } else if (key == "ty") {
        if (demiTaille(m_taille.Y))
            setTaille(m_taille);
    } else if (key == "tz") {
        if (demiTaille(m_taille.Z))
            setTaille(m_taille);
    } else if (key == "rx") {
        coordonnee(m_rotation.X);
    } else if (key == "ry") {
        coordonnee(m_rotation.Y);
    } else if (key == "rz") {
        double v = 0;
        if (lireNombre(in, key, v) && borne(v, -kMaxCoord, kMaxCoord)) {
            // One key feeds both the fixed angle and m_rz, the tumbling speed used by rotate().
            m_rotation.Z = v;
            m_rz = v;
        }
    } else if (key == "p") {
        flag(m_physik);
    } else if (key == "text") {
        std::string chemin;
        // A path refused by checkPath leaves the current texture in place.
        if (lireChemin(in, key, chemin) && in.checkPath(chemin, "data/"))
            chargerTexture(chemin);
    } else if (key == "dessin") {
        flag(m_dessin);
    } else if (key == "mov") {
        flag(m_mov);
    } else if (key == "block") {
        flag(m_block);
    } else if (key == "destr") {
        flag(m_destructible);
    } else if (key == "vie") {
        double v = 0;
        if (lireNombre(in, key, v) && borne(v, -kMaxLife, kMaxLife))
            setVie(static_cast<int>(v));
    } else if (key == "dialog") {
        lireEntier(in, key, dialog);
    } else if (key == "disactivate") {
        // Written with "!" in the file, so there is no value to read.
        disactivate = true;
    } else if (key == "m") {
        std::string chemin;
        if (lireChemin(in, key, chemin) && in.checkPath(chemin, "data/"))
            chargerMesh(chemin);
    } else if (key == "scale_mesh") {
        double v = 0;
        if (lireNombre(in, key, v) && borne(v, -kMaxScale, kMaxScale))
            setScaleMesh(v);
    } else if (key == "md2") {
        std::string chemin;
        // Comparing the part count before and after shows whether a part was really added. It
        // isn't for "md2: 0", a refused path or a missing model store, and a "tmd2" that follows
        // would then land on the part before.
        const int avant = emd2.size();
        if (lireChemin(in, key, chemin) && chemin != "0" && in.checkPath(chemin, "data/"))
            chargerMD2(chemin);
        m_md2Ouvert = emd2.size() > avant;
    } else if (key == "tmd2") {
        // The texture of the part its "md2" key just added; none after "md2: 0".
        std::string chemin;
        if (lireChemin(in, key, chemin) && m_md2Ouvert && in.checkPath(chemin, "data/"))
            chargerTextureMD2(chemin);
        // One texture per part: a second "tmd2" in a row is read and ignored.
        m_md2Ouvert = false;
    } else if (key == "destination") {
        std::string chemin;
        // Stricter than the other paths: a destination has to lie among the maps.
        if (lireChemin(in, key, chemin) && in.checkPath(chemin, "data/maps/"))
            destimap = chemin;
    } else if (key == "dx") {
        coordonnee(destination.X);
    } else if (key == "dy") {
        coordonnee(destination.Y);
    } else if (key == "dz") {
        coordonnee(destination.Z);
    } else if (key == "crz") {
        lireEntier(in, key, rotacam);
    } else if (key == "cible") {
        double v = 0;
        if (lireNombre(in, key, v) && borne(v, 0, std::numeric_limits<int>::max()))
            setIDc(static_cast<unsigned int>(v));
    } else if (key == "strongest") {
        m_strongest = true;
    } else if (key == "win") {
        flag(win);
    } else if (key == "damage") {
        lireEntier(in, key, m_damage);
    } else if (key == "destroycol") {
        flag(m_destroycol);
    } else if (key == "sprite") {
        std::string chemin;
        if (lireChemin(in, key, chemin) && in.checkPath(chemin, "data/"))
            chargerSprite(chemin);
    } else {
    // Tells readObj that the key is not known here, which it reports if the token had the form of
    // a key.
    return false;
    }
    return true;
}

namespace {

// One key and its value on the record line.
void ecrireCle(std::ostream& l, const char* key, const std::string& value) { l << ' ' << key << ": " << value; }

// A path is one token of the record: a value holding a blank (typed in the
// editor) is cut there, so that the rest cannot be read as keys.
std::string unJeton(const char* key, const std::string& valeur)
{
    // For example, "my wall.png" is written as "my". A value that starts with a blank becomes
    // empty, and ecrireObj then leaves the key out.
    const std::size_t blanc = valeur.find_first_of(" \t\r\n\v\f");
    if (blanc == std::string::npos)
        return valeur;
    std::cerr << "\"" << key << "\" value \"" << printable(valeur) << "\" holds a blank; written up to it" << std::endl;
    return valeur.substr(0, blanc);
}

} // namespace

std::string Objet::texteNombre(double v)
{
    // The default stream form keeps six significant digits, so 123456.7 is saved as 123457.
    std::ostringstream s;
    s << v;
    return s.str();
}

void Objet::ecrireEntete(std::ostream& l, const Vector3D& taille, bool cap) const
{
    const auto nombre = texteNombre;
    l << "@ " << m_type << ":";
    // Zero values are left out here and below; a key missing from the record leaves the reader's
    // starting value in place.
    if (m_id != 0)
        ecrireCle(l, "id", std::to_string(m_id));
    if (m_position.X != 0)
        ecrireCle(l, "x", nombre(m_position.X));
    if (m_position.Y != 0)
        ecrireCle(l, "y", nombre(m_position.Y));
    if (m_position.Z != 0)
        ecrireCle(l, "z", nombre(m_position.Z));
    // Equal sizes need a single key, written even at 0.5. Otherwise each axis that differs from
    // 0.5 gets its own: (0.5, 0.5, 2) gives just "tz: 2". The order counts when reading, as "tx"
    // may also set Y and Z and the later keys then correct them.
    if (taille.X == taille.Y && taille.Y == taille.Z) {
        ecrireCle(l, "t", nombre(taille.X));
    } else {
        if (taille.X != 0.5)
            ecrireCle(l, "tx", nombre(taille.X));
        if (taille.Y != 0.5)
            ecrireCle(l, "ty", nombre(taille.Y));
        if (taille.Z != 0.5)
            ecrireCle(l, "tz", nombre(taille.Z));
    }
    if (m_rotation.X != 0)
        ecrireCle(l, "rx", nombre(m_rotation.X));
    if (m_rotation.Y != 0)
        ecrireCle(l, "ry", nombre(m_rotation.Y));
    // The file has one "rz" key for two fields, so the fixed angle comes first and m_rz is written
    // in its place only when cap asks for it.
    if (m_rotation.Z != 0)
        ecrireCle(l, "rz", nombre(m_rotation.Z));
    else if (cap && m_rz != 0)
        ecrireCle(l, "rz", nombre(m_rz));
    if (m_physik)
        ecrireCle(l, "p", "1");
}

void Objet::ecrireBascules(std::ostream& l) const
{
    // A flag appears only when it differs from a drawn, fixed, blocking, indestructible object.
    if (!m_dessin)
        ecrireCle(l, "dessin", "0");
    if (m_mov)
        ecrireCle(l, "mov", "1");
    if (!m_block)
        ecrireCle(l, "block", "0");
    if (m_destructible)
        ecrireCle(l, "destr", "1");
}

void Objet::ecrireArrivee(std::ostream& l) const
{
    // The three go together whenever one is set, so (12, 0, 3) survives a save.
    if (destination.X != 0 || destination.Y != 0 || destination.Z != 0) {
        ecrireCle(l, "dx", texteNombre(destination.X));
        ecrireCle(l, "dy", texteNombre(destination.Y));
        ecrireCle(l, "dz", texteNombre(destination.Z));
    }
    // -1 stands for no camera angle, so 0 is a real value and is written.
    if (rotacam != -1)
        ecrireCle(l, "crz", std::to_string(rotacam));
    if (m_idc != 0)
        ecrireCle(l, "cible", std::to_string(m_idc));
}

std::string Objet::ecrireObj()
{
    std::ostringstream l;
    const auto nombre = texteNombre;
    const auto item = [&l](const char* key, const std::string& value) { ecrireCle(l, key, value); };
    const auto chemin = [&](const char* key, const std::string& value) {
        const std::string jeton = unJeton(key, value);
        if (!jeton.empty())
            item(key, jeton);
    };
    // The line carries no closing "@" and no line end; whoever writes the file adds what follows.
    ecrireEntete(l, m_taille);
    const std::string texture = cheminTexture();
    if (!texture.empty())
        chemin("text", texture);
    ecrireBascules(l);
    // Compared with the object's default life, not with 0, so an object saved at 0 life keeps it.
    if (m_vie != m_vieDefaut)
        item("vie", nombre(m_vie));
    if (dialog != -1)
        item("dialog", std::to_string(dialog));
    // The trailing blank keeps the flag apart from whatever is written next.
    if (disactivate)
        l << " disactivate! ";
    const std::string cheminMesh = cheminDuMesh();
    if (!cheminMesh.empty())
        chemin("m", cheminMesh);
    // Written before the MD2 parts, because chargerMD2 passes the current scale to each part as it
    // is read.
    if (scale_mesh != 1)
        item("scale_mesh", nombre(scale_mesh));
    // The parts come back as ready-made text with their own keys, so they don't go through the
    // blank check used for the other paths.
    l << partiesMD2();
    if (!destimap.empty())
        chemin("destination", destimap);
    ecrireArrivee(l);
    if (m_strongest)
        l << " strongest! ";
    // The keys below are read by every object; writing them keeps a win
    // trigger, a damage value, a projectile flag or a sprite through a save.
    if (win)
        item("win", "1");
    if (m_damage != 0)
        item("damage", std::to_string(m_damage));
    if (m_destroycol)
        item("destroycol", "1");
    const std::string cheminSprite = cheminDuSprite();
    if (!cheminSprite.empty())
        chemin("sprite", cheminSprite);
    return l.str();
}

// ---- Resources named by the record --------------------------------------------------------

void Objet::chargerTexture(const std::string& chemin)
{
    // Without a texture store the key has been read but changes nothing.
    if (!gtext)
        return;
    gtext->addTexture(chemin);
    setTexture(gtext->getTexture(chemin));
}

void Objet::chargerMesh(const std::string& chemin)
{
    if (!models)
        return;
    models->addMesh(chemin);
    // The current scale is passed back in, because setMesh overwrites scale_mesh with its
    // argument.
    setMesh(models->getMesh(chemin), scale_mesh);
}

void Objet::chargerMD2(const std::string& chemin)
{
    if (!models)
        return;
    models->addMD2(chemin);
    // A "scale_mesh" key read later still reaches the parts, through setScaleMesh.
    addMD2(models->getMD2(chemin), scale_mesh);
}

void Objet::chargerTextureMD2(const std::string& chemin)
{
    if (!gtext)
        return;
    gtext->addTexture(chemin);
    // Applies to the part added last, which is why the "tmd2" key is accepted only straight after
    // a part was added.
    emd2.setLastMD2Text(gtext->getTexture(chemin));
}

void Objet::chargerSprite(const std::string& chemin)
{
    if (!models)
        return;
    models->addSprite(chemin);
    setSprite(models->getSprite(chemin));
}

// The path comes from the loaded resource, not from the text of the record. Empty means there is
// none, and ecrireObj then writes no key.
std::string Objet::cheminTexture() const { return m_texture ? m_texture->getChemin() : std::string(); }

std::string Objet::cheminDuMesh() const { return mesh ? mesh->getRepertoire() : std::string(); }

std::string Objet::partiesMD2() const
{
    std::ostringstream parties;
    emd2.write(&parties);
    return parties.str();
}

std::string Objet::cheminDuSprite() const { return sprite ? sprite->getChemin() : std::string(); }
