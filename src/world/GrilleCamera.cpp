// The camera's pass over the grid: the probe's walk out from the followed
// object, the exact line tests against what is drawn, and the choice of the
// view the eye stands at.
#include "world/Grille.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "world/Camera.h"
#include "world/GrilleChamps.h"


// The stepped walk of the camera's probe out from the followed object at the
// camera's present angles: returns the last free distance, and whether the
// walk met something (the distance then is just in front of it).
double Grille::sonderCam(Camera* cam, bool& bute, bool fine)
{
    const double pas = 0.5;
    const double petitPas = 0.1;
    // The player's own pitch is walked with the probe that keeps the eye well
    // away from every face (it reaches 0.75 above the eye); a pitch the pass
    // tries in its place, with a small one around the eye, which finds the
    // way back under a ledge just above the hero's head.
    const Vector3D grosse = fine ? Vector3D(0.25, 0.25, 0.25) : Vector3D(1, 1, 1);
    const Vector3D petite = fine ? Vector3D(0.2, 0.2, 0.2) : Vector3D(0.4, 0.4, 0.45);
    const Vector3D sousOeil(0, 0, fine ? -0.2 : -0.15);
    const double maximum = cam->getDistanceMax();

    cam->setDistance(0);
    cam->avancer(-pas);
    cam->iniPos();

    // The probe passes through heroes and monsters (type "camera").
    Objet simul;
    simul.setType("camera");
    simul.setTaille(grosse);
    simul.setPos(cam->getPos() + sousOeil);
    bool col = false;
    bool yacol = false;
    double dis_cours = pas;
    int rq = 0;
    cam->avancer(pas);

    while (cam->getDistance() < maximum && !col && rq < maximum / pas + 3) {
        ++rq;
        cam->avancer(-pas);
        cam->iniPos();
        simul.setPos(cam->getPos() + sousOeil);
        std::vector<Objet*>& objcols = m_touches;
        std::vector<Case*>& pentescols = m_pentes;
        objCol(&simul, true, objcols);
        pentesCol(&simul, pentescols);
        if (objcols.empty() && pentescols.empty()) {
            dis_cours = cam->getDistance();
            continue;
        }
        // Something is in the way: back one coarse step, then walk out finely.
        int gorq = 0;
        simul.setTaille(petite);
        cam->avancer(pas);
        const double saveDist = cam->getDistance();
        while (!yacol && gorq <= 44 && cam->getDistance() < maximum) {
            ++gorq;
            cam->avancer(-petitPas);
            cam->iniPos();
            simul.setPos(cam->getPos() + sousOeil);
            if (!testCasesListe(&simul, objcols) || !testCasesListe(&simul, pentescols))
                yacol = true;
            else
                dis_cours = cam->getDistance();
        }
        if (yacol) {
            col = true;
        } else {
            dis_cours = saveDist;
            cam->setDistance(saveDist);
        }
    }
    findAndDeleteObj(&simul);
    bute = col && yacol;
    return dis_cours;
}

// Where the eye settles at the camera's present angles once it has backed
// out as far as it may: the walk's distance, or the maximum, kept short of
// the solids on the line.
double Grille::distanceLibre(Camera* cam, double dis_cours, bool bute)
{
    const double maximum = cam->getDistanceMax();
    cam->setDistance(bute ? std::min(dis_cours + 0.1, maximum) : maximum);
    cam->iniPos();
    return std::min(cam->getDistance(), limiteSolides(cam));
}

// How the view from the present angles (yaw and pitch of the eye) stands:
// where the probe's walk out stopped, and how far back the followed object
// is still seen whole (its body in the picture, no solid or terrain hiding
// any of it).
struct Grille::VueCam
{
    bool sert = false;
    double dis_cours = 0;
    bool bute = false;
    double plafond = 0;
};

// Whether from the present angles the followed object is seen whole with the
// eye as far back as the way lets it. The player's own pitch (incline false)
// is walked with the coarse probe, and a view from low enough below that
// the body is never whole is left as the player turned it; a pitch the pass
// tries in its place is walked with the fine one, the exact line tests, cheap,
// coming first. Where the body is hidden from the eye backed out that far
// but not from nearer, the eye stays at the nearest distance it is whole from.
Grille::VueCam Grille::evaluerVue(Camera* cam, bool incline, bool complete)
{
    VueCam v;
    const double maximum = cam->getDistanceMax();
    const double entiere = cam->distanceVueEntiere(cam->getBetaVue());
    v.plafond = maximum;
    const auto visibleA = [&](double d) {
        cam->setDistance(d);
        cam->iniPos();
        return corpsVisible(cam);
    };
    bool possible = true;
    if (incline) {
        possible = entiere <= maximum;
        if (possible) {
            cam->setDistance(entiere);
            cam->iniPos();
            possible = limiteSolides(cam) >= entiere - 1e-9 && corpsVisible(cam);
        }
        if (!possible && !complete)
            return v;
    }
    v.dis_cours = sonderCam(cam, v.bute, incline);
    if (!possible)
        return v;
    if (!incline && entiere > maximum) {
        v.sert = true;
        return v;
    }
    const double libre = distanceLibre(cam, v.dis_cours, v.bute);
    if (libre < entiere - 1e-9)
        return v;
    if (visibleA(libre)) {
        v.sert = true;
    } else if (incline || (entiere < libre - 1e-9 && visibleA(entiere))) {
        v.sert = true;
        v.plafond = entiere;
    }
    return v;
}

// What one camera pass works with, and what it settles on.
struct Grille::PasseCam
{
    Camera* cam = nullptr;
    double ft = 1;
    double disIni = 0;      // the distance the last frame settled
    double maximum = 0;
    bool suite = false;     // the view stood somewhere (not a map's first frame)
    double ecartAvant = 0;  // the yaw the view stood at, off the player's
    double beta = 0;        // the player's pitch
    double betaAvant = 0;   // the pitch the view stood at, moved as the mouse moved
    double hauteurMax = 50; // the highest pitch the pass may take
    std::vector<double> hauteurs; // the pitches tried in place of the player's, nearest the view's first
    bool hauteursPretes = false;
    int vuesEssayees = 0;   // views looked at this frame, against kVuesParPasse
    // The view chosen (yaw off the player's and pitch), whether one serves,
    // and whether the search for it ran out of this frame's views.
    bool trouve = false;
    bool enSuspens = false;
    double cibleEcart = 0;
    double cibleBeta = 0;
    // Where the view stands this frame, on its way to the chosen one.
    double ecart = 0;
    double betaVue = 0;
};

namespace {

// The most views a pass looks at in a frame. Where none serves, the search
// round the followed object goes on in the next frames from where it
// stopped, the view holding still meanwhile, so that a frame's cost stays
// bounded however crowded the place (a view costs a walk of the probe
// through the buckets on its line, and a place no view serves from tried
// every yaw at every pitch: some 140 views).
constexpr int kVuesParPasse = 64;
// The headings searched round the followed object, off the player's.
constexpr double kEcartLacet = 20;
// The pitches tried in place of the player's: from level, in steps of
// kEcartHauteur off his, up to the highest the pass may take.
constexpr double kBetaBas = 0;
constexpr double kEcartHauteur = 10;
// The highest pitch taken in place of the player's: from higher than 50
// degrees, close to him as the scenery that sent the eye there keeps it, the
// picture is the top of his head and shoulders (a tower's wall, a ledge
// right above him), and the view turns round him instead. Over a monster's
// body in the open (the king slime) it may rise to 80, over it, instead of
// swinging round him at each hop; not under a ledge within kPlafond of his
// head straight up, where it would look at the top of his head.
constexpr double kBetaHaut = 50;
constexpr double kBetaHautMonstre = 80;
constexpr double kPlafond = 3;
// The eye backs out by this much a 15 ms step once the way is clear.
constexpr double kRecul = 0.1;

} // namespace

// The camera's pass, once a frame. First the rule every view obeys: the
// probe walks out from the followed object at the player's yaw and pitch and
// the eye stands in front of whatever it met (sonderCam). Then what this
// game adds to it, in order:
//  1. the player's own view serves when from it the followed object is seen
//     whole, with nothing drawn (a solid, a gate's posts or leaves, a tree's
//     leaves, a flag's cloth, the terrain's edge) hiding his body from the
//     eye; the search stops there;
//  2. otherwise a pitch from which he is (up to 50 degrees, 80 over a
//     monster in the open), the view's own held as long as it serves;
//  3. otherwise the nearest yaw round him from which one does, a bounded
//     number of views a frame;
//  4. the view turns to the one chosen at its own pace (the mouse turns it
//     at once, as far as it moved);
//  5. the eye settles at that view: pulled in at once in front of what is in
//     the way, backed out by 0.1 a step as long as no more of him is lost
//     from sight, never behind or inside anything drawn, and no nearer than
//     where he is whole once the view has turned.
void Grille::adjustCam(Camera* cam, double ft)
{
    if (cam == nullptr || cam->getCible() == nullptr)
        return;
    PasseCam p = ouvrirPasse(cam, ft);
    p.trouve = vueServante(p, 0, true);
    if (!p.trouve) {
        preparerHauteurs(p);
        p.trouve = vueServante(p, 0, false);
        if (!p.trouve)
            chercherVue(p);
    } else {
        cam->setRechercheSuivante(0);
    }
    if (p.trouve)
        p.cibleBeta = cam->getBetaVue();
    else if (!p.enSuspens)
        p.cibleBeta = p.beta;
    tournerVers(p);
    placerOeil(p);
    m_vuesPasse = p.vuesEssayees;
}

Grille::PasseCam Grille::ouvrirPasse(Camera* cam, double ft)
{
    PasseCam p;
    p.cam = cam;
    p.ft = std::max(ft, 0.0);
    p.disIni = cam->getDistance();
    p.maximum = cam->getDistanceMax();
    p.suite = cam->vueRetenue();
    p.ecartAvant = cam->getEcartVue();
    p.beta = cam->getBeta();
    p.betaAvant = p.suite ? cam->betaVueRetenue() : p.beta;
    // The player's own turn starts the search afresh.
    if (cam->tourJoueur() > 1e-9)
        cam->setRechercheSuivante(0);
    return p;
}

// 50 degrees, or 80 where a living monster's body stands between the
// followed object and the eye at the player's view and nothing is right
// over his head.
double Grille::hauteurPermise(Camera* cam)
{
    cam->libererBetaVue();
    cam->setEcartVue(0);
    cam->setDistance(cam->getDistanceMax());
    cam->iniPos();
    const bool monstre = limiteSolides(cam, true) < limiteSolides(cam, false) - 1e-9;
    if (!monstre)
        return kBetaHaut;
    cam->setBetaVue(89);
    cam->setDistance(kPlafond);
    cam->iniPos();
    bool b = false;
    const double d = sonderCam(cam, b, true);
    const double haut = std::min(b ? d : kPlafond, limiteSolides(cam));
    cam->libererBetaVue();
    return haut < kPlafond - 1e-9 ? kBetaHaut : kBetaHautMonstre;
}

// The pitches to try in place of the player's, worked out once a pass: from
// level up to the highest allowed, in steps of kEcartHauteur off the
// player's pitch, the nearest to the pitch the view stands at first, so that
// the view keeps one height while he turns.
void Grille::preparerHauteurs(PasseCam& p)
{
    if (p.hauteursPretes)
        return;
    p.hauteursPretes = true;
    p.hauteurMax = hauteurPermise(p.cam);
    std::vector<double>& h = p.hauteurs;
    for (int k = -static_cast<int>(std::ceil((p.beta - kBetaBas) / kEcartHauteur));
         p.beta + k * kEcartHauteur <= p.hauteurMax; ++k)
        if (p.beta + k * kEcartHauteur >= kBetaBas)
            h.push_back(p.beta + k * kEcartHauteur);
    std::stable_sort(h.begin(), h.end(), [&](double a, double b) {
        return std::fabs(a - p.betaAvant) < std::fabs(b - p.betaAvant) - 1e-9;
    });
}

// Whether from the yaw `ecart` off the player's the followed object is seen
// whole, at the player's pitch (unless duJoueur is false: it was looked at
// already) or the first of the pitches to try that serves; the eye is left at that pitch. Each view looked at counts against
// the frame's bound; past it the answer is no, and the pass says the search
// is not over.
bool Grille::vueServante(PasseCam& p, double ecart, bool duJoueur)
{
    Camera* cam = p.cam;
    const auto regarder = [&](bool incline) {
        if (p.vuesEssayees >= kVuesParPasse) {
            p.enSuspens = true;
            return false;
        }
        ++p.vuesEssayees;
        return evaluerVue(cam, incline, false).sert;
    };
    cam->libererBetaVue();
    cam->setEcartVue(ecart);
    if (duJoueur && regarder(false))
        return true;
    for (const double b : p.hauteurs) {
        cam->setBetaVue(b);
        if (regarder(true))
            return true;
    }
    cam->libererBetaVue();
    return false;
}

// Where the player's own yaw does not serve: the yaw the view stands at
// while it serves; else, of the yaws every kEcartLacet off the player's, the
// nearest to the view's that does (on the side the view stands, of two as
// near). The search resumes where the last frame's stopped; while it is not
// over the view holds where it stands.
void Grille::chercherVue(PasseCam& p)
{
    Camera* cam = p.cam;
    if (p.suite && std::fabs(p.ecartAvant) > 1e-9 && vueServante(p, p.ecartAvant, true)) {
        p.trouve = true;
        p.cibleEcart = p.ecartAvant;
        cam->setRechercheSuivante(0);
        return;
    }
    std::vector<double> lacets;
    for (int k = 1; k * kEcartLacet <= 180; ++k)
        for (const double sens : {1.0, -1.0})
            if (k * kEcartLacet < 180 || sens > 0)
                lacets.push_back(sens * k * kEcartLacet);
    const double cote = p.ecartAvant < 0 ? -1 : 1;
    const auto ecartA = [&](double e) { return std::fabs(std::remainder(e - p.ecartAvant, 360.0)); };
    std::stable_sort(lacets.begin(), lacets.end(), [&](double a, double b) {
        if (std::fabs(ecartA(a) - ecartA(b)) > 1e-9)
            return ecartA(a) < ecartA(b);
        return a * cote > b * cote;
    });
    std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(std::max(cam->getRechercheSuivante(), 0)),
                                          lacets.size());
    for (; i < lacets.size(); ++i) {
        if (vueServante(p, lacets[i], true)) {
            p.trouve = true;
            p.cibleEcart = lacets[i];
            cam->setRechercheSuivante(0);
            return;
        }
        if (p.enSuspens)
            break;
    }
    if (p.enSuspens && p.suite) {
        // Not over: hold the view where it stands and go on next frame.
        cam->setRechercheSuivante(static_cast<int>(i));
        p.cibleEcart = p.ecartAvant;
        p.cibleBeta = p.betaAvant;
        return;
    }
    // No yaw serves: the player's own view.
    p.enSuspens = false;
    cam->setRechercheSuivante(0);
}

// The view turns to the chosen yaw and pitch no faster than
// Camera::kAllureTour degrees a 15 ms step, so that it never jumps; the
// mouse has already turned it as far as it moved. On its way round it takes
// the height from which he is seen whole where it passes, if there is one.
// On a map's first frame it stands there at once.
void Grille::tournerVers(PasseCam& p)
{
    Camera* cam = p.cam;
    p.ecart = p.cibleEcart;
    p.betaVue = p.cibleBeta;
    if (!p.suite)
        return;
    const double pas = Camera::kAllureTour * p.ft;
    p.ecart = std::remainder(
        p.ecartAvant + std::clamp(std::remainder(p.cibleEcart - p.ecartAvant, 360.0), -pas, pas), 360.0);
    double cibleBeta = p.cibleBeta;
    if (std::fabs(std::remainder(p.ecart - p.cibleEcart, 360.0)) > 1e-9) {
        preparerHauteurs(p);
        if (vueServante(p, p.ecart, true))
            cibleBeta = cam->getBetaVue();
    }
    // A view the player turned may take its height at once as far as he
    // turned it: a pitch kept from the old heading would put the eye close
    // behind what the new one looks past.
    const double pasHaut = pas + cam->tourJoueur();
    p.betaVue = std::clamp(p.betaAvant + std::clamp(cibleBeta - p.betaAvant, -pasHaut, pasHaut), -89.0, 89.0);
}

// The eye settles at the view of this frame: in front of what the probe met,
// at once when that is nearer than the last frame's distance, else backing
// out by kRecul a step up to the free distance; no nearer than where the
// followed object is seen whole once the view has turned; never behind or
// inside anything drawn.
void Grille::placerOeil(PasseCam& p)
{
    Camera* cam = p.cam;
    cam->setEcartVue(p.ecart);
    const bool incline = std::fabs(p.betaVue - p.beta) > 1e-9;
    if (incline)
        cam->setBetaVue(p.betaVue);
    else
        cam->libererBetaVue();
    const VueCam vue = evaluerVue(cam, incline, true);
    const double libre =
        std::min(vue.bute ? std::min(vue.dis_cours + kRecul, p.maximum) : p.maximum, vue.plafond);
    double d = std::min(p.disIni + kRecul * p.ft, libre);
    if (vue.bute && p.disIni > vue.dis_cours)
        d = libre;
    // A view that turned (the player's mouse, or a pitch or yaw the pass took
    // or gave back) starts no nearer than where the followed object is seen
    // whole, when the way lets it: the distance kept was the old view's.
    const double entiere = cam->distanceVueEntiere(cam->getBetaVue());
    if (cam->vueTournee() && entiere <= p.maximum)
        d = std::max(d, std::min(entiere, libre));
    // The eye backs out only to where he is still in sight: past a post
    // that would come between, or into a tree's leaves on its way to the
    // free distance beyond them, it would lose him, be pulled in again and
    // back out again, frame after frame.
    if (p.suite && d > p.disIni + 1e-9 && partiesVuesDe(cam, d) < partiesVuesDe(cam, p.disIni))
        d = p.disIni;
    cam->setDistance(d);
    cam->avancer(0);
    cam->iniPos();
    garderHorsDesSolides(cam);
    entrerDansLaTete(cam);
    cam->retenirVue();
}

// How many of the followed object's parts the eye sees from the present
// angles at distance `distance`: none when a solid stands on its line.
int Grille::partiesVuesDe(Camera* cam, double distance)
{
    cam->setDistance(distance);
    cam->avancer(0);
    cam->iniPos();
    if (limiteSolides(cam) < cam->getDistance() - 1e-9)
        return 0;
    return partiesVisibles(cam, false);
}

// Where the way round him is so tight that the eye stands inside his own
// body (a crevice, a nook), the picture would be his back or his hair and
// nothing else: the eye goes on to his head, where the game hides him, and
// the player sees the place as he does.
void Grille::entrerDansLaTete(Camera* cam)
{
    constexpr double kAuBord = 0.15;  // the near plane's reach, and a little
    const Objet* cible = cam->getCible();
    const Vector3D oeil = cam->getPos(), p = cible->getPos(), t = cible->getTaille();
    const bool dedans = std::fabs(oeil.X - p.X) < t.X + kAuBord && std::fabs(oeil.Y - p.Y) < t.Y + kAuBord &&
                        oeil.Z > p.Z - kAuBord && oeil.Z < p.Z + 2 * t.Z + kAuBord;
    if (!dedans)
        return;
    cam->setDistance(0);
    cam->avancer(0);
    cam->iniPos();
}

namespace {

// How far along the ray from a (direction u, a unit vector) the ray enters
// the box lo..hi; 0 when a lies inside it, negative when it misses it.
double entreeDansBoite(const Vector3D& a, const Vector3D& u, const Vector3D& lo, const Vector3D& hi)
{
    double entree = 0;
    double sortie = 1e30;
    const double Vector3D::*axes[3] = {&Vector3D::X, &Vector3D::Y, &Vector3D::Z};
    for (const auto axe : axes) {
        const double p = a.*axe, d = u.*axe, bas = lo.*axe, haut = hi.*axe;
        if (std::fabs(d) < 1e-12) {
            if (p <= bas || p >= haut)
                return -1;
            continue;
        }
        double t0 = (bas - p) / d, t1 = (haut - p) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        entree = std::max(entree, t0);
        sortie = std::min(sortie, t1);
        if (entree >= sortie)
            return -1;
    }
    return entree;
}

// Whether e hides what lies behind it: what is drawn of it, solid or not (a
// block, a gate closed or open, a well, a decoration such as a flag's cloth,
// a tree's leaves), and a living monster's body when corps is set.
bool cacheLaVue(Objet* e, const Objet* cible, bool corps)
{
    if (e == nullptr || e == cible || !e->getActive())
        return false;
    switch (e->getGenre()) {
    case Objet::Genre::Cone:
        // A tree's leaves are a drawn cone that the hero walks under, not a
        // solid; an eye inside them sees nothing but leaves all the same.
        return e->getDessin();
    case Objet::Genre::Monstre:
    case Objet::Genre::Kingslime:
        return corps && e->getBlock() && e->getVie() > 0;
    case Objet::Genre::Canon:
        // A turret stands where it was built, a solid as long as it lives.
        return e->getDessin() && e->getVie() > 0;
    case Objet::Genre::Block:
        return e->getDessin() && !e->specificBool(2);
    case Objet::Genre::Porte:
    case Objet::Genre::Well:
    case Objet::Genre::Cylindre:
    case Objet::Genre::Bonus:
    case Objet::Genre::LDC:
        return e->getDessin();
    case Objet::Genre::Decor:
        // Drawn whatever its flags, it stops nothing.
        return true;
    default:
        return false;
    }
}

// Whether what e draws fills its collision box: a block, a cylinder, a rock,
// a pick-up, a turret, a closed gate (an open one is its leaves alone,
// swung aside) and a character's body. The rest is what it says it draws
// (boitesDessinees).
bool dessineSaBoite(const Objet* e)
{
    switch (e->getGenre()) {
    case Objet::Genre::Block:
    case Objet::Genre::Cylindre:
    case Objet::Genre::Bonus:
    case Objet::Genre::Canon:
    case Objet::Genre::Monstre:
    case Objet::Genre::Kingslime:
        return true;
    case Objet::Genre::Porte:
        return e->getBlock();
    default:
        return false;
    }
}

using Cone = Objet::ConeDessine;

// Whether q lies inside the upright cone e.
bool dansLeCone(const Cone& e, const Vector3D& q)
{
    const Vector3D& p = e.base;
    const double h = e.hauteur;
    const double z = q.Z - p.Z;
    if (e.rayon <= 0 || h <= 0 || z < 0 || z > h)
        return false;
    return std::hypot(q.X - p.X, q.Y - p.Y) <= e.rayon * (1 - z / h);
}

// How far along the ray from a (direction u, a unit vector), up to
// longueur, the ray enters e's cone, sampled every 5 cm; 0 when a lies in
// it, negative when it does not meet it.
double entreeDansCone(const Cone& e, const Vector3D& a, const Vector3D& u, double longueur)
{
    if (dansLeCone(e, a))
        return 0;
    const int n = std::max(1, static_cast<int>(std::ceil(longueur / 0.05)));
    for (int i = 1; i <= n; ++i) {
        const double d = longueur * i / n;
        if (dansLeCone(e, a + u * d))
            return d;
    }
    return -1;
}

// Whether the segment from a to b passes through the upright cone e, sampled
// every 5 cm.
bool traverseCone(const Cone& e, const Vector3D& a, const Vector3D& b)
{
    const Vector3D ab = b - a;
    const int n = std::max(1, static_cast<int>(std::ceil(ab.length() / 0.05)));
    for (int i = 1; i < n; ++i)
        if (dansLeCone(e, a + ab * (static_cast<double>(i) / n)))
            return true;
    return false;
}

} // namespace

// The walk above steps its probe along the line in fixed steps, and a probe
// that already touches something at its first step, or a thin slab such as
// a ledge that falls between two steps, or a block beside whose edge a step
// lands, lets the eye end up behind the solid or inside it: the picture is
// then the solid's face, not the hero. So the line from the hero's head to
// the eye is also tested exactly against every solid drawn box on it (blocks
// and ledges, doors, wells), against the body of every living monster, small
// as a slime or big as the king (from inside a body the view is nothing but
// the body: a slime beside a dead hero in the Cave's pit turned the whole
// picture green; the walk's probe passes through characters), and against
// every drawn cone (a tree's leaves, which the hero walks under, fill the
// view as a body does). The eye is kept short of where the line enters the
// first of them; from there it backs out again by 0.1 per frame once the way
// is clear. Rotated blocks are not their box and
// are left to the walk, and so are composites, slopes and rocks.
void Grille::garderHorsDesSolides(Camera* cam)
{
    const double limite = limiteSolides(cam);
    if (limite < cam->getDistance()) {
        cam->setDistance(limite);
        cam->avancer(0);
        cam->iniPos();
    }
}

double Grille::limiteSolides(Camera* cam, bool corps)
{
    constexpr double kMarge = 0.4;     // the probe's half-width
    constexpr double kMargeBoite = 0.1;
    const Vector3D tete = cam->getTarget();
    Vector3D u = cam->getPos() - tete;
    const double distance = u.length();
    if (distance < 1e-9)
        return cam->getDistance();
    u = u / distance;
    const Vector3D oeil = cam->getPos();

    // The buckets around the line from the head to the eye.
    Objet ligne;
    ligne.setType("camera");
    const Vector3D lo(std::min(tete.X, oeil.X), std::min(tete.Y, oeil.Y), std::min(tete.Z, oeil.Z));
    const Vector3D hi(std::max(tete.X, oeil.X), std::max(tete.Y, oeil.Y), std::max(tete.Z, oeil.Z));
    ligne.setTaille((hi - lo) / 2 + Vector3D(kMarge, kMarge, kMarge));
    ligne.setPos(Vector3D((lo.X + hi.X) / 2, (lo.Y + hi.Y) / 2, lo.Z - kMarge));

    const auto cache = [&](Objet* e) { return cacheLaVue(e, cam->getCible(), corps); };

    double limite = distance;
    std::vector<std::pair<Vector3D, Vector3D>> dessinees;
    std::vector<Cone> cones;
    forEachField(&ligne, [&](FieldCollision* field) {
        for (Objet* e : field->insts()) {
            if (!cache(e))
                continue;
            const Vector3D t = e->getTailleCol();
            const Vector3D p = e->getPos();
            double entree = dessineSaBoite(e) ? entreeDansBoite(tete, u, Vector3D(p.X - t.X, p.Y - t.Y, p.Z),
                                                                Vector3D(p.X + t.X, p.Y + t.Y, p.Z + 2 * t.Z))
                                              : -1;
            // A tree's leaves: an eye among them comes out in front of
            // them (leaves merely on the line are the choice of the view's).
            cones.clear();
            e->conesDessines(cones);
            for (const Cone& c : cones) {
                const double d = dansLeCone(c, oeil) ? entreeDansCone(c, tete, u, distance) : -1;
                if (d > 0 && (entree <= 0 || d < entree))
                    entree = d;
            }
            // What is drawn past the box (a gate's posts) hides the hero too.
            dessinees.clear();
            e->boitesDessinees(dessinees);
            for (const auto& b : dessinees) {
                const double d = entreeDansBoite(tete, u, b.first, b.second);
                if (d > 0 && (entree <= 0 || d < entree))
                    entree = d;
            }
            // A head inside a solid box (a hero hanging from a ledge) leaves
            // it to the walk: from there no eye on the line sees past it.
            const bool corps = e->getGenre() == Objet::Genre::Monstre || e->getGenre() == Objet::Genre::Kingslime;
            // A body is kept a probe's width away; a box, drawn with flat
            // faces that the near plane cannot cut at that distance, a tenth.
            const double marge = corps ? kMarge : kMargeBoite;
            if ((entree > 0 || (corps && entree == 0)) && entree - marge < limite)
                limite = entree - marge;
        }
    });
    return limite < distance ? limite : cam->getDistance();
}

// Whether the segment from a to b crosses the surface of a terrain cell,
// sampled every 5 cm: two samples in one cell's square on either side of
// its surface.
bool Grille::terrainEntre(const Vector3D& a, const Vector3D& b) const
{
    const Vector3D ab = b - a;
    const int n = std::max(1, static_cast<int>(std::ceil(ab.length() / 0.05)));
    Vector3D avant = a;
    for (int i = 1; i <= n; ++i) {
        const Vector3D q = a + ab * (static_cast<double>(i) / n);
        const int x = static_cast<int>(std::lround(q.X)), y = static_cast<int>(std::lround(q.Y));
        const int bas = static_cast<int>(std::floor(std::min(avant.Z, q.Z))) - 1;
        const int haut = static_cast<int>(std::floor(std::max(avant.Z, q.Z)));
        for (int z = std::max(bas, 0); z <= haut; ++z) {
            Case* c = getCase(x, y, z);
            if (c == nullptr || c->getSorte() == 0 || !isListed(x, y, z) || c->aCote(q))
                continue;
            const double dessous = avant.Z - c->posToZ(avant).z, ici = q.Z - c->posToZ(q).z;
            if ((dessous > 1e-6 && ici < -1e-6) || (dessous < -1e-6 && ici > 1e-6))
                return true;
        }
        avant = q;
    }
    return false;
}

// Whether the followed object's body is in sight from the eye: the lines
// from the eye to its feet, knees, middle, shoulders and the top of its
// head, inside its box and across the view, meet no drawn solid box (nor
// what an object draws past it), no drawn cone and no terrain surface.
// (Characters stand in front of him only for a moment: they are left to the
// line from his head.)
bool Grille::corpsVisible(Camera* cam)
{
    return partiesVisibles(cam, true) == kPartiesDuCorps;
}

int Grille::partiesVisibles(Camera* cam, bool jusquALaPremiereCachee)
{
    Objet* cible = cam->getCible();
    const Vector3D oeil = cam->getPos();
    const Vector3D p = cible->getPos(), t = cible->getTaille();
    const double H = 2 * t.Z, r = 0.6 * std::min(t.X, t.Y);
    Vector3D droite(p.Y - oeil.Y, oeil.X - p.X, 0);
    const double l = std::hypot(droite.X, droite.Y);
    droite = l > 1e-9 ? droite / l : Vector3D(1, 0, 0);
    const Vector3D points[] = {
        p + Vector3D(0, 0, 0.1),          p + droite * r + Vector3D(0, 0, 0.3 * H),
        p - droite * r + Vector3D(0, 0, 0.3 * H), p + Vector3D(0, 0, 0.5 * H),
        p + droite * r + Vector3D(0, 0, 0.75 * H), p - droite * r + Vector3D(0, 0, 0.75 * H),
        p + Vector3D(0, 0, 0.95 * H),
    };

    // What stands in the buckets around the eye and the body.
    Objet zone;
    zone.setType("camera");
    const Vector3D lo(std::min(oeil.X, p.X - t.X), std::min(oeil.Y, p.Y - t.Y), std::min(oeil.Z, p.Z));
    const Vector3D hi(std::max(oeil.X, p.X + t.X), std::max(oeil.Y, p.Y + t.Y), std::max(oeil.Z, p.Z + H));
    zone.setTaille((hi - lo) / 2 + Vector3D(0.1, 0.1, 0.1));
    zone.setPos(Vector3D((lo.X + hi.X) / 2, (lo.Y + hi.Y) / 2, lo.Z - 0.1));
    std::vector<Objet*>& autour = m_touches;
    autour.clear();
    forEachField(&zone, [&](FieldCollision* field) {
        for (Objet* e : field->insts())
            if (cacheLaVue(e, cible, false) && std::find(autour.begin(), autour.end(), e) == autour.end())
                autour.push_back(e);
    });
    std::vector<std::pair<Vector3D, Vector3D>> boites, dessinees;
    std::vector<Cone> cones;
    for (Objet* e : autour) {
        e->conesDessines(cones);
        const Vector3D q = e->getPos(), c = e->getTailleCol();
        if (dessineSaBoite(e))
            boites.emplace_back(Vector3D(q.X - c.X, q.Y - c.Y, q.Z), Vector3D(q.X + c.X, q.Y + c.Y, q.Z + 2 * c.Z));
        dessinees.clear();
        e->boitesDessinees(dessinees);
        boites.insert(boites.end(), dessinees.begin(), dessinees.end());
    }

    int vues = 0;
    for (const Vector3D& point : points) {
        Vector3D u = point - oeil;
        const double longueur = u.length();
        const auto cachee = [&]() {
            if (longueur < 1e-9)
                return false;
            u = u / longueur;
            for (const auto& b : boites) {
                const double entree = entreeDansBoite(oeil, u, b.first, b.second);
                if (entree >= 0 && entree < longueur - 1e-6)
                    return true;
            }
            for (const Cone& e : cones)
                if (traverseCone(e, oeil, point))
                    return true;
            return terrainEntre(oeil, point);
        };
        if (!cachee())
            ++vues;
        else if (jusquALaPremiereCachee)
            return vues;
    }
    return vues;
}
