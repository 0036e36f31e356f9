/*
 * Makes objects with physics float, and draws the water as a box with a scrolling texture. For
 * each object sent to it, specific tests two heights by lifting the object for a moment and asking
 * for a collision, then changes only its vertical speed: up while the higher point is under,
 * gently down once it is out. Drawing moves the texture by dirmov and takes its corners from
 * sommetsFace. The object line and the panel carry dirmov, mosaic and swimable besides the common
 * settings.
 */
#include "objects/Eau.h"

#include <GL/gl.h>

#include <algorithm>
#include <sstream>

#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "objects/Panneau.h"

namespace {

// Below this vertical speed a swimmer deep in the water still rises.
constexpr double kMonteeMax = 0.019999999999999997;

// Whether v can be written as one token of the object line: a blank would split it, and "@" is the
// mark that ends a line.
bool unJeton(const std::string& v) { return !v.empty() && v.find_first_of(" \t\r\n\v\f@") == std::string::npos; }

} // namespace

Eau::Eau() { m_block = false; }

void Eau::setMosaic(int m) { mosaic = std::max(1, m); }

void Eau::freezMD2(bool f) { anime = !f; }

// ---- Swimming ------------------------------------------------------------------------------------

bool Eau::dansLEau(Objet* o, double hero, double autre)
{
    if (!swimable || o == nullptr)
        return false;
    // The size holds half-heights, so a factor of 1.0 lifts by half the full height. For a hero of
    // half-height 1 standing at z 4 under a surface at 5.2, inWater tests from 5 and finds water,
    // while inTopWater tests from 5.5 and does not.
    const double leve = (o->getGenre() == Genre::Heros ? hero : autre) * o->getTaille().Z;
    const Vector3D ici = o->getPos();
    o->deplacerB(0, 0, leve);
    const bool dedans = o->collision(this);
    // Back exactly where it was.
    o->setPos(ici);
    return dedans;
}

bool Eau::inWater(Objet* o) { return dansLEau(o, 1.0, 0.7); }

bool Eau::inTopWater(Objet* o) { return dansLEau(o, 1.5, 1.2); }

void Eau::specific(Objet* o, int)
{
    // inWater is asked last, as it moves the object and tests a collision; the cheap refusals come
    // first.
    if (o == nullptr || !o->getPhysik() || !inWater(o))
        return;
    o->m_inwater = true;
    o->atterir("eau");
    double vz = o->getVit().Z;
    // At a frame factor of 1 this adds 1/1596 to the speed. The limit is checked before adding, so
    // the speed may pass it by less than one step, and a faster rise is left as it is.
    if (inTopWater(o)) {
        if (vz < kMonteeMax)
            vz += ft * kGravite / 7 / 1.9;
    } else {
        // The higher point is out of the water: a weaker pull of 1/8400 at a frame factor of 1
        // brings it back, so the object bobs about the surface.
        vz -= ft * kGravite / 70;
    }
    o->setVZ(vz);
}

// ---- Drawing -------------------------------------------------------------------------------------

bool Eau::cotesDessines() const { return m_taille.X + 0.1 < 1000; }

std::vector<Eau::Sommet> Eau::sommetsFace(int face) const
{
    // Drawn 0.1 larger on each side than the volume, so that a wall flush with the volume does not
    // share a plane with the water's face.
    const double X = m_taille.X + 0.1, Y = m_taille.Y + 0.1, Z = m_taille.Z + 0.1;
    const double a = txtcord.X / 100, b = txtcord.Y / 100;
    // A mosaic read as 0 or below counts as one repeat per unit.
    const double m = std::max(1, mosaic);
    // How often the texture repeats along each side: a half-size of 4.9 gives a drawn side of 10,
    // so 10 repeats with mosaic 1 and 2 with mosaic 5.
    const double sx = 2 * X / m, sy = 2 * Y / m, sz = 2 * Z / m;
    switch (face) {
    case 0:
        return {{X, Y, Z, sx - b, -a}, {X, Y, -Z, sx - b, sz - a}, {-X, Y, -Z, -b, sz - a}, {-X, Y, Z, -b, -a}};
    case 1:
        return {{X, -Y, Z, sy + b, a}, {X, -Y, -Z, sy + b, sz + a}, {X, Y, -Z, b, sz + a}, {X, Y, Z, b, a}};
    case 2:
        return {{-X, -Y, Z, -b, sz - a}, {-X, -Y, -Z, -b, -a}, {X, -Y, -Z, sx - b, -a}, {X, -Y, Z, sx - b, sz - a}};
    case 3:
        return {{-X, Y, Z, -b, sz - a}, {-X, Y, -Z, -b, -a}, {-X, -Y, -Z, sy - b, -a}, {-X, -Y, Z, sy - b, sz - a}};
    case 4:
        return {{X, Y, Z, a, sx + b}, {-X, Y, Z, a, b}, {-X, -Y, Z, sy + a, b}, {X, -Y, Z, sy + a, sx + b}};
    case 5:
        // The scroll is left out here, so the texture under the water stays still.
        return {{X, Y, -Z, 0, sx}, {-X, Y, -Z, 0, 0}, {-X, -Y, -Z, sy, 0}, {X, -Y, -Z, sy, sx}};
    default:
        return {};
    }
}

void Eau::display()
{
    // With m_fly set the water is drawn even when inactive or hidden.
    if (!((m_active && m_dessin) || m_fly))
        return;
    if (m_texture != nullptr)
        m_texture->bind(false);
    if (m_select)
        displayBox();
    // The scroll advances only while the water is drawn. A dirmov of 2 at a frame factor of 1
    // shifts the texture by 0.02 of a repeat, as sommetsFace divides by 100.
    if (anime)
        txtcord += dirmov * ft;
    // Additive blending: the water brightens what is behind it and never darkens it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);
    glPushMatrix();
    glTranslated(m_position.X, m_position.Y, m_position.Z + m_taille.Z);
    static const double normales[6][3] = {{0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    glBegin(GL_QUADS);
    for (int f = 0; f < 6; ++f) {
        // From a half-size x of 999.9 on, only the top and the bottom are drawn.
        if (f < 4 && !cotesDessines())
            continue;
        glNormal3d(normales[f][0], normales[f][1], normales[f][2]);
        for (const Sommet& s : sommetsFace(f)) {
            glTexCoord2d(s.s, s.t);
            glVertex3d(s.x, s.y, s.z);
        }
    }
    glEnd();
    glPopMatrix();
    glDisable(GL_BLEND);
}

// ---- Object line ----------------------------------------------------------------------------------

void Eau::readObj(TokenReader& in)
{
    // The common keys water accepts. Any other, such as "rx", is passed over without a report.
    static const char* const communes[] = {"id", "x",  "y",  "z",  "dx",    "dy", "dz",   "destination",
                                           "crz", "t", "tx", "ty", "tz",    "block", "p", "text",
                                           "cible", "dessin", "damage"};
    std::string token;
    std::string key;
    while (token != "@") {
        if (key.empty()) {
        } else if (key == "dirmovx" || key == "dirmovy") {
            double v = 0;
            if (lireNombre(in, key, v))
                (key == "dirmovx" ? dirmov.X : dirmov.Y) = v;
        } else if (key == "mosaic") {
            int m = 1;
            if (lireEntier(in, key, m)) {
                if (m < 1)
                    in.report("mosaic " + std::to_string(m) + " is below 1; 1 is used");
                setMosaic(m);
            }
        } else if (key == "unswimable") {
            // A flag without a value: its presence alone is the message, so nothing more is read.
            swimable = false;
        } else if (key == "rz") {
            // Water is never turned: the facing angle only.
            double v = 0;
            if (lireNombre(in, key, v))
                m_rz = v;
        } else {
            for (const char* c : communes)
                if (key == c) {
                    lireCleCommune(in, key);
                    break;
                }
        }
        if (!in.next(token))
            break;
        // The last character is dropped whatever it is: "mosaic:" becomes "mosaic" and
        // "unswimable!" becomes "unswimable". The next turn of the loop then reads the key's
        // value.
        key = token.substr(0, token.size() - 1);
    }
    alivesince.reset();
}

std::string Eau::ecrireObj()
{
    std::ostringstream l;
    const auto item = [&l](const char* key, const std::string& value) { l << ' ' << key << ": " << value; };
    ecrireEntete(l, m_taille);
    if (m_texture != nullptr && unJeton(m_texture->getChemin()))
        item("text", m_texture->getChemin());
    if (!m_dessin)
        item("dessin", "0");
    // The keys below the reader takes as well: a blocking water or one with
    // an arrival point keeps them through a save.
    if (m_block)
        item("block", "1");
    if (unJeton(destimap))
        item("destination", destimap);
    ecrireArrivee(l);
    if (m_damage != 0)
        item("damage", std::to_string(m_damage));
    if (dirmov.X != 0)
        item("dirmovx", texteNombre(dirmov.X));
    if (dirmov.Y != 0)
        item("dirmovy", texteNombre(dirmov.Y));
    // Always written, and brought up to 1, because the panel is given the field's address and can
    // bypass setMosaic.
    item("mosaic", std::to_string(std::max(1, mosaic)));
    if (!swimable)
        l << " unswimable! ";
    return l.str();
}

// ---- Editor panel -----------------------------------------------------------------------------------

void Eau::setButtons(std::vector<Bouton>* v, bool)
{
    if (v == nullptr)
        return;
    Bouton d = panneau::bouton("dirmov: ", 0.1, 0.35);
    d.needwhat = "vector";
    // The button points straight at dirmov, so it must not be used after this water is gone.
    d.vec_change = &dirmov;
    d.addAuTexte(dirmov, true);
    v->push_back(d);
    v->push_back(panneau::drapeau("swimable: ", 0.1, 0.3, swimable));
    v->push_back(panneau::entier("mosaic: ", 0.1, 0.25, &mosaic));
    Objet::setButtons(v, false);
}

void Eau::checkClicks(std::vector<Bouton>* v, unsigned int id)
{
    Objet::checkClicks(v, id);
    if (v == nullptr || id >= v->size())
        return;
    // Objet has already handled its own labels; this adds the one flag that belongs to water.
    panneau::basculer((*v)[id], "swimable: ", swimable);
}
