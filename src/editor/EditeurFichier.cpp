// Reading the edited map or composite-object file into the editor and writing it back.
#include "editor/Editeur.h"

#include <iostream>
#include <sstream>

#include "engine/Aldisplay.h"
#include "engine/DataPath.h"
#include "engine/GTemps.h"
#include "engine/Gsounds.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "platform/Arret.h"
#include "world/FTypes.h"
#include "world/MapFile.h"
#include "world/Objet.h"

namespace {

bool estCle(const std::string& t) { return !t.empty() && t.back() == ':'; }

// The value token of a settings key, or nothing when the next token is a key,
// a record start or the end.
bool valeur(TokenReader& in, std::string& v)
{
    const std::string p = in.peek();
    if (p.empty() || p == "@" || estCle(p))
        return false;
    return in.next(v);
}

} // namespace

void Editeur::loadMap()
{
    const std::string fichier = m_chemin + ".txt";
    std::cerr << "Chargement de la map " << printable(fichier) << " ..." << std::endl;
    const unsigned debut = GTemps::now();

    const std::string dossier = m_mode_edit == "ldc" ? MapFile::kLdcDir : MapFile::kMapsDir;
    TokenReader in;
    const bool ouvert = checkDataPath(fichier, dossier, "editor") && in.open(fichier);
    m_lu = ouvert;

    for (Objet* o : objets)
        delete o;
    objets.clear();
    parametres.clear();
    grille.delAll();
    repertoire.delAll();
    lights.delAll();
    skybox.clearMeteos();
    if (aldisplay != nullptr && m_gl)
        aldisplay->activelight(true);

    // As many objects besides the hero as the game plays; the later ones are left out.
    std::size_t horsHeros = 0;
    std::size_t laisses = 0;
    // A composite file refused for its size is read once per load; SIGTERM
    // ends a long load at once (the editor's loop then leaves).
    const MapFile::Chargement chargement;
    if (ouvert) {
        std::string t;
        while (!arret::demande() && in.next(t)) {
            if (!estCle(t))
                continue;
            const std::string n = t.substr(0, t.size() - 1);
            if (isFType(n) && n != "heros" && horsHeros >= MapFile::kMaxObjets) {
                ++laisses;
                std::string reste;
                while (in.next(reste) && reste != "@") {
                }
            } else if (isFType(n)) {
                if (n != "heros")
                    ++horsHeros;
                addFType(n, objets);
                Objet* o = objets.back();
                o->setGmodels(models);
                o->setGtexture(gtext);
                o->setType(n);
                o->readObj(in);
                // A composite stays one object, so the map keeps naming its file.
            } else if (n == "light") {
                lights.addLight();
                lights.readLight("last", in);
            } else if (MapFile::isSettingsKey(n)) {
                if (n == "sunpos") {
                    double x = 0, y = 0, z = 0;
                    if (!in.nextDouble(x) || !in.nextDouble(y) || !in.nextDouble(z)) {
                        in.report("bad value for \"sunpos:\" (three numbers are expected); skipped");
                        continue;
                    }
                    parametres.push_back("sunpos: " + MapFile::number(x) + " " + MapFile::number(y) + " " +
                                         MapFile::number(z));
                    skybox.setSoleilPos(Vector3D(x, y, z));
                    continue;
                }
                std::string v;
                if (!valeur(in, v)) {
                    in.report("missing value for \"" + t + "\"");
                    continue;
                }
                parametres.push_back(t + " " + v);
                if (n == "meteo") {
                    if (v == "dynamic") {
                        skybox.addMeteo("stars");
                        skybox.addMeteo("sun");
                        skybox.addMeteo("cloudy");
                    } else {
                        skybox.addMeteo(v);
                    }
                } else if (n == "skybox") {
                    if (checkDataPath("data/skybox/" + v + "/", "data/skybox/", "map settings"))
                        skybox.active(v);
                } else if (n == "mode") {
                    m_mode = v;
                } else if (n == "lighting") {
                    int l = 0;
                    if (TokenReader::parseInt(v, l) && l != 0 && aldisplay != nullptr && m_gl)
                        aldisplay->activelight(true);
                }
            }
            // Terrain lines are read by the grid below; anything else is passed over.
        }
    } else {
        std::cerr << "can't open file (map objects) " << printable(fichier) << std::endl;
    }

    // Numbered objects first, as the game registers them: an unnumbered one
    // earlier in the file must not take the number a later line gave its
    // object, or a target would name another object once saved.
    for (Objet* o : objets)
        if (o->getId() != 0)
            repertoire.addId(o, o->getId());
    for (Objet* o : objets)
        if (o->getId() == 0) {
            repertoire.addId(o, 0);
            // The parts of a composite that had no number keep none: spread
            // into a map, numbered parts would take the map's own numbers.
            if (m_mode_edit == "ldc")
                o->setID(0);
        }
    if (orvane != nullptr)
        repertoire.addId(orvane, orvane->getId());
    for (Objet* o : objets) {
        o->setFly(true);
        if (o->getIdc() != 0)
            o->giveCible(repertoire.getObj(o->getIdc()));
        if (o->getType() == "switch")
            o->setRep(&repertoire);
        o->setGsounds(gsounds);
    }
    if (gsounds != nullptr)
        gsounds->loads();
    if (m_mode_edit == "map") {
        TokenReader terrain;
        if (ouvert && terrain.open(fichier))
            grille.readCases(terrain, gtext);
        else
            std::cerr << "can't open file(terrain) " << printable(fichier) << std::endl;
        for (Objet* o : objets)
            grille.addInst(o);
        grille.loadFields();
    }
    std::cerr << "Chargement de la map terminé (" << (GTemps::now() - debut) / 1000.0 << " s)" << std::endl;
    skybox.updateFogs("nofog");
    if (laisses > 0)
        avertir("This file holds " + std::to_string(MapFile::kMaxObjets + laisses) + " objects; the game plays " +
                std::to_string(MapFile::kMaxObjets) + ". The last " + std::to_string(laisses) +
                " were not loaded and saving leaves them out.");
}

std::string Editeur::contenuFichier() const
{
    std::ostringstream out;
    if (m_mode_edit == "ldc") {
        MapFile::writeLdc(out, objets, lights);
    } else {
        std::vector<MapFile::Setting> reglages;
        for (const std::string& p : parametres) {
            const std::size_t deux = p.find(": ");
            if (deux == std::string::npos)
                continue;
            reglages.push_back({p.substr(0, deux), p.substr(deux + 2)});
        }
        MapFile::writeMap(out, reglages, objets, lights, grille);
    }
    return out.str();
}

bool Editeur::modifie() const { return contenuFichier() != m_contenuSauve; }

bool Editeur::save()
{
    const std::string fichier = m_chemin + ".txt";
    const std::string dossier = m_mode_edit == "ldc" ? MapFile::kLdcDir : MapFile::kMapsDir;
    // A save that fails is said on screen: the error stream alone would let
    // the maker believe the work is kept.
    if (!isSafeDataPath(fichier, dossier)) {
        std::cerr << "can't open file. (" << printable(fichier) << " is not under " << dossier << ")" << std::endl;
        avertir("Not saved: " + printable(fichier) + " could not be written (it is not under " + dossier + ").");
        return false;
    }
    const std::string contenu = contenuFichier();
    // Written whole through a temporary file: a failed write leaves the old file as it was.
    if (!MapFile::writeWhole(fichier, contenu)) {
        std::cerr << "can't open file. " << printable(fichier) << std::endl;
        avertir("Not saved: " + printable(fichier) + " could not be written.");
        return false;
    }
    m_contenuSauve = contenu;
    std::cerr << "map saved: " << printable(fichier) << std::endl;
    // Saved all the same, but told: such a teleporter carries nothing in play.
    std::string seuls;
    for (const Objet* o : objets)
        if (o->getType() == "teleporteur" && o->getIdc() == 0 && o->destimap.empty())
            seuls += (seuls.empty() ? "" : ", ") + std::to_string(o->getId());
    if (!seuls.empty())
        avertir("Saved. Teleporter " + seuls + " has neither a target (\"cible: \") nor a map (\"destimap: \").");
    return true;
}

std::string Editeur::cheminSecours() const { return m_chemin + ".txt" + kSuffixeSecours; }

bool Editeur::sauverSecours()
{
    if (!modifie())
        return true;
    const std::string fichier = cheminSecours();
    const std::string dossier = m_mode_edit == "ldc" ? MapFile::kLdcDir : MapFile::kMapsDir;
    if (!isSafeDataPath(fichier, dossier) || !MapFile::writeWhole(fichier, contenuFichier())) {
        std::cerr << "editeur: unsaved changes lost: can't write " << printable(fichier) << std::endl;
        return false;
    }
    std::cerr << "editeur: unsaved changes written to " << printable(fichier) << std::endl;
    return true;
}

std::string Editeur::texteReecrit(const std::string& chemin, const std::string& mode, Gtexture* textures,
                                  Gmodel* models)
{
    Editeur ed;
    ed.gtext = textures;
    ed.models = models;
    ed.m_chemin = chemin;
    ed.m_mode_edit = mode;
    ed.ouvrir();
    const bool lu = ed.m_lu;
    const std::string texte = lu ? ed.contenuFichier() : std::string();
    ed.fermer();
    return texte;
}
