#ifndef ORVANE_WORLD_OMBRE_H
#define ORVANE_WORLD_OMBRE_H

#include "engine/Vector3D.h"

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

    // Puts the square under the object: its x and y, its base height, its
    // half-width and half-depth, lifted a little against the ground.
    void placer();

    static constexpr double kLift = 0.02;

private:
    Objet* parent = nullptr;
    Texture* m_texture = nullptr;
    Vector3D m_position;
    Vector3D m_taille{0.5, 0.5, 0};
};

#endif
