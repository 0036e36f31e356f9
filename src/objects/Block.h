#ifndef ORVANE_OBJECTS_BLOCK_H
#define ORVANE_OBJECTS_BLOCK_H

#include <string>
#include <vector>

#include "engine/GTemps.h"
#include "engine/Vector3D.h"
#include "world/Objet.h"

// The box levels are mostly built from (type "block"): a textured box that
// blocks, and through its options also a ledge the hero grabs, a barrier for
// monsters only, a destructible crate, a multiplayer spawn point, a trigger of
// the kill view, the holder of a sprite or the carrier of a built-in effect or
// model (its sculpture: "fireball", "shield", "teleport", "rocket", "tir").
// The game also makes blocks at run time: fireballs, the hero's shield and
// the boss rockets.
//
// A blocking block turned about one of its axes collides through slope
// pieces: plain objects of type "pente" holding one quadrilateral each, laid
// inside and around the turned box. That is how turned blocks serve as ramps,
// tilted floors and tilted walls. While it has them, the block's half-sizes
// are the bounding size of the pieces (which decides its collision buckets)
// and the size of its line is kept in m_taille_dessin for drawing and saving.
// The block owns its pieces. After its line was read they follow the block:
// a resize rebuilds them at once, a move or a turn when the collision code
// next asks for them (so a composite object that places its parts back and
// forth for each test does not rebuild them every time).
//
// Face index (hideFace, message codes 30-35 and 40-45, drawing order):
// 0 +y drawRight, 1 +x drawFront, 2 -y drawLeft, 3 -x drawBack, 4 top
// drawTop, 5 bottom drawBot.
class Block : public Objet
{
public:
    // At most this many slope pieces per block: a larger turned block keeps
    // its plain box and says so.
    static constexpr unsigned kMaxSlopes = 1024;

    Block();
    // The copy builds its own slope pieces.
    Block(const Block& o);
    Block& operator=(const Block&) = delete;
    ~Block() override;

    // A new size of a turned block is its drawn size; the pieces follow.
    void setTaille(double t) override;
    void setTaille(Vector3D t) override;
    // Called once per drawn frame.
    void display() override;
    // The plain box only (no sprite, sculpture, selection box, ghost look or
    // see-through picture): the sphere around the turned box and the grab line.
    bool sphereDessin(Vector3D& centre, double& rayon) const override;
    // The plain box without grab line, with some face shown: its faces
    // turned and placed in the world.
    bool quadsMonde(std::vector<SommetMonde>& quads, SommetMonde& reste) const override;
    // Takes the life only from a destructible block.
    void perdreVie(int valeur) override;
    // 0 ledge test for a touching hero, 1 the sprite faces o (the camera
    // probe), 30-35 draws one face inside the caller's GL_QUADS, 40-45 hides
    // or shows one face.
    void specific(Objet* o, int lequel) override;
    using Objet::specific;
    // 1 stops o (a monster barrier), 2 has slope pieces, 3 o touches a slope
    // piece, 4 multiplayer spawn point, 5 kill-view trigger.
    bool specificBool(int lequel, Objet* o = nullptr) override;
    // A turned block collides through its slope pieces.
    bool collisionEnBoite() const override { return !rotatedCollision; }
    // Reads the rest of a block's record up to and including the next "@".
    void readObj(TokenReader& in) override;
    std::string ecrireObj() override;
    void setButtons(std::vector<Bouton>* v, bool clear) override;
    void checkClicks(std::vector<Bouton>* v, unsigned int id) override;

    // Builds the slope pieces from the position, drawn size and rotation
    // (x first, then y, then z) and reports it on standard error.
    void calculTriangles();
    // Whether o touches one of the slope pieces (every piece is asked).
    bool collisionTriangles(Objet* o);

    // Face drawers: one normal and four textured vertices each, for a caller
    // that opened GL_QUADS and set the block's transform.
    void drawRight();
    void drawFront();
    void drawLeft();
    void drawBack();
    void drawTop();
    void drawBot();

    // One face as four vertices (x, y, z, s, t) relative to the box centre,
    // in drawing order, tiled when mosaic is not 0.
    struct Sommet
    {
        double x, y, z, s, t;
    };
    std::vector<Sommet> sommetsFace(int face, bool tiled) const;
    // The same into four places; false for a face index out of 0-5.
    bool coinsFace(int face, bool tiled, Sommet (&coins)[4]) const;
    // The half-size the block is drawn with.
    Vector3D tailleDessin() const;

    int getMosaic() const { return mosaic; }
    void setMosaic(int m) { mosaic = m; }
    bool getBlockmob() const { return blockmob; }
    void setBlockmob(bool b) { blockmob = b; }
    bool getAggrip() const { return aggrip; }
    void setAggrip(bool a) { aggrip = a; }
    int getAngleAggrip() const { return angle_aggrip; }
    void setAngleAggrip(int a) { angle_aggrip = a; }
    bool getHideFace(int face) const { return face >= 0 && face < 6 && hideFace[face]; }
    bool getRotatedCollision() const { return rotatedCollision; }
    const std::vector<Objet*>& getSlopes() const { return triangles; }
    Vector3D getTailleDessin() const { return m_taille_dessin; }
    bool getSpawn() const { return spawn; }
    void setSpawn(bool s) { spawn = s; }
    bool getKillCam() const { return killCam; }
    void setKillCam(bool k) { killCam = k; }
    bool getStaticFlag() const { return m_static; }

private:
    void drawFace(int face, bool tiled);
    void drawOrb(const Vector3D& t);
    void drawGlow(const Vector3D& t);
    // Frees the slope pieces; the half-sizes go back to the drawn size.
    void clearSlopes();
    // Builds the pieces when the block blocks and is turned; log prints the
    // build lines.
    void buildSlopes(bool log);
    // Rebuilds the pieces when the block moved, turned or was resized since
    // they were built (only for blocks read from a line).
    void followChanges();
    Objet* addSlope(const Vector3D corners[4]);
    bool orbSculpture() const { return sculpture == "fireball" || sculpture == "shield"; }

    int mosaic = 0;
    bool blockmob = false;
    bool aggrip = false;
    int angle_aggrip = 0;
    bool hideFace[6] = {false, false, false, false, false, false};
    // Set through setRotatedCollision only, which keeps the answer of
    // collisionEnBoite() in step for the collision scans.
    bool rotatedCollision = false;
    void setRotatedCollision(bool r)
    {
        rotatedCollision = r;
        m_reponseDeClasse.valeur = r ? 0 : 1;
    }
    std::vector<Objet*> triangles;
    Vector3D m_taille_dessin;
    bool spawn = false;
    GTemps lastparticle;
    bool killCam = false;

    // The block was read from a line: its pieces follow later changes.
    bool m_lu = false;
    // Place, rotation and half-sizes when the pieces were last built.
    Vector3D m_posConstruite;
    Vector3D m_rotaConstruite;
    Vector3D m_tailleConstruite;
    Vector3D m_dessinConstruit;
};

#endif
