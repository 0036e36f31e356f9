#include "engine/Etiquette.h"

namespace {
constexpr int kSlideMs = 100;
constexpr double kSlideSpeed = 0.01;
// A slide of kSlideMs at the nominal 15 ms frame (frame factor 1).
constexpr double kSlideDistance = kSlideSpeed * kSlideMs / 15.0;
}

Etiquette::Etiquette() { depuisactive.reset(); }

void Etiquette::ini(int largeur, int hauteur, freetype::font_data* font) { texte.ini(largeur, hauteur, font); }

void Etiquette::setX(float x)
{
    m_x = x;
    texte.setX(x);
}

void Etiquette::setY(float y)
{
    m_y = y;
    texte.setY(y);
}

void Etiquette::addV(int v)
{
    cur_valeur += v;
    lastAdd.reset();
}

void Etiquette::reini()
{
    valeur = nullptr;
    cur_valeur = 0;
}

void Etiquette::activer()
{
    needrq = false;
    if (m_active) {
        if (valeur == nullptr || cur_valeur == *valeur)
            lastAdd.reset();
        return;
    }
    m_active = true;
    depuisactive.reset();
    lastAdd.reset();
    switch (ou) {
    case 0: m_x = m_xp + 1; break;
    case 1: m_x = m_xp; break;
    case 2: m_y = m_yp + 1; break;
    case 3: m_y = m_yp; break;
    default: break;
    }
}

void Etiquette::faireRQ(bool now)
{
    needrq = true;
    if (now)
        timestay = 0;
}

// Moves along the side's axis by amount times the side's slide-in velocity.
void Etiquette::slide(double amount)
{
    switch (ou) {
    case 0: m_x -= amount; break;
    case 1: m_x += amount; break;
    case 2: m_y -= amount; break;
    case 3: m_y += amount; break;
    default: break;
    }
}

// Whether the label has reached the stop of its slide in or out.
bool Etiquette::enPlace(bool entering) const
{
    switch (ou) {
    case 0: return entering ? m_x <= m_xp + 0.9 : m_x >= m_xp + 1;
    case 1: return entering ? m_x >= m_xp + 0.1 : m_x <= 0;
    case 2: return entering ? m_y <= m_yp + 0.9 : m_y >= m_yp + 1;
    case 3: return entering ? m_y >= m_yp + 0.1 : m_y <= 0;
    default: return true;
    }
}

double Etiquette::depart() const
{
    switch (ou) {
    case 0: return m_xp + 1;
    case 1: return m_xp;
    case 2: return m_yp + 1;
    case 3: return m_yp;
    default: return 0;
    }
}

double Etiquette::repos() const
{
    return ou == 0 || ou == 2 ? depart() - kSlideDistance : depart() + kSlideDistance;
}

double Etiquette::sortie() const
{
    switch (ou) {
    case 0: return m_xp + 1;
    case 2: return m_yp + 1;
    default: return 0;
    }
}

void Etiquette::placer(double v)
{
    if (ou == 0 || ou == 1)
        m_x = v;
    else if (ou == 2 || ou == 3)
        m_y = v;
}

bool Etiquette::auDelaDuRepos() const
{
    switch (ou) {
    case 0: return m_x < repos();
    case 1: return m_x > repos();
    case 2: return m_y < repos();
    case 3: return m_y > repos();
    default: return false;
    }
}

void Etiquette::bouger(double ft)
{
    if (valeur != nullptr && *valeur != cur_valeur && !needrq)
        activer();
    if (!m_active)
        return;

    lastAdd.couler();
    if (valeur != nullptr && lastAdd.ecouler(timeadd) && cur_valeur != *valeur)
        addV(cur_valeur < *valeur ? 1 : -1);

    depuisactive.couler();
    lastAdd.couler();
    // The slide in moves by frames, but the label always comes to rest at
    // the same place: frames longer than 15 ms (a slow window, a busy first
    // frame) would otherwise leave it short of it, on or beyond the edge.
    if (depuisactive.timePast() < kSlideMs) {
        if (!enPlace(true))
            slide(kSlideSpeed * ft);
        if (auDelaDuRepos())
            placer(repos());
    } else {
        const int L = lastAdd.timePast();
        const bool settled = valeur == nullptr || cur_valeur == *valeur;
        if (timestay != -1 && L >= timestay + kSlideMs && L < timestay + 2 * kSlideMs) {
            if (settled && !enPlace(false))
                slide(-kSlideSpeed * ft);
        } else if (timestay != -1 && L >= timestay + 2 * kSlideMs) {
            // Hidden back at the edge it came from, however far the slide out got:
            // a forced label stays drawn there.
            m_active = false;
            placer(sortie());
            if (needrq && timestay == 0) {
                timestay = timestaysave;
                needrq = false;
            }
        } else {
            placer(repos());
        }
    }

    texte.setX(static_cast<float>(m_x));
    texte.setY(static_cast<float>(m_y));
    if (valeur != nullptr)
        texte.setTexte(prefixe + std::to_string(cur_valeur));
}

void Etiquette::dessiner(int r, int g, int b)
{
    if (m_active || m_forcedessin)
        texte.draw(r, g, b);
}
