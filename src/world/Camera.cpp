/*
 * Orbits an eye round a followed object and steers that object from the same angles. iniPos
 * derives the target, the eye and the keys' heading from yaw, pitch and distance, and look then
 * passes eye and target to OpenGL, so placing comes before drawing. A scripted move suspends
 * iniPos: newQuest starts it, moveQuest drifts the eye by the ft that updateTime stored, and look
 * ends it through checkQuest. The kill view takes precedence over both in look.
 */
#include "world/Camera.h"

#include "engine/GTemps.h"
#include "world/Objet.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

constexpr double kDeg = M_PI / 180.0;
constexpr double kMinDistance = 0.15;

void lookAt(const Vector3D& eye, const Vector3D& at)
{
    gluLookAt(eye.X, eye.Y, eye.Z, at.X, at.Y, at.Z, 0, 0, 1);
}

} // namespace

Camera::Camera() : m_this(new Objet) {}

// Defined here because unique_ptr needs the complete Objet type to delete m_this, and the header
// only declares it.
Camera::~Camera() = default;

void Camera::iniPos()
{
    if (quest.questactive || !m_cible)
        return;
    const bool ledge = m_cible->getType() == "heros" && m_cible->specificBool(17) && !m_cible->getFly();
    m_target = m_cible->getPos() + Vector3D(0, 0, m_hauteurVisee);
    if (ledge) {
        // On a ledge the object's heading drives the view instead of the reverse, overwriting what
        // the mouse set.
        m_beta = 30;
        m_alpha = m_cible->getRZ();
    }
    const double beta = getBetaVue();
    const double a = getAlphaVue() * kDeg;
    const double b = beta * kDeg;
    const double flat = std::sin((90.0 - beta) * kDeg);
    // flat equals cos(pitch), so the offset has length m_distance. With yaw 0, pitch 0 and
    // distance 3.8 the eye stands 3.8 along +X from the target and m_directeur is (-1, 0, 0).
    m_position = m_target + Vector3D(std::cos(a) * flat, std::sin(a) * flat, std::sin(b)) * m_distance;
    m_directeur = Vector3D(-std::cos(a), -std::sin(a), 0);

    // The movement keys take the picture's heading when one is pressed and
    // keep it while held, turned only by the player's mouse (the yaw m_alpha
    // moves, the swing m_ecartTouches stays): the collision pass swings the
    // view round the object without bending its walk. On a ledge and in the
    // ball form the keys follow the view as it is.
    const bool* k = m_cible->getNextMove();
    const bool left = k[0], right = k[1], forward = k[2], back = k[3];
    const bool boule = m_cible->specificBool(8);
    bool presse = ledge || boule || !(left || right || forward || back);
    // All four keys are visited even once presse is true, since each pass also records the held
    // state that the next frame compares with.
    for (int i = 0; i < 4; ++i) {
        presse = presse || (k[i] && !m_touchesTenues[i]);
        m_touchesTenues[i] = k[i];
    }
    if (presse)
        m_ecartTouches = m_ecartVue;

    if (!ledge) {
        const double h = getAlphaTouches();
        if (boule) {
            m_cible->setRZ(h);
        } else {
            // Diagonals are tested before single keys. With h = 90, right and forward give 45;
            // when left and right are both held, right wins.
            double heading = h;
            if (right && forward)
                heading = h - 45;
            else if (right && back)
                heading = h - 135;
            else if (left && forward)
                heading = h + 45;
            else if (left && back)
                heading = h + 135;
            else if (right)
                heading = h - 90;
            else if (left)
                heading = h + 90;
            else if (back)
                heading = h - 180;
            if (m_cible->getVie() > 0 && (left || right || forward || back))
                m_cible->setRZ(heading);
        }
    }
    // The aim follows the picture; the walk, the keys' heading.
    m_cible->m_alpha = getAlphaVue();
    const double t = getAlphaTouches() * kDeg;
    m_cible->setDirecteur(Vector3D(-std::cos(t), -std::sin(t), 0));
}

double Camera::distanceVueEntiere(double beta) const
{
    // One more than the maximum, so a caller can tell "no distance fits" from a real result. It is
    // also returned when the maximum is below 0.3, as the loop then never runs.
    const double depasse = m_distance_max + 1;
    if (!m_cible)
        return depasse;
    // The view is 70 degrees high at 4:3 (see the game's projection); a body
    // is whole when it keeps a little inside that (its drawn model reaches
    // past its box: close, from his own height, his feet touched the edge).
    constexpr double kDemiChamp = 29 * kDeg;
    const double tanV = std::tan(kDemiChamp), tanH = tanV * 4.0 / 3.0;
    const double a = getAlphaVue() * kDeg, b = beta * kDeg;
    const Vector3D arriere(std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b));
    const Vector3D droite(-std::sin(a), std::cos(a), 0);
    const Vector3D haut(-std::cos(a) * std::sin(b), -std::sin(a) * std::sin(b), std::cos(b));
    const Vector3D p = m_cible->getPos(), t = m_cible->getTaille();
    const Vector3D cible = p + Vector3D(0, 0, m_hauteurVisee);
    const double r = std::max(t.X, t.Y);
    const auto scal = [](const Vector3D& u, const Vector3D& v) { return u.X * v.X + u.Y * v.Y + u.Z * v.Z; };
    // Tries distances outward in steps of 0.1, so the first fit is the shortest; the 1e-9 absorbs
    // rounding so that the maximum itself is tried.
    for (double d = 0.3; d <= m_distance_max + 1e-9; d += 0.1) {
        const Vector3D oeil = cible + arriere * d;
        bool entier = true;
        // The feet and the top of the body, all around it.
        for (int k = 0; k < 16 && entier; ++k) {
            // Eight directions 45 degrees apart, first at the base and then at 2 * t.Z, the top.
            const double c = k % 8 * 45 * kDeg;
            const Vector3D w = p + Vector3D(r * std::cos(c), r * std::sin(c), k < 8 ? 0 : 2 * t.Z) - oeil;
            // Depth in front of the eye. Points nearer than 0.05 or behind it fail; at depth 2 a
            // point may lie about 1.11 above or below the axis and 1.48 to either side.
            const double z = -scal(w, arriere);
            entier = z > 0.05 && std::fabs(scal(w, droite)) <= tanH * z && std::fabs(scal(w, haut)) <= tanV * z;
        }
        if (entier)
            return d;
    }
    return depasse;
}

void Camera::viserBas(bool bas, double ft)
{
    const double voulue = bas ? kHauteurViseeBasse : kHauteurVisee;
    if (!m_vueRetenue) {
        m_hauteurVisee = voulue;
        return;
    }
    // A negative ft would put clamp's bounds in the wrong order, which is undefined, hence the
    // max. Going from 1.5 to 0.4 at ft = 1 takes six calls.
    const double pas = 0.2 * std::max(ft, 0.0);
    m_hauteurVisee += std::clamp(voulue - m_hauteurVisee, -pas, pas);
}

bool Camera::vueTournee() const
{
    if (!m_vueRetenue)
        return false;
    // remainder gives the shortest signed turn, so 359 against 1 degree counts as -2, not 358.
    const double ecart = std::remainder(getAlphaVue() - m_alphaRetenu, 360.0);
    return std::fabs(ecart) > 1e-6 || std::fabs(getBetaVue() - m_betaRetenu) > 1e-6;
}

void Camera::retenirVue()
{
    m_vueRetenue = true;
    m_alphaRetenu = getAlphaVue();
    m_betaRetenu = getBetaVue();
    // The player's own angles are kept apart from the view's, so that tourJoueur measures mouse
    // turns without the collision pass's swing.
    m_betaJoueurRetenu = m_beta;
    m_alphaJoueurRetenu = m_alpha;
}

double Camera::tourJoueur() const
{
    if (!m_vueRetenue)
        return 0;
    return std::fabs(std::remainder(m_alpha - m_alphaJoueurRetenu, 360.0)) + std::fabs(m_beta - m_betaJoueurRetenu);
}

void Camera::look()
{
    if (camKilled) {
        lookAt(positionKill, m_target);
        return;
    }
    if (quest.questactive) {
        lookAt(m_position, quest.ciblecam);
        // Checked after the view is set, so the frame on which the move ends is still drawn from
        // the scripted eye.
        checkQuest();
        if (m_cible)
            m_cible->specific(nullptr, 3);
        return;
    }
    if (m_cible)
        m_cible->specific(nullptr, (m_position - m_target).length() < 0.2 ? 4 : 3);
    lookAt(m_position, m_target);
}

void Camera::moveQuest()
{
    if (!quest.questactive)
        return;
    m_position += quest.dir * ft;
    // The orbit resumes at the default distance after the move, dropping the player's zoom.
    m_distance = kDistance;
    m_distance_max = kDistance;
}

void Camera::avancer(double f)
{
    m_distance -= f;
    if (m_distance > m_distance_max)
        m_distance = m_distance_max;
    else if (m_distance < kMinDistance)
        m_distance = kMinDistance;
}

void Camera::zoom(double z)
{
    m_distance_max -= z;
    // A step larger than what it leaves drops the maximum to 0.1: from 3.8, z = 1 gives 2.8, but z
    // = 2 leaves 1.8 and so gives 0.1. The current distance only follows at the next avancer.
    if (std::fabs(z) > m_distance_max)
        m_distance_max = 0.1;
    else if (m_distance_max > kMaxZoom)
        m_distance_max = kMaxZoom;
}

void Camera::onMouseMotion(const SDL_MouseMotionEvent& e) { onMouseMotion(e.xrel, e.yrel); }

void Camera::onMouseMotion(int xrel, int yrel)
{
    if (stuckavance)
        return;
    m_alpha -= xrel * m_sensibilite;
    m_beta += yrel * m_sensibilite;
    // Stops short of vertical, where the line of sight would be parallel to lookAt's Z up vector
    // and the view undefined.
    if (m_beta > 89)
        m_beta = 89;
    else if (m_beta < -89)
        m_beta = -89;
    // Keep the remainder so a full turn does not jump.
    if (m_alpha >= 360 || m_alpha <= -360)
        m_alpha = std::fmod(m_alpha, 360.0);
    if (m_cible)
        m_cible->m_beta = m_beta;
}

void Camera::newQuest(Vector3D ciblep, Vector3D ciblec, int t, bool freez, bool nonext, Vector3D dir)
{
    quest.questactive = true;
    quest.ciblecam = ciblec;
    quest.ciblepos = ciblep;
    quest.freezplayer = freez;
    quest.temps = t;
    quest.dir = dir;
    quest.nonext = nonext;
    if (m_cible)
        m_cible->freez(freez);
    quest.tempsA = static_cast<int>(GTemps::now());
    quest.tempsP = quest.tempsA;
    if (!ciblep.isNull(-1)) {
        std::cerr << "changement de position camera" << std::endl;
        m_position = ciblep;
    }
}

void Camera::checkQuest()
{
    quest.tempsA = static_cast<int>(GTemps::now());
    // Without nonext the duration is ignored and the move lasts until a later newQuest replaces it
    // with one that ends.
    if (quest.tempsA - quest.tempsP >= quest.temps && quest.nonext) {
        if (quest.questactive)
            std::cerr << "camera: the view is the player's again" << std::endl;
        quest.questactive = false;
        quest.freezplayer = false;
        if (m_cible)
            m_cible->freez(false);
    }
}

void Camera::stuckAvance()
{
    stuckavance = true;
    if (m_cible)
        m_cible->nextHaut(true);
}

void Camera::destuckAvance(bool ha)
{
    // With ha true the object's nextHaut state is left as it stands; only the mouse is released.
    if (stuckavance && !ha && m_cible)
        m_cible->nextHaut(false);
    stuckavance = false;
}

// Returns the same camera-owned object each time, moved to the current eye; callers must not
// delete it.
Objet* Camera::getObjThis()
{
    m_this->setTaille(Vector3D(0.4, 0.4, 0.45));
    m_this->setPos(m_position + Vector3D(0, 0, -0.15));
    m_this->setType("camera");
    return m_this.get();
}

void Camera::killCam()
{
    camKilled = true;
    // Only the eye is frozen; look keeps aiming at m_target, which iniPos may still move.
    positionKill = m_position;
}
