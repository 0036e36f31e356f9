#include "world/Objet.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

#include "engine/DataPath.h"
#include "engine/TokenReader.h"
#include "engine/utils.h"
#include "world/Info.h"
#include "world/Triangles.h"

namespace {

// Bounds on values read from object records: anything beyond them is a broken
// or hostile file, reported and left at the object's current value.
constexpr double kMaxCoord = 1e6;
constexpr double kMaxHalfSize = 1e4;
constexpr double kMaxScale = 1e4;
constexpr double kMaxLife = 1e9;

bool looksLikeKey(const std::string& token)
{
    return token.size() > 1 && (token.back() == ':' || token.back() == '!');
}

} // namespace

// ---- Construction and copies ------------------------------------------------

Objet::Objet()
{
    m_taille = Vector3D(0.5, 0.5, 0.5);
    m_taille_col = Vector3D(0.45, 0.45, 0.45);
    lastAddInstance.reset();
}

Objet::Objet(const Objet& o) = default;
Objet& Objet::operator=(const Objet& o) = default;
Objet::~Objet() = default;

Objet::SurfaceHandle::SurfaceHandle(const SurfaceHandle& o)
    : m_surface(o.m_surface ? new Triangles(*o.m_surface) : nullptr)
{
}

Objet::SurfaceHandle& Objet::SurfaceHandle::operator=(const SurfaceHandle& o)
{
    if (this != &o)
        reset(o.m_surface ? new Triangles(*o.m_surface) : nullptr);
    return *this;
}

Objet::SurfaceHandle::~SurfaceHandle() { delete m_surface; }

void Objet::SurfaceHandle::reset(Triangles* t)
{
    if (t == m_surface)
        return;
    delete m_surface;
    m_surface = t;
}

// ---- Size and place -----------------------------------------------------------

void Objet::setPos(Vector3D pos)
{
    m_position = pos;
    if (tr)
        tr->adjPos(pos);
}

void Objet::setTaille(double t) { setTaille(Vector3D(t, t, t)); }

void Objet::setTaille(Vector3D t)
{
    if (tr)
        t = tr->getDimension();
    m_taille = t;
    m_taille_col = t;
}

void Objet::setTexture(Texture* t)
{
    m_texture = t;
    if (tr)
        tr->setTexture(t);
}

void Objet::addCoord(Vector3D c)
{
    if (tr)
        tr->addCoord(c);
}

void Objet::setDirecteur(Vector3D d)
{
    if (!m_ejecte)
        m_directeur = d;
}

void Objet::setNextMove(const bool* n)
{
    for (int i = 0; i < 6; ++i)
        nextmove[i] = n[i];
}

void Objet::setNextMove(int v)
{
    for (bool& b : nextmove)
        b = v != 0;
}

void Objet::setMesh(CMesh* m, double scale)
{
    mesh = m;
    scale_mesh = scale;
}

void Objet::setScaleMesh(double s) { scale_mesh = s; }

void Objet::addMD2(md2_model_t*, double) {}

void Objet::clearMD2() {}

void Objet::setGtexture(Gtexture* g) { gtext = g; }

// ---- Type presets ---------------------------------------------------------------

void Objet::setType(const std::string& t)
{
    m_type = t;
    const auto sol = [this] {
        m_block = false;
        m_physik = false;
        m_taille = Vector3D(0.5, 0.5, 0.5);
        m_rotation = Vector3D(0, 0, 0);
        m_rz = 0;
    };
    if (t == "switch") {
        m_block = false;
        m_taille = Vector3D(0.25, 0.25, 0.25);
    } else if (t == "block") {
        m_physik = false;
        m_taille = Vector3D(0.5, 0.5, 0.5);
        m_rotation = Vector3D(0, 0, 0);
        m_rz = 0;
    } else if (t == "rock") {
        const int rx = myIntRand(1, 360);
        const int ry = myIntRand(1, 360);
        const int rz = myIntRand(1, 360);
        m_rotation = Vector3D(rx, ry, rz);
        m_rz = myIntRand(2, 5);
    } else if (t == "target_move") {
        m_block = false;
        m_dessin = false;
        m_vitesse = Vector3D(0.1, 0.1, 0.1);
    } else if (t == "teleporteur") {
        m_block = false;
        m_dessin = false;
    } else if (t == "pente") {
        tr.reset(new Triangles());
    } else if (t == "eau" || t == "decor") {
        sol();
    } else if (t == "bonus") {
        sol();
        scale_mesh = 0.2;
    }
}

// ---- Base answers of the virtual operations ------------------------------------------

void Objet::perdreVie(int valeur) { m_vie -= valeur; }

slot Objet::getSlot()
{
    slot s;
    s.world = -1;
    s.id = static_cast<int>(m_id);
    s.x = m_position.X;
    s.y = m_position.Y;
    s.z = m_position.Z;
    s.p = m_physik ? 1 : 0;
    s.act = m_active;
    s.bouton_enfoncer = false;
    return s;
}

void Objet::useSlot(slot s)
{
    std::cerr << "traitement obj" << std::endl;
    setPos(Vector3D(s.x, s.y, s.z));
    setPhysik(s.p);
    activer(s.act);
}

void Objet::respawn() {}
void Objet::specific(Objet*, int) {}
void Objet::specific(std::string, int) {}
bool Objet::specificBool(int, Objet*) { return false; }
int* Objet::specificIntP(int, Objet*) { return &dialog; }
int Objet::specificInt(Objet*, int) { return 0; }
std::string Objet::specificString(int, Objet*) { return std::string(); }
void Objet::modifInfo(Info*, int) {}

void Objet::updateTime(double fonction_temps) { ft = fonction_temps; }

void Objet::activer(bool a) { m_active = a; }
void Objet::grabBonus(std::string, Objet*) {}
void Objet::setAggripe(bool a) { m_aggrip = a; }
Objet* Objet::getCible() { return m_cible; }
void Objet::freezMD2(bool) {}

// ---- Motion ----------------------------------------------------------------------------

void Objet::deplacerB(double x, double y, double z) { m_position += Vector3D(x, y, z); }

void Objet::applyMove(int x, int y, int z)
{
    if (m_freez || !m_active || getVie() <= 0)
        return;
    const double s = x != 0 ? x : (y != 0 ? y : z);
    const Vector3D v = m_vitesse;
    const Vector3D d = m_directeur;
    const Vector3D w = m_velocity;
    const bool gauche = nextmove[0], droite = nextmove[1], avant = nextmove[2], arriere = nextmove[3];
    const bool quatre = gauche && droite && avant && arriere;

    if (m_doitfollow || m_ejecte) {
        if (x != 0)
            m_position.X += s * d.X * v.X * ft;
        if (y != 0)
            m_position.Y += s * d.Y * v.Y * ft;
        if (z != 0 && (!m_physik || m_strongest))
            m_position.Z += s * d.Z * v.Z * ft;
        if (m_doitfollow && distance2V(m_position, m_ciblev) < 0.2) {
            setDirecteur(Vector3D(0, 0, 0));
            m_ciblev = Vector3D(0, 0, 0);
            m_doitfollow = false;
            if (quatre)
                nextmove[0] = nextmove[1] = nextmove[2] = nextmove[3] = false;
        }
    } else if (m_aggrip) {
        // On a ledge everything goes at a fifth of the speed.
        const Vector3D lent = v / 5;
        if (x != 0 || y != 0) {
            const double c = x != 0 ? lent.X : lent.Y;
            if (avant)
                m_position.Z += s * c * ft;
            else if (arriere)
                m_position.Z -= s * c * ft;
        }
        if (x != 0) {
            const double terme = s * d.Y * lent.X * ft;
            if (droite)
                m_position.X += terme;
            if (gauche)
                m_position.X -= terme;
        }
        if (y != 0) {
            const double terme = s * d.X * lent.Y * ft;
            if (droite)
                m_position.Y -= terme;
            if (gauche)
                m_position.Y += terme;
        }
    } else if (quatre) {
        if (x != 0)
            m_position.X += s * d.X * v.X * ft;
        if (y != 0)
            m_position.Y += s * d.Y * v.Y * ft;
    } else if (m_type == "heros" && specificBool(5)) {
        if (x != 0)
            m_position.X += s * v.X * w.X * ft;
        if (y != 0)
            m_position.Y += s * v.Y * w.Y * ft;
    } else if (x != 0 || y != 0) {
        // Forward is along the direction, right along (d.y, -d.x).
        double avantTerme, droiteTerme;
        if (x != 0) {
            avantTerme = s * d.X * v.X * ft;
            droiteTerme = s * d.Y * v.X * ft;
        } else {
            avantTerme = s * d.Y * v.Y * ft;
            droiteTerme = -s * d.X * v.Y * ft;
        }
        const int demandes = gauche + droite + avant + arriere;
        const bool droit = (avant && arriere) || (gauche && droite) || demandes < 2;
        double delta;
        if (droit) {
            delta = (avant ? avantTerme : 0) - (arriere ? avantTerme : 0) + (droite ? droiteTerme : 0) -
                    (gauche ? droiteTerme : 0);
        } else {
            delta = ((avant ? avantTerme : -avantTerme) + (droite ? droiteTerme : -droiteTerme)) / std::sqrt(2.0);
        }
        if (x != 0)
            m_position.X += delta;
        else
            m_position.Y += delta;
    }

    if (z == 0)
        return;
    if (m_physik && !m_fly && !m_strongest) {
        if (quatre) {
            const std::string espece = specificString(1);
            if (espece == "bird" || espece == "angrybird")
                m_position.Z += s * d.Z * v.Z * ft;
            else
                m_position.Z += s * v.Z * ft;
        } else if (!m_aggrip) {
            m_position.Z += s * v.Z * ft;
        }
    } else if (m_fly) {
        if (m_physik) {
            m_position.Z += s * d.Z * v.Z * ft;
        } else {
            if (nextmove[4])
                m_position.Z += s * v.Z * ft;
            if (nextmove[5])
                m_position.Z -= s * v.Z * ft;
        }
    }
}

void Objet::applyGravity()
{
    if (!m_physik || m_freez)
        return;
    if (m_vitesse.Z > -0.2)
        m_vitesse.Z -= ft / 120;
    else if (m_vitesse.Z > -0.4)
        m_vitesse.Z -= ft / 240;
}

void Objet::atterir(std::string ou)
{
    m_inair = false;
    m_ejecte = false;
    if (ou != "terre" || !m_destructible)
        return;
    if (m_vitesse.Z <= -0.4)
        perdreVie(1);
    if (m_destroycol)
        perdreVie(getVie());
}

void Objet::ejecter(Vector3D from)
{
    m_ejecte = true;
    Vector3D horizontal = m_position - from;
    horizontal.Z = 0;
    // A point straight above or below leaves the horizontal part at zero.
    horizontal.normalize();
    m_directeur = horizontal + Vector3D(0, 0, 0.5);
    m_vitesse.Z = 0.15;
}

void Objet::rotate()
{
    const double pas = m_rz * ft / 100;
    m_rotation += Vector3D(pas, pas, pas);
}

bool Objet::collision(Objet* o)
{
    if (o == nullptr || o == this || !m_active || !o->m_active)
        return false;
    const std::string& t = m_type;
    const std::string& u = o->m_type;
    if (u == "LDC" && t != "LDC" && (!m_fly || sculpture == "fireball") && !o->m_fly)
        return o->collision(this);
    if (u == "pente" && t != "pente")
        return o->collision(this);
    if (t == "pente") {
        if (!tr)
            return false;
        Solide s;
        s.setPos(o->m_position);
        s.setTaille(o->m_taille);
        return !tr->move_okay(s);
    }
    if (t == "heros" && u == "heros")
        return false;
    if ((t == "camera" && (u == "heros" || u == "monstre")) || (u == "camera" && (t == "heros" || t == "monstre")))
        return false;
    if (u == "rock" && t == "heros")
        return distance2V(m_position, o->m_position) < 1.5 * o->m_taille.X + m_taille.X;
    if (t == "rock" && u == "heros")
        return distance2V(m_position, o->m_position) < 1.5 * m_taille.X + o->m_taille.X;
    if (u == "block" && o->specificBool(2) && !(t == "block" && specificBool(2)))
        return o->specificBool(3, this);
    if (t == "block" && specificBool(2) && !m_physik)
        return specificBool(3, o);

    const Vector3D& a = m_position;
    const Vector3D& ta = m_taille_col;
    const Vector3D& b = o->m_position;
    const Vector3D& tb = o->m_taille_col;
    return a.X - ta.X < b.X + tb.X && b.X - tb.X < a.X + ta.X && a.Y - ta.Y < b.Y + tb.Y &&
           b.Y - tb.Y < a.Y + ta.Y && b.Z < a.Z + 2 * ta.Z && a.Z < b.Z + 2 * tb.Z;
}

// ---- Drawing ---------------------------------------------------------------------------------

void Objet::display() {}

void Objet::displayBox() {}

void Objet::noDessin() {}

void Objet::iniOmbre() {}

bool Objet::getStatic() const
{
    if (m_physik)
        return false;
    const std::string& t = m_type;
    if (t == "LDC" || t == "canon" || t == "cylindre" || t == "cone" || t == "porte" || t == "well" ||
        m_destructible)
        return false;
    if (disactivate || t == "eau" || t == "switch" || t == "herbe" || !m_static)
        return false;
    if (t == "rock")
        return true;
    return t != "monstre" && t != "heros" && t != "bonus" && !m_mov && !m_fly;
}

// ---- Editor panel ------------------------------------------------------------------------------

void Objet::setButtons(std::vector<Bouton>*, bool) {}

void Objet::checkClicks(std::vector<Bouton>*, unsigned int) {}

// ---- Object record ---------------------------------------------------------------------------

bool Objet::lireNombre(TokenReader& in, const std::string& key, double& v)
{
    const std::string token = in.peek();
    if (token.empty() || token == "@" || looksLikeKey(token)) {
        in.report("missing value for \"" + key + "\"");
        return false;
    }
    if (in.nextDouble(v))
        return true;
    std::string bad;
    in.next(bad);
    in.report("\"" + printable(bad) + "\" is not a number for \"" + key + "\"; skipped");
    return false;
}

bool Objet::lireEntier(TokenReader& in, const std::string& key, int& v)
{
    double d = 0;
    if (!lireNombre(in, key, d))
        return false;
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
        in.report("value out of range for \"" + key + "\"; skipped");
        return false;
    }
    v = static_cast<int>(d);
    return true;
}

bool Objet::lireChemin(TokenReader& in, const std::string& key, std::string& v)
{
    const std::string token = in.peek();
    if (token.empty() || token == "@" || looksLikeKey(token)) {
        in.report("missing path for \"" + key + "\"");
        return false;
    }
    in.next(v);
    return true;
}

void Objet::readObj(TokenReader& in)
{
    std::string token;
    std::string key;
    const auto borne = [&in, &key](double v, double lo, double hi) {
        if (v >= lo && v <= hi)
            return true;
        in.report("value out of range for \"" + key + "\"; skipped");
        return false;
    };
    const auto flag = [&](bool& member) {
        int i = 0;
        if (lireEntier(in, key, i))
            member = i != 0;
    };
    const auto coordonnee = [&](double& member) {
        double v = 0;
        if (lireNombre(in, key, v) && borne(v, -kMaxCoord, kMaxCoord))
            member = v;
    };
    const auto demiTaille = [&](double& member) {
        double v = 0;
        if (!lireNombre(in, key, v) || !borne(v, 0, kMaxHalfSize))
            return false;
        member = v;
        return true;
    };

    while (token != "@") {
        if (key.empty()) {
            // Nothing to do: the start, or a value token of a key of another kind.
        } else if (key == "id") {
            double v = 0;
            if (lireNombre(in, key, v) && borne(v, 0, std::numeric_limits<unsigned int>::max()))
                m_id = static_cast<unsigned int>(v);
        } else if (key == "x") {
            coordonnee(m_position.X);
        } else if (key == "y") {
            coordonnee(m_position.Y);
        } else if (key == "z") {
            coordonnee(m_position.Z);
        } else if (key == "t") {
            double v = 0;
            if (lireNombre(in, key, v) && borne(v, 0, kMaxHalfSize))
                setTaille(v);
        } else if (key == "tx") {
            if (demiTaille(m_taille.X)) {
                if (m_type == "rock")
                    setTaille(Vector3D(m_taille.X, m_taille.X, m_taille.X));
                else if (m_type == "cylindre" || m_type == "cone")
                    setTaille(Vector3D(m_taille.X, m_taille.X, m_taille.Z));
                setTaille(m_taille);
            }
        } else if (key == "ty") {
            if (demiTaille(m_taille.Y))
                setTaille(m_taille);
        } else if (key == "tz") {
            if (demiTaille(m_taille.Z))
                setTaille(m_taille);
        } else if (key == "rx") {
            coordonnee(m_rotation.X);
        } else if (key == "ry") {
            coordonnee(m_rotation.Y);
        } else if (key == "rz") {
            double v = 0;
            if (lireNombre(in, key, v) && borne(v, -kMaxCoord, kMaxCoord)) {
                m_rotation.Z = v;
                m_rz = v;
            }
        } else if (key == "p") {
            flag(m_physik);
        } else if (key == "text") {
            std::string chemin;
            if (lireChemin(in, key, chemin) && checkDataPath(chemin, "data/", in.where()))
                chargerTexture(chemin);
        } else if (key == "dessin") {
            flag(m_dessin);
        } else if (key == "mov") {
            flag(m_mov);
        } else if (key == "block") {
            flag(m_block);
        } else if (key == "destr") {
            flag(m_destructible);
        } else if (key == "vie") {
            double v = 0;
            if (lireNombre(in, key, v) && borne(v, -kMaxLife, kMaxLife))
                setVie(static_cast<int>(v));
        } else if (key == "dialog") {
            lireEntier(in, key, dialog);
        } else if (key == "disactivate") {
            disactivate = true;
        } else if (key == "m") {
            std::string chemin;
            if (lireChemin(in, key, chemin) && checkDataPath(chemin, "data/", in.where()))
                chargerMesh(chemin);
        } else if (key == "scale_mesh") {
            double v = 0;
            if (lireNombre(in, key, v) && borne(v, -kMaxScale, kMaxScale))
                setScaleMesh(v);
        } else if (key == "md2") {
            std::string chemin;
            if (lireChemin(in, key, chemin) && chemin != "0" && checkDataPath(chemin, "data/", in.where()))
                chargerMD2(chemin);
        } else if (key == "tmd2") {
            std::string chemin;
            if (lireChemin(in, key, chemin) && checkDataPath(chemin, "data/", in.where()))
                chargerTextureMD2(chemin);
        } else if (key == "destination") {
            std::string chemin;
            if (lireChemin(in, key, chemin) && checkDataPath(chemin, "data/maps/", in.where()))
                destimap = chemin;
        } else if (key == "dx") {
            coordonnee(destination.X);
        } else if (key == "dy") {
            coordonnee(destination.Y);
        } else if (key == "dz") {
            coordonnee(destination.Z);
        } else if (key == "crz") {
            lireEntier(in, key, rotacam);
        } else if (key == "cible") {
            double v = 0;
            if (lireNombre(in, key, v) && borne(v, 0, std::numeric_limits<int>::max()))
                setIDc(static_cast<unsigned int>(v));
        } else if (key == "strongest") {
            m_strongest = true;
        } else if (key == "win") {
            flag(win);
        } else if (key == "damage") {
            lireEntier(in, key, m_damage);
        } else if (key == "destroycol") {
            flag(m_destroycol);
        } else if (key == "sprite") {
            std::string chemin;
            if (lireChemin(in, key, chemin) && checkDataPath(chemin, "data/", in.where()))
                chargerSprite(chemin);
        } else if (looksLikeKey(token)) {
            in.report("unknown key \"" + printable(token) + "\" for \"" + m_type + "\"; skipped");
        }
        if (!in.next(token))
            break;
        key = token.substr(0, token.size() - 1);
    }
    alivesince.reset();
}

namespace {

std::string nombre(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

} // namespace

std::string Objet::ecrireObj()
{
    std::ostringstream l;
    const auto item = [&l](const char* key, const std::string& value) { l << ' ' << key << ": " << value; };
    l << "@ " << m_type << ":";
    if (m_id != 0)
        item("id", std::to_string(m_id));
    if (m_position.X != 0)
        item("x", nombre(m_position.X));
    if (m_position.Y != 0)
        item("y", nombre(m_position.Y));
    if (m_position.Z != 0)
        item("z", nombre(m_position.Z));
    if (m_taille.X == m_taille.Y && m_taille.Y == m_taille.Z) {
        item("t", nombre(m_taille.X));
    } else {
        if (m_taille.X != 0.5)
            item("tx", nombre(m_taille.X));
        if (m_taille.Y != 0.5)
            item("ty", nombre(m_taille.Y));
        if (m_taille.Z != 0.5)
            item("tz", nombre(m_taille.Z));
    }
    if (m_rotation.X != 0)
        item("rx", nombre(m_rotation.X));
    if (m_rotation.Y != 0)
        item("ry", nombre(m_rotation.Y));
    if (m_rotation.Z != 0)
        item("rz", nombre(m_rotation.Z));
    else if (m_rz != 0)
        item("rz", nombre(m_rz));
    if (m_physik)
        item("p", "1");
    const std::string texture = cheminTexture();
    if (!texture.empty())
        item("text", texture);
    if (!m_dessin)
        item("dessin", "0");
    if (m_mov)
        item("mov", "1");
    if (!m_block)
        item("block", "0");
    if (m_destructible)
        item("destr", "1");
    if (m_vie != m_vieDefaut)
        item("vie", nombre(m_vie));
    if (dialog != -1)
        item("dialog", std::to_string(dialog));
    if (disactivate)
        l << " disactivate! ";
    const std::string cheminMesh = cheminDuMesh();
    if (!cheminMesh.empty())
        item("m", cheminMesh);
    if (scale_mesh != 1)
        item("scale_mesh", nombre(scale_mesh));
    l << partiesMD2();
    if (!destimap.empty())
        item("destination", destimap);
    if (destination.X != 0 || destination.Y != 0 || destination.Z != 0) {
        item("dx", nombre(destination.X));
        item("dy", nombre(destination.Y));
        item("dz", nombre(destination.Z));
    }
    if (rotacam != -1)
        item("crz", std::to_string(rotacam));
    if (m_idc != 0)
        item("cible", std::to_string(m_idc));
    if (m_strongest)
        l << " strongest! ";
    // The keys below are read by every object; writing them keeps a win
    // trigger, a damage value, a projectile flag or a sprite through a save.
    if (win)
        item("win", "1");
    if (m_damage != 0)
        item("damage", std::to_string(m_damage));
    if (m_destroycol)
        item("destroycol", "1");
    const std::string cheminSprite = cheminDuSprite();
    if (!cheminSprite.empty())
        item("sprite", cheminSprite);
    return l.str();
}

// ---- Resources named by the record --------------------------------------------------------

void Objet::chargerTexture(const std::string&) {}
void Objet::chargerMesh(const std::string&) {}
void Objet::chargerMD2(const std::string&) {}
void Objet::chargerTextureMD2(const std::string&) {}
void Objet::chargerSprite(const std::string&) {}
std::string Objet::cheminTexture() const { return std::string(); }
std::string Objet::cheminDuMesh() const { return std::string(); }
std::string Objet::partiesMD2() const { return std::string(); }
std::string Objet::cheminDuSprite() const { return std::string(); }
