#ifndef ORVANE_ENGINE_EXPLOSION_H
#define ORVANE_ENGINE_EXPLOSION_H

#include <string>
#include <vector>

#include "engine/Vector3D.h"

class Gtexture;
class Texture;

// One particle of a burst: a small spinning triangle.
struct particule
{
    double vie = 0;       // 1.0 to 1.3 at birth, falling to 0
    Vector3D position;    // offset from the burst's drawing origin
    Vector3D vitesse;     // speed per axis
    Vector3D directeur;   // direction of flight, unit length
    Vector3D rotation;    // degrees about x, y and z
    double taille = 0;
};

// A short-lived typed cloud of particles that fly out from a point, spin and
// fade. Only eight kinds make particles.
class Explosion
{
public:
    virtual ~Explosion() = default;

    // The frame factor of this frame.
    virtual void updateTime(double fonction_temps) { ft = fonction_temps; }

    void setGtexture(Gtexture* gt) { gtext = gt; }
    void setTexture(Texture* t) { m_texture = t; }
    void initialiser(const std::string& type, double vitesse, Vector3D position, Vector3D taille, int temps,
                     unsigned int nombre_part, double tailleP);
    void update();
    void dessiner();

    bool getActive() const { return m_active; }
    const std::string& getType() const { return m_type; }
    Texture* getTexture() const { return m_texture; }
    const std::vector<particule>& getParticules() const { return particules; }

    // The picture a kind loads when no texture is set; empty for none.
    static std::string textureOf(const std::string& kind);
    static bool makesParticles(const std::string& kind);

private:
    double ft = 0;
    Gtexture* gtext = nullptr;
    Texture* m_texture = nullptr;
    bool m_active = false;
    std::string m_type = "explosion";
    Vector3D m_position;
    Vector3D m_taille;
    double m_vitesse = 1.0;
    int m_temps = 1;
    std::vector<particule> particules;
};

#endif
