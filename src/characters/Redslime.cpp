#include "characters/Redslime.h"

#include <algorithm>

Redslime::Redslime() { name = "redslime"; }

Redslime::Redslime(const Redslime& o) : Slime(o), level(o.level), splited(o.splited) {}

Redslime& Redslime::operator=(const Redslime& o)
{
    if (this != &o) {
        Slime::operator=(o);
        level = o.level;
        splited = o.splited;
    }
    return *this;
}

Redslime::~Redslime()
{
    for (Redslime* enfant : slimes)
        if (enfant->parent == this)
            enfant->parent = nullptr;
    if (parent != nullptr) {
        auto& freres = parent->slimes;
        freres.erase(std::remove(freres.begin(), freres.end(), this), freres.end());
    }
}

void Redslime::specific(Objet* o, int lequel)
{
    if (m_vie <= 0)
        return;
    switch (lequel) {
    case 0:
        doitchill.reset();
        break;
    case 1:
        Monster::checkDetect(o);
        agir();
        break;
    case 2:
        spawn(o);
        break;
    case 3:
        adopter(dynamic_cast<Redslime*>(o));
        break;
    default:
        break;
    }
}

bool Redslime::specificBool(int lequel, Objet*)
{
    switch (lequel) {
    case 1:
        return tirerButin();
    case 2:
        if (m_vie <= 0 && !splited && level > 1) {
            splited = true;
            return true;
        }
        return false;
    case 3: {
        // The question is asked of each dead member in turn: the answer is
        // about the whole family, from its first ancestor down.
        const Redslime* racine = this;
        for (int n = 0; n < kProfondeur && racine->parent != nullptr; ++n)
            racine = racine->parent;
        return racine->mortsDepuis(0);
    }
    default:
        return false;
    }
}

int Redslime::specificInt(Objet*, int lequel) { return lequel == 1 ? level : 0; }

bool Redslime::isDead() const { return mortsDepuis(0); }

bool Redslime::mortsDepuis(int profondeur) const
{
    if (m_vie > 0)
        return false;
    // A family is at most 4 levels deep; deeper means slimes adopted in a
    // ring, which counts no further.
    if (profondeur >= kProfondeur)
        return true;
    return std::all_of(slimes.begin(), slimes.end(),
                       [profondeur](const Redslime* s) { return s->mortsDepuis(profondeur + 1); });
}

void Redslime::adopter(Redslime* enfant)
{
    // Only a red slime without a family joins one (anything else sent is
    // ignored), and never one of its own ancestors: each member belongs to
    // one list, and a family has no ring.
    if (enfant == nullptr || enfant->parent != nullptr)
        return;
    for (const Redslime* a = this; a != nullptr; a = a->parent)
        if (a == enfant)
            return;
    enfant->parent = this;
    slimes.push_back(enfant);
}

void Redslime::spawn(Objet* o)
{
    if (o == nullptr)
        return;
    level = o->specificInt(nullptr, 1) - 1;
    // The drawing size only: the collision size stays what the game gave.
    m_taille = o->getTaille() / 1.5;
    if (m_dessin) {
        setPos(o->getPos() + Vector3D(m_taille.X, 0, 0));
    } else {
        m_dessin = true;
        setPos(o->getPos() - Vector3D(m_taille.X, 0, 0));
    }
    scale_mesh = o->getScaleMesh();
    if (level <= 1)
        splited = true;
    if (auto* mere = dynamic_cast<Redslime*>(o); mere != nullptr && parent == nullptr)
        mere->adopter(this);
}

void Redslime::display()
{
    if (!((m_active && m_dessin && m_vie > 0) || m_fly))
        return;
    const bool rouge = debutDessin(1000, true);
    dessinerMesh(rouge, scale_mesh * level / 4, false);
    finDessin();
}
