#include "mechanisms/Switch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

#include <GL/gl.h>
#include <GL/glu.h>

#include "engine/Aldisplay.h"
#include "engine/DataPath.h"
#include "engine/DiagnosticsRepetes.h"
#include "engine/Frustum.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "engine/utils.h"
#include "mechanisms/MechanismSupport.h"
#include "world/Camera.h"
#include "world/Grille.h"
#include "world/Ids.h"

int Switch::s_profondeur = 0;
int Switch::s_runs = 0;
std::string* Switch::s_musique = nullptr;

namespace {

// The ranges of the script's numbers: what the world holds for each kind.
// Places ("setpos:", "stm:", "forward stm:", the camera's "pos:" and "cib:"):
// where an object record may put an object.
constexpr Switch::Plage kCoordonnee{-Objet::kMaxCoord, Objet::kMaxCoord, false};
// Speeds ("vit:"): the distance an object goes in a step of 15 ms (a frame
// counts up to 8 steps); faster than the side of the largest terrain, it
// would cross any map in one step.
constexpr Switch::Plage kVitesse{-Grille::kMaxSide, Grille::kMaxSide, false};
// Delays in milliseconds ("wait:", "traut:", the camera's "temps:"): the
// stopwatches and the camera hold them as int. A delay of 0 or less is a
// delay all the same (it has passed at once).
constexpr Switch::Plage kDuree{std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), true};
// Life taken ("damage:", "damageCible:", negative to give): no more than the
// most life a record may give an object.
constexpr Switch::Plage kVie{-Objet::kMaxLife, Objet::kMaxLife, true};
// Ids ("act:", "dact:"): the registry's numbers, 0 for no object.
constexpr Switch::Plage kId{0, std::numeric_limits<unsigned>::max(), true};

// How a number word was read.
enum class Lu
{
    entier,     // the whole word is a number of the range
    debut,      // the number the word begins with, or a fraction's whole part for a whole
                // number; 0 for a word that is no number
    infini,     // inf, nan: refused
    horsPlage,  // a number out of the range (or past the largest double): refused
};

// A number argument: defaut for an empty word (none left), otherwise as Lu
// tells; a refused number gives defaut.
double lire(const std::string& mot, const Switch::Plage& plage, double defaut, Lu& lu)
{
    lu = Lu::entier;
    if (mot.empty())
        return defaut;
    std::istringstream in(mot);
    double v = 0;
    in >> v;
    if (in.fail()) {
        // The stream gives the largest double for a number past it, and 0
        // for a word that is no number, such as inf and nan are to it.
        if (v != 0) {
            lu = Lu::horsPlage;
            return defaut;
        }
        char* fin = nullptr;
        const double brut = std::strtod(mot.c_str(), &fin);
        if (fin != mot.c_str() && !std::isfinite(brut)) {
            lu = Lu::infini;
            return defaut;
        }
        lu = Lu::debut;
        return 0;
    }
    if (!(v >= plage.min && v <= plage.max)) {
        lu = Lu::horsPlage;
        return defaut;
    }
    if (plage.entier && v != std::trunc(v)) {
        lu = Lu::debut;
        v = std::trunc(v);
    }
    if (in.peek() != std::char_traits<char>::eof())
        lu = Lu::debut;
    return v;
}

std::string enTexte(double v)
{
    std::ostringstream s;
    s.precision(10);
    s << v;
    return s.str();
}

// An id read where nothing reports (the editor's drawing); 0 for a refused one.
unsigned idMuet(const std::string& mot)
{
    Lu lu = Lu::entier;
    const double v = lire(mot, kId, 0, lu);
    return lu == Lu::infini || lu == Lu::horsPlage ? 0u : static_cast<unsigned>(v);
}

void marcherVers(Objet* cible, const Vector3D& p)
{
    cible->giveCibleV(p);
    double d = distance2V(p, cible->getPos());
    if (d == 0)
        d = 1;
    cible->setDirecteur((p - cible->getPos()) / d);
    cible->setDoitFollow(true);
}

// The push button's geometry, one display list per size and slices in the
// current GL context: ten thousand buttons cost ten thousand list calls.
struct ListesBouton
{
    unsigned generation = 0;
    std::map<std::tuple<double, double, int>, GLuint> listes;
};

ListesBouton& listesBouton()
{
    static ListesBouton l;
    return l;
}

GLuint listeBouton(double rayon, double hauteur, int tranches)
{
    unsigned& generation = listesBouton().generation;
    std::map<std::tuple<double, double, int>, GLuint>& listes = listesBouton().listes;
    if (generation != Aldisplay::contextGeneration()) {
        // The names of an earlier context are gone with it.
        listes.clear();
        generation = Aldisplay::contextGeneration();
    }
    const auto cle = std::make_tuple(rayon, hauteur, tranches);
    const auto it = listes.find(cle);
    if (it != listes.end())
        return it->second;
    if (listes.size() > 256)
        return 0;
    const GLuint liste = glGenLists(1);
    if (liste == 0)
        return 0;
    glNewList(liste, GL_COMPILE);
    GLUquadric* q = gluNewQuadric();
    if (q != nullptr) {
        gluQuadricTexture(q, GL_TRUE);
        // Twenty slices give the round look near the eye; more stacks or
        // rings than one would add nothing to a flat-shaded side and lid but
        // their cost.
        gluCylinder(q, rayon, rayon, rayon, tranches, 1);
        glTranslated(0, 0, hauteur);
        gluDisk(q, 0, rayon, tranches, 1);
        glTranslated(0, 0, -hauteur);
        gluDeleteQuadric(q);
    }
    glEndList();
    listes[cle] = liste;
    return liste;
}

} // namespace

void Switch::libererListes()
{
    ListesBouton& l = listesBouton();
    if (l.generation == Aldisplay::contextGeneration() && glContextReady())
        for (const auto& e : l.listes)
            glDeleteLists(e.second, 1);
    l.listes.clear();
}

Switch::Switch()
{
    setType("switch");
    m_active = true;
}

// ---- Diagnostics of the script ---------------------------------------------------------
// A script runs again at every press: each of its problems is written once
// for the switch, its repeats counted.

void Switch::signaler(const std::string& cle, const std::string& texte)
{
    const std::string sujet = "switch " + std::to_string(m_id);
    m_diagnostics.setSujet(sujet);
    m_diagnostics.signaler(cle, sujet + ": " + texte);
}

double Switch::nombre(const std::string& mot, const char* instruction, const Plage& plage, double defaut)
{
    // Once a number of the word is refused, its other numbers are only taken.
    if (m_refus)
        return defaut;
    Lu lu = Lu::entier;
    const double v = lire(mot, plage, defaut, lu);
    if (lu == Lu::entier)
        return v;
    const std::string cle = std::string("nombre\n") + instruction + "\n" + mot;
    const std::string tete = TokenReader::quote(mot) + " after \"" + instruction + "\" is ";
    const std::string saute = std::string("; \"") + instruction + "\" skipped";
    if (lu == Lu::debut) {
        signaler(cle, tete + (plage.entier ? "not a whole number" : "not a number") + "; " + enTexte(v) + " used");
        return v;
    }
    m_refus = true;
    if (lu == Lu::infini)
        signaler(cle, tete + "not a finite number" + saute);
    else
        signaler(cle, tete + "out of range (" + enTexte(plage.min) + " to " + enTexte(plage.max) + ")" + saute);
    return defaut;
}

Vector3D Switch::point(unsigned& pos, const char* instruction)
{
    const std::string& s = parametres;
    const double x = nombre(nextMot(&pos, s), instruction, kCoordonnee, 0);
    const double y = nombre(nextMot(&pos, s), instruction, kCoordonnee, 0);
    const double z = nombre(nextMot(&pos, s), instruction, kCoordonnee, 0);
    return Vector3D(x, y, z);
}

bool Switch::cheminPermis(const std::string& chemin, const char* instruction)
{
    const std::string pourquoi = dataPathRefusal(chemin, "data/");
    if (pourquoi.empty())
        return true;
    signaler(std::string("chemin\n") + instruction + "\n" + chemin,
             "refused path " + TokenReader::quote(chemin) + " after \"" + instruction + "\": " + pourquoi);
    return false;
}

void Switch::setParametres(const std::string& p)
{
    parametres = p.substr(0, std::min(p.size(), kScriptMax));
    if (p.size() > kScriptMax)
        std::cerr << "switch " << m_id << ": script longer than " << kScriptMax << " characters; cut" << std::endl;
}

Objet* Switch::cibleActuelle()
{
    if (repertoire != nullptr && m_idc != 0)
        return repertoire->getObj(static_cast<unsigned>(m_idc));
    return m_cible;
}

// ---- Messages ------------------------------------------------------------------

void Switch::specific(Objet* o, int lequel)
{
    switch (lequel) {
    case 0:
        appuyer(o);
        break;
    case 1:
        enfoncer = false;
        break;
    case 2:
        retourAuto();
        break;
    case 3:
        if (m_enCours)
            refuserRelance(o);
        else
            handleActions(nullptr);
        break;
    default:
        break;
    }
}

// A switch whose script runs is not started again from inside that run.
void Switch::refuserRelance(Objet* par)
{
    const Switch* autre = dynamic_cast<const Switch*>(par);
    const std::string mot = autre != nullptr ? autre->m_motCourant : std::string();
    const std::string qui = autre == nullptr ? std::string("a message")
                            : autre == this  ? "its own \"" + mot + "\""
                                             : "\"" + mot + "\" of switch " + std::to_string(autre->getId());
    signaler("relance\n" + qui, "asked to run again by " + qui + " while its script runs; not started");
}

void Switch::appuyer(Objet* o)
{
    lastappuyer.couler();
    if (!lastappuyer.ecouler(1000))
        return;
    if (o == nullptr || o->getType() == "switch" || enfoncer || !m_active)
        return;
    if (needplayer && o->getType() != "heros")
        return;
    lastappuyer.reset();
    if (m_appuis.ecrire(GTemps::now()))
        std::cerr << "bouton appuy\xc3\xa9: " << (needplayer ? 1 : 0) << m_appuis.suffixe() << std::endl;
    handleActions(nullptr);
    m_traceVu = false;
    tracer();
}

void Switch::tracer()
{
    // The developer's trace of what a switch moves (ORVANE_TRACE_MECHANISMS):
    // one line after each accepted run, each time its target has gone half
    // a unit further and where it comes to rest (whatever the frame rate,
    // the last line is where the target stopped).
    static const bool actif = std::getenv("ORVANE_TRACE_MECHANISMS") != nullptr;
    Objet* cible = actif ? cibleActuelle() : nullptr;
    if (cible == nullptr)
        return;
    const Vector3D p = cible->getPos();
    const bool suit = cible->getDoitFollow();
    const bool arrete = m_traceSuit && !suit;
    m_traceSuit = suit;
    if (m_traceVu && distance2V(p, m_tracePos) < 0.5 && !arrete)
        return;
    m_traceVu = true;
    m_tracePos = p;
    std::cerr << "switch " << m_id << ": target " << m_idc << " at " << p.X << " " << p.Y << " " << p.Z << std::endl;
}

void Switch::retourAuto()
{
    if (m_traceVu)
        tracer();
    if (!raut)
        return;
    remonteApres.couler();
    if (!remonteApres.ecouler(tempsRaut) || !enfoncer)
        return;
    enfoncer = false;
    Objet* cible = cibleActuelle();
    if (cible == nullptr || (posCibleDepart.X == 0 && posCibleDepart.Y == 0 && posCibleDepart.Z == 0))
        return;
    marcherVers(cible, posCibleDepart);
}

// ---- Saved state -----------------------------------------------------------------

slot Switch::getSlot()
{
    slot s = Objet::getSlot();
    s.bouton_enfoncer = enfoncer;
    return s;
}

void Switch::useSlot(slot s)
{
    setPos(Vector3D(s.x, s.y, s.z));
    setPhysik(s.p);
    activer(s.act);
    enfoncer = s.bouton_enfoncer;
    std::cerr << "traitement switch" << (enfoncer ? 1 : 0) << std::endl;
}

// ---- Script ------------------------------------------------------------------------

bool Switch::waitingDone()
{
    waitForEvent.couler();
    return !waiting || waitForEvent.ecouler(timeToWait);
}

void Switch::handleTheWait()
{
    if (waiting && waitingDone()) {
        handleActions(nullptr);
        waiting = false;
    }
}

void Switch::handleActions(Objet* o)
{
    if (enfoncer || m_enCours)
        return;
    if (s_profondeur == 0)
        s_runs = 0;
    if (s_profondeur >= kProfondeurMax || s_runs >= kRunsMax) {
        signaler("profondeur", "too many nested script runs; this one is not started");
        return;
    }
    ++s_runs;
    ++s_profondeur;
    m_enCours = true;
    m_cibleGardee = false;
    // A copy: the editor may change the script of a switch a nested run reaches.
    const std::string script = parametres;
    unsigned pos = 0;
    while (pos < script.size() && waitingDone()) {
        const std::string mot = nextMot(&pos, script);
        if (mot == "wait:") {
            if (!waiting) {
                m_refus = false;
                const double t = nombre(nextMot(&pos, script), "wait:", kDuree, timeToWait);
                if (!m_refus) {
                    waiting = true;
                    timeToWait = static_cast<int>(t);
                    waitForEvent.reset();
                }
            }
            continue;
        }
        m_motCourant = mot;
        executer(mot, pos, o);
    }
    m_motCourant.clear();
    // Its target's state goes into the save: so does its own used state, or
    // a load would find it armed over work already done.
    if (m_cibleGardee && enfoncer && !raut)
        needsave = true;
    m_enCours = false;
    --s_profondeur;
}

void Switch::executer(const std::string& mot, unsigned& pos, Objet* o)
{
    const std::string& s = parametres;
    Objet* cible = nullptr;
    const auto prendreCible = [&]() { return cible = cibleActuelle(); };
    const auto argument = [&]() { return nextMot(&pos, s); };
    // A word whose number is refused takes its arguments and does nothing.
    m_refus = false;

    if (mot == "forward") {
        const std::string suite = argument();
        Vector3D p;
        const bool stm = suite == "stm:";
        if (stm)
            p = point(pos, "forward");
        if (!m_refus && prendreCible() != nullptr) {
            cible->setDoitFollow(true);
            for (int i = 0; i < 4; ++i)
                cible->nextmove[i] = true;
            cible->setDirecteur(Vector3D(0, -0.3, 0));
            if (stm)
                cible->giveCibleV(p);
        }
    } else if (mot == "stm:") {
        const Vector3D p = point(pos, "stm:");
        if (!m_refus && prendreCible() != nullptr) {
            marcherVers(cible, p);
            if (posCibleDepart.X == 0 && posCibleDepart.Y == 0 && posCibleDepart.Z == 0)
                posCibleDepart = cible->getPos();
        }
    } else if (mot == "setpos:") {
        const Vector3D p = point(pos, "setpos:");
        if (!m_refus && prendreCible() != nullptr)
            cible->setPos(p);
    } else if (mot == "setoperational") {
        if (prendreCible() != nullptr && cible->getType() == "target_move")
            cible->specific(nullptr, 1);
    } else if (mot == "activeaggro") {
        if (prendreCible() != nullptr && cible->getType() == "monstre")
            cible->specific(nullptr, 6);
    } else if (mot == "vit:") {
        const double v = nombre(argument(), "vit:", kVitesse, 0.1);
        if (!m_refus && prendreCible() != nullptr)
            cible->setVitesse(Vector3D(v, v, v));
    } else if (mot == "destroy") {
        if (prendreCible() != nullptr)
            cible->activer(false);
    } else if (mot == "damage:") {
        const int n = static_cast<int>(nombre(argument(), "damage:", kVie, 0));
        if (!m_refus && o != nullptr)
            o->perdreVie(n);
    } else if (mot == "damageCible:") {
        const int n = static_cast<int>(nombre(argument(), "damageCible:", kVie, 0));
        if (!m_refus && prendreCible() != nullptr)
            cible->perdreVie(n);
    } else if (mot == "actSound") {
        if (prendreCible() != nullptr && cible->getType() == "ambient")
            cible->specific(nullptr, 2);
    } else if (mot == "act:") {
        const unsigned id = static_cast<unsigned>(nombre(argument(), "act:", kId, 0));
        Objet* autre = !m_refus && repertoire != nullptr && id > 0 ? repertoire->getObj(id) : nullptr;
        if (autre != nullptr && autre->getType() == "switch")
            autre->specific(this, 3);
    } else if (mot == "dact:") {
        dact(pos);
    } else if (mot == "traut:") {
        const double t = nombre(argument(), "traut:", kDuree, tempsRaut);
        if (!m_refus) {
            tempsRaut = static_cast<int>(t);
            remonteApres.reset();
        }
    } else if (mot == "sound:") {
        const std::string chemin = argument();
        if (gsounds != nullptr && !chemin.empty() && cheminPermis(chemin, "sound:"))
            gsounds->play(chemin);
    } else if (mot == "stop_music") {
        if (gsounds != nullptr)
            gsounds->stopMusic();
        if (s_musique != nullptr)
            s_musique->clear();
    } else if (mot == "start_music:") {
        const std::string chemin = argument();
        if (!chemin.empty() && cheminPermis(chemin, "start_music:")) {
            if (gsounds != nullptr) {
                gsounds->addMusic(chemin);
                gsounds->play(chemin);
            }
            if (s_musique != nullptr)
                *s_musique = chemin;
        }
    } else if (mot == "unique") {
        enfoncer = true;
    } else if (mot == "raut") {
        raut = true;
    } else if (mot == "setunused") {
        if (prendreCible() != nullptr && cible->getType() == "switch")
            cible->specific(this, 1);
    } else if (mot == "save") {
        if (prendreCible() != nullptr) {
            cible->needsave = true;
            m_cibleGardee = true;
        }
    } else if (mot == "cam:") {
        camera(pos);
    }
    // Any other word is passed over.
}

void Switch::dact(unsigned& pos)
{
    const std::string& s = parametres;
    bool tousPartis = true;
    while (pos < s.size()) {
        const std::string mot = nextMot(&pos, s);
        if (mot == "break")
            break;
        const unsigned id = static_cast<unsigned>(nombre(mot, "dact:", kId, 0));
        if (m_refus || !tousPartis || repertoire == nullptr)
            continue;
        Objet* x = repertoire->getObj(id);
        if (x != nullptr && x->getVie() > 0)
            tousPartis = false;
    }
    Objet* cible = cibleActuelle();
    if (m_refus || !tousPartis || cible == nullptr)
        return;
    // Only a switch is told who ran it: other kinds would keep the sender.
    cible->specific(cible->getType() == "switch" ? this : nullptr, 3);
}

void Switch::camera(unsigned& pos)
{
    const std::string& s = parametres;
    Vector3D position(-1, -1, -1);
    Vector3D regard(0, 0, 0);
    int duree = 0;
    std::string mot = nextMot(&pos, s);
    if (mot == "pos:") {
        position = point(pos, "cam:");
        mot = nextMot(&pos, s);
    }
    if (mot == "cib:") {
        regard = point(pos, "cam:");
        mot = nextMot(&pos, s);
    }
    if (mot == "temps:")
        duree = static_cast<int>(nombre(nextMot(&pos, s), "cam:", kDuree, 0));
    if (!m_refus && cam != nullptr)
        cam->newQuest(position, regard, duree, true, true, Vector3D(0, 0, 0));
}

// ---- Drawing -----------------------------------------------------------------------

bool Switch::sphereDessin(Vector3D& centre, double& rayon) const
{
    if (waiting || m_fly || m_select || !m_active || !m_dessin)
        return false;
    centre = m_position + Vector3D(0, 0, m_taille.Z);
    rayon = m_taille.length() + m_taille.Z;
    return true;
}

void Switch::display()
{
    handleTheWait();
    if (!((m_active && m_dessin) || m_fly))
        return;
    if (m_select)
        displayBox();
    if (!m_dessin)
        noDessin();
    // Untextured link lines, then the switch's own texture; a switch with a
    // texture that is not flying goes straight to it, so that a field of
    // switches sharing one texture binds it once.
    if (m_fly || m_texture == nullptr) {
        if (gtext != nullptr)
            gtext->setLastBind(nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    if (m_fly)
        dessinerLiens();
    if (m_texture != nullptr)
        m_texture->bind(false);
    if (skin == 0) {
        dessinerBouton();
    } else if (skin == 1) {
        glPushMatrix();
        glTranslated(m_position.X, m_position.Y, m_position.Z + m_taille.Z);
        meca::boite(m_taille, 5);
        glPopMatrix();
    }
    if (!m_dessin)
        glDisable(GL_BLEND);
}

bool Switch::auRepos() const
{
    return m_active && m_dessin && !m_fly && !m_select && !waiting && m_texture != nullptr &&
           (skin == 0 || skin == 1);
}

namespace {

void coin(std::vector<float>& v, double s, double t, double nx, double ny, double nz, double x, double y, double z)
{
    const float c[8] = {static_cast<float>(s),  static_cast<float>(t),  static_cast<float>(nx), static_cast<float>(ny),
                        static_cast<float>(nz), static_cast<float>(x),  static_cast<float>(y),  static_cast<float>(z)};
    v.insert(v.end(), c, c + 8);
}

} // namespace

void Switch::geometrieRepos(std::vector<float>& v) const
{
    const Vector3D& p = m_position;
    const Vector3D& t = m_taille;
    if (skin == 1) {
        // The box of meca::boite, centred at (x, y, z + tz): six quads.
        const double u = 2 * t.X / 5, w = 2 * t.Z / 5, vv = 2 * t.Y / 5;
        const Vector3D c = p + Vector3D(0, 0, t.Z);
        struct Face
        {
            double n[3];
            double st[4][2];
            double xyz[4][3];
        };
        const Face faces[6] = {
            {{0, 1, 0}, {{0, 0}, {u, 0}, {u, w}, {0, w}}, {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}},
            {{1, 0, 0}, {{0, 0}, {vv, 0}, {vv, w}, {0, w}}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},
            {{0, -1, 0}, {{0, 0}, {0, w}, {u, w}, {u, 0}}, {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}}},
            {{-1, 0, 0}, {{0, 0}, {vv, 0}, {vv, w}, {0, w}}, {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}},
            {{0, 0, 1}, {{0, 0}, {u, 0}, {u, vv}, {0, vv}}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
            {{0, 0, -1}, {{0, 0}, {0, vv}, {u, vv}, {u, 0}}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},
        };
        for (const Face& f : faces)
            for (int k = 0; k < 4; ++k)
                coin(v, f.st[k][0], f.st[k][1], f.n[0], f.n[1], f.n[2], c.X + f.xyz[k][0] * t.X,
                     c.Y + f.xyz[k][1] * t.Y, c.Z + f.xyz[k][2] * t.Z);
        return;
    }
    // The push button as the quadric draws it: a side of radius and height
    // tx in twenty slices, its texture turning once around, and a lid of
    // radius tx at height tz; lowered by tz / 2 while used.
    const double r = t.X;
    const double z0 = p.Z - (enfoncer ? t.Z / 2 : 0);
    float sinus[kTranches + 1], cosinus[kTranches + 1];
    for (int i = 0; i < kTranches; ++i) {
        const double a = 2 * M_PI * i / kTranches;
        sinus[i] = static_cast<float>(std::sin(a));
        cosinus[i] = static_cast<float>(std::cos(a));
    }
    sinus[kTranches] = sinus[0];
    cosinus[kTranches] = cosinus[0];
    // The side as a quad strip: the foot of slice i, then its top.
    for (int i = 0; i <= kTranches; ++i) {
        const double s = 1 - static_cast<float>(i) / kTranches;
        const double x = p.X + static_cast<float>(r * sinus[i]), y = p.Y + static_cast<float>(r * cosinus[i]);
        coin(v, s, 0, sinus[i], cosinus[i], 0, x, y, z0);
        coin(v, s, 1, sinus[i], cosinus[i], 0, x, y, z0 + static_cast<float>(r));
    }
    // The lid as a fan from its centre, around from the last slice to the first.
    const double zl = z0 + t.Z;
    coin(v, 0.5, 0.5, 0, 0, 1, p.X, p.Y, zl);
    for (int i = kTranches; i >= 0; --i)
        coin(v, 0.5 * sinus[i] + 0.5, 0.5 * cosinus[i] + 0.5, 0, 0, 1, p.X + static_cast<float>(r * sinus[i]),
             p.Y + static_cast<float>(r * cosinus[i]), zl);
}

int Switch::tranchesVues(double rayon, double pixelsParUnite)
{
    // A side of a regular polygon of n sides lies r (1 - cos(pi / n)) inside
    // its circle, at its middle.
    const double r = std::fabs(rayon) * pixelsParUnite;
    if (!std::isfinite(r))
        return kTranches;
    for (const int n : {kTranches / 4, kTranches / 2})
        if (r * (1 - std::cos(M_PI / n)) <= 0.5)
            return n;
    return kTranches;
}

void Switch::sphereBouton(Vector3D& centre, double& rayon) const
{
    // The side rises tx from the foot, the lid stands at tz.
    const double r = std::fabs(m_taille.X);
    const double pied = m_position.Z - (enfoncer ? m_taille.Z / 2 : 0);
    const double bas = std::min({pied, pied + m_taille.X, pied + m_taille.Z});
    const double haut = std::max({pied, pied + m_taille.X, pied + m_taille.Z});
    centre = Vector3D(m_position.X, m_position.Y, (bas + haut) / 2);
    rayon = std::sqrt(r * r + (haut - bas) * (haut - bas) / 4);
}

void Switch::dessinerBouton()
{
    // The slices for the window's scale where the button stands, read
    // before its own move.
    Frustum vue;
    vue.depuisGL();
    Vector3D centre;
    double rayon = 0;
    sphereBouton(centre, rayon);
    const int tranches = tranchesVues(m_taille.X, vue.pixelsParUnite(centre, rayon));
    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z - (enfoncer ? m_taille.Z / 2 : 0));
    const GLuint liste = listeBouton(m_taille.X, m_taille.Z, tranches);
    if (liste != 0) {
        glCallList(liste);
    } else if (GLUquadric* q = gluNewQuadric()) {
        gluQuadricTexture(q, GL_TRUE);
        gluCylinder(q, m_taille.X, m_taille.X, m_taille.X, tranches, 20);
        glTranslated(0, 0, m_taille.Z);
        gluDisk(q, 0, m_taille.X, tranches, 20);
        gluDeleteQuadric(q);
    }
    glPopMatrix();
}

void Switch::dessinerLiens()
{
    if (repertoire == nullptr)
        return;
    const std::string& s = parametres;
    const Vector3D a = m_position;
    const auto ligne = [&a](const Vector3D& b) {
        glBegin(GL_LINES);
        glVertex3d(a.X, a.Y, a.Z);
        glVertex3d(b.X, b.Y, b.Z);
        glEnd();
    };
    unsigned pos = 0;
    while (pos < s.size()) {
        const std::string mot = nextMot(&pos, s);
        if (mot == "dact:") {
            while (pos < s.size()) {
                const std::string id = nextMot(&pos, s);
                if (id == "break")
                    break;
                const unsigned n = idMuet(id);
                if (Objet* x = n > 0 ? repertoire->getObj(n) : nullptr)
                    ligne(x->getPos());
            }
            if (Objet* cible = cibleActuelle())
                ligne(cible->getPos());
        } else if (mot == "act:") {
            const unsigned n = idMuet(nextMot(&pos, s));
            Objet* x = n > 0 ? repertoire->getObj(n) : nullptr;
            if (x != nullptr && x->getType() == "switch")
                ligne(x->getPos());
        }
    }
}

// ---- Record line -------------------------------------------------------------------

void Switch::readObj(TokenReader& in)
{
    std::string token;
    std::string script;
    bool cibleLue = false;
    while (in.next(token) && token != "@") {
        if (token == "player") {
            needplayer = true;
            continue;
        }
        if (cibleLue) {
            if (script.size() + token.size() + 1 <= kScriptMax)
                script += token + " ";
            else if (script.size() <= kScriptMax)
                in.report("switch script longer than " + std::to_string(kScriptMax) + " characters; cut"),
                    script.resize(kScriptMax + 1);
            continue;
        }
        if (!ressembleACle(token)) {
            continue;
        }
        const std::string key = token.substr(0, token.size() - 1);
        if (key == "skin") {
            lireEntier(in, key, skin);
        } else if (key == "enfoncer") {
            enfoncer = true;
        } else if (key == "cible") {
            lireCleCommune(in, key);
            cibleLue = true;
        } else if (!lireCleCommune(in, key)) {
            in.report("unknown key \"" + printable(token) + "\" for \"switch\"; skipped");
        }
    }
    if (script.size() > kScriptMax)
        script.resize(kScriptMax);
    parametres = script;
    alivesince.reset();
}

std::string Switch::ecrireObj()
{
    // The common keys without the target and "strongest!", which the switch
    // writes after its own keys or not at all.
    const int idc = m_idc;
    const bool fort = m_strongest;
    m_idc = 0;
    m_strongest = false;
    std::ostringstream l;
    l << Objet::ecrireObj();
    m_idc = idc;
    m_strongest = fort;
    // Its type makes a switch non-blocking: a blocking one says so.
    if (m_block)
        l << " block: 1";
    if (skin != 0)
        l << " skin: " << skin;
    if (enfoncer)
        l << " enfoncer!";
    l << " cible: " << m_idc;
    if (needplayer)
        l << " player";
    // The script stays on its record: an "@" typed in the editor would end it.
    std::string script;
    unsigned pos = 0;
    bool coupe = false;
    while (pos < parametres.size()) {
        const std::string mot = nextMot(&pos, parametres);
        if (mot.find('@') != std::string::npos || mot == "player") {
            coupe = true;
            continue;
        }
        script += mot;
        if (pos <= parametres.size() && pos > 0 && parametres[pos - 1] == ' ')
            script += ' ';
    }
    // Read back, every word of the script is followed by a blank: a script
    // typed without a blank at its end is written as it will read.
    if (!script.empty() && script.back() != ' ')
        script += ' ';
    if (coupe)
        std::cerr << "switch " << m_id << ": script words holding \"@\" or \"player\" are not written" << std::endl;
    l << " " << script;
    return l.str();
}

// ---- Editor panel -------------------------------------------------------------------

void Switch::setButtons(std::vector<Bouton>* v, bool)
{
    if (v == nullptr)
        return;
    v->push_back(meca::boutonInt("skin: ", 0.35, &skin));
    v->push_back(meca::boutonInt("cible: ", 0.3, &m_idc));
    v->push_back(meca::boutonTexte("params: ", 0.25, &parametres));
    v->push_back(meca::boutonBascule("needplayer: ", 0.2, needplayer));
    Objet::setButtons(v, false);
}

void Switch::checkClicks(std::vector<Bouton>* v, unsigned int id)
{
    Objet::checkClicks(v, id);
    meca::basculer(v, id, "needplayer: ", needplayer);
}
