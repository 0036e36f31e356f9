/*
 * Runs the weather named by temps: rain streaks, drifting clouds or night stars; any other value
 * draws nothing. initialiser prepares the chosen kind and notes the GL context generation, which
 * ownsNames later checks before a texture or display list is used or deleted. evoluer moves only
 * the clouds, while rain advances inside dessiner after it is drawn. clean must come before
 * another initialiser, which overwrites the GL names without deleting them.
 */
#include "engine/Meteo.h"

#include "engine/Aldisplay.h"
#include "engine/Frustum.h"
#include "engine/Texture.h"
#include "engine/utils.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

void Meteo::initialiser()
{
    generation = Aldisplay::contextGeneration();
    if (temps == "rainy") {
        m_texture = loadTexture("data/textures/a1.jpg", true);
        inclinaison_x = inclinaison_y = 0;
        intensite = 10000;
        // Drops start 30 to 60 above the player and are recycled 20 below him, so at this speed a
        // fall lasts 130 to 208 units of ft if he keeps his height.
        vitesse = 5.0 / 13.0;
        distance = 30;
        // Laid out like recycled drops; the first rain frame moves them all
        // around the player, wherever he stands.
        gouttes.assign(intensite, goutte());
        for (goutte& g : gouttes)
            recycler(g, Vector3D(0, 0, 0));
        gouttesAPlacer = true;
    } else if (temps == "cloudy") {
        champ_nuage = 150;
        nombre_nuage = 15;
        m_texture = loadTexture("data/textures/clouds.jpg", true);
        nuages.clear();
        for (int i = 0; i < nombre_nuage; ++i)
            nuages.push_back(Nuage());
        Vector3D dir;
        dir.Y = myIntRand(-1, 1);
        dir.X = myIntRand(-1, 1);
        // A zero vector has no direction to normalise. The 0.1 becomes 1 below, and all clouds
        // share the result.
        if (dir.X == 0 && dir.Y == 0)
            dir = Vector3D(0.1, 0, 0);
        dir.normalize();
        int a = 0;
        int b = 0;
        const int quarter = champ_nuage / 4;
        // Fills rows of five, so 15 clouds make three rows. Each step is 40 to 60 units (4 to 6
        // times 150 / 15) and quarter is 37: a = 0 gives x = -37, a = 4 gives 123 to 203.
        for (Nuage& n : nuages) {
            n.initialiser();
            n.setDir(dir);
            const double z = myDoubleRand(80, 100);
            const double y = myDoubleRand(4, 6) * b * champ_nuage / nombre_nuage - quarter;
            const double x = myDoubleRand(4, 6) * a * champ_nuage / nombre_nuage - quarter;
            n.setPos(Vector3D(x, y, z));
            if (++a == 5) {
                a = 0;
                ++b;
            }
        }
    } else if (temps == "stars") {
        nombre_etoiles = 50;
        etoiles.assign(static_cast<size_t>(nombre_etoiles), Etoile());
        for (Etoile& e : etoiles)
            e.initialiser(myIntRand(200, 300));
        // The stars are recorded once and replayed by dessiner, which skips them while
        // display_list is 0.
        if (glContextReady()) {
            display_list = glGenLists(1);
            glNewList(display_list, GL_COMPILE);
            for (Etoile& e : etoiles)
                e.dessiner();
            glEndList();
        }
    }
}

void Meteo::evoluer()
{
    if (temps != "cloudy")
        return;
    for (Nuage& n : nuages)
        n.deplacer(ft);
}

// The length grows with the sideways offset from the player: a spread of 10 gives 0.2, 30 gives
// 1.8, and from about 35.4 on it stays at 2.5. It must be computed before position is added, or it
// would depend on world coordinates.
void Meteo::recycler(goutte& g, const Vector3D& position)
{
    g.x = myDoubleRand(-30, 30);
    g.y = myDoubleRand(-30, 30);
    g.z = myDoubleRand(30, 60);
    const double spread = std::fabs(g.x) + std::fabs(g.y);
    g.longueur = std::clamp(spread * spread / 500.0, 0.2, 2.5);
    g.x += position.X;
    g.y += position.Y;
    g.z += position.Z;
}

// The flag lets only the first call after initialiser act; both dessiner and fairePleuvoir call
// this, so either may come first.
void Meteo::placerGouttes(const Vector3D& position)
{
    if (!gouttesAPlacer)
        return;
    for (goutte& g : gouttes)
        recycler(g, position);
    gouttesAPlacer = false;
}

void Meteo::fairePleuvoir(const Vector3D& position)
{
    placerGouttes(position);
    for (goutte& g : gouttes) {
        g.z -= vitesse * ft;
        // Only height counts: a drop the player has left behind sideways stays there until it has
        // fallen.
        if (g.z < position.Z - 20)
            recycler(g, position);
    }
}

// A new context may reuse the same numbers for other objects, so names from an older generation
// must be neither bound nor deleted.
bool Meteo::ownsNames() const { return generation == Aldisplay::contextGeneration() && glContextReady(); }

void Meteo::dessiner(Vector3D position, const std::string& mom)
{
    const bool names = ownsNames();
    if (temps == "rainy") {
        placerGouttes(position);
        glDisable(GL_LIGHTING);
        glBindTexture(GL_TEXTURE_2D, names ? m_texture : 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4d(1, 1, 1, 0.5);
        // Only the streaks in view, in their order, in one call: a streak out
        // of view colours no pixel.
        Frustum vue;
        vue.depuisGL();
        // clear keeps the capacity, so later frames seldom allocate.
        m_traits.clear();
        for (const goutte& g : gouttes) {
            // The tilt may be negative, hence the min and max on x and y; bz is already the lower
            // end, as longueur is at least 0.2.
            const double bx = g.x + inclinaison_x, by = g.y + inclinaison_y, bz = g.z - g.longueur;
            if (!vue.voitBoite(Vector3D(std::min(g.x, bx), std::min(g.y, by), bz),
                               Vector3D(std::max(g.x, bx), std::max(g.y, by), g.z)))
                continue;
            // The renderer takes single precision either way.
            m_traits.insert(m_traits.end(), {static_cast<float>(g.x), static_cast<float>(g.y), static_cast<float>(g.z),
                                             static_cast<float>(bx), static_cast<float>(by), static_cast<float>(bz)});
        }
        if (!m_traits.empty()) {
            // Saves the caller's vertex array state; the pop restores it, so GL keeps no pointer
            // into m_traits.
            glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(3, GL_FLOAT, 0, m_traits.data());
            // Six floats per streak, three per vertex: 100 streaks give 600 floats and 200
            // vertices.
            glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(m_traits.size() / 3));
            glPopClientAttrib();
        }
        fairePleuvoir(position);
        glColor4d(1, 1, 1, 1);
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
    } else if (temps == "cloudy") {
        glBindTexture(GL_TEXTURE_2D, mom == "day" || !names ? 0 : m_texture);
        // A cloud out of view colours no pixel: it is not sent.
        Frustum vue;
        vue.depuisGL();
        for (Nuage& n : nuages) {
            Vector3D centre;
            double rayon = 0;
            n.enveloppe(centre, rayon);
            if (vue.voitSphere(centre, rayon))
                n.dessiner();
        }
        // What is drawn next takes the colour the last cloud left.
        if (!nuages.empty())
            glColor4d(1, 1, 1, nuages.back().getVie());
    } else if (temps == "stars") {
        if (mom != "night" || !names || display_list == 0)
            return;
        glPushMatrix();
        // The stars move with the player, so he never gets closer to them.
        glTranslated(position.X, position.Y, position.Z);
        glDisable(GL_LIGHTING);
        glBindTexture(GL_TEXTURE_2D, 0);
        glCallList(display_list);
        glEnable(GL_LIGHTING);
        glPopMatrix();
    }
}

void Meteo::clean()
{
    // Names from a lost context went with it and are only forgotten. Zeroing them below makes a
    // second clean harmless to GL.
    if (ownsNames()) {
        if (display_list != 0)
            glDeleteLists(display_list, 1);
        if (m_texture != 0)
            glDeleteTextures(1, &m_texture);
    }
    display_list = 0;
    m_texture = 0;
    for (Nuage& n : nuages)
        n.clean();
    gouttes.clear();
    gouttesAPlacer = false;
    nuages.clear();
    etoiles.clear();
}
