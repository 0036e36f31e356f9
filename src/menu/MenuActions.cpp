// What the menu's buttons do: clicks and their sounds, each label's action, going
// back a page, the window size, hosting, joining and the map choice, new files.

#include "menu/Menu.h"

#include <filesystem>
#include <iostream>
#include <mutex>

#include "engine/Aldisplay.h"
#include "engine/DataPath.h"
#include "engine/Gsounds.h"
#include "engine/utils.h"
#include "progress/World.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "platform/Browser.h"
#include "world/MapFile.h"

namespace {

// Played by checkSelec when the pointer reaches a button with another label than the last one
// hovered.
constexpr const char* kSoundCursor = "data/sounds/cursor.wav";

constexpr const char* kSoundButton = "data/sounds/bouton.wav";

// Chosen in checkClicks by label alone ("Back", "Previous", "Quit"), so a map entry shown under
// one of these names gets it too.
constexpr const char* kSoundBack = "data/sounds/back.wav";

bool contient(const std::string& s, const std::string& what) { return s.find(what) != std::string::npos; }

} // namespace

// The cursor sound needs two things: the lastselect timer past 10, and a label other than the last
// one hovered. The label is recorded even when the timer held the sound back, so a button reached
// in a fast sweep does not sound late while the pointer rests on it. Leaving a button and coming
// straight back to it is silent too, since nothing clears lastselecttext in between.
void Menu::checkSelec(int x, int y)
{
    for (Bouton& b : boutons) {
        if (b.click(x, y, "gauche")) {
            b.selec = true;
            lastselect.couler();
            if (lastselect.ecouler(10) && lastselecttext != b.texte) {
                lastselect.reset();
                jouerSon(kSoundCursor);
            }
            lastselecttext = b.texte;
        } else {
            b.selec = false;
        }
    }
}

// The name and the count are kept before the test for the sound service, so lastSound() and
// soundCount() follow every request even when gsounds is null.
void Menu::jouerSon(const std::string& son)
{
    m_lastSound = son;
    ++m_sonsJoues;
    if (gsounds != nullptr)
        gsounds->play(son);
}

void Menu::avertir(const std::string& texte)
{
    std::cerr << "menu: " << texte << std::endl;
    // A fresh button replaces the old notice, so no setting of an earlier one stays behind.
    // Resetting m_avisDepuis below starts the age of the notice again.
    m_avis = Bouton();
    m_avis.texte = texte;
    m_avis.clicable = false;
    m_avis.m_color = Vector3D(255, 80, 60);
    m_avis.m_x = 0.1;
    m_avis.m_y = 0.12;
    m_avis.ini(largeur(), hauteur(), &m_font);
    m_avisDepuis.reset();
}

// Records the command and clears the flag, nothing more: the caller goes on running after it.
// "Start" relies on this to set the mode and the online status after the call, and checkClicks
// still plays the button's sound.
void Menu::fin(const std::string& commande)
{
    areturn = commande;
    m_continuer = false;
}

// ---- Actions -----------------------------------------------------------------------------------

void Menu::checkClicks(int x, int y, const std::string& touche)
{
    // While the chat's box is open the page's buttons take no clicks.
    if (chat != nullptr && chat->boxOpened())
        return;
    // A button under the pointer whose click matches no action does not end the search: the
    // buttons after it are still tried, and no sound is played for it. The first match ends the
    // loop, which matters because its action may have replaced the contents of boutons.
    for (std::size_t i = 0; i < boutons.size(); ++i) {
        if (!boutons[i].click(x, y, touche))
            continue;
        // A copy: an action may rebuild the page.
        Bouton b = boutons[i];
        // The label is kept from before the action, since both action methods receive b by
        // non-const reference; the sound is then chosen by what was clicked.
        const std::string label = b.texte;
        bool matched = actionEntree(b);
        if (!matched)
            matched = actionLabel(b, i);
        if (matched) {
            jouerSon(label == "Back" || label == "Previous" || label == "Quit" ? kSoundBack : kSoundButton);
            return;
        }
    }
}

// List entries first: their names come from files and may hold any action's words.
bool Menu::actionEntree(Bouton& b)
{
    // Other mouse buttons go on to actionLabel, where the resolution row alone answers them.
    if (b.m_touche != "gauche")
        return false;
    if (contient(b.texte_cache, "data/save/")) {
        iniButtons(kSaveDetail, b.texte_cache);
        return true;
    }
    const bool browser = mactu == kMapBrowser || mactu == kEditMapBrowser || mactu == kLdcBrowser;
    // Outside the browsers, a button that keeps a map path counts as handled even on a page that
    // does nothing with it, so its name is not tried as a label.
    if (!browser && contient(b.texte_cache, "data/maps/")) {
        if (mactu == kChallenges) {
            mapcible = b.texte_cache;
            // areturn was set to "jouer" when the "Challenges" button opened this page. Here fin
            // receives a reference to areturn itself, and assigning the string to itself leaves it
            // unchanged.
            fin(areturn);
        } else if (mactu == kMultiMaps) {
            chooseMultiMap(b.texte_cache);
        }
        return true;
    }
    if (!browser || !b.clicable)
        return false;
    // An entry shows a name and keeps its path: a map named "Back" is still
    // a map, and "Back", "Previous" and the web address keep none.
    const std::string& chemin = b.texte_cache;
    // The path must begin with the root of the browser being shown. A button without a path fails
    // this test and is handled by its label in actionLabel.
    const std::string root = mactu == kLdcBrowser ? MapFile::kLdcDir : MapFile::kMapsDir;
    if (chemin.compare(0, root.size(), root) != 0)
        return false;
    // A folder reopens the same page one level down. Entries keep their paths without a final
    // slash, so it is added here: an entry ending in "arenes" opens the page on "arenes/".
    if (b.m_texture != nullptr || std::filesystem::is_directory(chemin)) {
        iniButtons(mactu, chemin + "/");
        return true;
    }
    mapcible = chemin;
    // The browser reached from "Open map" has no case here: it keeps the "editeur" that button put
    // in areturn.
    if (mactu == kMapBrowser)
        areturn = "jouer";
    else if (mactu == kLdcBrowser)
        areturn = "editeurLDC";
    fin(areturn);
    return true;
}

// Works on a copy of the clicked button, so t stays valid after iniButtons has emptied boutons. A
// change that must show on the page goes to boutons[index] instead. The answer is true as soon as
// a label matches, even when the service it needs is null and nothing changes. The tests run in
// order and many look for a part of the label, so a new label must not contain the words of an
// earlier test.
bool Menu::actionLabel(Bouton& b, std::size_t index)
{
    const std::string& t = b.texte;
    const bool left = b.m_touche == "gauche";
    const bool hote = online != nullptr && online->serv();
    // Copied before any page is rebuilt, because iniButtons empties the list it comes from;
    // several pages take it as their argument.
    const std::string premier = boutons.empty() ? std::string() : boutons.front().texte;

    if (left && t == "Adventure") {
        iniButtons(kSaveSlots, "");
    } else if (left && t == "Play") {
        if (world != nullptr) {
            // The page's first button carries the path of the save without its extension, which is
            // added here.
            world->fichier_save = boutons.front().texte_cache + ".txt";
            world->setMap("");
        }
        mode = "adventure";
        mapcible = "campagne";
        fin("jouer");
    } else if (left && t == "Challenges") {
        mode = "challenge";
        iniButtons(kChallenges, premier);
        // Set now for later: the map chosen on that page ends the run with whatever areturn holds.
        areturn = "jouer";
    } else if (left && t == "Multiplayer") {
        iniButtons(kMultiSetup, premier);
        areturn = "jouer";
    } else if (left && t == "Host") {
        host();
    } else if (left && t == "Join") {
        // A session still active is closed before the joining page is built.
        closeMultiplayer();
        mode = "client";
        iniButtons(kJoining, premier);
    } else if (left && t == "Map perso") {
        mode = "perso";
        iniButtons(kMapBrowser, MapFile::kMapsDir);
        areturn = "jouer";
    } else if (left && t == "Editor") {
        iniButtons(kEditor, "");
    } else if (left && t == "Options") {
        iniButtons(kOptions, "");
    } else if (left && t == "Video") {
        iniButtons(kVideo, "");
    } else if (left && t == "Audio") {
        iniButtons(kAudio, "");
    } else if (contient(t, "Resolution: ")) {
        // The one row that answers both mouse buttons: left steps to the previous mode, any other
        // to the next.
        stepResolution(left, boutons[index]);
    } else if (left && (contient(t, "Fullscreen: ") || contient(t, "Antialiasing: "))) {
        if (aldisplay != nullptr) {
            // Only the stored setting flips, any non-zero value becoming 0. The change of video
            // mode is asked for by "Apply", through wantsSwitchFullscreen.
            int& v = contient(t, "Fullscreen: ") ? aldisplay->fullscr : aldisplay->antialia;
            v = v == 0 ? 1 : 0;
            boutons[index].addAuTexte(intToOnOff(v), true);
            relayout(boutons[index]);
        }
    } else if (left && contient(t, "Apply")) {
        // The new video mode comes with a new GL context: the dialogue's font
        // and the sky's pictures are loaded again by the next run.
        dialogue.free();
        skybox.oublierImages();
        wantsSwitchFullscreen = true;
        // The run ends with an empty command; wantsVideoSwitch() tells the caller that a new video
        // mode is wanted.
        fin("");
    } else if (left && (contient(t, "Sound: ") || contient(t, "Music: "))) {
        if (gsounds != nullptr) {
            const bool v = contient(t, "Sound: ") ? gsounds->basculerSon() : gsounds->basculerMusique();
            boutons[index].addAuTexte(intToOnOff(v ? 1 : 0), true);
            relayout(boutons[index]);
        }
    } else if (left && hote && contient(t, "Value(x): ")) {
        o_value = numberEntry ? numberEntry(o_value) : entrerNombre(o_value);
        // With a goal in force (o_but 0 or 1) a value below 1 is raised, so 0 typed gives 1. With
        // o_but at -1 the number is kept as it is, and -1 is shown as "--".
        if (o_but >= 0 && o_value < 1)
            o_value = 1;
        online->setObjectif(o_type, o_but, o_value);
        boutons[index].addAuTexte(o_value == -1 ? std::string("--") : std::to_string(o_value), true);
        relayout(boutons[index]);
    } else if (left && hote && contient(t, "Goal: ")) {
        // The goal flips between 0 and 1, and -1 (none) becomes 0. After a cooperative map, for
        // example, o_but and o_value are both -1: one click gives goal 0, and the value then
        // becomes 15.
        o_but = o_but == 0 ? 1 : 0;
        // A goal needs a number of kills or minutes; none would end the match at once.
        if (o_value < 1) {
            o_value = 15;
            for (Bouton& v : boutons)
                if (v.texte == "Value(x): ") {
                    v.addAuTexte(o_value, true);
                    relayout(v);
                }
        }
        online->setObjectif(o_type, o_but, o_value);
        boutons[index].addAuTexte(Online::butIntToString(o_but), true);
        relayout(boutons[index]);
    } else if (left && contient(t, "Port: ")) {
        editMultiplayer(0);
    } else if (left && contient(t, "IP: ")) {
        editMultiplayer(1);
    } else if (left && contient(t, "Name: ")) {
        editMultiplayer(2);
    } else if (left && contient(t, "New map")) {
        nouveauFichier(false);
    } else if (left && contient(t, "Open map")) {
        iniButtons(kEditMapBrowser, MapFile::kMapsDir);
        areturn = "editeur";
    } else if (left && contient(t, "New LDC")) {
        nouveauFichier(true);
    } else if (left && contient(t, "Open LDC")) {
        iniButtons(kLdcBrowser, MapFile::kLdcDir);
        areturn = "editeurLDC";
    } else if (left && t == "Back") {
        back();
    } else if (left && t == "Previous") {
        // Returns to the root folder of the current browser, however deep the folder shown is, not
        // to its parent.
        iniButtons(mactu, mactu == kLdcBrowser ? MapFile::kLdcDir : MapFile::kMapsDir);
    } else if (left && t == "Quit") {
        fin("quitter");
    } else if (left && hote && t == "Start") {
        // Without an active session the click does nothing but still counts as handled. The
        // command is the one "Multiplayer" stored in areturn.
        if (online->active()) {
            fin(areturn);
            mode = "host";
            online->setStatus(1);
            online->resetTime();
        }
    } else if (left && hote && contient(t, "Map:")) {
        iniButtons(kMultiMaps, kMultiMapsDir);
    } else if (left && t == kWebAddress) {
        openUrl(std::string("https://") + kWebAddress);
    } else {
        return false;
    }
    return true;
}

// Leaving the joining page or the lobby closes the session, while leaving the map list returns to
// the lobby with the session still open. Pages without a case of their own go to the main page.
void Menu::back()
{
    const std::string premier = boutons.empty() ? std::string() : boutons.front().texte;
    switch (mactu) {
    case kVideo:
    case kAudio:
        iniButtons(kOptions, "");
        break;
    case kSaveDetail:
        iniButtons(kSaveSlots, "");
        break;
    case kMultiMaps:
        iniButtons(kLobby, premier);
        break;
    case kJoining:
    case kLobby:
        closeMultiplayer();
        iniButtons(kMultiSetup, premier);
        break;
    case kEditMapBrowser:
    case kLdcBrowser:
        iniButtons(kEditor, "");
        break;
    default:
        iniButtons(kMain, "");
        break;
    }
}

void Menu::stepResolution(bool left, Bouton& b)
{
    if (aldisplay == nullptr || res_dispo.empty())
        return;
    // -1 stands for a current size that is not in the list. A left step then wraps to the last
    // mode and a right step gives the first.
    int j = -1;
    for (std::size_t i = 0; i < res_dispo.size(); ++i)
        if (res_dispo[i].largeur == aldisplay->largeurt && res_dispo[i].hauteur == aldisplay->hauteurt)
            j = static_cast<int>(i);
    std::cerr << "j: " << j << std::endl;
    j += left ? -1 : 1;
    const int n = static_cast<int>(res_dispo.size());
    // The list wraps at both ends: with three modes, a left click on index 0 gives -1 and so 2,
    // and a right click on index 2 gives 3 and so 0.
    if (j < 0)
        j = n - 1;
    else if (j >= n)
        j = 0;
    aldisplay->largeurt = res_dispo[static_cast<std::size_t>(j)].largeur;
    aldisplay->hauteurt = res_dispo[static_cast<std::size_t>(j)].hauteur;
    b.addAuTexte(std::to_string(aldisplay->largeurt) + " / " + std::to_string(aldisplay->hauteurt), true);
    relayout(b);
}

// Edits one value: 0 for the port, 1 for the address, anything else for the name. All three are
// read and written back together, and the members and rows change only after the write succeeded,
// so a refused or failed edit leaves them as they were.
void Menu::editMultiplayer(int which)
{
    // The edit starts from the file as it is now; a missing file gives port 0
    // and an empty address and name, and this edit creates it.
    int port = 0;
    std::string ip;
    std::string name;
    readMultiplayer(kMultiplayerFile, port, ip, name);
    if (which == 0) {
        const int v = numberEntry ? numberEntry(port) : entrerNombre(port, kMaxPort);
        if (v == port)
            return;  // cancelled, or nothing changed
        // Still needed after the dialog's own limit: that one refuses digits that would pass
        // 65535, but backspaces can bring the number down to 0, and numberEntry is given no limit.
        if (v < 1 || v > kMaxPort) {
            avertir("The port must be a number from 1 to 65535");
            return;
        }
        port = v;
    } else {
        std::string& value = which == 1 ? ip : name;
        const std::string typed = textEntry ? textEntry(value) : entrerString(value);
        // Only entrerString sets the flag, so with textEntry in use it could be left from an
        // earlier dialog and is ignored.
        if (!textEntry && m_entreeAnnulee)
            return;
        if (!MapFile::isToken(typed)) {
            avertir("Refused: the value must not be empty nor hold blanks");
            return;
        }
        value = typed;
    }
    // The file is three tokens: an address still empty before a name is
    // written as the local machine, so that the name is not read as the address.
    if (ip.empty() && !name.empty())
        ip = kDefaultAddress;
    if (!writeMultiplayer(kMultiplayerFile, port, ip, name)) {
        avertir("Can't write " + std::string(kMultiplayerFile));
        return;
    }
    m_port = port;
    m_ip = ip;
    m_name = name;
    // Every value as written: another one may have changed in the file.
    for (Bouton& k : boutons) {
        if (k.texte == "Name: ")
            k.addAuTexte(m_name, true);
        else if (k.texte == "Port: ")
            k.addAuTexte(m_port, true);
        else if (k.texte == "IP: ")
            k.addAuTexte(m_ip, true);
        else
            continue;
        relayout(k);
    }
}

// Does nothing without an active session, so callers need no test of their own.
void Menu::closeMultiplayer()
{
    if (online != nullptr && online->active())
        online->fermer();
}

void Menu::host()
{
    if (online == nullptr)
        return;
    // A game still running from an earlier visit is closed first.
    closeMultiplayer();
    mode = "host";
    mactu = kLobby;
    online->activer(true);
    {
        std::lock_guard<std::mutex> lock(online->verrou);
        // online gets the address of this member, not a copy, so from here on it sees later
        // choices in mapcible. That is why chooseMultiMap changes the string under the same lock.
        online->map = &mapcible;
        // Only a multiplayer map can be hosted; anything else gives the default one.
        if (mapcible.compare(0, 22, "data/maps/multiplayer/") != 0 || mapcible.size() > datagram::kTexte ||
            !isSafeDataPath(mapcible + ".txt", "data/maps/multiplayer/")) {
            mapcible.clear();
            // The default map is a deathmatch: its objective, not one left
            // from an earlier choice.
            o_type = 0;
            o_but = 0;
            o_value = 15;
        }
    }
    online->setServeur(true);
    online->initialiser(m_name, m_ip, m_port, 60);
    if (!online->erreur().empty()) {
        // No lobby without a socket: back to the set-up page, which says why.
        m_erreurReseau = "Cannot host: " + online->erreur();
        online->fermer();
        iniButtons(kMultiSetup, "");
        return;
    }
    online->setObjectif(o_type, o_but, o_value);
    online->lobbyThreads(chat);
    iniButtons(kLobby, boutons.empty() ? std::string() : boutons.front().texte);
}

void Menu::chooseMultiMap(const std::string& map)
{
    mactu = kLobby;
    // The game type is read from the file name up to the first underscore:
    // "data/maps/multiplayer/deathmatch_arena" gives "data/maps/multiplayer/deathmatch", hence
    // type 0. Without an underscore the whole path is compared. Coop gives 1, survival 3, and any
    // other name 2.
    const std::string prefix = map.substr(0, map.find('_'));
    {
        // Starts without a mutex and takes online->verrou only when there is an online service; it
        // is then held to the end of this block, so the map and its objective change together. It
        // is released before the lobby page is built.
        std::unique_lock<std::mutex> lock;
        if (online != nullptr)
            lock = std::unique_lock<std::mutex>(online->verrou);
        mapcible = map;
        objectif* o = online != nullptr ? &online->objectf : nullptr;
        if (o != nullptr)
            online->carte = mapcible;
        int type = 2;
        if (prefix == "data/maps/multiplayer/deathmatch") {
            type = 0;
            if (o != nullptr) {
                o->but = 0;
                o->value = 15;
            }
            o_but = 0;
            o_value = 15;
        } else {
            type = prefix == "data/maps/multiplayer/coop" ? 1 : prefix == "data/maps/multiplayer/survival" ? 3 : 2;
            // No goal in these games: the lobby shows none and none stays in force.
            if (o != nullptr) {
                o->but = -1;
                o->value = -1;
            }
            o_but = -1;
            o_value = -1;
        }
        if (o != nullptr)
            o->type = type;
        // The menu's own copies follow the shared objective, because a later click on "Goal: " or
        // "Value(x): " sends all three through setObjectif.
        o_type = type;
    }
    iniButtons(kLobby, boutons.empty() ? std::string() : boutons.front().texte);
}

void Menu::nouveauFichier(bool ldc)
{
    const std::string typed = textEntry ? textEntry("") : entrerString("");
    if (!textEntry && m_entreeAnnulee)
        return;
    const std::string folder = ldc ? MapFile::kLdcDir : MapFile::kMapsDir;
    const std::string content = ldc ? MapFile::newLdcTemplate() : MapFile::newMapTemplate();
    // The first attempt may not overwrite, so an existing file is reported instead of replaced.
    // Only a yes to the question leads to the second attempt, whose result passes through the same
    // tests below.
    MapFile::Creation c = MapFile::create(folder, typed, content, false);
    if (c == MapFile::Creation::Exists) {
        const std::string question = "Replace " + folder + typed + ".txt?";
        const bool oui = confirmEntry ? confirmEntry(question) : confirmer(question);
        if (!oui)
            return;
        c = MapFile::create(folder, typed, content, true);
    }
    if (c == MapFile::Creation::BadName) {
        avertir("Not a plain file name: letters, digits, _ - . only");
        return;
    }
    if (c != MapFile::Creation::Created) {
        avertir("Can't write " + folder + printable(typed) + ".txt");
        return;
    }
    // The choice changes only once the file is created; every earlier return leaves mapcible and
    // the running menu as they were.
    mapcible = MapFile::pathFor(folder, typed);
    fin(ldc ? "editeurLDC" : "editeur");
}
