#ifndef ORVANE_ENGINE_SPRITE_H
#define ORVANE_ENGINE_SPRITE_H

#include <string>
#include <vector>

#include "engine/GTemps.h"
#include "engine/Vector3D.h"

class Gtexture;
class Texture;

// An animated billboard: the ".png" pictures of one folder shown one after
// the other on a quad that can turn to face the camera. One sprite per
// folder, shared by every object that names the folder.
class Sprite
{
public:
    Sprite();
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Reads the folder (its path ends with "/"): every name holding ".png"
    // becomes a frame, in name order; the first frame shown is random.
    void loadSprite(const std::string& folder, Gtexture* gtext);
    // Next frame once 200 / speed ms have passed since the last change.
    void update();
    // Stores the camera position and turns the quad towards it.
    void setPositions(const Vector3D& camera, const Vector3D& position);
    // Draws the current frame at the current transform.
    void display();

    bool getGoRota() const { return goRota; }
    void setGoRota(bool b) { goRota = b; }
    void setTaille(const Vector3D& taille) { m_taille = taille; }
    const Vector3D& getTaille() const { return m_taille; }
    std::string getChemin() const { return m_chemin; }

    int frameCount() const { return static_cast<int>(m_frames.size()); }
    int getCurrentFrame() const { return m_current_frame; }
    Texture* getFrame(int i) const;
    double getAngleZ() const { return angleZ; }

private:
    std::vector<Texture*> m_frames;
    double m_vitesse = 2;
    int m_current_frame = 0;
    GTemps m_nextFrame;
    Vector3D m_taille{1, 1, 1};
    std::string m_chemin;
    Vector3D m_camerapos;
    double angleZ = 0;
    bool goRota = true;
};

#endif
