#ifndef ORVANE_BENCH_CAMERASURVEY_H
#define ORVANE_BENCH_CAMERASURVEY_H

// The camera surveyed over a whole map: the hero stood on every place he can
// stand on a grid, the view turned by the mouse through the player's
// headings, the camera left to settle with no input as the game frame runs
// it, and what the player then sees read back from GL. Shared by the
// survey program (bench/camera_survey_bench.cpp) and the test that runs it
// over the adventure's maps.
//
// What is measured does not ask the camera's own geometry code:
// - seen: of the hero's pixels drawn alone from the same eye, the share the
//   frame the game drew shows: in front in its depth buffer, or behind
//   something that lets him through (see Releve::mesurer); the fairy
//   likewise, apart (by depth alone);
// - filled: the share of the frame's depth buffer nearer than kPresDeLOeil;
// - moving at rest: how far the eye and the view's heading move in the 2 s
//   (40 frames) after the settling, with no input.
//
// The world stays still while a place is surveyed: the camera's step alone
// runs at each frame of game time (the objects and monsters are not moved,
// no rule runs: the hero touches no trigger), and the picture is drawn as
// the game frame draws it, in a frame of no time.
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "characters/HeroControls.h"
#include "characters/Heros.h"
#include "characters/Fairy.h"
#include "game/Jeu.h"
#include "objects/LDC.h"
#include "world/Camera.h"
#include "world/Grille.h"
#include "world/Objet.h"
#include "world/slot.h"

namespace camsurvey {

// The frame of game time the camera settles at: 20 frames a second.
constexpr unsigned kFrameMs = 50;
// The game's frame factor for that frame (the game counts in 15 ms steps).
constexpr double kFt = kFrameMs / 15.0;
// How long the camera is left to settle after a turn, then how long it is
// watched at rest.
constexpr int kFramesReglage = 60;  // 3 s
constexpr int kFramesRepos = 40;    // 2 s
// Moving at rest: the eye moved further than this, or the view's heading or
// height turned by more than kTourRepos degrees.
constexpr double kDeplacementRepos = 0.05;
constexpr double kTourRepos = 1.0;
// Seen: whole from this share of his body in the picture, hidden below kCache.
constexpr double kEntier = 0.8;
constexpr double kCache = 0.2;
// A pixel of the hero behind something drawn is seen through it when the
// frame's colour there differs by more than this (the sum over R, G and B)
// from the same frame drawn without him.
constexpr int kEcartCouleur = 24;
// Filled: more than kPartRemplie of the picture nearer than kPresDeLOeil.
constexpr double kPresDeLOeil = 0.15;
constexpr double kPartRemplie = 0.5;
// The rule that hides the hero: the eye within this of the point looked at.
constexpr double kRegleCache = 0.2;
// The game's projection.
constexpr double kProche = 0.01, kLoin = 1000, kChamp = 70, kAspect = 4.0 / 3.0;

// A place named for the survey to take whatever its grid: map (as under
// data/maps/, no extension), x and y; every height he can stand at there.
struct Lieu
{
    const char* carte;
    double x, y;
    const char* nom;
};

// The places players reported the camera at fault.
inline const std::vector<Lieu>& lieuxNommes()
{
    static const std::vector<Lieu> l = {
        {"adventure/bosquet2", 19.74, 21.98, "the grove's well, east side"},
        {"adventure/bosquet3", 9, 12, "the wood's pond by the flag"},
        {"adventure/bosquet3", 8.75, 4, "the wood's tree, his back to the trunk"},
        {"adventure/bosquet3", 25.2, 4.6, "the wood's tree at (24, 3), close behind"},
        {"adventure/clairiere", 22.5, 3, "the glade's rise, his back to it"},
        {"adventure/clairiere", 21.5, 3, "the glade's rise, a step from it"},
        {"challenge/4.Tower", 15.3, 18.7, "the Tower's first flight"},
        {"challenge/4.Tower", 15.6, 18.6, "the Tower's ground under the first flight's top"},
    };
    return l;
}

struct Echantillon
{
    std::string carte;
    int etat = 0;  // 0 as the map opens, 1 its gates open and wells filled
    Vector3D pos;
    double cap = 0;          // the player's heading (the camera's yaw), degrees
    std::string nom;         // the named place it stands for, if any
    int reglage = 0;         // frames until the camera stood still (kFramesReglage + 1: never)
    bool regle = false;      // the eye within kRegleCache of the point looked at
    double vu = 0;           // share of his body in the picture
    long pixels = 0;         // his pixels drawn alone
    double fee = -1;         // share of the fairy in the picture (-1: none drawn)
    double proche = 0;       // share of the picture nearer than kPresDeLOeil
    double deplacement = 0;  // how far the eye moved at rest
    double tour = 0;         // how far the view turned at rest, degrees
    bool rempli() const { return proche > kPartRemplie; }
    // His own body takes more than that share of the picture (the eye in him).
    bool parLui() const { return pixels > kPartRemplie * largeur * hauteur; }
    bool bouge() const { return deplacement > kDeplacementRepos || tour > kTourRepos; }
    bool cache() const { return !regle && vu < kCache; }
    bool entier() const { return !regle && vu >= kEntier; }
    bool partiel() const { return !regle && !cache() && !entier(); }
    // What is wrong with it, in words ("" when nothing).
    std::string pourquoi() const
    {
        std::string w;
        const auto et = [&](const std::string& s) { w += (w.empty() ? "" : ", ") + s; };
        if (rempli())
            et(parLui() ? "filled by his own body" : "filled");
        if (bouge())
            et("moving at rest");
        if (regle)
            et("hidden by the rule");
        else if (cache())
            et("hidden");
        else if (partiel())
            et("partly seen");
        return w;
    }
    // Worse first: filled, hidden, moving, partly seen, then by the share seen.
    double gravite() const
    {
        return (rempli() ? 4 : 0) + (cache() ? 3 : 0) + (bouge() ? 2 : 0) + (partiel() ? 1 : 0) + (1 - std::min(vu, 1.0));
    }
    std::vector<unsigned char> image;  // the frame, RGB, bottom row first (kept for the worst)
    int largeur = 0, hauteur = 0;
};

struct Reglages
{
    double pas = 1;    // the grid's step
    int caps = 8;      // headings in a turn
    bool images = true;
    // Only the named places (no grid).
    bool nommesSeuls = false;
    // Keeps only the grid's columns whose (x, y) it accepts (all when empty).
    std::function<bool(double, double)> colonne;
};

// A place where the game hides the hero by its rule, the eye within
// kRegleCache of the point looked at: a map, x and y (and z when given).
struct LieuRegle
{
    std::string carte;
    double x = 0, y = 0, z = 0;
    bool avecZ = false;
    bool contient(const Echantillon& e, double rayon) const
    {
        return e.carte == carte && std::fabs(e.pos.X - x) <= rayon && std::fabs(e.pos.Y - y) <= rayon &&
               (!avecZ || std::fabs(e.pos.Z - z) <= 0.5);
    }
};

// The list of those places in the README: the lines "- `map` (x, y)" or
// "- `map` (x, y, z)", followed by anything, under the heading
// "Where the camera hides the hero", up to the next heading.
inline std::vector<LieuRegle> lieuxDeLaRegle(const std::string& readme)
{
    std::vector<LieuRegle> l;
    std::ifstream in(readme);
    bool dedans = false;
    const std::regex ligne(R"(^- `([^`]+)` \(([-0-9.]+), *([-0-9.]+)(, *([-0-9.]+))?\))");
    for (std::string s; std::getline(in, s);) {
        if (s.rfind("#", 0) == 0) {
            dedans = s.find("Where the camera hides the hero") != std::string::npos;
            continue;
        }
        std::smatch m;
        if (dedans && std::regex_search(s, m, ligne)) {
            LieuRegle r;
            r.carte = m[1];
            r.x = std::stod(m[2]);
            r.y = std::stod(m[3]);
            r.avecZ = m[5].matched;
            if (r.avecZ)
                r.z = std::stod(m[5]);
            l.push_back(r);
        }
    }
    return l;
}

// The camera's state as the next camera step reads it: two equal states give
// the same step (the world still).
struct EtatCamera
{
    Vector3D pos, cible;
    double distance, alpha, beta, alphaVue, betaVue, hauteur, betaRetenu, tourJoueur;
    bool retenue;
    int recherche;  // where the pass's search round him goes on next frame
    explicit EtatCamera(const Camera& c)
        : pos(c.getPos()), cible(c.getTarget()), distance(c.getDistance()), alpha(c.getAlpha()), beta(c.getBeta()),
          alphaVue(c.getAlphaVue()), betaVue(c.getBetaVue()), hauteur(c.getHauteurVisee()),
          betaRetenu(c.betaVueRetenue()), tourJoueur(c.tourJoueur()), retenue(c.vueRetenue()),
          recherche(c.getRechercheSuivante())
    {
    }
    bool operator==(const EtatCamera& o) const
    {
        return pos.X == o.pos.X && pos.Y == o.pos.Y && pos.Z == o.pos.Z && cible.X == o.cible.X &&
               cible.Y == o.cible.Y && cible.Z == o.cible.Z && distance == o.distance && alpha == o.alpha &&
               beta == o.beta && alphaVue == o.alphaVue && betaVue == o.betaVue && hauteur == o.hauteur &&
               betaRetenu == o.betaRetenu && tourJoueur == o.tourJoueur && retenue == o.retenue &&
               recherche == o.recherche;
    }
};

// The heading and the height of the view as the picture shows it, degrees.
inline double capVue(const Camera& c)
{
    const Vector3D d = c.getPos() - c.getTarget();
    return std::atan2(d.Y, d.X) * 180 / M_PI;
}
inline double hauteurVue(const Camera& c)
{
    const Vector3D d = c.getPos() - c.getTarget();
    return std::atan2(d.Z, std::hypot(d.X, d.Y)) * 180 / M_PI;
}

// Plays a map's opening out, a frame of 15 ms at a time (frame15 plays
// one): its camera move, then its captions and boxes, at most a minute of
// play, the hero meanwhile out of play (inactive), so that he starts none
// again where he stands (a box starts again every frame while he stands in
// its trigger). False when the opening move never ended.
inline bool finirOuverture(Jeu& jeu, const std::function<void()>& frame15)
{
    for (int i = 0; i < 4000 && jeu.camera.getQuest().questactive; ++i)
        frame15();
    Objet* hero = jeu.heros();
    if (hero != nullptr)
        hero->activer(false);
    for (int i = 0; i < 4000 && !jeu.dialogue.getTextes().empty(); ++i)
        frame15();
    if (hero != nullptr)
        hero->activer(true);
    return !jeu.camera.getQuest().questactive;
}

// The survey of the map a game loop has loaded (Jeu::commencer done, its
// opening played out: finirOuverture). The game clock is left where it stands.
class Releve
{
public:
    explicit Releve(Jeu& jeu) : m_jeu(jeu)
    {
        GLint vp[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, vp);
        m_largeur = vp[2];
        m_hauteur = vp[3];
        Objet* hero = m_jeu.heros();
        if (hero != nullptr)
            m_vie = hero->getVie();
    }

    bool pret() const { return m_jeu.heros() != nullptr && m_largeur > 0 && m_hauteur > 0; }

    // Whether the map has gates or wells, whose second state is surveyed too.
    bool aDesMecanismes() const
    {
        for (Objet* o : m_jeu.objets)
            if (o->getGenre() == Objet::Genre::Porte || o->getGenre() == Objet::Genre::Well)
                return true;
        return false;
    }
    // Every gate open and every well filled, as a save that has them so.
    void ouvrirTout()
    {
        for (Objet* o : m_jeu.objets)
            if (o->getGenre() == Objet::Genre::Porte || o->getGenre() == Objet::Genre::Well) {
                slot s = o->getSlot();
                s.bouton_enfoncer = true;
                o->useSlot(s);
            }
    }

    // The places the hero can stand at in the column (x, y): each height just
    // above something that holds him (the terrain, the top of a solid) where
    // his box overlaps nothing solid, no water, no teleporter and no leaves.
    std::vector<Vector3D> hauteurs(double x, double y)
    {
        std::vector<Vector3D> r;
        Objet* hero = m_jeu.heros();
        const double zmax = m_jeu.grille.getSize().z + 4;
        constexpr double kPasZ = 0.1;
        bool avant = false;  // the height below was free
        for (double z = 0; z <= zmax; z += kPasZ) {
            const bool libre = libreA(hero, Vector3D(x, y, z));
            if (libre && !avant && z > 0) {
                // The lowest free height above the last refused one.
                double bas = z - kPasZ, haut = z;
                for (int i = 0; i < 12; ++i) {
                    const double m = (bas + haut) / 2;
                    (libreA(hero, Vector3D(x, y, m)) ? haut : bas) = m;
                }
                const Vector3D p(x, y, haut + 0.001);
                if (accepte(hero, p))
                    r.push_back(p);
            }
            avant = libre;
        }
        return r;
    }

    // Every place of the map's grid (and the named places of this map).
    std::vector<std::pair<Vector3D, std::string>> places(const Reglages& reglages)
    {
        std::vector<std::pair<Vector3D, std::string>> r;
        const std::string carte = nomCarte();
        for (const Lieu& l : lieuxNommes())
            if (carte == l.carte)
                for (const Vector3D& p : hauteurs(l.x, l.y))
                    r.emplace_back(p, l.nom);
        if (reglages.nommesSeuls)
            return r;
        const coord taille = m_jeu.grille.getSize();
        for (double x = 0; x <= taille.x - 1 + 1e-9; x += reglages.pas)
            for (double y = 0; y <= taille.y - 1 + 1e-9; y += reglages.pas) {
                if (reglages.colonne && !reglages.colonne(x, y))
                    continue;
                for (const Vector3D& p : hauteurs(x, y))
                    r.emplace_back(p, "");
            }
        return r;
    }

    // The map's path under data/maps/, no extension.
    std::string nomCarte() const
    {
        const std::string& m = m_jeu.map;
        const std::size_t i = m.find("data/maps/");
        return i == std::string::npos ? m : m.substr(i + 10);
    }

    // Surveys one place: the camera fresh behind him a turn's step before
    // the first heading, settled, then turned by the mouse a step at a time
    // through the headings, each settled and measured. Each sample goes to
    // rendu; the camera's step times go to durees (ms).
    void surveiller(const Vector3D& p, const std::string& nom, int etat, const Reglages& reglages,
                    std::vector<double>& durees, const std::function<void(Echantillon&)>& rendu)
    {
        Objet* hero = m_jeu.heros();
        Camera& camera = m_jeu.camera;
        placer(hero, p);
        const double pasCap = 360.0 / reglages.caps;
        // As the game places the camera when a map is loaded.
        camera.setAlpha(-pasCap);
        camera.setBeta(27);
        hero->m_beta = 27;
        hero->setRZ(-pasCap);
        camera.setDistance(camera.getDistanceMax());
        camera.libererBetaVue();
        camera.libererEcartVue();
        camera.oublierVue();
        regler(durees);
        for (int k = 0; k < reglages.caps; ++k) {
            // The mouse turned to the left by a step of the turn.
            camera.onMouseMotion(static_cast<int>(std::lround(-pasCap / 0.1)), 0);
            hero->setRZ(camera.getAlpha());
            Echantillon e;
            e.carte = nomCarte();
            e.etat = etat;
            e.pos = p;
            e.nom = nom;
            e.cap = std::remainder(k * pasCap, 360.0);
            if (e.cap < 0)
                e.cap += 360;
            e.reglage = regler(durees);
            repos(e, durees);
            mesurer(e, reglages.images);
            rendu(e);
            placer(hero, p);
        }
    }

    // Runs the camera's step of the game frame until it stands still (an
    // exact fixed point) or kFramesReglage frames; answers the frames run
    // (kFramesReglage + 1 when it never stood still).
    int regler(std::vector<double>& durees)
    {
        for (int i = 0; i < kFramesReglage; ++i) {
            const EtatCamera avant(m_jeu.camera);
            pas(durees);
            if (EtatCamera(m_jeu.camera) == avant)
                return i;
        }
        return kFramesReglage + 1;
    }

    // The game frame's camera step (Jeu::dessiner), one frame of kFrameMs.
    void pas(std::vector<double>& durees)
    {
        Camera& camera = m_jeu.camera;
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera.updateTime(kFt);
        const auto debut = std::chrono::steady_clock::now();
        if (!camera.getQuest().questactive) {
            camera.viserBas(m_jeu.dialogue.boiteMontree(), kFt);
            camera.iniPos();
            m_jeu.grille.adjustCam(&camera, kFt);
        }
        camera.look();
        camera.moveQuest();
        durees.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
    }

private:
    // The hero stands at p, on nothing else's behalf: the buckets list him there.
    void placer(Objet* hero, const Vector3D& p)
    {
        m_jeu.grille.findAndDeleteObj(hero);
        hero->setPos(p);
        hero->setVie(m_vie);
        hero->freez(true);
        hero->nextGauche(false);
        hero->nextDroite(false);
        hero->nextHaut(false);
        hero->nextBas(false);
        m_jeu.grille.addInst(hero);
    }
    bool libreA(Objet* hero, const Vector3D& p)
    {
        hero->setPos(p);
        return m_jeu.grille.placeLibre(hero, hero);
    }
    // Not in water (he would swim there), on a teleporter (it would take
    // him away), on a pick-up (he would take it), inside a tree's leaves (on top of its trunk: no eye
    // outside them sees him) nor inside an open gate's leaves (they stop
    // nothing once open, and stand where the gate's box ends): their boxes
    // against his, the parts of composite objects too (a pool is a
    // composite holding its water, a tree its trunk and leaves).
    bool accepte(Objet* hero, const Vector3D& p)
    {
        const Vector3D t = hero->getTailleCol();
        std::vector<std::pair<Vector3D, Vector3D>> battants;
        for (Objet* o : m_jeu.objets)
            if (o->getActive() && o->getGenre() == Objet::Genre::Porte && !o->getBlock())
                o->boitesDessinees(battants);
        for (const auto& b : battants)
            if (p.X - t.X < b.second.X && b.first.X < p.X + t.X && p.Y - t.Y < b.second.Y && b.first.Y < p.Y + t.Y &&
                p.Z < b.second.Z && b.first.Z < p.Z + 2 * t.Z)
                return false;
        std::function<bool(const std::vector<Objet*>&, const Vector3D&)> dedans =
            [&](const std::vector<Objet*>& objets, const Vector3D& origine) {
                for (Objet* o : objets) {
                    if (o == hero || !o->getActive())
                        continue;
                    const Vector3D q = origine + o->getPos();
                    if (auto* ldc = dynamic_cast<LDC*>(o)) {
                        if (dedans(ldc->getComps(), q))
                            return true;
                        continue;
                    }
                    const bool feuilles = o->getGenre() == Objet::Genre::Cone && o->getDessin();
                    if (o->getGenre() != Objet::Genre::Eau && o->getGenre() != Objet::Genre::Teleporteur &&
                        o->getGenre() != Objet::Genre::Bonus && !feuilles)
                        continue;
                    const Vector3D u = o->getTailleCol();
                    if (p.X - t.X < q.X + u.X && q.X - u.X < p.X + t.X && p.Y - t.Y < q.Y + u.Y &&
                        q.Y - u.Y < p.Y + t.Y && p.Z < q.Z + 2 * u.Z && q.Z < p.Z + 2 * t.Z)
                        return true;
                }
                return false;
            };
        return !dedans(m_jeu.objets, Vector3D(0, 0, 0));
    }

    // Watches the camera kFramesRepos more frames with no input.
    void repos(Echantillon& e, std::vector<double>& durees)
    {
        const Camera& camera = m_jeu.camera;
        const Vector3D oeil = camera.getPos();
        const double cap = capVue(camera), haut = hauteurVue(camera);
        if (e.reglage <= kFramesReglage)
            return;  // standing still: the next frames are this one
        for (int i = 0; i < kFramesRepos; ++i) {
            const EtatCamera avant(camera);
            pas(durees);
            e.deplacement = std::max(e.deplacement, (camera.getPos() - oeil).length());
            e.tour = std::max(e.tour, std::max(std::fabs(std::remainder(capVue(camera) - cap, 360.0)),
                                               std::fabs(hauteurVue(camera) - haut)));
            if (EtatCamera(camera) == avant)
                break;
        }
    }

    // The frame as the game draws it, in a frame of no time (every
    // animation stands still), read back: colours and depth.
    void dessinerImage(std::vector<unsigned char>* couleurs, std::vector<float>* profondeur)
    {
        m_jeu.fade = Fade();
        m_jeu.updateTimes();
        m_jeu.dessinerImmobile();
        lire(couleurs, profondeur);
    }
    void lire(std::vector<unsigned char>* couleurs, std::vector<float>* profondeur) const
    {
        const int w = m_largeur, h = m_hauteur;
        GLint dessin = GL_BACK, lecture = GL_BACK, alignement = 4;
        glGetIntegerv(GL_DRAW_BUFFER, &dessin);
        glGetIntegerv(GL_READ_BUFFER, &lecture);
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignement);
        glReadBuffer(static_cast<GLenum>(dessin));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (couleurs != nullptr) {
            couleurs->resize(static_cast<std::size_t>(w) * h * 3);
            glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, couleurs->data());
        }
        if (profondeur != nullptr) {
            profondeur->resize(static_cast<std::size_t>(w) * h);
            glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, profondeur->data());
        }
        glPixelStorei(GL_PACK_ALIGNMENT, alignement);
        glReadBuffer(static_cast<GLenum>(lecture));
    }

    // The depth of what dessiner draws alone from the frame's eye, on a
    // cleared depth buffer (1 where it draws nothing).
    std::vector<float> seul(const std::function<void()>& dessiner)
    {
        const Camera& camera = m_jeu.camera;
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluPerspective(kChamp, kAspect, kProche, kLoin);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        const Vector3D oeil = camera.getPos(), vise = camera.getTarget();
        gluLookAt(oeil.X, oeil.Y, oeil.Z, vise.X, vise.Y, vise.Z, 0, 0, 1);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glClear(GL_DEPTH_BUFFER_BIT);
        dessiner();
        std::vector<float> p;
        lire(nullptr, &p);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
        return p;
    }

    // Draws the frame as the game does and measures what it shows. A pixel
    // of the hero (where he is drawn alone from the same eye) is in the
    // picture when nothing stands in front of it in the frame's depth, or
    // when what stands in front lets him through (water, the fairy's glow):
    // the frame's colour there changes when he is not drawn.
    void mesurer(Echantillon& e, bool image)
    {
        Objet* hero = m_jeu.heros();
        std::vector<unsigned char> couleurs;
        std::vector<float> profondeur;
        dessinerImage(&couleurs, &profondeur);
        const Camera& camera = m_jeu.camera;
        e.regle = (camera.getPos() - camera.getTarget()).length() < kRegleCache;
        long proches = 0;
        for (float d : profondeur) {
            const double ndc = 2.0 * d - 1.0;
            const double z = 2.0 * kProche * kLoin / (kLoin + kProche - ndc * (kLoin - kProche));
            if (z < kPresDeLOeil)
                ++proches;
        }
        e.proche = static_cast<double>(proches) / profondeur.size();

        Fairy* fee = nullptr;
        if (auto* h = dynamic_cast<Heros*>(hero))
            fee = h->getFairy();
        const std::vector<float> lui = seul([&] {
            if (fee != nullptr)
                fee->giveCible(nullptr);
            hero->display();
            if (fee != nullptr)
                fee->giveCible(hero);
        });
        std::vector<float> elle;
        if (fee != nullptr)
            elle = seul([&] { fee->display(); });

        // What the frame's depth shows of each: the pixels he is drawn on alone,
        // and of those, the ones where the frame shows him in front.
        long sien = 0, devant = 0, sienne = 0, devantElle = 0;
        std::vector<std::size_t> derriere;
        for (std::size_t i = 0; i < profondeur.size(); ++i) {
            if (lui[i] < 1.0f) {
                ++sien;
                if (lui[i] <= profondeur[i])
                    ++devant;
                else
                    derriere.push_back(i);
            }
            if (!elle.empty() && elle[i] < 1.0f) {
                ++sienne;
                devantElle += elle[i] <= profondeur[i];
            }
        }
        // Behind something: seen through it if the frame changes without him.
        if (!derriere.empty()) {
            std::vector<unsigned char> sans;
            hero->setDessin(false);
            dessinerImage(&sans, nullptr);
            hero->setDessin(true);
            for (std::size_t i : derriere) {
                const std::size_t k = 3 * i;
                const int ecart = std::abs(couleurs[k] - sans[k]) + std::abs(couleurs[k + 1] - sans[k + 1]) +
                                  std::abs(couleurs[k + 2] - sans[k + 2]);
                devant += ecart > kEcartCouleur;
            }
        }
        e.pixels = sien;
        e.vu = sien > 0 ? static_cast<double>(devant) / sien : 0;
        if (sienne > 0)
            e.fee = static_cast<double>(devantElle) / sienne;
        e.largeur = m_largeur;
        e.hauteur = m_hauteur;
        if (image)
            e.image = std::move(couleurs);
    }

    Jeu& m_jeu;
    int m_largeur = 0, m_hauteur = 0;
    int m_vie = 4;
};

// The figures of one map (or of all): counts and the camera's step times.
struct Tableau
{
    long echantillons = 0, entiers = 0, partiels = 0, caches = 0, regles = 0, remplis = 0, bougent = 0;
    std::vector<double> durees;
    void compter(const Echantillon& e)
    {
        ++echantillons;
        entiers += e.entier();
        partiels += e.partiel();
        caches += e.cache();
        regles += e.regle;
        remplis += e.rempli();
        bougent += e.bouge();
    }
};

inline double centile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

// One line of the machine-readable list (see ligneCsvEntete).
inline std::string ligneCsvEntete()
{
    return "map,state,x,y,z,heading,place,settle_frames,rule,seen,hero_px,fairy_seen,near_share,filled,eye_move,"
           "view_turn,moving,why";
}
inline std::string ligneCsv(const Echantillon& e)
{
    char b[512];
    std::snprintf(b, sizeof b, "%s,%s,%.2f,%.2f,%.3f,%.0f,\"%s\",%d,%d,%.3f,%ld,%.3f,%.3f,%d,%.3f,%.2f,%d,\"%s\"",
                  e.carte.c_str(), e.etat == 0 ? "opening" : "open", e.pos.X, e.pos.Y, e.pos.Z, e.cap, e.nom.c_str(),
                  e.reglage, e.regle ? 1 : 0, e.vu, e.pixels, e.fee, e.proche, e.rempli() ? 1 : 0, e.deplacement,
                  e.tour, e.bouge() ? 1 : 0, e.pourquoi().c_str());
    return b;
}
inline std::string description(const Echantillon& e)
{
    char b[512];
    std::snprintf(b, sizeof b, "%s (%.2f, %.2f, %.2f) heading %.0f, %s: seen %.0f%%%s%s; %s", e.carte.c_str(),
                  e.pos.X, e.pos.Y, e.pos.Z, e.cap, e.etat == 0 ? "as the map opens" : "gates open, wells full",
                  100 * e.vu, e.nom.empty() ? "" : " -- ", e.nom.c_str(), e.pourquoi().c_str());
    return b;
}

} // namespace camsurvey

#endif
