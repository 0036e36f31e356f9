// The hero seen from the camera in the shipped levels, drawn in the real
// window on a fake clock: wherever a ledge, a block, a wall, a tree's leaves
// or a monster stand between the hero and where the camera would put its eye,
// the eye comes in front of them, and the hero is in the picture whole, not
// his head filling it.
#include "game/LevelPlay.h"

#include "engine/GTemps.h"
#include "support/CapturedErrors.h"
#include "support/GlTestWindow.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using levelplay::g_now;

class CameraViewGl : public levelplay::LevelFixture
{
protected:
    CameraViewGl() : LevelFixture("camera-view") {}
};

// A play of a shipped level in the test window, with the models.
struct Vue : levelplay::Play
{
    explicit Vue(const std::string& map, const std::string& mode = "challenge")
        : Play(map, mode, true, &gltest::display())
    {
    }
    void frame(unsigned pas)
    {
        testsupport::CapturedErrors capture;
        g_now += pas;
        jeu.frame();
        capture.end();
    }
    // The pixels of the frame that differ when the hero is not drawn: the
    // hero as the player sees him, their count and their box. The second
    // picture is drawn at the same instant, so nothing else moves.
    gltest::Empreinte pixelsDuHeros()
    {
        frame(0);
        const auto avec = gltest::readPixels();
        jeu.heros()->setDessin(false);
        frame(0);
        const auto sans = gltest::readPixels();
        jeu.heros()->setDessin(true);
        gltest::Empreinte e;
        for (int x = 0; x < gltest::kWidth; ++x)
            for (int y = 0; y < gltest::kHeight; ++y) {
                const gltest::Rgb a = gltest::pixel(avec, x, y), b = gltest::pixel(sans, x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 24)
                    continue;
                ++e.n;
                e.x0 = std::min(e.x0, x), e.x1 = std::max(e.x1, x);
                e.y0 = std::min(e.y0, y), e.y1 = std::max(e.y1, y);
            }
        return e;
    }
    // The same, with a fade running: the hero under the camera's view as
    // the frame draws it, the cover left out.
    gltest::Empreinte pixelsDuHerosSousLeFondu()
    {
        const Fade fondu = jeu.fade;
        jeu.fade = Fade();
        const gltest::Empreinte e = pixelsDuHeros();
        jeu.fade = fondu;
        return e;
    }
    void finirMouvementDOuverture(unsigned pas)
    {
        for (int i = 0; i < 4000 && jeu.camera.getQuest().questactive; ++i)
            frame(pas);
        ASSERT_FALSE(jeu.camera.getQuest().questactive);
    }

};

// Places where a solid, leaves or a monster stand between the hero and the
// camera's eye at its full distance: the hero held there (frozen), the view
// turned as given (yaw and pitch, in degrees); the hero dead or alive, and the
// level's first slime held on the line back from his head, that far from it.
struct Place
{
    const char* niveau;
    const char* quoi;
    Vector3D heros;
    double alpha;
    double beta;
    bool mort = false;
    double slime = 0;
};

const Place kPlaces[] = {
    // The Tower's first flight: the ledge above hides the hero from behind and below it.
    {"challenge/4.Tower", "first flight, the ledge slab above", Vector3D(15.3, 18.7, 5.3), 270, 20},
    {"challenge/4.Tower", "first flight's top ledge, the rock pillars ahead, seen from below", Vector3D(15.2, 18.0, 4.5),
     80, -20},
    // The wood, where the fairy's first spell is cast towards the glade's
    // gate: a tree stands behind the hero.
    {"adventure/bosquet3", "the tree at (24, 3) behind, its leaves", Vector3D(26.16, 6.0, 1.0), 244.7, 20},
    // Nearer the tree: its trunk and leaves close behind the hero.
    {"adventure/bosquet3", "the tree at (24, 3) close behind", Vector3D(25.2, 4.6, 1.0), 244.7, 20},
    // The Cave's pit: the hero dead among the slimes, looking up a little,
    // one slime where the eye would be.
    {"challenge/3.Cave", "dead in the pit, a slime where the eye would be", Vector3D(20, 10, 2), 0, -20, true, 3.8},
};

TEST_F(CameraViewGl, TheHeroIsSeenWhereASolidStandsBetweenHimAndTheEye)
{
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(std::string(p.niveau) + ": " + p.quoi);
        Vue vue(std::string("data/maps/") + p.niveau);
        Objet* hero = vue.jeu.heros();
        ASSERT_NE(hero, nullptr);
        hero->setPos(p.heros);
        hero->freez(true);
        vue.jeu.camera.setAlpha(p.alpha);
        vue.jeu.camera.setBeta(p.beta);
        // The level's opening view move, if any, ends first.
        for (int i = 0; i < 4000 && vue.jeu.camera.getQuest().questactive; ++i)
            vue.frame(15);
        ASSERT_FALSE(vue.jeu.camera.getQuest().questactive);
        vue.jeu.camera.setAlpha(p.alpha);
        vue.jeu.camera.setBeta(p.beta);
        Objet* slime = nullptr;
        for (Objet* o : vue.jeu.objets)
            if (p.slime > 0 && slime == nullptr && o->specificString(1) == "slime")
                slime = o;
        ASSERT_EQ(slime != nullptr, p.slime > 0);
        const auto tenir = [&] {
            hero->setPos(p.heros);
            if (p.mort)
                hero->setVie(0);
            if (slime != nullptr) {
                const double a = p.alpha * M_PI / 180, b = p.beta * M_PI / 180;
                const Vector3D c = p.heros + Vector3D(std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), 0) * p.slime;
                slime->setPos(c);
                slime->freez(true);
            }
        };
        for (int i = 0; i < 40; ++i) {
            tenir();
            vue.frame(15);
        }
        tenir();
        const gltest::Empreinte h = vue.pixelsDuHeros();
        // (The hero whole at the camera's full distance is some 3,000 pixels
        // of the test window; behind the wood's leaves, 600 showed through;
        // from inside a slime, none.)
        EXPECT_GT(h.n, 1000) << "the hero is not in the picture, or hardly";
        // Whole: inside the picture, not his head filling it (under the
        // Tower's ledge and by the tree the head alone was a third of the
        // window and ran off its edges).
        EXPECT_LT(h.n, gltest::kWidth * gltest::kHeight / 8) << "the hero fills the picture";
        EXPECT_TRUE(h.x0 > 0 && h.y0 > 0 && h.x1 < gltest::kWidth - 1 && h.y1 < gltest::kHeight - 1)
            << "the hero runs off the picture: " << h.x0 << "," << h.y0 << " to " << h.x1 << "," << h.y1;
    }
}

// The hero whole in the picture: seen, under an eighth of it, off its edges.
void attendreEntier(const gltest::Empreinte& h, const std::string& ou)
{
    EXPECT_GT(h.n, 300) << ou << ": the hero is not in the picture";
    EXPECT_LT(h.n, gltest::kWidth * gltest::kHeight / 8) << ou << ": the hero fills the picture";
    EXPECT_TRUE(h.x0 > 0 && h.y0 > 0 && h.x1 < gltest::kWidth - 1 && h.y1 < gltest::kHeight - 1)
        << ou << ": the hero runs off the picture: " << h.x0 << "," << h.y0 << " to " << h.x1 << "," << h.y1;
}

void toucheCamera(SDLKey k, bool enfoncee)
{
    SDL_Event e{};
    e.type = enfoncee ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = enfoncee ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

// The mouse moved sideways by so many degrees of view (positive: to the left).
void tournerCamera(double degres)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = e.type;
    e.motion.xrel = static_cast<Sint16>(-degres / 0.1);
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

// The same places played at 10, 20 and 200 frames a second: the eye settles
// alike.
class CameraViewGlRates : public CameraViewGl, public ::testing::WithParamInterface<unsigned>
{
protected:
    unsigned pas() const { return 1000 / GetParam(); }
    int frames(int ms) const { return std::max(1, ms / static_cast<int>(pas())); }
};

// The heading the eye looks from, in degrees, as the picture shows it: from
// the eye's place round the point it looks at.
double capVue(const Camera& c)
{
    const Vector3D d = c.getPos() - c.getTarget();
    return std::atan2(d.Y, d.X) * 180 / M_PI;
}

// How high above the point looked at the eye stands, in degrees.
double hauteurVue(const Camera& c)
{
    const Vector3D d = c.getPos() - c.getTarget();
    return std::atan2(d.Z, std::hypot(d.X, d.Y)) * 180 / M_PI;
}

double ecartCap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// A view turning by itself goes no faster than a full turn a second.
constexpr double kTourParMs = 360.0 / 1000;

// Places where the player turns round on the spot with the mouse, a stop
// between turns: the hero is seen whole from every heading, and from the
// side, not from overhead, where a ledge or a roof is right above him.
struct TourSurPlace
{
    const char* niveau;
    const char* quoi;
    Vector3D heros;
    int caps;  // turns in a full turn
};

const TourSurPlace kToursSurPlace[] = {
    // Between the well, the gate and plank 51: every player uses the well.
    {"adventure/bosquet2", "the grove's well, east side", Vector3D(19.74, 21.98, 1), 8},
    // On the ground under the top of the Tower's first flight.
    {"challenge/4.Tower", "the Tower's ground under the first flight's top", Vector3D(15.6, 18.6, 1), 15},
};

TEST_P(CameraViewGlRates, TheHeroIsSeenWholeTurningRoundOnTheSpot)
{
    for (const TourSurPlace& t : kToursSurPlace) {
        SCOPED_TRACE(std::string(t.niveau) + ": " + t.quoi);
        Vue vue(std::string("data/maps/") + t.niveau);
        vue.finirMouvementDOuverture(pas());
        Objet* hero = vue.jeu.heros();
        ASSERT_NE(hero, nullptr);
        hero->setPos(t.heros);
        vue.jeu.camera.setAlpha(0);
        vue.jeu.camera.setBeta(27);
        for (int i = 0; i < frames(1000); ++i)
            vue.frame(pas());
        ASSERT_LT((hero->getPos() - t.heros).length(), 0.3) << "the hero did not stand where the player does";
        for (int k = 0; k < t.caps; ++k) {
            tournerCamera(360.0 / t.caps);
            vue.frame(pas());
            const std::string cap = "heading " + std::to_string(static_cast<int>(vue.jeu.camera.getAlpha()));
            // (Where the view must swing round him, it takes the frames of a
            // turn at its pace to get there: he is whole once it has.)
            for (int i = 0; i < frames(600); ++i)
                vue.frame(pas());
            attendreEntier(vue.pixelsDuHeros(), cap);
            EXPECT_LT(hauteurVue(vue.jeu.camera), 60) << cap << ": the view looks down on the top of his head";
        }
    }
}

// The wood's tree at (8, 4): the hero walks back (S) from (13, 4), the view
// behind him to the west, until its trunk stops him; its leaves hang just
// over his head, the trunk is right behind it. He walks out (W) and back in
// (the player turning his back to the trunk first), and the player turns the
// mouse there: the view never jumps, the hero is seen whole at every stop,
// and W takes him away from the eye as the picture showed it at the press.
TEST_P(CameraViewGlRates, TheHeroIsSeenWithHisBackToTheWoodsTreeTrunk)
{
    Vue vue("data/maps/adventure/bosquet3");
    vue.finirMouvementDOuverture(pas());
    Objet* hero = vue.jeu.heros();
    ASSERT_NE(hero, nullptr);
    const Camera& camera = vue.jeu.camera;
    hero->setPos(Vector3D(13, 4, 1));
    vue.jeu.camera.setAlpha(180);
    vue.jeu.camera.setBeta(27);
    for (int i = 0; i < frames(300); ++i)
        vue.frame(pas());
    // One frame with the mouse turned by `souris` degrees: the view turns by
    // no more than that and, by itself, a turn's pace.
    double cap = capVue(camera);
    const auto image = [&](double souris, const std::string& ou) {
        vue.frame(pas());
        const double nouveau = capVue(camera);
        EXPECT_LE(ecartCap(nouveau, cap), std::fabs(souris) + kTourParMs * pas() + 1e-6)
            << ou << ": the view jumps from heading " << cap << " to " << nouveau << ", the hero at ("
            << hero->getPos().X << ", " << hero->getPos().Y << ", " << hero->getPos().Z << ")";
        cap = nouveau;
    };
    // Walks with one key held until the hero stops (or for ms); pres is
    // where he came nearest the trunk.
    Vector3D pres = hero->getPos();
    const auto marcher = [&](SDLKey k, int ms, const std::string& ou) {
        // The player steers with the mouse: S backs him to the trunk (S
        // takes the picture's heading at the press, then keeps it, turned
        // by the mouse as far as it moves); W, pressed with the view turned
        // so, takes him straight away from it, the mouse left alone.
        const auto viser = [&](bool tenue) {
            const Vector3D p = hero->getPos();
            const double auTronc = std::atan2(4 - p.Y, 8 - p.X) * 180 / M_PI;
            const double cap = tenue ? camera.getAlphaTouches() : camera.getAlphaVue();
            // (Either key's way is along the yaw: S towards the eye, W away from it.)
            const double tour = std::remainder(auTronc - cap, 360.0);
            if ((k == SDLK_w && tenue) || std::fabs(tour) < 0.05)
                return 0.0;
            tournerCamera(tour);
            return tour;
        };
        double souris = viser(false);
        const bool tourneAvant = souris != 0;
        toucheCamera(k, true);
        // The heading the picture is seen from at the press.
        const double capPresse = (camera.getAlphaVue() + souris) * M_PI / 180;
        const Vector3D loin(-std::cos(capPresse), -std::sin(capPresse), 0);
        std::vector<Vector3D> marche;
        Vector3D avant = hero->getPos();
        int immobile = 0;
        for (int i = 0; i < frames(ms) && immobile < frames(300); ++i) {
            image(souris, ou);
            souris = viser(true);
            const Vector3D pas = hero->getPos() - avant;
            immobile = pas.length() < 1e-6 ? immobile + 1 : 0;
            const Vector3D ici = hero->getPos();
            if (std::hypot(ici.X - 8, ici.Y - 4) < std::hypot(pres.X - 8, pres.Y - 4))
                pres = ici;
            // (In the frame of the press the mouse turned the view in,
            // he still walks the way the view sent him before it.)
            if (k == SDLK_w && std::hypot(pas.X, pas.Y) > 1e-3 && !(i == 0 && tourneAvant))
                marche.push_back(pas);
            avant = hero->getPos();
        }
        toucheCamera(k, false);
        image(souris, ou);
        // Away from the eye, as the picture showed it at the press (the
        // view may swing round him since): never towards it, and straight
        // away from it wherever he walks freely (a shorter step than his
        // pace is a solid's, which held him back as he slid along it).
        const double libre = hero->getVit().X * pas() / 15.0;
        for (const Vector3D& p : marche) {
            const double l = std::hypot(p.X, p.Y);
            const double c = (p.X * loin.X + p.Y * loin.Y) / l;
            EXPECT_GT(c, l > 0.9 * libre ? 0.7 : 0.0)
                << ou << ": W does not move the hero away from the eye (cosine " << c << ", a step of " << l
                << " where a free one is " << libre << ")";
        }
    };
    marcher(SDLK_s, 4000, "walking back to the trunk");
    // (S held keeps its way while the view swings round him: he comes to
    // the trunk, under its leaves, 1.4 round it at most.)
    EXPECT_LT(std::hypot(pres.X - 8, pres.Y - 4), 1.4) << "the hero did not come under the tree";
    for (int i = 0; i < frames(500); ++i)
        image(0, "back to the trunk");
    attendreEntier(vue.pixelsDuHeros(), "back to the trunk");
    for (int aller = 0; aller < 2; ++aller) {
        marcher(SDLK_w, 1500, "walking out from the trunk");
        for (int i = 0; i < frames(500); ++i)
            image(0, "out from the trunk");
        attendreEntier(vue.pixelsDuHeros(), "out from the trunk");
        marcher(SDLK_s, 3000, "walking back into the trunk");
        for (int i = 0; i < frames(500); ++i)
            image(0, "back at the trunk");
        attendreEntier(vue.pixelsDuHeros(), "back at the trunk");
    }
    // The mouse turned there, a stop after each eighth of a turn.
    for (int k = 0; k < 8; ++k) {
        tournerCamera(45);
        image(45, "turning at the trunk");
        for (int i = 0; i < frames(600); ++i)
            image(0, "turned at the trunk");
        attendreEntier(vue.pixelsDuHeros(), "turned at the trunk, heading " + std::to_string(capVue(camera)) +
                                                ", the hero at (" + std::to_string(hero->getPos().X) + ", " +
                                                std::to_string(hero->getPos().Y) + ")");
    }
    marcher(SDLK_w, 1000, "walking away from the trunk, the view turned");
}

// Where a point stands in the picture, from its bottom (0) to its top (1),
// by the game's projection (70 degrees high) from the camera's eye.
double hauteurDansImage(const Camera& c, const Vector3D& p)
{
    Vector3D avant = c.getTarget() - c.getPos();
    avant = avant / avant.length();
    const Vector3D droite = Vector3D(avant.Y, -avant.X, 0) / std::hypot(avant.X, avant.Y);
    const Vector3D haut(droite.Y * avant.Z - droite.Z * avant.Y, droite.Z * avant.X - droite.X * avant.Z,
                        droite.X * avant.Y - droite.Y * avant.X);
    const Vector3D v = p - c.getPos();
    const double z = v.X * avant.X + v.Y * avant.Y + v.Z * avant.Z;
    const double y = v.X * haut.X + v.Y * haut.Y + v.Z * haut.Z;
    return 0.5 + 0.5 * y / z / std::tan(35 * M_PI / 180);
}

// The arena's arrival from the shrine (35.5, 6), the view east, the player
// holding W towards the plank wall, whose caption box then covers the
// picture's lower third: on the first frame the eye stands where this map
// wants it, not where the shrine's gateway had pulled it in, and while the
// caption shows the hero stands above its box.
TEST_P(CameraViewGlRates, TheHeroIsSeenOnTheFirstFrameOfTheArenasArrival)
{
    Vue vue("data/maps/adventure/arene", "adventure");
    for (int i = 0; i < frames(300); ++i)
        vue.frame(pas());
    // The shrine's gateway, beside its east wall, left the eye close.
    vue.jeu.camera.setDistance(0.4);
    testsupport::CapturedErrors capture;
    vue.jeu.rq("data/maps/adventure/arene", Vector3D(35.5, 6, 2), 0);
    capture.end();
    toucheCamera(SDLK_w, true);
    g_now += pas();
    attendreEntier(vue.pixelsDuHerosSousLeFondu(), "the arrival's first frame");
    // The caption's box: the picture's lower 31 %.
    constexpr double kHautBoite = 0.04 + 130.0 / 480;
    bool legende = false;
    for (int i = 0; i < frames(3000); ++i) {
        vue.frame(pas());
        const std::string ou = "the arrival, " + std::to_string(i * pas()) + " ms on";
        if (i < 10 || i % frames(100) == 0)
            attendreEntier(vue.pixelsDuHerosSousLeFondu(), ou);
        // (The box fades in; from under half its full cover, it hides him.)
        if (vue.jeu.dialogue.boiteMontree() && vue.jeu.dialogue.getAlpha() > 100) {
            legende = true;
            const Vector3D pieds = vue.jeu.heros()->getPos();
            EXPECT_GT(hauteurDansImage(vue.jeu.camera, pieds), kHautBoite) << ou << ": the caption's box hides the hero";
        }
    }
    toucheCamera(SDLK_w, false);
    vue.frame(pas());
    EXPECT_TRUE(legende) << "the plank wall's caption did not show";
}

// The shrine's first entry, after the king: the arrival's caption types
// while the view looks into the shrine; the hero is seen whole under it.
TEST_P(CameraViewGlRates, TheHeroIsSeenUnderTheShrinesFirstCaption)
{
    Vue vue("data/maps/adventure/arene", "adventure");
    for (int i = 0; i < frames(300); ++i)
        vue.frame(pas());
    testsupport::CapturedErrors capture;
    vue.jeu.rq("data/maps/adventure/sanctuaire", Vector3D(10, 4, 2), 270);
    capture.end();
    g_now += pas();
    attendreEntier(vue.pixelsDuHerosSousLeFondu(), "the shrine's first frame");
    bool legende = false, ecrite = false;
    for (int i = 0; i < frames(8000); ++i) {
        vue.frame(pas());
        legende = legende || vue.jeu.camera.getQuest().questactive;
        if (!(i < 10 || i % frames(100) == 0))
            continue;
        const std::string ou = "the shrine, " + std::to_string(i * pas()) + " ms on";
        const gltest::Empreinte h = vue.pixelsDuHerosSousLeFondu();
        attendreEntier(h, ou);
        // The caption's lines run down from 0.75 of the picture's height,
        // a twentieth apart: the hero stands below the last one.
        const auto& textes = vue.jeu.dialogue.getTextes();
        if (vue.jeu.dialogue.getCurInstr() == 0 && !textes.empty() && textes[0].getSize() > 0) {
            ecrite = true;
            const std::string& texte = textes[0].getTexte();
            const double lignes = 1 + static_cast<double>(std::count(texte.begin(), texte.end(), '#'));
            const double dessous = (textes[0].getY() - (lignes - 0.5) * Texte::kInterligne) * gltest::kHeight;
            EXPECT_LT(h.y1, dessous) << ou << ": the caption runs across the hero (his top at row " << h.y1
                                     << ", the caption down to row " << dessous << ")";
        }
    }
    EXPECT_TRUE(legende) << "the shrine's first caption did not move the view";
    EXPECT_TRUE(ecrite) << "the shrine's first caption was not written";
}

// The Tower's first flight: the hero on its top ledge, his back to the
// tower, whose wall pulls the eye in and up; the player turns round to look
// up the flight, and the eye, free again, backs out.
TEST_P(CameraViewGlRates, TheHeroIsSeenTurningRoundOnTheTowersFirstFlight)
{
    Vue vue("data/maps/challenge/4.Tower");
    vue.finirMouvementDOuverture(pas());
    Objet* hero = vue.jeu.heros();
    ASSERT_NE(hero, nullptr);
    hero->setPos(Vector3D(15.2, 18, 4.5));
    vue.jeu.camera.setAlpha(0);
    vue.jeu.camera.setBeta(27);
    for (int i = 0; i < frames(500); ++i)
        vue.frame(pas());
    // Half a turn, a sixth of it a frame.
    for (int i = 0; i < 6; ++i) {
        tournerCamera(30);
        vue.frame(pas());
        attendreEntier(vue.pixelsDuHeros(), "turning, at " + std::to_string(vue.jeu.camera.getAlpha()) + " degrees");
    }
    for (int i = 0; i < frames(1000); ++i) {
        vue.frame(pas());
        if (i < 10 || i % frames(100) == 0)
            attendreEntier(vue.pixelsDuHeros(), "turned, " + std::to_string(i * pas()) + " ms on");
    }
}

// Follows the view frame by frame: the heading and the pitch the eye looks
// from change by no more than the mouse turned them and, by themselves, a
// turn's pace (no jump), and it never looks down on the hero from more than
// 50 degrees above.
struct SuiviVue
{
    explicit SuiviVue(const Camera& c) : camera(c), cap(capVue(c)), haut(hauteurVue(c)) {}
    void image(Vue& vue, unsigned pas, const std::string& ou, double souris = 0)
    {
        vue.frame(pas);
        const double c = capVue(camera), h = hauteurVue(camera);
        // (The mouse turns the picture as far as it moved, the height with
        // it at most as far.)
        const double permis = kTourParMs * pas + 1e-6;
        EXPECT_LE(ecartCap(c, cap + souris), permis)
            << ou << ": the view jumps from heading " << cap << " to " << c << ", the mouse turned it " << souris;
        EXPECT_LE(std::fabs(h - haut), std::fabs(souris) + permis)
            << ou << ": the view jumps from " << haut << " to " << h << " degrees high";
        EXPECT_LE(h, 50.5) << ou << ": the view looks down on the hero from " << h << " degrees";
        cap = c, haut = h;
    }
    const Camera& camera;
    double cap, haut;
};

// The hero whole in the picture, his feet too: the lowest of his pixels
// stands where his feet are, not above an edge that hides his body.
void attendreDebout(Vue& vue, const std::string& ou)
{
    const gltest::Empreinte h = vue.pixelsDuHeros();
    attendreEntier(h, ou);
    const double pieds = hauteurDansImage(vue.jeu.camera, vue.jeu.heros()->getPos()) * gltest::kHeight;
    EXPECT_LT(h.y0, pieds + 0.05 * gltest::kHeight) << ou << ": his feet (row " << pieds << ") are hidden; he shows from row " << h.y0;
}

// The glade's rise: from (21.5, 3), his back to it, the player walks him
// back (S) into its rock face, the view behind him looking west. From up on
// the rise its edge would hide all of him but his head and shoulders: the
// view goes where he is seen whole, smoothly, and stays there while he
// stands against it.
TEST_P(CameraViewGlRates, TheHeroIsSeenWholeBackedAgainstTheGladesRise)
{
    Vue vue("data/maps/adventure/clairiere", "adventure");
    vue.finirMouvementDOuverture(pas());
    Objet* hero = vue.jeu.heros();
    ASSERT_NE(hero, nullptr);
    hero->setPos(Vector3D(21.5, 3, 1));
    vue.jeu.camera.setAlpha(0);
    vue.jeu.camera.setBeta(27);
    for (int i = 0; i < frames(500); ++i)
        vue.frame(pas());
    SuiviVue suivi(vue.jeu.camera);
    // Short taps first, a stop after each, then held into the face.
    for (int tape = 0; tape < 6 && hero->getPos().X < 22.8; ++tape) {
        toucheCamera(SDLK_s, true);
        for (int i = 0; i < frames(100); ++i)
            suivi.image(vue, pas(), "a step back towards the rise");
        toucheCamera(SDLK_s, false);
        for (int i = 0; i < frames(600); ++i)
            suivi.image(vue, pas(), "a step back towards the rise");
        attendreDebout(vue, "a step from the rise, at x " + std::to_string(hero->getPos().X));
    }
    double est = hero->getPos().X;
    toucheCamera(SDLK_s, true);
    for (int i = 0; i < frames(300); ++i) {
        suivi.image(vue, pas(), "backing into the rise");
        est = std::max(est, hero->getPos().X);
    }
    toucheCamera(SDLK_s, false);
    EXPECT_GT(est, 23.0) << "the hero did not come to the rock face";
    for (int i = 0; i < frames(1000); ++i)
        suivi.image(vue, pas(), "against the rise");
    for (int k = 0; k < 7; ++k) {
        for (int i = 0; i < frames(150); ++i)
            suivi.image(vue, pas(), "against the rise");
        attendreDebout(vue, "against the rise, grab " + std::to_string(k + 1));
    }
}

// The wood's tree at (8, 4): the player walks the hero back (S) from
// (13, 4) until he stands at its trunk, steps aside (A) and turns the mouse
// there. The view never jumps, from the first S tap on; he is seen whole
// at every stop; and the mouse's turns do not swap a far view for a steep
// one and back.
TEST_P(CameraViewGlRates, TheViewMovesWithoutAJumpAtTheWoodsTree)
{
    Vue vue("data/maps/adventure/bosquet3");
    vue.finirMouvementDOuverture(pas());
    Objet* hero = vue.jeu.heros();
    ASSERT_NE(hero, nullptr);
    hero->setPos(Vector3D(13, 4, 1));
    vue.jeu.camera.setAlpha(180);
    vue.jeu.camera.setBeta(27);
    for (int i = 0; i < frames(300); ++i)
        vue.frame(pas());
    SuiviVue suivi(vue.jeu.camera);
    const auto auTronc = [&] { return std::hypot(hero->getPos().X - 8, hero->getPos().Y - 4); };
    toucheCamera(SDLK_s, true);
    for (int i = 0; i < frames(3000) && auTronc() > 1.3; ++i)
        suivi.image(vue, pas(), "walking back to the tree");
    toucheCamera(SDLK_s, false);
    EXPECT_LE(auTronc(), 1.3) << "the hero did not come to the trunk";
    for (int i = 0; i < frames(600); ++i)
        suivi.image(vue, pas(), "at the trunk");
    attendreDebout(vue, "at the trunk");
    toucheCamera(SDLK_a, true);
    for (int i = 0; i < frames(250); ++i)
        suivi.image(vue, pas(), "stepping aside");
    toucheCamera(SDLK_a, false);
    for (int i = 0; i < frames(600); ++i)
        suivi.image(vue, pas(), "stepped aside");
    attendreDebout(vue, "stepped aside");
    std::vector<double> hauteurs, distances;
    for (int k = 0; k < 8; ++k) {
        tournerCamera(45);
        suivi.image(vue, pas(), "turning at the tree", 45);
        for (int i = 0; i < frames(600); ++i)
            suivi.image(vue, pas(), "turned at the tree");
        const std::string ou = "turned at the tree, heading " + std::to_string(capVue(vue.jeu.camera));
        attendreDebout(vue, ou);
        hauteurs.push_back(hauteurVue(vue.jeu.camera));
        distances.push_back(vue.jeu.camera.getDistance());
    }
    // (Where his back is to the trunk, under its leaves, a far view from
    // below them and a steep one from close above took turns.)
    for (std::size_t k = 1; k < hauteurs.size(); ++k)
        EXPECT_LE(std::fabs(hauteurs[k] - hauteurs[k - 1]), 20.5)
            << "the turns swap a view from " << hauteurs[k - 1] << " degrees high, " << distances[k - 1]
            << " away, for one from " << hauteurs[k] << " degrees, " << distances[k] << " away";
}

// The Tower's first flight: the hero on its tenth plank (z 2.5) by the
// tower's wall, the player turning a full turn with the mouse: from every
// heading he is seen whole and from no higher than 50 degrees, not close
// above his head and back.
TEST_P(CameraViewGlRates, TheHeroIsSeenWholeTurningOnTheTowersFirstFlight)
{
    Vue vue("data/maps/challenge/4.Tower");
    vue.finirMouvementDOuverture(pas());
    Objet* hero = vue.jeu.heros();
    ASSERT_NE(hero, nullptr);
    hero->setPos(Vector3D(15.2, 10.07, 2.5));
    vue.jeu.camera.setAlpha(0);
    vue.jeu.camera.setBeta(27);
    for (int i = 0; i < frames(1000); ++i)
        vue.frame(pas());
    ASSERT_LT((hero->getPos() - Vector3D(15.2, 10.07, 2.5)).length(), 0.3) << "the hero did not stay on the plank";
    SuiviVue suivi(vue.jeu.camera);
    constexpr int kCaps = 19;
    for (int k = 0; k < kCaps; ++k) {
        tournerCamera(360.0 / kCaps);
        suivi.image(vue, pas(), "turning on the flight", 360.0 / kCaps);
        for (int i = 0; i < frames(600); ++i)
            suivi.image(vue, pas(), "turned on the flight");
        const std::string ou = "on the flight, heading " + std::to_string(static_cast<int>(vue.jeu.camera.getAlpha()));
        attendreDebout(vue, ou);
        // From above the player's own height (27 degrees), the eye stands
        // back 1.6 units at least: the views from 47 and 57 degrees at 1.15
        // to 1.5 showed his head and back.
        const Camera& c = vue.jeu.camera;
        if (hauteurVue(c) > 28) {
            EXPECT_GE((c.getPos() - c.getTarget()).length(), 1.6)
                << ou << ": a close view from " << hauteurVue(c) << " degrees above his head";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cadences, CameraViewGlRates, ::testing::Values(10u, 20u, 200u),
                         [](const ::testing::TestParamInfo<unsigned>& i) { return std::to_string(i.param) + "fps"; });

} // namespace
