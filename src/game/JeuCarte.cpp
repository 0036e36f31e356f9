// Loading a map into the game: its settings, objects, composite parts and terrain,
// the static display list, and the change of map a teleporter or a fade asks for.

#include "game/Jeu.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>

#include "engine/Aldisplay.h"
#include "engine/DataPath.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "characters/HeroControls.h"
#include "progress/World.h"
#include "mechanisms/Switch.h"
#include "objects/LDC.h"
#include "platform/Arret.h"
#include "world/FTypes.h"
#include "world/Info.h"
#include "world/MapFile.h"
#include "world/Objet.h"

namespace {

// Diagnostics one hostile map may write before the rest are summed up.
constexpr int kMaxReports = 20;

// Parts the composite objects of one map may hand over when they are flattened.
constexpr int kMaxParts = 100000;

// The composites read during a load draw on its budget; outside a load they
// have none.
class BudgetComposites
{
public:
    BudgetComposites() = default;
    ~BudgetComposites() { LDC::setBudget(LDC::kSansBudget); }
    BudgetComposites(const BudgetComposites&) = delete;
    BudgetComposites& operator=(const BudgetComposites&) = delete;

private:
    // A composite file refused for its size is read once per load.
    MapFile::Chargement m_chargement;
};

// The local hero's object number; the rules of play know him by it.
constexpr unsigned kIdHerosLocal = 1;

bool finitEnDeuxPoints(const std::string& t) { return !t.empty() && t.back() == ':'; }

bool cleReglage(const std::string& k) { return MapFile::isSettingsKey(k); }

bool cleTerrain(const std::string& k) { return k == "case" || k == "ter_set" || k == "settings"; }

} // namespace

void Jeu::checkInfos()
{
    std::vector<Info*> infos = *grille.getInfosCases();
    Info* parole = dialogue.getInfo();
    infos.push_back(parole);

    bool vu = false;
    bool parDialogue = false;  // the dialogue asked for the last change of the frame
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
                    parDialogue = info == parole;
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
                    // The HUD under the level's screen shows what the screen does.
                    interf.afficherTDS(temps);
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
    const bool fadeLibre = fade.endFade() && fade.getBut().empty();
    if (vu) {
        m_nextmap = carte;
        m_nextdesti = arrivee;
        m_nextrotacamera = cap;
    }
    // A teleporter writes its notice on every frame the hero stands in it: a
    // touch while a fade runs is not kept, so it sends the hero away only if
    // he still stands there once the fade is over (a hero who walks on from
    // his arrival across a way out during its fade-in stays). A dialogue
    // writes its notice once: its change waits for the running fade's end.
    if (vu && (fadeLibre || parDialogue))
        m_changementEnAttente = true;
    if (m_changementEnAttente && fadeLibre) {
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
    hero->setPos(destination);
    // An arrival inside something solid (a level maker's slip) would hold the
    // hero for good: he lands at the nearest clear place, and comes back
    // there after a death or a fall.
    grille.degager(hero);
    if (commandes != nullptr)
        commandes->setDepart(hero->getPos());
    if (heading != -1) {
        camera.setAlpha(heading);
        hero->setRZ(heading);
    }
    fade.startFade(1, 500, "remap");
    camera.rezCam();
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
    m_butins.clear();
    m_butinsPleinsDit = false;
    m_spawnersBloques.clear();
    // The numbers of the objects made during play start again with the map.
    m_rangMatch = 0;
    m_idsMatchVus.clear();
    m_matchPleinDit = false;
}

void Jeu::loadMap(const std::string& path)
{
    map = path;
    sauts = -1;  // until this map's "jumps:" key
    m_sceneTracee = false;
    // Where the eye stood on the map before (or in the play before) means
    // nothing here: it starts at its full distance, and the first frame pulls
    // it in as this map asks.
    camera.setDistance(camera.getDistanceMax());
    camera.libererBetaVue();
    camera.libererEcartVue();
    camera.oublierVue();
    if (world != nullptr) {
        world->setMap(path);
        if (m_mode == "challenge") {
            world->resetBonuses();
            world->resetTotaux();
        }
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
    // One bound counts the object records of this file, another every
    // object the load makes, composites' parts included.
    std::size_t lus = 0;
    int parts = 0;
    // What the map has made so far, composites' parts included.
    std::size_t charges = 0;
    bool budgetEpuise = false;
    BudgetComposites budget;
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
    // The system may end the program during a long load: the rest is not read.
    while (!arret::demande() && in.next(token)) {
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
            } else if (lus >= kMaxObjets || charges >= kBudgetObjets) {
                if (lus >= kMaxObjets && !objetsCoupes)
                    signaler("more than " + std::to_string(kMaxObjets) + " objects; the later ones are skipped");
                else if (lus < kMaxObjets && !budgetEpuise)
                    signaler("the objects of this map and the parts of its composites reach " +
                             std::to_string(kBudgetObjets) + "; the later records are skipped");
                (lus >= kMaxObjets ? objetsCoupes : budgetEpuise) = true;
                std::string t;
                while (in.next(t) && t != "@") {
                }
            } else {
                addFType(key, objets);
                ++lus;
                ++charges;
                Objet* o = objets.back();
                o->setGmodels(models);
                o->setGtexture(gtext);
                o->setType(key);
                LDC::setBudget(kBudgetObjets - charges);
                o->readObj(in);
                charges = kBudgetObjets - std::min(kBudgetObjets, LDC::budget());
                LDC::setBudget(LDC::kSansBudget);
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

    // Every body settles on the terrain alone; the buckets take the objects
    // once all have settled, so none is tested against another here.
    grille.setRangementDiffere(true);
    if (hero != nullptr)
        grille.applyMove(hero, false);
    for (std::size_t i = 0; i < objets.size() && !arret::demande(); ++i)
        grille.applyMove(objets[i], false);
    grille.setRangementDiffere(false);
    for (Objet* o : objets)
        grille.addInst(o);
    grille.loadFields();
    // A start point inside something solid is moved clear of it, and the
    // hero comes back there.
    if (hero != nullptr) {
        const Vector3D avant = hero->getPos();
        if (!grille.degager(hero)) {
            if ((posdepart - avant).length() < 1)
                posdepart = posdepart + (hero->getPos() - avant);
            if (commandesHeros() != nullptr)
                commandesHeros()->setDepart(hero->getPos());
        }
    }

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

    // The scenery is compiled as the save left it: a wall a switch broke
    // before the save is not drawn.
    if (gtext != nullptr)
        gtext->setLastBind(nullptr);
    compilerStatiques();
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
