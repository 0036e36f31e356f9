/*
 * Runs the items a hero picks up, from their line in a level to their picture, their taking and
 * their return. The kind held in bonus_type steers nearly all of it: which mesh, rings, ball or
 * sculpture is drawn, how fast the item hovers and what the taker is told. Reading a record sets
 * the kind and its look, display() draws the item and then drives mouver(), and grabBonus() hides
 * it through the taken flag until mouver() brings it back. An item with tempsRespawn at -1 loses
 * its life when taken and stays gone. The editor part steps through the kinds in a fixed cycle and
 * swaps the look along with the word.
 */
#include "objects/Bonus.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <iostream>
#include <sstream>

#include "engine/CMesh.h"
#include "engine/DataPath.h"
#include "engine/Gmodel.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "engine/utils.h"
#include "objects/Panneau.h"

namespace {

constexpr const char* kRollo = "data/textures/rollo.jpg";
constexpr const char* kFire = "data/textures/fire.jpg";

// The editor's cycle of kinds with the mesh each one is shown with.
struct Sorte
{
    const char* nom;
    const char* mesh;
    double echelle;
};

// The order here is the order of the editor's cycle. An empty mesh with scale 0 marks a kind that
// display() builds itself from rings, a ball or a sculpture. The 0.15 of bonus1 is repeated in
// ecrireObj(), so the two must change together.
const Sorte kCycle[] = {
    {"bonus1", "data/models/rubis.obj", 0.15}, {"bonus2", "data/models/goutte.obj", 0.05},
    {"bonus3", "data/models/champi.obj", 0.25}, {"vie", "data/models/vie.obj", 0.1},
    {"mana", "data/models/mana.obj", 0.1},     {"new_vie", "data/models/vie.obj", 0.1},
    {"gauntlet", "", 0},                        {"nova", "", 0},
    {"boost", "", 0},                           {"rockets", "", 0},
    {"fairy", "", 0},
};

// Five slices make the ring a pentagon rather than a smooth circle.
void anneau(GLUquadric* q, double dedans, double dehors) { gluDisk(q, dedans, dehors, 5, 5); }

} // namespace

// The hover starts somewhere in the lower half of its 0.25 to 0.75 range and the heading is
// random, so items placed side by side do not move in step.
Bonus::Bonus() : zplus(myDoubleRand(0.25, 0.5))
{
    m_block = false;
    m_rz = myIntRand(0, 359);
}

// An unknown kind and a kind without a mesh give the same answer: an empty path and scale 0. The
// scale pointer may be null when only the path is wanted.
std::string Bonus::meshDuType(const std::string& kind, double* scale)
{
    for (const Sorte& s : kCycle) {
        if (kind == s.nom) {
            if (scale != nullptr)
                *scale = s.echelle;
            return s.mesh;
        }
    }
    if (scale != nullptr)
        *scale = 0;
    return std::string();
}

std::string Bonus::typeSuivant(const std::string& kind)
{
    const std::size_t n = sizeof kCycle / sizeof kCycle[0];
    // The modulo closes the cycle: after fairy, index 10 of 11, comes (10 + 1) % 11 = 0, which is
    // bonus1. A kind outside the table comes back unchanged, and checkClicks() relies on that to
    // leave a hand-typed word alone.
    for (std::size_t i = 0; i < n; ++i)
        if (kind == kCycle[i].nom)
            return kCycle[(i + 1) % n].nom;
    return kind;
}

// ---- Taking, hover and return ------------------------------------------------------------

void Bonus::grabBonus(Objet* o)
{
    // A second touch before the item has returned, or after its life is spent, gives nothing.
    if (taken || m_vie <= 0)
        return;
    // Without a taker the item still disappears, but nobody is rewarded and needSend is left as it
    // was.
    if (o != nullptr) {
        // Mushrooms are each player's own.
        if (bonus_type != "bonus3")
            needSend = true;
        o->grabBonus(bonus_type, this);
    }
    // With -1 the life goes to 0 and the test at the top refuses every later grab. Otherwise the
    // wait is counted from this moment.
    if (tempsRespawn == -1)
        m_vie = 0;
    else
        respawn.reset();
    taken = true;
}

void Bonus::mouver()
{
    // The direction is set at each limit, not toggled, so a long frame that overshoots cannot trap
    // the item: at 0.80 it keeps going down until it reaches 0.25 or less.
    if (zplus >= 0.75)
        zmouv = false;
    else if (zplus <= 0.25)
        zmouv = true;
    // The gauntlet hovers ten times slower than the other kinds.
    const double pas = bonus_type == "gauntlet" ? ft * 0.001 : ft * 0.01;
    zplus += zmouv ? pas : -pas;

    m_rz += ft * 6;
    // The wrap is at 1440 and not 360 because the rings turn by m_rz / 4: 1440 / 4 is one full
    // turn, so they do not jump. For the parts turned by m_rz itself it is four full turns.
    if (m_rz >= 1440)
        m_rz = 0;

    if (tempsRespawn != -1 && taken) {
        respawn.couler();
        if (respawn.ecouler(tempsRespawn)) {
            respawn.reset();
            taken = false;
        }
    }
}

// Freezing stops more than the hover and the spin: display() then skips mouver(), so the wait of a
// taken item stands still too.
void Bonus::freezMD2(bool f) { anime = !f; }

// ---- Messages ------------------------------------------------------------------------------------

void Bonus::specific(Objet* o, int)
{
    // A null object takes the item away with no reward. Otherwise only the hero with id 1 can take
    // it; other objects and other heroes are ignored.
    if (o == nullptr)
        grabBonus(nullptr);
    else if (o->getGenre() == Genre::Heros && o->getId() == 1)
        grabBonus(o);
}

void Bonus::specific(std::string s, int lequel)
{
    // Only the word changes here; mesh, texture and sculpture stay as they are.
    if (lequel == 1)
        bonus_type = s;
}

bool Bonus::specificBool(int lequel, Objet*)
{
    if (lequel == 1)
        return tempsRespawn != -1;
    if (lequel == 2)
        return taken;
    return false;
}

std::string Bonus::specificString(int, Objet*) { return bonus_type; }

// ---- Drawing --------------------------------------------------------------------------------------

void Bonus::dessinerAnneaux(double tx, bool fermer)
{
    GLUquadric* q = gluNewQuadric();
    if (q == nullptr)
        return;
    if (!fermer) {
        glRotated(m_rz / 4, 0, 1, 0);
        anneau(q, tx / 1.2, tx);
        glRotated(m_rz / 4, 1, 0, 0);
        anneau(q, tx / 1.1, tx);
    } else {
        glColor3ub(155, 255, 0);
        glRotated(m_rz / 4, 0, 1, 0);
        anneau(q, tx / 1.4, tx / 1.2);
        glRotated(m_rz / 4, 1, 0, 0);
        anneau(q, tx / 1.4, tx / 1.2);
    }
    gluDeleteQuadric(q);
}

void Bonus::display()
{
    // A flying item is shown even when it is taken, inactive or set not to be drawn.
    const bool montre = (m_active && m_dessin && !taken) || m_fly;
    if (montre) {
        const double tx = m_taille.X, tz = m_taille.Z;
        const std::string& k = bonus_type;
        const bool anneaux = k == "gauntlet" || k == "nova" || k == "fairy";
        const bool boule = k == "boost" || k == "rockets";
        if (m_select)
            displayBox();
        if (!m_dessin)
            noDessin();

        // The lift depends on the half-height and on what is drawn: for tz = 3 a mesh sits 2 above
        // the position, rings 0.75 and a ball 1.5. The hover comes on top.
        double h = tz / 1.5;
        if (mesh == nullptr && anneaux)
            h = tz / 4;
        else if (mesh == nullptr && boule)
            h = tz / 2;

        glPushMatrix();
        glTranslated(m_position.X, m_position.Y, m_position.Z + h + zplus);
        const auto tourner = [this] {
            glRotated(m_rotation.X, 1, 0, 0);
            glRotated(m_rotation.Y, 0, 1, 0);
            glRotated(m_rotation.Z, 0, 0, 1);
            glRotated(m_rz, 0, 0, 1);
        };
        // The ball is drawn unlit and is not spun by m_rz. It also serves the rockets kind when
        // there is no model store.
        const auto sphereBoost = [this, tx] {
            if (m_texture != nullptr)
                m_texture->bind(false);
            glColor4ub(100, 100, 200, 255);
            glDisable(GL_LIGHTING);
            GLUquadric* q = gluNewQuadric();
            if (q != nullptr) {
                gluQuadricTexture(q, GL_TRUE);
                gluSphere(q, tx / 2, 25, 25);
                gluDeleteQuadric(q);
            }
            glEnable(GL_LIGHTING);
        };

        if (k == "new_vie") {
            tourner();
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_LIGHTING);
            // The rings are flat discs seen from both sides as they turn, so back faces must not
            // be culled.
            glDisable(GL_CULL_FACE);
            glScaled(1.5, 1.5, 1.5);
            glColor3ub(255, 155, 0);
            GLUquadric* q = gluNewQuadric();
            if (q != nullptr) {
                glRotated(m_rz / 4, 1, 0, 0);
                anneau(q, tx / 1.1, tx);
                glRotated(m_rz / 4, 1, 0, 0);
                anneau(q, tx / 1.4, tx / 1.2);
                gluDeleteQuadric(q);
            }
            // Back to white, or the mesh would take the orange of the rings.
            glColor3ub(255, 255, 255);
            glEnable(GL_TEXTURE_2D);
            glEnable(GL_LIGHTING);
            glEnable(GL_CULL_FACE);
            if (mesh != nullptr) {
                // This multiplies with the 1.5 already on the matrix: a scale_mesh of 0.1 is drawn
                // at 0.1 * 1.5 * 1.5 = 0.225.
                glScaled(1.5 * scale_mesh, 1.5 * scale_mesh, 1.5 * scale_mesh);
                mesh->draw();
            }
        } else if (mesh != nullptr) {
            tourner();
            glScaled(scale_mesh, scale_mesh, scale_mesh);
            mesh->draw();
        } else if (anneaux) {
            tourner();
            // The binding survives the glDisable below; the fairy's ball uses it once texturing is
            // switched on again.
            if (k == "fairy" && m_texture != nullptr)
                m_texture->bind(false);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_LIGHTING);
            glDisable(GL_CULL_FACE);
            // Additive blending: the rings and the ball brighten what lies behind them, which
            // gives the glow.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glEnable(GL_BLEND);
            glColor3ub(255, 155, 0);
            dessinerAnneaux(tx, false);
            GLUquadric* q = gluNewQuadric();
            if (q != nullptr) {
                if (k == "fairy") {
                    glEnable(GL_TEXTURE_2D);
                    glColor3ub(200, 100, 20);
                    gluQuadricTexture(q, GL_TRUE);
                    gluSphere(q, tx / 1.2, 5, 5);
                    glDisable(GL_TEXTURE_2D);
                } else {
                    if (k == "gauntlet")
                        glColor3ub(255, 0, 0);
                    else
                        glColor3ub(255, 0, 255);
                    gluSphere(q, tx / 1.2, 5, 5);
                }
                gluDeleteQuadric(q);
            }
            dessinerAnneaux(tx, true);
            glDisable(GL_BLEND);
            glEnable(GL_TEXTURE_2D);
            glEnable(GL_LIGHTING);
            glEnable(GL_CULL_FACE);
        } else if (k == "boost") {
            sphereBoost();
        } else if (k == "rockets") {
            if (models != nullptr) {
                // The spin stands between a turn about y and its reverse, so it acts about a
                // tilted axis. When m_rz is 180 the spin is zero and the outer two cancel out.
                glRotated(-m_rotation.Y, 0, 1, 0);
                glRotated(m_rz - 180, 0, 0, 1);
                glRotated(m_rotation.Y, 0, 1, 0);
                models->drawSculpture("rocket");
            } else {
                sphereBoost();
            }
        }
        glPopMatrix();
        // What is drawn next is not tinted by the item's colours.
        glColor4ub(255, 255, 255, 255);
    }
    if (!m_dessin)
        glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    // Outside the test above on purpose of the count: a taken item is not drawn, yet mouver() must
    // run for it to come back.
    if (anime)
        mouver();
}

// ---- Object record -----------------------------------------------------------------------------------

void Bonus::appliquerType()
{
    if (bonus_type == "rockets") {
        sculpture = "rocket";
    } else if ((bonus_type == "boost" || bonus_type == "fairy") && gtext != nullptr) {
        const char* chemin = bonus_type == "boost" ? kRollo : kFire;
        // The texture has to be added before it can be asked for by its path.
        gtext->addTexture(chemin);
        setTexture(gtext->getTexture(chemin));
    }
}

void Bonus::readObj(TokenReader& in)
{
    // The keys an item takes besides its own; any other is skipped with its value.
    static const char* const communes[] = {"id",  "x",   "y",     "z",     "dx",    "dy",   "dz",
                                           "destination", "crz", "t", "tx", "ty", "tz", "rx",
                                           "ry",  "rz",  "block", "p",     "dessin", "mov", "destr",
                                           "cible", "scale_mesh", "vie"};
    std::string token;
    std::string key;
    // The key handled in each pass is the one read at the end of the pass before. For "respawn: 20
    // @" the first pass has no key and reads "respawn:", the second takes 20 as its value and then
    // reads "@", which ends the loop.
    while (token != "@") {
        std::string v;
        if (key.empty()) {
        } else if (key == "bonus_type") {
            if (lireChemin(in, key, v)) {
                bonus_type = v;
                appliquerType();
            }
        } else if (key == "respawn") {
            lireEntier(in, key, tempsRespawn);
        } else if (key == "m") {
            if (lireChemin(in, key, v) && checkDataPath(v, "data/", in.where()) && models != nullptr) {
                models->addMesh(v);
                // The mesh comes in at scale 1, so a scale_mesh key has to stand after m in the
                // record, the order in which ecrireObj() writes them.
                setMesh(models->getMesh(v), 1);
            }
        } else if (key == "md2") {
            // A path of "0" means no animated model.
            if (lireChemin(in, key, v) && v != "0" && checkDataPath(v, "data/", in.where()) && models != nullptr) {
                models->addMD2(v);
                addMD2(models->getMD2(v), 1);
            }
        } else {
            bool prise = false;
            for (const char* c : communes)
                if (key == c)
                    prise = true;
            if (prise)
                lireCleCommune(in, key);
        }
        if (!in.next(token))
            break;
        key = token.substr(0, token.size() - 1);
    }
    // Every item starts at its own angle.
    m_rz = myIntRand(0, 359);
    alivesince.reset();
}

std::string Bonus::ecrireObj()
{
    std::ostringstream l;
    const auto item = [&l](const char* key, const std::string& value) { l << ' ' << key << ": " << value; };
    // The heading is drawn afresh by the reader: only the rotation is written.
    ecrireEntete(l, m_taille, false);
    // An item does not block unless its line says so.
    if (!m_dessin)
        item("dessin", "0");
    if (m_mov)
        item("mov", "1");
    if (m_block)
        item("block", "1");
    if (m_destructible)
        item("destr", "1");
    if (m_vie != m_vieDefaut)
        item("vie", texteNombre(m_vie));
    // The record is split at blanks and ends at "@", so a path holding either could not be read
    // back and is left out.
    if (mesh != nullptr && mesh->getRepertoire().find_first_of(" \t\r\n@") == std::string::npos)
        item("m", mesh->getRepertoire());
    // A gem is always shown at its own scale.
    const double echelle = bonus_type == "bonus1" ? 0.15 : scale_mesh;
    if (echelle != 1)
        item("scale_mesh", texteNombre(echelle));
    emd2.write(&l);
    if (!destimap.empty() && destimap.find_first_of(" \t\r\n@") == std::string::npos)
        item("destination", destimap);
    ecrireArrivee(l);
    // The kind is one word (the editor's entry may hold blanks).
    const std::string sorte = bonus_type.substr(0, bonus_type.find_first_of(" \t\r\n\v\f@"));
    item("bonus_type", sorte.empty() ? std::string("bonus1") : sorte);
    item("respawn", std::to_string(tempsRespawn));
    return l.str();
}

// ---- Editor panel --------------------------------------------------------------------------------------

void Bonus::setButtons(std::vector<Bouton>* v, bool clear)
{
    if (v == nullptr)
        return;
    if (clear)
        v->clear();
    // These entries are given the addresses of the item's own fields. The base entries are added
    // with clear set to false so that these two stay.
    v->push_back(panneau::texte("bonustype: ", 0.1, 0.35, &bonus_type));
    v->push_back(panneau::entier("tempsRespawn: ", 0.1, 0.15, &tempsRespawn));
    Objet::setButtons(v, false);
}

void Bonus::checkClicks(std::vector<Bouton>* v, unsigned int id)
{
    Objet::checkClicks(v, id);
    if (v == nullptr || id >= v->size())
        return;
    Bouton& b = (*v)[id];
    // The entry is recognised by its label, not by its index, so the label must match the one
    // given in setButtons().
    if (b.texte.find("bonustype: ") == std::string::npos)
        return;
    const std::string suivant = typeSuivant(bonus_type);
    if (suivant == bonus_type)
        return;
    bonus_type = suivant;
    b.texte = "bonustype: ";
    b.addAuTexte(bonus_type, true);
    double echelle = 0;
    const std::string chemin = meshDuType(bonus_type, &echelle);
    // A kind without a mesh must drop the old one, because display() prefers a mesh over rings and
    // balls.
    if (chemin.empty()) {
        mesh = nullptr;
    } else if (models != nullptr) {
        models->addMesh(chemin);
        setMesh(models->getMesh(chemin), echelle);
    }
    if (bonus_type == "boost" && gtext != nullptr) {
        gtext->addTexture(kRollo);
        setTexture(gtext->getTexture(kRollo));
    } else if (bonus_type == "rockets" && models != nullptr) {
        sculpture = "rocket";
    }
}
