/*
 * Loads the pictures of a folder as frames, steps through them by time and draws the current one
 * on an upright quad. The sprite owns its frames. setPositions works out the angle that display()
 * then applies.
 */
#include "engine/Sprite.h"

#include "engine/DataPath.h"
#include "engine/ListFolder.h"
#include "engine/Texture.h"
#include "engine/utils.h"

#include <GL/gl.h>

#include <cmath>
#include <iostream>

Sprite::Sprite()
{
    m_nextFrame.reset();
}

Sprite::~Sprite()
{
    for (Texture* t : m_frames)
        delete t;
}

// Any index out of range gives null, which is how display() copes with a sprite without frames.
Texture* Sprite::getFrame(int i) const
{
    return i >= 0 && i < frameCount() ? m_frames[i] : nullptr;
}

void Sprite::loadSprite(const std::string& folder, Gtexture* gtext)
{
    std::cerr << "Chargement du sprite " << printable(folder) << std::endl;
    for (Texture* t : m_frames)
        delete t;
    m_frames.clear();
    m_chemin = folder;
    if (checkDataPath(folder, "data/", "sprite")) {
        for (const std::string& name : listFolder(folder)) {
            if (name.find(".png") == std::string::npos)
                continue;
            Texture* frame = new Texture();
            frame->load(folder + name);
            frame->setGtext(gtext);
            m_frames.push_back(frame);
            std::cerr << "frame " << printable(folder + name) << std::endl;
        }
    }
    std::cerr << std::endl;
    m_current_frame = m_frames.empty() ? 0 : myIntRand(0, frameCount() - 1);
    m_nextFrame.reset();
}

void Sprite::update()
{
    m_nextFrame.couler();
    // With the default speed of 2, a frame lasts 200 / 2 = 100 ms.
    if (m_nextFrame.ecouler(static_cast<int>(200 / m_vitesse))) {
        // The modulo would divide by zero without frames.
        if (!m_frames.empty())
            m_current_frame = (m_current_frame + 1) % frameCount();
        m_nextFrame.reset();
    }
}

void Sprite::setPositions(const Vector3D& camera, const Vector3D& position)
{
    m_camerapos = camera;
    const double dx = position.X - camera.X;
    const double dy = position.Y - camera.Y;
    double a;
    if (dy != 0)
        a = std::atan(dx / dy);
    else if (dx != 0)
        a = dx > 0 ? M_PI / 2 : -M_PI / 2; // the arctangent of an infinite quotient
    else
        return; // camera right above: keep the last angle
    // A camera offset along X gives about 0, since the unturned quad faces X; dx and dy both 10
    // give about 45. Opposite offsets share an angle, which works because display() draws both
    // faces.
    angleZ = a * 180 / (-3.14) + 90;
}

void Sprite::display()
{
    Texture* frame = getFrame(m_current_frame);
    if (!frame)
        return;
    glDisable(GL_CULL_FACE);
    frame->bind(false);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(1, 1, 1, 1);
    // Turns the caller's matrix without saving it, so the caller must push and pop around
    // display().
    if (goRota)
        glRotated(angleZ, 0, 0, 1);
    const double y = m_taille.Y;
    const double z = 2.5 * m_taille.Z;
    // The quad stands on z = 0, twice m_taille.Y wide and 2.5 times m_taille.Z high.
    glBegin(GL_QUADS);
    glTexCoord2d(0, 1);
    glVertex3d(0, y, z);
    glTexCoord2d(0, 0);
    glVertex3d(0, y, 0);
    glTexCoord2d(1, 0);
    glVertex3d(0, -y, 0);
    glTexCoord2d(1, 1);
    glVertex3d(0, -y, z);
    glEnd();
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
}
