// The menu's pages: the buttons of each, the map browser, the save slots and their
// details, the challenge levels and the multiplayer set-up, joining and lobby pages.

#include "menu/Menu.h"

#include <GL/gl.h>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "engine/Aldisplay.h"
#include "engine/DataPath.h"
#include "engine/Gsounds.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/TokenReader.h"
#include "engine/utils.h"
#include "progress/World.h"
#include "menu/MenuImages.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "world/MapFile.h"

namespace {

// Builds the menu's pages, each as a new list of buttons. iniButtons records the page number,
// empties the list and lets its switch, or the page method it calls, fill it again. What a button
// stands for travels with it: a path in texte_cache, or the page's string on a hidden button. The
// browser, save, challenge and map pages take their rows from listEntries, which drops ".txt" from
// the paths, so the code puts it back wherever a file name is needed. The joining and lobby pages
// also drive the network session and share mapcible with it under online->verrou.
const Vector3D kReturnColour(50, 150, 85);

const Vector3D kCountColour(250, 250, 255);

const Vector3D kWhite(255, 255, 255);

bool finitPar(const std::string& s, const std::string& end)
{
    // The length is tested first: on a string shorter than the ending, the unsigned subtraction
    // would wrap and compare would throw.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Cuts four characters without looking at them, so the path must be known to end in ".txt";
// listEntries tests that with finitPar first. "data/save/save1.txt" becomes "data/save/save1".
std::string sansTxt(const std::string& path) { return path.substr(0, path.size() - 4); }

} // namespace

// ---- Pages -------------------------------------------------------------------------------------

void Menu::firstIniButton(int m, const std::string& s)
{
    // The menu's dialogue player: the window size and font, the menu camera,
    // the texture cache, its box picture and the menu's own script.
    dialogue.initialiser(largeur(), hauteur(), kFont);
    dialogue.cam = &camera;
    dialogue.gtext = gtext;
    if (gtext != nullptr) {
        gtext->addTexture(kDialogueBox);
        dialogue.m_texture = gtext->getTexture(kDialogueBox);
    }
    dialogue.setMap(kDialogueMap);
    // Loading the font needs an OpenGL context. Without one the page is still built, and tenirDans
    // falls back on an estimated letter width.
    if (glContextReady())
        m_font.load(kFont, 16);
    // Comes last because ajouter hands m_font to each new button's ini.
    iniButtons(m, s);
}

// Places a button by fractions of the window, y growing upwards. The callers here finish with the
// returned reference before they add another button; keep to that, as adding to the list may move
// the buttons already in it.
Bouton& Menu::ajouter(const std::string& texte, double x, double y)
{
    boutons.emplace_back();
    Bouton& b = boutons.back();
    b.texte = texte;
    b.m_x = x;
    b.m_y = y;
    // A halo keeps the letters readable over the live scene.
    b.contour = true;
    // Runs after the text and the place are set. A caller that adds text later has to call
    // relayout itself.
    b.ini(largeur(), hauteur(), &m_font);
    return b;
}

// The 0.12 sets the way back slightly to the right of the rows at 0.1.
void Menu::ajouterRetour(const std::string& texte, double y)
{
    Bouton& b = ajouter(texte, 0.12, y);
    b.m_color = kReturnColour;
}

// Keeps a string on the page without showing it. The pages that use it add it before any other
// button, so it stands at index 0 and their visible buttons start at 1.
Bouton& Menu::ajouterCache(const std::string& s)
{
    Bouton& b = ajouter(s, 0.1, 0.9);
    b.afficheTexte = false;
    b.clicable = false;
    return b;
}

// Needed after addAuTexte, since ajouter laid the button out before its text was complete.
void Menu::relayout(Bouton& b) { b.ini(largeur(), hauteur()); }

// Makes a text fit a width given as a fraction of the window. It first shrinks the letters, down
// to 0.7 of their size; if that is not enough, it also replaces the start of the text with "...".
void Menu::tenirDans(Bouton& b, double largeurMax)
{
    // Without a loaded font the menu font's letters are taken as a 48th of
    // the window wide.
    constexpr double kLettre = 1.0 / 48.0;
    constexpr double kPlusPetit = 0.7;
    // A hundredth of the window is kept free as a margin.
    const double place = largeurMax - 0.01;
    const std::string& texte = b.textefinal;
    // A width of 0, from the window or from the text, means nothing could be measured; the next
    // line then estimates, so that 24 letters count as half the window.
    const double mesure = largeur() > 0 ? b.largeurTexte() / largeur() : 0;
    const double besoin = mesure > 0 ? mesure : kLettre * static_cast<double>(texte.size());
    if (texte.empty() || besoin <= place || place <= 0)
        return;
    // A text needing 0.5 of the window with 0.4 to spare gets 0.8 and stays whole; one needing 1.0
    // would get 0.4 and is cut below.
    double taille = place / besoin;
    if (taille < kPlusPetit) {
        // Still too long: the end of the path, which names the file, is kept.
        taille = kPlusPetit;
        const double lettre = besoin / static_cast<double>(texte.size());
        // Counts the letters that fit at the reduced size, less three for the dots. With 0.265 of
        // room and 48 letters estimated at 1/48 each, 18.17 fit, so the last 15 are kept. The
        // floor of 0 matters because a negative value must not be converted to an unsigned size.
        const auto garde = static_cast<std::size_t>(std::max(0.0, place / (lettre * taille) - 3));
        if (garde < texte.size())
            b.textefinal = "..." + texte.substr(texte.size() - garde);
        relayout(b);
    }
    b.setTailleTexte(static_cast<float>(taille));
}

// Lists one folder, without going into its subfolders. The dir must end in "/", as names are
// joined straight onto it. A folder that can't be read gives empty lists.
Menu::Entries Menu::listEntries(const std::string& dir)
{
    namespace fs = std::filesystem;
    Entries out;
    std::error_code ec;
    std::vector<std::string> names;
    // With the error code nothing is thrown here: a failure ends the loop and the names read so
    // far are kept.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // The directory iterator promises no order, so sorting is what keeps the rows in the same
    // place from one visit to the next. The order is by character: "map10" comes before "map2".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.')
            continue;
        const std::string path = dir + name;
        // The folder test comes first, so a folder named "x.txt" is listed as a folder, with its
        // name uncut.
        if (fs::is_directory(path, ec))
            out.folders.push_back(path);
        else if (finitPar(name, ".txt") && fs::is_regular_file(path, ec))
            out.files.push_back(sansTxt(path));
    }
    return out;
}

// Turns milliseconds into hours, minutes and seconds: 3725000 gives 3725 seconds, shown as
// "1h2m5s". A total of -1000 or below gives an empty text.
std::string Menu::tempsJoue(int ms, bool newGame)
{
    const int s = ms / 1000;
    if (s < 0)
        return std::string();
    // Under one second counts as a new game for a save slot; a challenge level, which passes
    // false, shows "0h0m0s" instead.
    if (newGame && s == 0)
        return "new game";
    return std::to_string(s / 3600) + "h" + std::to_string((s % 3600) / 60) + "m" + std::to_string(s % 60) + "s";
}

void Menu::iniButtons(int m, const std::string& s)
{
    mactu = m;
    // The string s is still read after this, so it must not refer to a text held by one of the
    // buttons being destroyed.
    boutons.clear();
    switch (m) {
    case kMain:
        ajouter("Adventure", 0.1, 0.55);
        ajouter("Challenges", 0.1, 0.5);
        ajouter("Multiplayer", 0.1, 0.45);
        ajouter("Map perso", 0.1, 0.4);
        ajouter("Editor", 0.1, 0.35);
        ajouter("Options", 0.1, 0.3);
        ajouterRetour("Quit", 0.25);
        break;
    case kMapBrowser:
    case kEditMapBrowser:
    case kLdcBrowser:
        pageBrowser(m, s);
        break;
    case kEditor:
        ajouter("Open map", 0.1, 0.5);
        ajouter("New map", 0.1, 0.45);
        ajouter("Open LDC", 0.1, 0.4);
        ajouter("New LDC", 0.1, 0.35);
        ajouterRetour("Back", 0.3);
        break;
    case kOptions:
        ajouter("Video", 0.1, 0.5);
        ajouter("Audio", 0.1, 0.45);
        ajouterRetour("Back", 0.4);
        break;
    case kVideo: {
        // The size being chosen starts again from the current one each time the page is built, so
        // a choice not yet applied is dropped.
        if (aldisplay != nullptr) {
            aldisplay->largeurt = aldisplay->largeur;
            aldisplay->hauteurt = aldisplay->hauteur;
        }
        const int lt = aldisplay != nullptr ? aldisplay->largeurt : 0;
        const int ht = aldisplay != nullptr ? aldisplay->hauteurt : 0;
        Bouton& r = ajouter("Resolution: ", 0.1, 0.5);
        r.addAuTexte(std::to_string(lt) + " / " + std::to_string(ht), true);
        relayout(r);
        Bouton& f = ajouter("Fullscreen: ", 0.1, 0.45);
        f.addAuTexte(intToOnOff(aldisplay != nullptr ? aldisplay->fullscr : 0), true);
        relayout(f);
        Bouton& a = ajouter("Antialiasing: ", 0.1, 0.4);
        a.addAuTexte(intToOnOff(aldisplay != nullptr ? aldisplay->antialia : 0), true);
        relayout(a);
        ajouter("Apply", 0.1, 0.35);
        ajouterRetour("Back", 0.3);
        break;
    }
    case kAudio: {
        Bouton& so = ajouter("Sound: ", 0.1, 0.5);
        so.addAuTexte(intToOnOff(gsounds != nullptr && gsounds->isOn() ? 1 : 0), true);
        relayout(so);
        Bouton& mu = ajouter("Music: ", 0.1, 0.45);
        mu.addAuTexte(intToOnOff(gsounds != nullptr && gsounds->isMusicOn() ? 1 : 0), true);
        relayout(mu);
        ajouterRetour("Back", 0.4);
        break;
    }
    case kSaveSlots:
        pageSaveSlots();
        break;
    case kSaveDetail:
        pageSaveDetail(s);
        break;
    case kChallenges:
        ajouterCache(s);
        pageChallenges();
        break;
    case kMultiSetup:
        ajouterCache(s);
        pageMultiSetup();
        break;
    case kMultiMaps:
        ajouterCache(s);
        pageMultiMaps();
        break;
    case kJoining:
        ajouterCache(s);
        pageJoining();
        break;
    case kLobby:
        pageLobby(s);
        break;
    // An unknown page number still gets the version and the web address below, but no way back.
    default:
        break;
    }
    // These two are added after the page's own buttons, so they don't shift those buttons'
    // indexes.
    Bouton& v = ajouter(kVersion, 0.02, 0.02);
    v.clicable = false;
    std::cerr << "menu: page " << m << ", " << boutons.size() << " buttons" << std::endl;
    ajouter(kWebAddress, 0.68, 0.02);
}

void Menu::pageBrowser(int m, const std::string& s)
{
    // Both map browsers share the maps folder as root; the LDC browser has its own.
    const std::string root = m == kLdcBrowser ? MapFile::kLdcDir : MapFile::kMapsDir;
    std::string dir = s.empty() ? root : s;
    // Only folders under the page's own root are listed.
    if (!isSafeDataPath(dir, root) && dir != root) {
        std::cerr << "menu: folder \"" << printable(dir) << "\" is not under " << root << std::endl;
        dir = root;
    }
    // listEntries needs the slash, and folders come from it without one.
    if (dir.back() != '/')
        dir += '/';
    const Entries e = listEntries(dir);
    // One counter runs through folders, then files: with two folders and three files the rows go
    // from 0.7 down to 0.5 and the way back stands at 0.45.
    std::size_t row = 0;
    // The player reads names; the paths stay with the buttons.
    for (const std::string& f : e.folders) {
        Bouton& b = ajouter(getNameFromFile(f), 0.1, 0.7 - static_cast<double>(row++) / 20);
        b.texte_cache = f;
        mettreIcone(b, kIconFolder, -0.01);
    }
    for (const std::string& f : e.files) {
        Bouton& b = ajouter(getNameFromFile(f + ".txt"), 0.1, 0.7 - static_cast<double>(row++) / 20);
        b.texte_cache = f;
    }
    ajouterRetour(dir == root ? "Back" : "Previous", 0.7 - static_cast<double>(row) / 20);
}

void Menu::pageSaveSlots()
{
    std::vector<std::string> saves;
    for (const std::string& f : listEntries("data/save/").files)
        saves.push_back(f);
    const double n = static_cast<double>(saves.size());
    for (std::size_t i = 0; i < saves.size(); ++i) {
        const std::string& cache = saves[i];
        // The slot shows the last five characters of its path: "data/save/save1" reads "save1".
        const std::string nom = cache.size() > 5 ? cache.substr(cache.size() - 5) : cache;
        Bouton& b = ajouter(nom, 0.1, 0.5 - static_cast<double>(i) / 20);
        b.texte_cache = cache;
    }
    // A second loop, so that all the names come before the times and button i is slot i.
    for (std::size_t i = 0; i < saves.size(); ++i) {
        // Each slot is read into a World of its own, which leaves the menu's world as it was.
        World w;
        w.fichier_save = saves[i] + ".txt";
        w.loadMap();
        Bouton& b = ajouter("", 0.4, 0.5 - static_cast<double>(i) / 20);
        b.addAuTexte(tempsJoue(w.timeplayed, true), true);
        b.clicable = false;
        relayout(b);
    }
    ajouterRetour("Back", 0.5 - n / 20);
}

void Menu::pageSaveDetail(const std::string& s)
{
    World w;
    w.fichier_save = s + ".txt";
    w.loadAll();
    // Adds a line that can't be clicked and returns it, so the caller can fit its width or give it
    // an icon before adding the next.
    auto ligne = [&](const std::string& texte, double x, double y, const Vector3D& couleur) -> Bouton& {
        Bouton& b = ajouter("", x, y);
        b.addAuTexte(texte, true);
        b.clicable = false;
        b.m_color = couleur;
        relayout(b);
        return b;
    };
    // The two paths stop short of the texts to their right, a letter's
    // width apart from them.
    constexpr double kEcart = 0.025;
    // The slot's and the map's names; "Play" finds the save's path on the first button.
    Bouton& chemin = ligne(getNameFromFile(s + ".txt"), 0.1, 0.55, kWhite);
    chemin.texte_cache = s;
    tenirDans(chemin, 0.4 - 0.1 - kEcart);
    tenirDans(ligne("Life: " + std::to_string(w.herosvie) + "/" + std::to_string(w.herosviemax), 0.4, 0.55, kWhite),
              0.6 - 0.4);
    ligne(w.moment, 0.6, 0.55, kWhite);
    const struct {
        int value;
        double x;
        const char* icon;
        double iy;
    } totals[] = {{w.atotal, 0.65, kIconGem, -0.02}, {w.ctotal, 0.75, kIconMushroom, -0.01},
                  {w.btotal, 0.85, kIconDrop, -0.03}};
    ligne(getNameFromFile(w.getMap() + ".txt"), 0.1, 0.5, kWhite);
    // Kept as an index, not a reference, because the counts are added before this button is used
    // again.
    const std::size_t carte = boutons.size() - 1;
    for (const auto& t : totals)
        mettreIcone(ligne(std::to_string(t.value), t.x, 0.5, kCountColour), t.icon, t.iy);
    // The map's path stops short of the first count's icon.
    const Bouton& gemme = boutons[carte + 1];
    // The icon's centre lies m_ix to the left of the number, and half its width in pixels is
    // turned into a fraction of the window. With m_ix at 0.03 and a 48 pixel icon in a 1200 pixel
    // window, the edge is 0.65 - 0.03 - 0.02 = 0.6, which leaves the map's name 0.475. The gem
    // must stay the first of the totals, as it is found right after the map.
    const double bordIcone = gemme.m_x - gemme.m_ix - gemme.m_icone / 2 / std::max(largeur(), 1);
    tenirDans(boutons[carte], bordIcone - boutons[carte].m_x - kEcart);
    ajouter("Play", 0.1, 0.4);
    ajouterRetour("Back", 0.35);
}

void Menu::pageChallenges()
{
    // The results are loaded before the loop asks getLevel for them.
    if (world != nullptr)
        world->loadChallenge();
    const std::string dir = "data/maps/challenge/";
    const std::vector<std::string> levels = listEntries(dir).files;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double y = 0.7 - static_cast<double>(i) / 20;
        const std::string& path = levels[i];
        Bouton& b = ajouter(getNameFromFile(path + ".txt"), 0.1, y);
        b.texte_cache = path;
        // Without a world the row is filled from a default record.
        const challenge_level l = world != nullptr ? world->getLevel(path) : challenge_level();
        const struct {
            std::string texte;
            double x;
            const char* icon;
            // The columns run b1, b3, b2, not in number order; each value has to keep its own
            // icon.
            double iy;
        } cols[] = {{std::to_string(l.b1), 0.5, kIconGem, -0.02},
                    {std::to_string(l.b3), 0.6, kIconMushroom, -0.01},
                    {std::to_string(l.b2), 0.7, kIconDrop, -0.03},
                    {tempsJoue(l.time, false), 0.8, kIconChrono, -0.01}};
        // Four cells follow each name, so with the hidden button at 0, level i has its name at
        // index 1 + 5 * i.
        for (const auto& c : cols) {
            Bouton& k = ajouter("", c.x, y);
            k.addAuTexte(c.texte, true);
            k.clicable = false;
            k.m_color = kCountColour;
            mettreIcone(k, c.icon, c.iy);
            relayout(k);
        }
    }
    ajouterRetour("Back", 0.7 - static_cast<double>(levels.size()) / 20);
}

// Reads port, address and name, in that order. The results are reset first, so a file that can't
// be opened leaves 0 and empty texts. False means just that: a bad port is reported, replaced by
// 0, and the call still returns true.
bool Menu::readMultiplayer(const std::string& path, int& port, std::string& ip, std::string& name)
{
    port = 0;
    ip.clear();
    name.clear();
    TokenReader in;
    if (!in.open(path)) {
        std::cerr << "can't open multiplayer file " << printable(path, 200) << std::endl;
        return false;
    }
    int p = 0;
    if (!in.nextInt(p)) {
        // The bad token is the port's place: the address and the name follow it.
        std::string bad;
        in.next(bad);
        in.report("the port " + TokenReader::quote(bad) + " must be a whole number from 0 to " +
                  std::to_string(kMaxPort) + "; using 0");
        p = 0;
    } else if (p < 0 || p > kMaxPort) {
        in.report("the port " + std::to_string(p) + " is not from 0 to " + std::to_string(kMaxPort) + "; using 0");
        p = 0;
    }
    port = p;
    in.next(ip);
    in.next(name);
    return true;
}

// Writes the line readMultiplayer reads, or nothing if a value would not read back the same. An
// empty address with the name "Bob" is refused, because "Bob" would come back as the address.
bool Menu::writeMultiplayer(const std::string& path, int port, const std::string& ip, const std::string& name)
{
    // Empty values may only end the line, where reading them back gives them empty again.
    const bool ipOk = MapFile::isToken(ip) || (ip.empty() && name.empty());
    const bool nameOk = MapFile::isToken(name) || name.empty();
    if (port < 0 || port > kMaxPort || !ipOk || !nameOk) {
        std::cerr << "multiplayer settings not written: port 0 to 65535, and an address and a name without blanks"
                  << " are needed" << std::endl;
        return false;
    }
    return MapFile::writeWhole(path, std::to_string(port) + " " + ip + " " + name);
}

void Menu::pageMultiSetup()
{
    // The file is read again on each visit and replaces the port, address and name held in memory.
    readMultiplayer(kMultiplayerFile, m_port, m_ip, m_name);
    Bouton& n = ajouter("Name: ", 0.1, 0.55);
    n.addAuTexte(m_name, true);
    relayout(n);
    Bouton& p = ajouter("Port: ", 0.1, 0.5);
    p.addAuTexte(m_port, true);
    relayout(p);
    Bouton& i = ajouter("IP: ", 0.1, 0.45);
    i.addAuTexte(m_ip, true);
    relayout(i);
    ajouter("Host", 0.1, 0.4);
    ajouter("Join", 0.1, 0.35);
    ajouterRetour("Back", 0.3);
    if (!m_erreurReseau.empty()) {
        // One row a line, the last one just above the name; each row fits the window.
        std::vector<std::string> lignes;
        std::size_t debut = 0;
        for (std::size_t fin; (fin = m_erreurReseau.find('\n', debut)) != std::string::npos; debut = fin + 1)
            lignes.push_back(m_erreurReseau.substr(debut, fin - debut));
        // The loop stops at the last line break, so the final row, or the only one, is added here.
        lignes.push_back(m_erreurReseau.substr(debut));
        for (std::size_t i = 0; i < lignes.size(); ++i) {
            // Rows are placed upwards from 0.6: of two, the first stands at 0.65 and the second at
            // 0.6, above the name at 0.55.
            Bouton& e = ajouter(lignes[i], 0.1, 0.6 + 0.05 * static_cast<double>(lignes.size() - 1 - i));
            e.clicable = false;
            e.m_color = kReturnColour;
            tenirDans(e, 0.9 - e.m_x);
        }
        // Cleared once shown, so the message is gone the next time the page is built.
        m_erreurReseau.clear();
    }
}

void Menu::pageMultiMaps()
{
    // The map's path travels in the datagrams' text field: a longer one
    // would reach the other players cut, naming no file, so it is not offered.
    std::vector<std::string> maps;
    for (const std::string& m : listEntries(kMultiMapsDir).files) {
        if (m.size() <= datagram::kTexte)
            maps.push_back(m);
        else
            std::cerr << "menu: multiplayer map \"" << printable(m) << "\" not offered: its path is longer than the "
                      << datagram::kTexte << " bytes a datagram carries" << std::endl;
    }
    // Rows are numbered after the filter, so a map left out makes no gap.
    for (std::size_t i = 0; i < maps.size(); ++i) {
        Bouton& b = ajouter(getNameFromFile(maps[i] + ".txt"), 0.1, 0.7 - static_cast<double>(i) / 20);
        b.texte_cache = maps[i];
    }
    ajouterRetour("Back", 0.7 - static_cast<double>(maps.size()) / 20);
}

void Menu::pageJoining()
{
    if (online != nullptr) {
        // The order matters: the session gets its map pointer, its client role and its address
        // before lobbyThreads starts, and the threads start only if initialiser left no error.
        online->activer(true);
        {
            std::lock_guard<std::mutex> lock(online->verrou);
            // The session keeps a pointer to the menu's own string, so from here on mapcible is
            // read and written under verrou. The lock ends with this block and is not held while
            // connecting.
            online->map = &mapcible;
        }
        online->setServeur(false);
        online->initialiser(m_name, m_ip, m_port, 60);
        if (online->erreur().empty())
            online->lobbyThreads(chat);
    }
    // Copied because the session is closed before the text is shown. It can be non-empty only when
    // online exists, so fermer needs no test of its own.
    const std::string erreur = online != nullptr ? online->erreur() : std::string();
    if (!erreur.empty()) {
        // Nothing to wait for: say why instead.
        online->fermer();
        Bouton& e = ajouter("Cannot join: " + erreur, 0.1, 0.5);
        e.clicable = false;
        ajouterRetour("Back", 0.45);
        return;
    }
    std::string carte;
    if (online != nullptr) {
        std::lock_guard<std::mutex> lock(online->verrou);
        carte = mapcible;
    } else {
        carte = mapcible;
    }
    Bouton& m = ajouter("", 0.1, 0.55);
    // An empty name stays empty; otherwise ".txt" alone would be passed as a file name.
    m.addAuTexte(carte.empty() ? carte : getNameFromFile(carte + ".txt"), true);
    m.clicable = false;
    m.m_color = kReturnColour;
    relayout(m);
    Bouton& j = ajouter("Joining server...", 0.1, 0.5);
    j.clicable = false;
    ajouterRetour("Back", 0.45);
}

void Menu::pageLobby(const std::string& s)
{
    if (online != nullptr)
        online->iniStats(largeur(), hauteur(), kChatFont);
    if (chat != nullptr) {
        chat->closeTextBox();
        chat->enterUp();
        chat->setSide(1);
    }
    ajouterCache(s);
    // Only the host can click the map, the goal, the value and Start; the other players see the
    // same rows.
    const bool hote = online != nullptr && online->serv();
    std::string carte;
    {
        // Starts without a mutex and takes verrou only if there is a session. One lock covers the
        // default map, the host's copy into online->carte and the local copy, so all three agree.
        std::unique_lock<std::mutex> lock;
        if (online != nullptr)
            lock = std::unique_lock<std::mutex>(online->verrou);
        if (mapcible.empty())
            mapcible = kDefaultMultiMap;
        if (hote)
            online->carte = mapcible;
        carte = mapcible;
    }
    // The buttons are built from the local copy, after the lock is released.
    Bouton& m = ajouter("Map: ", 0.1, 0.55);
    m.addAuTexte(getNameFromFile(carte + ".txt"), true);
    m.clicable = hote;
    relayout(m);
    Bouton& t = ajouter("Type: ", 0.1, 0.5);
    t.addAuTexte(Online::typeIntToString(o_type), true);
    // The type can't be clicked, even by the host.
    t.clicable = false;
    relayout(t);
    Bouton& g = ajouter("Goal: ", 0.1, 0.45);
    g.addAuTexte(Online::butIntToString(o_but), true);
    g.clicable = hote;
    relayout(g);
    Bouton& v = ajouter("Value(x): ", 0.1, 0.4);
    // The value -1 is shown as "--"; others appear as numbers.
    v.addAuTexte(o_value == -1 ? std::string("--") : std::to_string(o_value), true);
    v.clicable = hote;
    relayout(v);
    Bouton& st = ajouter("Start", 0.1, 0.35);
    st.clicable = hote;
    ajouterRetour("Back", 0.3);
}
