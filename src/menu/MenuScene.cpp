// The scene behind the pages: the menu map with its hero, sky and weather, loaded
// and moved each frame, and drawn under the logo and the buttons.

#include "menu/Menu.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "engine/Aldisplay.h"
#include "engine/FileRendu.h"
#include "engine/Frustum.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "platform/Arret.h"
#include "characters/HeroControls.h"
#include "progress/World.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "world/FTypes.h"
#include "world/MapFile.h"
#include "world/Objet.h"

namespace {

constexpr int kNoticeMs = 5000;

// The kinds of object the scene file may place; every other line is passed over.
bool typeDeScene(const std::string& t)
{
    static const char* const kTypes[] = {"block",       "rock",        "eau",    "decor",  "cylindre",
                                         "bonus",       "teleporteur", "target_move", "switch", "objet"};
    for (const char* k : kTypes)
        if (t == k)
            return true;
    return false;
}

bool cleDeScene(const std::string& k)
{
    return k == "jumps" || k == "music" || k == "skybox" || k == "meteo" || k == "time" || k == "lighting";
}

} // namespace

Objet* Menu::creerHeros()
{
    if (orvane.empty()) {
        addFType("heros", orvane);
        Objet* hero = orvane.front();
        if (hero->getType() != "heros")
            hero->setType("heros");
        hero->setID(1);
    }
    return orvane.front();
}

void Menu::libererScene()
{
    // The scenery's lists belong to the context the scene was drawn in.
    m_dessin.liberer();
    for (Objet* o : objets)
        grille.findAndDeleteObj(o);
    for (Objet* h : orvane)
        grille.findAndDeleteObj(h);
    grille.delAll();
    camera.setCible(nullptr);
    for (Objet* o : objets)
        delete o;
    objets.clear();
    for (Objet* h : orvane)
        delete h;
    orvane.clear();
    lights.delAll();
}

void Menu::lireReglageScene(const std::string& cle, TokenReader& in, bool& meteosCoupees)
{
    std::string valeur;
    if (in.peek().empty())
        return;  // the file's very last token: nothing to act on
    if (cle == "jumps" || cle == "lighting") {
        int v = 0;
        if (!in.nextInt(v)) {
            in.report("bad value for \"" + cle + ":\" (a whole number is expected); skipped");
            return;
        }
        if (cle == "lighting") {
            // Lighting is only ever switched on here.
            if (v != 0) {
                m_eclairage = true;
                if (aldisplay != nullptr && glContextReady())
                    aldisplay->activelight(true);
            }
        } else if (v < 0) {
            in.report("bad value for \"jumps:\" (" + std::to_string(v) + " is below 0); skipped");
        } else if (HeroControls* h = dynamic_cast<HeroControls*>(heros())) {
            h->setJumps(static_cast<unsigned>(v));
        }
        return;
    }
    if (!MapFile::settingValue(cle, in, valeur))
        return;
    if (cle == "music") {
        if (valeur == music || !in.checkPath(valeur))
            return;
        if (gsounds != nullptr) {
            if (!music.empty())
                gsounds->freeSound(music);
            gsounds->addMusic(valeur);
            gsounds->play(valeur);
        }
        music = valeur;
        return;
    }
    MapFile::applySkySetting(cle, valeur, skybox, in, meteosCoupees);
}

void Menu::loadMap()
{
    const std::string fichier = std::string(kSceneMap) + MapFile::kExtension;
    std::cerr << "\nChargement de la map " << fichier << "...." << std::endl;
    const unsigned debut = GTemps::now();
    if (world != nullptr)
        world->setMap(kSceneMap);

    // What an earlier scene left (a run always frees its own at its end).
    std::vector<Objet*> heros;
    heros.swap(orvane);
    libererScene();
    orvane.swap(heros);
    Objet* hero = creerHeros();
    grille.setMode("jeu");
    skybox.setGtexture(gtext);
    skybox.clearMeteos();

    TokenReader in;
    if (!in.open(fichier)) {
        std::cerr << "can't open file (map objets)" << std::endl;
    } else {
        bool meteosCoupees = false;
        bool objetsCoupes = false;
        bool lumieresCoupees = false;
        std::string token;
        // A composite file refused for its size is read once per load;
        // SIGTERM ends a long load at once (the menu's loop then leaves).
        const MapFile::Chargement chargement;
        while (!arret::demande() && in.next(token)) {
            if (!MapFile::isKey(token))
                continue;
            const std::string mot = MapFile::keyName(token);
            // A type word or key with nothing after it ends the file: nothing to act on.
            if (!typeDeScene(mot) && mot != "heros" && mot != "light" && !cleDeScene(mot))
                continue;
            if (in.peek().empty())
                break;
            if (typeDeScene(mot)) {
                if (objets.size() >= kMaxSceneObjects) {
                    if (!objetsCoupes)
                        in.report("more than " + std::to_string(kMaxSceneObjects) +
                                  " objects; the later ones are skipped");
                    objetsCoupes = true;
                    std::string t;
                    while (in.next(t) && t != "@") {
                    }
                    continue;
                }
                addFType(mot, objets);
                Objet* o = objets.back();
                // No sound manager and no camera: a switch word that plays a
                // sound or moves the camera does nothing in the menu; targets
                // are never resolved, so mechanisms act as without a target.
                o->setGmodels(models);
                o->setGtexture(gtext);
                o->setType(mot);
                o->readObj(in);
            } else if (mot == "heros") {
                hero->setGmodels(models);
                hero->setGtexture(gtext);
                hero->readObj(in);
            } else if (mot == "light") {
                if (lights.getLights().size() < Lights::kMaxLights) {
                    lights.addLight();
                    lights.readLight("last", in);
                } else {
                    if (!lumieresCoupees)
                        in.report("more than " + std::to_string(Lights::kMaxLights) +
                                  " lights; the later ones are skipped");
                    lumieresCoupees = true;
                    lights.readLight("none", in);
                }
            } else {
                lireReglageScene(mot, in, meteosCoupees);
            }
        }
    }

    if (HeroControls* h = dynamic_cast<HeroControls*>(hero))
        h->setDepart(hero->getPos());
    camera.setCible(hero);
    grille.loadCases(kSceneMap, gtext);
    for (Objet* o : objets)
        grille.applyMove(o, true);
    for (Objet* o : objets)
        grille.addInst(o);
    grille.loadFields();
    if (gtext != nullptr)
        gtext->setLastBind(nullptr);
    m_dessin.compiler(objets);
    if (glContextReady())
        skybox.initialiser(largeur(), hauteur(), &lights);


    // The sky shows the saved time of day (dynamic time, once on, stays on).
    if (world != nullptr) {
        world->setRep(nullptr);
        world->loadAll();
        skybox.setTime(world->moment);
    }
    std::cerr << "Chargement de la map menu termin\xc3\xa9 (" << (GTemps::now() - debut) << "ms)." << std::endl;
}

void Menu::bougerScene()
{
    for (Objet* o : objets)
        o->m_inwater = false;
    for (Objet* o : objets)
        if (o->getPhysik() || o->getDoitFollow())
            grille.applyMove(o, false);
    if (heros() != nullptr)
        grille.applyMove(heros(), false);
}

void Menu::updateTimes()
{
    depuis_last_frame.couler();
    ft = std::clamp(depuis_last_frame.timePast() / 15.0, -1.0, 1.0);
    for (Objet* o : objets)
        o->updateTime(ft);
    if (heros() != nullptr)
        heros()->updateTime(ft);
    skybox.updateTimes(ft);
    depuis_last_frame.reset();
}

// ---- Drawing -----------------------------------------------------------------------------------

void Menu::displayALL()
{
    dessinerImage();
    // Once SIGTERM has come the frame is not shown: what was sent of it is
    // not drawn either (the menu's loop leaves at once).
    if (arret::demande())
        return;
    glFlush();
    SDL_GL_SwapBuffers();
    filerendu::rattrape();
}

void Menu::dessinerImage()
{
    m_fondNoir = skybox.effacer();
    glLoadIdentity();
    glClearColor(0, 0, 0, 0.5f);
    placerCamera();
    display();
    if (mactu == kLobby && online != nullptr && online->active()) {
        online->drawStats(false);
        if (chat != nullptr)
            chat->draw();
    }
}

void Menu::dessinerCiel()
{
    // A plain sky behind the pages: deep blue at the top, pale at the horizon.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glBegin(GL_QUADS);
    glColor3f(0.80f, 0.90f, 1.00f);
    glVertex2f(0, 0);
    glVertex2f(1, 0);
    glColor3f(0.20f, 0.40f, 0.80f);
    glVertex2f(1, 1);
    glVertex2f(0, 1);
    glEnd();
    glColor3f(1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void Menu::placerCamera()
{
    camera.iniPos();
    camera.look();
    grille.adjustCam(&camera);
}

void Menu::dessinerScene()
{
    Objet* hero = heros();
    const Vector3D centre = hero != nullptr ? hero->getPos() : Vector3D(0, 0, 0);
    skybox.soleilRender(m_fondNoir);
    skybox.passerTemps();
    skybox.draw(centre);
    skybox.soleilBlur();
    skybox.meteosDraw(centre);
    glColor4ub(255, 255, 255, 255);
    // The pages of the last frame drew unlit: the scene's lighting comes back on.
    if (m_eclairage && aldisplay != nullptr)
        aldisplay->activelight(true);
    lights.shineAll();
    if (hero != nullptr)
        hero->display();
    // The objects and the terrain as a frame of play draws them: what lies
    // out of view is not sent.
    Frustum vue;
    vue.depuisGL();
    m_dessin.dessiner(objets, vue, camera.getPos(), gtext);
    for (Objet* o : objets)
        if (o->getType() != "eau" && !DessinObjets::dessine(o))
            o->display();
    grille.displayGrille(vue);
    // Water last, over what lies under it.
    for (Objet* o : objets)
        if (o->getType() == "eau")
            o->display();
    if (gtext != nullptr)
        gtext->setLastBind(nullptr);
    // The pages are drawn flat over the scene.
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glColor4ub(255, 255, 255, 255);
}

void Menu::display()
{
    // Without a sky (no scene file, or one that names none) a plain one.
    if (!skybox.getActive() || !skybox.isLoaded())
        dessinerCiel();
    dessinerScene();

    const double w = largeur();
    const double h = hauteur();
    if (m_texturelogo != nullptr) {
        glColor4ub(255, 255, 255, 255);
        glDisable(GL_LIGHTING);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-w, w, -h, h, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        m_texturelogo->bind(true);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.1f);
        glDisable(GL_DEPTH_TEST);
        // Only the part of the window where the picture shows: the alpha
        // test leaves the rest out anyway.
        const double s0 = m_logo[0], t0 = m_logo[1], s1 = m_logo[2], t1 = m_logo[3];
        const double x0 = -w + 2 * w * s0, x1 = -w + 2 * w * s1, y0 = -h + 2 * h * t0, y1 = -h + 2 * h * t1;
        glBegin(GL_QUADS);
        glTexCoord2d(s0, t0);
        glVertex2d(x0, y0);
        glTexCoord2d(s1, t0);
        glVertex2d(x1, y0);
        glTexCoord2d(s1, t1);
        glVertex2d(x1, y1);
        glTexCoord2d(s0, t1);
        glVertex2d(x0, y1);
        glEnd();
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_ALPHA_TEST);
        glPopMatrix();
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(70, w / h, 0.01, 1000);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);

    for (Bouton& b : boutons)
        b.display();
    if (!m_avis.texte.empty()) {
        m_avisDepuis.couler();
        if (m_avisDepuis.ecouler(kNoticeMs))
            m_avis = Bouton();
        else
            m_avis.display();
    }
    if (gtext != nullptr)
        gtext->setLastBind(nullptr);
    dialogue.dessiner();
    glDisable(GL_LIGHTING);
}

void Menu::partieLogo()
{
    m_logo[0] = m_logo[1] = 0;
    m_logo[2] = m_logo[3] = 1;
    if (m_texturelogo == nullptr || !glContextReady())
        return;
    // Stretched over the window, the picture is read from a smaller mipmap
    // the more it is shrunk, which carries a texel's alpha further: the
    // margin covers the two levels read and their filter.
    int tw = 0, th = 0;
    m_texturelogo->taille(tw, th);
    const double reduction = std::max({1.0, tw / static_cast<double>(largeur()), th / static_cast<double>(hauteur())});
    const int niveau = std::min(12, static_cast<int>(std::ceil(std::log2(reduction)))) + 1;
    m_texturelogo->partieVisible(2 << niveau, m_logo[0], m_logo[1], m_logo[2], m_logo[3]);
}
