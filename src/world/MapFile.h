#ifndef ORVANE_WORLD_MAPFILE_H
#define ORVANE_WORLD_MAPFILE_H

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

class Grille;
class Lights;
class Objet;
class Skybox;
class TokenReader;

// The layout of map and composite-object (LDC) files, shared by every reader
// and writer of them.
//
// A file is a sequence of blank-separated tokens; line ends carry no meaning
// and writers put one record per line. A record starts with "@" and the next
// token names it ("block:", "settings:", "light:", "ter_set:", "case:").
// A key is a token ending in ':' followed by its value; a flag ends in '!'.
//
// A map holds, in this order: the settings line, one line per object (each
// object writes its own keys, Objet::ecrireObj), the light lines (Lights) and
// the terrain lines (Grille). An LDC file holds object lines closed by a lone
// "@", after which only light lines may follow.
class MapFile
{
public:
    static constexpr const char* kMapsDir = "data/maps/";
    static constexpr const char* kLdcDir = "data/models/ldc/";
    static constexpr const char* kExtension = ".txt";
    // Objects besides the hero that a map may hold: the game skips the later
    // ones and the editor neither loads nor places more.
    static constexpr std::size_t kMaxObjets = 10000;

    // One entry of the settings line; the value of "sunpos" is three numbers.
    struct Setting
    {
        std::string key;    // without its ':'
        std::string value;
    };

    // --- One load ---
    // Lives from the first record of a map's load to its last, in the game,
    // the editor and the menu's scene alike. What a reader learns during it
    // may be kept for the rest of that load only: a composite file refused
    // for its size is read and refused once per load, not once per record
    // that names it.
    class Chargement
    {
    public:
        Chargement();
        ~Chargement();
        Chargement(const Chargement&) = delete;
        Chargement& operator=(const Chargement&) = delete;
    };
    // 0 outside a load; inside one, a number of its own (never the same for
    // two loads of this thread).
    static unsigned chargementCourant();

    // --- Grammar ---
    // A key token ("x:") and the name it is compared with ("x").
    static bool isKey(const std::string& token);
    static std::string keyName(const std::string& token);
    // The nine keys of the settings line: jumps, music, mode, skybox, sunpos,
    // meteo, time, lighting, world.
    static bool isSettingsKey(const std::string& name);
    // A number as the files hold it: the default stream form (at most six
    // significant digits, no trailing zeros).
    static std::string number(double v);
    // A value that can stand as one token: not empty, no blank, no "@".
    static bool isToken(const std::string& value);

    // --- Reading the settings line ---
    // The value of the settings key just read: the next token, unless the
    // file ends there or the next token opens a record or is a key, which is
    // reported (nothing is taken).
    static bool settingValue(const std::string& key, TokenReader& in, std::string& value);
    // The sky keys, shared by every reader of maps: "skybox" (a plain folder
    // name under data/skybox/), "meteo" (a weather layer; "dynamic" adds
    // stars, sun and cloudy) and "time" (day, dusk, night or dynamic; any
    // other is reported and gives day). Answers false for another key.
    // meteosCut is set when a layer is refused, so a map reports that once.
    static bool applySkySetting(const std::string& key, const std::string& value, Skybox& sky,
                                const TokenReader& in, bool& meteosCut);

    // --- Writing ---
    // "@ settings:" followed by " key: value" for each entry. Entries whose
    // value is not a token (sunpos: three) are left out and reported.
    static std::string settingsLine(const std::vector<Setting>& entries);
    static Setting sunpos(double x, double y, double z);
    // A whole map: settings, objects, lights, terrain.
    static void writeMap(std::ostream& out, const std::vector<Setting>& settings, const std::vector<Objet*>& objets,
                         const Lights& lights, const Grille& grille);
    // A whole LDC file: objects, the closing "@ ", then the light lines.
    static void writeLdc(std::ostream& out, const std::vector<Objet*>& objets, const Lights& lights);

    // --- New files from the menu ---
    // The first version of a new map: custom mode, one jump, the "blue" sky,
    // the hero, a blue block beside it and a patch of grass.
    static std::string newMapTemplate();
    // One blue block at the origin.
    static std::string newLdcTemplate();

    enum class Creation { Created, BadName, Exists, WriteFailed };
    // The file folder + name + ".txt" for a name the player typed. The name
    // must be a plain file name; an existing file is kept unless replace is
    // set. The file is written whole or not at all (temporary file renamed).
    static Creation create(const std::string& folder, const std::string& name, const std::string& content,
                           bool replace);
    // The path without ".txt" that create() writes for a name.
    static std::string pathFor(const std::string& folder, const std::string& name);
    // Writes content to path through a temporary file renamed over it; false,
    // with a line on the error stream, when that fails.
    static bool writeWhole(const std::string& path, const std::string& content);
};

#endif
