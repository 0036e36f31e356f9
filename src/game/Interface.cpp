/*
 * Draws the two-dimensional overlay above the scene: life and mana bars, spell icons, counters, an
 * action prompt, a timed announcement and the save icon. initialiser has to run first, since it
 * creates the texts and labels that the rest reaches by fixed index. After that, actualiser moves
 * the labels and keeps the frame's time step, and display paints from the state of the world and
 * from timers. Other code changes what is shown by restarting those timers or activating labels,
 * so an expired message simply stops being drawn.
 */
#include "game/Interface.h"

#include <cstdlib>
#include <iostream>

#include "engine/Aldisplay.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "progress/World.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

const char* const kSaving = "data/textures/signes/saving.png";
const char* const kVie = "data/textures/bonus/vie.png";
const char* const kVieVide = "data/textures/signes/vie_vide.png";
const char* const kMana = "data/textures/bonus/mana.png";
const char* const kManaVide = "data/textures/signes/mana_vide.png";
const char* const kBoutonE = "data/textures/signes/bouton_e.png";
const char* const kRubis = "data/textures/bonus/rubis.png";
const char* const kGoutte = "data/textures/bonus/goutte.png";
const char* const kChampi = "data/textures/bonus/champi.png";
// Before the counts a gate, a well or a character asks for.
const char* const kDemande = "Needed: ";

std::string imageSort(int id) { return "data/textures/spells/" + std::to_string(id) + ".png"; }

} // namespace

Interface::Interface()
{
    tps_depuis_update.reset();
    depuisAction.reset();
    depuisAnnonce.reset();
}

Interface::~Interface() { m_font.clean(); }

// Gives null when no texture store is set, so callers pass the result on without checking the
// store themselves.
Texture* Interface::texture(const std::string& chemin) const
{
    return gtext != nullptr ? gtext->getTexture(chemin) : nullptr;
}

void Interface::initialiser(int largeur, int hauteur, const char* fontpath)
{
    // Once per run, and again when the window (and its GL context) was made anew.
    if (glContextReady() && (!fontload || m_font.generation != Aldisplay::contextGeneration()))
        fontload = m_font.load(fontpath != nullptr ? fontpath : "", 16);
    // Sizes of zero or less fall back to 640 x 480, which keeps the later divisions by width and
    // height away from zero.
    m_largeur = largeur > 0 ? largeur : 640;
    m_hauteur = hauteur > 0 ? hauteur : 480;

    // The texts and labels are created on the first call only. Later calls set up the same objects
    // again, so the "Needed: " prefix is given once.
    if (textes.empty()) {
        textes.resize(3);
        etiquettes.resize(kLabels);
        // Beside the same icons as the player's own counts: the word tells them apart.
        for (unsigned id = 5; id <= 7; ++id)
            etiquettes[id].setPrefixe(kDemande);
    }
    textes[0].ini(m_largeur, m_hauteur, &m_font);
    textes[0].setX(0.1f);
    textes[0].setY(0.9f);

    if (gtext != nullptr) {
        for (const char* p : {kSaving, kVie, kMana, kVieVide, kManaVide, kBoutonE})
            gtext->addTexture(p);
        for (int n = 0; n <= 5; ++n)
            gtext->addTexture(imageSort(n));
    }

    // The prompt goes back to "Open" on each call. A text given earlier through activerAction is
    // replaced.
    textes[1].ini(m_largeur, m_hauteur, &m_font);
    textes[1].setTexte("Open");
    textes[1].setX(0.5f);
    textes[1].setY(0.35f);
    textes[1].m_texture = texture(kBoutonE);

    m_attente.ini(m_largeur, m_hauteur, &m_font);
    m_attente.setContour(0, 0, 0, 255);
    textes[2].ini(m_largeur, m_hauteur, &m_font);
    textes[2].setContour(0, 0, 0, 160);

    iniEtiquettes();
}

// Places the labels by index: 0 to 2 are the gem, drop and mushroom counters, 5 to 7 the counts
// asked for, 3 the frame rate, 4 life, 9 mana, 10 spells, 8 the time and 11 the points. Without a
// loaded font nothing is placed.
void Interface::iniEtiquettes()
{
    if (!fontload)
        return;
    for (Etiquette& e : etiquettes)
        e.ini(m_largeur, m_hauteur, &m_font);
    if (gtext != nullptr)
        for (const char* p : {kRubis, kGoutte, kChampi})
            gtext->addTexture(p);

    // Counters found on the map: from the right edge.
    const char* icones[3] = {kRubis, kGoutte, kChampi};
    const int pas[3] = {1, 4, 4};
    for (unsigned i = 0; i < 3; ++i) {
        Etiquette& e = etiquettes[i];
        e.setTexture(texture(icones[i]));
        e.setX(1.0f);
        e.setY(0.05f * static_cast<float>(i + 1));
        e.setOu(0);
        e.setTimeAdd(pas[i]);
        // Counts asked for by a gate, a well or a character: from the left edge.
        Etiquette& d = etiquettes[i + 5];
        d.setTexture(texture(icones[i]));
        d.setX(0.0f);
        // Same height as the matching counter on the right: 0.05, 0.10 and 0.15 for the three
        // rows.
        d.setY(0.05f * static_cast<float>(i + 1));
        d.setOu(1);
        d.setTimeAdd(pas[i]);
        d.setValeur(0);
        d.setTexte(d.getPrefixe() + "0");
    }

    Etiquette& fps = etiquettes[3];
    fps.setX(0.8f);
    fps.setY(1.0f);
    fps.setOu(2);
    fps.setTimeStay(-1);
    fps.m_forcedessin = true;

    Etiquette& vie = etiquettes[4];
    vie.setTexture(texture(kVie));
    vie.setX(0.12f);
    vie.setY(1.0f);
    vie.setOu(2);
    vie.setTimeStay(-1);

    Etiquette& mana = etiquettes[9];
    mana.setTexture(texture(kMana));
    mana.setX(0.12f);
    mana.setYP(-0.05f);
    mana.setY(0.95f);
    mana.setOu(2);
    mana.setTimeStay(-1);

    Etiquette& sorts = etiquettes[10];
    sorts.setX(0.5f);
    sorts.setY(0.05f);
    sorts.setOu(0);
    sorts.setTimeStay(-1);

    // The mode is read here, so it has to be set before this runs for the time and points labels
    // to get their places. display and afficherTDS test it again on their own.
    if (mode == "challenge") {
        Etiquette& temps = etiquettes[8];
        temps.setX(0.7f);
        temps.setY(0.0f);
        temps.setOu(2);
        temps.setTimeStay(-1);
        temps.m_forcedessin = true;
        Etiquette& points = etiquettes[11];
        points.setX(0.1f);
        points.setY(0.0f);
        points.setYP(0.05f);
        points.setOu(2);
        points.setTimeStay(-1);
        points.m_forcedessin = true;
    }
}

void Interface::actualiser(double f)
{
    // ft still holds the step given to the previous call; the new one is stored at the end, where
    // dessinerSauvegarde will find it.
    for (Etiquette& e : etiquettes)
        e.bouger(ft);
    if (etiquettes.size() > 3)
        etiquettes[3].setTexte("FPS: " + std::to_string(m_fps));
    tracerCompteurs();
    // A change of life, up or down, brings up the life, mana and spell labels together. A change
    // of mana alone does not do so here.
    if (world != nullptr && world->herosvie != lastherosvie) {
        activerEtiquette(4);
        activerEtiquette(9);
        activerEtiquette(10);
        lastherosvie = world->herosvie;
    }
    ft = f;
}

// Shows the turning save icon for about two seconds after a save. The saving flag is raised and
// lowered within one call, so the icon depends on world->montresave being still set and on the age
// of lastsave.
void Interface::dessinerSauvegarde()
{
    if (world == nullptr || textes.empty())
        return;
    world->lastsave.couler();
    const int depuis = world->lastsave.timePast();
    if (world->montresave && depuis <= 1999)
        saving = true;
    else if (world->montresave && depuis > 2000)
        world->montresave = false;
    if (!saving)
        return;
    Texte& t = textes[0];
    t.m_texture = texture(kSaving);
    rotasaving += 10 * ft;
    // Opacity climbs until 1500 ms and then falls at the same rate. The clamp holds it within 0 to
    // 255, whatever the frame time adds.
    alphasaving += depuis <= 1500 ? 10 * ft : -10 * ft;
    alphasaving = std::clamp(alphasaving, 0.0, 255.0);
    t.setRota(static_cast<float>(rotasaving));
    t.setAlpha(static_cast<float>(std::floor(alphasaving)));
    t.setX(0.95f);
    t.setY(0.3f);
    t.draw(255, 255, 255);
    saving = false;
}

// Draws a row of icons with a single label, moved and given a new picture for each one. With
// valeur 3 and maxi 5, icons stand at x = 0.12 to 0.20 in steps of 0.02, the first three full and
// the last two empty. A maximum of zero or less draws nothing.
void Interface::dessinerBarre(unsigned id, int valeur, int maxi, const char* plein, const char* vide)
{
    Etiquette& e = etiquettes[id];
    // A broken save could hold any maximum; a bar wider than the window shows nothing more.
    maxi = std::min(maxi, 60);
    for (int i = 1; i <= maxi; ++i) {
        e.setTexture(texture(i <= valeur ? plein : vide));
        e.setX(static_cast<float>(0.1 + i / 50.0));
        e.dessiner(255, 255, 255);
    }
}

// The tests go from strongest to weakest: a spell not owned is black whatever else holds, a ready
// one is white if selected and grey if not, and one still cooling down is light red if selected
// and pure red if not.
void Interface::couleurSort(bool possede, bool selectionne, int pourcent, int& r, int& g, int& b)
{
    if (!possede) {
        r = g = b = 0;
    } else if (pourcent > 99) {
        r = g = b = selectionne ? 255 : 100;
    } else if (selectionne) {
        r = 250;
        g = 100;
        b = 100;
    } else {
        r = 255;
        g = 0;
        b = 0;
    }
}

// Needs a non-null world, which display checks before calling. Ids run from 0 to the last one, so
// a spell missing in between keeps its place and is drawn black.
void Interface::dessinerSorts()
{
    const std::size_t n = world->spells.size();
    if (n == 0)
        return;
    const double x0 = debutSorts(n);
    // Ids come from the save file; the bar stops at the last picture it may show.
    const int dernier = std::min(world->lastSpellID(), 63);
    Etiquette& e = etiquettes[10];
    for (int id = 0; id <= dernier; ++id) {
        e.setTexture(texture(imageSort(id)));
        e.setX(static_cast<float>(x0 + id / 17.0));
        Spell* s = world->getSpell(id);
        int r, g, b;
        couleurSort(s != nullptr, id == world->selectedSpell, s != nullptr ? s->percentCooldown() : 0, r, g, b);
        e.dessiner(r, g, b);
        // A red icon tinted red shows little: the wait is also written out,
        // so a right click that casts nothing tells why.
        if (s != nullptr && e.getActive())
            dessinerAttente(e.getX() - 0.05, e.getY(), s->resteCooldown());
    }
}

// Rounds up to whole seconds, so a wait never reads 0 while time is left: 1 ms gives "1", 1000
// gives "1" and 1001 gives "2". No wait gives an empty string, which dessinerAttente takes as
// nothing to draw.
std::string Interface::texteAttente(int ms)
{
    if (ms <= 0)
        return std::string();
    return std::to_string(ms / 1000 + (ms % 1000 != 0 ? 1 : 0));
}

void Interface::dessinerAttente(double xIcone, double yIcone, int ms)
{
    const std::string texte = texteAttente(ms);
    if (texte.empty() || !fontload)
        return;
    m_attente.setTexte(texte);
    // Centred over the icon (30 pixels of a 640 x 480 window), just above it.
    const double largeurIcone = 30.0 / 640.0;
    const double largeurTexte = m_largeur > 0 ? m_attente.largeurPixels() / m_largeur : 0;
    // Half of the width left over goes on each side. A text 10 pixels wide in a 640 window leaves
    // 20 of the icon's 30 pixels, so it starts 10 pixels in.
    m_attente.setX(static_cast<float>(xIcone + (largeurIcone - largeurTexte) / 2));
    m_attente.setY(static_cast<float>(yIcone + 34.0 / 480.0));
    m_attente.draw(255, 255, 255);
}

bool Interface::actionVisible() const
{
    // The timer is advanced on a copy because this method is const; the member keeps its own
    // state.
    GTemps t = depuisAction;
    t.couler();
    return t.timePast() < tempsaction;
}

// Depth testing is off while the overlay is drawn so the scene cannot hide it, and is turned on
// again at the end. The early return comes before any GL state is changed.
void Interface::display()
{
    if (etiquettes.size() < kLabels)
        return;  // initialiser has not run
    glDisable(GL_DEPTH_TEST);
    glColor4ub(255, 255, 255, 255);
    dessinerSauvegarde();
    if (world != nullptr) {
        dessinerBarre(4, world->herosvie, world->herosviemax, kVie, kVieVide);
        dessinerBarre(9, world->herosmana, world->herosmanamax, kMana, kManaVide);
        dessinerSorts();
    }
    if (actionVisible())
        textes[1].draw(255, 255, 255);
    dessinerAnnonce();
    for (unsigned i = 0; i < kLabels; ++i) {
        // These three labels serve as brushes for the bars and the spell icons, already drawn
        // above. Drawing them here would repeat the last icon they were left with.
        if (i == 4 || i == 9 || i == 10)
            continue;
        if ((i == 8 || i == 11) && mode != "challenge")
            continue;
        etiquettes[i].dessiner(255, 255, 255);
    }
    glEnable(GL_DEPTH_TEST);
}

// Takes milliseconds, drops the part below a second and treats negative times as zero. 3723000
// gives "Time: 1h2m3s"; the numbers are not padded.
std::string Interface::texteTemps(int t)
{
    const int s = std::max(t, 0) / 1000;
    return "Time: " + std::to_string(s / 3600) + "h" + std::to_string((s % 3600) / 60) + "m" +
           std::to_string(s % 60) + "s";
}

void Interface::setTDS(int t)
{
    // Limits how often the text is rebuilt. The timer is reset only when a refresh happens, so
    // time adds up over the calls that return early; afficherTDS can be called directly to refresh
    // at once.
    tps_depuis_update.couler();
    if (!tps_depuis_update.ecouler(501))
        return;
    tps_depuis_update.reset();
    afficherTDS(t);
}

void Interface::afficherTDS(int t)
{
    if (mode != "challenge" || etiquettes.size() < kLabels)
        return;
    etiquettes[8].setTexte(texteTemps(t));
    if (world != nullptr)
        etiquettes[11].setTexte("Points: " + std::to_string(world->calculScore(t)));
}

void Interface::setFPS(bool on)
{
    affFPS = on;
    if (etiquettes.size() < kLabels)
        return;
    Etiquette& e = etiquettes[3];
    if (on) {
        e.setTimeStay(-1);
        // From the top edge every time, also when it is still leaving.
        e.cacher();
        e.activer();
    } else {
        e.addV(0);
        e.setTimeStay(0);
    }
}

// Restarts the prompt's time, so a new call replaces the text and the duration of the one showing.
// A duration of 0 hides it.
void Interface::activerAction(const std::string& texte, int ms)
{
    depuisAction.reset();
    if (textes.size() > 1)
        textes[1].setTexte(texte);
    tempsaction = ms;
}

void Interface::annoncer(const std::string& texte, int ms)
{
    depuisAnnonce.reset();
    // Kept as a string rather than put in the text object, so it can be set before initialiser has
    // run and be read back by annonce.
    m_annonce = texte;
    tempsAnnonce = ms;
}

std::string Interface::annonce() const
{
    GTemps t = depuisAnnonce;
    t.couler();
    return t.timePast() < tempsAnnonce ? m_annonce : std::string();
}

void Interface::dessinerAnnonce()
{
    GTemps t = depuisAnnonce;
    t.couler();
    const int reste = tempsAnnonce - t.timePast();
    if (reste <= 0 || m_annonce.empty() || textes.size() < 3 || !fontload)
        return;
    Texte& legende = textes[2];
    legende.setTexte(m_annonce);
    legende.setTaille(0.85f);
    // Each line centred on its own would need a text per line; the widest
    // one is centred and the others start where it starts.
    legende.setX(0.5f - legende.largeurPixels() / (2.0f * static_cast<float>(m_largeur)));
    legende.setY(0.82f);
    // Full opacity until the last 500 ms, then a straight fade: with 250 ms left it is 127.5. The
    // outline follows at 0.6 of that, so it fades along with the letters.
    const float opacite = reste >= 500 ? 255.0f : 255.0f * static_cast<float>(reste) / 500.0f;
    legende.setAlpha(opacite);
    legende.setContour(0, 0, 0, static_cast<int>(opacite * 0.6f));
    legende.draw(255, 235, 160);
}

// Like the other label methods taking an id, this ignores one out of range. Before initialiser the
// list is empty, so such calls have no effect.
void Interface::activerEtiquette(unsigned id)
{
    if (id < etiquettes.size())
        etiquettes[id].activer();
}

void Interface::activerEtiquette(unsigned id, int* v)
{
    if (id >= etiquettes.size())
        return;
    etiquettes[id].setValeur(v);
    etiquettes[id].activer();
}

void Interface::desactiverEtiquette(unsigned id, bool now)
{
    if (id < etiquettes.size())
        etiquettes[id].faireRQ(now);
}

void Interface::setValeurEtiquette(unsigned id, int* v)
{
    if (id < etiquettes.size())
        etiquettes[id].setValeur(v);
}

void Interface::setValeurEtiquette(unsigned id, int n)
{
    if (id < etiquettes.size())
        etiquettes[id].setValeur(n);
}

bool Interface::activeEtiquette(unsigned id) const { return id < etiquettes.size() && etiquettes[id].getActive(); }

// Puts the three "Needed: " counts back to 0. The text is rebuilt from the prefix, which has to be
// included because setTexte receives the whole line.
void Interface::reinitialiserEtiquette()
{
    for (unsigned id = 5; id <= 7 && id < etiquettes.size(); ++id) {
        etiquettes[id].reini();
        etiquettes[id].setTexte(etiquettes[id].getPrefixe() + "0");
    }
}

// The path has to match exactly; any other one gets the neutral grey.
void Interface::couleurTeinte(const std::string& path, int& r, int& g, int& b)
{
    if (path == "data/textures/a1.jpg") {
        r = 146;
        g = 211;
        b = 209;
    } else if (path == "data/textures/a2.jpg") {
        r = 20;
        g = 94;
        b = 71;
    } else {
        r = g = b = 155;
    }
}

// Lays a half-transparent tint over the whole window, using a projection in which the window is
// the unit square. The previous matrices are not saved: the projection is rebuilt at the end and
// the modelview is left as identity, so a caller has to set its camera again before drawing more
// of the scene.
void Interface::drawWaterEffect(const std::string& path)
{
    int r, g, b;
    couleurTeinte(path, r, g, b);
    // The corners below run clockwise, which GL takes as a back face by default, so culling would
    // drop the quad.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, 1, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With no texture bound the quad takes the plain colour. The texture store is told as well, so
    // that its record of the last bind agrees with GL.
    glBindTexture(GL_TEXTURE_2D, 0);
    if (gtext != nullptr)
        gtext->setLastBind(nullptr);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4ub(static_cast<GLubyte>(r), static_cast<GLubyte>(g), static_cast<GLubyte>(b), 100);
    glBegin(GL_QUADS);
    glVertex2d(0, 0);
    glVertex2d(0, 1);
    glVertex2d(1, 1);
    glVertex2d(1, 0);
    glEnd();
    glDisable(GL_BLEND);
    glColor4ub(255, 255, 255, 255);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // These values have to agree with the projection used for the scene, or the view would change
    // after the tint is drawn.
    gluPerspective(70, static_cast<double>(m_largeur) / m_hauteur, 0.01, 1000);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
}

void Interface::tracerCompteurs()
{
    // The environment is read once, on the first call; changing the variable later has no effect.
    // Unset, empty or "0" leaves the trace off.
    static const bool actif = [] {
        const char* v = std::getenv("ORVANE_TRACE_HERO");
        return v != nullptr && *v != '\0' && std::string(v) != "0";
    }();
    if (!actif || etiquettes.size() < 3)
        return;
    static const char* const noms[3] = {"gems", "drops", "mushrooms"};
    for (unsigned i = 0; i < 3; ++i) {
        const int n = etiquettes[i].getValeur();
        // A counter is written only while its label is active and its value differs from the last
        // one written, so a steady count does not fill the trace frame after frame.
        if (etiquettes[i].getActive() && n != m_traceCompteurs[i]) {
            m_traceCompteurs[i] = n;
            std::cerr << "hud: " << noms[i] << " " << n << std::endl;
        }
    }
    // The hearts: a blow, a heart picked up, a death and the life a map
    // starts with are each seen on the trace as on the screen.
    if (world != nullptr && world->herosvie != m_traceVie) {
        m_traceVie = world->herosvie;
        std::cerr << "hud: life " << m_traceVie << std::endl;
    }
}
