/*
 * Gives the mechanisms their shared helpers: buttons tied to an object's own fields, two drawn
 * shapes, and small rules for record values and targets. The button makers start from one plain
 * button and add a pointer to the field, so the object must outlive its buttons; on/off buttons
 * carry no pointer and are flipped through their label instead. The tube exists twice, once drawn
 * through GLU and once computed as a list of quads, and both must keep the same walls, ring and
 * floor. The computed one builds two tables of sines and cosines first, then turns strips and a
 * fan into quads.
 */
#include "mechanisms/MechanismSupport.h"

#include <cmath>
#include <iostream>

#include "engine/DataPath.h"
#include <GL/gl.h>
#include <GL/glu.h>

namespace meca {

Bouton bouton(const std::string& label, double y)
{
    Bouton b;
    b.texte = label;
    b.m_x = 0.1;
    b.m_y = y;
    return b;
}

// The button keeps the address of the field, not a copy of its value, so it must not be used once
// the owner of membre is gone. The value shown is the one held at the time of the call.
Bouton boutonInt(const std::string& label, double y, int* membre)
{
    Bouton b = bouton(label, y);
    b.needwhat = "int";
    b.int_change = membre;
    b.addAuTexte(*membre, true);
    return b;
}

Bouton boutonDouble(const std::string& label, double y, double* membre)
{
    Bouton b = bouton(label, y);
    b.needwhat = "double";
    b.dou_change = membre;
    b.addAuTexte(*membre, true);
    return b;
}

Bouton boutonTexte(const std::string& label, double y, std::string* membre)
{
    Bouton b = bouton(label, y);
    b.needwhat = "string";
    b.str_change = membre;
    b.addAuTexte(*membre, true);
    return b;
}

Bouton boutonVecteur(const std::string& label, double y, Vector3D* membre)
{
    Bouton b = bouton(label, y);
    b.needwhat = "vector";
    b.vec_change = membre;
    b.addAuTexte(*membre, true);
    return b;
}

// Takes the flag by value and stores no pointer. A click is therefore handled by basculer, which
// recognises the button by its label.
Bouton boutonBascule(const std::string& label, double y, bool valeur)
{
    Bouton b = bouton(label, y);
    b.addAuTexte(valeur ? 1 : 0, true);
    return b;
}

bool basculer(std::vector<Bouton>* v, unsigned int id, const std::string& label, bool& drapeau)
{
    // The test on the size comes before the indexing, so a stale or foreign id is refused and the
    // flag stays as it was. The label may stand anywhere in the text, because the shown digit
    // follows it.
    if (v == nullptr || id >= v->size() || (*v)[id].texte.find(label) == std::string::npos)
        return false;
    // The text starts again from the bare label, so "needgemmes: 0" becomes "needgemmes: 1"
    // without keeping the old digit.
    drapeau = !drapeau;
    (*v)[id].texte = label;
    (*v)[id].addAuTexte(drapeau ? 1 : 0, true);
    return true;
}

void boite(const Vector3D& t, double repere)
{
    // Texture coordinates follow the full edge lengths, which keeps the picture at one scale on
    // boxes of different sizes: a half-extent of 3 with repere 2 gives 2 * 3 / 2 = 3. repere must
    // not be zero.
    const double u = 2 * t.X / repere, v = 2 * t.Y / repere, w = 2 * t.Z / repere;
    glBegin(GL_QUADS);
    glNormal3d(0, 1, 0);
    glTexCoord2d(0, 0), glVertex3d(-t.X, t.Y, -t.Z);
    glTexCoord2d(u, 0), glVertex3d(t.X, t.Y, -t.Z);
    glTexCoord2d(u, w), glVertex3d(t.X, t.Y, t.Z);
    glTexCoord2d(0, w), glVertex3d(-t.X, t.Y, t.Z);
    glNormal3d(1, 0, 0);
    glTexCoord2d(0, 0), glVertex3d(t.X, -t.Y, -t.Z);
    glTexCoord2d(v, 0), glVertex3d(t.X, t.Y, -t.Z);
    glTexCoord2d(v, w), glVertex3d(t.X, t.Y, t.Z);
    glTexCoord2d(0, w), glVertex3d(t.X, -t.Y, t.Z);
    glNormal3d(0, -1, 0);
    glTexCoord2d(0, 0), glVertex3d(-t.X, -t.Y, -t.Z);
    glTexCoord2d(0, w), glVertex3d(-t.X, -t.Y, t.Z);
    glTexCoord2d(u, w), glVertex3d(t.X, -t.Y, t.Z);
    glTexCoord2d(u, 0), glVertex3d(t.X, -t.Y, -t.Z);
    glNormal3d(-1, 0, 0);
    glTexCoord2d(0, 0), glVertex3d(-t.X, -t.Y, -t.Z);
    glTexCoord2d(v, 0), glVertex3d(-t.X, t.Y, -t.Z);
    glTexCoord2d(v, w), glVertex3d(-t.X, t.Y, t.Z);
    glTexCoord2d(0, w), glVertex3d(-t.X, -t.Y, t.Z);
    glNormal3d(0, 0, 1);
    glTexCoord2d(0, 0), glVertex3d(-t.X, -t.Y, t.Z);
    glTexCoord2d(u, 0), glVertex3d(t.X, -t.Y, t.Z);
    glTexCoord2d(u, v), glVertex3d(t.X, t.Y, t.Z);
    glTexCoord2d(0, v), glVertex3d(-t.X, t.Y, t.Z);
    glNormal3d(0, 0, -1);
    glTexCoord2d(0, 0), glVertex3d(-t.X, -t.Y, -t.Z);
    glTexCoord2d(0, v), glVertex3d(-t.X, t.Y, -t.Z);
    glTexCoord2d(u, v), glVertex3d(t.X, t.Y, -t.Z);
    glTexCoord2d(u, 0), glVertex3d(t.X, -t.Y, -t.Z);
    glEnd();
}

void tube(double r, double h, int details)
{
    // Without a quadric nothing is drawn, and the matrix is left as it was.
    GLUquadric* q = gluNewQuadric();
    if (q == nullptr)
        return;
    gluQuadricTexture(q, GL_TRUE);
    // The walls are straight and the lids flat: their normals and texture
    // coordinates vary linearly along the height and the radius, so bands
    // and rings beyond one draw the same picture at many times the cost (a
    // thousand spawners in view would cost the frame).
    gluCylinder(q, r, r, h, details, 1);
    // The inner wall stands at 0.8 of the radius; the ring and the floor below use the same
    // factor, so a change to one leaves a gap or an overlap at the others.
    gluCylinder(q, 0.8 * r, 0.8 * r, h, details, 1);
    glPushMatrix();
    glTranslated(0, 0, h);
    gluDisk(q, 0.8 * r, r, details, 1);
    glPopMatrix();
    glPushMatrix();
    // The floor lies 0.2 above the base whatever the height. The pushed matrix brings the origin
    // back to the base, which Well::display counts on when it places its water afterwards.
    glTranslated(0, 0, 0.2);
    gluDisk(q, 0, 0.8 * r, details, 1);
    glPopMatrix();
    gluDeleteQuadric(q);
}

namespace {

// The corners as the quadric makes them: angles, sines and cosines in single
// precision, slices + 1 of them, the last one the first again.
struct Cercle
{
    std::vector<float> sinus, cosinus;
};

// Needs at least one slice, since front() is read after the loop; quadsTube has already refused
// fewer than two. The closing corner copies the first instead of computing a full turn, whose sine
// in single precision is not exactly 0 and would leave the seam open.
Cercle cercleCylindre(int details)
{
    Cercle c;
    for (int i = 0; i < details; ++i) {
        const float angle = static_cast<float>(2 * M_PI * i / details);
        c.sinus.push_back(static_cast<float>(std::sin(angle)));
        c.cosinus.push_back(static_cast<float>(std::cos(angle)));
    }
    c.sinus.push_back(c.sinus.front());
    c.cosinus.push_back(c.cosinus.front());
    return c;
}

// Covers the same turn as cercleCylindre but through another order of operations. Merging the two
// could change the last bits of some corners.
Cercle cercleDisque(int details)
{
    Cercle c;
    for (int i = 0; i < details; ++i) {
        const float angle = static_cast<float>(0.0 + ((M_PI * 360.0) / 180.0) * i / details);
        c.sinus.push_back(static_cast<float>(std::sin(angle)));
        c.cosinus.push_back(static_cast<float>(std::cos(angle)));
    }
    c.sinus.push_back(c.sinus.front());
    c.cosinus.push_back(c.cosinus.front());
    return c;
}

SommetMonde sommet(float s, float t, float nx, float ny, float nz, float x, float y, float z)
{
    return SommetMonde{s, t, nx, ny, nz, x, y, z};
}

// The quad strip of corners a0 b0 a1 b1 ... as quads (a_i, b_i, b_i+1, a_i+1).
void bande(const std::vector<SommetMonde>& bande, std::vector<SommetMonde>& quads)
{
    // A strip zigzags while a quad goes around, hence the swap of the last two corners: 0 1 2 3
    // becomes 0 1 3 2. With 15 slices the strip has 32 corners and gives 15 quads; fewer than four
    // corners give none.
    for (std::size_t i = 0; i + 3 < bande.size(); i += 2)
        quads.insert(quads.end(), {bande[i], bande[i + 1], bande[i + 3], bande[i + 2]});
}

// A wall of the tube: one band of radius r from 0 to h, normals outward.
void paroi(double rayon, double h, const Cercle& c, int details, std::vector<SommetMonde>& quads)
{
    // The general slope formula with equal radii: for h 3 the ratio is 3 / 3 = 1, so the normals
    // keep their full length and lie flat.
    const auto longueur = static_cast<float>(std::sqrt(h * h));
    const auto rapport = static_cast<float>(h / longueur);
    const auto r = static_cast<float>(rayon);
    const auto haut = static_cast<float>(h);
    std::vector<SommetMonde> v;
    for (int i = 0; i <= details; ++i) {
        // The texture runs from 1 down to 0 around the wall. The last pair stands where the first
        // does but has s at 0, so it needs corners of its own.
        const float s = 1 - static_cast<float>(i) / static_cast<float>(details);
        const float nx = rapport * c.sinus[i], ny = rapport * c.cosinus[i];
        v.push_back(sommet(s, 0, nx, ny, 0, r * c.sinus[i], r * c.cosinus[i], 0));
        v.push_back(sommet(s, 1, nx, ny, 0, r * c.sinus[i], r * c.cosinus[i], haut));
    }
    bande(v, quads);
}

} // namespace

bool quadsTube(double r, double h, int details, std::vector<SommetMonde>& quads, SommetMonde& derniere)
{
    // Written as negated comparisons so that a NaN size is refused too. Nothing has been appended
    // at this point and derniere is untouched; with 15 slices a success appends 60 quads, 15 for
    // each part.
    if (!(r > 0) || !(h > 0) || details < 2)
        return false;
    const Cercle cyl = cercleCylindre(details);
    const Cercle dis = cercleDisque(details);
    paroi(r, h, cyl, details, quads);
    paroi(0.8 * r, h, cyl, details, quads);
    // The ring at the top: from its outer edge to its inner one.
    {
        const double interieur = 0.8 * r;
        const auto ecart = static_cast<float>(r - interieur);
        // The factors 0 and 1 pick the outer and inner edges of a single ring. For r 2 the radii
        // are 2 and 1.6, and the texture radii around the middle of the picture are 0.5 and 0.4.
        const auto rBas = static_cast<float>(r - ecart * (0.0f / 1));
        const auto rHaut = static_cast<float>(r - ecart * (1.0f / 1));
        const auto tBas = static_cast<float>(rBas / r / 2);
        const auto tHaut = static_cast<float>(rHaut / r / 2);
        const auto z = static_cast<float>(h);
        std::vector<SommetMonde> v;
        for (int i = 0; i <= details; ++i) {
            const float sn = dis.sinus[i], cs = dis.cosinus[i];
            v.push_back(sommet(tBas * sn + 0.5f, tBas * cs + 0.5f, 0, 0, 1, rBas * sn, rBas * cs, z));
            v.push_back(sommet(tHaut * sn + 0.5f, tHaut * cs + 0.5f, 0, 0, 1, rHaut * sn, rHaut * cs, z));
        }
        bande(v, quads);
    }
    // The floor: a fan from its centre, around from the last slice to the first.
    {
        const double exterieur = 0.8 * r;
        const auto ecart = static_cast<float>(exterieur - 0.0);
        const auto rBas = static_cast<float>(exterieur - ecart * (static_cast<float>(1 - 1) / 1));
        const auto tBas = static_cast<float>(rBas / exterieur / 2);
        // The same height as the floor in tube; the two must change together.
        const float z = 0.2f;
        const SommetMonde centre = sommet(0.5f, 0.5f, 0, 0, 1, 0, 0, z);
        SommetMonde avant{};
        for (int i = details; i >= 0; --i) {
            const float sn = dis.sinus[i], cs = dis.cosinus[i];
            const SommetMonde v = sommet(tBas * sn + 0.5f, tBas * cs + 0.5f, 0, 0, 1, rBas * sn, rBas * cs, z);
            // The first pass only fills avant, which holds no corner yet. Each later pass closes
            // one triangle, with v given twice to make four corners.
            if (i < details)
                quads.insert(quads.end(), {centre, avant, v, v});
            avant = v;
        }
        // The loop ends on slice 0, where the sine is 0 and the cosine 1, so the texture
        // coordinates handed back are 0.5 and 1, with the normal pointing up.
        derniere = avant;
    }
    return true;
}

std::string unJeton(const std::string& key, const std::string& valeur)
{
    // Records are read token by token and "@" ends one, so either character inside a value would
    // break the reading of what follows. "old gate" is cut to "old", and a value that begins with
    // a blank becomes empty.
    const std::size_t coupe = valeur.find_first_of(" \t\r\n\v\f@");
    if (coupe == std::string::npos)
        return valeur;
    std::cerr << "\"" << key << "\" value \"" << printable(valeur) << "\" holds a blank or \"@\"; written up to it"
              << std::endl;
    return valeur.substr(0, coupe);
}

} // namespace meca

#include "world/Ids.h"

namespace meca {
Objet* cible(Ids* repertoire, int idc, Objet* donnee)
{
    // Once the registry is asked, its answer stands even when it finds nothing; donnee is not
    // tried in its place. An id of 0 or less means that no id was given.
    if (repertoire != nullptr && idc > 0)
        return repertoire->getObj(static_cast<unsigned>(idc));
    return donnee;
}
} // namespace meca
