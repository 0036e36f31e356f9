#ifndef ORVANE_WORLD_CAMERA_H
#define ORVANE_WORLD_CAMERA_H

#include <algorithm>
#include <iterator>
#include <memory>

#include "engine/Vector3D.h"

class Objet;
struct SDL_MouseMotionEvent;

// One scripted camera move.
struct Quest
{
    bool questactive = false;
    Vector3D ciblepos;     // where the eye jumps at the start; (-1, -1, -1) keeps it
    Vector3D dir;          // drift of the eye per frame unit
    Vector3D ciblecam;     // the point looked at
    int temps = 0;         // duration in ms
    int tempsA = 0;        // tick of the last check
    int tempsP = 0;        // tick at the start
    bool freezplayer = false;
    bool nonext = false;   // ends by itself after temps
};

// Third-person camera orbiting a followed object at a yaw, a pitch (degrees)
// and a distance. It turns the followed object by the movement keys and gives
// it the ground direction they move it in, plays scripted moves and a kill
// view.
class Camera
{
public:
    static constexpr double kDistance = 3.8;
    static constexpr double kMaxZoom = 14.9;
    // How fast the view turns round the followed object by itself (when the
    // collision pass takes another yaw or pitch, or gives the player's back):
    // degrees per 15 ms step, 300 a second, on each of the two.
    static constexpr double kAllureTour = 4.5;
    // The height above the followed object's base that the view looks at:
    // its head, or its middle while a caption box covers the picture's lower
    // third, so that the object stands above the box.
    static constexpr double kHauteurVisee = 1.5;
    static constexpr double kHauteurViseeBasse = 0.4;

    Camera();
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    void setCible(Objet* o) { m_cible = o, oublierTouches(); }
    Objet* getCible() const { return m_cible; }
    Vector3D getPos() const { return m_position; }
    Vector3D getDir() const { return m_directeur; }
    Vector3D getTarget() const { return m_target; }
    double getDistance() const { return m_distance; }
    double getDistanceMax() const { return m_distance_max; }
    void setDistance(double d) { m_distance = d; }
    double getAlpha() const { return m_alpha; }
    double getBeta() const { return m_beta; }
    // The pitch the eye stands at: the player's, unless the collision pass
    // raised or lowered it because from the player's the followed object
    // could not be seen whole (a solid close behind it).
    double getBetaVue() const { return m_incline ? m_betaVue : m_beta; }
    void setBetaVue(double b) { m_betaVue = b, m_incline = true; }
    void libererBetaVue() { m_incline = false; }
    // The yaw the eye stands at: the player's, turned by the collision pass
    // when from no pitch at the player's yaw the followed object could be
    // seen whole (his back to a tree's trunk under its leaves). The movement
    // keys move the object relative to the picture: see getAlphaTouches.
    double getAlphaVue() const { return m_alpha + m_ecartVue; }
    // The yaw the movement keys move the followed object by: the view's when
    // a key is pressed (the picture the player sees then), kept while keys
    // stay held. The player's own turn of the mouse turns it with the view;
    // the collision pass's swing of the view does not, so that a key held
    // keeps its ground direction while the view swings round the object by
    // itself. With no key held, the view's yaw.
    double getAlphaTouches() const { return m_alpha + m_ecartTouches; }
    double getEcartVue() const { return m_ecartVue; }
    void setEcartVue(double e) { m_ecartVue = e; }
    void libererEcartVue() { m_ecartVue = 0; }
    // The view the collision pass settled the distance for last (yaw and
    // pitch of the eye), to tell when it has turned since; forgotten when a
    // map is loaded.
    bool vueTournee() const;
    void retenirVue();
    // The pitch the view stood at when retained, moved since by as much as
    // the player's own (the mouse turns the view at once).
    double betaVueRetenue() const { return m_betaRetenu + m_beta - m_betaJoueurRetenu; }
    // How far the player turned the view (yaw and pitch, degrees) since then.
    double tourJoueur() const;
    // Also takes the keys' yaw from the view again, keys held or not (a map
    // loaded puts the view at the arrival's heading).
    void oublierVue() { m_vueRetenue = false, m_rechercheSuivante = 0, oublierTouches(); }
    // Where the collision pass's search round the followed object goes on
    // next frame (it looks at a bounded number of views a frame).
    int getRechercheSuivante() const { return m_rechercheSuivante; }
    void setRechercheSuivante(int i) { m_rechercheSuivante = i; }
    bool vueRetenue() const { return m_vueRetenue; }
    // Looks lower (bas) or at the head again, by 0.2 a 15 ms step (ft), at
    // once on a map's first frame.
    void viserBas(bool bas, double ft);
    double getHauteurVisee() const { return m_hauteurVisee; }
    // The shortest distance from which the followed object's whole body is
    // in the view, the eye at the pitch beta and the present view yaw; more than
    // the maximum distance when none up to it is.
    double distanceVueEntiere(double beta) const;
    void setAlpha(double a) { m_alpha = a; }
    void setBeta(double b) { m_beta = b; }
    const Quest& getQuest() const { return quest; }

    // Places the eye and steers the followed object (inert during a move).
    void iniPos();
    // Sets the view matrix.
    void look();
    void moveQuest();
    void updateTime(double f) { ft = f; }
    // distance -= f, kept within 0.15 and the maximum.
    void avancer(double f);
    // maximum -= z, kept within 0.1 and 14.9.
    void zoom(double z);
    void onMouseMotion(const SDL_MouseMotionEvent& e);
    void onMouseMotion(int xrel, int yrel);
    void newQuest(Vector3D ciblep, Vector3D ciblec, int t, bool freez, bool nonext, Vector3D dir);
    void checkQuest();
    void stuckAvance();
    void destuckAvance() { stuckavance = false; }
    void destuckAvance(bool ha);
    bool getStuckAvance() const { return stuckavance; }
    // The probe for tests around the eye: size (0.4, 0.4, 0.45), type "camera".
    Objet* getObjThis();
    void killCam();
    void rezCam() { camKilled = false; }
    bool killed() const { return camKilled; }

private:
    double m_alpha = 0;
    double m_beta = 0;
    Quest quest;
    Vector3D m_position{0, 0, 10};
    Vector3D m_target;
    Vector3D m_directeur{1, 1, 1};
    double m_distance = kDistance;
    double m_distance_max = kDistance;
    Objet* m_cible = nullptr;
    std::unique_ptr<Objet> m_this;
    double m_sensibilite = 0.1;
    bool stuckavance = false;
    double ft = 0;
    bool camKilled = false;
    Vector3D positionKill;
    double m_betaVue = 0;
    bool m_incline = false;
    double m_ecartVue = 0;
    // The collision pass's swing of the view when the movement keys held
    // were pressed (getAlphaTouches), and the keys held at the last
    // placing of the eye, to tell a new press.
    double m_ecartTouches = 0;
    bool m_touchesTenues[4] = {false, false, false, false};
    void oublierTouches() { std::fill(std::begin(m_touchesTenues), std::end(m_touchesTenues), false); }
    bool m_vueRetenue = false;
    double m_alphaRetenu = 0;
    double m_betaRetenu = 0;
    double m_betaJoueurRetenu = 0;
    double m_alphaJoueurRetenu = 0;
    double m_hauteurVisee = kHauteurVisee;
    int m_rechercheSuivante = 0;
};

#endif
