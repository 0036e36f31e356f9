#include "game/Jeu.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>

#include "engine/Aldisplay.h"
#include "engine/DataPath.h"
#include "engine/Frustum.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/Settings.h"
#include "engine/TokenReader.h"
#include "characters/HeroControls.h"
#include "game/ScoreUpload.h"
#include "progress/World.h"
#include "mechanisms/Switch.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "platform/Browser.h"
#include "world/FTypes.h"
#include "world/Info.h"
#include "world/MapFile.h"
#include "world/Objet.h"
#include "world/Ombre.h"

namespace {

// Diagnostics one hostile map may write before the rest are summed up.
constexpr int kMaxReports = 20;

// Parts the composite objects of one map may hand over when they are flattened.
constexpr int kMaxParts = 100000;

// The local hero's object number; the rules of play know him by it.
constexpr unsigned kIdHerosLocal = 1;

bool finitEnDeuxPoints(const std::string& t) { return !t.empty() && t.back() == ':'; }

bool cleReglage(const std::string& k) { return MapFile::isSettingsKey(k); }

bool cleTerrain(const std::string& k) { return k == "case" || k == "ter_set" || k == "settings"; }

} // namespace

Jeu::Jeu() : sortieTemps(&std::cout) {}

Jeu::~Jeu()
{
    Switch::suivreMusique(nullptr);
    for (Objet* o : objets)
        delete o;
    objets.clear();
    for (Objet* h : orvane)
        delete h;
    orvane.clear();
    grille.delAll();
    // The play's texts' glyphs go with the game loop that loaded them.
    m_font.clean();
}

// A play has multiplayer duties only when the menu started it as a network
// match: a solo play never does, whatever connection may be open.
bool Jeu::multijoueur() const
{
    return m_match && online != nullptr && online->active();
}

bool Jeu::especeMonstre(const std::string& kind)
{
    static const char* const kinds[] = {"slime",      "redslime",   "statue",      "fish",       "bird",
                                        "angrybird",  "zombie",     "zombierush",  "zombietank", "zombiegiant",
                                        "zombieboss", "kingslime",  "monstre"};
    for (const char* k : kinds)
        if (kind == k)
            return true;
    return false;
}

std::string Jeu::teinteEau(const Objet* eau)
{
    if (eau == nullptr || eau->getTexture() == nullptr)
        return std::string();
    return eau->getTexture()->getChemin();
}

// ---- A whole play -------------------------------------------------------------------------------

void Jeu::jouer()
{
    commencer();
    while (frame()) {
    }
    terminer();
}

void Jeu::jouerFrames(int n)
{
    commencer();
    for (int i = 0; i < n && frame(); ++i) {
    }
    terminer();
}

void Jeu::commencer()
{
    // What the play switches on (lighting, fog, lights, blending ...) is put
    // back at its end: the next screen, and the next play, start as this one did.
    m_etatGL.garder();
    // The menu's mode says whether this play is a network match; the map's
    // own mode key, read below, does not change that.
    m_match = m_mode == "host" || m_mode == "client";
    // A fresh local hero, element 0 of the hero list.
    for (Objet* h : orvane)
        delete h;
    orvane.clear();
    addFType("heros", orvane);
    Objet* hero = orvane.front();
    if (hero->getType() != "heros")
        hero->setType("heros");
    hero->setID(1);
    hero->setGtexture(gtext);
    hero->setGmodels(models);
    hero->setDommages(&dommages);
    hero->setExplosions(&explosions);
    if (commandesHeros() != nullptr)
        commandesHeros()->initialiserStats(world);

    // Every play starts with the mouse grabbed, whatever C did in the last one.
    grab = true;
    if (glContextReady()) {
        SDL_ShowCursor(SDL_DISABLE);
        SDL_WM_GrabInput(SDL_GRAB_ON);
        m_font.load("data/fonts/estre.TTF", 16);
    }

    bool campagne = false;
    if (world != nullptr) {
        world->killSpells();
        world->mode = m_mode;
        world->resetStats();
        if (map == "campagne") {
            // A saved game: its hero part names the map to play.
            world->loadMap();
            map = world->getMap();
            campagne = true;
        }
    }

    // Sound and music switches of "settings.txt" (fifth and sixth values).
    Settings reglages;
    if (reglages.read() && gsounds != nullptr) {
        if (reglages.valuesRead >= 5 && reglages.son != 0)
            gsounds->active(true);
        if (reglages.valuesRead >= 6 && reglages.musique != 0)
            gsounds->activeZik(true);
    }

    const int largeur = aldisplay != nullptr ? aldisplay->largeur : 640;
    const int hauteur = aldisplay != nullptr ? aldisplay->hauteur : 480;
    fade.initialiser(largeur, hauteur);
    if (gtext != nullptr) {
        gtext->addTexture("data/textures/white.jpg");
        fade.m_texture = gtext->getTexture("data/textures/white.jpg");
    }

    loadMap(map);
    placerJoueurMultijoueur();

    camera.setAlpha(hero->getRZ());
    camera.setBeta(27);

    interf.gtext = gtext;
    interf.world = world;
    interf.mode = m_mode;
    interf.initialiser(largeur, hauteur, "data/fonts/estre.TTF");
    // A play starts without the frame rate, whatever the last play left: the
    // label was put back at the top edge above, and one press of F shows it.
    interf.setFPS(false);
    if (world != nullptr) {
        // The counters follow this map's finds from the first frame, shown as they stand.
        int* compte[3] = {&world->a, &world->b, &world->c};
        for (unsigned id = 0; id < 3; ++id) {
            interf.setValeurEtiquette(id, compte[id]);
            interf.setValeurEtiquette(id, *compte[id]);
        }
    }
    hero->setGsounds(gsounds);
    if (gsounds != nullptr)
        gsounds->loads();
    hero->atterir("terre");
    debutMultijoueur();

    if (campagne && world != nullptr) {
        hero->setVie(world->herosvie);
        hero->setPos(world->getHerosPos());
        if (world->gauntlet)
            hero->specific(nullptr, 7);
        if (world->fairy && commandesHeros() != nullptr) {
            commandesHeros()->setSelectedSpell(world->selectedSpell);
            commandesHeros()->iniFairy();
        }
    }
    if (multijoueur())
        online->startThreads(&orvane);

    depuis_start.reset();
    depuis_last_frame.reset();
    m_fps = 0;
    m_fpsDepuis = GTemps::now();
    m_reference = GTemps::now();
    m_herosMortVu = false;
    m_changementEnAttente = false;
    m_continuer = true;
}

bool Jeu::frame()
{
    if (!m_continuer)
        return false;
    phaseEntree();
    phaseBoutonsSouris();
    rosterMultijoueur();
    herosMultijoueur();
    tracerPlacesMonstres();
    objectifMultijoueur();
    echangerObjets();
    meilleurScore();
    chatMortHeros();
    appliquerDommages();
    mortsObjets();
    ecouteurSon();
    updateTimes();
    m_reference = GTemps::now();
    m_ligne.clear();
    reglesObjets();
    finPasseHeros();
    mortHeros();
    reglesHeros();
    mouvements();
    notices();
    marquer("ApplyMove: %d ms, ", static_cast<int>(GTemps::now() - m_reference));
    // The last frame's picture is shown only now: the renderer filled it in
    // while this frame's rules and moves ran.
    const auto avantDessin = std::chrono::steady_clock::now();
    montrerImage();
    dessiner();
    const auto apresDessin = std::chrono::steady_clock::now();
    butsFade();
    const auto avantEnvoi = std::chrono::steady_clock::now();
    envoyerImage();
    dureeDessin = std::chrono::duration<double, std::milli>(apresDessin - avantDessin +
                                                            (std::chrono::steady_clock::now() - avantEnvoi))
                      .count();
    autosave();
    vieillirDommages();
    finLigneTemps();
    return m_continuer;
}

void Jeu::terminer()
{
    montrerImage();
    camera.rezCam();
    if (world != nullptr) {
        world->clearBonuspris();
        world->killSpells();
    }
    m_dessin.liberer();
    Switch::libererListes();
    static_list = 0;
    if (gsounds != nullptr)
        gsounds->freeAll();
    music.clear();
    grille.delAll();
    repertoire.delAll();
    // The counts asked for live in the doors, wells and characters freed here.
    interf.reinitialiserEtiquette();
    for (Objet* o : objets)
        delete o;
    objets.clear();
    camera.setCible(nullptr);
    // The multiplayer state lets go of the heroes before they go.
    if (online != nullptr)
        online->finMatch();
    for (Objet* h : orvane)
        delete h;
    orvane.clear();
    // Nothing the play built outlives it: the sky's pictures, glow and
    // weather, the lights and the bursts still running are gone, so that the
    // next play of any map starts from a new game's state.
    skybox.liberer();
    lights.delAll();
    explosions.clear();
    m_etatGL.rendre();
    if (para != "lobby" && online != nullptr)
        online->fermer();
    if (glContextReady()) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_WM_GrabInput(SDL_GRAB_OFF);
    }
    m_continuer = false;
}

// ---- Frame factor -----------------------------------------------------------------------------

void Jeu::updateTimes()
{
    depuis_last_frame.couler();
    ft = depuis_last_frame.timePast() / 15.0;
    if (ft > 1)
        ft = 1;
    if (ft < -1)
        ft = -1;
    for (Objet* o : objets)
        if (o != nullptr)
            o->updateTime(ft);
    for (Explosion& e : explosions)
        e.updateTime(ft);
    if (heros() != nullptr)
        heros()->updateTime(ft);
    if (multijoueur()) {
        std::lock_guard<std::mutex> lock(online->verrou);
        for (std::size_t i = 1; i < online->playerList.size(); ++i) {
            const int k = online->playerList[i].idObj;
            if (k > 0 && k < static_cast<int>(orvane.size()))
                orvane[static_cast<std::size_t>(k)]->updateTime(ft);
        }
    }
    skybox.updateTimes(ft);
    camera.updateTime(ft);
    dialogue.updateTime(ft);
    depuis_last_frame.reset();
}

void Jeu::meilleurScore()
{
    if (world != nullptr && world->needShowBestScore && !world->bestScoreShown) {
        world->needShowBestScore = false;
        world->bestScoreShown = true;
        dialogue.commencerDialogue(6);
    }
}

// ---- Movement and notices -----------------------------------------------------------------------

void Jeu::mouvements()
{
    Objet* hero = heros();
    if (hero != nullptr) {
        if (hero->specificBool(5))
            hero->specific(nullptr, 12);
        grille.applyMove(hero, false);
        grille.applyMove(hero, false);
    }
    // Remote copies in ball form take their rolling step here too; they move where they are drawn.
    if (multijoueur()) {
        std::lock_guard<std::mutex> lock(online->verrou);
        for (std::size_t i = 1; i < online->playerList.size(); ++i) {
            const player& p = online->playerList[i];
            if (p.id == -3 || p.deco || p.idObj < 0 || p.idObj >= static_cast<int>(orvane.size()))
                continue;
            Objet* copie = orvane[static_cast<std::size_t>(p.idObj)];
            if (copie != nullptr && copie->specificBool(5))
                copie->specific(nullptr, 12);
        }
    }
    // By index: a contact rule may append objects.
    for (std::size_t i = 0; i < objets.size(); ++i) {
        Objet* o = objets[i];
        if (o->getPhysik() || o->getDoitFollow())
            grille.applyMove(o, false);
    }
}

void Jeu::notices()
{
    grille.checkInfosFields();
    checkInfos();
}

void Jeu::checkInfos()
{
    std::vector<Info*> infos = *grille.getInfosCases();
    infos.push_back(dialogue.getInfo());

    bool vu = false;
    std::string carte;
    Vector3D arrivee;
    double cap = -1;
    for (Info* info : infos) {
        if (info == nullptr)
            continue;
        if (!info->empty()) {
            const std::string genre = info->texte[0];
            const std::vector<double>& v = info->valeur;
            if (genre == "change map") {
                // Three strings and six numbers; a notice built from a file may hold fewer.
                const bool fini = v.size() >= 3 && std::isfinite(v[0]) && std::isfinite(v[1]) &&
                                  std::isfinite(v[2]) && (v.size() < 4 || std::isfinite(v[3]));
                if (info->texte.size() < 2 || !fini) {
                    std::cerr << "change map notice without a destination; ignored" << std::endl;
                } else if (checkDataPath(info->texte[1] + ".txt", "data/maps/", "change map")) {
                    vu = true;
                    carte = info->texte[1];
                    arrivee = Vector3D(v[0], v[1], v[2]);
                    cap = v.size() > 3 ? v[3] : -1;
                    fade.stuckavance = v.size() > 4 && v[4] == 0;
                    fade.setColor(info->texte.size() > 2 ? info->texte[2] : std::string());
                    const double vitesse = v.size() > 5 ? v[5] : 10;
                    fade.setSpeed(std::isfinite(vitesse) && std::fabs(vitesse) < 1e6 ? static_cast<int>(vitesse)
                                                                                      : 10);
                }
            } else if (genre == "dialogue") {
                if (!v.empty() && std::isfinite(v[0]) && std::fabs(v[0]) < 1e9)
                    dialogue.commencerDialogue(static_cast<int>(v[0]));
            } else if (genre == "win") {
                if (world != nullptr && !world->winlvl) {
                    world->winlvl = true;
                    depuis_start.couler();
                    const int temps = depuis_start.timePast();
                    world->saveLevel(map, temps);
                    timeWin = temps;
                    win();
                }
            } else if (genre == "rezCam") {
                camera.rezCam();
            } else if (genre == "killCam") {
                camera.killCam();
            }
        }
        info->clear();
    }
    grille.killInfos();
    if (vu) {
        m_nextmap = carte;
        m_nextdesti = arrivee;
        m_nextrotacamera = cap;
        m_changementEnAttente = true;
    }
    // A change asked for while another fade runs waits for its end: a dialogue
    // posts its notice once, so it must not be lost.
    if (m_changementEnAttente && fade.endFade() && fade.getBut().empty()) {
        m_changementEnAttente = false;
        fade.startFade(0, 500, "rqmap");
    }
}

void Jeu::rq(const std::string& carte, Vector3D destination, double heading)
{
    // This change consumes the one waiting (the same destination).
    m_changementEnAttente = false;
    Objet* hero = heros();
    HeroControls* commandes = commandesHeros();
    if (world != nullptr && carte == "data/maps/adventure/bosquet2" && world->b > 2) {
        std::cerr << "godusk" << std::endl;
        world->moment = "dusk";
    }
    if (hero != nullptr)
        hero->clearMD2();
    const int vie = hero != nullptr ? hero->getVie() : 0;
    if (hero != nullptr)
        hero->setPos(destination);
    if (world != nullptr) {
        // The objects of this map go with it: keep the changes not saved yet.
        garderSlots();
        world->herosvie = vie;
        world->setHerosPos(destination);
        world->setMap(carte);
        // Written now, so the file never holds older values than the record.
        world->save(1);
    }
    m_changementCarte = true;
    loadMap(world != nullptr ? world->getMap() : carte);
    m_changementCarte = false;
    if (hero == nullptr)
        return;
    hero->setVie(vie);
    if (world != nullptr && world->gauntlet)
        hero->specific(nullptr, 7);
    if (world != nullptr && world->fairy && commandes != nullptr) {
        commandes->setSelectedSpell(world->selectedSpell);
        commandes->iniFairy();
    }
    hero->nextGauche(false);
    hero->nextDroite(false);
    hero->nextHaut(false);
    hero->nextBas(false);
    if (commandes != nullptr)
        commandes->setDepart(destination);
    hero->setPos(destination);
    if (heading != -1) {
        camera.setAlpha(heading);
        hero->setRZ(heading);
    }
    fade.startFade(1, 500, "remap");
    camera.rezCam();
}

void Jeu::sendScoreOnline(int score)
{
    const std::string adresse = ScoreUpload::adresse(score, timeWin, sizeMap, map);
    if (!openUrl(adresse))
        std::cerr << "can't open the web browser for the score page" << std::endl;
    std::cerr << "url: " << adresse << std::endl;
}

// ---- Rendering ----------------------------------------------------------------------------------

void Jeu::marquer(const char* format, int ms)
{
    char texte[64];
    std::snprintf(texte, sizeof texte, format, ms);
    m_ligne += texte;
}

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
    if (gl) {
        if (!camera.getQuest().questactive)
            camera.iniPos();
        camera.look();
        if (!camera.getQuest().questactive)
            grille.adjustCam(&camera);
        camera.moveQuest();
    }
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
    }
    marquer("Objets: %d ms, ", static_cast<int>(GTemps::now() - m_reference));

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
    char ligne[300];
    std::snprintf(ligne, sizeof ligne,
                  "scene: lists %d textures %d weather %zu lights %d glow %d cube %d fog %d lighting %d",
                  listesVivantes(), texturesVivantes() - cache, skybox.getMeteos().size(), lumieresAllumees(),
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

void Jeu::echangerTampons()
{
    envoyerImage();
    montrerImage();
}

void Jeu::envoyerImage()
{
    if (!glContextReady())
        return;
    glEnable(GL_CULL_FACE);
    glFlush();
    m_imageEnvoyee = true;
}

void Jeu::montrerImage()
{
    if (!m_imageEnvoyee)
        return;
    m_imageEnvoyee = false;
    if (glContextReady())
        SDL_GL_SwapBuffers();
}

bool Jeu::garderSlots()
{
    if (world == nullptr)
        return false;
    bool garde = false;
    for (Objet* o : objets)
        if (o->needsave) {
            world->addSlot(o);
            o->needsave = false;
            garde = true;
        }
    return garde;
}

void Jeu::autosave()
{
    if (world == nullptr || !world->tempsdeSave())
        return;
    // The saving icon shows only a save that was written.
    if (garderSlots() && world->save(0))
        world->montresave = true;
}

void Jeu::finLigneTemps()
{
    ++m_fps;
    const unsigned maintenant = GTemps::now();
    if (maintenant - m_fpsDepuis > 999) {
        marquer(", %d FPS.", m_fps);
        interf.m_fps = m_fps;
        m_fps = 0;
        m_fpsDepuis = maintenant;
    }
    m_ligneFinie = m_ligne;
    if (sortieTemps != nullptr)
        *sortieTemps << m_ligne << '\n';
    m_ligne.clear();
}

// ---- Map loading --------------------------------------------------------------------------------

void Jeu::viderScene()
{
    dommages.clear();
    for (Objet* o : objets) {
        grille.findAndDeleteObj(o);
        for (Objet* h : orvane)
            if (h->getCible() == o)
                h->giveCible(nullptr);
    }
    for (Objet* o : objets)
        delete o;
    objets.clear();
    // The scenery lists of the map before go with its objects, before the
    // next map is built rather than once it is.
    m_dessin.liberer();
    static_list = 0;
    if (camera.getCible() != heros())
        camera.setCible(heros());
    skybox.clearMeteos();
    grille.delAll();
    repertoire.delAll();
    lights.delAll();
}

void Jeu::loadMap(const std::string& path)
{
    map = path;
    sauts = -1;  // until this map's "jumps:" key
    m_sceneTracee = false;
    if (world != nullptr) {
        world->setMap(path);
        if (m_mode == "challenge")
            world->resetBonuses();
    }
    skybox.setSoleilPos(Vector3D(280, 280, 200));
    skybox.setGtexture(gtext);

    // The HUD's asked-for counts start empty; the map's dialogue script is read on its first step.
    interf.reinitialiserEtiquette();
    dialogue.initialiser(aldisplay != nullptr ? aldisplay->largeur : 640,
                         aldisplay != nullptr ? aldisplay->hauteur : 480, "data/fonts/estre.TTF");
    dialogue.cam = &camera;
    dialogue.gtext = gtext;
    if (gtext != nullptr) {
        gtext->addTexture("data/textures/signes/dialog.png");
        dialogue.m_texture = gtext->getTexture("data/textures/signes/dialog.png");
    }
    dialogue.setMap(path);

    const std::string fichier = path + ".txt";
    std::cerr << "\n" << std::string(52, '-') << "\n\n"
              << "Chargement de la map " << printable(path) << ".txt ..." << std::endl;
    const unsigned debut = GTemps::now();

    const bool permis = checkDataPath(fichier, "data/maps/", "map");
    sizeMap = -1;
    // A folder or pipe in place of the map counts as missing (and is never opened).
    const bool regulier = permis && regularFile(fichier, "map");
    if (regulier) {
        std::ifstream taille(fichier, std::ios::binary | std::ios::ate);
        if (taille)
            sizeMap = static_cast<int>(std::min<std::streamoff>(taille.tellg(), 0x7fffffff));
    }
    std::cerr << "size map " << printable(fichier) << ": " << sizeMap << std::endl;

    TokenReader in;
    const bool ouvert = regulier && in.open(fichier);
    viderScene();

    if (!ouvert) {
        std::cerr << "can't open file (map objets) " << printable(fichier) << std::endl;
        TokenReader vide("", fichier);
        cablerScene(vide);
    } else {
        lireMap(in);
        // The terrain lines are read from the same text: one copy of the file at a time.
        in.rewind();
        cablerScene(in);
    }
    std::cerr << "Chargement de la map terminé (" << (GTemps::now() - debut) << "ms)." << std::endl;
}

void Jeu::lireMap(TokenReader& in)
{
    m_meteosCoupees = false;
    int rapports = 0;
    auto signaler = [&](const std::string& message) {
        if (rapports < kMaxReports)
            in.report(message);
        else if (rapports == kMaxReports)
            in.report("more problems in this map not reported");
        ++rapports;
    };

    bool debutRecord = false;  // the last token opened a record
    bool herosLu = false;      // the map's first hero line was read
    bool lumieresCoupees = false;
    bool objetsCoupes = false;
    // The bound counts the object records of this file; the parts that
    // composites marked as environment bring have a bound of their own.
    std::size_t lus = 0;
    int parts = 0;
    std::map<unsigned, int> lignesIds;  // id -> line of the object that gave it first
    auto noterId = [&](unsigned id, int ligne) {
        if (id == 0)
            return;
        const auto deja = lignesIds.emplace(id, ligne);
        if (!deja.second)
            signaler("the object at line " + std::to_string(ligne) + " has id " + std::to_string(id) +
                     ", already given at line " + std::to_string(deja.first->second) +
                     "; one of the two gets another number");
    };
    std::string token;
    while (in.next(token)) {
        if (token == "@") {
            debutRecord = true;
            continue;
        }
        const bool cle = finitEnDeuxPoints(token);
        const std::string key = cle ? token.substr(0, token.size() - 1) : std::string();
        const bool ouvreRecord = debutRecord;
        debutRecord = false;
        if (cle && isFType(key)) {
            const int ligne = in.line();
            if (key == "heros") {
                Objet* hero = heros();
                if (herosLu) {
                    // One local hero per map: a later hero line would take his place.
                    signaler("another hero line; the first one stays the hero's and this one is skipped");
                    std::string t;
                    while (in.next(t) && t != "@") {
                    }
                } else if (hero == nullptr) {
                    Objet dummy;
                    dummy.readObj(in);
                } else {
                    herosLu = true;
                    hero->setGmodels(models);
                    hero->setGtexture(gtext);
                    hero->readObj(in);
                    hero->setDommages(&dommages);
                    hero->setExplosions(&explosions);
                    // The rules of play know the local hero by his number.
                    if (hero->getId() != kIdHerosLocal) {
                        signaler("the hero at line " + std::to_string(ligne) + " has id " +
                                 std::to_string(hero->getId()) + "; the local hero's id is " +
                                 std::to_string(kIdHerosLocal));
                        hero->setID(kIdHerosLocal);
                    }
                    noterId(hero->getId(), ligne);
                    posdepart = hero->getPos();
                    identifierHerosLocal();
                }
            } else if (lus >= kMaxObjets) {
                if (!objetsCoupes)
                    signaler("more than " + std::to_string(kMaxObjets) + " objects; the later ones are skipped");
                objetsCoupes = true;
                std::string t;
                while (in.next(t) && t != "@") {
                }
            } else {
                addFType(key, objets);
                ++lus;
                Objet* o = objets.back();
                o->setGmodels(models);
                o->setGtexture(gtext);
                o->setType(key);
                o->readObj(in);
                noterId(o->getId(), ligne);
                if (key == "LDC" && o->specificBool(1))
                    aplatirLDC(objets.size() - 1, parts);
            }
            debutRecord = true;  // the reader took the "@" of the next record
        } else if (cle && key == "light") {
            if (lights.getLights().size() < Lights::kMaxLights) {
                lights.addLight();
                lights.readLight("last", in);
            } else {
                if (lights.getLights().size() == Lights::kMaxLights && !lumieresCoupees)
                    signaler("more than " + std::to_string(Lights::kMaxLights) +
                             " lights; the later ones are skipped");
                lumieresCoupees = true;
                lights.readLight("none", in);
            }
            debutRecord = true;
        } else if (cle && cleReglage(key)) {
            lireReglage(key, in);
        } else if (cle && ouvreRecord && !cleTerrain(key)) {
            signaler("unknown record \"" + printable(token) + "\"; its values are skipped");
        }
        // Any other token (terrain lines, values of unknown records) is passed over.
    }
}

// A map that names another music than the one playing restarts the sound
// output (and its effects) before starting its own.
void Jeu::changerMusique(const std::string& chemin)
{
    if (gsounds != nullptr && !music.empty()) {
        gsounds->reinitialiser();
        gsounds->loads();
    }
    music = chemin;
    if (gsounds == nullptr)
        return;
    gsounds->addMusic(chemin);
    gsounds->play(chemin);
}

void Jeu::lireReglage(const std::string& cle, TokenReader& in)
{
    auto mauvais = [&](const std::string& quoi) {
        in.report("bad value for \"" + cle + ":\" (" + quoi + "); skipped");
        std::string t;
        const std::string p = in.peek();
        if (!p.empty() && p != "@" && !finitEnDeuxPoints(p))
            in.next(t);
    };
    if (cle == "jumps" || cle == "lighting" || cle == "world") {
        int v = 0;
        if (!in.nextInt(v)) {
            mauvais("a whole number is expected");
            return;
        }
        if (cle == "lighting") {
            if (v != 0 && aldisplay != nullptr && glContextReady())
                aldisplay->activelight(true);
        } else if (cle == "world") {
            if (world != nullptr)
                world->setWorld(v);
        } else if (v < 0) {
            in.report("bad value for \"jumps:\" (" + std::to_string(v) + " is below 0); skipped");
        } else {
            sauts = v;
            if (commandesHeros() != nullptr)
                commandesHeros()->setJumps(static_cast<unsigned>(v));
        }
        return;
    }
    if (cle == "sunpos") {
        double x = 0, y = 0, z = 0;
        if (!in.nextDouble(x) || !in.nextDouble(y) || !in.nextDouble(z)) {
            mauvais("three numbers are expected");
            return;
        }
        skybox.setSoleilPos(Vector3D(x, y, z));
        return;
    }
    std::string valeur;
    if (!MapFile::settingValue(cle, in, valeur))
        return;
    if (cle == "music") {
        if (valeur != music && checkDataPath(valeur, "data/", "map music"))
            changerMusique(valeur);
    } else if (cle == "mode") {
        m_mode = valeur;
    } else {
        MapFile::applySkySetting(cle, valeur, skybox, in, m_meteosCoupees);
    }
}

void Jeu::aplatirLDC(std::size_t index, int& parts)
{
    Objet* ldc = objets[index];
    while (ldc->specificBool(2) && parts < kMaxParts) {
        Objet* part = ldc->getCible();
        if (part == nullptr)
            break;
        objets.push_back(part);
        ldc->specific(nullptr, 1);
        ++parts;
    }
    grille.findAndDeleteObj(ldc);
    objets.erase(objets.begin() + static_cast<std::ptrdiff_t>(index));
    delete ldc;
}

void Jeu::cablerScene(TokenReader& terrain)
{
    Objet* hero = heros();
    if (hero != nullptr)
        repertoire.addId(hero, hero->getId());
    // Numbered objects first, so that an unnumbered one earlier in the list
    // cannot take the number a later line gave its object.
    for (Objet* o : objets)
        if (o->getId() != 0)
            repertoire.addId(o, o->getId());
    for (Objet* o : objets)
        if (o->getId() == 0)
            repertoire.addId(o, 0);

    for (Objet* o : objets) {
        cabler(o);
        if (o->getIdc() != 0)
            o->giveCible(repertoire.getObj(o->getIdc()));
        // Mechanisms look their targets up at each use, so a removed one is never reached.
        const Objet::Genre g = o->getGenre();
        if (g == Objet::Genre::Switch || g == Objet::Genre::Well || g == Objet::Genre::Teleporteur ||
            g == Objet::Genre::TargetMove)
            o->setRep(&repertoire);
        if (o->getType() == "monstre" && o->specificBool(2)) {
            o->setRep(&repertoire);
            o->specific(nullptr, 5);
        }
    }
    for (Objet* o : objets)
        if (o->getType() == "target_move")
            o->specific(nullptr, 2);

    // The respawn point of this map is where its hero line put the hero.
    if (hero != nullptr && commandesHeros() != nullptr)
        commandesHeros()->setDepart(hero->getPos());
    // Music words of switch scripts keep the name of the music playing in step.
    Switch::suivreMusique(&music);
    camera.setCible(hero);
    grille.readCases(terrain, gtext);

    if (hero != nullptr)
        grille.applyMove(hero, false);
    for (std::size_t i = 0; i < objets.size(); ++i)
        grille.applyMove(objets[i], false);
    for (Objet* o : objets)
        grille.addInst(o);
    grille.loadFields();

    if (gtext != nullptr)
        gtext->setLastBind(nullptr);
    compilerStatiques();

    if (glContextReady())
        skybox.initialiser(aldisplay != nullptr ? aldisplay->largeur : 640,
                           aldisplay != nullptr ? aldisplay->hauteur : 480, &lights);
    if (world != nullptr) {
        world->setRep(&repertoire);
        if (m_mode == "adventure") {
            // A map change keeps the record in memory: it is newer than the file.
            if (m_changementCarte)
                world->reappliquer();
            else
                world->loadAll();
            skybox.setTime(world->moment);
        }
        if (hero != nullptr) {
            hero->setVie(world->herosvie);
            if (commandesHeros() != nullptr)
                commandesHeros()->setVieMax(world->herosviemax);
        }
    }
    if (hero != nullptr)
        hero->iniOmbre();
}

void Jeu::compilerStatiques()
{
    if (!glContextReady()) {
        static_list = 0;
        return;
    }
    // The lists of the previous map go with it.
    m_dessin.compiler(objets);
    static_list = m_dessin.liste();
}
