// What lies under a click in the editor's 3D view, through OpenGL's selection mode.
#include "editor/Editeur.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <iostream>
#include <string>

#include "world/Objet.h"

namespace {

// Counted in 32-bit words, not records: 2048 / 4 gives room for 512 hits.
constexpr int kSelection = 2048;
// Words of one hit record: one name, the two depths, the name.
constexpr int kRecord = 4;

} // namespace

// Keeps the name whose nearest depth (word 1) is smallest; the strict test lets the earlier record
// win a tie. The result is wider than unsigned so that -1, for no hit, can't be confused with a
// name.
long long Editeur::choisirHit(int hits, const unsigned* buffer)
{
    if (hits < 1 || buffer == nullptr)
        return -1;
    if (hits > kSelection / kRecord)
        hits = kSelection / kRecord;
    unsigned meilleur = buffer[3];
    unsigned profondeur = buffer[1];
    for (int k = 1; k < hits; ++k) {
        const unsigned* r = buffer + kRecord * k;
        if (r[1] < profondeur) {
            profondeur = r[1];
            meilleur = r[3];
        }
    }
    return meilleur;
}

void Editeur::processHits(int hits, const unsigned* buffer) const
{
    std::cout << "hits = " << hits << "\n";
    const unsigned* p = buffer;
    for (int i = 0; i < hits && i < kSelection / kRecord; ++i) {
        const unsigned noms = p[0];
        std::cout << " number of names for this hit = " << noms << "\n";
        // OpenGL scales depths to the full 32-bit unsigned range, so dividing by 2^27 prints them
        // between 0 and 32.
        std::cout << "  z1 is " << p[1] / 134217728.0 << " z2 is " << p[2] / 134217728.0 << "\n";
        std::cout << "   NAMES ";
        // The editor pushes one name; a record is read as four words whatever it says.
        std::cout << p[3] << " number:" << p[3] << ".\n";
        p += kRecord;
    }
    std::cout << "\n" << std::string(41, '-') << "\n" << std::flush;
}

void Editeur::pick(double x, double y)
{
    // The selection pass sets no camera of its own: it runs under the modelview matrix that is
    // current once draw() returns.
    draw();
    chosen = 0;

    GLint vue[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, vue);
    GLuint selection[kSelection] = {};
    // The buffer must be given before GL_SELECT is entered. The pushed 0 is a slot for glLoadName,
    // which replaces the top name and is an error on an empty stack.
    glSelectBuffer(kSelection, selection);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Mouse y runs down and OpenGL's runs up: in a view 600 high, a click at y = 100 becomes 500.
    // The pick matrix must come before the perspective to narrow it to one pixel.
    gluPickMatrix(x, vue[3] - y, 1.0, 1.0, vue);
    gluPerspective(70, vue[3] > 0 ? static_cast<double>(vue[2]) / vue[3] : 1.0, 0.01, 1000);
    glMatrixMode(GL_MODELVIEW);

    if (!pickHideFace) {
        for (std::size_t i = 0; i < objets.size(); ++i) {
            glLoadName(static_cast<GLuint>(i));
            objets[i]->display();
        }
    } else {
        GLuint compteur = 0;
        for (Objet* o : objets) {
            if (o->getType() != "block") {
                // Skipped objects use up their six names too, so that name / 6 stays the index in
                // objets. Face 3 of object 2 is named 2 * 6 + 3 = 15.
                compteur += 6;
                continue;
            }
            glPushMatrix();
            const Vector3D p = o->getPos();
            const Vector3D r = o->getRota();
            glTranslated(p.X, p.Y, p.Z + o->getTaille().Z);
            glRotated(r.X, 1, 0, 0);
            glRotated(r.Y, 0, 1, 0);
            glRotated(r.Z, 0, 0, 1);
            for (int f = 0; f < 6; ++f) {
                // A name can't be changed between glBegin and glEnd, hence one pair for each face.
                glLoadName(compteur++);
                glBegin(GL_QUADS);
                o->specific(nullptr, 30 + f);
                glEnd();
            }
            glPopMatrix();
        }
    }

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Leaving selection mode is what returns the hit count and makes the buffer ready to read.
    const int hits = glRenderMode(GL_RENDER);

    // An overflowed buffer (negative count) counts as no hit.
    long long nom = -1;
    if (hits >= 1) {
        processHits(hits, selection);
        nom = choisirHit(hits, selection);
    }

    if (!pickHideFace) {
        chosen = nom >= 0 && nom < static_cast<long long>(objets.size()) ? static_cast<int>(nom) : -1;
        // What the click took: the user's (and a driving test's) answer to each click.
        const Objet* pris = chosen >= 0 ? objets[static_cast<std::size_t>(chosen)] : nullptr;
        std::cerr << "editeur: click at " << x << " " << y << " picks "
                  << (pris != nullptr ? pris->getType() + " " + std::to_string(pris->getId()) : std::string("nothing"))
                  << std::endl;
        menuObj();
        return;
    }
    std::cerr << "indexpicked: " << nom;
    // The sign is tested first because -1 / 6 truncates to 0 and would pass for object 0.
    if (nom < 0 || nom / 6 >= static_cast<long long>(objets.size())) {
        std::cerr << std::endl;
        return;
    }
    Objet* o = objets[static_cast<std::size_t>(nom / 6)];
    const int face = static_cast<int>(nom % 6);
    o->specific(nullptr, 40 + face);
    std::cerr << "picked face from " << o->getType() << ", id: " << o->getId() << std::endl;
}
