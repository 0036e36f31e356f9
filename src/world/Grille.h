#ifndef ORVANE_WORLD_GRILLE_H
#define ORVANE_WORLD_GRILLE_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/Vector3D.h"
#include "world/Case.h"
#include "world/Info.h"
#include "world/coord.h"

class Camera;
class FieldCollision;
class Frustum;
class Gtexture;
class Objet;
class Texture;
class TokenReader;

// The terrain of the loaded map: a 3D array of cells addressed by whole
// indices (cell (i, j, k) is centred at x = i, y = j with its flat surface at
// z = k), the coarser array of collision buckets that groups cells and objects
// for the collision tests, the terrain lines of the map file, the per-frame
// movement of objects and the editing operations of the level editor.
//
// The grid owns its cells and buckets; buckets and notices hold non-owning
// object pointers. Every object leaves the buckets through findAndDeleteObj
// before it is freed.
class Grille
{
public:
    // Largest grid a terrain line may ask for: per axis and in cells.
    static constexpr int kMaxSide = 1024;
    static constexpr long long kMaxCells = 1LL << 22;
    // Size of each axis when a file gives none (or a bad one).
    static constexpr int kDefaultSide = 50;

    Grille();
    ~Grille();
    Grille(const Grille&) = delete;
    Grille& operator=(const Grille&) = delete;

    // --- Terrain lines ---------------------------------------------------
    // Reads the terrain lines of path + ".txt"; the cache gives the textures.
    void loadCases(const std::string& path, Gtexture* textures);
    // Reads terrain lines from a token stream (what loadCases does once the
    // file is open). Bad values are reported with their place and skipped.
    void readCases(TokenReader& in, Gtexture* textures);
    // Appends the terrain lines to path + ".txt".
    void saveCases(const std::string& path);
    // Writes the terrain lines: the size line, then one line per existing cell.
    void writeCases(std::ostream& out) const;
    // Frees every cell, bucket and own notice, empties every list, deletes the
    // display list. Owners call it before every load and when they end.
    void delAll();
    // The index lies inside the cell array (whether or not a cell is there).
    bool case_existe(unsigned x, unsigned y, unsigned z) const;

    // --- Collision buckets -----------------------------------------------
    // Puts the cells into their buckets, lists the buckets with content and,
    // in mode "jeu" with a window open, compiles the terrain display list.
    void loadFields();
    // Registers o in every bucket of its range.
    void addInst(Objet* o);
    // Takes o out of every bucket that ever held it; called before o is freed.
    void findAndDeleteObj(Objet* o);
    // Entries of objects in all the buckets (an object once per bucket it is in).
    std::size_t inscriptions() const;
    // Gathers the pending notices of the buckets.
    void checkInfosFields();
    std::vector<Info*>* getInfosCases() { return &m_infos; }
    // Empties the gathered list, freeing the notices the grid made itself.
    void killInfos();
    void setMode(const std::string& m)
    {
        mode = m;
        m_editeur = m == "editeur";
    }
    const std::string& getMode() const { return mode; }
    void displayGrille();
    // The same picture, leaving out the pieces of the compiled terrain that
    // lie out of vue (the editor's drawing is not compiled: all of it is drawn).
    void displayGrille(const Frustum& vue);
    // Pieces of the compiled terrain the last displayGrille(vue) drew, and in all.
    unsigned morceauxDessines() const { return m_morceauxDessines; }
    unsigned morceaux() const { return static_cast<unsigned>(m_morceaux.size()); }

    // Objects colliding with o in the buckets of its range (blocking ones only
    // when block is true); an object listed in several buckets comes once per bucket.
    std::vector<Objet*> objCol(Objet* o, bool block);
    // The same into found (emptied first), which keeps its storage.
    void objCol(Objet* o, bool block, std::vector<Objet*>& found);
    // Whether any blocking object of the buckets of o's range collides with o.
    bool toucheBloquant(Objet* o);
    // Whether a monster barrier of the buckets of o's range collides with o
    // and refuses it.
    bool toucheBarriere(Objet* o);
    // Whether o may stand where it is; runs the contact rules of every bucket
    // with content around o, even after a refusal.
    bool testCasesAutour(Objet* o);
    // Cells around o that refuse it.
    std::vector<Case*> pentesCol(Objet* o);
    void pentesCol(Objet* o, std::vector<Case*>& found);
    bool testCasesListe(Objet* o, const std::vector<Objet*>& liste);
    bool testCasesListe(Objet* o, const std::vector<Case*>& liste);
    // Whether o, where it is, overlaps no cell that refuses it and no blocking
    // object but sauf; asks no contact rule.
    bool placeLibre(Objet* o, const Objet* sauf = nullptr);
    // Every landing (a map's start, an arrival, a teleport, a respawn) ends
    // here: an object put inside something solid could never move again, so
    // it is moved to the nearest clear place around (then above) the spot.
    // sauf is the object that marks the spot (a spawn point), not in the way.
    // False when it had to move.
    bool degager(Objet* o, const Objet* sauf = nullptr);

    // --- Movement --------------------------------------------------------
    // Moves o through one frame against the cells and the other objects.
    void applyMove(Objet* o, bool tous);
    // While set, a move puts no object in the buckets (the 200 ms renewal
    // waits): a map's load settles every body first and fills the buckets
    // after, so the bodies are not tested against each other while settling,
    // however long the load takes.
    void setRangementDiffere(bool d) { m_rangementDiffere = d; }
    // The camera's pass, once a frame (GrilleCamera.cpp lists its steps):
    // the eye in front of what the probe meets on its way out from the
    // followed object, never behind or inside anything drawn (solid or not:
    // a block, a gate open or closed, a well, a flag's cloth, a tree's
    // leaves, a composite's parts, a living monster's body); a pitch, else a
    // yaw, from which he is seen whole where the player's own view does not
    // show him, turned to at the camera's own pace; at most 64 views a
    // frame; back by 0.1 per frame factor ft (a 15 ms step) once the way
    // is clear; on to his head where the way round him is narrower than his
    // body.
    void adjustCam(Camera* cam, double ft = 1);
    // How many views the last pass looked at (it looks at a bounded number).
    int vuesDeLaPasse() const { return m_vuesPasse; }
    void setKlm(bool k) { klm = k; }
    bool getKlm() const { return klm; }

    // --- Editing ---------------------------------------------------------
    void displayBox();
    // The cell at pos takes c's shape and texture.
    void addCase(Case c, Vector3D pos);
    // Makes an unlisted placeholder (kind 0) where the slot is inside and empty.
    void case_existe_create(unsigned x, unsigned y, unsigned z);
    // The listed cell at pos stops existing (its object stays as a placeholder).
    void delCase(Vector3D pos);
    bool sameCase(Vector3D a, Vector3D b) const;
    // Moves the listed cell at pos one level up (1) or down (-1) and turns
    // its neighbours into ramps, corners and hollows.
    void transformCase(Vector3D pos, int direction);
    // Gives the texture to every cell object in the box (centre pos in x and
    // y, base at pos.z, half-sizes taille).
    void applyTexture(Vector3D pos, Vector3D taille, Texture* texture);
    // Moves every listed cell by a whole-cell offset.
    void translateCases(Vector3D offset);

    // --- Queries ---------------------------------------------------------
    // The cell object at an index, or null (also outside the array).
    Case* getCase(int x, int y, int z) const;
    // Listed: the cell exists for drawing, saving and editing.
    bool isListed(int x, int y, int z) const;
    coord getSize() const { return m_size; }
    Vector3D getMaxes() const { return maxes; }
    const std::vector<coord>& getIndl() const { return indl; }
    const std::vector<coord>& getIndlfc() const { return indlfc; }
    const std::vector<coord>& getIndlfca() const { return indlfca; }
    int getCoteF() const { return coteF; }
    double getTg() const { return m_tg; }
    unsigned getList() const { return list; }

    // The bucket at a bucket index, or null.
    FieldCollision* getField(int i, int j, int k) const;
    // Bucket index of a cell.
    coord fieldOfCase(int x, int y, int z) const;
    // First and last bucket index (both included) of the range of a box:
    // position pos, half-sizes taille.
    void fieldRange(Vector3D pos, Vector3D taille, coord& from, coord& to) const;
    // First and last bucket index of the lattice.
    coord fieldMin() const { return m_fieldMin; }
    coord fieldMax() const;

private:
    std::size_t caseSlot(int x, int y, int z) const;
    bool caseInside(long long x, long long y, long long z) const;
    void setCaseAt(int x, int y, int z, Case* c);
    void listCase(int x, int y, int z);
    void unlistCase(int x, int y, int z);
    void sizeArrays(int xmax, int ymax, int zmax);
    void makeFields();
    // Calls f on every bucket of o's range, i then j then k.
    template <class F>
    void forEachField(Objet* o, F&& f) const;
    // The hero's ledge probes and the fall out of the world (vertical step).
    void ledge(Objet* o);
    void fall(Objet* o);
    // A hero landed on a monster, or a monster landed on a hero, slides off.
    void glisserDesMonstres(Objet* o);
    // The camera pass's parts: the probe's stepped walk out to the maximum
    // distance at the present angles (whether it met something, and the
    // last free distance), where the eye settles after it, and the pull in
    // that keeps no solid box, drawn cone or living monster between the
    // followed object's head and the eye, with the distance it allows.
    double sonderCam(Camera* cam, bool& bute, bool fine);
    double distanceLibre(Camera* cam, double dis_cours, bool bute);
    struct VueCam;
    VueCam evaluerVue(Camera* cam, bool incline, bool complete);
    // The pass's steps, in the order adjustCam takes them.
    struct PasseCam;
    PasseCam ouvrirPasse(Camera* cam, double ft);
    bool vueServante(PasseCam& p, double ecart, bool duJoueur);
    double hauteurPermise(Camera* cam);
    void preparerHauteurs(PasseCam& p);
    void chercherVue(PasseCam& p);
    void tournerVers(PasseCam& p);
    void placerOeil(PasseCam& p);
    void garderHorsDesSolides(Camera* cam);
    int partiesVuesDe(Camera* cam, double distance);
    void entrerDansLaTete(Camera* cam);
    // (corps: a living monster's body counts among the solids.)
    double limiteSolides(Camera* cam, bool corps = true);
    // Whether nothing drawn hides any part of the followed object's body
    // from the camera's eye, and whether a segment crosses the terrain.
    bool corpsVisible(Camera* cam);
    // The parts of his body (feet, knees, middle, shoulders, top of the
    // head: kPartiesDuCorps) seen from the eye; the count stops at the first
    // hidden one when asked.
    static constexpr int kPartiesDuCorps = 7;
    int partiesVisibles(Camera* cam, bool jusquALaPremiereCachee);
    bool terrainEntre(const Vector3D& a, const Vector3D& b) const;
    void freeAll();
    // Compiles the listed cells: one list per piece (list + 1 + piece), the
    // cells of one square chunk drawn with one texture, flat runs merged into
    // larger quads; list draws them all.
    void compilerTerrain();
    // Binds and calls the pieces in order, leaving out those out of vue (all
    // of them run when vue is null).
    void dessinerMorceaux(const Frustum* vue);
    void libererTerrain();

    bool klm = false;
    // Cells by index, x slowest; null where no cell object exists.
    std::vector<Case*> m_grille;
    // Whether the cell at each slot is listed in indl.
    std::vector<std::uint8_t> m_listed;
    coord m_size;
    // Buckets by bucket index relative to m_fieldMin; null where none exists.
    std::vector<FieldCollision*> m_field_collision;
    std::vector<std::uint8_t> m_fieldListed;
    coord m_fieldMin;
    coord m_fieldCount;
    std::string mode = "jeu";
    // The mode is "editeur" (asked at every contact test).
    bool m_editeur = false;
    bool m_rangementDiffere = false;
    double m_tg = 0.5;
    std::vector<coord> indl;
    std::vector<coord> indlfc;
    std::vector<coord> indlfca;
    std::vector<Info*> m_infos;
    // Notices the grid made itself (falls out of the world); freed with the list.
    std::vector<std::unique_ptr<Info>> m_ownInfos;
    Vector3D maxes;
    unsigned list = 0;
    // A piece of the compiled terrain: the box around its triangles, the
    // texture it is drawn with (null: the one bound before the terrain),
    // whether it draws with the alpha test.
    struct Morceau
    {
        Vector3D bas, haut;
        const Texture* texture = nullptr;
        bool alpha = false;
    };
    std::vector<Morceau> m_morceaux;
    unsigned m_morceauxDessines = 0;
    // Storage the movement and the camera reuse from frame to frame.
    std::vector<Objet*> m_touches;
    std::vector<Case*> m_pentes;
    int m_vuesPasse = 0;
    int coteF = 3;
};

#endif
