// The editor's frame factor, its drawing of the scene and the whole-map transforms.
#include "editor/Editeur.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "engine/Aldisplay.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "world/Objet.h"

// Advances the editor's world by one frame, paints it, and moves or resizes what has been placed
// in it. updateTimes turns the elapsed time into the factor ft and hands that one value to the
// objects, orvane, the camera and the sky. draw then builds the picture in a fixed order, from
// projection and sky to the objects, with water last. translateMap and scaleMap rewrite the
// positions and sizes held in objets, which the next draw shows.
void Editeur::updateTimes()
{
    depuis_last_frame.couler();
    ft = depuis_last_frame.timePast() / 15.0;
    // A timePast of 9 gives 0.6, while 30 would give 2 and is cut to 1, so a slow frame cannot
    // make things jump.
    if (ft > 1)
        ft = 1;
    if (ft < -1)
        ft = -1;
    for (Objet* o : objets)
        o->updateTime(ft);
    if (orvane != nullptr)
        orvane->updateTime(ft);
    camera.updateTime(ft);
    skybox.updateTimes(ft);
    depuis_last_frame.reset();
}

namespace {

void projection()
{
    GLint vue[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, vue);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A 1280 by 720 viewport gives a ratio of about 1.78; a height of zero falls back to 1.0
    // instead of dividing by it.
    gluPerspective(70, vue[3] > 0 ? static_cast<double>(vue[2]) / vue[3] : 1.0, 0.01, 1000);
    // draw loads its identity and camera next, and these must land on the modelview matrix, not on
    // the projection.
    glMatrixMode(GL_MODELVIEW);
}

void axes(const Vector3D& coin, double longueur)
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    glColor3ub(255, 60, 60);
    glVertex3d(coin.X, coin.Y, coin.Z);
    glVertex3d(coin.X + longueur, coin.Y, coin.Z);
    glColor3ub(60, 255, 60);
    glVertex3d(coin.X, coin.Y, coin.Z);
    glVertex3d(coin.X, coin.Y + longueur, coin.Z);
    glColor3ub(80, 120, 255);
    glVertex3d(coin.X, coin.Y, coin.Z);
    glVertex3d(coin.X, coin.Y, coin.Z + longueur);
    glEnd();
    // The current colour persists in OpenGL, so without white the last axis would tint what is
    // drawn next.
    glColor3ub(255, 255, 255);
    glEnable(GL_TEXTURE_2D);
}

} // namespace

void Editeur::draw()
{
    projection();
    glClear(Aldisplay::kEffacement);
    glLoadIdentity();
    if (m_mode_edit == "ldc")
        glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    else
        glClearColor(0, 0, 0, 0.5f);
    if (gtext != nullptr)
        gtext->setLastBind(nullptr);

    camera.iniPos();
    camera.avancer(-0.7);
    camera.look();

    const Vector3D ici = orvane != nullptr ? orvane->getPos() : Vector3D();
    skybox.soleilRender();
    skybox.draw(ici);
    skybox.soleilBlur();
    skybox.meteosDraw(ici);
    lights.shineAll();
    if (gtext != nullptr)
        gtext->setLastBind(nullptr);

    if (follow.getDessin() && !pickHideFace && orvane != nullptr) {
        Texture* roche = gtext != nullptr ? gtext->getTexture("data/textures/rock.jpg") : nullptr;
        if (roche != nullptr) {
            glEnable(GL_TEXTURE_2D);
            roche->bind(true);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        glColor3ub(255, 255, 255);
        // The push and pop keep this translation to the sphere; otherwise the axes, grid and
        // objects would shift with it.
        glPushMatrix();
        glTranslated(ici.X, ici.Y, ici.Z);
        GLUquadric* q = gluNewQuadric();
        gluQuadricTexture(q, GL_TRUE);
        gluSphere(q, 0.2, 20, 20);
        gluDeleteQuadric(q);
        glPopMatrix();
        glEnable(GL_TEXTURE_2D);
        if (gtext != nullptr)
            gtext->setLastBind(nullptr);
    }

    if (m_mode_edit == "ldc")
        axes(Vector3D(0, 0, 0), 10);
    else
        axes(Vector3D(-0.5, -0.5, 0), 1);

    if (!pickHideFace)
        follow.display();
    if (gtext != nullptr)
        gtext->setLastBind(nullptr);
    grille.displayBox();
    glColor3ub(255, 255, 255);
    glEnable(GL_TEXTURE_2D);
    if (m_mode_edit == "map")
        grille.displayGrille();
    if (gtext != nullptr)
        gtext->setLastBind(nullptr);

    for (Objet* o : objets)
        if (o->getGenre() != Objet::Genre::Eau)
            o->display();
    // The second pass puts water after the other objects, whatever its place in objets.
    for (Objet* o : objets)
        if (o->getGenre() == Objet::Genre::Eau)
            o->display();
}

void Editeur::translateMap(Vector3D v)
{
    for (Objet* o : objets)
        o->setPos(o->getPos() + v);
    if (m_mode_edit == "map")
        grille.translateCases(v);
}

void Editeur::scaleMap(Vector3D v)
{
    for (Objet* o : objets) {
        o->setPos(o->getPos() * v);
        // A half-size stays above zero whatever the factor: a box of size zero
        // or below would be saved and collide inside out in play.
        Vector3D t = o->getTaille() * v;
        // With a factor of -1 a half-size of 0.5 becomes -0.5, then 0.5 again, while the position
        // changes side; a factor of 0 gives kTailleMin.
        t = Vector3D(std::max(std::fabs(t.X), kTailleMin), std::max(std::fabs(t.Y), kTailleMin),
                     std::max(std::fabs(t.Z), kTailleMin));
        o->setTaille(t);
    }
}
