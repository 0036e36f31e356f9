// Spawners, gem gates, drop wells, path points and teleporters, with a
// hand-moved clock and a fixed frame factor.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Bouton.h"
#include "mechanisms/MechanismsTestSupport.h"
#include "mechanisms/Porte.h"
#include "mechanisms/Spawner.h"
#include "mechanisms/TargetMove.h"
#include "mechanisms/Teleporteur.h"
#include "world/Ids.h"
#include "world/Info.h"
#include "support/CapturedErrors.h"

using mecatest::Horloge;

namespace {

// ---- Spawner -----------------------------------------------------------------------------

// Permits asked every 100 ms from the moment the record was read; the times
// (ms after the read) at which one was given. With demander, the game's
// question whether it would give one is asked twice before each permit: it
// must say what the permit turns out to be, and take none.
std::vector<unsigned> permis(Spawner& s, Horloge& h, unsigned duree, std::vector<unsigned> morts = {},
                             bool demander = false)
{
    std::vector<unsigned> donnes;
    // The window restarts here, so t and the spawner's start and stop delays count from the same
    // moment.
    s.demarrerFenetre();
    for (unsigned t = 0; t <= duree; t += 100) {
        // Deaths come before the question of the same instant, so one at 7000 can free the place
        // for a permit at 7000. A time listed three times reports three deaths; one that is no
        // multiple of 100 would never match.
        for (unsigned m : morts)
            if (m == t)
                s.specific(nullptr, 1);
        const bool donnerait = demander && s.specificBool(2);
        if (demander) {
            EXPECT_EQ(s.specificBool(2), donnerait) << "asked again at " << t << " ms";
        }
        const bool donne = s.specificBool(1);
        if (demander) {
            EXPECT_EQ(donne, donnerait) << "at " << t << " ms";
            // With a cooldown of 0 another permit may be due at the same instant, so the refusal
            // is only checked for a positive one.
            if (donne && s.getCooldown() > 0) {
                EXPECT_FALSE(s.specificBool(2)) << "right after the permit of " << t << " ms";
            }
        }
        if (donne)
            donnes.push_back(t);
        h.avancer(100);
    }
    return donnes;
}

// Asked once a frame, with the dead ones reported at once, a spawner gives
// a permit every cooldown ms of play at any frame length (frames of 15 ms
// made a cooldown of 2000 ms one of 2010).
TEST(Spawner, PermitsKeepTheCooldownAtAnyFrameLength)
{
    for (const unsigned pas : {5u, 15u, 50u}) {
        Horloge h;
        Spawner s;
        s.setCooldown(2000);
        s.updateTime(pas / 15.0);
        s.demarrerFenetre();
        std::vector<unsigned> donnes;
        for (unsigned t = 0; t < 60000; t += pas) {
            h.avancer(pas);
            if (s.specificBool(1)) {
                donnes.push_back(t);
                s.specific(nullptr, 1);
            }
        }
        ASSERT_EQ(donnes.size(), 30u) << "frames of " << pas << " ms";
        // Each permit is compared with the first one plus 2000 * k, not with the one before, so
        // that small delays add up and show. At 2010 ms apart there would still be 30 permits, but
        // the last would come at 58290 instead of 58000, far more than a 15 ms frame off.
        for (std::size_t k = 0; k < donnes.size(); ++k)
            EXPECT_LT(std::abs(static_cast<int>(donnes[k]) - static_cast<int>(donnes[0] + 2000 * k)),
                      static_cast<int>(pas))
                << "permit " << k << ", frames of " << pas << " ms";
    }
}

struct CasPermis
{
    const char* nom;
    // A max of 0 sets no cap of its own, and -1 leaves a delay out.
    int max, cooldown, startAfter, stopAfter;
    unsigned duree;
    std::vector<unsigned> morts;
    std::vector<unsigned> attendus;
};

std::vector<CasPermis> casPermis()
{
    // At cooldown 0 a permit comes at every question until kMaxVivants are alive. The case with a
    // death at 5000 needs that bound reached before then, so kMaxVivants must not exceed 50 for
    // the list to hold.
    std::vector<unsigned> sansCap;
    for (int i = 0; i < Spawner::kMaxVivants; ++i)
        sansCap.push_back(static_cast<unsigned>(i) * 100);
    std::vector<unsigned> sansCapPuisMort = sansCap;
    sansCapPuisMort.push_back(5000);
    // With the cap of two, 0 and 3000 fill it, 6000 is refused, and the death at 7000 lets one
    // through at once because the cooldown has already run out; the next would be due at 10000,
    // after the end. In the last case a count that went down to -3 would let five permits through
    // instead of two.
    return {
        {"defaults: one every 3000 ms", 0, 3000, -1, -1, 9000, {}, {0, 3000, 6000, 9000}},
        {"cap of two, a death at 7000", 2, 3000, -1, -1, 9000, {7000}, {0, 3000, 7000}},
        {"cooldown 0 up to the cap", 3, 0, -1, -1, 1000, {}, {0, 100, 200}},
        {"nothing in the first 5000 ms", 0, 3000, 5000, -1, 9000, {}, {5000, 8000}},
        {"nothing from 10000 ms on", 0, 3000, -1, 10000, 15000, {}, {0, 3000, 6000, 9000}},
        // Whatever the cap says, a spawner keeps a bounded number alive.
        {"no cap, cooldown 0: up to the bound", 0, 0, -1, -1, 10000, {}, sansCap},
        {"a huge cap: up to the bound", 1000000, 0, -1, -1, 10000, {}, sansCap},
        {"a death under the bound frees a place", 0, 0, -1, -1, 10000, {5000}, sansCapPuisMort},
        {"a negative cap: nothing", -3, 0, -1, -1, 2000, {}, {}},
        // Deaths reported before any monster was made free no place.
        {"deaths without monsters", 2, 0, -1, -1, 1000, {0, 0, 0}, {0, 100}},
    };
}

std::vector<unsigned> permisDuCas(const CasPermis& c, bool demander)
{
    Horloge h;
    Spawner s;
    s.setMax(c.max);
    s.setCooldown(c.cooldown);
    s.setStartAfter(c.startAfter);
    s.setStopAfter(c.stopAfter);
    return permis(s, h, c.duree, c.morts, demander);
}

TEST(Spawner, PermitTable)
{
    for (const CasPermis& c : casPermis()) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(permisDuCas(c, false), c.attendus);
    }
}

// The game asks whether a spawner would give a monster before it looks at
// the spawner's place, every frame: the permits come as they would unasked.
TEST(Spawner, AskingWhetherItWouldGiveAPermitGivesNone)
{
    for (const CasPermis& c : casPermis()) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(permisDuCas(c, true), c.attendus);
    }
}

TEST(Spawner, DeadOrSwitchedOffGivesNothing)
{
    Horloge h;
    Spawner s;
    s.setVie(0);
    // 51 questions over 5000 ms, all refused; the kind can still be read.
    EXPECT_TRUE(permis(s, h, 5000).empty());
    EXPECT_FALSE(s.specificBool(2));
    EXPECT_EQ(s.specificString(7), "slime");
}

TEST(Spawner, KindsAreMonsterKindsOnly)
{
    std::string log;
    // heros is refused with a message and the kind stays slime; block: 1 has no effect on a
    // spawner.
    auto s = mecatest::lire<Spawner>("spawner", "monstretype: heros max: 2 block: 1", &log);
    EXPECT_EQ(s->getMonstretype(), "slime");
    EXPECT_NE(log.find("not a monster kind"), std::string::npos) << log;
    EXPECT_FALSE(s->getBlock());
    EXPECT_FALSE(s->setMonstretype("porte"));
    EXPECT_TRUE(s->setMonstretype("zombieboss"));
    std::vector<Bouton> v;
    s->setButtons(&v, true);
    // The first button steps to the next kind: from zombieboss to monstre, then to slime.
    s->checkClicks(&v, 0);
    EXPECT_EQ(s->getMonstretype(), "monstre");
    s->checkClicks(&v, 0);
    EXPECT_EQ(s->getMonstretype(), "slime");
}

TEST(Spawner, LineRoundTrip)
{
    auto s = mecatest::lire<Spawner>("spawner", "id: 4 x: 2 rx: 5 ry: 6 monstretype: zombietank max: 3 "
                                                "cooldown: 500 scaling: 2.5 startAfter: 100 stopAfter: 9000");
    const std::string l = s->ecrireObj();
    auto t = mecatest::lire<Spawner>("spawner", mecatest::cles(*s));
    // Equal lines alone would also come out if a key were lost in writing, so the values are
    // checked as well.
    EXPECT_EQ(t->ecrireObj(), l);
    EXPECT_EQ(t->getMonstretype(), "zombietank");
    EXPECT_EQ(t->getMax(), 3);
    EXPECT_EQ(t->getCooldown(), 500);
    EXPECT_EQ(t->getScaling(), 2.5);
    EXPECT_EQ(t->getStartAfter(), 100);
    EXPECT_EQ(t->getStopAfter(), 9000);
    EXPECT_EQ(t->getRota(), Vector3D(5, 6, 0));
}

// ---- Gate and well ---------------------------------------------------------------------------

TEST(Porte, OpensOverFourSecondsAndStopsBlocking)
{
    Horloge h;
    Porte p;
    p.setNeedGemmes(true);
    p.setNbGemmes(3);
    EXPECT_FALSE(p.specificBool(1));
    EXPECT_TRUE(p.specificBool(2));
    EXPECT_EQ(*p.specificIntP(1), 3);
    p.bouger();
    EXPECT_TRUE(p.getBlock());
    p.specific(nullptr, 1);
    EXPECT_TRUE(p.specificBool(1));
    p.updateTime(1);
    // bouger() runs before the clock moves, so the last of these 266 calls sees 3975 ms: the gate
    // no longer blocks but is still opening. The extra 100 ms take the next call past 4000, which
    // ends the opening and asks for a save.
    for (int i = 0; i < 266; ++i) {
        p.bouger();
        h.avancer(15);
    }
    EXPECT_FALSE(p.getBlock());
    EXPECT_TRUE(p.getOpening());
    EXPECT_FALSE(p.needsave);
    h.avancer(100);
    p.bouger();
    EXPECT_FALSE(p.getOpening());
    EXPECT_TRUE(p.needsave);
    // 267 moves since the opening began, at 0.35 each for factor 1, make 93.45. The angle goes by
    // frames while the end goes by the clock, hence the tolerance.
    EXPECT_NEAR(p.getAngleOpen(), 93.45, 0.5);
    // A second opening changes nothing.
    p.specific(nullptr, 1);
    EXPECT_FALSE(p.getOpening());
}

TEST(Porte, WithoutGemsItIsNotSaved)
{
    Horloge h;
    Porte p;
    p.specific(nullptr, 1);
    h.avancer(4000);
    p.bouger();
    EXPECT_FALSE(p.needsave);
}

TEST(Porte, HalfSizesFollowTheQuarterTurns)
{
    // Even quarter turns give 2 by 0.5, odd ones swap the two, and the tx: 9 of the record is
    // overridden. -1 and 7 count as odd too; in C++ -1 % 2 is -1, so a test for 1 would miss it.
    const struct
    {
        int r;
        Vector3D t;
    } cas[] = {{0, {2, 0.5, 1.75}}, {1, {0.5, 2, 1.75}}, {2, {2, 0.5, 1.75}}, {3, {0.5, 2, 1.75}},
               {-1, {0.5, 2, 1.75}}, {7, {0.5, 2, 1.75}}};
    for (const auto& c : cas) {
        auto p = mecatest::lire<Porte>("porte", "tx: 9 rotaporte: " + std::to_string(c.r));
        EXPECT_EQ(p->getTaille(), c.t) << c.r;
    }
}

TEST(Porte, SlotRestoresItOpen)
{
    Porte p;
    p.setPos(Vector3D(3, 4, 5));
    p.specific(nullptr, 1);
    // Taken just after the opening began: the slot already says open, and the gate restored from
    // it stands at 90 at once, without the four seconds.
    slot s = p.getSlot();
    EXPECT_TRUE(s.bouton_enfoncer);
    Porte q;
    testsupport::CapturedErrors capture;
    q.useSlot(s);
    const std::string log = capture.end();
    EXPECT_NE(log.find("traitement porte1"), std::string::npos);
    EXPECT_TRUE(q.getOuvert());
    EXPECT_FALSE(q.getBlock());
    EXPECT_EQ(q.getAngleOpen(), 90);
    EXPECT_EQ(q.getPos(), Vector3D(3, 4, 5));
}

TEST(Porte, LineRoundTripWithBareWord)
{
    // needgemmes stands alone, without colon or value, and must be written back the same way.
    auto p = mecatest::lire<Porte>("porte", "id: 6 rx: 3 needgemmes gn: 4 df: 2 dw: 3 rotaporte: 1 m: 0");
    EXPECT_TRUE(p->getNeedGemmes());
    EXPECT_EQ(p->getNbGemmes(), 4);
    const std::string l = p->ecrireObj();
    EXPECT_NE(l.find(" needgemmes gn: 4 df: 2 dw: 3 rotaporte: 1"), std::string::npos) << l;
    auto q = mecatest::lire<Porte>("porte", mecatest::cles(*p));
    EXPECT_EQ(q->ecrireObj(), l);
    // The flag word is compared whole.
    auto r = mecatest::lire<Porte>("porte", "needgemmes: 1 needgemmes!");
    EXPECT_FALSE(r->getNeedGemmes());
    auto n = mecatest::lire<Porte>("porte", "gn: -4");
    EXPECT_EQ(n->ecrireObj().find("gn:"), std::string::npos);
}

TEST(Well, FillsAndSwitchesItsTargetOff)
{
    Horloge h;
    Objet barriere;
    Well w;
    w.setTaille(Vector3D(1, 1, 1));
    w.giveCible(&barriere);
    w.setNeedGouttes(true);
    w.updateTime(1);
    w.specific(nullptr, 1);
    EXPECT_TRUE(w.specificBool(1));
    EXPECT_FALSE(w.specificBool(3));
    // One ms short of 4000 the target is still on; the next ms fills the well and switches it off.
    h.avancer(3999);
    w.bouger();
    EXPECT_TRUE(barriere.getActive());
    h.avancer(1);
    w.bouger();
    EXPECT_TRUE(w.specificBool(3));
    EXPECT_FALSE(w.specificBool(1));
    EXPECT_FALSE(barriere.getActive());
    EXPECT_TRUE(w.needsave);
    // Two moves, 0.004 each: the level rises by frame and is not worked out from the 4000 ms.
    EXPECT_NEAR(w.getZplus(), 0.008, 1e-9);
    w.specific(nullptr, 1);
    EXPECT_FALSE(w.specificBool(1));
}

TEST(Well, FullWellRestoredFromASaveKeepsItsBarrierOff)
{
    Horloge h;
    Ids ids;
    Objet barriere;
    Well w;
    ids.addId(&barriere, 8);
    ids.addId(&w, 9);
    w.setRep(&ids);
    // No giveCible here: the well must find its barrier through ids by the number 8.
    w.setIDc(8);
    w.setTaille(Vector3D(1, 1, 1.5));
    slot s = w.getSlot();
    // Set by hand to stand for a save made when full; the level then jumps to the well's own
    // height, 1.5.
    s.bouton_enfoncer = true;
    testsupport::CapturedErrors capture;
    w.useSlot(s);
    const std::string log = capture.end();
    EXPECT_NE(log.find("traitement well1"), std::string::npos);
    EXPECT_FALSE(barriere.getActive());
    EXPECT_EQ(w.getZplus(), 1.5);
    // The barrier's own state, applied after, does not bring it back.
    barriere.activer(true);
    // bouger() on a full well switches the target off again, so this does not happen only at the
    // moment of filling.
    w.bouger();
    EXPECT_FALSE(barriere.getActive());
}

TEST(Well, TargetByCdAndCibleWhicheverComesLast)
{
    // cd and cible set the same target number, so the later key wins; it is written back as cd.
    auto a = mecatest::lire<Well>("well", "cible: 3 cd: 5");
    EXPECT_EQ(a->getIdc(), 5u);
    auto b = mecatest::lire<Well>("well", "cd: 5 cible: 3");
    EXPECT_EQ(b->getIdc(), 3u);
    auto c = mecatest::lire<Well>("well", "id: 2 ry: 4 needgouttes ng: 6 df: 1 dw: 2 cd: 5");
    const std::string l = c->ecrireObj();
    EXPECT_NE(l.find(" needgouttes ng: 6 df: 1 dw: 2 cd: 5"), std::string::npos) << l;
    auto d = mecatest::lire<Well>("well", mecatest::cles(*c));
    EXPECT_EQ(d->ecrireObj(), l);
    EXPECT_EQ(d->getRota(), Vector3D(0, 4, 0));
}

TEST(PorteWell, PanelsToggleTheirOwnFlag)
{
    Porte p;
    Well w;
    std::vector<Bouton> v, u;
    p.setButtons(&v, true);
    w.setButtons(&u, true);
    // Buttons are found by their place in the list, so a button put in before these shifts the
    // numbers used here. The fifth tells the two panels apart.
    EXPECT_EQ(v[4].texte, "rotaporte: ");
    EXPECT_EQ(u[4].texte, "cible_destroy: ");
    p.checkClicks(&v, 0);
    w.checkClicks(&u, 0);
    EXPECT_TRUE(p.getNeedGemmes());
    EXPECT_TRUE(w.getNeedGouttes());
    EXPECT_EQ(v[0].textefinal, "needgemmes: 1");
}

// ---- Path points ---------------------------------------------------------------------------

struct Chemin
{
    Ids ids;
    std::vector<std::unique_ptr<TargetMove>> points;
    Objet plateforme;

    // Points at xs along x with ids 10, 11, ...; each names the next; the
    // last names first when boucle.
    Chemin(const std::vector<double>& xs, bool boucle, int facteur = -1)
    {
        // Every point gets its place and number before any is linked, since getObj can only find
        // what was added. Three points have 10, 11 and 12, linked 10 to 11 to 12, and 12 back to
        // 10 when boucle.
        for (std::size_t i = 0; i < xs.size(); ++i) {
            points.push_back(std::make_unique<TargetMove>());
            points.back()->setPos(Vector3D(xs[i], 0, 0));
            points.back()->setFacteurTime(facteur);
            ids.addId(points.back().get(), static_cast<unsigned>(10 + i));
        }
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const bool dernier = i + 1 == xs.size();
            if (!dernier || boucle) {
                const unsigned suivant = dernier ? 10 : static_cast<unsigned>(11 + i);
                points[i]->setIDc(suivant);
                points[i]->giveCible(ids.getObj(suivant));
            }
            points[i]->updateTime(1);
        }
        // Sent last, when all places and links are known: a timed speed depends on the distance to
        // the next point.
        for (auto& p : points)
            p->specific(nullptr, 2);
        plateforme.setType("block");
        plateforme.setIDc(10);
        // Slightly off the first point, near enough to be caught by it and far enough to see the
        // snap.
        plateforme.setPos(Vector3D(xs[0] + 0.05, 0, 0));
    }
    // One frame at factor 1: the follower moves, then touches every point.
    void frame()
    {
        // The step is direction times speed, axis by axis: a speed of 0.01 with direction 1 along
        // x moves 0.01 a frame.
        if (plateforme.getDoitFollow()) {
            const Vector3D d = plateforme.getDir(), v = plateforme.getVit();
            plateforme.setPos(plateforme.getPos() + Vector3D(d.X * v.X, d.Y * v.Y, d.Z * v.Z));
        }
        for (auto& p : points)
            p->specific(&plateforme, 0);
    }
};

TEST(TargetMove, FollowerRunsAlongAChainAndStopsAtItsEnd)
{
    Chemin c({0, 1, 2}, false);
    c.frame();
    // Heading for the first point: snapped onto it.
    EXPECT_EQ(c.plateforme.getPos(), Vector3D(0, 0, 0));
    EXPECT_TRUE(c.plateforme.getDoitFollow());
    EXPECT_EQ(c.plateforme.getIdc(), 11u);
    EXPECT_EQ(c.plateforme.getVit(), Vector3D(0.01, 0.01, 0));
    int frames = 0;
    // At 0.01 a frame the two units take about 200 frames. More than 150 shows that the follower
    // did not jump, and the limit of 1000 ends the loop if it never stops.
    while (c.plateforme.getDoitFollow() && frames < 1000) {
        c.frame();
        ++frames;
    }
    EXPECT_FALSE(c.plateforme.getDoitFollow());
    EXPECT_NEAR(c.plateforme.getPos().X, 2, 0.1);
    EXPECT_GT(frames, 150);
}

TEST(TargetMove, LoopKeepsFollowersGoing)
{
    Chemin c({0, 1}, true);
    for (int i = 0; i < 1000; ++i)
        c.frame();
    EXPECT_TRUE(c.plateforme.getDoitFollow());
    EXPECT_GE(c.plateforme.getPos().X, -0.1);
    EXPECT_LE(c.plateforme.getPos().X, 1.1);
}

TEST(TargetMove, TimedSpeed)
{
    // The speed is distance over facteur: 10 / 200 = 0.05 and 10 / 1 = 10. Zero and negative
    // factors keep the plain 0.01.
    const struct
    {
        int facteur;
        double vitesse;
    } cas[] = {{200, 0.05}, {-1, 0.01}, {0, 0.01}, {-7, 0.01}, {1, 10}};
    for (const auto& c : cas) {
        testsupport::CapturedErrors capture;
        Chemin ch({0, 10}, false, c.facteur);
        capture.end();
        EXPECT_DOUBLE_EQ(ch.points[0]->getVitValue(), c.vitesse) << c.facteur;
        // The last point has no next one: no timed speed.
        EXPECT_DOUBLE_EQ(ch.points[1]->getVitValue(), 0.01);
    }
}

TEST(TargetMove, WhoIsSteered)
{
    const struct
    {
        const char* type;
        bool fly;
        bool operational;
        bool steered;
    } cas[] = {{"block", false, true, true},   {"heros", false, true, false}, {"target_move", false, true, false},
               {"block", true, true, false},   {"block", false, false, false}};
    for (const auto& c : cas) {
        Chemin ch({0, 1}, false);
        ch.points[0]->setOperational(c.operational);
        Objet o;
        o.setType(c.type);
        o.setFly(c.fly);
        o.setPos(Vector3D(0.05, 0, 0));
        ch.points[0]->specific(&o, 0);
        EXPECT_EQ(o.getDoitFollow(), c.steered) << c.type << c.fly << c.operational;
        if (!c.operational) {
            // The call with 1 switches the point on, and the same object is then steered.
            ch.points[0]->specific(nullptr, 1);
            ch.points[0]->specific(&o, 0);
            EXPECT_TRUE(o.getDoitFollow());
        }
    }
}

TEST(TargetMove, LineRoundTripKeepsDrawnAndEveryKey)
{
    auto t = mecatest::lire<TargetMove>(
        "target_move", "id: 3 x: 1 cible: 4 facteurTime: 1 notoperational! dessin: 1 block: 1 dialog: 2 "
                       "scale_mesh: 2 win: 1 damage: 3 destroycol: 1");
    // The bare word notoperational! turns the point off. Comparing the lines also covers
    // destroycol, which has no check of its own below.
    EXPECT_FALSE(t->getOperational());
    const std::string l = t->ecrireObj();
    auto u = mecatest::lire<TargetMove>("target_move", mecatest::cles(*t));
    EXPECT_EQ(u->ecrireObj(), l);
    EXPECT_TRUE(u->getDessin());
    EXPECT_TRUE(u->getBlock());
    EXPECT_EQ(u->getFacteurTime(), 1);
    EXPECT_EQ(u->getDialogue(), 2);
    EXPECT_EQ(u->getScaleMesh(), 2);
    EXPECT_EQ(u->getWin(), 1);
    EXPECT_EQ(u->getDamage(), 3);
}

// ---- Teleporter ---------------------------------------------------------------------------

TEST(Teleporteur, InMapMovesAnyMover)
{
    Ids ids;
    Objet arrivee, monstre;
    arrivee.setPos(Vector3D(7, 8, 9));
    ids.addId(&arrivee, 4);
    Teleporteur t;
    t.setRep(&ids);
    t.setIDc(4);
    monstre.setType("monstre");
    monstre.setVitesse(Vector3D(1, 2, 3));
    // Without a destination the teleporter only changes the place: the speed stays, and no map
    // change is reported.
    t.specific(&monstre, 0);
    EXPECT_EQ(monstre.getPos(), Vector3D(7, 8, 9));
    EXPECT_EQ(monstre.getVit(), Vector3D(1, 2, 3));
    EXPECT_FALSE(t.specificBool(1, &monstre));
    t.specific(nullptr, 0);
    // Its target removed: nothing.
    ids.delId(&arrivee);
    monstre.setPos(Vector3D(0, 0, 0));
    // arrivee still exists but has left ids, so the target is looked up by number and not
    // remembered from the first call.
    t.specific(&monstre, 0);
    EXPECT_EQ(monstre.getPos(), Vector3D(0, 0, 0));
}

TEST(Teleporteur, MapChangeNotice)
{
    auto t = mecatest::lire<Teleporteur>(
        "teleporteur", "destination: data/maps/adventure/x dx: 1 dy: 2 dz: 3 crz: 90 norun: 1 color: white cible: 4");
    Objet heros, camera, bloc;
    heros.setType("heros");
    camera.setType("camera");
    bloc.setPos(Vector3D(5, 5, 5));
    // A teleporter with a destination takes the hero by default and the camera only once ccam is
    // set; the block is left where it stands.
    t->specific(&bloc, 0);
    EXPECT_EQ(bloc.getPos(), Vector3D(5, 5, 5));
    EXPECT_TRUE(t->specificBool(1, &heros));
    EXPECT_FALSE(t->specificBool(1, &camera));
    EXPECT_FALSE(t->specificBool(2, &heros));
    t->setCcam(true);
    EXPECT_TRUE(t->specificBool(1, &camera));
    Info info;
    info.texte = {"dialogue"};
    info.valeur = {4};
    // What info held before is replaced, not added to. The values begin in the order dx, dy, dz,
    // crz, norun.
    t->modifInfo(&info, 1);
    EXPECT_EQ(info.texte, (std::vector<std::string>{"change map", "data/maps/adventure/x", "white"}));
    EXPECT_EQ(info.valeur, (std::vector<double>{1, 2, 3, 90, 1, 10}));
}

TEST(Teleporteur, LineRoundTrip)
{
    std::string log;
    auto t = mecatest::lire<Teleporteur>("teleporteur",
                                         "destination: ../../etc/x dessin: 1 rx: 4 ccam: 1 norun: 1 color: black", &log);
    // This destination with ../ is dropped on reading and named in the log, so destimap stays
    // empty. color: black is not written back either, yet the line read again gives the same line.
    EXPECT_TRUE(t->destimap.empty());
    EXPECT_NE(log.find("etc"), std::string::npos) << log;
    EXPECT_TRUE(t->getDessin());
    const std::string l = t->ecrireObj();
    EXPECT_EQ(l.find("color:"), std::string::npos) << l;
    auto u = mecatest::lire<Teleporteur>("teleporteur", mecatest::cles(*t));
    EXPECT_EQ(u->ecrireObj(), l);
    EXPECT_TRUE(u->getDessin());
    EXPECT_TRUE(u->getCcam());
    EXPECT_TRUE(u->getNorun());
    EXPECT_EQ(u->getRota(), Vector3D(4, 0, 0));
    std::vector<Bouton> v;
    u->setButtons(&v, true);
    EXPECT_EQ(v[0].textefinal, "norun: 1");
    u->checkClicks(&v, 0);
    EXPECT_FALSE(u->getNorun());
    EXPECT_EQ(v[3].needwhat, "vector");
}

} // namespace
