#ifndef ORVANE_WORLD_OMBRE_H
#define ORVANE_WORLD_OMBRE_H

#include "engine/Vector3D.h"

class Grille;
class Objet;
class Texture;

// Blob shadow: one translucent textured square lying flat under its object.
class Ombre
{
public:
    Ombre() = default;
    virtual ~Ombre() = default;

    // Draws the shadow; one that has an object is first put under it.
    virtual void display();
    virtual void setPos(Vector3D pos) { m_position = pos; }
    virtual void setTaille(Vector3D t) { m_taille = t; }

    void setTexture(Texture* t) { m_texture = t; }
    void setParent(Objet* p) { parent = p; }
    Objet* getParent() const { return parent; }
    Vector3D getPos() const { return m_position; }
    Vector3D getTaille() const { return m_taille; }
    // The terrain the shadow falls on; display() looks for the ground in it.
    // Not owned; the owner of the grid sets it before drawing (null: none).
    void setSol(const Grille* sol) { m_sol = sol; }

    // Puts the square under the object: its x and y, its half-width and
    // half-depth, lifted a little against the ground. The height is that of
    // the ground below the object (the highest terrain surface or blocking
    // object's top at or under its base); without a grid, or with nothing
    // below, the object's own base height.
    void placer();

    // Height of the ground under (x, y) at or below pos.z in the grid: terrain
    // cells and the tops of active blocking objects other than sauf. False
    // when nothing lies below.
    static bool solSous(const Grille& grille, Vector3D pos, const Objet* sauf, double& hauteur);

    static constexpr double kLift = 0.02;

private:
    Objet* parent = nullptr;
    Texture* m_texture = nullptr;
    const Grille* m_sol = nullptr;
    Vector3D m_position;
    Vector3D m_taille{0.5, 0.5, 0};
};

#endif
