#ifndef ORVANE_WORLD_OBJET_H
#define ORVANE_WORLD_OBJET_H

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/EnsembleMD2.h"
#include "engine/GTemps.h"
#include "engine/Vector3D.h"
#include "world/QuadsMonde.h"
#include "world/Solide.h"
#include "world/TypeObjet.h"
#include "world/slot.h"

class Bouton;
class Camera;
class CMesh;
class Dommage;
class Explosion;
class Gmodel;
class Gsounds;
class Gtexture;
class Ids;
class Ombre;
class Sprite;
class Texture;
class TokenReader;
class Triangles;
class md2_model_t;
struct Info;

// Base of every object placed in a map (hero, monsters, blocks, bonuses,
// water, doors, switches...) and of the plain objects the game and the editor
// make for themselves (camera probes "camera", slope pieces "pente", the
// editor's template). Kinds are told apart by class and by the type name
// m_type; the names the per-frame code asks about also have a small tag,
// getGenre(), kept in step with the name.
//
// Lists that own objects delete them through this class. Copying an object
// copies every member: a copy shares the caches' resources, the services, the
// target and the blob shadow; a slope piece's surface is copied with it.
class Objet : public Solide
{
public:
    using Genre = TypeObjet::Genre;

    Objet();
    Objet(const Objet& o);
    Objet& operator=(const Objet& o);
    ~Objet() override;

    // ---- Virtual operations, in slot order --------------------------------

    // Moves the object; a slope piece moves its surface along.
    void setPos(Vector3D pos) override;
    // The same half-size on the three axes (through the vector form).
    void setTaille(double t) override;
    // Drawing and collision size become t; a slope piece takes its surface's
    // extent instead.
    void setTaille(Vector3D t) override;
    // Called once per drawn frame: the generic drawing by type name.
    virtual void display();
    // For skipping objects out of view: a sphere (centre, radius) holding all
    // that display() draws, given only when display() first binds
    // getTexture() (when it has one) through the cache and leaves no other
    // drawing state behind. False (the base answer) when the kind cannot
    // tell; such an object is always drawn.
    virtual bool sphereDessin(Vector3D& centre, double& rayon) const;
    // For drawing many objects in one call: appends what display() draws as
    // world-space quads when all it draws is lit quads with getTexture()
    // bound (or the binding found, without one) and it leaves no other
    // state behind but that binding and the normal and texture coordinates
    // of its last vertex, which it puts in reste (as display() leaves them,
    // in the object's own frame). False (the base answer), appending
    // nothing, when the kind or the object cannot; sphereDessin() then
    // answers yes whenever this does.
    virtual bool quadsMonde(std::vector<SommetMonde>& quads, SommetMonde& reste) const
    {
        (void)quads;
        (void)reste;
        return false;
    }
    // Whether this object and o overlap (the collision code asks it).
    virtual bool collision(Objet* o);
    // Whether collision() is the plain test of the two collision boxes (after
    // the rules by kind, which only ever answer no): false for the kinds that
    // collide by their own shape (composite objects, slopes, rocks). A class
    // that overrides it keeps its answer in m_reponseDeClasse.
    virtual bool collisionEnBoite() const;
    // A cheap test before collision(o): false only when both take the plain
    // box test and the boxes lie apart, so that collision(o) is false too.
    // The boxes are compared first: each, with the object's collision kind,
    // fills one cache line, which a scan of many objects reads cheaply, and
    // most lie apart.
    bool peutToucher(const Objet* o) const
    {
        const Vector3D& a = m_position;
        const Vector3D& ta = m_taille_col;
        const Vector3D& b = o->m_position;
        const Vector3D& tb = o->m_taille_col;
        const bool boites = a.X - ta.X < b.X + tb.X && b.X - tb.X < a.X + ta.X && a.Y - ta.Y < b.Y + tb.Y &&
                            b.Y - tb.Y < a.Y + ta.Y && b.Z < a.Z + 2 * ta.Z && a.Z < b.Z + 2 * tb.Z;
        return boites || !enBoite() || !o->enBoite();
    }
    // collisionEnBoite() as the scans ask it, without a call: the rule by
    // kind, or the answer a class that overrides it keeps in step.
    bool enBoite() const
    {
        return m_reponseDeClasse.valeur < 0 ? genreEnBoite(m_type.genre()) : m_reponseDeClasse.valeur != 0;
    }
    // The answer of collisionEnBoite() for the kinds that keep the rule by kind.
    static bool genreEnBoite(Genre g) { return g != Genre::LDC && g != Genre::Pente && g != Genre::Rock; }
    // What a hero touching the object walks on (for its footsteps): its
    // texture; a composite object answers with the part touched last.
    virtual Texture* getTextureSol() const { return m_texture; }
    // Called when the object lands on "terre" (ground) or "eau" (water).
    virtual void atterir(std::string ou);
    // Takes valeur from the life; no floor, no guard.
    virtual void perdreVie(int valeur);
    // Called once per frame before the vertical step: gravity on the
    // vertical speed.
    virtual void applyGravity();
    // The state kept across maps by the progress object.
    virtual slot getSlot();
    // Called at map load to restore a kept state.
    virtual void useSlot(slot s);
    // Puts the object back at its start; nothing for plain objects.
    virtual void respawn();

    // Message hooks: the game loop, the collision code, switch scripts, the
    // network and the editor talk to a kind through these without knowing its
    // class. lequel is the message code; each receiving class owns the meaning
    // of its codes. An unknown code is ignored, or answered with false, 0, an
    // empty string or the address of the dialogue step.
    virtual void specific(Objet* o, int lequel);
    virtual void specific(std::string s, int lequel);
    virtual bool specificBool(int lequel, Objet* o = nullptr);
    virtual int* specificIntP(int lequel, Objet* o = nullptr);
    virtual int specificInt(Objet* o, int lequel);
    virtual std::string specificString(int lequel, Objet* o = nullptr);
    // Asks the object to write a notice for the game loop into i.
    virtual void modifInfo(Info* i, int lequel);
    // Adds the boxes (lowest and highest corners, world axes) holding what is
    // drawn of the object beyond its collision box; the camera keeps its eye
    // from behind them. None by default.
    virtual void boitesDessinees(std::vector<std::pair<Vector3D, Vector3D>>& boites) const;
    // An upright cone as drawn (a tree's leaves): the centre of its base,
    // its radius there and its height, world axes.
    struct ConeDessine
    {
        Vector3D base;
        double rayon = 0;
        double hauteur = 0;
    };
    // Adds the upright cones the object draws: a drawn cone object its own,
    // a composite those of its parts. None by default.
    virtual void conesDessines(std::vector<ConeDessine>& cones) const;

    // Called right after the type token: reads the rest of the object's
    // record up to and including the next "@".
    virtual void readObj(TokenReader& in);
    // The object's record: "@ type:" followed by its keys, no line break.
    virtual std::string ecrireObj();
    // Called every frame before the object moves or is drawn.
    virtual void updateTime(double fonction_temps);
    // Knock-back away from the point from.
    virtual void ejecter(Vector3D from);
    virtual void activer(bool a);
    // Called when the object picks up a bonus of the given kind.
    virtual void grabBonus(std::string type, Objet* o);
    virtual void setAggripe(bool a);
    virtual Objet* getCible();
    // Freezes or releases the MD2 animation.
    virtual void freezMD2(bool f);
    // The editor's property panel: appends the object's buttons to v (after
    // emptying it when clear is set), "OK" last.
    virtual void setButtons(std::vector<Bouton>* v, bool clear);
    // Called by the editor for a left click on button id of the panel.
    virtual void checkClicks(std::vector<Bouton>* v, unsigned int id);

    // ---- Motion ------------------------------------------------------------

    // One step on one axis: exactly one of x, y, z is non-zero, +1 steps and
    // -1 undoes that same step.
    void applyMove(int x, int y, int z);
    // Adds (x, y, z) to the position.
    void deplacerB(double x, double y, double z);
    // Spin: each rotation angle grows by m_rz × ft / 100.
    void rotate();
    void freez(bool f) { m_freez = f; }
    bool getFreez() const { return m_freez; }

    // ---- Drawing helpers ---------------------------------------------------

    // The object's box as red lines (kinds call it while selected).
    void displayBox();
    // Ghost look for an object whose drawing flag is off: additive blending,
    // white at alpha 100. The caller switches blending off.
    void noDessin();
    // Gives the object a new blob shadow, replacing any it had.
    void iniOmbre();
    Ombre* getOmbre() const { return m_ombre.get(); }
    // Whether the object may be drawn once into the static display list.
    bool getStatic() const;

    // ---- Accessors ---------------------------------------------------------

    Vector3D getDir() const { return m_directeur; }
    // Ignored while the object is knocked away.
    void setDirecteur(Vector3D d);
    Vector3D getVit() const { return m_vitesse; }
    void setVitesse(Vector3D v) { m_vitesse = v; }
    void setVZ(double vz) { m_vitesse.Z = vz; }
    Vector3D getVelocity() const { return m_velocity; }
    void setVelocity(Vector3D v) { m_velocity = v; }
    Vector3D getRota() const { return m_rotation; }
    void setRota(Vector3D r) { m_rotation = r; }
    double getRZ() const { return m_rz; }
    void setRZ(double rz) { m_rz = rz; }

    const std::string& getType() const { return m_type; }
    // Records the type name and applies its presets (by name, whatever the class).
    void setType(const std::string& t);

    // Tag of the type names the movement, collision, rules and drawing passes
    // tell apart every frame; any other name is Autre.
    Genre getGenre() const { return m_type.genre(); }

    bool getPhysik() const { return m_physik; }
    void setPhysik(bool p) { m_physik = p; }
    void setPhysik(int p) { m_physik = p != 0; }
    bool getBlock() const { return m_block; }
    void setBlock(bool b) { m_block = b; }
    bool getActive() const { return m_active; }
    void setActive(bool a) { m_active = a; }

    unsigned int getId() const { return m_id; }
    unsigned int getID() const { return m_id; }
    void setID(unsigned int id) { m_id = id; }
    unsigned int getIdc() const { return static_cast<unsigned int>(m_idc); }
    void setIDc(unsigned int idc) { m_idc = static_cast<int>(idc); }

    bool getFly() const { return m_fly; }
    void setFly(bool f) { m_fly = f; }
    bool getDessin() const { return m_dessin; }
    void setDessin(bool d) { m_dessin = d; }
    bool getMov() const { return m_mov; }
    void setMov(bool m) { m_mov = m; }
    bool getStrongest() const { return m_strongest; }
    bool getDoitFollow() const { return m_doitfollow; }
    void setDoitFollow(bool d) { m_doitfollow = d; }
    void giveCible(Objet* c) { m_cible = c; }
    void giveCibleV(Vector3D c) { m_ciblev = c; }
    Vector3D getCibleV() const { return m_ciblev; }
    bool getDestructible() const { return m_destructible; }
    void setDestructible(bool d) { m_destructible = d; }
    // The life, truncated towards zero: below 1 counts as dead.
    // Life is a double that healing may carry past what an int holds: the
    // whole number is read within the record's bounds.
    int getVie() const { return static_cast<int>(m_vie < -kMaxLife ? -kMaxLife : m_vie > kMaxLife ? kMaxLife : m_vie); }
    void setVie(int v) { m_vie = v; }
    bool getEjecte() const { return m_ejecte; }
    bool getSelect() const { return m_select; }
    void select(bool s) { m_select = s; }
    double getFt() const { return ft; }

    CMesh* getMesh() const { return mesh; }
    double getScaleMesh() const { return scale_mesh; }
    void setMesh(CMesh* m, double scale);
    // Scale of the mesh and of the MD2 parts.
    void setScaleMesh(double s);
    void addMD2(md2_model_t* m, double scale);
    void clearMD2();
    const EnsembleMD2& getEnsembleMD2() const { return emd2; }
    Sprite* getSprite() const { return sprite; }
    void setSprite(Sprite* s) { sprite = s; }
    Texture* getTexture() const { return m_texture; }
    // A slope piece passes the texture on to its surface.
    void setTexture(Texture* t);
    void setMeshTexture(Texture* t) { mesh_texture = t; }

    // Movement requests: 0 left, 1 right, 2 forward, 3 back, 4 up, 5 down.
    bool* getNextMove() { return nextmove; }
    void nextGauche(bool b) { nextmove[0] = b; }
    void nextDroite(bool b) { nextmove[1] = b; }
    void nextHaut(bool b) { nextmove[2] = b; }
    void nextBas(bool b) { nextmove[3] = b; }
    void nextUp(bool b) { nextmove[4] = b; }
    void nextDown(bool b) { nextmove[5] = b; }
    void setNextMove(const bool* n);
    void setNextMove(int v);

    bool getAggripe() const { return m_aggrip; }
    int getDialogue() const { return dialog; }
    int getWin() const { return win ? 1 : 0; }
    bool getDisactivate() const { return disactivate; }
    int getDamage() const { return m_damage; }
    void setDamage(int d) { m_damage = d; }
    bool getDestroyCol() const { return m_destroycol; }
    void setDestroyCol(bool d) { m_destroycol = d; }
    GTemps* getAliveSince() { return &alivesince; }
    void resetAliveSince() { alivesince.reset(); }
    int getDieAfter() const { return dieAfter; }
    void setDieAfter(int d) { dieAfter = d; }

    // Services, none owned.
    void setGsounds(Gsounds* g) { gsounds = g; }
    void setGmodels(Gmodel* m) { models = m; }
    // Also given to the MD2 set.
    void setGtexture(Gtexture* g);
    void setRep(Ids* r) { repertoire = r; }
    void setDommages(std::vector<Dommage>* d) { m_dommages = d; }
    void setExplosions(std::vector<Explosion>* e) { m_explosions = e; }
    void setCam(Camera* c) { cam = c; }
    Gsounds* getGsounds() const { return gsounds; }
    Gmodel* getGmodels() const { return models; }
    Gtexture* getGtexture() const { return gtext; }
    Ids* getRep() const { return repertoire; }
    Camera* getCam() const { return cam; }

    // A slope piece adds a corner to its surface; other kinds ignore it.
    void addCoord(Vector3D c);
    // The slope surface of a "pente" piece, null for every other kind.
    Triangles* getTriangles() const { return tr.get(); }

protected:
    // The answer of collisionEnBoite() for a class that overrides it (1 yes,
    // 0 no), which the class keeps in step with its state from each of its
    // constructors on; -1 (the rule by kind) for the others. It belongs to
    // the object's class: a copy starts from the rule by kind (a class that
    // overrides sets it again), an assignment leaves it alone.
    struct ReponseDeClasse
    {
        std::int8_t valeur = -1;
        ReponseDeClasse() = default;
        ReponseDeClasse(const ReponseDeClasse&) {}
        ReponseDeClasse& operator=(const ReponseDeClasse&) { return *this; }
    };
    // Kept right after the collision box, in the cache line it starts: the
    // scans over many objects read them together.
    ReponseDeClasse m_reponseDeClasse;
    // Assigning a name here also sets its tag.
    TypeObjet m_type{"objet"};

public:
    // The largest coordinate and life an object may hold: a record asking for
    // more is broken or hostile, and so is a script word that would set more.
    static constexpr double kMaxCoord = 1e6;
    static constexpr double kMaxLife = 1e9;

    // ---- Public state --------------------------------------------------------

    // Arrival point and map of a teleporter.
    Vector3D destination;
    std::string destimap;
    // Camera heading in degrees on arrival; -1 keeps the current heading.
    int rotacam = -1;
    // In water: set by water it touches, cleared for every object once per frame.
    bool m_inwater = false;
    bool m_inair = false;
    // Put at another place by a teleporter: the grid lands it clear of
    // solids at the end of its move.
    bool m_teleporte = false;
    // Movement requests: 0 left, 1 right, 2 forward, 3 back, 4 up, 5 down.
    bool nextmove[6] = {false, false, false, false, false, false};
    // The state is to be kept at the next autosave.
    bool needsave = false;
    // Time since the object was last registered in the collision buckets.
    GTemps lastAddInstance;
    // The state is to be sent to the other players.
    bool needSend = false;
    // Built-in procedural model drawn by blocks ("fireball", "shield", ...).
    std::string sculpture;
    // Copies of the camera's yaw and pitch in degrees.
    double m_alpha = 0;
    double m_beta = 0;
    // Online id of the player who caused the object; -1 none.
    int herosOrigine = -1;

protected:
    // Owning handle of a slope surface: a copy of the object gets its own copy
    // of the surface, and the surface dies with the object.
    class SurfaceHandle
    {
    public:
        SurfaceHandle() = default;
        SurfaceHandle(const SurfaceHandle& o);
        SurfaceHandle& operator=(const SurfaceHandle& o);
        ~SurfaceHandle();
        Triangles* get() const { return m_surface; }
        Triangles* operator->() const { return m_surface; }
        explicit operator bool() const { return m_surface != nullptr; }
        void reset(Triangles* t);

    private:
        Triangles* m_surface = nullptr;
    };

    // Sets the life and the life a new object of this kind has; the writer
    // leaves the life out when it is still that value.
    void setVieDefaut(double v)
    {
        m_vie = v;
        m_vieDefaut = v;
    }

    // Reads the one value of a key; reports a missing or unreadable value and
    // answers false, leaving the member alone.
    static bool lireNombre(TokenReader& in, const std::string& key, double& v);
    // Acts on one key of the common record (key = token without its last
    // character), reading its value when it has one. Answers false, reading
    // nothing, for a key that is not common. Kinds with keys of their own
    // hand every other key to it.
    bool lireCleCommune(TokenReader& in, const std::string& key);
    static bool lireEntier(TokenReader& in, const std::string& key, int& v);
    static bool lireChemin(TokenReader& in, const std::string& key, std::string& v);
    // A token that ends in ':' or '!': a key, not a value.
    static bool ressembleACle(const std::string& token);

    // Pieces of the record line that every kind writes the same way, for the
    // writers of kinds with keys of their own. ecrireEntete: "@ type:", the
    // id, the position, the half-size given, the turn and "p". ecrireBascules:
    // the drawing, pushable, blocking and destructible switches.
    // ecrireArrivee: the destination point, the camera turn and the target.
    // Without cap, " rz: " is written from the rotation only (for kinds whose
    // reader draws the heading afresh).
    void ecrireEntete(std::ostream& l, const Vector3D& taille, bool cap = true) const;
    void ecrireBascules(std::ostream& l) const;
    void ecrireArrivee(std::ostream& l) const;
    // A number as the record writes it.
    static std::string texteNombre(double v);

    Camera* cam = nullptr;
    Sprite* sprite = nullptr;
    CMesh* mesh = nullptr;
    Texture* mesh_texture = nullptr;
    // The animated MD2 parts; the set is the object's, its models and
    // textures the caches'.
    EnsembleMD2 emd2;
    Texture* m_texture = nullptr;
    Gsounds* gsounds = nullptr;
    Gtexture* gtext = nullptr;
    Gmodel* models = nullptr;
    Ids* repertoire = nullptr;
    std::vector<Dommage>* m_dommages = nullptr;
    std::vector<Explosion>* m_explosions = nullptr;
    SurfaceHandle tr;
    Vector3D m_directeur;
    Vector3D m_vitesse{0.1, 0.1, 0};
    Vector3D m_rotation;
    Vector3D m_velocity;
    double m_rz = 0;
    bool m_active = true;
    bool m_block = true;
    Objet* m_cible = nullptr;
    Vector3D m_ciblev;
    bool m_switch = false;
    bool m_physik = false;
    unsigned int m_id = 0;
    int m_idc = 0;
    bool m_dessin = true;
    bool m_fly = false;
    bool m_mov = false;
    bool m_strongest = false;
    bool m_doitfollow = false;
    bool m_destructible = false;
    double m_vie = 1.0;
    double scale_mesh = 1.0;
    bool m_freez = false;
    bool m_select = false;
    bool m_ejecte = false;
    bool m_aggrip = false;
    double ft = 0;
    int dialog = -1;
    bool disactivate = false;
    bool win = false;
    int m_damage = 0;
    bool m_destroycol = false;
    // Shared with the copies of the object; freed with the last of them.
    std::shared_ptr<Ombre> m_ombre;
    bool m_static = true;
    // Age of the object: from the end of readObj or resetAliveSince.
    GTemps alivesince;
    // Age in ms after which the game sets the life to 0; -1 never.
    int dieAfter = -1;
    // The life a new object of this kind has (see setVieDefaut).
    double m_vieDefaut = 1.0;

private:
    // The last "md2" key added a part, to which a following "tmd2" belongs.
    bool m_md2Ouvert = false;

    // Resources named by a record, through the caches (nothing without them).
    void chargerTexture(const std::string& chemin);
    void chargerMesh(const std::string& chemin);
    void chargerMD2(const std::string& chemin);
    void chargerTextureMD2(const std::string& chemin);
    void chargerSprite(const std::string& chemin);
    // Their paths for the writer; empty when there is none.
    std::string cheminTexture() const;
    std::string cheminDuMesh() const;
    std::string partiesMD2() const;
    std::string cheminDuSprite() const;
};

#endif
