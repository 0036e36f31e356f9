/*
 * Keeps a timed damage box and applies its hits. The caller asks testeCollision, then affecter,
 * which filters the target before taking life; neither ends the zone, so it can hit again until
 * update sees its time pass.
 */
#include "world/Dommage.h"

#include "engine/Texture.h"
#include "world/Objet.h"

namespace {

// Crates and rock walls only give way to strong zones.
bool materiauDur(const Objet* cible)
{
    const Texture* t = cible->getTexture();
    if (t == nullptr)
        return false;
    const std::string chemin = t->getChemin();
    return chemin == "data/textures/crate.jpg" || chemin == "data/textures/rockwall.jpg";
}

} // namespace

void Dommage::initialiser(const std::string& type, double valeur, Vector3D position, Vector3D taille)
{
    m_active = true;
    m_type = type;
    m_valeur = valeur;
    m_position = position;
    m_taille = taille;
}

void Dommage::setDuree(int ms)
{
    m_duree = ms;
    temps_duree.reset();
    if (ms > 0)
        m_active = true;
}

bool Dommage::testeCollision(Objet* cible) const
{
    if (!m_active || cible == nullptr)
        return false;
    // A temporary block with the zone's place and size lets the zone use the objects' own
    // collision test.
    Objet zone;
    zone.setType("block");
    zone.setBlock(true);
    zone.setPhysik(true);
    zone.setPos(m_position);
    zone.setTaille(m_taille);
    return zone.collision(cible);
}

void Dommage::affecter(Objet* cible) const
{
    if (!m_active || cible == nullptr)
        return;
    if (m_niveau < 2 && materiauDur(cible))
        return;
    if (!atteintHero && cible->getId() == 1)
        return;
    const std::string genre = cible->getType();
    // Zones made by a monster spare other monsters, statues included, as this comes before the
    // statue case.
    if (herosOrigine == -2 && genre == "monstre")
        return;
    if (genre == "monstre" && cible->specificString(1, nullptr) == "statue") {
        cible->specific(nullptr, 30);
        return;
    }
    // The cast drops the fraction: 2.9 takes 2.
    cible->perdreVie(static_cast<int>(m_valeur));
}

void Dommage::update()
{
    temps_duree.couler();
    if (temps_duree.ecouler(m_duree))
        m_active = false;
}
