#ifndef ORVANE_ENGINE_NUAGE_H
#define ORVANE_ENGINE_NUAGE_H

#include <vector>

#include "engine/GTemps.h"
#include "engine/Vector3D.h"

// One sphere of a cloud, offset from the cloud's centre.
struct sphere_nuage
{
    int taille = 0;
    int x = 0, y = 0, z = 0;
    double rota = 0;  // degrees about the vertical axis
};

// A cloud made of spheres: drifts, fades out after a while, comes back to its
// starting point and fades in again.
class Nuage
{
public:
    Nuage();

    void initialiser();
    // Sets the position and the starting point.
    void setPos(Vector3D pos)
    {
        m_position = pos;
        m_pos_depart = pos;
    }
    void setDir(Vector3D dir) { m_directeur = dir; }
    void deplacer(double ft);
    void repop();
    void dessiner();
    // The sphere that holds the whole cloud as it is drawn now.
    void enveloppe(Vector3D& centre, double& rayon) const;
    // Frees the display list (when its GL context still exists) and the spheres.
    void clean();

    Vector3D getPos() const { return m_position; }
    Vector3D getDepart() const { return m_pos_depart; }
    Vector3D getDir() const { return m_directeur; }
    double getVie() const { return m_vie; }
    bool getRepoping() const { return m_repoping; }
    double getVitesse() const { return m_vitesse; }
    double getVitesseFade() const { return m_vitesse_fade; }
    int getTimeRepop() const { return timerepop; }
    void setTimeRepop(int ms) { timerepop = ms; }
    const std::vector<sphere_nuage>& getSpheres() const { return sph; }

    // Faces of a sphere across and along.
    static constexpr int kTranches = 5;
    // The cloud's spheres as one list of triangles about its centre, three
    // normals and three coordinates a corner (GL_N3F_V3F), wound outwards:
    // the whole cloud is sent in one draw.
    static std::vector<float> maillage(const std::vector<sphere_nuage>& spheres);

private:
    void freeList();

    Vector3D m_position;
    Vector3D m_pos_depart;
    Vector3D m_directeur;
    double m_vie = 1.0;
    bool m_repoping = false;
    double m_vitesse_fade = 0;
    double m_vitesse = 0;
    unsigned int nombre_sph;
    std::vector<sphere_nuage> sph;
    unsigned int display_list = 0;
    unsigned listGeneration = 0;
    GTemps nextrepop;
    int timerepop = 0;
};

#endif
