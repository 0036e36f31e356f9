// The camera surveyed over every shipped map (see CameraSurvey.h): the hero
// stood on every place he can stand on a grid (1 unit unless --step says
// otherwise), on the ground and on top of solids; the view turned by the
// mouse through 8 headings (--headings); gates and wells as the map opens,
// then a second pass with every gate open and every well filled; the camera
// settled with no input at 20 frames a second of game time; the picture
// read back from GL in a 320 x 240 window. Prints a table per map (samples,
// whole, partly, hidden, hidden by the rule, filled, moving at rest, the
// camera step's ms median, 99th percentile and worst), the worst places with a PNG of each
// in the output folder, and the time it took. Options:
//   --maps TEXT      only the maps whose path (e.g. adventure/bosquet2) holds TEXT
//   --step S         the grid's step in units (1)
//   --headings N     headings in a full turn (8)
//   --out DIR        where the pictures go, and samples.csv unless --csv says (camera-survey)
//   --csv FILE       a line per sample (see camsurvey::ligneCsvEntete), for diffing runs
//   --worst N        worst places listed (and pictured) per map (10)
//   --jobs N         maps surveyed at once, a process each (1)
//   --named          only the places players reported the camera at fault
//   --near X,Y,R     only the grid's columns within R of (X, Y)
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <png.h>
#include <SDL.h>

#include "BenchGame.h"
#include "CameraSurvey.h"
#include "characters/CharacterTypes.h"
#include "engine/GTemps.h"
#include "mechanisms/MechanismTypes.h"
#include "objects/ObjectTypes.h"

namespace fs = std::filesystem;
using camsurvey::Echantillon;

namespace {

// Milliseconds of fake time. They advance only in the callback given to finirOuverture, and run on
// from the first pass into the second. A map's process has its own copy, so maps do not disturb
// one another's clock.
unsigned g_now = 1000;
unsigned benchClock() { return g_now; }

// Paths under data/maps/. Their order here is the order of the printed tables, whichever map
// finishes first.
const char* const kCartes[] = {
    "adventure/arene",      "adventure/bosquet2",  "adventure/bosquet3",      "adventure/clairiere",
    "adventure/sanctuaire", "challenge/1.Grove",   "challenge/2.Entrance",    "challenge/3.Cave",
    "challenge/4.Tower",    "challenge/5.Battlements", "challenge/6.Rollo",   "multiplayer/coop",
    "multiplayer/coop_meadow", "multiplayer/deathmatch", "multiplayer/deathmatch_arena", "multiplayer/survival",
};

struct Options
{
    std::string filtre;
    camsurvey::Reglages reglages;
    // Made absolute in main before the processes start, because a survey works from a folder of
    // its own.
    std::string sortie = "camera-survey";
    std::string csv;
    // Bounds the unnamed places of one pass, so a map surveyed in both passes can list twice as
    // many.
    int pires = 10;
    int jobs = 1;
};

bool ecrirePng(const std::string& chemin, const Echantillon& e)
{
    FILE* f = std::fopen(chemin.c_str(), "wb");
    if (f == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so a failure in a later call also
    // ends in this branch. The null tests come first because png_jmpbuf needs a valid png.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, e.largeur, e.hauteur, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // GL's picture starts with its bottom row and a PNG with its top one, so the rows go out last
    // to first. At 320 x 240, with 3 bytes a pixel, the first row written starts at byte 239 * 320
    // * 3 = 229,440.
    for (int y = e.hauteur - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(&e.image[static_cast<std::size_t>(y) * e.largeur * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

std::string nomFichier(const Echantillon& e)
{
    // Slashes and dots are replaced so that the map's path becomes part of a single file name:
    // challenge/1.Grove gives challenge_1_Grove.
    std::string s = e.carte;
    for (char& c : s)
        if (c == '/' || c == '.')
            c = '_';
    char b[160];
    // The pass, position and heading tell one map's pictures apart, as far as the printed decimals
    // go: two samples that round alike would share a file.
    std::snprintf(b, sizeof b, "%s_%s_%.2f_%.2f_%.2f_h%.0f.png", s.c_str(), e.etat == 0 ? "opening" : "open", e.pos.X,
                  e.pos.Y, e.pos.Z, e.cap);
    return b;
}

// The column widths match those of enteteTableau; change them together. The last column asks for
// centile 1, the worst time.
std::string ligneTableau(const std::string& nom, const camsurvey::Tableau& t)
{
    char b[300];
    std::snprintf(b, sizeof b, "%-44s %7ld %6ld %6ld %6ld %6ld %6ld %6ld %8.3f %8.2f %8.2f", nom.c_str(),
                  t.echantillons, t.entiers, t.partiels, t.caches, t.regles, t.remplis, t.bougent,
                  camsurvey::centile(t.durees, 0.5), camsurvey::centile(t.durees, 0.99), camsurvey::centile(t.durees, 1));
    return b;
}

std::string enteteTableau()
{
    char b[300];
    std::snprintf(b, sizeof b, "%-44s %7s %6s %6s %6s %6s %6s %6s %8s %8s %8s", "map (gates and wells)", "samples",
                  "whole", "partly", "hidden", "rule", "filled", "moving", "cam med", "cam 99%", "cam max");
    return b;
}

// Surveys one map in this process: its table lines, worst places and
// pictures into dossier (table.txt, worst.txt, samples.csv, camera.bin).
int surveillerCarte(const std::string& carte, const Options& o, const fs::path& dossier)
{
    // dossier and o.sortie are absolute, so they stay valid wherever this process works from.
    const std::string dir = bench::enterWorkDir("orvane-survey");
    if (dir.empty())
        return 1;
    // Has to be in place before the services open the window.
    std::ofstream("settings.txt") << "320 240 0 0 0 0";
    registerObjectTypes();
    registerCharacterTypes();
    registerMechanismTypes();
    GTemps::setClock(&benchClock);
    // Opened once for both passes, so the second pass's lines and records follow the first's in
    // the same files.
    std::ofstream table(dossier / "table.txt"), pires(dossier / "worst.txt"), csv(dossier / "samples.csv");
    std::ofstream cameraMs(dossier / "camera.bin", std::ios::binary);
    int status = 0;
    {
        bench::Services services;
        if (!services.ouvrir(false))
            return 1;
        std::ostringstream bruit;
        const int etats = 2;
        // Pass 0 takes the map as it opens, pass 1 with its gates open and wells filled. World and
        // Jeu are built anew for each, so nothing changed in one pass carries over to the other.
        for (int etat = 0; etat < etats; ++etat) {
            World world;
            std::ostringstream timing;
            Jeu jeu;
            services.wire(jeu, world);
            jeu.grab = false;
            jeu.sortieTemps = &timing;
            jeu.m_mode = "challenge";
            world.mode = "challenge";
            world.fichier_save = "data/save/save1.txt";
            jeu.map = "data/maps/" + carte;
            // The game's chatter about loads and states is not the survey's.
            std::streambuf* erreurs = std::cerr.rdbuf(bruit.rdbuf());
            jeu.commencer();
            if (jeu.commandesHeros() != nullptr)
                jeu.commandesHeros()->iniFairy();
            // The callback moves the clock and then plays a frame; without the 15 ms step, game
            // time would stand still during the opening.
            camsurvey::finirOuverture(jeu, [&] {
                g_now += 15;
                jeu.frame();
            });
            camsurvey::Releve releve(jeu);
            if (!releve.pret()) {
                // cerr is given its own buffer back on each way out of the pass, since bruit dies
                // with this block and cerr would otherwise point at a destroyed buffer.
                std::cerr.rdbuf(erreurs);
                std::fprintf(stderr, "%s: no hero or no occlusion queries\n", carte.c_str());
                status = 1;
                break;
            }
            // With no mechanisms the second pass would repeat the first, so the map ends here with
            // one table line, one record in camera.bin and status still 0.
            if (etat == 1 && !releve.aDesMecanismes()) {
                std::cerr.rdbuf(erreurs);
                jeu.terminer();
                break;
            }
            if (etat == 1)
                releve.ouvrirTout();
            camsurvey::Tableau t;
            std::vector<Echantillon> pire;
            // Asked for after ouvrirTout, so the second pass's places are worked out on the opened
            // map.
            const auto places = releve.places(o.reglages);
            for (const auto& [p, nom] : places) {
                releve.surveiller(p, nom, etat, o.reglages, t.durees, [&](Echantillon& e) {
                    // Counting and the CSV line come before the filter below, so harmless samples
                    // are in the figures too.
                    t.compter(e);
                    csv << camsurvey::ligneCsv(e) << "\n";
                    // The worst kept, with their pictures; the named places too.
                    if (e.gravite() < 1 && e.nom.empty())
                        return;
                    // A named place with nothing wrong keeps its line in the list but loses its
                    // picture; the empty image is what stops a PNG being written later.
                    if (!e.nom.empty() && e.gravite() < 1)
                        e.image.clear();
                    pire.push_back(std::move(e));
                    // Worst first; samples of equal gravity stay in the order they were taken.
                    std::stable_sort(pire.begin(), pire.end(),
                                     [](const Echantillon& a, const Echantillon& b) { return a.gravite() > b.gravite(); });
                    // Named places are kept apart from the worst list's bound.
                    std::size_t gardes = 0;
                    // Trimming at each sample bounds the pictures held in memory. The index stays
                    // put after an erase because the next element slides into its place. With
                    // --worst 2 and gravities 5, 4 (named), 3, 2, the unnamed count reaches 3 at
                    // the last one, which goes; the named one is not counted.
                    for (std::size_t i = 0; i < pire.size();) {
                        if (pire[i].nom.empty() && ++gardes > static_cast<std::size_t>(o.pires))
                            pire.erase(pire.begin() + static_cast<long>(i));
                        else
                            ++i;
                    }
                });
                // Standing the hero somewhere can send him to another map, and later samples would
                // then be credited to the wrong one. The places stop here, but what was gathered
                // so far is still written below.
                if (jeu.map != "data/maps/" + carte) {
                    std::cerr.rdbuf(erreurs);
                    std::fprintf(stderr, "%s: the map changed to %s at (%.2f, %.2f, %.2f)\n", carte.c_str(),
                                 jeu.map.c_str(), p.X, p.Y, p.Z);
                    status = 1;
                    break;
                }
            }
            std::cerr.rdbuf(erreurs);
            table << ligneTableau(carte + (etat == 0 ? " (as it opens)" : " (open, filled)"), t) << "\n";
            std::size_t n = 0;
            for (const Echantillon& e : pire) {
                if (e.nom.empty() && ++n > static_cast<std::size_t>(o.pires))
                    continue;
                std::string image;
                if (!e.image.empty()) {
                    image = nomFichier(e);
                    // Pictures go straight to the output folder, not to dossier, which main
                    // deletes at the end.
                    if (!ecrirePng((fs::path(o.sortie) / image).string(), e))
                        image = "(picture not written)";
                }
                pires << (e.nom.empty() ? "worst " : "named ") << camsurvey::description(e)
                      << (image.empty() ? "" : " -> " + image) << "\n";
            }
            // One record per pass: the number of durations, the durations, then seven counts, in
            // this machine's own binary layout. With 8-byte size_t and long, 3 durations take 8 +
            // 24 + 56 = 88 bytes. main reads the fields back in this same order, so both sides
            // must change together.
            const std::size_t nd = t.durees.size();
            cameraMs.write(reinterpret_cast<const char*>(&nd), sizeof nd);
            cameraMs.write(reinterpret_cast<const char*>(t.durees.data()), static_cast<long>(nd * sizeof(double)));
            const long comptes[] = {t.echantillons, t.entiers, t.partiels, t.caches, t.regles, t.remplis, t.bougent};
            cameraMs.write(reinterpret_cast<const char*>(comptes), sizeof comptes);
            jeu.terminer();
            // A pass cut short also cancels the one after it.
            if (status != 0)
                break;
        }
        services.fermer();
    }
    GTemps::setClock(nullptr);
    SDL_Quit();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return status;
}

// A file that is absent or cannot be opened gives an empty string, so a map that failed early
// simply adds nothing to the report.
std::string lire(const fs::path& p)
{
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "camera_survey_bench draws in a window: set DISPLAY\n");
        return 1;
    }
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read a value as an
        // option. An option left last without its value ends the program with status 2.
        const auto valeur = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s wants a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--maps")
            o.filtre = valeur();
        else if (a == "--step")
            o.reglages.pas = std::atof(valeur().c_str());
        else if (a == "--headings")
            o.reglages.caps = std::atoi(valeur().c_str());
        else if (a == "--out")
            o.sortie = valeur();
        else if (a == "--csv")
            o.csv = valeur();
        else if (a == "--worst")
            o.pires = std::atoi(valeur().c_str());
        else if (a == "--jobs")
            o.jobs = std::max(1, std::atoi(valeur().c_str()));
        else if (a == "--near") {
            double x = 0, y = 0, r = 0;
            if (std::sscanf(valeur().c_str(), "%lf,%lf,%lf", &x, &y, &r) != 3) {
                std::fprintf(stderr, "--near wants X,Y,R\n");
                return 2;
            }
            // Captured by value, since x, y and r are gone by the time the survey calls this. The
            // edge counts as inside: for 10,12,3 the column (12, 14) is 2.83 away and kept, (13,
            // 13) is 3.16 away and left out.
            o.reglages.colonne = [x, y, r](double cx, double cy) { return std::hypot(cx - x, cy - y) <= r; };
        } else if (a == "--named")
            o.reglages.nommesSeuls = true;
        else {
            std::fprintf(stderr,
                         "usage: camera_survey_bench [--maps TEXT] [--step S] [--headings N] [--out DIR] [--worst N] "
                         "[--csv FILE] [--jobs N] [--named] [--near X,Y,R]\n");
            return 2;
        }
    }
    // Text that is not a number reads as 0 through atof and atoi, so it is refused here as well.
    if (o.reglages.pas <= 0 || o.reglages.caps <= 0) {
        std::fprintf(stderr, "the step and the headings must be positive\n");
        return 2;
    }
    fs::create_directories(o.sortie);
    // Done before any fork, as the children change their working folder. o.csv may stay relative
    // because only this process opens it.
    o.sortie = fs::absolute(o.sortie).string();
    if (o.csv.empty())
        o.csv = (fs::path(o.sortie) / "samples.csv").string();
    std::vector<std::string> cartes;
    // A case-sensitive search anywhere in the path: "bosquet" picks bosquet2 and bosquet3.
    for (const char* c : kCartes)
        if (o.filtre.empty() || std::string(c).find(o.filtre) != std::string::npos)
            cartes.emplace_back(c);
    if (cartes.empty()) {
        std::fprintf(stderr, "no map matches %s\n", o.filtre.c_str());
        return 2;
    }
    const auto debut = std::chrono::steady_clock::now();
    // Holds one folder per map, named by its index in cartes; the children hand their results to
    // this process through these files.
    const fs::path travail = fs::path(o.sortie) / ".parts";
    fs::create_directories(travail);
    std::printf("Camera survey: %zu maps, grid step %g, %d headings, 20 frames a second of game time\n", cartes.size(),
                o.reglages.pas, o.reglages.caps);
    // Shows the heading before the long wait, and leaves nothing in the buffer for fork to copy
    // into the children.
    std::fflush(stdout);
    // One process per map, o.jobs at a time: each opens its own window.
    std::map<pid_t, std::size_t> enCours;
    // Starts at 1, so a map whose process never reports back counts as failed.
    std::vector<int> statuts(cartes.size(), 1);
    std::size_t suivante = 0;
    // With 3 maps and --jobs 2, maps 0 and 1 start at once and map 2 starts when either ends.
    // o.jobs is at least 1; at 0 nothing would start and wait would find no child.
    while (suivante < cartes.size() || !enCours.empty()) {
        while (suivante < cartes.size() && static_cast<int>(enCours.size()) < o.jobs) {
            const fs::path part = travail / std::to_string(suivante);
            fs::create_directories(part);
            const pid_t pid = fork();
            // _Exit skips the exit handlers and static destructors inherited from the parent. It
            // flushes no streams either, but the survey's files are locals of surveillerCarte and
            // are closed when it returns.
            if (pid == 0)
                std::_Exit(surveillerCarte(cartes[suivante], o, part));
            if (pid < 0) {
                std::perror("fork");
                return 1;
            }
            enCours[pid] = suivante++;
        }
        int st = 0;
        const pid_t fini = wait(&st);
        if (fini < 0)
            break;
        const auto it = enCours.find(fini);
        if (it == enCours.end())
            continue;
        // A process ended by a signal has no exit status of its own and is recorded as 1.
        statuts[it->second] = WIFEXITED(st) ? WEXITSTATUS(st) : 1;
        // Progress goes to stderr to keep stdout for the report. The seconds run from the start of
        // the whole survey, not of this map.
        std::fprintf(stderr, "%s surveyed%s (%.0f s)\n", cartes[it->second].c_str(),
                     statuts[it->second] == 0 ? "" : " WITH ERRORS",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count());
        enCours.erase(it);
    }

    // The tables in the maps' order, then the whole survey's line.
    std::printf("\n%s\n", enteteTableau().c_str());
    // Gathers the raw durations of the maps, since a median or 99th percentile over all of them
    // cannot be worked out from the maps' own percentiles.
    camsurvey::Tableau tout;
    std::ofstream csv(o.csv);
    csv << camsurvey::ligneCsvEntete() << "\n";
    int status = 0;
    for (std::size_t i = 0; i < cartes.size(); ++i) {
        const fs::path part = travail / std::to_string(i);
        std::printf("%s", lire(part / "table.txt").c_str());
        csv << lire(part / "samples.csv");
        std::ifstream bin(part / "camera.bin", std::ios::binary);
        std::size_t n = 0;
        // Reads one record per turn, one or two for a completed map, and stops when no further
        // count can be read.
        while (bin.read(reinterpret_cast<char*>(&n), sizeof n)) {
            std::vector<double> d(n);
            bin.read(reinterpret_cast<char*>(d.data()), static_cast<long>(n * sizeof(double)));
            tout.durees.insert(tout.durees.end(), d.begin(), d.end());
            long c[7];
            bin.read(reinterpret_cast<char*>(c), sizeof c);
            // The indices follow the order of comptes in surveillerCarte.
            tout.echantillons += c[0], tout.entiers += c[1], tout.partiels += c[2], tout.caches += c[3];
            tout.regles += c[4], tout.remplis += c[5], tout.bougent += c[6];
        }
        // Printed after whatever lines the map did write; the samples of a pass cut short are
        // still part of the totals.
        if (statuts[i] != 0) {
            std::printf("%-44s survey failed\n", cartes[i].c_str());
            status = 1;
        }
    }
    std::printf("%s\n", ligneTableau("all maps", tout).c_str());
    std::printf("\n(whole: 80%% of his body or more in the picture; hidden: under 20%%; rule: the eye within 0.2 of "
                "the point looked at, where the game hides him; filled: over half the picture nearer than 0.15; "
                "moving: the eye moved over 0.05 or the view turned over 1 degree in the 2 s after settling; cam: "
                "the camera step's wall-clock ms per frame, median, 99th percentile and worst: on a busy machine the "
                "worst may be a step the scheduler held)\n");
    std::printf("\nWorst places and the named places (pictures in %s):\n", o.sortie.c_str());
    for (std::size_t i = 0; i < cartes.size(); ++i)
        std::printf("%s", lire(travail / std::to_string(i) / "worst.txt").c_str());
    std::printf("\nSamples: %s\n", o.csv.c_str());
    std::printf("Elapsed: %.0f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count());
    std::error_code ec;
    // Removed last, as the worst places are read from it just above. The pictures and the samples
    // file lie outside it and stay.
    fs::remove_all(travail, ec);
    return status;
}
