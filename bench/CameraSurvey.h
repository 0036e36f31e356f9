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
// - seen: the hero's pixels that pass the depth test against the frame the
//   game drew, over his pixels drawn alone from the same eye (GPU occlusion
//   queries, one per pass); the fairy likewise, apart;
// - filled: the share of the frame's depth buffer nearer than kPresDeLOeil;
// - moving at rest: how far the eye and the view's heading move in the 2 s
//   (40 frames) after the settling, with no input.
//
// The world stays still while a place is surveyed: the camera's step alone
// runs at each frame of game time (the objects and monsters are not moved),
// and the picture is drawn by one real game frame of no time.
#include <GL/gl.h>
#include <GL/glext.h>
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

// The places the issue of the camera names.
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
            et("filled");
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
    int recherche;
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

// The survey of the map a game loop has loaded (Jeu::commencer done, its
// opening camera move over). frame0 plays one real game frame of no time
// (the caller's clock).
class Releve
{
public:
    Releve(Jeu& jeu, std::function<void()> frame0) : m_jeu(jeu), m_frame0(std::move(frame0))
    {
        m_beginQuery = reinterpret_cast<PFNGLBEGINQUERYPROC>(SDL_GL_GetProcAddress("glBeginQuery"));
        m_endQuery = reinterpret_cast<PFNGLENDQUERYPROC>(SDL_GL_GetProcAddress("glEndQuery"));
        m_genQueries = reinterpret_cast<PFNGLGENQUERIESPROC>(SDL_GL_GetProcAddress("glGenQueries"));
        m_deleteQueries = reinterpret_cast<PFNGLDELETEQUERIESPROC>(SDL_GL_GetProcAddress("glDeleteQueries"));
        m_getQuery = reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
        if (m_genQueries != nullptr)
            m_genQueries(1, &m_query);
        GLint vp[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, vp);
        m_largeur = vp[2];
        m_hauteur = vp[3];
        Objet* hero = m_jeu.heros();
        if (hero != nullptr)
            m_vie = hero->getVie();
    }
    ~Releve()
    {
        if (m_deleteQueries != nullptr && m_query != 0)
            m_deleteQueries(1, &m_query);
    }
    Releve(const Releve&) = delete;
    Releve& operator=(const Releve&) = delete;

    bool pret() const { return m_getQuery != nullptr && m_query != 0 && m_jeu.heros() != nullptr; }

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
    // his box overlaps nothing solid, no water and no teleporter.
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
        finirLeRegardScripte();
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
            // A scripted look that the place started (a switch under him, a
            // caption's camera) is the map's, not the player's camera: it
            // ends here, as its time would end it in play.
            finirLeRegardScripte();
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
    void finirLeRegardScripte()
    {
        Camera& camera = m_jeu.camera;
        if (!camera.getQuest().questactive)
            return;
        camera.newQuest(Vector3D(-1, -1, -1), camera.getTarget(), 0, false, true, Vector3D(0, 0, 0));
        camera.checkQuest();
        camera.oublierVue();
        if (Objet* hero = m_jeu.heros())
            hero->freez(true);
    }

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
    // Not a place he stands at: in water (he swims there), in a teleporter
    // (it sends him away), on a pick-up (he takes it), or with his head in a
    // tree's leaves (on top of its trunk: nothing drawn round him is him).
    bool accepte(Objet* hero, const Vector3D& p)
    {
        hero->setPos(p);
        const Vector3D tete = p + Vector3D(0, 0, 1.8 * hero->getTaille().Z);
        for (Objet* o : m_jeu.grille.objCol(hero, false)) {
            if (o == hero || !o->getActive())
                continue;
            switch (o->getGenre()) {
            case Objet::Genre::Eau:
            case Objet::Genre::Teleporteur:
            case Objet::Genre::Bonus:
                return false;
            case Objet::Genre::Cone: {
                const Vector3D c = o->getPos(), t = o->getTaille();
                const double h = tete.Z - c.Z;
                if (o->getDessin() && h >= 0 && h <= 2 * t.Z &&
                    std::hypot(tete.X - c.X, tete.Y - c.Y) <= t.X * (1 - h / (2 * t.Z)))
                    return false;
                break;
            }
            default:
                break;
            }
        }
        return true;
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

    // Draws the frame as the game does, reads it back and counts the hero's
    // and the fairy's pixels.
    void mesurer(Echantillon& e, bool image)
    {
        Objet* hero = m_jeu.heros();
        m_jeu.fade = Fade();
        m_frame0();
        const Camera& camera = m_jeu.camera;
        e.regle = (camera.getPos() - camera.getTarget()).length() < kRegleCache;
        const int w = m_largeur, h = m_hauteur;
        GLint dessin = GL_BACK, lecture = GL_BACK, alignement = 4;
        glGetIntegerv(GL_DRAW_BUFFER, &dessin);
        glGetIntegerv(GL_READ_BUFFER, &lecture);
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignement);
        glReadBuffer(static_cast<GLenum>(dessin));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (image) {
            e.image.resize(static_cast<std::size_t>(w) * h * 3);
            glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, e.image.data());
            e.largeur = w;
            e.hauteur = h;
        }
        std::vector<float> profondeur(static_cast<std::size_t>(w) * h);
        glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, profondeur.data());
        glPixelStorei(GL_PACK_ALIGNMENT, alignement);
        glReadBuffer(static_cast<GLenum>(lecture));
        long proches = 0;
        for (float d : profondeur) {
            const double ndc = 2.0 * d - 1.0;
            const double z = 2.0 * kProche * kLoin / (kLoin + kProche - ndc * (kLoin - kProche));
            if (z < kPresDeLOeil)
                ++proches;
        }
        e.proche = static_cast<double>(proches) / profondeur.size();

        // The eye as the frame set it.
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
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);

        Fairy* fee = nullptr;
        if (auto* h = dynamic_cast<Heros*>(hero))
            fee = h->getFairy();
        const auto seulHeros = [&] {
            if (fee != nullptr)
                fee->giveCible(nullptr);
            hero->display();
            if (fee != nullptr)
                fee->giveCible(hero);
        };
        const auto seuleFee = [&] {
            if (fee != nullptr)
                fee->display();
        };
        // Visible: what of him passes the depth test against the frame.
        const long herosVu = compter(seulHeros, false);
        const long feeVue = fee != nullptr ? compter(seuleFee, false) : 0;
        // Alone: his front faces against nothing but himself.
        const long herosSeul = compter(seulHeros, true);
        const long feeSeule = fee != nullptr ? compter(seuleFee, true) : 0;
        e.pixels = herosSeul;
        e.vu = herosSeul > 0 ? static_cast<double>(herosVu) / herosSeul : 0;
        if (feeSeule > 0)
            e.fee = static_cast<double>(feeVue) / feeSeule;

        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    // The pixels of what dessiner draws that pass the depth test: against
    // the frame's depth (seul false), or against nothing else (seul true: the
    // depth cleared, his front faces written first).
    long compter(const std::function<void()>& dessiner, bool seul)
    {
        if (seul) {
            glClear(GL_DEPTH_BUFFER_BIT);
            glDepthMask(GL_TRUE);
            glDepthFunc(GL_LESS);
            dessiner();
        }
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LEQUAL);
        m_beginQuery(GL_SAMPLES_PASSED, m_query);
        dessiner();
        m_endQuery(GL_SAMPLES_PASSED);
        GLuint n = 0;
        m_getQuery(m_query, GL_QUERY_RESULT, &n);
        glDepthMask(GL_TRUE);
        return static_cast<long>(n);
    }

    Jeu& m_jeu;
    std::function<void()> m_frame0;
    int m_largeur = 0, m_hauteur = 0;
    int m_vie = 4;
    GLuint m_query = 0;
    PFNGLBEGINQUERYPROC m_beginQuery = nullptr;
    PFNGLENDQUERYPROC m_endQuery = nullptr;
    PFNGLGENQUERIESPROC m_genQueries = nullptr;
    PFNGLDELETEQUERIESPROC m_deleteQueries = nullptr;
    PFNGLGETQUERYOBJECTUIVPROC m_getQuery = nullptr;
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
