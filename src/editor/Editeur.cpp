/*
 * Runs one editing session from opening to closing: the scene is loaded around a template object,
 * a brush and a camera, then each pass of the loop handles the waiting events and advances and
 * draws one frame. Key and mouse handlers mostly change the state of the template, the brush or
 * the camera, and the next frame turns that state into movement, placement and drawing. Leaving is
 * a request, carried by m_continuer and para, which the loop may take back when unsaved work is at
 * stake. Short notices to the user are wrapped, timed and drawn last, over the scene and the
 * panel.
 */
#include "editor/Editeur.h"

#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "engine/Aldisplay.h"
#include "engine/DataPath.h"
#include "engine/FileRendu.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "online/Chat.h"
#include "platform/Arret.h"
#include "world/Objet.h"

Editeur::Editeur() = default;

// The objects are freed by the session that made them (fermer).
Editeur::~Editeur() = default;

// The loop ends only when m_continuer is still false after confirmerSortie(), which sets it back
// to true if the user stays. A confirmed exit still draws one last frame before the condition is
// tested again.
void Editeur::jouer()
{
    ouvrir();
    Uint32 tempsPrecedent = SDL_GetTicks();
    Uint32 tempsPrecedentFPS = tempsPrecedent;
    int fps = 0;
    while (m_continuer) {
        evenements();
        // Told to end: unsaved work is not dropped without the user's word.
        if (!m_continuer && !arretDemande())
            confirmerSortie();
        // Ended by the system: no one is there to answer, the work is kept aside.
        if (arretDemande()) {
            // Must come before fermer(), which deletes the objects the recovery text is written
            // from.
            sauverSecours();
            break;
        }
        frame();

        ++fps;
        const Uint32 maintenant = SDL_GetTicks();
        // The difference of two unsigned tick counts stays right even when the counter wraps to
        // zero.
        if (maintenant - tempsPrecedentFPS > 999) {
            std::printf("%d fps\n", fps);
            std::fflush(stdout);
            fps = 0;
            tempsPrecedentFPS = maintenant;
        }
        // Frames are paced to one every 30 ms; a late frame starts the next period.
        const Uint32 t = SDL_GetTicks();
        if (t - tempsPrecedent > 30)
            tempsPrecedent = t;
        else
            SDL_Delay(30 - (t - tempsPrecedent));
    }
    fermer();
}

// Order matters here: the notice is cleared before loadMap(), so that one raised by the loading
// survives, and the reference text for unsaved changes is taken once the scene is in place. With
// no GL context the scene is still loaded, but cursor, skybox and chat are left alone.
void Editeur::ouvrir()
{
    m_gl = glContextReady();
    if (gtext != nullptr && m_gl)
        gtext->loadAll();
    if (m_mode_edit == "map") {
        grille.setMode("editeur");
        grille.setKlm(false);
    } else {
        grille.setKlm(true);
    }
    if (m_gl) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_WM_GrabInput(SDL_GRAB_OFF);
    }

    // fermer() leaves this null, so the delete does something only when a session is opened over
    // one that was not closed.
    delete orvane;
    orvane = new Objet();
    // Kept for confirmerSortie(), which puts para back when the user chooses to stay.
    m_paraEntree = para;
    m_avis.clear();
    // A position far from the map, so that the first frame sees a change and writes the brush's
    // place.
    m_brosseVue = Vector3D(-1e9, -1e9, -1e9);
    loadMap();
    if (m_gl && aldisplay != nullptr)
        skybox.initialiser(aldisplay->largeur, aldisplay->hauteur, &lights);

    orvane->setVitesse(Vector3D(0.3, 0.3, 0.3));
    orvane->setFly(true);
    // The menu's templates use these two pictures; a cache without them gives none.
    orvane->setTexture(gtext != nullptr ? gtext->getTexture("data/textures/blue.jpg") : nullptr);
    orvane->setType("block");
    // With none or one object in the file, the template keeps the position it was created with.
    if (objets.size() > 1)
        orvane->setPos(objets.front()->getPos());

    curcase = Case(1);
    curcase.setTexture(gtext != nullptr ? gtext->getTexture("data/textures/herbe.jpg") : nullptr);
    curcase.pente(-1);
    cur_incr = 0.5;
    lock = false;

    // The brush is handed the addresses of the template and of curcase, so both must outlive its
    // use of them. curcase is a member assigned in place, and the template is detached in fermer()
    // before it is deleted.
    follow.setOb(orvane);
    follow.setCa(&curcase);
    follow.setType("objet");
    curcote = 1;
    follow.setCoteCase(1);
    camera.setCible(orvane);

    iniInterf();
    if (m_gl && chat != nullptr && aldisplay != nullptr)
        chat->activate(aldisplay->largeur, aldisplay->hauteur, "data/fonts/arial.TTF");

    sourisX = sourisY = 0;
    justgrab = false;
    touchebouton = false;
    m_continuer = true;
    // The reference is the text save() would write, not the bytes of the file read.
    m_contenuSauve = contenuFichier();
    std::cerr << "editeur: " << printable(m_chemin) << ".txt, mode " << m_mode_edit << ", " << objets.size()
              << " objects" << std::endl;
}

// The grid and the registry are emptied before the objects go, and the brush and camera let go of
// the template before it is deleted, so none is left with a pointer to freed memory. The list is
// cleared and the template set to null, so a second call deletes nothing twice.
void Editeur::fermer()
{
    grille.delAll();
    repertoire.delAll();
    for (Objet* o : objets)
        delete o;
    objets.clear();
    follow.setOb(nullptr);
    camera.setCible(nullptr);
    delete orvane;
    orvane = nullptr;
    if (m_gl) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_WM_GrabInput(SDL_GRAB_OFF);
    }
}

// Everything down to the brush's move also runs without a window, so moves and placements work the
// same there; only the drawing is skipped.
void Editeur::frame()
{
    for (Bouton& b : interf_editor)
        b.selec = b.click(sourisX, sourisY, "gauche");
    interaction.update();
    // While lock is on, a placement is tried at every frame, before this frame's move of the
    // template and brush.
    if (lock)
        addObj();
    updateTimes();
    if (orvane != nullptr)
        grille.applyMove(orvane, false);
    follow.followMove(pas);
    // Where a placement would go, each time that changes: the user's steps
    // can be followed on the error stream.
    if (follow.getPos() != m_brosseVue) {
        m_brosseVue = follow.getPos();
        std::cerr << "editeur: brush at " << m_brosseVue.X << " " << m_brosseVue.Y << " " << m_brosseVue.Z << std::endl;
    }
    if (!m_gl) {
        dessinerAvis();
        return;
    }
    draw();
    if (dessinerInterface)
        for (Bouton& b : interf_editor)
            b.display();
    // Drawn after the panel so that it stays on top, and also when the panel is hidden.
    dessinerAvis();
    glFlush();
    SDL_GL_SwapBuffers();
    filerendu::rattrape();
}

// Empties the whole queue even after a window close: the events behind it are still handled, and
// jouer() looks at m_continuer only afterwards.
void Editeur::evenements()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_KEYDOWN:
            toucheEnfoncee(e.key.keysym.sym);
            break;
        case SDL_KEYUP:
            // As in the property dialog: a Return let go after a text closed.
            if (e.key.keysym.sym == SDLK_RETURN && chat != nullptr)
                chat->enterUp();
            toucheRelachee(e.key.keysym.sym);
            break;
        case SDL_MOUSEMOTION:
            sourisX = e.motion.x;
            sourisY = e.motion.y;
            if (interaction.appuye())
                camera.onMouseMotion(e.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
            sourisPressee(e.button.button, e.button.x, e.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            sourisRelachee(e.button.button, e.button.x, e.button.y);
            break;
        case SDL_QUIT:
            para = "quitter";
            m_continuer = false;
            break;
        default:
            break;
        }
    }
}

// Does what the motion case of evenements() does, from plain numbers instead of an SDL event.
void Editeur::sourisBougee(int x, int y, int xrel, int yrel)
{
    sourisX = x;
    sourisY = y;
    if (interaction.appuye())
        camera.onMouseMotion(xrel, yrel);
}

void Editeur::sourisPressee(int bouton, int x, int y)
{
    sourisX = x;
    sourisY = y;
    if (bouton != SDL_BUTTON_LEFT)
        return;
    // A press on a button is left for its release to act on. Returning here keeps justgrab false,
    // which is what lets the release reach the panel.
    for (Bouton& b : interf_editor)
        if (b.click(x, y, "gauche"))
            return;
    interaction.clickGauche(true, x, y);
    if (m_gl) {
        SDL_ShowCursor(SDL_DISABLE);
        SDL_WM_GrabInput(SDL_GRAB_ON);
    }
    // Marks a press begun on the scene, so that its release does not also trigger a button lying
    // under the pointer.
    justgrab = true;
}

// A left release is either the end of a press on the scene or a press on the panel. The first
// skips the buttons and may pick an object; the second runs the buttons' actions and never picks
// what lies behind them.
void Editeur::sourisRelachee(int bouton, int x, int y)
{
    sourisX = x;
    sourisY = y;
    switch (bouton) {
    case SDL_BUTTON_LEFT: {
        touchebouton = false;
        if (m_gl) {
            SDL_ShowCursor(SDL_ENABLE);
            SDL_WM_GrabInput(SDL_GRAB_OFF);
        }
        if (justgrab) {
            justgrab = false;
        } else {
            // Every button under the pointer acts, in panel order. Actions may
            // relay the panel out: test by index.
            for (std::size_t i = 0; i < interf_editor.size(); ++i)
                if (interf_editor[i].click(x, y, "gauche")) {
                    touchebouton = true;
                    actionPanneau(i);
                }
        }
        // Read before the release is passed on, to know below whether a press was under way.
        const bool tenu = interaction.appuye();
        interaction.clickGauche(false, x, y);
        // m_continuer is tested because a panel action just run may have ended the session.
        if (!interaction.grab() && interaction.clicked() && m_continuer && !touchebouton)
            pick(x, y);
        else if (tenu && !interaction.clicked())
            std::cerr << "editeur: the press at " << x << " " << y << " was a camera drag, not a click" << std::endl;
        break;
    }
    case SDL_BUTTON_RIGHT:
        addObj();
        break;
    // SDL 1.2 reports each wheel notch as a button press and release; acting on the release alone
    // gives one zoom step a notch.
    case SDL_BUTTON_WHEELUP:
        camera.zoom(0.7);
        break;
    case SDL_BUTTON_WHEELDOWN:
        camera.zoom(-0.7);
        break;
    default:
        break;
    }
}

// Only the six movement keys act on the press: each sets a direction that lasts until
// toucheRelachee() clears it, and frame() applies the move. The other keys act once, on release,
// so holding them does not repeat them.
void Editeur::toucheEnfoncee(int sym)
{
    if (orvane == nullptr)
        return;
    switch (sym) {
    case SDLK_a: orvane->nextGauche(true); break;
    case SDLK_d: orvane->nextDroite(true); break;
    case SDLK_w: orvane->nextHaut(true); break;
    case SDLK_s: orvane->nextBas(true); break;
    case SDLK_e: orvane->nextUp(true); break;
    case SDLK_q: orvane->nextDown(true); break;
    default: break;
    }
}

// Each axis is limited on its own. With a half-size of 0.5 and a step of 0.5, shrinking gives 0,
// raised to 1/64; growing again then gives 0.515625, not 0.5.
void Editeur::tailleModele(Vector3D d)
{
    Vector3D t = orvane->getTaille() + d;
    // A half-size of zero or below would be saved and turn the box inside out in play.
    if (t.X < kTailleMin)
        t.X = kTailleMin;
    if (t.Y < kTailleMin)
        t.Y = kTailleMin;
    if (t.Z < kTailleMin)
        t.Z = kTailleMin;
    orvane->setTaille(t);
}

void Editeur::toucheRelachee(int sym)
{
    if (orvane == nullptr)
        return;
    const bool terrain = follow.getType() == "case";
    switch (sym) {
    // Only asks the loop to end; jouer() puts the question about unsaved changes.
    case SDLK_ESCAPE: m_continuer = false; break;
    case SDLK_SPACE: deleteObj(); break;
    case SDLK_a: orvane->nextGauche(false); break;
    case SDLK_d: orvane->nextDroite(false); break;
    case SDLK_w: orvane->nextHaut(false); break;
    case SDLK_s: orvane->nextBas(false); break;
    case SDLK_e: orvane->nextUp(false); break;
    case SDLK_q: orvane->nextDown(false); break;
    case SDLK_b:
        // curcote is unsigned, so it must stop at 1 rather than be taken below zero.
        if (curcote > 1)
            --curcote;
        follow.setCoteCase(static_cast<int>(curcote));
        break;
    case SDLK_n:
        if (curcote < kCoteMax)
            ++curcote;
        else
            avertir("The brush is at its largest size, " + std::to_string(2 * kCoteMax - 1) + " cells a side.");
        follow.setCoteCase(static_cast<int>(curcote));
        break;
    case SDLK_c:
        pas /= 2;
        if (pas < 1)
            pas = 1;
        break;
    // pas is the number of brush steps per unit: from 1, six presses reach 64, a step of 1/64, and
    // a seventh gives 128, brought back to 64.
    case SDLK_v:
        pas *= 2;
        if (pas > 64)
            pas = 64;
        break;
    case SDLK_f: follow.setDessin(!follow.getDessin()); break;
    case SDLK_g:
        if (m_mode_edit == "map")
            grille.applyTexture(follow.getPos(), orvane->getTaille(), orvane->getTexture());
        break;
    case SDLK_h: tailleModele(Vector3D(-cur_incr, 0, 0)); break;
    case SDLK_j: tailleModele(Vector3D(0, -cur_incr, 0)); break;
    case SDLK_k: tailleModele(Vector3D(0, 0, -cur_incr)); break;
    case SDLK_t:
        // The same two keys raise or lower the ground when the brush holds terrain, and grow the
        // template when it holds an object.
        if (terrain)
            follow.terrainTransform(&grille, 1);
        else
            tailleModele(Vector3D(cur_incr, 0, 0));
        break;
    case SDLK_y:
        if (terrain)
            follow.terrainTransform(&grille, -1);
        else
            tailleModele(Vector3D(0, cur_incr, 0));
        break;
    case SDLK_u: tailleModele(Vector3D(0, 0, cur_incr)); break;
    case SDLK_l: dessinerInterface = !dessinerInterface; break;
    case SDLK_o: {
        // Starts at "no change"; a dialog left without confirming changes nothing.
        const std::optional<Vector3D> v =
            demanderVecteur ? demanderVecteur(Vector3D(1, 1, 1), "scale map")
                            : modifVectorValeur(Vector3D(1, 1, 1), "scale map", 1.0);
        if (v)
            scaleMap(*v);
        break;
    }
    case SDLK_p: {
        const std::optional<Vector3D> v =
            demanderVecteur ? demanderVecteur(Vector3D(0, 0, 0), "translate map")
                            : modifVectorValeur(Vector3D(0, 0, 0), "translate map", 1.0);
        if (v)
            translateMap(*v);
        break;
    }
    case SDLK_r: lock = !lock; break;
    // The two speed keys are not inverses: 0.3 becomes 0.375, then 0.28125.
    case SDLK_x: orvane->setVitesse(orvane->getVit() * 1.25); break;
    case SDLK_z: orvane->setVitesse(orvane->getVit() * 0.75); break;
    case SDLK_KP0: pickHideFace = !pickHideFace; break;
    case SDLK_UP: cur_incr *= 2; break;
    case SDLK_DOWN: cur_incr /= 2; break;
    default: break;
    }
}

bool Editeur::confirmerSortie()
{
    if (!modifie())
        return true;
    std::cerr << "editeur: unsaved changes; save, drop or stay?" << std::endl;
    const ChoixSortie c = demanderSortie ? demanderSortie() : questionSortie();
    // Tested before the answer is looked at, since a dialog cut short by the system holds no real
    // choice.
    if (arret::demande())
        return true;  // the question was cut short; jouer() keeps the work aside
    if (c == ChoixSortie::Jeter) {
        std::cerr << "editeur: changes dropped" << std::endl;
        return true;
    }
    if (c == ChoixSortie::Sauver && save())
        return true;
    // Reached with Sauver only when save() has just failed, as a successful one returned above.
    if (c == ChoixSortie::Sauver)
        avertir("Not saved: " + printable(m_chemin) + ".txt could not be written; the editor stays open.");
    else
        std::cerr << "editeur: stays open" << std::endl;
    // Both are restored because a window close has changed para as well as m_continuer; otherwise
    // a later exit would carry the old command.
    m_continuer = true;
    para = m_paraEntree;
    return false;
}

bool Editeur::arretDemande()
{
    if (!arret::demande())
        return false;
    para = "quitter";
    m_continuer = false;
    return true;
}

// A repeated text is not written again but restarts its time on screen. The comparison goes
// through avis(), which drops an expired message first, so the same text given later counts as
// new.
void Editeur::avertir(const std::string& texte)
{
    // Said once while it is on screen: a key held or a placement per frame
    // does not flood the error stream.
    if (texte != avis())
        std::cerr << "editeur: " << texte << std::endl;
    m_avis = texte;
    m_avisMontre = false;
    m_avisTemps.reset();
    // Cut into lines at blanks, as wide as the window allows (about 14
    // pixels a letter).
    const int largeur = aldisplay != nullptr ? aldisplay->largeur : 640;
    // A 640-pixel window gives 620 / 14 = 44 letters a line; one of 200 would give 12, raised to
    // 20.
    const std::size_t parLigne = static_cast<std::size_t>(std::max(20, (largeur - 20) / 14));
    std::string lignes, ligne;
    std::size_t pos = 0;
    while (pos < texte.size()) {
        std::size_t fin = texte.find(' ', pos);
        if (fin == std::string::npos)
            fin = texte.size();
        const std::string mot = texte.substr(pos, fin - pos);
        // With 44 letters a line, a line of 40 still takes a word of 3 (40 + 1 + 3 = 44), but a
        // word of 4 starts a new one. A word longer than the limit gets a line to itself.
        if (!ligne.empty() && ligne.size() + 1 + mot.size() > parLigne) {
            // The text's line break: the printer drops the letter on each side of "#".
            lignes += ligne + " # ";
            ligne.clear();
        }
        ligne += (ligne.empty() ? "" : " ") + mot;
        pos = fin + 1;
    }
    lignes += ligne;
    // Started afresh so that letters made smaller for an earlier message do not stay small for
    // this one.
    m_boutonAvis = Bouton();
    m_boutonAvis.texte = m_boutonAvis.textefinal = lignes;
    m_boutonAvis.m_x = 0.02;
    m_boutonAvis.m_y = 0.4;
    m_boutonAvis.clicable = false;
    m_boutonAvis.contour = true;
    m_boutonAvis.m_color = Vector3D(255, 170, 40);
}

// Not a plain getter: once the message has been shown, each call moves its clock on and clears it
// when kAvisMs has passed. Before that it is returned with no time counted.
std::string Editeur::avis()
{
    if (m_avis.empty() || !m_avisMontre)
        return m_avis;
    m_avisTemps.couler();
    if (m_avisTemps.ecouler(static_cast<int>(kAvisMs)))
        m_avis.clear();
    return m_avis;
}

void Editeur::dessinerAvis()
{
    if (avis().empty())
        return;
    if (!m_avisMontre) {
        m_avisMontre = true;
        m_avisTemps.reset();
    }
    if (!m_gl)
        return;
    // Laid out at each drawing: a message given while the file loads comes
    // before the panel's font.
    if (!m_font.loaded())
        m_font.load("data/fonts/estre.TTF", 16);
    const int largeur = aldisplay != nullptr ? aldisplay->largeur : 640;
    const int hauteur = aldisplay != nullptr ? aldisplay->hauteur : 480;
    m_boutonAvis.ini(largeur, hauteur, &m_font);
    // The lines cut by a guess of the letters' width may still pass the
    // window's right edge: measured with the font, they are cut again where
    // they would, and a word too wide alone makes the letters smaller.
    const double place = largeur * (1 - m_boutonAvis.m_x) - 12;
    if (m_font.loaded() && place > 0 && m_boutonAvis.largeurTexte() > place) {
        Texte mesure;
        mesure.ini(largeur, hauteur, &m_font);
        std::string lignes, ligne, mot;
        // Cut again from the message itself, not from the button's text, which already holds the
        // "#" breaks of the first guess.
        std::istringstream mots(m_avis);
        double plusLarge = 0;
        while (mots >> mot) {
            const std::string plusLongue = ligne.empty() ? mot : ligne + " " + mot;
            if (!ligne.empty() && mesure.largeurPixels(plusLongue) > place) {
                plusLarge = std::max(plusLarge, static_cast<double>(mesure.largeurPixels(ligne)));
                lignes += ligne + " # ";
                ligne = mot;
            } else {
                ligne = plusLongue;
            }
        }
        // The loop measures a line only when it closes it, so the last one is measured here.
        plusLarge = std::max(plusLarge, static_cast<double>(mesure.largeurPixels(ligne)));
        lignes += ligne;
        m_boutonAvis.texte = m_boutonAvis.textefinal = lignes;
        m_boutonAvis.ini(largeur, hauteur, &m_font);
        // Still too wide only if a single word passes the edge. With 615.2 pixels of room and a
        // word of 769, the letters are scaled by 0.8.
        if (plusLarge > place)
            m_boutonAvis.setTailleTexte(static_cast<float>(place / plusLarge));
    }
    m_boutonAvis.display();
}
