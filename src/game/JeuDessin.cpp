// Drawing one frame of play: camera, sky, scene, objects, terrain, effects and HUD,
// and the fades that end a frame.

#include "game/Jeu.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "engine/DataPath.h"
#include "engine/Frustum.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "progress/World.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "platform/Arret.h"
#include "world/Objet.h"
#include "world/Ombre.h"

void Jeu::dessiner()
{
    const bool gl = glContextReady();
    Objet* hero = heros();
    const Vector3D ici = hero != nullptr ? hero->getPos() : Vector3D();
    // The camera's view volume: the scenery, the objects and the terrain out
    // of it are not sent to the renderer.
    Frustum vue;
    bool fondNoir = false;  // the window was cleared black

    if (gl) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(70, 1.3333333333333333, 0.01, 1000);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        fondNoir = skybox.effacer();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0.5f);
    }
    m_reference = GTemps::now();
    const auto avantCamera = std::chrono::steady_clock::now();
    if (gl) {
        // The eye is settled before the view is set, so that no frame shows
        // the hero from where the frame before left the eye (a map's first
        // frame, the first after a turn).
        if (!camera.getQuest().questactive) {
            // A caption in its box covers the picture's lower third: the
            // view looks lower, so the hero stands above the box.
            camera.viserBas(dialogue.boiteMontree(), ft);
            camera.iniPos();
            grille.adjustCam(&camera, ft);
        }
        camera.look();
        camera.moveQuest();
    }
    dureeCamera = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - avantCamera).count();
    marquer("Caméra: %d ms, ", static_cast<int>(GTemps::now() - m_reference));

    m_reference = GTemps::now();
    if (gl) {
        skybox.soleilRender(fondNoir);
        skybox.passerTemps();
        skybox.draw(ici);
        skybox.soleilBlur();
        skybox.meteosDraw(ici);
        // A cube or weather fills much of the window: the renderer may start
        // on it while the scene is sent (see envoyerImage).
        if ((skybox.getActive() && skybox.isLoaded()) || !skybox.getMeteos().empty())
            glFlush();
    }
    marquer("Sky: %d ms, ", static_cast<int>(GTemps::now() - m_reference));
    if (gl)
        lights.shineAll();

    m_reference = GTemps::now();
    if (gl) {
        vue.depuisGL();
        m_dessin.dessiner(objets, vue, camera.getPos(), gtext);
        // The scenery is compiled again when something of it changed.
        static_list = m_dessin.liste();
    }
    marquer("Objets: %d ms, ", static_cast<int>(GTemps::now() - m_reference));
    // The frame ends unfinished once SIGTERM has come (Jeu::frame).
    if (arret::demande())
        return;

    m_reference = GTemps::now();
    if (gl)
        grille.displayGrille(vue);
    marquer("Grille %d ms, ", static_cast<int>(GTemps::now() - m_reference));

    m_reference = GTemps::now();
    if (gl && hero != nullptr)
        hero->display();
    if (multijoueur()) {
        std::lock_guard<std::mutex> lock(online->verrou);
        for (std::size_t i = 1; i < online->playerList.size(); ++i) {
            const int k = online->playerList[i].idObj;
            if (k < 0 || k >= static_cast<int>(orvane.size()))
                continue;
            Objet* copie = orvane[static_cast<std::size_t>(k)];
            if (gl)
                copie->display();
            if (copie->specificBool(5))
                copie->specific(nullptr, 12);
            grille.applyMove(copie, false);
        }
    }
    marquer("Orvane: %d ms", static_cast<int>(GTemps::now() - m_reference));
    if (!gl)
        return;

    glDisable(GL_CULL_FACE);
    for (Objet* o : objets)
        if (o->getGenre() == Objet::Genre::Eau)
            o->display();

    for (Objet* o : objets) {
        const bool ldcSprites = o->getGenre() == Objet::Genre::LDC && o->getSprite() == nullptr && o->specificBool(3);
        if (o->getSprite() == nullptr && !ldcSprites)
            continue;
        Objet sonde;
        sonde.setTaille(Vector3D(1, 1, 1));
        sonde.setPos(camera.getPos() + Vector3D(0, 0, -0.15));
        sonde.setType("camera");
        if (ldcSprites) {
            o->specific(&sonde, 2);
        } else {
            o->specific(&sonde, 1);
            o->display();
        }
    }

    if (hero != nullptr && hero->getOmbre() != nullptr) {
        hero->getOmbre()->setSol(&grille);
        hero->getOmbre()->display();
    }

    for (Objet* o : objets)
        if (o->sculpture == "tir" || o->sculpture == "teleport")
            o->display();

    for (Explosion& e : explosions) {
        e.update();
        e.dessiner();
    }
    // Ended bursts are dropped; the running ones keep their order.
    explosions.erase(std::remove_if(explosions.begin(), explosions.end(),
                                    [](const Explosion& e) { return !e.getActive(); }),
                     explosions.end());

    for (Objet* o : objets)
        if (o->getGenre() == Objet::Genre::LDC && o->getSprite() == nullptr && o->specificBool(3))
            o->display();

    depuis_start.couler();
    if (world == nullptr || !world->winlvl)
        interf.setTDS(depuis_start.timePast());
    if (!action.empty())
        interf.activerAction(action, actionDuree);
    interf.actualiser(ft);
    interf.display();
    if (multijoueur())
        online->drawStats(true);
    if (chat != nullptr)
        chat->draw();
    dialogue.dessiner();

    // Under-water tint when the camera's probe is inside water.
    teinte.clear();
    teinteActive = false;
    if (!camera.killed()) {
        Objet* sonde = camera.getObjThis();
        if (sonde != nullptr) {
            grille.objCol(sonde, false, m_touchesSonde);
            for (Objet* o : m_touchesSonde)
                if (o->getType() == "eau") {
                    teinte = teinteEau(o);
                    teinteActive = true;
                    break;
                }
        }
    }
    if (teinteActive)
        interf.drawWaterEffect(teinte);

    fade.display();
    tracerScene();
}

void Jeu::tracerScene()
{
    static const bool actif = [] {
        const char* v = std::getenv("ORVANE_TRACE_SCENE");
        return v != nullptr && *v != '\0' && std::string(v) != "0";
    }();
    if (!actif || m_sceneTracee)
        return;
    m_sceneTracee = true;
    // The texture cache is shared with the menu and keeps what any map asked
    // for: the count is of the textures outside it.
    int cache = 0;
    if (gtext != nullptr)
        for (unsigned i = 0; i < gtext->size(); ++i)
            if (gtext->getTexture(i) != nullptr && gtext->getTexture(i)->getId() != 0)
                ++cache;
    // The model cache likewise keeps a list for each mesh any map drew.
    const int listesCache = models != nullptr ? models->meshLists() : 0;
    char ligne[300];
    std::snprintf(ligne, sizeof ligne,
                  "scene: lists %d textures %d weather %zu lights %d glow %d cube %d fog %d lighting %d",
                  listesVivantes() - listesCache, texturesVivantes() - cache, skybox.getMeteos().size(), lumieresAllumees(),
                  skybox.getSolActive() && skybox.getSoleil().hasGlow() ? 1 : 0,
                  skybox.getActive() && skybox.isLoaded() ? 1 : 0, glIsEnabled(GL_FOG) ? 1 : 0,
                  glIsEnabled(GL_LIGHTING) ? 1 : 0);
    std::cerr << ligne << " map " << printable(map) << std::endl;
}

void Jeu::suivreRemap(int reprise)
{
    if (fade.getBut() != "remap")
        return;
    const int t = fade.timeFadePast();
    if (fade.stuckavance && t > 100 && t <= 399)
        camera.stuckAvance();
    else if (t > reprise)
        camera.destuckAvance(appuiHaut);
    if (fade.endFade()) {
        fade.setBut("");
        camera.destuckAvance(appuiHaut);
    }
}

void Jeu::butsFade()
{
    const bool rqmap = fade.getBut() == "rqmap";
    suivreRemap(400);
    fade.update();
    if (rqmap && fade.endFade()) {
        Objet* hero = heros();
        // A death in a challenge level costs the time it took: the level
        // starts again with no gems, drops or mushrooms, but its clock runs
        // on. The player is told so, and where to start the level anew.
        if (hero != nullptr && hero->getVie() < 1 && m_mode == "challenge")
            interf.annoncer(kAnnonceMortChallenge, kDureeAnnonceMort);
        if (hero != nullptr && hero->getVie() < 1 && world != nullptr) {
            world->herosvie = world->herosviemax;
            hero->setVie(world->herosvie);
        } else if (hero != nullptr && hero->getVie() < 1) {
            hero->setVie(4);
        }
        fade.setBut("");
        rq(m_nextmap, m_nextdesti, m_nextrotacamera);
    }
}
