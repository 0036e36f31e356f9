#include "game/Dialogue.h"

#include "engine/Aldisplay.h"
#include "engine/DataPath.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "world/Camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <sstream>

namespace {

const char* const kBoite = "data/textures/signes/dialog.png";

// The box, in units of a 640 x 480 window (scaled with the window): its size,
// and how far its text keeps from its edge (its picture's frame is 8 wide).
constexpr double kBoiteLargeur = 520;
constexpr double kBoiteHauteur = 130;
constexpr double kBoiteMarge = 14;
// The box's four lines are broken from the text's first characters only:
// more than it could show, as the printer draws at most 255 characters of a
// line however many a line holds.
constexpr std::size_t kBoiteCaracteres = 1 << 16;
// A caption keeps this fraction of the window's width clear on either side.
constexpr double kLegendeMarge = 0.02;

bool lireEntier(TokenReader& in, const std::string& cle, int& v)
{
    if (in.nextInt(v))
        return true;
    in.report("\"" + cle + ":\" needs a whole number, got \"" + printable(in.peek()) + "\"; value skipped");
    return false;
}

bool lireReel(TokenReader& in, const std::string& cle, double& v)
{
    if (in.nextDouble(v))
        return true;
    in.report("\"" + cle + ":\" needs a number, got \"" + printable(in.peek()) + "\"; value skipped");
    return false;
}

void lireVecteur(TokenReader& in, const std::string& cle, Vector3D& v)
{
    double x, y, z;
    if (lireReel(in, cle, x) && lireReel(in, cle, y) && lireReel(in, cle, z))
        v = Vector3D(x, y, z);
}

// The text as far as the printer can show it: its first maxLignes lines
// ("#" ends a line and the character after it belongs to none), each cut
// at the characters the printer draws of a line. coupe tells whether a
// line was left out.
std::string borner(const std::string& texte, std::size_t maxLignes, bool& coupe)
{
    coupe = false;
    std::string out;
    std::size_t lignes = 1, dansLigne = 0;
    bool saute = false;
    for (char c : texte) {
        if (saute) {
            out += c;
            saute = false;
        } else if (c == '#') {
            if (++lignes > maxLignes) {
                coupe = true;
                break;
            }
            out += c;
            saute = true;
            dansLigne = 0;
        } else if (dansLigne < freetype::kCaracteresImprimes) {
            out += c;
            ++dansLigne;
        }
    }
    return out;
}

// One line as the printer would show it, broken into lines no wider than
// place window pixels (measured with the font's advances): after the last
// blank that keeps a line narrow enough, or between two glyphs where a word
// alone is wider; the blanks at a break are left out. A line also ends at the
// characters the printer draws of one. At most maxLignes + 1 lines are made,
// so a text of any length costs what it shows.
std::vector<std::string> plier(const Texte& mesure, const std::string& ligne, float place, std::size_t maxLignes)
{
    std::vector<std::string> out;
    std::string cur;
    float large = 0;
    std::size_t blanc = std::string::npos;  // in cur, the last blank after a glyph
    bool coupee = false;                    // cur starts after a break
    const auto finir = [&out](std::string l) {
        const std::size_t fin = l.find_last_not_of(' ');
        l.resize(fin == std::string::npos ? 0 : fin + 1);
        out.push_back(std::move(l));
    };
    for (char c : ligne) {
        if (out.size() > maxLignes)
            return out;
        if (std::isspace(static_cast<unsigned char>(c)))
            c = ' ';
        if (c == ' ' && cur.empty() && coupee)
            continue;
        const float a = mesure.avancePixels(c);
        if (!cur.empty() && (large + a > place || cur.size() + 1 >= freetype::kCaracteresImprimes)) {
            coupee = true;
            if (c == ' ') {
                finir(cur);
                cur.clear();
                large = 0;
                blanc = std::string::npos;
                continue;
            }
            std::string suite;
            if (blanc != std::string::npos) {
                // The word begun after the last blank goes on the next line
                // (it holds no blank), unless it still leaves no room for c.
                const std::size_t mot = cur.find_first_not_of(' ', blanc);
                if (mot != std::string::npos)
                    suite = cur.substr(mot);
                cur.resize(blanc);
            }
            finir(cur);
            large = 0;
            for (char d : suite)
                large += mesure.avancePixels(d);
            if (!suite.empty() && (large + a > place || suite.size() + 1 >= freetype::kCaracteresImprimes)) {
                if (out.size() > maxLignes)
                    return out;
                finir(suite);
                suite.clear();
                large = 0;
            }
            cur = std::move(suite);
            blanc = std::string::npos;
        }
        if (c == ' ' && !cur.empty() && cur.back() != ' ')
            blanc = cur.size();
        cur += c;
        large += a;
    }
    if (!cur.empty() || out.empty())
        finir(cur);
    return out;
}

// The picture's fade per letter's time (see updateTxt): vittxt > 0.
double pasParLettre(int vittxt)
{
    return vittxt / (15.0 * std::ceil(vittxt / 15.0));
}

} // namespace

Dialogue::Dialogue()
{
    actualisation.reset();
    actualisation.setTimePast(1000);
    newlettre.reset();
    avantlimage.reset();
}

Dialogue::~Dialogue() { m_font.clean(); }

std::string Dialogue::cheminScript(const std::string& map)
{
    const std::size_t slash = map.find_last_of('/');
    const std::string nom = slash == std::string::npos ? map : map.substr(slash + 1);
    return "data/dialogs/" + nom + "_dialog.txt";
}

void Dialogue::initialiser(int largeur, int hauteur, const char* fontpath)
{
    m_largeur = largeur > 0 ? largeur : 640;
    m_hauteur = hauteur > 0 ? hauteur : 480;
    load = false;
    cur_instr = -1;
    textes.clear();
    instructions.clear();
    m_map.clear();
    m_info.clear();
    tendence = 0;
    m_alpha = 0;
    actualisation.setTimePast(1000);  // the first step of a map is never held back
    if (glContextReady() && (!fontload || m_font.generation != Aldisplay::contextGeneration()))
        fontload = m_font.load(fontpath != nullptr ? fontpath : "", 16);
}

std::vector<instruction> Dialogue::lireScript(TokenReader& in)
{
    std::vector<instruction> pas;
    bool tropDePas = false;
    std::string jeton;
    while (in.next(jeton)) {
        if (jeton.size() < 2)
            continue;
        const std::string cle = jeton.substr(0, jeton.size() - 1);
        if (cle == "id") {
            if (pas.size() >= kMaxSteps) {
                if (!tropDePas)
                    in.report("more than " + std::to_string(kMaxSteps) + " steps; the rest of the script is ignored");
                tropDePas = true;
                break;
            }
            pas.emplace_back();
            int v;
            if (lireEntier(in, cle, v))
                pas.back().id = v;
            continue;
        }
        if (pas.empty())
            continue;  // keys before the first step mean nothing
        instruction& s = pas.back();
        int* entier = nullptr;
        double* reel = nullptr;
        Vector3D* vecteur = nullptr;
        std::string* texte = nullptr;
        if (cle == "texte") texte = &s.texte;
        else if (cle == "destimap") texte = &s.destimap;
        else if (cle == "colortp") texte = &s.colortp;
        else if (cle == "wait") entier = &s.wait;
        else if (cle == "imagewait") entier = &s.imagewait;
        else if (cle == "vittxt") entier = &s.vittxt;
        else if (cle == "to") entier = &s.to;
        else if (cle == "color") entier = &s.color;
        else if (cle == "tp") entier = &s.tp;
        else if (cle == "tpspeed") entier = &s.tpspeed;
        else if (cle == "format") entier = &s.format;
        else if (cle == "camtime") entier = &s.camtime;
        else if (cle == "tpx") reel = &s.tpx;
        else if (cle == "tpy") reel = &s.tpy;
        else if (cle == "tpz") reel = &s.tpz;
        else if (cle == "tprota") reel = &s.tprota;
        else if (cle == "campos") vecteur = &s.campos;
        else if (cle == "camdir") vecteur = &s.camdir;
        else if (cle == "camcible") vecteur = &s.camcible;
        if (texte != nullptr) {
            // The quote comes right after the key and one blank; a value that is
            // not written so is empty, and reading goes on from there.
            if (!in.nextQuotedAfterOne(*texte))
                in.report("\"" + cle + ":\" is not followed by one blank and a quoted text; its value is empty");
        } else if (entier != nullptr) {
            int v;
            if (lireEntier(in, cle, v)) {
                // The fade of a map change divides by its speed.
                if (entier == &s.tpspeed && v < 1) {
                    in.report("\"tpspeed:\" " + std::to_string(v) + " is below 1; 1 used");
                    v = 1;
                }
                *entier = v;
            }
        } else if (reel != nullptr) {
            double v;
            if (lireReel(in, cle, v))
                *reel = v;
        } else if (vecteur != nullptr) {
            lireVecteur(in, cle, *vecteur);
        }
    }
    return pas;
}

void Dialogue::loadDialogue()
{
    instructions.clear();
    m_coupes.clear();
    textes.clear();
    const std::string chemin = cheminScript(m_map);
    std::cerr << "Chargement du dialogue " << printable(chemin) << std::endl;
    TokenReader in;
    if (!checkDataPath(chemin, "data/dialogs/", "dialogue") || !in.open(chemin)) {
        std::cerr << "can't open file (dialogue) " << printable(chemin, 200) << std::endl;
        return;
    }
    instructions = lireScript(in);
    m_coupes.assign(instructions.size(), false);
    std::cerr << "Fin du chargement du dialogue!" << std::endl;
    load = true;
}

void Dialogue::placer(Texte& t, int format) const
{
    if (format == 0) {
        t.setX(0.2f);
        t.setY(m_boiteY);
        t.setTaille(m_boiteTaille);
    } else if (format == 1) {
        t.setX(m_legendeX);
        t.setY(0.75f);
    }
}

void Dialogue::signalerCoupe(std::size_t lignes, const char* ou)
{
    const std::size_t pas = static_cast<std::size_t>(cur_instr);
    if (pas < m_coupes.size() && m_coupes[pas])
        return;
    if (pas < m_coupes.size())
        m_coupes[pas] = true;
    std::cerr << printable(cheminScript(m_map)) << ": step " << cur_instr << "'s text is longer than " << ou
              << " shows; only its first " << lignes << " lines are shown" << std::endl;
}

// A box step's text starts at (0.2, 0.2) of the window. A line that would
// pass the box's right edge is broken at blanks; the text is raised where its
// last line would reach the box's frame below (the box holds four lines), and
// made smaller only where one word alone is wider than the box. The lines
// past the fourth are left out (and the step is reported), so that a text of
// any length is broken only as far as it shows and draws what a short one
// draws. Without a loaded font nothing can be measured and the text stays as
// it is written, as far as the window could show it.
void Dialogue::mettreEnBoite(const std::string& texte)
{
    m_boiteY = 0.2f;
    m_boiteTaille = 1;
    Texte mesure;
    mesure.ini(m_largeur, m_hauteur, &m_font);
    if (!m_font.loaded() || m_largeur <= 0 || m_hauteur <= 0) {
        bool coupe = false;
        m_affiche = borner(texte, static_cast<std::size_t>(std::ceil(0.2 / Texte::kInterligne)) + 2, coupe);
        return;
    }
    const double W = m_largeur, H = m_hauteur;
    const double bord = std::floor(0.07 * W);
    const double place = bord + (kBoiteLargeur - kBoiteMarge) * W / 640 - 0.2 * W;
    const double bas = std::floor(0.04 * H) + kBoiteMarge * H / 480;
    const double haut = std::floor(0.04 * H) + (kBoiteHauteur - kBoiteMarge) * H / 480;
    // From the highest the first line may stand to the lowest the last may.
    const double hauteurLignes = haut - mesure.monteePixels() - (bas + mesure.descentePixels());
    const std::size_t tient =
        1 + static_cast<std::size_t>(std::max(0.0, std::floor(hauteurLignes / (Texte::kInterligne * H) + 1e-9)));

    std::vector<std::string> lignes;
    const std::string debut = texte.size() > kBoiteCaracteres ? texte.substr(0, kBoiteCaracteres) : texte;
    for (const std::string& source : Texte::lignes(debut + " ", tient + 1)) {
        std::istringstream mots(source);
        std::string ligne, mot;
        while (lignes.size() <= tient && mots >> mot) {
            const std::string plusLongue = ligne.empty() ? mot : ligne + " " + mot;
            if (!ligne.empty() && mesure.largeurPixels(plusLongue) > place) {
                lignes.push_back(ligne);
                ligne = mot;
            } else {
                ligne = plusLongue;
            }
        }
        lignes.push_back(ligne);
        if (lignes.size() > tient)
            break;
    }
    if (lignes.size() > tient) {
        lignes.resize(tient);
        signalerCoupe(tient, "the box");
    }
    // The printer draws so much of a line (a word wider than the box).
    for (std::string& ligne : lignes)
        if (ligne.size() > freetype::kCaracteresImprimes)
            ligne.resize(freetype::kCaracteresImprimes);
    m_affiche.clear();
    double plusLarge = 0;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        m_affiche += (i == 0 ? "" : " # ") + lignes[i];
        plusLarge = std::max(plusLarge, static_cast<double>(mesure.largeurPixels(lignes[i])));
    }
    if (plusLarge > place && plusLarge > 0)
        m_boiteTaille = static_cast<float>(place / plusLarge);
    mesure.setTaille(m_boiteTaille);

    double premiere = 0.2 * H;
    const double derniere = premiere - static_cast<double>(lignes.size() - 1) * Texte::kInterligne * H;
    if (derniere - mesure.descentePixels() < bas)
        premiere += bas - (derniere - mesure.descentePixels());
    premiere = std::min(premiere, haut - mesure.monteePixels());
    m_boiteY = static_cast<float>(premiere / H);
}

// A caption stands near the top of the window, its widest line centred.
// A line that would pass the window's sides is broken (see plier) and the
// caption keeps the lines whose glyphs stay inside the window, the step
// being reported when some are left out. The layout is made once, when the
// step starts: its text does not move while it is typed. Without a loaded
// font nothing can be measured and the text stays as it is written, as far
// as the window could show it.
void Dialogue::mettreEnLegende(const std::string& texte)
{
    constexpr double y = 0.75;
    m_legendeX = 0.4f;
    if (!m_font.loaded() || m_largeur <= 0 || m_hauteur <= 0) {
        const std::size_t tient = static_cast<std::size_t>(std::ceil(y / Texte::kInterligne)) + 2;
        bool coupe = false;
        m_affiche = borner(texte, tient, coupe);
        if (coupe)
            signalerCoupe(tient, "the window");
        return;
    }
    Texte mesure;
    mesure.ini(m_largeur, m_hauteur, &m_font);
    const double W = m_largeur, H = m_hauteur;
    const float place = static_cast<float>((1 - 2 * kLegendeMarge) * W);
    const std::size_t tient =
        1 + static_cast<std::size_t>(
                std::max(0.0, std::floor((y * H - mesure.descentePixels()) / (Texte::kInterligne * H) + 1e-9)));

    std::vector<std::string> lignes;
    const std::string debut = texte.size() > kBoiteCaracteres ? texte.substr(0, kBoiteCaracteres) : texte;
    for (const std::string& source : Texte::lignes(debut + " ", tient + 1)) {
        // What the printer shows of it: all but its last character.
        const std::string vue = source.substr(0, source.empty() ? 0 : source.size() - 1);
        const bool simple = vue.size() < freetype::kCaracteresImprimes &&
                            std::none_of(vue.begin(), vue.end(), [](char c) { return c == '\n'; });
        if (simple && mesure.largeurPixels(vue) <= place) {
            lignes.push_back(vue);
        } else {
            for (std::string& l : plier(mesure, vue, place, tient - std::min(tient, lignes.size())))
                lignes.push_back(std::move(l));
        }
        if (lignes.size() > tient)
            break;
    }
    if (lignes.size() > tient) {
        lignes.resize(tient);
        signalerCoupe(tient, "the window");
    }
    m_affiche.clear();
    float large = 0;
    for (std::size_t i = 0; i < lignes.size(); ++i) {
        m_affiche += (i == 0 ? "" : " # ") + lignes[i];
        large = std::max(large, mesure.largeurPixels(lignes[i]));
    }
    m_legendeX = static_cast<float>(std::max(kLegendeMarge, 0.5 - large / (2 * W)));
}

void Dialogue::commencerDialogue(int id)
{
    m_etape = id;
    ++m_debuts;
    if (!load)
        loadDialogue();
    const int n = static_cast<int>(instructions.size());
    if (id == cur_instr && id >= 0 && id < n) {
        instructions[static_cast<std::size_t>(id)].temps.reset();
        return;
    }
    actualisation.couler();
    if (!actualisation.ecouler(300) || id < 0 || id >= n)
        return;
    actualisation.reset();
    cur_instr = id;
    instruction& s = instructions[static_cast<std::size_t>(id)];
    s.temps.reset();

    if (s.format == 0) {
        mettreEnBoite(s.texte);
    } else if (s.format == 1) {
        mettreEnLegende(s.texte);
    } else {
        // A text without a box runs down from the bottom edge: what lies
        // below the window is left out.
        const std::size_t tient = 2;
        bool coupe = false;
        m_affiche = borner(s.texte, tient, coupe);
        if (coupe && s.format != 2)
            signalerCoupe(tient, "the window");
    }
    textes.clear();
    textes.emplace_back();
    Texte& t = textes.back();
    t.setTexte(s.vittxt != 0 ? "" : m_affiche);
    t.ini(m_largeur, m_hauteur, &m_font);

    if (s.format == 0) {
        if (gtext != nullptr && (m_texture == nullptr || m_texture->getChemin() != kBoite))
            m_texture = gtext->getTexture(kBoite);
        placer(t, 0);
    } else if (s.format == 1) {
        placer(t, 1);
    } else if (s.format == 2) {
        if (gtext != nullptr) {
            m_texture = nullptr;
            if (checkDataPath(s.texte, "data/", "dialogue picture")) {
                gtext->addTexture(s.texte);
                m_texture = gtext->getTexture(s.texte);
            }
        }
        // The first step has no step before it: its picture is always new.
        if (id == 0 || instructions[static_cast<std::size_t>(id - 1)].texte != s.texte)
            m_alpha = 0;
    }
    tendence = 1;
    newlettre.reset();
    avantlimage.reset();
    std::cerr << "dialogue actualisé" << std::endl;

    if (cam != nullptr && s.camtime > 0) {
        // The camera keeps its scripted view only when the next step of the file moves it again.
        const bool suivanteCamera = id + 1 < n && instructions[static_cast<std::size_t>(id + 1)].cameraReglee();
        std::cerr << "new quest... " << std::endl;
        s.campos.write("campos instr");
        cam->getPos().write("campos instr");
        cam->newQuest(s.campos, s.camcible, s.camtime, true, !suivanteCamera, s.camdir);
        s.campos.write("campos instr apres");
        cam->getPos().write("campos instr apres");
    }
}

void Dialogue::updateTxt()
{
    if (textes.empty() || cur_instr < 0 || cur_instr >= static_cast<int>(instructions.size()))
        return;
    const instruction& s = instructions[static_cast<std::size_t>(cur_instr)];
    newlettre.couler();
    if (!newlettre.ecouler(s.vittxt))
        return;
    // A tick types the letters due since the last one: a frame longer than a
    // letter's time loses none, and the text takes the same time at any frame
    // rate. The picture fades by one step of a 15 ms frame per tick where
    // frames last 15 ms, that is once every ceil(vittxt / 15) such frames, and
    // keeps that pace in game time at any frame length: each letter's time
    // gives vittxt / (15 ceil(vittxt / 15)) of a step. Typed at once, it fades
    // by the frame factor on every frame.
    const int ecoule = std::max(0, newlettre.timePast());
    const int lettres = s.vittxt > 0 ? ecoule / s.vittxt : 1;
    const double pas = s.vittxt > 0 ? lettres * pasParLettre(s.vittxt) : ft;
    Texte& t = textes.front();
    const std::size_t montres = static_cast<std::size_t>(std::max(t.getSize(), 0));
    if (montres < m_affiche.size())
        t.setTexte(m_affiche.substr(0, std::min(m_affiche.size(), montres + static_cast<std::size_t>(lettres))));
    placer(t, s.format);
    if (s.format == 2) {
        const std::size_t suivante = static_cast<std::size_t>(cur_instr) + 1;
        if (suivante >= instructions.size() || instructions[suivante].texte != s.texte) {
            m_alpha = std::max(0.0, m_alpha - pas);
        } else {
            avantlimage.couler();
            if (avantlimage.ecouler(s.imagewait))
                m_alpha = std::min(255.0, m_alpha + pas);
        }
    }
    if (s.vittxt > 0)
        newlettre.setTimePast(ecoule % s.vittxt);
    else
        newlettre.reset();
}

void Dialogue::update()
{
    for (instruction& s : instructions)
        s.temps.couler();
    updateTxt();
    if (cur_instr < 0 || cur_instr >= static_cast<int>(instructions.size()))
        return;
    const instruction& s = instructions[static_cast<std::size_t>(cur_instr)];
    if (!s.temps.ecouler(s.wait))
        return;
    if (s.to == -1) {
        tendence = -1;
        textes.clear();
    } else {
        commencerDialogue(s.to);
    }
    if (cur_instr < 0 || cur_instr >= static_cast<int>(instructions.size()))
        return;
    const instruction& c = instructions[static_cast<std::size_t>(cur_instr)];
    if (c.tp != -1) {
        m_info.clear();
        m_info.texte = {"change map", c.destimap, c.colortp};
        m_info.valeur = {c.tpx, c.tpy, c.tpz, c.tprota, 1.0, static_cast<double>(c.tpspeed)};
    }
}

void Dialogue::couleur(int code, int& r, int& g, int& b)
{
    if (code == 0) {
        r = 209;
        g = 177;
        b = 56;
    } else if (code == 2) {
        r = 100;
        g = 100;
        b = 255;
    } else {
        r = g = b = 255;
    }
}

bool Dialogue::boiteMontree() const
{
    return cur_instr >= 0 && cur_instr < static_cast<int>(instructions.size()) &&
           instructions[static_cast<std::size_t>(cur_instr)].format == 0;
}

void Dialogue::dessinerFond()
{
    const instruction& s = instructions[static_cast<std::size_t>(cur_instr)];
    if (s.format != 0 && s.format != 2)
        return;
    glDisable(GL_LIGHTING);
    glColor4ub(255, 255, 255, static_cast<GLubyte>(std::floor(m_alpha)));
    if (m_texture != nullptr)
        m_texture->bind(true);
    else
        glBindTexture(GL_TEXTURE_2D, 0);
    if (gtext != nullptr)
        gtext->setLastBind(nullptr);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (s.format == 0) {
        glMatrixMode(GL_PROJECTION);
        gluOrtho2D(0, m_largeur, 0, m_hauteur);
        glMatrixMode(GL_MODELVIEW);
        glTranslated(std::floor(0.07 * m_largeur), std::floor(0.04 * m_hauteur), 0);
        glScaled(m_largeur / 640.0, m_hauteur / 480.0, 1);
        glBegin(GL_QUADS);
        glTexCoord2d(1, 0);
        glVertex2d(0, 0);
        glTexCoord2d(1, 1);
        glVertex2d(0, 130);
        glTexCoord2d(0, 1);
        glVertex2d(520, 130);
        glTexCoord2d(0, 0);
        glVertex2d(520, 0);
        glEnd();
    } else {
        glMatrixMode(GL_PROJECTION);
        gluOrtho2D(0, 1, 0, 1);
        glMatrixMode(GL_MODELVIEW);
        glBegin(GL_QUADS);
        glTexCoord2d(0, 0);
        glVertex2d(0, 0);
        glTexCoord2d(0, 1);
        glVertex2d(0, 1);
        glTexCoord2d(1, 1);
        glVertex2d(1, 1);
        glTexCoord2d(1, 0);
        glVertex2d(1, 0);
        glEnd();
    }
    glDisable(GL_BLEND);
}

void Dialogue::dessiner()
{
    const bool gl = glContextReady();
    if (gl)
        glDisable(GL_CULL_FACE);
    const bool courant = cur_instr >= 0 && cur_instr < static_cast<int>(instructions.size());
    if (courant && instructions[static_cast<std::size_t>(cur_instr)].format == 0) {
        m_alpha += ft * tendence * 10;
        if (m_alpha > 255) {
            m_alpha = 255;
        } else if (m_alpha < 0) {
            m_alpha = 0;
            cur_instr = -1;
            textes.clear();
            tendence = 0;
        }
    }
    const bool dessine = load && cur_instr >= 0 && cur_instr < static_cast<int>(instructions.size());
    if (gl && dessine)
        dessinerFond();
    if (gl) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(70, static_cast<double>(m_largeur) / m_hauteur, 0.01, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
    }
    if (gl && dessine) {
        const instruction& s = instructions[static_cast<std::size_t>(cur_instr)];
        if (s.format != 2) {
            int r, g, b;
            couleur(s.color, r, g, b);
            for (Texte& t : textes) {
                t.setAlpha(255);
                t.draw(r, g, b);
            }
        }
    }
    update();
    if (gl)
        glEnable(GL_CULL_FACE);
}
