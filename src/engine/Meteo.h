#ifndef ORVANE_ENGINE_METEO_H
#define ORVANE_ENGINE_METEO_H

#include <string>
#include <vector>

#include "engine/Etoile.h"
#include "engine/Nuage.h"
#include "engine/Vector3D.h"

// One rain streak: its top and its length downwards.
struct goutte
{
    double x = 0, y = 0, z = 0;
    double longueur = 0;
};

// One named weather layer of a sky: "rainy", "cloudy" or "stars"; any other
// name is accepted and does nothing. Copies share the GL names; only clean()
// frees them.
class Meteo
{
public:
    void set(const std::string& s) { temps = s; }
    const std::string& getName() const { return temps; }
    void updateTime(double f) { ft = f; }
    void initialiser();
    // Clouds drift; other layers do nothing.
    void evoluer();
    // Draws around the player's position at the time of day mom; rain also falls.
    void dessiner(Vector3D position, const std::string& mom);
    void clean();

    // One frame of falling rain around the player's position. The first
    // frame after initialiser() first puts every drop around him.
    void fairePleuvoir(const Vector3D& position);
    // Puts a drop back at the top of the rain box around position.
    static void recycler(goutte& g, const Vector3D& position);

    const std::vector<goutte>& getGouttes() const { return gouttes; }
    const std::vector<Nuage>& getNuages() const { return nuages; }
    std::vector<Nuage>& nuagesModifiables() { return nuages; }
    const std::vector<Etoile>& getEtoiles() const { return etoiles; }
    bool hasStarList() const { return display_list != 0; }

private:
    bool ownsNames() const;
    // Puts every drop at the top of the rain box around position, once after
    // initialiser().
    void placerGouttes(const Vector3D& position);

    double ft = 0;
    std::string temps = "stars";
    unsigned int m_texture = 0;
    std::vector<goutte> gouttes;
    // The ends of the streaks in view, drawn in one call (kept from frame to frame).
    std::vector<float> m_traits;
    std::vector<Nuage> nuages;
    std::vector<Etoile> etoiles;
    unsigned int intensite = 0;
    double vitesse = 0;
    double inclinaison_x = 0, inclinaison_y = 0;
    int distance = 0;
    int champ_nuage = 0;
    int nombre_nuage = 0;
    Vector3D m_directeur;
    int nombre_etoiles = 0;
    unsigned int display_list = 0;
    unsigned generation = 0;  // GL context of m_texture and display_list
    bool gouttesAPlacer = false;  // the drops still wait for the player's position
};

#endif
