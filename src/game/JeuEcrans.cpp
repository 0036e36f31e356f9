// The modal screens of the game: level complete and pause, drawn over the
// frozen scene.
#include "game/Jeu.h"

#include "engine/Aldisplay.h"
#include "engine/Bouton.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/ListFolder.h"
#include "engine/Texture.h"
#include "progress/World.h"
#include "online/Online.h"
#include "platform/Arret.h"
#include "world/Objet.h"
#include "world/Ombre.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {

const char* const kDossierChallenge = "data/maps/challenge/";

std::string onOff(bool v) { return v ? "On" : "Off"; }

} // namespace

std::string Jeu::texteTempsWin(int t)
{
    t = std::max(t, 0);
    const int s = t / 1000;
    return "Time: " + std::to_string(s / 3600) + "h" + std::to_string((s % 3600) / 60) + "m" +
           std::to_string(s % 60) + "s" + std::to_string(t % 1000) + "ms";
}

std::string Jeu::niveauSuivant(const std::string& map, std::vector<std::string> noms)
{
    // Levels are named with a leading number, so the name order is the level order.
    std::sort(noms.begin(), noms.end());
    bool trouve = false;
    for (const std::string& nom : noms) {
        // Only map files: a name ending in ".txt" (not "x.txt.bak").
        if (nom.size() <= 4 || nom.compare(nom.size() - 4, 4, ".txt") != 0)
            continue;
        const std::string chemin = kDossierChallenge + nom.substr(0, nom.size() - 4);
        if (trouve)
            return chemin;
        if (chemin == map)
            trouve = true;
    }
    return "";
}

Bouton Jeu::nouveauBouton(const std::string& texte, double y)
{
    Bouton b;
    b.texte = texte;
    b.m_x = -0.5;
    b.m_y = y;
    b.contour = true;  // readable over whatever scene the screen froze
    const int largeur = aldisplay != nullptr ? aldisplay->largeur : 640;
    const int hauteur = aldisplay != nullptr ? aldisplay->hauteur : 480;
    b.ini(largeur, hauteur, &m_font);
    return b;
}

void Jeu::survol(std::vector<Bouton>& boutons)
{
    for (Bouton& b : boutons)
        b.selec = b.clicable && m_sourisX >= 0 && b.click(m_sourisX, m_sourisY, "");
}

bool Jeu::suivreSouris(const SDL_Event& e)
{
    if (e.type == SDL_MOUSEMOTION) {
        m_sourisX = e.motion.x;
        m_sourisY = e.motion.y;
    } else if (e.type == SDL_MOUSEBUTTONDOWN) {
        m_sourisX = e.button.x;
        m_sourisY = e.button.y;
        return e.button.button == SDL_BUTTON_LEFT;
    }
    return false;
}

void Jeu::figer(bool oui)
{
    if (oui && glContextReady()) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_WM_GrabInput(SDL_GRAB_OFF);
    }
    for (Objet* h : orvane)
        if (h != nullptr)
            h->freezMD2(oui);
    for (Objet* o : objets)
        if (o != nullptr)
            o->freezMD2(oui);
    if (!oui) {
        // Back in play the mouse turns the camera again, also when C had let
        // it go before the screen opened: C then lets it go once more.
        grab = true;
        if (glContextReady()) {
            SDL_ShowCursor(SDL_DISABLE);
            SDL_WM_GrabInput(SDL_GRAB_ON);
        }
    }
}

// One frame of the scene as it stood when the screen opened, with the
// screen's buttons over it. Ends the screen (m_continuer false) when a
// pending map-change fade ends.
void Jeu::dessinerFige(std::vector<Bouton>& boutons)
{
    montrerImage();  // the play's last frame, before the screen draws over it
    const bool gl = glContextReady();
    Objet* hero = heros();
    const Vector3D ici = hero != nullptr ? hero->getPos() : Vector3D();
    if (gl) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(70, 4.0 / 3.0, 0.01, 1000);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glClearColor(0, 0, 0, 0.5f);
        glClear(Aldisplay::kEffacement);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera.look();
        skybox.soleilRender();
        skybox.draw(ici);
        skybox.soleilBlur();
        skybox.meteosDraw(ici);
        lights.shineAll();
        if (static_list != 0)
            glCallList(static_list);
        if (gtext != nullptr)
            gtext->setLastBind(nullptr);
        for (Objet* o : objets)
            if (o->getType() != "eau" && (!o->getStatic() || m_dessin.sorti(o)))
                o->display();
        grille.displayGrille();
        if (hero != nullptr)
            hero->display();
        glDisable(GL_CULL_FACE);
        for (Objet* o : objets)
            if (o->getType() == "eau")
                o->display();
        if (hero != nullptr && hero->getOmbre() != nullptr) {
            hero->getOmbre()->setSol(&grille);
            hero->getOmbre()->display();
        }
        interf.actualiser(ft);
        interf.display();
        for (Bouton& b : boutons)
            b.display();
    }
    dialogue.dessiner();
    if (gl)
        fade.display();

    const bool rqmap = fade.getBut() == "rqmap";
    suivreRemap(600);
    fade.update();
    if (rqmap && fade.endFade()) {
        fade.setBut("");
        m_continuer = false;
    }

    echangerTampons();
    ++m_fps;
    const unsigned maintenant = GTemps::now();
    const bool seconde = maintenant - m_fpsDepuis > 999;
    if (seconde) {
        if (sortieTemps != nullptr)
            *sortieTemps << ", " << m_fps << " FPS.";
        interf.m_fps = m_fps;
        m_fps = 0;
        m_fpsDepuis = maintenant;
    }
    if (sortieTemps != nullptr) {
        *sortieTemps << '\n';
        if (seconde)
            sortieTemps->flush();  // as play's timing line
    }
}

// ---- Level complete ---------------------------------------------------------------------------

std::vector<Bouton> Jeu::pageWin()
{
    const int score = world != nullptr ? world->calculScore(timeWin) : 0;
    std::vector<Bouton> b;
    depuis_start.couler();
    b.push_back(nouveauBouton(texteTempsWin(timeWin), 0.6));
    b.push_back(nouveauBouton("Score: " + std::to_string(score), 0.65));
    for (int i = 0; i < 2; ++i) {
        b[static_cast<std::size_t>(i)].clicable = false;
        b[static_cast<std::size_t>(i)].m_color = Vector3D(200, 200, 200);
    }
    b.push_back(nouveauBouton("Send score online", 0.55));
    b.push_back(nouveauBouton("Next level", 0.5));
    b.push_back(nouveauBouton("Restart", 0.45));
    b.push_back(nouveauBouton("Quit", 0.4));
    return b;
}

void Jeu::win()
{
    para = "ras";
    m_nextmap = niveauSuivant(map, listFolder(kDossierChallenge));

    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        m_continuer = false;  // no window to show the screen in: back to the menu
        return;
    }
    figer(true);
    std::vector<Bouton> boutons = pageWin();
    std::cerr << "level complete: " << timeWin << " ms" << std::endl;
    bool ouvert = true;
    m_continuer = true;  // until the screen closes; cleared by the end of a pending map-change fade
    while (ouvert) {
        if (arret::demande()) {
            para = "quitter";  // the system ends the program (SIGTERM)
            break;
        }
        while (ouvert && SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                para = "quitter";
                ouvert = false;
            } else if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) {
                // On the release, as play opens the screen: the press that
                // closes it is then not followed by a release that would
                // reach play (or the menu) and act there again.
                para = "ras";
                ouvert = false;
            } else if (suivreSouris(event)) {
                for (Bouton& b : boutons) {
                    if (!ouvert || !b.click(event.button.x, event.button.y, "gauche"))
                        continue;
                    if (b.texte == "Send score online") {
                        sendScoreOnline(world != nullptr ? world->calculScore(timeWin) : 0);
                    } else if (b.texte == "Next level") {
                        if (!m_nextmap.empty())
                            para = "restart";
                        ouvert = false;
                    } else if (b.texte == "Restart") {
                        m_nextmap = map;
                        para = "restart";
                        ouvert = false;
                    } else if (b.texte == "Quit") {
                        m_nextmap.clear();
                        para = "ras";
                        ouvert = false;
                    }
                }
            }
        }
        if (!ouvert)
            break;
        suivrePageScores();
        survol(boutons);
        dessinerFige(boutons);
        if (!m_continuer)
            ouvert = false;  // a map-change fade ended: the play ends
    }
    m_continuer = false;  // every way out ends the play
    figer(false);
}

// ---- Pause --------------------------------------------------------------------------------------

// The host ends the match as a reached objective does: play goes on, frozen,
// and the game loop leaves for the lobby once the objective's delay is over.
void Jeu::retourLobby()
{
    if (online == nullptr)
        return;
    std::lock_guard<std::mutex> lock(online->verrou);
    online->objectf.finishedSince.reset();
    online->objectf.status = 2;
    online->objectf.nextMap.clear();
    online->objToSend.clear();
    online->objRecus.clear();
}

std::vector<Bouton> Jeu::pagePause(bool options)
{
    std::cerr << "pause: page " << (options ? "options" : "main") << std::endl;
    std::vector<Bouton> b;
    if (options) {
        const bool son = gsounds != nullptr && gsounds->on;
        const bool musique = gsounds != nullptr && gsounds->music;
        b.push_back(nouveauBouton("Sound: " + onOff(son), 0.55));
        b.push_back(nouveauBouton("Music: " + onOff(musique), 0.5));
        b.push_back(nouveauBouton("Back", 0.45));
        return b;
    }
    b.push_back(nouveauBouton("Resume", 0.55));
    b.push_back(nouveauBouton("Options", 0.5));
    if (m_mode == "challenge")
        b.push_back(nouveauBouton("Restart", 0.45));
    if (online != nullptr && online->active() && online->serv())
        b.push_back(nouveauBouton("Return to Lobby", 0.4));
    else
        b.push_back(nouveauBouton("Quit game", 0.4));
    return b;
}

void Jeu::pause()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;  // no window: nothing to pause on
    figer(true);
    std::vector<Bouton> boutons = pagePause(false);
    bool ouvert = true;
    while (ouvert && m_continuer) {
        if (arret::demande()) {
            m_continuer = false;  // the system ends the program (SIGTERM)
            para = "quitter";
            break;
        }
        while (ouvert && SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                m_continuer = false;
                para = "quitter";
                ouvert = false;
            } else if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) {
                // On the release, as play opens the screen: the press that
                // closes it is then not followed by a release that would
                // reach play (or the menu) and act there again.
                para = "ras";
                ouvert = false;
            } else if (suivreSouris(event)) {
                // A page change replaces the list: the rest of it is not tested.
                for (std::size_t i = 0; ouvert && i < boutons.size(); ++i) {
                    Bouton& b = boutons[i];
                    if (!b.click(event.button.x, event.button.y, "gauche"))
                        continue;
                    const std::string texte = b.texte;
                    if (texte == "Resume") {
                        ouvert = false;
                    } else if (texte == "Restart") {
                        m_nextmap = map;
                        para = "restart";
                        m_continuer = false;
                        ouvert = false;
                    } else if (texte == "Back") {
                        boutons = pagePause(false);
                        break;
                    } else if (texte == "Options") {
                        boutons = pagePause(true);
                        break;
                    } else if (texte.find("Sound: ") != std::string::npos) {
                        if (gsounds != nullptr)
                            gsounds->basculerSon();
                        b = nouveauBouton("Sound: " + onOff(gsounds != nullptr && gsounds->on), b.m_y);
                    } else if (texte.find("Music: ") != std::string::npos) {
                        if (gsounds != nullptr)
                            gsounds->basculerMusique();
                        b = nouveauBouton("Music: " + onOff(gsounds != nullptr && gsounds->music), b.m_y);
                    } else if (texte == "Quit game") {
                        para = "ras";
                        m_continuer = false;
                        ouvert = false;
                    } else if (texte == "Return to Lobby") {
                        retourLobby();
                        ouvert = false;
                    }
                }
            }
        }
        if (!ouvert)
            break;
        survol(boutons);
        if (world != nullptr) {
            interf.activerEtiquette(0, &world->atotal);
            interf.activerEtiquette(1, &world->btotal);
            interf.activerEtiquette(2, &world->ctotal);
        }
        interf.activerEtiquette(4);
        dessinerFige(boutons);
    }
    std::cerr << "pause: closed" << std::endl;
    figer(false);
    for (unsigned id = 0; id < 3; ++id)
        interf.desactiverEtiquette(id, true);
    if (world != nullptr) {
        int* compte[3] = {&world->a, &world->b, &world->c};
        for (unsigned id = 0; id < 3; ++id) {
            interf.setValeurEtiquette(id, compte[id]);
            interf.setValeurEtiquette(id, *compte[id]);
        }
    }
}
