// The game loop: starting and ending a play, one frame's phases in order, the frame
// factor and the timing line, the buffer swap, autosave and the ageing of damage zones.

#include "game/Jeu.h"

#include <GL/gl.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "engine/Aldisplay.h"
#include "engine/FileRendu.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/Settings.h"
#include "characters/HeroControls.h"
#include "game/ScoreUpload.h"
#include "progress/World.h"
#include "mechanisms/Switch.h"
#include "online/Online.h"
#include "platform/Arret.h"
#include "platform/Browser.h"
#include "world/FTypes.h"
#include "world/Objet.h"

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
    m_finMatchVue = false;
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
    m_echecPageScoresDit = false;
    interf.annoncer("", 0);  // a caption of the play before goes with it
    m_continuer = true;
}

bool Jeu::frame()
{
    if (!m_continuer)
        return false;
    phaseEntree();
    // SIGTERM leaves at once: a frame that ran on would first draw a heavy
    // scene whole (seconds for a hostile map's thousands of parts).
    if (arretDemande())
        return false;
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
    // The moves stop where SIGTERM found them; so does the drawing.
    if (arretDemande())
        return false;
    if (HeroControls* commandes = commandesHeros())
        commandes->tracer();
    notices();
    marquer("ApplyMove: %d ms, ", static_cast<int>(GTemps::now() - m_reference));
    // The last frame's picture is shown only now: the renderer filled it in
    // while this frame's rules and moves ran.
    const auto avantDessin = std::chrono::steady_clock::now();
    montrerImage();
    dessiner();
    if (arretDemande())
        return false;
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
    // The whole time of the frame is played, so that play goes at the same
    // pace at any frame rate: a frame longer than one 15 ms step moves the
    // objects in several steps of at most 15 ms (mouvements). Only a stall
    // beyond kPasMax steps (a window dragged, a slow disk) is not made up.
    ft = depuis_last_frame.timePast() / 15.0;
    if (ft > kPasMax)
        ft = kPasMax;
    if (ft < -1)
        ft = -1;
    for (Explosion& e : explosions)
        e.updateTime(ft);
    donnerFt(ft);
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

void Jeu::donnerFt(double f)
{
    for (Objet* o : objets)
        if (o != nullptr)
            o->updateTime(f);
    if (heros() != nullptr)
        heros()->updateTime(f);
    if (multijoueur()) {
        std::lock_guard<std::mutex> lock(online->verrou);
        for (std::size_t i = 1; i < online->playerList.size(); ++i) {
            const int k = online->playerList[i].idObj;
            if (k > 0 && k < static_cast<int>(orvane.size()))
                orvane[static_cast<std::size_t>(k)]->updateTime(f);
        }
    }
}

void Jeu::mouvements()
{
    // No move longer than one 15 ms step: a longer frame moves in equal
    // steps, and the drawing then gets the whole frame factor back.
    const int pas = ft > 1 ? static_cast<int>(std::ceil(ft - 1e-9)) : 1;
    if (pas > 1)
        donnerFt(ft / pas);
    for (int i = 0; i < pas && !arret::demande(); ++i)
        mouvementsPas();
    if (pas > 1)
        donnerFt(ft);
}

void Jeu::mouvementsPas()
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
            if (p.id == -3 || !p.lien.actif() || p.idObj < 0 || p.idObj >= static_cast<int>(orvane.size()))
                continue;
            Objet* copie = orvane[static_cast<std::size_t>(p.idObj)];
            if (copie != nullptr && copie->specificBool(5))
                copie->specific(nullptr, 12);
        }
    }
    // By index: a contact rule may append objects.
    for (std::size_t i = 0; i < objets.size() && !arret::demande(); ++i) {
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

void Jeu::sendScoreOnline(int score)
{
    const std::string adresse = ScoreUpload::adresse(score, timeWin, sizeMap, map);
    // A handful at most: each click starts one, and the screen follows them.
    if (m_pagesScores.size() < 8)
        m_pagesScores.push_back(std::make_unique<OuvertureUrl>(adresse));
    std::cerr << "url: " << adresse << std::endl;
    suivrePageScores();
}

bool Jeu::suivrePageScores()
{
    bool echec = false;
    for (std::size_t i = 0; i < m_pagesScores.size();) {
        const OuvertureUrl::Etat e = m_pagesScores[i]->etat();
        if (e == OuvertureUrl::Etat::EnCours) {
            ++i;
            continue;
        }
        echec = echec || e == OuvertureUrl::Etat::Echec;
        m_pagesScores.erase(m_pagesScores.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (echec && !m_echecPageScoresDit) {
        m_echecPageScoresDit = true;
        std::cerr << "can't open the web browser for the score page" << std::endl;
        interf.annoncer(kAvisPageScores, kDureeAvisPageScores);
    }
    return m_echecPageScoresDit;
}

// ---- Rendering ----------------------------------------------------------------------------------

void Jeu::marquer(const char* format, int ms)
{
    char texte[64];
    std::snprintf(texte, sizeof texte, format, ms);
    m_ligne += texte;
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
    if (glContextReady()) {
        SDL_GL_SwapBuffers();
        filerendu::rattrape();
    }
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
    const bool seconde = maintenant - m_fpsDepuis > 999;
    if (seconde) {
        marquer(", %d FPS.", m_fps);
        interf.m_fps = m_fps;
        m_fps = 0;
        m_fpsDepuis = maintenant;
    }
    m_ligneFinie = m_ligne;
    if (sortieTemps != nullptr) {
        *sortieTemps << m_ligne << '\n';
        // Once a second the line goes out at once: on a pipe the stream
        // would otherwise hold some forty frames' lines, and a game drawing a
        // few frames a second would show none for a minute.
        if (seconde)
            sortieTemps->flush();
    }
    m_ligne.clear();
}
