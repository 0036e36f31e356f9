// The adventure played through by a scripted player on the real game loop,
// its drawing code run in a window (the hero's punch lands at a frame of its
// drawn animation; no picture is made, see support/NoPicture.cpp), on a fake
// clock and seeded random draws: each map from its arrival point to its way
// out, with the hero's starting hearts, fighting what stands in the way; and
// the king slime beaten from the arena's arrival. The player aims the view
// with the mouse, holds W, jumps with Space, punches with the left button and
// uses E, as one plays.
#include "game/LevelPlay.h"
#include "routes/WaysOut.h"

#include "characters/Heros.h"
#include "engine/TokenReader.h"
#include "game/Dialogue.h"
#include "game/Interface.h"
#include "game/instruction.h"
#include "objects/Bonus.h"
#include "progress/Spell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using levelplay::Play;

const fs::path kContent = fs::path(ORVANE_SOURCE_DIR) / "content" / "data";
const std::string kDossier = "data/maps/adventure/";

constexpr double kDegre = 57.2957795;

// Where the way into a map puts the hero, and the view it gives him.
struct Arrival
{
    Vector3D pos;
    double heading = -1;
};

// The arrival the shipped files give for map (a teleporter of another map
// leading there, first found in from), or the new game's place and the
// map's own heading for the first level.
Arrival arrivalFrom(const std::string& from, const std::string& map)
{
    std::ifstream in(kContent / "maps/adventure" / (from + ".txt"));
    std::string t, record, destination;
    Arrival a;
    bool trouve = false;
    std::vector<std::string> tokens;
    while (in >> t)
        tokens.push_back(t);
    // (the last record ends where the file does)
    tokens.push_back("@");
    tokens.push_back("");
    for (std::size_t i = 0; i + 1 < tokens.size() && !trouve; ++i) {
        if (tokens[i] == "@") {
            if (record == "teleporteur:" && destination == kDossier + map)
                trouve = true;
            else {
                record = tokens[i + 1];
                destination.clear();
                a = Arrival();
            }
        } else if (tokens[i] == "destination:") {
            destination = tokens[i + 1];
        } else if (tokens[i] == "dx:") {
            a.pos.X = std::stod(tokens[i + 1]);
        } else if (tokens[i] == "dy:") {
            a.pos.Y = std::stod(tokens[i + 1]);
        } else if (tokens[i] == "dz:") {
            a.pos.Z = std::stod(tokens[i + 1]);
        } else if (tokens[i] == "crz:") {
            a.heading = std::stod(tokens[i + 1]);
        }
    }
    EXPECT_TRUE(trouve) << "no way from " << from << " to " << map;
    return a;
}

// A player who goes where he is told, as one plays: he turns the view with
// the mouse towards the next place, holds W and jumps when something stops
// him.
struct Player
{
    explicit Player(Play& p) : play(p) {}

    // The frames that play as long as n frames of 15 ms.
    int f(int n) const { return std::max(n > 0 ? 1 : 0, static_cast<int>(std::lround(n * 15.0 / play.pas))); }

    Objet* hero() const { return play.jeu.heros(); }
    Vector3D pos() const { return hero()->getPos(); }
    bool dead() const { return hero() == nullptr || hero()->getVie() <= 0; }

    // One frame; counts the hero's deaths and stops at the end of the map.
    void frame()
    {
        play.frame();
        ++frames;
        if (onFrame)
            onFrame();
        if (dead() && !mort)
            ++deaths;
        mort = dead();
        if (trace && frames % (std::getenv("ORVANE_TRACE_ROUTE")[0] == '1' ? 40 : 5) == 0) {
            std::cout << "frame " << frames << " " << play.jeu.map << " hero " << pos().X << " " << pos().Y << " "
                      << pos().Z << " life " << hero()->getVie() << " gems " << play.world.atotal << " drops "
                      << play.world.btotal << (hero()->specificBool(2) ? " punching" : "") << " zones "
                      << play.jeu.dommages.size() << " view " << play.jeu.camera.getAlphaVue();
            for (Objet* o : play.jeu.objets)
                if (o->getType() == "monstre" && o->getVie() > 0 && (o->getPos() - pos()).length() < 6)
                    std::cout << " | " << o->getId() << " " << o->specificString(1) << " " << o->getPos().X << " "
                              << o->getPos().Y << " " << o->getPos().Z << " life " << o->getVie();
            std::cout << std::endl;
        }
    }
    void wait(int n)
    {
        for (int i = 0; i < f(n) && !over(); ++i)
            frame();
    }
    bool over() const { return !done || done(); }

    // The yaw W walks him by: the picture's when it is pressed (the camera
    // may have turned the view round him), kept while it is held, the mouse
    // turning it as far as it moves the view.
    double capW() const
    {
        const Camera& c = play.jeu.camera;
        return held[static_cast<unsigned char>('w')] ? c.getAlphaTouches() : c.getAlphaVue();
    }
    // Turns the view so that W walks towards (x, y).
    void face(double x, double y)
    {
        const Vector3D p = pos();
        if (std::hypot(x - p.X, y - p.Y) < 1e-6)
            return;
        // W's ground direction is (-cos a, -sin a) for its yaw a.
        const double voulu = std::atan2(-(y - p.Y), -(x - p.X)) * kDegre;
        double ecart = std::remainder(voulu - capW(), 360.0);
        if (std::abs(ecart) > 0.05)
            play.turn(ecart);
    }
    void key(char c, bool down)
    {
        if (down != held[static_cast<unsigned char>(c)]) {
            play.key(c, down);
            held[static_cast<unsigned char>(c)] = down;
        }
    }
    void jump()
    {
        play.key(' ', true);
        play.key(' ', false);
    }
    void use()
    {
        play.key('e', true);
        play.key('e', false);
        frame();
    }

    // Walks to (x, y) until within r of it; jumps (twice) when stopped, or
    // at once with leap. False when it takes more than limit frames.
    bool walk(double x, double y, double r = 0.3, bool leap = false, int limit = 1500)
    {
        int immobile = 0, saut = -1;
        Vector3D avant = pos();
        for (int i = 0; i < f(limit) && !over(); ++i) {
            const Vector3D p = pos();
            if (std::hypot(x - p.X, y - p.Y) <= r) {
                key('w', false);
                return true;
            }
            face(x, y);
            key('w', true);
            if (leap && i == 0)
                saut = 0;
            immobile = (pos() - avant).length() < 0.01 ? immobile + 1 : 0;
            avant = pos();
            if (immobile > f(10) && saut < 0)
                saut = 0;
            if (saut == 0)
                jump();
            if (saut == f(14))
                jump();
            if (saut >= 0 && ++saut > f(60))
                saut = -1;
            frame();
        }
        key('w', false);
        return over();
    }

    // Punches the monster m (the left button held) until it is dead,
    // keeping close to it and facing it. False after limit frames.
    bool fight(Objet* m, double reach = 1.2, int limit = 4000)
    {
        bool bouton = false;
        for (int i = 0; i < f(limit) && !over() && m->getVie() > 0 && !dead(); ++i) {
            const Vector3D p = pos(), q = m->getPos();
            face(q.X, q.Y);
            const double d = std::hypot(q.X - p.X, q.Y - p.Y) - m->getTaille().X;
            key('w', d > reach);
            if (d <= reach + 0.4 && !bouton) {
                Play::button(SDL_BUTTON_LEFT, true);
                bouton = true;
            } else if (d > reach + 0.4 && bouton) {
                Play::button(SDL_BUTTON_LEFT, false);
                bouton = false;
            }
            frame();
        }
        if (bouton)
            Play::button(SDL_BUTTON_LEFT, false);
        key('w', false);
        return m->getVie() <= 0;
    }

    // The living monsters of the kinds that come for the hero, nearest
    // first, within r of him.
    std::vector<Objet*> nearMonsters(double r) const
    {
        std::vector<Objet*> v;
        for (Objet* o : play.jeu.objets) {
            if (o->getType() != "monstre" || !o->getActive() || o->getVie() <= 0)
                continue;
            const std::string e = o->specificString(1);
            if (e != "monstre" && e != "slime" && e != "redslime" && e != "zombie")
                continue;
            if ((o->getPos() - pos()).length() <= r)
                v.push_back(o);
        }
        std::sort(v.begin(), v.end(),
                  [this](Objet* a, Objet* b) { return (a->getPos() - pos()).length() < (b->getPos() - pos()).length(); });
        return v;
    }
    // Fights every monster that comes within r, until none is left there.
    void clear(double r, int limit = 6000)
    {
        for (int n = 0; n < f(limit) && !over() && !dead();) {
            const std::vector<Objet*> v = nearMonsters(r);
            if (v.empty())
                return;
            const int avant = frames;
            fight(v.front(), 1.0, 1500);
            n += frames - avant + 1;
        }
    }

    // Beats the king slime k as one learns to: punches it while it stands
    // between two hops, facing it, steps aside when it hops (it lands where
    // the hero stood) and out of its way when its next hop is near (it hops
    // every two seconds), runs from under it when it leaps high (its landing
    // shakes the ground around it), walks out from under it when it lands on
    // him; punches a minion that comes at hand while the king is not (a
    // minion leaves a heart) and steps aside when one hops at him.
    bool fightKing(Objet* k, int limit = 20000)
    {
        bool bouton = false;
        int coups = 0, pas = 0, donnes = 0, portes = 0, tenus = 0, portesTenus = 0;
        double vieAvant = k->getVie();
        // The punch under way (the hero's attack): whether it was started
        // at the king, whether its hit frame came, and whether the player
        // kept it on the king outside his red flash.
        bool frappe = hero()->specificBool(2), frappeRoi = false, juge = false, tenu = false;
        int dureeCoup = 0;  // ms
        Vector3D esquive;
        // The frames since the king last hopped (a blow's knock-back is no
        // hop): it hops every two seconds.
        int depuisBond = 0;
        // The ms since the king last lost life (he flashes red, and takes
        // no harm, for a second after).
        int depuisRouge = 1000;
        bool enVol = k->getEjecte();
        for (int i = 0; i < f(limit) && !over() && k->getVie() > 0 && !dead(); ++i) {
            const Vector3D p = pos(), q = k->getPos();
            const double r = k->getTaille().X;
            const double d = std::hypot(q.X - p.X, q.Y - p.Y);
            Vector3D loin(p.X - q.X, p.Y - q.Y, 0);
            loin = loin.length() < 0.1 ? Vector3D(1, 0, 0) : loin / loin.length();
            if (trace && i % 20 == 0)
                std::cout << "king " << q.X << " " << q.Y << " " << q.Z << " life " << k->getVie() << " hero " << p.X
                          << " " << p.Y << " " << p.Z << " life " << hero()->getVie() << std::endl;
            bool frapper = false, marcher = true, auRoi = false;
            Vector3D but, vise = q;
            const Objet* coeur = nearestHeart();
            // A minion on the ground near the hero, the nearest; and the
            // nearest hopping at him.
            const Objet* servant = nullptr;
            const Objet* sauteur = nullptr;
            for (const Objet* o : play.jeu.objets) {
                if (o->getType() != "monstre" || !o->getActive() || o->getVie() <= 0 ||
                    const_cast<Objet*>(o)->specificString(1) != "slime")
                    continue;
                const Vector3D s = o->getPos();
                const double ds = std::hypot(s.X - p.X, s.Y - p.Y);
                if (std::abs(s.Z - p.Z) < 1 && ds < 3.5 &&
                    (servant == nullptr || (s - p).length() < (servant->getPos() - p).length()))
                    servant = o;
                if (o->getEjecte() && s.Z > p.Z + 0.2 && ds < 3.5 &&
                    (sauteur == nullptr || (s - p).length() < (sauteur->getPos() - p).length()))
                    sauteur = o;
            }
            const bool soin = coeur != nullptr &&
                              (hero()->getVie() <= 2 ||
                               (hero()->getVie() < 4 && (coeur->getPos() - p).length() < 6));
            if (q.Z > p.Z + 6) {
                // Leaping: it follows the hero high above, then drops; to
                // the open place farthest from under it, out of its
                // shock's reach.
                static const double coins[5][2] = {{10, 10}, {30, 10}, {10, 30}, {30, 30}, {20, 20}};
                double loinMax = -1;
                for (const auto& c : coins) {
                    const double e = std::hypot(c[0] - q.X, c[1] - q.Y);
                    if (e > loinMax) {
                        loinMax = e;
                        but = Vector3D(c[0], c[1], p.Z);
                    }
                }
                pas = 0;
            } else if (soin && d > r + 2.5) {
                // Hurt: a heart first.
                but = coeur->getPos();
                pas = 0;
            } else if (q.Z > p.Z + 0.4) {
                // Hopping, or standing on the hero: aside from its landing.
                if (pas <= 0) {
                    // (clear of its breadth: it is six units wide)
                    Vector3D cote(-loin.Y, loin.X, 0);
                    if ((p + cote * 4.5).X < 6 || (p + cote * 4.5).X > 36 || (p + cote * 4.5).Y < 6 ||
                        (p + cote * 4.5).Y > 36)
                        cote = cote * -1;
                    esquive = p + cote * 4.5 + loin * 1.5;
                    pas = f(60);
                }
                but = esquive;
            } else if (sauteur != nullptr && d > r + 1.0) {
                // A minion hopping at him: aside from its landing.
                const Vector3D s = sauteur->getPos();
                Vector3D de(p.X - s.X, p.Y - s.Y, 0);
                de = de.length() < 0.1 ? loin : de / de.length();
                pas = 0;
                but = p + Vector3D(-de.Y, de.X, 0) * 2 + de;
            } else if (depuisBond >= f(100) && depuisBond < f(150) && d < r + 2.5) {
                // Its next hop is near (unless an attack holds it): out of
                // its way first.
                pas = 0;
                but = p + loin * 3;
            } else if (servant != nullptr && d > r + 2.0) {
                // A minion at hand, the king not: the minion first (it
                // leaves a heart).
                pas = 0;
                vise = but = servant->getPos();
                const double ds = std::hypot(but.X - p.X, but.Y - p.Y) - servant->getTaille().X;
                marcher = ds > 0.8;
                frapper = ds < 1.3;
            } else {
                pas = 0;
                but = q;
                marcher = d > r + 1.0;
                frapper = d < r + 1.5;
                auRoi = frapper;
            }
            if (pas > 0)
                --pas;
            // (clear of the corner where the way back to the glade lies)
            but.X = std::clamp(but.X, 5.0, 37.0);
            but.Y = std::clamp(but.Y, 5.0, 37.0);
            face(frapper ? vise.X : but.X, frapper ? vise.Y : but.Y);
            // The hero turns to the view only while he walks: to punch he
            // steps towards what he punches until he faces it.
            const bool tourne =
                frapper && std::abs(std::remainder(hero()->getRZ() - capW(), 360.0)) > 10;
            key('w', (marcher && std::hypot(but.X - p.X, but.Y - p.Y) > 0.3) || tourne);
            if (frapper != bouton) {
                Play::button(SDL_BUTTON_LEFT, frapper);
                bouton = frapper;
            }
            // The hero's punch zones that the next frame applies to the
            // king (the arena's turret shots hurt him too).
            bool zonePoing = false;
            for (const Dommage& z : play.jeu.dommages)
                zonePoing = zonePoing || (z.active() && z.type == 1 && z.herosOrigine != -2 && z.testeCollision(k));
            const std::size_t zones = play.jeu.dommages.size();
            frame();
            depuisRouge = k->getVie() < vieAvant ? 0 : depuisRouge + static_cast<int>(play.pas);
            if (frappeRoi && zonePoing && k->getVie() < vieAvant) {
                ++portes;
                portesTenus += tenu ? 1 : 0;
                frappeRoi = tenu = false;
            }
            // The punch's hit frame, drawn in this frame: its zone is
            // appended, and meets the king from the next frame on. It comes
            // 300 ms into the punch (twelve key frames at 0.6 a 15 ms step),
            // at a low rate in the frame before. A punch that the player
            // still aims at the king then, when the king's red flash (his
            // second without harm) is over by the next frame, is one that
            // the play alone decides.
            bool coupe = false;
            for (std::size_t z = zones; z < play.jeu.dommages.size(); ++z)
                coupe = coupe || (play.jeu.dommages[z].type == 1 && play.jeu.dommages[z].herosOrigine != -2);
            dureeCoup += static_cast<int>(play.pas);
            if ((coupe || dureeCoup >= 300) && frappeRoi && !juge) {
                juge = true;
                tenu = auRoi && depuisRouge + static_cast<int>(play.pas) >= 1000;
                tenus += tenu ? 1 : 0;
            }
            // A punch starts when the hero's attack does (it ends in the
            // drawing of a later frame, so each start is seen); those
            // started at the king count, not those at a minion.
            if (!dead() && hero()->specificBool(2) && !frappe) {
                frappeRoi = auRoi;
                juge = tenu = false;
                dureeCoup = 0;
                donnes += auRoi ? 1 : 0;
            }
            frappe = !dead() && hero()->specificBool(2);
            ++depuisBond;
            if (k->getEjecte() && !enVol && k->getVie() >= vieAvant)
                depuisBond = 0;
            enVol = k->getEjecte();
            if (k->getVie() < vieAvant)
                ++coups;
            vieAvant = k->getVie();
        }
        if (bouton)
            Play::button(SDL_BUTTON_LEFT, false);
        key('w', false);
        hits = coups;
        punches = donnes;
        landed = portes;
        kept = tenus;
        keptLanded = portesTenus;
        return k->getVie() <= 0;
    }
    // The king's fight: the blows that took life from him; the punches
    // the hero started at him, and those of them that took life from him;
    // the punches kept on him to their hit frame outside his red flash,
    // and those of them that took life from him.
    int hits = 0;
    int punches = 0;
    int landed = 0;
    int kept = 0;
    int keptLanded = 0;
    // The nearest life pick-up lying there.
    const Objet* nearestHeart() const
    {
        const Objet* best = nullptr;
        for (const Objet* o : play.jeu.objets) {
            const auto* b = dynamic_cast<const Bonus*>(o);
            if (b == nullptr || !b->getActive() || b->getTaken() || b->getVie() <= 0 ||
                const_cast<Bonus*>(b)->specificString(0) != "vie")
                continue;
            if (best == nullptr || (o->getPos() - pos()).length() < (best->getPos() - pos()).length())
                best = o;
        }
        return best;
    }

    Play& play;
    std::function<bool()> done;
    // Called after each frame.
    std::function<void()> onFrame;
    bool trace = std::getenv("ORVANE_TRACE_ROUTE") != nullptr;
    bool held[256] = {};
    int frames = 0;
    int deaths = 0;
    bool mort = false;
};

class AdventureRoutes : public levelplay::LevelFixture
{
protected:
    AdventureRoutes() : LevelFixture("adventure-routes")
    {
        std::srand(2024);
        fs::copy_file(kContent / "save/save1.txt", "data/save/save1.txt", fs::copy_options::overwrite_existing);
    }

    // A new game on the first level, as the menu's saved slot starts it.
    std::unique_ptr<Play> newGame() const
    {
        auto p = std::make_unique<Play>("campagne", "adventure", true);
        p->pas = pas;
        return p;
    }
    // A play that has just come into map by its way in from the map before.
    std::unique_ptr<Play> arrive(const std::string& from, const std::string& map) const
    {
        auto p = std::make_unique<Play>(kDossier + map, "adventure", true);
        p->pas = pas;
        const Arrival a = arrivalFrom(from, map);
        ::testing::internal::CaptureStderr();
        p->jeu.rq(kDossier + map, a.pos, a.heading);
        ::testing::internal::GetCapturedStderr();
        return p;
    }

    // The milliseconds of each frame.
    unsigned pas = 15;
};

// The routes at a frame rate, a frame every 1000 / rate ms (whole ms): at 20
// frames a second each frame is longer than the game's step, at 200 shorter.
// The way and its outcome are the same.
class AdventureRoutesAtRates : public AdventureRoutes, public ::testing::WithParamInterface<unsigned>
{
protected:
    AdventureRoutesAtRates() { pas = 1000 / GetParam(); }
};

std::string nomCadence(const ::testing::TestParamInfo<unsigned>& i) { return std::to_string(i.param) + "fps"; }

// The first level: three gems open the gate, a drop fills the well behind
// it, the well's water lifts the door of the gateway to the wood.
TEST_P(AdventureRoutesAtRates, TheGroveFromTheNewGameToTheWood)
{
    auto play = newGame();
    Player j(*play);
    j.done = [&] { return play->jeu.map != kDossier + "bosquet2"; };
    ::testing::internal::CaptureStderr();
    j.wait(450);  // the greeting shows the gate
    // A gem on the grass, the drop by the big rock.
    j.walk(4, 13.2);
    j.walk(6.5, 13.2);
    j.walk(10, 12.3);
    j.walk(14, 12.3);
    j.walk(14, 9.6);
    // A gem on the rise in the south-east corner, one on a post of the pit.
    j.walk(20, 9.9);
    j.walk(21.5, 7);
    j.walk(21.5, 4.5, 0.3, true);
    j.walk(23.4, 1.6);
    j.walk(22, 6.5);
    j.walk(20.3, 14);
    j.walk(19, 14, 0.3, true);
    // The gate, the well, the gateway.
    j.walk(20.3, 14);
    j.walk(20.3, 18.3);
    j.use();
    j.wait(100);
    j.walk(19.5, 21);
    j.walk(20.5, 22.7);
    j.use();
    j.wait(330);
    j.walk(23.5, 22.7);
    j.wait(200);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(play->jeu.map, kDossier + "bosquet3") << "the hero is at " << j.pos().X << " " << j.pos().Y << " with "
                                                   << play->world.atotal << " gems, " << play->world.btotal
                                                   << " drops";
    EXPECT_EQ(j.deaths, 0);
}

// The wood: along the stream, past the slime nest (its wall keeps its
// slimes in), to the gateway of the glade.
TEST_P(AdventureRoutesAtRates, TheWoodFromTheGroveToTheGlade)
{
    auto play = arrive("bosquet2", "bosquet3");
    Player j(*play);
    j.done = [&] { return play->jeu.map != kDossier + "bosquet3"; };
    ::testing::internal::CaptureStderr();
    j.wait(250);  // the greeting shows the stream
    j.walk(6, 6);
    // The fairy waits by the path: she brings the first spell.
    j.walk(16, 6);
    j.walk(26, 6);
    EXPECT_TRUE(play->world.fairy) << "the fairy was not picked up";
    EXPECT_TRUE(play->world.gotSpell(0)) << "no first spell";
    // Cast with the right button, once the mana is there and the spell
    // ready (the HUD shows both).
    Spell* sort = play->world.getSpell(0);
    ASSERT_NE(sort, nullptr);
    for (int i = 0; i < 800 && (play->world.herosmana < 1 || sort->percentCooldown() < 100); ++i)
        j.frame();
    ASSERT_GE(play->world.herosmana, 1) << "no mana came back";
    const int mana = play->world.herosmana;
    const int* fee = j.hero()->specificIntP(4);
    ASSERT_NE(fee, nullptr) << "the hero has no fairy";
    ASSERT_EQ(*fee, 0) << "the fairy is busy before the cast";
    j.face(29, 12);
    Play::button(SDL_BUTTON_RIGHT, true);
    j.frame();
    Play::button(SDL_BUTTON_RIGHT, false);
    const int pendant = *fee;
    j.frame();
    EXPECT_EQ(play->world.herosmana, mana - 1) << "the right button cast nothing";
    EXPECT_NE(pendant, 0) << "the fairy did not cast";
    j.walk(28.5, 5);
    j.wait(200);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(play->jeu.map, kDossier + "clairiere") << "the hero is at " << j.pos().X << " " << j.pos().Y;
    EXPECT_EQ(j.deaths, 0);
}

// The nest holds its slimes: the hero walks the wood's way between the
// stream and the glade's gateway for three minutes, within sight of the nest
// (its slimes come for him as far as its wall lets them), and no monster of
// the wood, all of them made by the nest's spawners, ever gets out between
// the nest's walls: none stands on a wall, none hops over one.
TEST_P(AdventureRoutesAtRates, TheNestHoldsItsSlimesWhileTheHeroWalksTheWood)
{
    auto play = arrive("bosquet2", "bosquet3");
    Player j(*play);
    // The room within the inner faces of the nest's walls, west, east,
    // north and south.
    const auto face = [&](unsigned id, int axe, int cote) {
        Objet* mur = play->jeu.repertoire.getObj(id);
        EXPECT_NE(mur, nullptr) << "no wall " << id;
        if (mur == nullptr)
            return 0.0;
        const Vector3D p = mur->getPos(), t = mur->getTaille();
        return axe == 0 ? p.X + cote * t.X : p.Y + cote * t.Y;
    };
    const double x0 = face(41, 0, 1), x1 = face(43, 0, -1), y0 = face(40, 1, 1), y1 = face(42, 1, -1);
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    std::vector<unsigned> vus;
    std::string dehors;
    j.onFrame = [&] {
        for (Objet* o : play->jeu.objets) {
            if (o->getType() != "monstre" || !o->getActive() || o->getVie() <= 0)
                continue;
            if (std::find(vus.begin(), vus.end(), o->getId()) == vus.end())
                vus.push_back(o->getId());
            const Vector3D q = o->getPos();
            if (dehors.empty() && !(q.X > x0 && q.X < x1 && q.Y > y0 && q.Y < y1))
                dehors = "the " + o->specificString(1) + " " + std::to_string(o->getId()) + " is at " +
                         std::to_string(q.X) + " " + std::to_string(q.Y) + " " + std::to_string(q.Z) + " after " +
                         std::to_string(j.frames) + " frames";
        }
    };
    j.done = [&] { return play->jeu.map != kDossier + "bosquet3" || !dehors.empty() || j.dead(); };
    ::testing::internal::CaptureStderr();
    const unsigned debut = levelplay::g_now;
    j.wait(250);  // the greeting shows the stream
    while (!j.over() && levelplay::g_now - debut < 180000) {
        j.walk(6, 6);
        j.walk(16, 6);
        j.walk(26, 6);  // by the glade's gateway
        j.walk(16, 6);
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(dehors, "") << "a monster out of the nest";
    EXPECT_EQ(play->jeu.map, kDossier + "bosquet3") << "the walk left the wood";
    EXPECT_GE(levelplay::g_now - debut, 180000u) << "the walk stopped early";
    EXPECT_GE(vus.size(), 4u) << "the nest's spawners made fewer monsters than their caps";
    EXPECT_EQ(j.deaths, 0);
}

// The nest's barriers stop its monsters, not the hero: as its sign says, he
// gets in with a double jump over its wall, and out again the same way.
TEST_P(AdventureRoutesAtRates, TheHeroJumpsIntoTheNestAndOutOfIt)
{
    auto play = arrive("bosquet2", "bosquet3");
    Player j(*play);
    j.done = [&] { return play->jeu.map != kDossier + "bosquet3"; };
    // Within the inner faces of the nest's walls.
    const auto dedans = [&] {
        const Vector3D p = j.pos();
        return p.X > 21.85 && p.X < 29.15 && p.Y > 14.55 && p.Y < 21.35;
    };
    ::testing::internal::CaptureStderr();
    j.wait(250);  // the greeting shows the stream
    j.walk(6, 6);
    j.walk(16, 6);
    j.walk(24, 6);
    j.walk(25.5, 12.8);
    ASSERT_FALSE(dedans());
    j.walk(25.5, 16, 0.3, true);
    EXPECT_TRUE(dedans()) << "the hero is at " << j.pos().X << " " << j.pos().Y << " " << j.pos().Z;
    j.walk(25.5, 12.8, 0.3, true);
    j.wait(30);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(dedans()) << "the hero is at " << j.pos().X << " " << j.pos().Y << " " << j.pos().Z;
    EXPECT_LT(j.pos().Y, 14.05) << "the hero is not north of the nest";
    EXPECT_EQ(j.deaths, 0);
}

// The fairy does not join without a word: the moment she is taken, her
// step of the wood's script says that the right button casts her spell,
// and it is said once.
TEST_F(AdventureRoutes, TheFairySaysTheRightButtonCastsHerSpellWhenSheJoins)
{
    auto play = arrive("bosquet2", "bosquet3");
    Player j(*play);
    j.done = [&] { return play->jeu.map != kDossier + "bosquet3"; };
    ::testing::internal::CaptureStderr();
    j.wait(250);  // the greeting
    j.walk(6, 6);
    for (int i = 0; i < 1500 && !j.over() && !play->world.fairy; ++i) {
        j.face(16, 6);
        j.key('w', true);
        j.frame();
    }
    j.key('w', false);
    ASSERT_TRUE(play->world.fairy) << "the fairy was not picked up; the hero is at " << j.pos().X << " " << j.pos().Y;
    const Dialogue& d = play->jeu.dialogue;
    const auto texte = [&] {
        for (const instruction& i : d.getInstructions())
            if (i.id == d.getEtape())
                return i.texte;
        return std::string();
    };
    EXPECT_NE(texte().find("fairy"), std::string::npos) << "step " << d.getEtape() << ": " << texte();
    EXPECT_NE(texte().find("right button"), std::string::npos) << "step " << d.getEtape() << ": " << texte();
    const int debuts = d.getDebuts();
    // On through the fairy's place and back: nothing more is said.
    j.walk(20, 6);
    j.walk(15, 6);
    j.walk(20, 6);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.getDebuts(), debuts);
}

// The shrine after the king: the end of the adventure is told, and the
// gateway south leads home to the grove.
TEST_P(AdventureRoutesAtRates, TheShrineFromTheArenaHome)
{
    auto play = arrive("arene", "sanctuaire");
    Player j(*play);
    j.done = [&] { return play->jeu.map != kDossier + "sanctuaire"; };
    ::testing::internal::CaptureStderr();
    j.wait(500);
    j.walk(6.5, 6);
    j.walk(6.5, 17);
    j.walk(10, 17);
    j.walk(10, 18.5);
    j.wait(200);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(play->jeu.map, kDossier + "bosquet2") << "the hero is at " << j.pos().X << " " << j.pos().Y;
    EXPECT_EQ(j.deaths, 0);
}

// The glade: down from the rise, through the monsters that come, past the
// stone guardian, which he lures into the fire: it hops after him, and the
// fire lies between them when he stands on its far side. Then to the
// gateway of the arena.
TEST_P(AdventureRoutesAtRates, TheGladeFromTheWoodToTheArena)
{
    // (GRAINE=n plays the glade on other random draws)
    if (const char* g = std::getenv("GRAINE"))
        std::srand(static_cast<unsigned>(std::atoi(g)));
    auto play = arrive("bosquet3", "clairiere");
    Player j(*play);
    j.done = [&] { return play->jeu.map != kDossier + "clairiere"; };
    ::testing::internal::CaptureStderr();
    j.wait(60);
    j.walk(22, 4);
    j.clear(4);
    j.walk(14, 17);
    j.clear(4);
    j.walk(13, 19);
    j.clear(4);
    Objet* gardien = play->jeu.repertoire.getObj(53);
    ASSERT_NE(gardien, nullptr);
    ASSERT_GT(gardien->getVie(), 0);
    // West of the fire (8, 23), the guardian east of it.
    j.walk(5, 19.5);
    j.walk(4.5, 22.5);
    for (int i = 0; i < j.f(600) && !j.over() && !j.dead() && gardien->getVie() > 0; ++i)
        j.frame();
    ASSERT_EQ(j.deaths, 0);
    EXPECT_LE(gardien->getVie(), 0) << "the guardian is at " << gardien->getPos().X << " " << gardien->getPos().Y;
    j.walk(4.5, 26);
    j.walk(3.5, 28);
    j.wait(200);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(play->jeu.map, kDossier + "arene") << "the hero is at " << j.pos().X << " " << j.pos().Y;
    EXPECT_EQ(j.deaths, 0);
}

// What the player keeps of the shrine's pick-ups: each gift there leaves
// a mark in the record that the save keeps and the HUD shows (a heart more,
// a drop counted, a spell, mana, the gauntlet, the fairy). A pick-up that
// sets nothing of these tells the player nothing that he can see or use,
// and is gone from the next play on.
TEST_F(AdventureRoutes, EveryGiftOfTheShrineLeavesWhatTheSaveKeeps)
{
    auto play = arrive("arene", "sanctuaire");
    Player j(*play);
    std::vector<Bonus*> dons;
    for (Objet* o : play->jeu.objets)
        if (auto* b = dynamic_cast<Bonus*>(o))
            dons.push_back(b);
    const auto marque = [&] {
        const World& w = play->world;
        return std::vector<int>{w.herosviemax, w.herosmanamax, w.herosmana, w.a, w.b, w.c, w.d,
                                static_cast<int>(w.spells.size()), w.gauntlet, w.fairy};
    };
    // Between two frames: each gift taken in the last one, and what the
    // record gained in it (the player may take one on the way to another).
    std::vector<int> avant = marque();
    std::vector<std::string> vides;
    std::vector<bool> pris(dons.size(), false);
    j.done = [&] {
        const std::vector<int> apres = marque();
        for (std::size_t i = 0; i < dons.size(); ++i) {
            if (pris[i] || !dons[i]->getTaken())
                continue;
            pris[i] = true;
            if (apres == avant)
                vides.push_back(dons[i]->specificString(0));
        }
        avant = apres;
        return play->jeu.map != kDossier + "sanctuaire";
    };
    ::testing::internal::CaptureStderr();
    j.wait(500);
    ASSERT_FALSE(dons.empty()) << "the shrine offers nothing";
    for (Bonus* b : dons) {
        if (b->getTaken())
            continue;
        // (round the pillars' square: the gifts lie inside and beside it)
        j.walk(10, 6.5);
        j.walk(b->getPos().X < 10 ? 6 : 14, 10);
        j.walk(b->getPos().X, b->getPos().Y, 0.2);
        j.wait(20);
        EXPECT_TRUE(b->getTaken()) << "the " << b->specificString(0) << " at " << b->getPos().X << " "
                                   << b->getPos().Y << " was not taken";
    }
    ::testing::internal::GetCapturedStderr();
    for (const std::string& v : vides)
        ADD_FAILURE() << "the " << v << " was taken and left nothing that the save keeps";
    EXPECT_EQ(j.deaths, 0);
}

// The nova and rockets pick-ups give the hero an ability, not a spell:
// the nova is asked with the right button in the human form, the rockets in
// the armed ball form, and the play answers neither request with an attack.
// Walked over on the shrine's floor, each is taken; the nova's request then
// comes to nothing and is dropped, and no rocket can be asked by a hero on
// foot. The hero carries both to the next map (the record, and so the save,
// has no place for them: a new play starts without).
TEST_F(AdventureRoutes, TheNovaAndRocketsPickUpsGiveAbilitiesThatNoAttackUses)
{
    {
        // Laid on the shrine's floor, west and east of its pillars.
        std::ifstream in("data/maps/adventure/sanctuaire.txt");
        std::string tout((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::string ici = "@ ter_set:";
        ASSERT_NE(tout.find(ici), std::string::npos);
        tout.insert(tout.find(ici),
                    "@ bonus: id: 814 x: 5 y: 14 z: 1.3 t: 0.5 scale_mesh: 0.2 bonus_type: nova respawn: -1\n"
                    "@ bonus: id: 815 x: 15 y: 14 z: 1.3 t: 0.5 scale_mesh: 0.2 bonus_type: rockets respawn: -1\n");
        std::ofstream("data/maps/adventure/sanctuaire.txt") << tout;
    }
    auto play = arrive("arene", "sanctuaire");
    Player j(*play);
    j.done = [&] { return play->jeu.map != kDossier + "sanctuaire"; };
    ::testing::internal::CaptureStderr();
    j.wait(500);
    // (novaH, rocketsG; the attack request; the human and the armed ball forms)
    constexpr int kNova = 14, kRockets = 16, kDemande = 13, kHumain = 7, kArme = 8;
    ASSERT_FALSE(j.hero()->specificBool(kNova));
    ASSERT_FALSE(j.hero()->specificBool(kRockets));
    j.walk(10, 6.5);
    j.walk(6, 10);
    j.walk(5, 14, 0.2);
    j.wait(20);
    EXPECT_TRUE(j.hero()->specificBool(kNova)) << "the nova was not taken";
    // The nova asked as the hero's secondary attack: a request, and no
    // zone of the hero's comes of it.
    ASSERT_TRUE(j.hero()->specificBool(kHumain));
    const std::size_t zones = play->jeu.dommages.size();
    Play::button(SDL_BUTTON_RIGHT, true);
    j.frame();
    Play::button(SDL_BUTTON_RIGHT, false);
    EXPECT_TRUE(j.hero()->specificBool(kDemande)) << "the right button asked no nova";
    j.wait(100);
    EXPECT_FALSE(j.hero()->specificBool(kDemande)) << "the nova's request was not dropped after 1000 ms";
    EXPECT_EQ(play->jeu.dommages.size(), zones) << "a zone came of the nova's request";
    j.walk(10, 13.5);
    j.walk(15, 14, 0.2);
    j.wait(20);
    EXPECT_TRUE(j.hero()->specificBool(kRockets)) << "the rockets were not taken";
    EXPECT_FALSE(j.hero()->specificBool(kArme)) << "the hero on foot is an armed ball";
    // The way home.
    j.walk(13, 17);
    j.walk(10, 17.5);
    j.walk(10, 18.5);
    j.wait(200);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(play->jeu.map, kDossier + "bosquet2") << "the hero is at " << j.pos().X << " " << j.pos().Y;
    EXPECT_TRUE(j.hero()->specificBool(kNova));
    EXPECT_TRUE(j.hero()->specificBool(kRockets));
    EXPECT_EQ(j.deaths, 0);
}

// The glade's old man stands on the rise where the glade starts and where
// the hero comes back after a death: while his words hold the hero, no
// monster reaches him there and no blow lands.
TEST_P(AdventureRoutesAtRates, TheOldMansWordsHoldTheHeroWhereNoMonsterReaches)
{
    auto play = arrive("bosquet3", "clairiere");
    Player j(*play);
    j.done = [&] { return play->jeu.map != kDossier + "clairiere"; };
    ::testing::internal::CaptureStderr();
    j.wait(250);  // the greeting
    j.walk(26.3, 4.8);
    j.face(25.5, 5.5);
    const int debuts = play->jeu.dialogue.getDebuts();
    const int vie = j.hero()->getVie();
    j.use();
    EXPECT_GT(play->jeu.dialogue.getDebuts(), debuts) << "the old man said nothing";
    j.wait(1200);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(j.hero()->getVie(), vie) << "the hero was hurt beside the old man";
    EXPECT_GT(j.pos().Z, 2.5) << "the hero is no longer on the rise";
}

// The arena greets a player on arrival, as the other maps do, before any
// fight: standing where he comes in, he is told that the gate opens only
// when the king slime is no more.
TEST_F(AdventureRoutes, TheArenaGreetsOnArrival)
{
    auto play = arrive("clairiere", "arene");
    Player j(*play);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 100 && play->jeu.dialogue.getDebuts() == 0; ++i)
        j.frame();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(play->jeu.dialogue.getEtape(), 0) << "no greeting on arrival";
    EXPECT_NE(play->jeu.dialogue.getMap().find("arene"), std::string::npos);
    bool porte = false;
    for (const instruction& i : play->jeu.dialogue.getInstructions())
        porte = porte || i.texte.find("The gate is sealed") != std::string::npos;
    EXPECT_TRUE(porte) << "the arena's script does not tell of the gate";
}

// The grove's hint says "Space jumps, twice in the air": against its
// tallest plank block (two high, by the gem at 21, 14) a player who holds W
// and taps Space twice, the second tap as people press keys (150 to 250 ms
// after the first, near the top of the first rise), is carried onto it, at
// 66 and at 20 frames a second alike. One tap alone is not enough.
TEST_F(AdventureRoutes, ASecondSpaceTapNearTheTopOfTheRiseClimbsTheGrovesTallBlock)
{
    for (const unsigned rate : {66u, 20u}) {
        for (const int ecart : {0, 150, 200, 250}) {
            SCOPED_TRACE("at " + std::to_string(rate) + " frames a second, second tap after " + std::to_string(ecart) +
                         " ms");
            pas = 1000 / rate;
            auto play = newGame();
            Player j(*play);
            j.done = [] { return false; };
            ::testing::internal::CaptureStderr();
            j.wait(450);  // the greeting
            j.hero()->setPos(Vector3D(21, 12.7, 1));
            j.wait(60);
            j.face(21, 20);
            j.key('w', true);
            j.frame();
            j.jump();
            double haut = j.pos().Z;
            int t = 0;
            bool second = ecart == 0;
            while (t < 1000) {
                if (!second && t >= ecart) {
                    j.jump();
                    second = true;
                }
                j.frame();
                t += static_cast<int>(pas);
                haut = std::max(haut, j.pos().Z);
            }
            j.key('w', false);
            ::testing::internal::GetCapturedStderr();
            if (ecart == 0)
                EXPECT_LT(haut, 2.5) << "one jump alone climbed it";
            else
                EXPECT_GT(haut, 2.95) << "the second jump did not carry the hero onto the block (top z 3)";
        }
    }
}

// The king slime, from the arena's arrival with the hero's starting hearts:
// the switch before him wakes him; beaten, his button opens the gate to the
// shrine. The arena gives the king fifteen blows of life: with one blow a
// second at most, and the king knocked away by each, that is a fight of one
// to two minutes.
// A punch lands by its drawn hit frame, at any frame rate alike: of the
// punches that the player keeps on the king up to their hit frame, and that
// do not fall in his red flash (his second without harm after a blow), the
// same share lands at 12, 20, 66 and 200 frames a second: all of them, give
// or take one punch of a fight (a fight keeps some ten to fifteen such
// punches, one is 7 to 10 points): at least 90 % at every rate, and so within
// 10 points of each other. The share of all the punches started at him is
// printed: besides the play it follows the player's own choices (he turns
// away from a punch under way when the king's next hop comes near, and
// punches on during the red flash), which the fight's course decides, and
// from one seed to another it ranges from about half to all of them at
// every rate.
// After the end, told in the shrine, the shrine's east gateway leads back to
// the arena: the king stays beaten there, and his minions with him, and the
// save, which then points at the arena, continues beside the arrival, where
// nothing comes at the hero.
class KingFightAtRates : public AdventureRoutesAtRates
{
protected:
    // The monsters of the play that still live there: "id species" each.
    static std::vector<std::string> vivants(const Play& p)
    {
        std::vector<std::string> v;
        for (Objet* o : p.jeu.objets)
            if (o->getType() == "monstre" && o->getActive() && o->getVie() > 0)
                v.push_back(std::to_string(o->getId()) + " " + o->specificString(1));
        return v;
    }
    static std::string liste(const std::vector<std::string>& v)
    {
        std::string s;
        for (const std::string& x : v)
            s += "[" + x + "] ";
        return s;
    }

    // After the end, told in the shrine the king's gate led to: the shrine's
    // east gateway leads back to the arena, where the king and his minions
    // stay beaten; the save then points at the arena, and a Continue of it
    // starts there, where nothing comes at the hero for 40 seconds.
    void apresLaFin(std::unique_ptr<Play>& play, Player& j)
    {
        j.done = [&] { return play->jeu.map != kDossier + "sanctuaire"; };
        ::testing::internal::CaptureStderr();
        bool fin = false;
        for (int i = 0; i < j.f(1500) && !j.over() && !fin; ++i) {
            j.frame();
            fin = play->jeu.dialogue.getEtape() == 3;
        }
        ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(fin) << "the end was not told";
        ::testing::internal::CaptureStderr();
        j.wait(300);  // its words
        j.walk(13, 5);
        j.walk(16, 4.2);
        j.walk(17.5, 4);
        j.wait(200);
        ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(play->jeu.map, kDossier + "arene") << "the hero is at " << j.pos().X << " " << j.pos().Y;
        EXPECT_TRUE(vivants(*play).empty()) << "alive in the arena after the end: " << liste(vivants(*play));
        j.done = [&] { return play->jeu.map != kDossier + "arene"; };
        ::testing::internal::CaptureStderr();
        j.wait(100);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(j.deaths, 0);
        play.reset();

        // The save points at the arena; Continue.
        std::ifstream f("data/save/save1.txt");
        const std::string save((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_NE(save.find("rego: " + kDossier + "arene "), std::string::npos) << save;
        auto suite = newGame();
        Player k(*suite);
        k.done = [&] { return suite->jeu.map != kDossier + "arene"; };
        ASSERT_EQ(suite->jeu.map, kDossier + "arene");
        EXPECT_LT(std::hypot(k.pos().X - 35.5, k.pos().Y - 6), 1) << "Continue put the hero at " << k.pos().X << " "
                                                                  << k.pos().Y;
        EXPECT_TRUE(vivants(*suite).empty()) << "alive in the arena on Continue: " << liste(vivants(*suite));
        ::testing::internal::CaptureStderr();
        // Forty seconds by the arrival, a few steps into the arena and back,
        // as a player looks round: no blow.
        int coups = 0, vieAvant = static_cast<int>(k.hero()->getVie());
        k.onFrame = [&] {
            const int vie = static_cast<int>(k.hero()->getVie());
            coups += vie < vieAvant ? 1 : 0;
            vieAvant = vie;
        };
        const int finAttente = k.frames + k.f(2667);
        for (int n = 0; k.frames < finAttente && !k.over() && !k.dead(); ++n) {
            // (the walk's limit counts frames of 15 ms)
            const int reste = (finAttente - k.frames) * static_cast<int>(suite->pas) / 15 + 1;
            k.walk(n % 2 == 0 ? 30 : 35.5, n % 2 == 0 ? 11 : 6, 0.3, false, std::min(600, reste));
        }
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(k.deaths, 0);
        EXPECT_EQ(coups, 0) << "blows taken where Continue put the hero";
        EXPECT_TRUE(vivants(*suite).empty()) << "alive in the arena 40 s after Continue: " << liste(vivants(*suite));
    }
};

TEST_P(KingFightAtRates, TheKingSlimeIsBeatenFromTheArenasArrivalAndStaysBeaten)
{
    // (GRAINE=n plays the fight on other random draws)
    if (const char* g = std::getenv("GRAINE"))
        std::srand(static_cast<unsigned>(std::atoi(g)));
    auto play = arrive("clairiere", "arene");
    Player j(*play);
    j.done = [&] { return play->jeu.map != kDossier + "arene"; };
    ::testing::internal::CaptureStderr();
    Objet* roi = play->jeu.repertoire.getObj(2);
    ASSERT_NE(roi, nullptr);
    j.wait(40);
    j.walk(20, 9.5);
    const bool battu = j.fightKing(roi);
    std::cout << "punches given " << j.punches << ", landed " << j.landed << " ("
              << (j.punches > 0 ? 100.0 * j.landed / j.punches : 0.0) << " %); kept on the king " << j.kept
              << ", landed " << j.keptLanded << " (" << (j.kept > 0 ? 100.0 * j.keptLanded / j.kept : 0.0)
              << " %); in " << j.frames << " frames, " << j.deaths << " deaths" << std::endl;
    EXPECT_TRUE(battu) << "the king has " << roi->getVie() << " life left after " << j.hits << " blows in "
                       << j.frames << " frames";
    // (fewer would say little; the turrets' shots may take the rest of his life)
    EXPECT_GE(j.kept, 4) << "too few punches kept on the king to weigh them";
    EXPECT_GE(j.keptLanded * 100, j.kept * 90)
        << "of " << j.kept << " punches kept on the king outside his red flash " << j.keptLanded << " landed";
    // The eastern gate opens by itself once the king is gone (the view
    // shows it); the gateway behind it.
    Objet* porte = play->jeu.repertoire.getObj(55);
    ASSERT_NE(porte, nullptr);
    for (int i = 0; i < 600 && porte->getActive(); ++i)
        j.frame();
    EXPECT_FALSE(porte->getActive()) << "the gate stayed shut after the king's death";
    j.wait(200);
    // (west of the gate, past its stone button, which is not needed)
    j.walk(30, 6.5);
    j.walk(35.5, 5.5);
    j.walk(37.5, 3.5);
    j.wait(200);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(play->jeu.map, kDossier + "sanctuaire") << "the hero is at " << j.pos().X << " " << j.pos().Y;
    EXPECT_EQ(j.deaths, 0);
    apresLaFin(play, j);
}

// The grove's pit (its floor a step below the grass, near x 15): a player
// who dropped in walks to its west end, where steps lead up, and is out,
// without a jump (a hurried player's jumps at its walls may fail him).
TEST_F(AdventureRoutes, TheGrovesPitHasAWayOutFromItsFloor)
{
    auto play = newGame();
    Player j(*play);
    j.done = [&] { return play->jeu.map != kDossier + "bosquet2"; };
    ::testing::internal::CaptureStderr();
    j.wait(450);
    // Down in the pit, in its middle.
    for (const Vector3D& fond : {Vector3D(17, 12.5, 0.2), Vector3D(16, 16, 0.2), Vector3D(18.5, 11.5, 0.2)}) {
        j.hero()->setPos(fond);
        j.wait(40);
        ASSERT_LT(j.pos().Z, 0.5) << "not on the pit's floor";
        // Walks, W held and the view turned, never jumping.
        for (const auto& [x, y] : {std::pair<double, double>{15.3, 13.2}, {15.3, 9.8}}) {
            for (int i = 0; i < 600 && std::hypot(x - j.pos().X, y - j.pos().Y) > 0.3; ++i) {
                j.face(x, y);
                j.key('w', true);
                j.frame();
            }
            j.key('w', false);
        }
        EXPECT_GT(j.pos().Z, 0.9) << "still in the pit, at " << j.pos().X << " " << j.pos().Y << " " << j.pos().Z;
        EXPECT_LT(j.pos().Y, 10.5) << "not out, at " << j.pos().X << " " << j.pos().Y;
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(j.deaths, 0);
}

// The glade's stone guardian is told of before the hero comes within its
// reach (10 units on its own level): the hint starts while the guardian has
// not seen him, whichever way he goes down from the rise towards it.
TEST_F(AdventureRoutes, TheGuardiansHintComesBeforeItsReach)
{
    for (const double xVers : {4.0, 10.0, 16.0}) {
        SCOPED_TRACE("towards x " + std::to_string(xVers));
        // A new player each time: the hint, once read, is kept as read.
        fs::copy_file(kContent / "save/save1.txt", "data/save/save1.txt", fs::copy_options::overwrite_existing);
        auto play = arrive("bosquet3", "clairiere");
        Player j(*play);
        j.done = [&] { return play->jeu.map != kDossier + "clairiere"; };
        ::testing::internal::CaptureStderr();
        j.wait(250);  // the greeting
        j.walk(22, 4);
        Objet* gardien = play->jeu.repertoire.getObj(53);
        ASSERT_NE(gardien, nullptr);
        const Vector3D g = gardien->getPos();
        double distance = -1;
        for (int i = 0; i < 1500 && !j.over() && !j.dead(); ++i) {
            j.face(xVers, 21);
            j.key('w', true);
            j.frame();
            if (play->jeu.dialogue.getEtape() == 4) {
                distance = std::hypot(j.pos().X - g.X, j.pos().Y - g.Y);
                break;
            }
        }
        j.key('w', false);
        ::testing::internal::GetCapturedStderr();
        ASSERT_GE(distance, 0) << "no hint on the way, the hero is at " << j.pos().X << " " << j.pos().Y;
        EXPECT_GT(distance, 10) << "the hint came within the guardian's reach";
        EXPECT_LT(distance, 15) << "the hint came far from the guardian";
    }
}


// The glade after its monster (12, 4) is dead: a player walks along the west
// wall and round the pond for a minute, jumping now and then. Every blow he
// takes there comes from a living monster at his side (the angry bird of the
// south-east corner flies at him from wherever it is), none from a damage
// zone; the pond's fish swims inside the pond's stone frame and never
// reaches him.
TEST_F(AdventureRoutes, ByTheGladesWestWallEveryBlowComesFromAMonsterAtTheHerosSide)
{
    auto play = arrive("bosquet3", "clairiere");
    Player j(*play);
    j.done = [&] { return play->jeu.map != kDossier + "clairiere"; };
    Objet* monstre = play->jeu.repertoire.getObj(50);
    Objet* poisson = play->jeu.repertoire.getObj(54);
    ASSERT_NE(monstre, nullptr);
    ASSERT_NE(poisson, nullptr);
    ::testing::internal::CaptureStderr();
    j.wait(250);
    j.walk(22, 4);
    // It wanders below the rise and meets the hero coming down.
    j.fight(monstre);
    ASSERT_LE(monstre->getVie(), 0) << "the glade's monster is still alive at " << monstre->getPos().X << " "
                                    << monstre->getPos().Y << "; the hero has " << j.hero()->getVie()
                                    << " hearts, " << j.deaths << " deaths";
    // Hearts to spare: a death would bring the map and its monster back.
    j.hero()->setVie(60);
    j.walk(14, 6);
    j.walk(7, 7);

    int vieAvant = static_cast<int>(j.hero()->getVie());
    int coups = 0;
    std::vector<std::string> auteurs;
    double fx0 = 100, fx1 = -100, fy0 = 100, fy1 = -100;
    j.onFrame = [&] {
        const Vector3D f = poisson->getPos();
        fx0 = std::min(fx0, f.X), fx1 = std::max(fx1, f.X), fy0 = std::min(fy0, f.Y), fy1 = std::max(fy1, f.Y);
        const int vie = static_cast<int>(j.hero()->getVie());
        if (vie < vieAvant) {
            ++coups;
            const Vector3D p = j.pos();
            std::string qui;
            for (Objet* o : play->jeu.objets) {
                if (o->getType() != "monstre" || o->getVie() <= 0 || !o->getActive())
                    continue;
                const Vector3D q = o->getPos(), t = o->getTaille();
                if (std::abs(q.X - p.X) < t.X + 0.4 + 0.3 && std::abs(q.Y - p.Y) < t.Y + 0.4 + 0.3 &&
                    q.Z < p.Z + 1.6 + 0.3 && p.Z < q.Z + 2 * t.Z + 0.3)
                    qui += o->specificString(1) + " ";
            }
            auteurs.push_back(qui);
            EXPECT_FALSE(qui.empty()) << "a blow at " << p.X << " " << p.Y << " " << p.Z << " with no monster at hand";
            EXPECT_EQ(qui.find("fish"), std::string::npos) << "the fish hit the hero at " << p.X << " " << p.Y;
            for (const Dommage& z : play->jeu.dommages)
                EXPECT_FALSE(z.active() && z.getAtteintHero() && (z.getPos() - p).length() < 3)
                    << "a damage zone at " << z.getPos().X << " " << z.getPos().Y << " by the hero";
        }
        vieAvant = vie;
    };
    const std::vector<std::pair<double, double>> tour = {{2, 6},     {2, 11},   {2.7, 8},  {1.5, 10},  {4, 10},
                                                         {5.3, 9.3}, {5.3, 12}, {5.3, 15}, {9, 15.2},  {12.7, 15},
                                                         {12.7, 9},  {9, 8.7},  {5.5, 9},  {2.2, 7},   {1.6, 11}};
    const int fin = j.frames + j.f(4000);
    for (std::size_t k = 0; j.frames < fin && !j.over() && !j.dead(); ++k) {
        const auto& [x, y] = tour[k % tour.size()];
        j.walk(x, y, 0.3, k % 3 == 1, 600);
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(j.deaths, 0);
    // (The fish is half a unit wide; the frame's stones stand 6.5 to 11.5
    // and 10.1 to 13.9 inside.)
    EXPECT_GE(fx0, 6.5 + 0.49) << "the fish left the pond westwards";
    EXPECT_LE(fx1, 11.5 - 0.49) << "the fish left the pond eastwards";
    EXPECT_GE(fy0, 10.1 + 0.49) << "the fish left the pond northwards";
    EXPECT_LE(fy1, 13.9 - 0.49) << "the fish left the pond southwards";
    std::cout << coups << " blows by the west wall and the pond:";
    for (const std::string& a : auteurs)
        std::cout << " [" << a << "]";
    std::cout << std::endl;
}

// The play is the same whether the picture is made or not. The route
// entries make none (support/NoPicture.cpp), since no verdict of theirs reads
// it; the game's loop still runs all its drawing code, where the hero's punch
// passes its hit frame and the camera settles the view that W follows. This
// fight on the glade's rise is played both ways at each rate by a check of
// its own (routes/same_play_check.cmake), with the route trace on (the hero,
// his punches, the damage zones, the view, the monsters near him and their
// life, every five frames), and the two traces must be the same line for
// line; it is not a route entry of its own.
class RendererWitnessAtRates : public AdventureRoutesAtRates
{
};

TEST_P(RendererWitnessAtRates, TheGladesMonsterFallsToThePunches)
{
    auto play = arrive("bosquet3", "clairiere");
    Player j(*play);
    j.done = [&] { return play->jeu.map != kDossier + "clairiere"; };
    Objet* monstre = play->jeu.repertoire.getObj(50);
    ASSERT_NE(monstre, nullptr);
    ::testing::internal::CaptureStderr();
    j.wait(250);
    j.walk(22, 4);
    const bool battu = j.fight(monstre);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(battu) << "the glade's monster has " << monstre->getVie() << " life left; the hero is at "
                       << j.pos().X << " " << j.pos().Y;
    EXPECT_EQ(j.deaths, 0);
}

// The wood's pond (its water 0.9 deep on the wood's floor, up to the hero's
// chest) and its stumps, whose tops stand out of the water by 0.2 to 0.4: a
// player who swims at the mushroom on the big stump (15.3, 11), holding W
// and jumping when something stops him, as on land, climbs a stump and takes
// it; from the pond's west edge, and from the two corners between the
// stumps where W alone does nothing (14.2, 10.4 and 13.46, 10.44).
TEST_P(AdventureRoutesAtRates, ASwimmerClimbsThePondsStumpsToTheMushroom)
{
    struct Depart
    {
        const char* nom;
        Vector3D ici;  // (0, 0, 0): walked to from the wood's arrival
    };
    for (const Depart& d : {Depart{"the west edge", Vector3D()}, Depart{"the corner at 14.2, 10.4", {14.2, 10.4, 1}},
                            Depart{"the corner at 13.46, 10.44", {13.46, 10.44, 1}}}) {
        SCOPED_TRACE(std::string("from ") + d.nom);
        auto play = arrive("bosquet2", "bosquet3");
        Player j(*play);
        j.done = [&] { return play->jeu.map != kDossier + "bosquet3"; };
        auto* champignon = dynamic_cast<Bonus*>(play->jeu.repertoire.getObj(30));
        ASSERT_NE(champignon, nullptr);
        ASSERT_EQ(champignon->specificString(0), "bonus3");
        ::testing::internal::CaptureStderr();
        j.wait(250);  // the greeting
        if (d.ici.length() == 0) {
            j.walk(6, 6);
            j.walk(10.5, 10.4);
        } else {
            j.hero()->setPos(d.ici);
            j.wait(20);
        }
        // Swims (the water holds him, no jump of his own counts there
        // unless he stands on the bottom), then climbs.
        bool nage = false;
        j.onFrame = [&] { nage = nage || (!champignon->getTaken() && j.hero()->m_inwater); };
        const int c = play->world.c;
        j.walk(15.3, 11, 0.2, false, 1500);
        j.wait(20);
        ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(nage) << "the hero never swam";
        EXPECT_TRUE(champignon->getTaken()) << "the mushroom is still there; the hero is at " << j.pos().X << " "
                                            << j.pos().Y << " " << j.pos().Z;
        EXPECT_EQ(play->world.c, c + 1);
        EXPECT_EQ(j.deaths, 0);
    }
}

// Every way into the adventure's maps, as their files give it: each
// teleporter's arrival in the map it leads to, and each map's start point
// (where a new play of the map and a death bring the hero back). The five
// maps the adventure runs through.
struct AdventureLanding
{
    std::string map, from;  // from: the map whose teleporter leads here, "" for the start point
    Vector3D pos;
    double heading = -1;
};

std::vector<AdventureLanding> adventureLandings()
{
    static const char* const kCartes[] = {"bosquet2", "bosquet3", "clairiere", "arene", "sanctuaire"};
    std::vector<AdventureLanding> v;
    for (const char* carte : kCartes) {
        std::ifstream in(kContent / "maps/adventure" / (std::string(carte) + ".txt"));
        std::vector<std::string> t;
        std::string s;
        while (in >> s)
            t.push_back(s);
        t.push_back("@");
        std::string record, destination;
        AdventureLanding a;
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            if (t[i] == "@") {
                if (record == "teleporteur:" && destination.rfind(kDossier, 0) == 0) {
                    a.map = destination.substr(kDossier.size());
                    a.from = carte;
                    v.push_back(a);
                } else if (record == "heros:") {
                    a.map = carte;
                    a.from.clear();
                    v.push_back(a);
                }
                record = t[i + 1];
                destination.clear();
                a = AdventureLanding();
                continue;
            }
            const std::string& val = t[i + 1];
            if (t[i] == "destination:")
                destination = val;
            else if (record == "teleporteur:" && (t[i] == "dx:" || t[i] == "dy:" || t[i] == "dz:" || t[i] == "crz:"))
                (t[i] == "dx:" ? a.pos.X : t[i] == "dy:" ? a.pos.Y : t[i] == "dz:" ? a.pos.Z : a.heading) =
                    std::stod(val);
            else if (record == "heros:" && (t[i] == "x:" || t[i] == "y:" || t[i] == "z:"))
                (t[i] == "x:" ? a.pos.X : t[i] == "y:" ? a.pos.Y : a.pos.Z) = std::stod(val);
        }
    }
    return v;
}

// No arrival has a monster within reach at the load: standing still for
// ten seconds where each way into a map of the adventure puts him, the hero
// takes no blow, at any frame rate.
TEST_P(AdventureRoutesAtRates, NoBlowReachesAHeroStandingWhereHeArrives)
{
    const std::vector<AdventureLanding> arrivees = adventureLandings();
    // 9 teleporters between the five maps, and their five start points.
    ASSERT_EQ(arrivees.size(), 14u);
    for (const AdventureLanding& a : arrivees) {
        const std::string ou = a.map + (a.from.empty() ? " at its start point" : " from " + a.from) + " (" +
                               std::to_string(a.pos.X) + " " + std::to_string(a.pos.Y) + " " +
                               std::to_string(a.pos.Z) + ")";
        SCOPED_TRACE(ou);
        std::srand(2024);
        auto play = std::make_unique<Play>(kDossier + a.map, "adventure", true);
        play->pas = pas;
        if (!a.from.empty()) {
            ::testing::internal::CaptureStderr();
            play->jeu.rq(kDossier + a.map, a.pos, a.heading);
            ::testing::internal::GetCapturedStderr();
        }
        Player j(*play);
        ASSERT_EQ(play->jeu.map, kDossier + a.map);
        // What stands nearest at the load.
        std::string proche = "none";
        double dProche = 1e9;
        for (Objet* o : play->jeu.objets)
            if (o->getType() == "monstre" && o->getActive() && o->getVie() > 0 &&
                (o->getPos() - j.pos()).length() < dProche) {
                dProche = (o->getPos() - j.pos()).length();
                proche = std::to_string(o->getId()) + " " + o->specificString(1) + " at " + std::to_string(dProche);
            }
        if (j.trace)
            std::cout << "arrival in " << ou << ": nearest monster " << proche << std::endl;
        // Nothing solid stood there: the hero lands where the way puts him.
        EXPECT_LT(std::hypot(j.pos().X - a.pos.X, j.pos().Y - a.pos.Y), 0.5)
            << "landed at " << j.pos().X << " " << j.pos().Y << " " << j.pos().Z;
        const double vie = j.hero()->getVie();
        double plusBas = vie;
        j.onFrame = [&] { plusBas = std::min(plusBas, j.dead() ? 0.0 : j.hero()->getVie()); };
        j.done = [&] { return play->jeu.map != kDossier + a.map; };
        ::testing::internal::CaptureStderr();
        const unsigned debut = levelplay::g_now;
        while (!j.over() && !j.dead() && levelplay::g_now - debut < 10000)
            j.frame();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(play->jeu.map, kDossier + a.map) << "standing still took the hero away";
        EXPECT_EQ(plusBas, vie) << "a blow reached the hero where he arrived; the nearest monster at the load: "
                                << proche;
    }
}

// A player's walks from where a way into a map of the adventure puts him:
// to the map's middle, and to each of its ways out, from in front of the
// way's gateway. Each walk is a straight line, as one walks on a first visit
// (he jumps when something stops him); the hero has hearts to spare, since
// the walks are about where they lead, not about the fights on the way.
struct AdventurePlan
{
    const char* map;
    Vector3D middle;
    // Per way out (the map its teleporter leads to): the places in front of
    // its gateway he walks to before he steps in; open: nothing to win or
    // open stands in the way at the start.
    struct Front
    {
        const char* to;
        std::vector<Vector3D> path;
        bool open;
    };
    std::vector<Front> fronts;
};

const std::vector<AdventurePlan>& adventurePlans()
{
    static const std::vector<AdventurePlan> plans = {
        // The gateway to the wood stands behind the door the well lifts.
        {"bosquet2", {12.5, 12.5, 1}, {{"bosquet3", {{20.5, 22.7, 1}}, false}}},
        {"bosquet3", {15, 17, 1}, {{"bosquet2", {{4.5, 5.5, 1}}, true}, {"clairiere", {{26.5, 5, 1}}, true}}},
        {"clairiere", {16, 16, 1}, {{"bosquet3", {{27.5, 3, 1}}, true}, {"arene", {{4.5, 26, 1}}, true}}},
        // (The middle of its west half: the king sleeps in the middle.) The
        // gateway to the shrine opens once the king is beaten.
        {"arene", {12, 16, 1}, {{"clairiere", {{6, 6, 1}}, true}, {"sanctuaire", {{32, 3.5, 1}}, false}}},
        {"sanctuaire",
         {10, 13, 1},
         {{"bosquet2", {{13, 17, 1}, {10, 17.5, 1}}, true}, {"arene", {{15.5, 4, 1}}, true}}},
    };
    return plans;
}

// One way into one map at one frame rate.
class AdventureWalksAtRates : public AdventureRoutes,
                              public ::testing::WithParamInterface<std::tuple<unsigned, std::size_t>>
{
protected:
    AdventureWalksAtRates() { pas = 1000 / std::get<0>(GetParam()); }
};

std::string nomMarche(const ::testing::TestParamInfo<std::tuple<unsigned, std::size_t>>& i)
{
    static const std::vector<AdventureLanding> v = adventureLandings();
    const std::size_t k = std::get<1>(i.param);
    if (k >= v.size())
        return "landing" + std::to_string(k) + "_" + std::to_string(std::get<0>(i.param)) + "fps";
    return v[k].map + (v[k].from.empty() ? std::string("_start") : "_from_" + v[k].from) + "_" +
           std::to_string(std::get<0>(i.param)) + "fps";
}

// From every way into a map of the adventure (each teleporter's arrival,
// each start point), the hero walks to the map's middle and stays there,
// and walks into each way out: he is never taken to a map he did not walk
// into, and each open way he walks into takes him where it leads.
TEST_P(AdventureWalksAtRates, FromEveryWayInOnlyTheWayOutHeWalksIntoTakesHimAway)
{
    const std::vector<AdventureLanding> arrivees = adventureLandings();
    // 9 teleporters between the five maps, and their five start points.
    ASSERT_EQ(arrivees.size(), 14u);
    const AdventureLanding& a = arrivees[std::get<1>(GetParam())];
    const auto plan = std::find_if(adventurePlans().begin(), adventurePlans().end(),
                                   [&](const AdventurePlan& p) { return a.map == p.map; });
    ASSERT_NE(plan, adventurePlans().end()) << a.map;
    const std::vector<std::pair<std::string, Vector3D>> sorties = routes::adventureWaysOut(a.map);
    ASSERT_EQ(sorties.size(), plan->fronts.size()) << "the ways out of " << a.map << " changed";

    struct Marche
    {
        std::string vers;  // "": the middle
        std::vector<Vector3D> points;
        bool ouverte = true;
    };
    std::vector<Marche> marches = {{"", {plan->middle}}};
    for (const auto& [vers, ou] : sorties) {
        const auto f = std::find_if(plan->fronts.begin(), plan->fronts.end(),
                                    [&](const AdventurePlan::Front& x) { return vers == x.to; });
        ASSERT_NE(f, plan->fronts.end()) << "a way out of " << a.map << " to " << vers;
        std::vector<Vector3D> chemin = f->path;
        chemin.push_back(ou);
        marches.push_back({vers, chemin, f->open});
    }
    for (const Marche& m : marches) {
        const std::string ou = a.map + (a.from.empty() ? " from its start point" : " from " + a.from) + " to " +
                               (m.vers.empty() ? "the middle" : "the way to " + m.vers);
        SCOPED_TRACE(ou);
        std::srand(2024);
        auto play = std::make_unique<Play>(kDossier + a.map, "adventure", true);
        play->pas = pas;
        if (!a.from.empty()) {
            ::testing::internal::CaptureStderr();
            play->jeu.rq(kDossier + a.map, a.pos, a.heading);
            ::testing::internal::GetCapturedStderr();
        }
        // The arena's way in from the shrine lies behind the gate that the
        // beaten king's button breaks: a hero who comes from there found it
        // broken.
        if (a.map == "arene" && a.from == "sanctuaire") {
            Objet* porte = play->jeu.repertoire.getObj(55);
            ASSERT_NE(porte, nullptr);
            porte->activer(false);
        }
        Player j(*play);
        ASSERT_EQ(play->jeu.map, kDossier + a.map);
        j.hero()->setVie(60);
        const double vie = j.hero()->getVie();
        j.done = [&] { return play->jeu.map != kDossier + a.map; };
        ::testing::internal::CaptureStderr();
        // (A closed way stops him soon: he is not kept at its door for long.)
        for (const Vector3D& p : m.points)
            j.walk(p.X, p.Y, 0.3, false, m.ouverte ? 1200 : 500);
        const Vector3D fin = j.pos();
        // The fade-out and the change, or his standing there.
        j.wait(m.vers.empty() ? 30 : 70);
        ::testing::internal::GetCapturedStderr();
        const std::string carte = play->jeu.map.substr(std::min(play->jeu.map.size(), kDossier.size()));
        if (m.vers.empty()) {
            EXPECT_EQ(carte, a.map) << "walking to the middle took the hero away, last seen at " << fin.X << " "
                                    << fin.Y;
            EXPECT_LT(std::hypot(fin.X - m.points[0].X, fin.Y - m.points[0].Y), 1.0)
                << "the hero stopped at " << fin.X << " " << fin.Y;
        } else if (carte != a.map) {
            EXPECT_EQ(carte, m.vers) << "walking into the way to " << m.vers << " took the hero elsewhere";
        } else {
            EXPECT_FALSE(m.ouverte) << "the open way to " << m.vers << " took the hero nowhere; he stopped at "
                                    << fin.X << " " << fin.Y << " " << fin.Z;
        }
        if (j.trace)
            std::cout << ou << ": in " << carte << " after " << j.frames << " frames, " << vie - j.hero()->getVie()
                      << " hearts lost, " << j.deaths << " deaths" << std::endl;
    }
}

// The spell bar after Continue: a save keeps which spells the hero owns,
// not when one was last cast, so a spell he comes back with is ready at
// once and no wait stands above its icon, whether the Continue is the
// program's first play or comes after a fresh play of a new adventure;
// a cast then starts its cooldown, counted down over the icon.
TEST_F(AdventureRoutes, ASpellComesBackFromTheSaveReadyAndOnlyACastCoolsItDown)
{
    const auto sauver = [] {
        std::ifstream f(kContent / "save/save1.txt");
        std::string ligne, reste;
        std::getline(f, ligne);
        reste.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        std::ofstream("data/save/save1.txt")
            << "vie: 4 viemax: 4 mana: 3 manamax: 3 spell: 0 selectedSpell: 0 x: 6 y: 6 z: 2 moment: day rego: "
            << kDossier << "bosquet3 played: 0\nfairy \n"
            << reste;
    };
    for (const bool apresPartie : {false, true}) {
        SCOPED_TRACE(apresPartie ? "Continue after a fresh play" : "Continue as the first play");
        if (apresPartie) {
            // A new adventure, played a while and left, and three minutes in
            // the menu.
            fs::copy_file(kContent / "save/save1.txt", "data/save/save1.txt", fs::copy_options::overwrite_existing);
            auto neuve = newGame();
            Player n(*neuve);
            ::testing::internal::CaptureStderr();
            n.wait(400);
            ::testing::internal::GetCapturedStderr();
            EXPECT_TRUE(neuve->world.spells.empty()) << "a new adventure owns a spell";
            neuve.reset();
            levelplay::g_now += 180000;
        }
        sauver();
        auto play = newGame();
        Player j(*play);
        ASSERT_EQ(play->jeu.map, kDossier + "bosquet3");
        Spell* sort = play->world.getSpell(0);
        ASSERT_NE(sort, nullptr) << "the save's spell was not read";
        ::testing::internal::CaptureStderr();
        j.frame();
        EXPECT_EQ(Interface::texteAttente(sort->resteCooldown()), "") << "a wait shown though no spell was cast";
        EXPECT_EQ(sort->percentCooldown(), 100);
        // The right button casts at once.
        const int mana = play->world.herosmana;
        ASSERT_GE(mana, 1);
        Play::button(SDL_BUTTON_RIGHT, true);
        j.frame();
        Play::button(SDL_BUTTON_RIGHT, false);
        j.frame();
        EXPECT_EQ(play->world.herosmana, mana - 1) << "the right button cast nothing";
        // The cast's cooldown, counted down from 5 over the icon.
        std::vector<std::string> vus;
        for (int i = 0; i < j.f(400); ++i) {
            const std::string t = Interface::texteAttente(sort->resteCooldown());
            if (vus.empty() || vus.back() != t)
                vus.push_back(t);
            j.frame();
        }
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(vus, (std::vector<std::string>{"5", "4", "3", "2", "1", ""}));
    }
}

// (66: frames of 15 ms, one step each)
INSTANTIATE_TEST_SUITE_P(Rates, AdventureRoutesAtRates, ::testing::Values(20u, 66u, 200u), nomCadence);
INSTANTIATE_TEST_SUITE_P(Rates, RendererWitnessAtRates, ::testing::Values(12u, 66u, 200u), nomCadence);
INSTANTIATE_TEST_SUITE_P(Rates, KingFightAtRates, ::testing::Values(12u, 20u, 66u, 200u), nomCadence);
INSTANTIATE_TEST_SUITE_P(Rates, AdventureWalksAtRates,
                         ::testing::Combine(::testing::Values(20u, 66u, 200u), ::testing::Range<std::size_t>(0, 14)),
                         nomMarche);

} // namespace
