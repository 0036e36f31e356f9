/*
 * Turns map and composite-object files into settings and back, and creates new files on disk. A
 * reader takes a settings value with settingValue and offers it to applySkySetting, which answers
 * whether the key was one of its own. Writers send text to a stream through writeMap or writeLdc,
 * both relying on the objects and lights to format themselves. A new file goes from a template
 * through create to writeWhole, which swaps it into place. The thread-local counters give a
 * running load its number, held from the outermost Chargement's construction to its destruction.
 */
#include "world/MapFile.h"

#include "engine/DataPath.h"
#include "engine/Lights.h"
#include "engine/Skybox.h"
#include "engine/TokenReader.h"
#include "world/Grille.h"
#include "world/Objet.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>

namespace {
thread_local unsigned g_chargements = 0;   // loads begun on this thread
thread_local unsigned g_courant = 0;       // the one running, 0: none
thread_local unsigned g_profondeur = 0;    // a load within a load is the same load
}  // namespace

MapFile::Chargement::Chargement()
{
    // The outermost object alone takes a new number: with depth 0 the first load gets 1, and a
    // Chargement built inside it raises the depth to 2 and keeps 1. The second increment skips 0
    // when the counter wraps, because 0 means no load.
    if (g_profondeur++ == 0)
        g_courant = ++g_chargements == 0 ? ++g_chargements : g_chargements;
}

MapFile::Chargement::~Chargement()
{
    // An inner object going away leaves the number in place, so the outer load keeps it to its
    // end.
    if (--g_profondeur == 0)
        g_courant = 0;
}

unsigned MapFile::chargementCourant() { return g_courant; }

bool MapFile::isKey(const std::string& token) { return !token.empty() && token.back() == ':'; }

std::string MapFile::keyName(const std::string& token)
{
    // Drops the last character without checking that it is a ':', so test with isKey first.
    return token.empty() ? token : token.substr(0, token.size() - 1);
}

bool MapFile::settingValue(const std::string& key, TokenReader& in, std::string& value)
{
    // Peeking leaves a key or "@" in the stream, so after "mode: jumps: 1" the caller still reads
    // "jumps:" as a key.
    const std::string p = in.peek();
    if (p.empty() || p == "@" || isKey(p)) {
        in.report("missing value for \"" + key + ":\"");
        return false;
    }
    return in.next(value);
}

bool MapFile::applySkySetting(const std::string& key, const std::string& value, Skybox& sky, const TokenReader& in,
                              bool& meteosCut)
{
    if (key == "skybox") {
        if (isPlainFileName(value))
            sky.active(value);
        else
            in.report("sky set \"" + printable(value) + "\" is not a plain folder name; no sky");
    } else if (key == "meteo") {
        // The call stands before "&& pris" so that each layer is tried even after one was refused;
        // the other order would stop at the first refusal.
        bool pris = true;
        if (value == "dynamic") {
            pris = sky.addMeteo("stars") && pris;
            pris = sky.addMeteo("sun") && pris;
            pris = sky.addMeteo("cloudy") && pris;
        } else {
            pris = sky.addMeteo(value);
        }
        if (!pris && !meteosCut) {
            meteosCut = true;
            in.report("more than " + std::to_string(Skybox::kMaxMeteos) + " weather layers; the later ones are skipped");
        }
    } else if (key == "time") {
        if (Skybox::timeValide(value)) {
            sky.setTime(value);
        } else {
            in.report("time of day " + TokenReader::quote(value) + " is not day, dusk, night or dynamic; using day");
            sky.setTime("day");
        }
    } else {
        // False means the key is not a sky key. A known key with a bad value still gives true,
        // since it has been dealt with here.
        return false;
    }
    return true;
}

bool MapFile::isSettingsKey(const std::string& k)
{
    // Asked for every key of a map file: views compare the lengths first.
    using namespace std::string_view_literals;
    const std::string_view v = k;
    return v == "jumps"sv || v == "music"sv || v == "mode"sv || v == "skybox"sv || v == "sunpos"sv ||
           v == "meteo"sv || v == "time"sv || v == "lighting"sv || v == "world"sv;
}

std::string MapFile::number(double v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

bool MapFile::isToken(const std::string& value)
{
    if (value.empty() || value == "@")
        return false;
    // Unsigned, so that bytes above 127, as in accented UTF-8 letters, don't turn negative and
    // count as blanks.
    for (unsigned char c : value)
        if (c <= ' ' || c == '@' || c == 127)
            return false;
    return true;
}

MapFile::Setting MapFile::sunpos(double x, double y, double z)
{
    return Setting{"sunpos", number(x) + " " + number(y) + " " + number(z)};
}

std::string MapFile::settingsLine(const std::vector<Setting>& entries)
{
    std::string line = "@ settings:";
    for (const Setting& s : entries) {
        bool ok = isSettingsKey(s.key);
        if (ok && s.key == "sunpos") {
            // The fourth extraction has to fail: "1 2" and "1 2 3 4" are both refused. Splitting
            // on blanks doesn't exclude "@", hence isToken on each part.
            std::istringstream parts(s.value);
            std::string a, b, c, d;
            ok = (parts >> a >> b >> c) && !(parts >> d) && isToken(a) && isToken(b) && isToken(c);
        } else if (ok) {
            ok = isToken(s.value);
        }
        if (!ok) {
            std::cerr << "map settings: \"" << printable(s.key) << ": " << printable(s.value)
                      << "\" can't be written; left out" << std::endl;
            continue;
        }
        line += " " + s.key + ": " + s.value;
    }
    return line;
}

void MapFile::writeMap(std::ostream& out, const std::vector<Setting>& settings, const std::vector<Objet*>& objets,
                       const Lights& lights, const Grille& grille)
{
    out << settingsLine(settings) << "\n";
    for (Objet* o : objets)
        if (o != nullptr)
            out << o->ecrireObj() << "\n";
    for (const Light& l : lights.getLights())
        out << Lights::ecrireLight(l) << "\n";
    grille.writeCases(out);
}

void MapFile::writeLdc(std::ostream& out, const std::vector<Objet*>& objets, const Lights& lights)
{
    for (Objet* o : objets)
        if (o != nullptr)
            out << o->ecrireObj() << "\n";
    // This "@" ends the last object's record, which is where Objet::readObj stops.
    out << "@ ";
    for (const Light& l : lights.getLights())
        out << Lights::ecrireLight(l) << "\n";
}

std::string MapFile::newMapTemplate()
{
    // Built by settingsLine, so the template passes the same checks as a saved map; the repeated
    // "meteo" key adds one layer each time.
    std::string t = settingsLine({{"mode", "perso"},
                                  {"jumps", "1"},
                                  {"skybox", "blue"},
                                  {"meteo", "stars"},
                                  {"meteo", "sun"},
                                  {"meteo", "cloudy"},
                                  {"lighting", "1"},
                                  {"world", "0"}}) +
                    "\n";
    t += "@ heros: id: 1 x: 20 y: 16 z: 8 t: 0.5 p: 1 md2: data/models/md2/orva-corps.md2 "
         "md2: data/models/md2/orva-short.md2 md2: data/models/md2/orva-top.md2 "
         "md2: data/models/md2/orva-hair.md2 scale_mesh: 1.2\n";
    t += "@ block: id: 2 x: 20 y: 19 z: 8 t: 0.5 text: data/textures/blue.jpg\n";
    t += "@ ter_set: xmax: 100 ymax: 100 zmax: 50";
    // A 3 by 5 patch of grass at height 8, without the cell under the block.
    const int cells[][2] = {{19, 15}, {19, 16}, {19, 17}, {19, 18}, {19, 19}, {20, 15}, {20, 16},
                            {20, 17}, {20, 18}, {21, 15}, {21, 16}, {21, 17}, {21, 18}, {21, 19}};
    // Each cell starts with the line end, which is why the ter_set text above has none. The 14
    // cells are 3 x 5 less (20, 19).
    for (const auto& c : cells)
        t += "\n@ case: x: " + std::to_string(c[0]) + " y: " + std::to_string(c[1]) +
             " z: 8 s: 1 p: -1 text: data/textures/herbe.jpg";
    return t;
}

std::string MapFile::newLdcTemplate()
{
    return "@ block: id: 1 x: 0 y: 0 z: 0 t: 0.5 text: data/textures/blue.jpg\n@\n";
}

std::string MapFile::pathFor(const std::string& folder, const std::string& name) { return folder + name; }

MapFile::Creation MapFile::create(const std::string& folder, const std::string& name, const std::string& content,
                                  bool replace)
{
    // Checked before the name is joined to the folder, so a refused name reaches no file call.
    if (!isPlainFileName(name)) {
        std::cerr << "new file: \"" << printable(name) << "\" is not a plain file name (letters, digits, _ - .)"
                  << std::endl;
        return Creation::BadName;
    }
    const std::string path = pathFor(folder, name) + kExtension;
    struct stat st;
    // Success means that something has this path, be it a file or a folder.
    if (!replace && ::stat(path.c_str(), &st) == 0) {
        std::cerr << "new file: " << printable(path) << " exists already" << std::endl;
        return Creation::Exists;
    }
    return writeWhole(path, content) ? Creation::Created : Creation::WriteFailed;
}

bool MapFile::writeWhole(const std::string& path, const std::string& content)
{
    // The temporary file lies in the same folder because a rename can't cross file systems.
    const std::string temp = path + ".tmp";
    {
        // The block closes the stream before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << content;
        // Flushing brings out errors such as a full disk before the test. A failed open is caught
        // there too, as the stream stays in its failed state.
        out.flush();
        if (!out) {
            std::cerr << "can't write file " << printable(path) << std::endl;
            std::remove(temp.c_str());
            return false;
        }
    }
    // On POSIX systems this replaces an existing file in one step; if it fails, the old file is
    // left as it was.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::cerr << "can't write file " << printable(path) << std::endl;
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
