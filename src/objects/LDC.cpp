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
#include "world/FTypes.h"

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
    std::set<std::string> refus;
    std::size_t refusRepetes = 0;
};

thread_local Lecture* g_lecture = nullptr;
thread_local std::size_t g_budget = LDC::kSansBudget;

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
        return;
    }

    lecture->pile.push_back(chemin);
    lireComposants(in);
    lecture->pile.pop_back();
    if (lecture->plein) {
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
        if (lecture->composants >= kMaxComposants) {
            in.report("more than " + std::to_string(kMaxComposants) +
                      " components in one composite object; refused");
            lecture->plein = true;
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
    // composite's rotation plays no part.
    for (Objet* c : compsCol) {
        const Vector3D ici = c->getPos();
        c->setPos(ici + m_position);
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
