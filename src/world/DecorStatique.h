#ifndef ORVANE_WORLD_DECORSTATIQUE_H
#define ORVANE_WORLD_DECORSTATIQUE_H

#include <utility>
#include <vector>

#include "engine/Vector3D.h"
#include "world/QuadsMonde.h"

class Frustum;
class Objet;
class Texture;

// The scenery that never moves, compiled once per map. The objects that tell
// their drawing's extent (Objet::sphereDessin) are batched by square chunk of
// the ground and texture they draw with; the others, and the last object,
// keep a display list each and run after the batches in their order, each
// given the texture binding the objects before it would have left.
//
// liste() is one display list drawing all of it: the picture the objects
// draw one after the other. dessiner() draws the same picture for a frame
// from a vertex buffer holding the quads of every batch: only the objects
// that may be in view, and of them only the faces turned towards the eye
// when the renderer culls back faces anyway, each run of batches with one
// binding in one call. The owner frees the lists and the buffer with liberer
// (they belong to the context they were made in, which may be gone by
// destruction).
//
// Play may still change an object of the scenery: a switch switches it off
// or moves it, a slot of the save places it, a path point takes it along.
// suivre(), once a frame before the drawing, compares each compiled object
// with what it was when compiled (its place, size, turn, whether it shows
// and still counts as scenery); the objects that changed leave the scenery
// for good and the rest is compiled again, once for all the changes of that
// frame. An object that left is drawn one by one by its owner (sorti), so
// that one moving every frame costs one compile, not one a frame.
class DecorStatique
{
public:
    DecorStatique() = default;
    DecorStatique(const DecorStatique&) = delete;
    DecorStatique& operator=(const DecorStatique&) = delete;

    // Frees the previous lists, then compiles objets (drawn with display()),
    // all of them scenery again. Needs a current GL context.
    void compiler(const std::vector<Objet*>& objets);
    // Deletes the lists and the buffer while a GL context is current, and
    // forgets them and the objects.
    void liberer();
    // The objects that changed since they were compiled leave the scenery,
    // and the rest is compiled again; true when it was (liste() then names
    // another list). Nothing is done when none changed.
    bool suivre();
    // o is about to be destroyed: it is never looked at again and leaves the
    // scenery at the next suivre().
    void oublier(const Objet* o);
    // Whether o was compiled and has left the scenery since.
    bool sorti(const Objet* o) const;
    // Whether any object has left the scenery since it was compiled.
    bool sortis() const { return !m_sortis.empty(); }
    // Compiles made since the map's (compiler() counts one).
    unsigned compilations() const { return m_compilations; }
    // The list drawing the whole scenery; 0 when none is compiled.
    unsigned liste() const { return m_liste; }
    // Draws what vue may see of the scenery, batches in their order.
    void dessiner(const Frustum& vue) const;
    // The same picture, each run of batches with one binding drawn nearest
    // oeil first, so that what they hide costs the renderer little.
    void dessiner(const Frustum& vue, const Vector3D& oeil) const;
    // Objects the last dessiner drew.
    unsigned dessines() const { return m_dessines; }
    // Draw calls and display lists the last dessiner made.
    unsigned appels() const { return m_appels; }
    // Quads the last dessiner sent (faces turned away from the eye left out).
    unsigned faces() const { return m_facesEnvoyees; }

private:
    // What an object's drawing shows that play may change.
    struct Etat
    {
        Vector3D position, taille, rotation;
        double rz = 0;
        bool montre = false;    // active and drawn, or flying
        bool statique = false;  // still counts as scenery
        bool operator==(const Etat& e) const;
    };
    static Etat etatDe(const Objet* o);
    // A compiled object and its state then; null once forgotten.
    struct Suivi
    {
        Objet* objet = nullptr;
        Etat etat;
    };
    void compilerListes(const std::vector<Objet*>& objets);
    void libererListes();

    // A quad of a batch: its four vertices from premier on, and its plane.
    // A quad whose last two corners are one point is a triangle (a fan's
    // piece): its second triangle covers nothing and is not sent.
    struct Face
    {
        unsigned premier = 0;
        PlanQuad plan;
        bool triangle = false;
    };
    // A batched object that told its quads, with its sphere.
    struct Membre
    {
        Vector3D centre;
        double rayon = 0;
        unsigned premiereFace = 0, faces = 0;
    };
    // A batch, or one object with a list of its own.
    struct Element
    {
        unsigned liste = 0;        // one object's list; a batch's members that draw themselves
        unsigned entiere = 0;      // a batch's whole drawing, for the scenery's list
        Vector3D bas, haut;        // box around what it draws (batches)
        Vector3D centre;           // sphere around what it draws (one object)
        double rayon = 0;
        bool evitable = false;     // may be skipped when out of view
        bool lot = false;          // a batch: the box tells its extent
        const Texture* avant = nullptr;  // binding it is drawn with (null: the one found)
        const Texture* apres = nullptr;  // binding it leaves
        unsigned objets = 0;
        unsigned premierMembre = 0, membres = 0;  // its members that told their quads
        bool resteQuad = false;    // its last object told quads: reste is the state it leaves
        SommetMonde reste{};
    };
    void appeler(const Element& e, const Texture*& liee, bool& premiere) const;
    void lier(const Element& e, const Texture*& liee, bool& premiere) const;
    // Draws the batches of one binding, in the given order.
    void dessinerLots(const Frustum& vue, const std::vector<std::size_t>& ordre, const Texture*& liee,
                      bool& premiere) const;
    void envoyer() const;
    void dessinerTout(const Frustum& vue, const Vector3D* oeil) const;

    unsigned m_liste = 0;
    unsigned m_nombre = 0;  // lists made, m_liste included
    unsigned m_tampon = 0;  // vertex buffer of the batches' quads
    std::vector<SommetMonde> m_sommets;  // the same quads, kept only when no buffer could be made
    std::vector<Element> m_elements;
    std::vector<Membre> m_membres;
    std::vector<Face> m_faces;
    mutable unsigned m_dessines = 0;
    mutable unsigned m_appels = 0;
    mutable unsigned m_facesEnvoyees = 0;
    mutable unsigned m_facesLot = 0;  // quads in m_indices
    mutable std::vector<std::pair<double, std::size_t>> m_ordre;  // (distance², element) of a run
    mutable std::vector<std::size_t> m_run;
    mutable std::vector<unsigned> m_indices;  // the triangles of the quads to send
    mutable OrientationQuads m_orientation;  // this frame's: which faces the renderer culls
    std::vector<Suivi> m_suivis;                                // in the order compiled
    std::vector<std::pair<const Objet*, std::size_t>> m_index;  // m_suivis by object
    std::vector<const Objet*> m_sortis;                          // sorted
    bool m_oublie = false;  // an object was forgotten since the last compile
    unsigned m_compilations = 0;
};

#endif
