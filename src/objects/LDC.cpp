#include "objects/LDC.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <set>
#include <system_error>

#include "engine/CMesh.h"
#include "engine/DataPath.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "objects/Panneau.h"
#include "platform/Arret.h"
#include "world/FTypes.h"
#include "world/MapFile.h"

namespace {

// Most text one composite may read through its nested files.
constexpr std::uintmax_t kMaxOctets = 16u << 20;

// The state of one outermost read of an LDC file, shared by the composites
// it nests: the files being read (outermost first), the components and bytes
// brought in so far, and whether that budget ran out (everything unwinds
// without reading more). A refused include is written once per read; its
// repeats are counted.
struct Lecture
{
    std::vector<std::string> pile;
    std::size_t composants = 0;
    std::uintmax_t octets = 0;
    bool plein = false;
    bool budgetDepasse = false;  // plein because of the budget of the load
    bool tropGros = false;       // plein because the files hold too much
    std::set<std::string> refus;
    std::size_t refusRepetes = 0;
};

thread_local Lecture* g_lecture = nullptr;
thread_local std::size_t g_budget = LDC::kSansBudget;
thread_local std::uint64_t g_partsDemandees = 0;
// The files refused for their size during a map's load (MapFile::Chargement):
// a later composite that names one is left without parts at once, with no
// second reading and no second line.
thread_local std::set<std::string> g_refuses;
thread_local unsigned g_refusesDe = 0;  // the load they were refused in

// This load's refusals; null outside a load.
std::set<std::string>* refusesDuChargement()
{
    const unsigned courant = MapFile::chargementCourant();
    if (courant == 0)
        return nullptr;
    if (courant != g_refusesDe) {
        g_refuses.clear();
        g_refusesDe = courant;
    }
    return &g_refuses;
}

// Makes the shared state for the outermost read and removes it after.
class Contexte
{
public:
    Contexte()
    {
        if (g_lecture == nullptr) {
            g_lecture = &m_propre;
            m_racine = true;
        }
    }
    ~Contexte()
    {
        if (!m_racine)
            return;
        if (m_propre.refusRepetes > 0)
            std::cerr << "LDC files: " << m_propre.refusRepetes << " more refused includes not shown" << std::endl;
        // A refused read brought nothing in; one refused for the budget spends
        // it, so that no later read makes and frees its parts again.
        if (m_propre.budgetDepasse)
            g_budget = 0;
        else if (!m_propre.plein && g_budget != LDC::kSansBudget)
            g_budget -= std::min(g_budget, m_propre.composants);
        g_lecture = nullptr;
    }
    bool racine() const { return m_racine; }
    Contexte(const Contexte&) = delete;
    Contexte& operator=(const Contexte&) = delete;
    Lecture& operator*() const { return *g_lecture; }
    Lecture* operator->() const { return g_lecture; }

private:
    Lecture m_propre;
    bool m_racine = false;
};

// A path is one token of the line: one holding a blank or "@" is not written.
bool unJeton(const std::string& v) { return !v.empty() && v.find_first_of(" \t\r\n\v\f@") == std::string::npos; }

} // namespace

const std::vector<std::string>& LDC::typesAcceptes()
{
    static const std::vector<std::string> types = {
        "objet",  "rock",      "eau",     "block",  "teleporteur", "cylindre", "cone",  "bonus", "decor",
        "switch", "target_move", "heros", "monstre", "npc",        "ambient",  "porte", "herbe", "slime",
        "redslime", "fish",    "bird",    "well",   "angrybird",   "canon",    "LDC"};
    return types;
}

void LDC::setBudget(std::size_t n) { g_budget = n; }

std::uint64_t LDC::partsDemandees() { return g_partsDemandees; }

std::size_t LDC::budget() { return g_budget; }

LDC::LDC() = default;

LDC::~LDC() { viderComposants(); }

void LDC::viderComposants()
{
    for (Objet* c : comps)
        delete c;
    comps.clear();
    compsCol.clear();
    m_textureSol = nullptr;
    oublierIndex();
}

// ---- The LDC file ---------------------------------------------------------------------------------

void LDC::readLDC(const std::string& chemin) { lireFichier(chemin, nullptr); }

void LDC::lireFichier(const std::string& chemin, const TokenReader* depuis)
{
    ldc_chemin = chemin;
    viderComposants();
    m_inclusionRefusee = false;
    Contexte lecture;
    if (lecture->plein)
        return;
    // Each line names the file that named this one, when it is known.
    const auto signaler = [depuis](const std::string& ligne) {
        if (depuis != nullptr)
            depuis->report(ligne);
        else
            std::cerr << ligne << std::endl;
    };
    if (depuis != nullptr ? !depuis->checkPath(chemin, "data/models/ldc/")
                          : !checkDataPath(chemin, "data/models/ldc/", "LDC file"))
        return;
    // An include that would loop or nest too deep is left out of the composite
    // that names it; the rest of every file is read.
    std::string refus;
    if (std::find(lecture->pile.begin(), lecture->pile.end(), chemin) != lecture->pile.end()) {
        const std::string& parent = lecture->pile.back();
        refus = "LDC file " + TokenReader::quote(chemin) + " includes itself" +
                (parent == chemin ? std::string() : " through " + TokenReader::quote(parent)) + "; that part is left out";
    } else if (lecture->pile.size() >= static_cast<std::size_t>(kMaxProfondeur)) {
        refus = "LDC file " + TokenReader::quote(chemin) + " nests deeper than " + std::to_string(kMaxProfondeur) +
                " files; that part is left out";
    }
    if (!refus.empty()) {
        m_inclusionRefusee = true;
        const std::string cle = (depuis != nullptr ? depuis->source() : std::string()) + "\n" + chemin;
        if (lecture->refus.insert(cle).second)
            signaler(refus);
        else
            ++lecture->refusRepetes;
        return;
    }

    // A file refused for its size earlier in this load is refused again
    // without reading it: the outcome is the same, the line was written.
    std::set<std::string>* const refuses = refusesDuChargement();
    if (refuses != nullptr && refuses->count(chemin) != 0) {
        lecture->plein = true;
        return;
    }

    std::cerr << "opening ldc " << printable(chemin) << std::endl;
    std::error_code erreur;
    const std::uintmax_t taille = std::filesystem::file_size(chemin, erreur);
    TokenReader in;
    if (erreur || !in.open(chemin)) {
        // Named by its own path: a missing file is no fault of the file that names it.
        std::cerr << "can't open DLC file " << TokenReader::quote(chemin) << std::endl;
        return;
    }
    lecture->octets += taille;
    if (lecture->octets > kMaxOctets) {
        signaler("LDC file " + TokenReader::quote(chemin) + ": its nested files hold more than " +
                 std::to_string(kMaxOctets) + " bytes; refused");
        lecture->plein = true;
        lecture->tropGros = true;
    } else {
        lecture->pile.push_back(chemin);
        lireComposants(in);
        lecture->pile.pop_back();
    }
    if (lecture->plein) {
        // What is too large stays too large: the outermost file of the read
        // is not read again during this load.
        if (lecture->tropGros && refuses != nullptr)
            refuses->insert(lecture->pile.empty() ? chemin : lecture->pile.front());
        viderComposants();
        return;
    }
    dimensionner();
}

void LDC::lireComposants(TokenReader& in)
{
    Contexte lecture;
    const std::vector<std::string>& types = typesAcceptes();
    std::string token;
    // A part starts with a type name right after the "@" that opens a line
    // (the reader of the part before took that "@" as its end), so a key of
    // a skipped line never passes for a part.
    bool ouvert = true;
    while (!lecture->plein && in.next(token)) {
        const bool debut = ouvert;
        ouvert = token == "@";
        if (!debut || token.size() < 2 || token.back() != ':')
            continue;
        const std::string nom = token.substr(0, token.size() - 1);
        if (std::find(types.begin(), types.end(), nom) == types.end())
            continue;
        if (arret::demande()) {
            // The system ends the program: the load stops here, saying nothing.
            lecture->plein = true;
            break;
        }
        if (lecture->composants >= kMaxComposants) {
            in.report("more than " + std::to_string(kMaxComposants) +
                      " components in one composite object; refused");
            lecture->plein = true;
            lecture->tropGros = true;
            break;
        }
        if (lecture->composants >= g_budget) {
            in.report("more components than the objects this map may still bring (" + std::to_string(g_budget) +
                      "); refused");
            lecture->plein = true;
            lecture->budgetDepasse = true;
            break;
        }
        ++lecture->composants;
        addFType(nom, comps);
        Objet* o = comps.back();
        o->setGmodels(models);
        o->setGtexture(gtext);
        o->setType(nom);
        if (nom == "LDC")
            std::cerr << "ldc found" << std::endl;
        o->readObj(in);
        ouvert = true;
        const LDC* inclus = o->getGenre() == Genre::LDC ? dynamic_cast<const LDC*>(o) : nullptr;
        if (inclus != nullptr && inclus->m_inclusionRefusee) {
            comps.pop_back();
            delete o;
            continue;
        }
        if (o->getBlock())
            compsCol.push_back(o);
    }
    oublierIndex();
    if (lecture->plein)
        viderComposants();
}

void LDC::dimensionner()
{
    if (comps.empty()) {
        std::cerr << "LDC file " << printable(ldc_chemin) << " holds no components; the composite keeps its size"
                  << std::endl;
        return;
    }
    double minx = 100000, miny = 100000, minz = 100000;
    double maxx = -100000, maxy = -100000, maxz = -100000;
    for (const Objet* c : comps) {
        const Vector3D p = c->getPos();
        const Vector3D t = c->getTaille();
        minx = std::min(minx, p.X - t.X);
        maxx = std::max(maxx, p.X + t.X);
        miny = std::min(miny, p.Y - t.Y);
        maxy = std::max(maxy, p.Y + t.Y);
        minz = std::min(minz, p.Z);
        maxz = std::max(maxz, p.Z + 2 * t.Z);
    }
    // The collision half-sizes keep the size of the composite's own line.
    m_taille = Vector3D(std::max(std::fabs(minx), std::fabs(maxx)), std::max(std::fabs(miny), std::fabs(maxy)),
                        std::max(std::fabs(minz), std::fabs(maxz)) / 2);
}

// ---- Object line ------------------------------------------------------------------------------------

void LDC::readObj(TokenReader& in)
{
    static const char* const communes[] = {
        "id",    "x",     "y",    "z",      "dx",  "dy",  "dz",          "destination", "crz",       "t",
        "tx",    "ty",    "tz",   "rx",     "ry",  "rz",  "block",       "p",           "text",      "cible",
        "dessin", "mov",  "destr", "damage", "vie", "m",   "md2",        "disactivate", "strongest"};
    std::cerr << "ldc reading" << std::endl;
    std::string token;
    std::string key;
    while (token != "@") {
        std::string v;
        if (key.empty()) {
        } else if (key == "ldc") {
            if (lireChemin(in, key, v))
                lireFichier(v, &in);
        } else if (key == "env") {
            environment = true;
        } else if (key == "destroycol") {
            int i = 0;
            if (lireEntier(in, key, i)) {
                m_destroycol = i != 0;
                if (m_destroycol)
                    m_destructible = true;
            }
        } else {
            for (const char* c : communes)
                if (key == c) {
                    lireCleCommune(in, key);
                    break;
                }
        }
        if (!in.next(token))
            break;
        key = token.substr(0, token.size() - 1);
    }
    alivesince.reset();
}

std::string LDC::ecrireObj()
{
    std::ostringstream l;
    const auto item = [&l](const char* key, const std::string& value) { l << ' ' << key << ": " << value; };
    // The size keys give the collision half-sizes when the line is read again;
    // the drawn box is the components' and is measured anew at every load.
    // Writing that box would make a strongest composite block more after each save.
    ecrireEntete(l, m_taille_col);
    if (m_texture != nullptr && unJeton(m_texture->getChemin()))
        item("text", m_texture->getChemin());
    ecrireBascules(l);
    if (m_vie != m_vieDefaut)
        item("vie", texteNombre(m_vie));
    if (m_destroycol)
        item("destroycol", "1");
    if (m_damage != 0)
        item("damage", std::to_string(m_damage));
    if (disactivate)
        l << " disactivate! ";
    if (mesh != nullptr && unJeton(mesh->getRepertoire()))
        item("m", mesh->getRepertoire());
    emd2.write(&l);
    if (unJeton(ldc_chemin))
        item("ldc", ldc_chemin);
    if (unJeton(destimap))
        item("destination", destimap);
    ecrireArrivee(l);
    if (environment)
        l << " env!";
    if (m_strongest)
        l << " strongest! ";
    return l.str();
}

// ---- Drawing -----------------------------------------------------------------------------------------

// Whether the composite is drawn turned about the vertical alone, so that
// its cones stand upright.
bool LDC::coneDebout() const
{
    return std::fabs(std::remainder(m_rotation.X, 360.0)) < 1e-9 && std::fabs(std::remainder(m_rotation.Y, 360.0)) < 1e-9;
}

void LDC::conesDessines(std::vector<ConeDessine>& cones) const
{
    if (!coneDebout())
        return;
    const double r = m_rotation.Z * M_PI / 180, c = std::cos(r), s = std::sin(r);
    for (const Objet* o : comps) {
        if (o == nullptr || !o->getActive() || !o->getDessin() || o->getGenre() != Genre::Cone)
            continue;
        const Vector3D q = o->getPos(), t = o->getTaille();
        cones.push_back({Vector3D(q.X * c - q.Y * s, q.X * s + q.Y * c, q.Z) + m_position, t.X, 2 * t.Z});
    }
}

void LDC::boitesDessinees(std::vector<std::pair<Vector3D, Vector3D>>& boites) const
{
    const auto tourner = [](Vector3D p, int axe, double degres) {
        const double r = degres * M_PI / 180, c = std::cos(r), s = std::sin(r);
        if (axe == 0)
            return Vector3D(p.X, p.Y * c - p.Z * s, p.Y * s + p.Z * c);
        if (axe == 1)
            return Vector3D(p.X * c + p.Z * s, p.Y, -p.X * s + p.Z * c);
        return Vector3D(p.X * c - p.Y * s, p.X * s + p.Y * c, p.Z);
    };
    std::vector<std::pair<Vector3D, Vector3D>> locales;
    for (const Objet* c : comps) {
        if (c == nullptr || !c->getActive() || !c->getDessin())
            continue;
        locales.clear();
        // A cone upright as drawn is the camera's as a cone (conesDessines):
        // its box would hold what stands under the leaves.
        if (c->getGenre() == Genre::Cone && coneDebout())
            continue;
        switch (c->getGenre()) {
        case Genre::Block:
        case Genre::Cylindre:
        case Genre::Rock:
        case Genre::Cone: {
            const Vector3D q = c->getPos(), t = c->getTailleCol();
            locales.emplace_back(Vector3D(q.X - t.X, q.Y - t.Y, q.Z), Vector3D(q.X + t.X, q.Y + t.Y, q.Z + 2 * t.Z));
            break;
        }
        default:
            break;
        }
        c->boitesDessinees(locales);
        for (const auto& b : locales) {
            Vector3D bas(1e30, 1e30, 1e30), haut(-1e30, -1e30, -1e30);
            for (int k = 0; k < 8; ++k) {
                Vector3D p((k & 1) ? b.second.X : b.first.X, (k & 2) ? b.second.Y : b.first.Y,
                           (k & 4) ? b.second.Z : b.first.Z);
                p = tourner(tourner(tourner(p, 2, m_rotation.Z), 1, m_rotation.Y), 0, m_rotation.X) + m_position;
                bas = Vector3D(std::min(bas.X, p.X), std::min(bas.Y, p.Y), std::min(bas.Z, p.Z));
                haut = Vector3D(std::max(haut.X, p.X), std::max(haut.Y, p.Y), std::max(haut.Z, p.Z));
            }
            boites.emplace_back(bas, haut);
        }
    }
}

void LDC::display()
{
    if (!((m_active && m_dessin) || m_fly))
        return;
    if (m_texture != nullptr)
        m_texture->bind(false);
    if (m_select)
        displayBox();
    if (!m_dessin)
        noDessin();
    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z);
    glRotated(m_rotation.X, 1, 0, 0);
    glRotated(m_rotation.Y, 0, 1, 0);
    glRotated(m_rotation.Z, 0, 0, 1);
    for (Objet* c : comps)
        c->display();
    glPopMatrix();
    if (!m_dessin)
        glDisable(GL_BLEND);
}

void LDC::updateTime(double fonction_temps)
{
    Objet::updateTime(fonction_temps);
    for (Objet* c : comps)
        c->updateTime(fonction_temps);
}

void LDC::freezMD2(bool f)
{
    Objet::freezMD2(f);
    for (Objet* c : comps)
        c->freezMD2(f);
}

// ---- Collision ----------------------------------------------------------------------------------------

bool LDC::collision(Objet* o)
{
    if (o == nullptr || o == this || !m_active || !o->getActive())
        return false;
    if (m_strongest) {
        if (o->sculpture == "fireball")
            return false;
        const Vector3D op = o->getPos(), oc = o->getTailleCol();
        const Vector3D& lp = m_position;
        const Vector3D& lc = m_taille_col;
        return op.X + oc.X > lp.X - lc.X && lp.X + lc.X > op.X - oc.X && op.Y + oc.Y > lp.Y - lc.Y &&
               lp.Y + lc.Y > op.Y - oc.Y && op.Z + 2 * oc.Z > lp.Z && lp.Z + 2 * lc.Z > op.Z;
    }
    // Each blocking part decides, placed in the map for the test; the
    // composite's rotation plays no part. Only the parts that can reach o
    // are asked, in their order, so the first that touches is the same.
    Portee r;
    const bool bornee = portee(o, r);
    if (bornee) {
        const double dx = m_position.X, dy = m_position.Y, dz = m_position.Z;
        r = Portee{r.x0 - dx, r.y0 - dy, r.z0 - dz, r.x1 - dx, r.y1 - dy, r.z1 - dz};
    }
    std::vector<std::uint32_t> liste;
    candidats(bornee ? &r : nullptr, liste);
    const bool boiteO = bornee && o->enBoite() && o->getGenre() != Genre::LDC;
    const Vector3D op = o->getPos(), oc = o->getTailleCol();
    for (const std::uint32_t i : liste) {
        Objet* c = compsCol[i];
        const Vector3D ici = c->getPos();
        const Vector3D la = ici + m_position;
        // Two plain boxes apart: the part's own test would answer no.
        if (boiteO && c->enBoite() && c->getGenre() != Genre::LDC) {
            const Vector3D cc = c->getTailleCol();
            if (!(la.X - cc.X < op.X + oc.X && op.X - oc.X < la.X + cc.X && la.Y - cc.Y < op.Y + oc.Y &&
                  op.Y - oc.Y < la.Y + cc.Y && op.Z < la.Z + 2 * cc.Z && la.Z < op.Z + 2 * oc.Z))
                continue;
        }
        ++g_partsDemandees;
        c->setPos(la);
        const bool touche = c->collision(o);
        c->setPos(ici);
        if (touche) {
            if (c->getTexture() != nullptr)
                m_textureSol = c->getTexture();
            return true;
        }
    }
    return false;
}

namespace {

bool fini(double v) { return std::isfinite(v); }

// The kinds whose parts keep their place and size once read: a composite
// may sort them by place. Others (mechanisms, characters, nested
// composites) are asked every time.
bool genreImmobile(Objet::Genre g)
{
    using G = Objet::Genre;
    return g == G::Autre || g == G::Ambient || g == G::Block || g == G::Bonus || g == G::Cone || g == G::Cylindre ||
           g == G::Decor || g == G::Eau || g == G::Herbe || g == G::Rock;
}

} // namespace

bool LDC::portee(Objet* o, Portee& p)
{
    const Vector3D a = o->getPos(), c = o->getTailleCol(), t = o->getTaille();
    const Genre g = o->getGenre();
    auto ajouter = [&p](double x0, double x1, double y0, double y1, double z0, double z1) {
        p.x0 = std::min({p.x0, x0, x1});
        p.x1 = std::max({p.x1, x0, x1});
        p.y0 = std::min({p.y0, y0, y1});
        p.y1 = std::max({p.y1, y0, y1});
        p.z0 = std::min({p.z0, z0, z1});
        p.z1 = std::max({p.z1, z0, z1});
    };
    p = Portee{a.X, a.Y, a.Z, a.X, a.Y, a.Z};
    // The box test on the collision half-sizes (z from the base up).
    ajouter(a.X - c.X, a.X + c.X, a.Y - c.Y, a.Y + c.Y, a.Z, a.Z + 2 * c.Z);
    if (g == Genre::LDC) {
        LDC* l = dynamic_cast<LDC*>(o);
        if (l == nullptr)
            return false;
        if (!l->m_strongest) {
            l->indexer();
            if (!l->m_porteeBornee)
                return false;
            const Portee& q = l->m_porteeTotale;
            ajouter(a.X + q.x0, a.X + q.x1, a.Y + q.y0, a.Y + q.y1, a.Z + q.z0, a.Z + q.z1);
        }
    } else if (g == Genre::Rock || g == Genre::Heros) {
        // A rock and a hero meet by the distance between their places.
        const double d = std::fabs(g == Genre::Rock ? 1.5 * t.X : t.X);
        ajouter(a.X - d, a.X + d, a.Y - d, a.Y + d, a.Z - d, a.Z + d);
        if (!o->enBoite() && g != Genre::Rock)
            return false;
    } else if (!o->enBoite()) {
        return false;
    }
    return fini(p.x0) && fini(p.x1) && fini(p.y0) && fini(p.y1) && fini(p.z0) && fini(p.z1);
}

void LDC::indexer()
{
    if (m_indexPret)
        return;
    m_indexPret = true;
    const std::size_t n = compsCol.size();
    m_portees.assign(n, Portee{0, 0, 0, 0, 0, 0});
    m_partout.clear();
    m_debuts.clear();
    m_rangs.clear();
    m_marques.assign(n, 0);
    m_requete = 0;
    m_nx = m_ny = 0;
    m_porteeBornee = true;
    std::vector<std::uint32_t> places;
    bool premiere = true;
    double etendue = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Objet* c = compsCol[i];
        Portee& r = m_portees[i];
        const bool bornee = portee(c, r);
        if (!bornee)
            m_porteeBornee = false;
        if (bornee) {
            if (premiere)
                m_porteeTotale = r;
            premiere = false;
            Portee& t = m_porteeTotale;
            t = Portee{std::min(t.x0, r.x0), std::min(t.y0, r.y0), std::min(t.z0, r.z0),
                       std::max(t.x1, r.x1), std::max(t.y1, r.y1), std::max(t.z1, r.z1)};
        }
        if (!bornee || !genreImmobile(c->getGenre())) {
            m_partout.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        places.push_back(static_cast<std::uint32_t>(i));
        etendue += (r.x1 - r.x0) + (r.y1 - r.y0);
    }
    if (premiere)
        m_porteeBornee = false;
    if (places.empty())
        return;
    // Squares about as wide as the parts, and not many more squares than parts.
    double x0 = m_portees[places[0]].x0, x1 = m_portees[places[0]].x1;
    double y0 = m_portees[places[0]].y0, y1 = m_portees[places[0]].y1;
    for (const std::uint32_t i : places) {
        x0 = std::min(x0, m_portees[i].x0);
        x1 = std::max(x1, m_portees[i].x1);
        y0 = std::min(y0, m_portees[i].y0);
        y1 = std::max(y1, m_portees[i].y1);
    }
    double cote = std::max(etendue / (2.0 * static_cast<double>(places.size())), 1e-3);
    const double largeur = std::max(x1 - x0, 1e-9), hauteur = std::max(y1 - y0, 1e-9);
    const double maxCarres = 4.0 * static_cast<double>(places.size()) + 16;
    while ((largeur / cote + 1) * (hauteur / cote + 1) > maxCarres)
        cote *= 2;
    m_cote = cote;
    m_gx0 = x0;
    m_gy0 = y0;
    m_nx = static_cast<int>(largeur / cote) + 1;
    m_ny = static_cast<int>(hauteur / cote) + 1;
    const auto carre = [this](double v, double o, int n) {
        const double q = std::floor((v - o) / m_cote);
        return static_cast<int>(std::min<double>(std::max<double>(q, 0), n - 1));
    };
    // A part over many squares is asked every time rather than listed in each.
    constexpr long kMaxCarresParPart = 64;
    std::vector<std::uint32_t> compte(static_cast<std::size_t>(m_nx) * m_ny + 1, 0);
    std::vector<std::uint32_t> listees;
    for (const std::uint32_t i : places) {
        const Portee& r = m_portees[i];
        const int ax = carre(r.x0, m_gx0, m_nx), bx = carre(r.x1, m_gx0, m_nx);
        const int ay = carre(r.y0, m_gy0, m_ny), by = carre(r.y1, m_gy0, m_ny);
        if (static_cast<long>(bx - ax + 1) * (by - ay + 1) > kMaxCarresParPart) {
            m_partout.push_back(i);
            continue;
        }
        listees.push_back(i);
        for (int x = ax; x <= bx; ++x)
            for (int y = ay; y <= by; ++y)
                ++compte[static_cast<std::size_t>(x) * m_ny + y + 1];
    }
    std::sort(m_partout.begin(), m_partout.end());
    for (std::size_t q = 1; q < compte.size(); ++q)
        compte[q] += compte[q - 1];
    m_debuts = compte;
    m_rangs.resize(compte.back());
    for (const std::uint32_t i : listees) {
        const Portee& r = m_portees[i];
        const int ax = carre(r.x0, m_gx0, m_nx), bx = carre(r.x1, m_gx0, m_nx);
        const int ay = carre(r.y0, m_gy0, m_ny), by = carre(r.y1, m_gy0, m_ny);
        for (int x = ax; x <= bx; ++x)
            for (int y = ay; y <= by; ++y)
                m_rangs[compte[static_cast<std::size_t>(x) * m_ny + y]++] = i;
    }
}

void LDC::candidats(const Portee* r, std::vector<std::uint32_t>& out)
{
    out.clear();
    indexer();
    const std::size_t n = compsCol.size();
    if (r == nullptr) {
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(static_cast<std::uint32_t>(i));
        return;
    }
    if (m_porteeBornee && !m_porteeTotale.rencontre(*r) && m_partout.empty())
        return;
    out = m_partout;
    if (m_nx > 0 && r->x1 >= m_gx0 && r->y1 >= m_gy0 && r->x0 <= m_gx0 + m_nx * m_cote &&
        r->y0 <= m_gy0 + m_ny * m_cote) {
        const auto carre = [this](double v, double o, int nb) {
            const double q = std::floor((v - o) / m_cote);
            return static_cast<int>(std::min<double>(std::max<double>(q, 0), nb - 1));
        };
        const int ax = carre(r->x0, m_gx0, m_nx), bx = carre(r->x1, m_gx0, m_nx);
        const int ay = carre(r->y0, m_gy0, m_ny), by = carre(r->y1, m_gy0, m_ny);
        if (++m_requete == 0) {
            std::fill(m_marques.begin(), m_marques.end(), 0);
            m_requete = 1;
        }
        const std::size_t avant = out.size();
        for (int x = ax; x <= bx; ++x)
            for (int y = ay; y <= by; ++y) {
                const std::size_t q = static_cast<std::size_t>(x) * m_ny + y;
                for (std::uint32_t k = m_debuts[q]; k < m_debuts[q + 1]; ++k) {
                    const std::uint32_t i = m_rangs[k];
                    if (m_marques[i] == m_requete || !m_portees[i].rencontre(*r))
                        continue;
                    m_marques[i] = m_requete;
                    out.push_back(i);
                }
            }
        if (out.size() > avant)
            std::sort(out.begin(), out.end());
    }
}

Texture* LDC::getTextureSol() const { return m_textureSol != nullptr ? m_textureSol : m_texture; }

// ---- Messages and dissolving ----------------------------------------------------------------------------

Objet* LDC::getCible()
{
    if (comps.empty())
        return nullptr;
    Objet* premier = comps.front();
    premier->setPos(premier->getPos() + m_position);
    if (premier->getGenre() == Genre::LDC && premier->specificBool(2))
        return premier->getCible();
    return premier;
}

void LDC::specific(Objet* o, int lequel)
{
    if (lequel == 1) {
        if (comps.empty())
            return;
        Objet* premier = comps.front();
        const bool compose = premier->getGenre() == Genre::LDC;
        const bool plein = compose && premier->specificBool(2);
        if (plein) {
            premier->specific(nullptr, 1);
            premier->setPos(premier->getPos() - m_position);
        }
        if (compose && premier->specificBool(2))
            return;
        comps.erase(comps.begin());
        compsCol.erase(std::remove(compsCol.begin(), compsCol.end(), premier), compsCol.end());
        oublierIndex();
        // A nested composite emptied here was never handed out: its parts were.
        if (plein)
            delete premier;
    } else if (lequel == 2) {
        if (o == nullptr)
            return;
        for (Objet* c : comps)
            if (c->getSprite() != nullptr)
                c->getSprite()->setPositions(o->getPos(), m_position + c->getPos());
    }
}

void LDC::specific(std::string s, int lequel)
{
    if (lequel == 1)
        readLDC(s);
}

bool LDC::specificBool(int lequel, Objet*)
{
    switch (lequel) {
    case 1:
        return environment;
    case 2:
        return !comps.empty();
    case 3:
        return std::any_of(comps.begin(), comps.end(), [](const Objet* c) { return c->getSprite() != nullptr; });
    default:
        return false;
    }
}

std::string LDC::specificString(int lequel, Objet*) { return lequel == 1 ? ldc_chemin : std::string(); }

// ---- Editor panel ------------------------------------------------------------------------------------------

void LDC::setButtons(std::vector<Bouton>* v, bool)
{
    if (v == nullptr)
        return;
    v->push_back(panneau::drapeau("destructible: ", 0.1, 0.35, m_destructible));
    v->push_back(panneau::entier("damage: ", 0.1, 0.3, &m_damage));
    v->push_back(panneau::drapeau("destroycol: ", 0.1, 0.25, m_destroycol));
    v->push_back(panneau::drapeau("environment: ", 0.1, 0.2, environment));
    Objet::setButtons(v, false);
}

void LDC::checkClicks(std::vector<Bouton>* v, unsigned int id)
{
    Objet::checkClicks(v, id);
    if (v == nullptr || id >= v->size())
        return;
    Bouton& b = (*v)[id];
    if (!panneau::basculer(b, "destructible: ", m_destructible) &&
        !panneau::basculer(b, "destroycol: ", m_destroycol))
        panneau::basculer(b, "environment: ", environment);
}
