/*
 * Compiles a list of objects into OpenGL display lists and a vertex buffer, then draws from them
 * with culling. compilerListes does all the building: it traces the texture bindings, groups
 * objects into batches, records each batch's quads and faces, and fills m_elements in drawing
 * order. suivre runs it again with the unchanged objects, so the vectors it fills are valid only
 * until the next compile. A frame goes through dessinerTout, which picks runs of batches for
 * dessinerLots; that collects indices, and envoyer sends them. Throughout, lier follows the bound
 * texture, so that skipped elements do not upset the later ones.
 */
#include "world/DecorStatique.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/Frustum.h"
#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "world/Objet.h"
#include "world/QuadsMonde.h"

namespace {

// Side of the square chunks the batches are made of.
constexpr double kCoteLot = 16;

// The texture an object's drawing binds, or null when it binds none.
const Texture* liaison(const Objet* o)
{
    const Texture* t = o->getTexture();
    return t != nullptr && t->getGtext() != nullptr ? t : nullptr;
}

// The cache's last-bound shortcut forgotten, so that the list compiled next
// binds its texture itself.
void oublierLiaison(const Texture* t)
{
    if (t != nullptr)
        t->getGtext()->setLastBind(nullptr);
}

} // namespace

// The comparison of rz is exact, without tolerance: the smallest drift counts as a change and
// takes the object out of the scenery.
bool DecorStatique::Etat::operator==(const Etat& e) const
{
    return position == e.position && taille == e.taille && rotation == e.rotation && rz == e.rz &&
           montre == e.montre && statique == e.statique;
}

DecorStatique::Etat DecorStatique::etatDe(const Objet* o)
{
    Etat e;
    e.position = o->getPos();
    e.taille = o->getTaille();
    e.rotation = o->getRota();
    e.rz = o->getRZ();
    // Only the result counts: an object that stops being active but is flying still shows, so this
    // alone does not make it leave.
    e.montre = (o->getActive() && o->getDessin()) || o->getFly();
    e.statique = o->getStatic();
    return e;
}

void DecorStatique::liberer()
{
    // Unlike libererListes alone, this also drops the followed objects and the departures, so
    // suivre has nothing to do until the next compiler call.
    libererListes();
    m_suivis.clear();
    m_index.clear();
    m_sortis.clear();
    m_oublie = false;
}

void DecorStatique::compiler(const std::vector<Objet*>& objets)
{
    m_sortis.clear();
    m_oublie = false;
    m_compilations = 0;
    compilerListes(objets);
}

bool DecorStatique::suivre()
{
    if (m_suivis.empty())
        return false;
    bool change = m_oublie;
    // This first pass stops at the first difference and builds nothing, so a frame without changes
    // costs only the comparisons. A forgotten object has a null slot that cannot differ, hence the
    // start from m_oublie.
    for (std::size_t i = 0; i < m_suivis.size() && !change; ++i) {
        const Suivi& s = m_suivis[i];
        change = s.objet != nullptr && !(etatDe(s.objet) == s.etat);
    }
    if (!change)
        return false;
    std::vector<Objet*> restent;
    restent.reserve(m_suivis.size());
    for (const Suivi& s : m_suivis) {
        if (s.objet == nullptr)
            continue;
        // The unchanged objects keep their relative order, which the texture bindings depend on.
        // Departures are inserted at their sorted place because sorti and oublier search m_sortis
        // by halves.
        if (etatDe(s.objet) == s.etat)
            restent.push_back(s.objet);
        else
            m_sortis.insert(std::lower_bound(m_sortis.begin(), m_sortis.end(), s.objet), s.objet);
    }
    m_oublie = false;
    compilerListes(restent);
    return true;
}

void DecorStatique::oublier(const Objet* o)
{
    const auto sortie = std::lower_bound(m_sortis.begin(), m_sortis.end(), o);
    if (sortie != m_sortis.end() && *sortie == o)
        m_sortis.erase(sortie);
    // Paired with 0, the lowest position, o sorts no later than its own entry, so lower_bound
    // lands on that entry if there is one.
    const auto it = std::lower_bound(m_index.begin(), m_index.end(), std::make_pair(o, std::size_t{0}));
    if (it == m_index.end() || it->first != o)
        return;
    // The slot is emptied, not erased: m_index holds positions in m_suivis, and erasing would
    // shift those after it. The compiled lists still show the object until suivre rebuilds them.
    m_suivis[it->second].objet = nullptr;
    m_index.erase(it);
    m_oublie = true;
}

bool DecorStatique::sorti(const Objet* o) const
{
    return std::binary_search(m_sortis.begin(), m_sortis.end(), o);
}

void DecorStatique::libererListes()
{
    // Without a context the names cannot be deleted, but they are still forgotten below. The lists
    // have consecutive numbers, so one call from m_liste frees them all.
    if (glContextReady()) {
        if (m_liste != 0)
            glDeleteLists(m_liste, static_cast<GLsizei>(m_nombre));
        if (m_tampon != 0)
            glDeleteBuffers(1, &m_tampon);
    }
    m_liste = 0;
    m_nombre = 0;
    m_tampon = 0;
    m_elements.clear();
    m_membres.clear();
    m_faces.clear();
    m_sommets.clear();
    m_sommets.shrink_to_fit();
}

void DecorStatique::compilerListes(const std::vector<Objet*>& objets)
{
    libererListes();
    m_suivis.clear();
    m_index.clear();
    if (!glContextReady())
        return;
    ++m_compilations;
    // What each object shows now, to tell its changes from.
    m_suivis.reserve(objets.size());
    m_index.reserve(objets.size());
    for (Objet* o : objets) {
        // The position is taken before the push, so it is the one the next line fills. Sorting
        // later reorders m_index only, never m_suivis.
        m_index.emplace_back(o, m_suivis.size());
        m_suivis.push_back(Suivi{o, etatDe(o)});
    }
    std::sort(m_index.begin(), m_index.end());
    const std::size_t n = objets.size();
    // The binding before and after each object, in the given order.
    std::vector<const Texture*> avant(n), apres(n);
    const Texture* liee = nullptr;
    // An object without a texture shows the one bound before it. For objects with textures A,
    // none, B, avant is null, A, A and apres is A, A, B.
    for (std::size_t i = 0; i < n; ++i) {
        avant[i] = liee;
        if (const Texture* t = liaison(objets[i]))
            liee = t;
        apres[i] = liee;
    }
    // Batches by chunk and binding: entry binding first, then each texture
    // in the order met; one by one the rest, the last object last.
    struct Lot
    {
        long long cx, cy;
        const Texture* texture;
        std::vector<std::size_t> membres;
        Vector3D bas, haut;
    };
    std::vector<Lot> lots;
    std::map<std::tuple<long long, long long, const Texture*>, std::size_t> index;
    std::vector<std::size_t> seuls;
    std::vector<Vector3D> centres(n);
    std::vector<double> rayons(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const bool evitable = objets[i]->sphereDessin(centres[i], rayons[i]);
        // The last object is kept out of the batches even when its extent is known, so that the
        // state the scenery leaves is still its own. A radius of -1 marks an unknown extent for
        // the tests further down.
        if (!evitable || i + 1 == n) {
            if (!evitable)
                rayons[i] = -1;
            seuls.push_back(i);
            continue;
        }
        // floor, not a plain cast, keeps the chunks equal on both sides of zero: X = 20 gives 1
        // and X = -3 gives -1, where a cast would give 0 and double the chunk around the origin.
        const long long cx = static_cast<long long>(std::floor(centres[i].X / kCoteLot));
        const long long cy = static_cast<long long>(std::floor(centres[i].Y / kCoteLot));
        const Texture* t = apres[i];
        const Vector3D r(rayons[i], rayons[i], rayons[i]);
        // The size of lots is the index the new batch will get if the key is new; otherwise
        // emplace changes nothing and returns the existing index. Indexes stay right when lots
        // grows, which pointers would not.
        const auto place = index.emplace(std::make_tuple(cx, cy, t), lots.size());
        if (place.second)
            lots.push_back(Lot{cx, cy, t, {}, centres[i] - r, centres[i] + r});
        Lot* it = &lots[place.first->second];
        it->membres.push_back(i);
        it->bas = Vector3D(std::min(it->bas.X, centres[i].X - r.X), std::min(it->bas.Y, centres[i].Y - r.Y),
                           std::min(it->bas.Z, centres[i].Z - r.Z));
        it->haut = Vector3D(std::max(it->haut.X, centres[i].X + r.X), std::max(it->haut.Y, centres[i].Y + r.Y),
                            std::max(it->haut.Z, centres[i].Z + r.Z));
    }
    std::vector<const Texture*> ordre;
    for (const Lot& l : lots)
        if (std::find(ordre.begin(), ordre.end(), l.texture) == ordre.end())
            ordre.push_back(l.texture);
    // Batches without a texture draw with whatever is bound on entry, and lier binds nothing for
    // them, so they must come before any batch that binds one.
    std::stable_partition(ordre.begin(), ordre.end(), [](const Texture* t) { return t == nullptr; });

    // Two lists per batch, one per single object and the scenery's own. With 3 batches and 2
    // singles that is 9: m_liste, then 3 for self-drawing members, 2 singles and 3 whole batches.
    m_nombre = static_cast<unsigned>(2 * lots.size() + seuls.size() + 1);
    m_liste = glGenLists(static_cast<GLsizei>(m_nombre));
    // No list could be made: with m_liste at 0 the drawing does nothing, but the objects stay
    // followed, so a later change tries again.
    if (m_liste == 0) {
        m_nombre = 0;
        return;
    }
    unsigned prochaine = m_liste + 1;
    // Each batch's quads, one after the other; the members that draw
    // themselves go into the batch's list, drawn after its quads. Whichever
    // member comes last leaves its normal and texture coordinates current.
    // The quads are made twice, for their planes and count here and for the
    // lists and the buffer below, so that the whole scenery's vertices are
    // never held on this side at once.
    std::vector<const Lot*> parOrdre;
    std::vector<std::pair<std::size_t, std::size_t>> plages;  // (first vertex, vertices) of each batch
    std::vector<SommetMonde> quads;
    std::vector<std::size_t> autres;
    std::size_t sommets = 0;
    for (const Texture* t : ordre)
        for (const Lot& l : lots) {
            if (l.texture != t)
                continue;
            Element e;
            e.lot = true;
            e.evitable = true;
            e.bas = l.bas;
            e.haut = l.haut;
            e.avant = e.apres = t;
            e.objets = static_cast<unsigned>(l.membres.size());
            e.premierMembre = static_cast<unsigned>(m_membres.size());
            const std::size_t debut = sommets;
            autres.clear();
            for (std::size_t i : l.membres) {
                quads.clear();
                // Each member overwrites this flag, so after the loop it tells whether the last
                // one gave its quads, and only then is e.reste used.
                e.resteQuad = objets[i]->quadsMonde(quads, e.reste);
                if (!e.resteQuad) {
                    autres.push_back(i);
                    continue;
                }
                Membre m;
                m.centre = centres[i];
                m.rayon = rayons[i];
                m.premiereFace = static_cast<unsigned>(m_faces.size());
                for (std::size_t q = 0; q + 4 <= quads.size(); q += 4) {
                    const SommetMonde& c = quads[q + 2];
                    const SommetMonde& d = quads[q + 3];
                    const bool triangle = c.x == d.x && c.y == d.y && c.z == d.z;
                    // premier counts from the start of the whole buffer, not of the batch: with
                    // 120 vertices already placed, the member's second quad starts at 124. sommets
                    // must therefore grow only after the member's faces are recorded.
                    m_faces.push_back(
                        Face{static_cast<unsigned>(sommets + q), quadsmonde::plan(&quads[q]), triangle});
                }
                m.faces = static_cast<unsigned>(m_faces.size()) - m.premiereFace;
                m_membres.push_back(m);
                sommets += quads.size();
            }
            e.membres = static_cast<unsigned>(m_membres.size()) - e.premierMembre;
            plages.emplace_back(debut, sommets - debut);
            parOrdre.push_back(&l);
            if (!autres.empty()) {
                e.liste = prochaine;
                oublierLiaison(t);
                glNewList(e.liste, GL_COMPILE);
                for (std::size_t i : autres)
                    objets[i]->display();
                glEndList();
            }
            // The number is used up even when the batch has no such list, which keeps the count in
            // m_nombre exact; e.liste then stays 0.
            ++prochaine;
            m_elements.push_back(e);
        }
    for (std::size_t i : seuls) {
        Element e;
        e.liste = prochaine++;
        // The last object is never skipped, in view or not, because later drawing inherits the
        // state it leaves.
        e.evitable = rayons[i] >= 0 && i + 1 < n;
        e.centre = centres[i];
        e.rayon = std::max(0.0, rayons[i]);
        e.avant = avant[i];
        e.apres = apres[i];
        e.objets = 1;
        oublierLiaison(liaison(objets[i]));
        oublierLiaison(avant[i]);
        glNewList(e.liste, GL_COMPILE);
        objets[i]->display();
        glEndList();
        m_elements.push_back(e);
    }
    // The buffer the frames pick the quads from; without one they are kept
    // here.
    if (sommets != 0) {
        glGenBuffers(1, &m_tampon);
        if (m_tampon != 0) {
            glBindBuffer(GL_ARRAY_BUFFER, m_tampon);
            // Only the room is reserved here; each batch's range is filled further down. Unbinding
            // afterwards matters: with a buffer bound, the array pointers given below would be
            // read as offsets into it.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sommets * sizeof(SommetMonde)), nullptr,
                         GL_STATIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        } else {
            m_sommets.reserve(sommets);
        }
    }
    // Each batch's whole drawing in a list of its own (its quads, then its
    // members that draw themselves), and the whole scenery in one list
    // calling them in order.
    std::size_t lot = 0;
    for (Element& e : m_elements) {
        if (!e.lot)
            continue;
        quads.clear();
        SommetMonde reste{};
        // The members are visited in the same order as in the first pass, so the vertices fall
        // where the faces expect them. The state in reste is dropped, e.reste having it already.
        for (std::size_t i : parOrdre[lot]->membres)
            objets[i]->quadsMonde(quads, reste);
        const auto& plage = plages[lot++];
        e.entiere = prochaine++;
        glNewList(e.entiere, GL_COMPILE);
        // Another count than in the first pass would not fit the range set aside for this batch,
        // so nothing is drawn or copied then.
        if (!quads.empty() && quads.size() == plage.second) {
            glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
            // The format asks for two texture, three normal and three position floats, tightly
            // packed, so SommetMonde must keep that layout. glDrawArrays copies the vertices into
            // the list, which lets quads be reused; the array setup and the buffer calls run at
            // once and are not recorded.
            glInterleavedArrays(GL_T2F_N3F_V3F, 0, quads.data());
            glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size()));
            glPopClientAttrib();
            if (m_tampon != 0) {
                glBindBuffer(GL_ARRAY_BUFFER, m_tampon);
                glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(plage.first * sizeof(SommetMonde)),
                                static_cast<GLsizeiptr>(quads.size() * sizeof(SommetMonde)), quads.data());
                glBindBuffer(GL_ARRAY_BUFFER, 0);
            } else {
                m_sommets.insert(m_sommets.end(), quads.begin(), quads.end());
            }
        }
        if (e.liste != 0)
            glCallList(e.liste);
        if (e.resteQuad)
            quadsmonde::laisser(e.reste);
        glEndList();
    }
    glNewList(m_liste, GL_COMPILE);
    const Texture* courante = nullptr;
    bool premiere = true;
    for (const Element& e : m_elements) {
        if (!e.lot) {
            appeler(e, courante, premiere);
            continue;
        }
        lier(e, courante, premiere);
        glCallList(e.entiere);
    }
    glEndList();
}

void DecorStatique::lier(const Element& e, const Texture*& liee, bool& premiere) const
{
    // The binding is made directly: the texture cache's last-bound shortcut
    // knows nothing of lists.
    if (e.avant != nullptr && (premiere || e.avant != liee)) {
        glBindTexture(GL_TEXTURE_2D, e.avant->getId());
        premiere = false;
    }
    if (e.apres != nullptr) {
        liee = e.apres;
        premiere = false;
    }
}

void DecorStatique::appeler(const Element& e, const Texture*& liee, bool& premiere) const
{
    lier(e, liee, premiere);
    glCallList(e.liste);
}

void DecorStatique::envoyer() const
{
    if (m_indices.empty())
        return;
    if (m_tampon != 0) {
        // The buffer must be bound before the arrays are set, since the null pointer then means
        // its first byte. The indices stay in client memory.
        glBindBuffer(GL_ARRAY_BUFFER, m_tampon);
        glInterleavedArrays(GL_T2F_N3F_V3F, 0, nullptr);
    } else {
        glInterleavedArrays(GL_T2F_N3F_V3F, 0, m_sommets.data());
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_INT, m_indices.data());
    if (m_tampon != 0)
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_facesEnvoyees += m_facesLot;
    m_facesLot = 0;
    ++m_appels;
    m_indices.clear();
}

void DecorStatique::dessinerLots(const Frustum& vue, const std::vector<std::size_t>& ordre, const Texture*& liee,
                                 bool& premiere) const
{
    if (ordre.empty())
        return;
    // One binding serves the whole run, because dessinerTout only groups batches with the same
    // avant.
    lier(m_elements[ordre.front()], liee, premiere);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    const SommetMonde* reste = nullptr;
    for (std::size_t k : ordre) {
        const Element& e = m_elements[k];
        for (unsigned m = e.premierMembre; m < e.premierMembre + e.membres; ++m) {
            const Membre& membre = m_membres[m];
            if (!vue.voitSphere(membre.centre, membre.rayon))
                continue;
            ++m_dessines;
            for (unsigned f = membre.premiereFace; f < membre.premiereFace + membre.faces; ++f) {
                const Face& face = m_faces[f];
                if (m_orientation.cachee(face.plan))
                    continue;
                ++m_facesLot;
                const unsigned p = face.premier;
                if (face.triangle)
                    m_indices.insert(m_indices.end(), {p, p + 1, p + 3});
                else
                    m_indices.insert(m_indices.end(), {p, p + 1, p + 3, p + 1, p + 2, p + 3});
            }
        }
        m_dessines += e.objets - e.membres;
        if (e.liste != 0) {
            // Its members that draw themselves come after its quads.
            envoyer();
            if (reste != nullptr)
                quadsmonde::laisser(*reste);
            reste = nullptr;
            glCallList(e.liste);
            ++m_appels;
        }
        if (e.resteQuad)
            reste = &e.reste;
    }
    envoyer();
    glPopClientAttrib();
    if (reste != nullptr)
        quadsmonde::laisser(*reste);
}

void DecorStatique::dessinerTout(const Frustum& vue, const Vector3D* oeil) const
{
    m_dessines = 0;
    m_appels = 0;
    m_facesEnvoyees = 0;
    m_facesLot = 0;
    if (m_liste == 0)
        return;
    // Where the renderer culls back faces, the faces turned away are left out.
    m_orientation.depuisGL();
    const Texture* liee = nullptr;
    bool premiere = true;
    const std::size_t n = m_elements.size();
    std::size_t i = 0;
    while (i < n) {
        const Element& e = m_elements[i];
        if (!e.lot) {
            if (!e.evitable || vue.voitSphere(e.centre, e.rayon)) {
                appeler(e, liee, premiere);
                m_dessines += e.objets;
                ++m_appels;
            }
            ++i;
            continue;
        }
        // The batches of one binding are drawn in one call, in any order for
        // the same picture (opaque, depth-tested): nearest first.
        m_ordre.clear();
        std::size_t j = i;
        // Element i always passes, so j ends beyond i and the outer loop advances. Batches were
        // stored texture by texture, so a run takes in all those of one texture.
        for (; j < n && m_elements[j].lot && m_elements[j].avant == e.avant; ++j) {
            const Element& b = m_elements[j];
            if (!vue.voitBoite(b.bas, b.haut))
                continue;
            // Without an eye the element's index serves as distance, so sorting keeps the compiled
            // order.
            double distance = static_cast<double>(j);
            if (oeil != nullptr) {
                // Distance to the box along one axis, 0 when the eye is within it: for a box from
                // 0 to 16, an eye at 20 gives 4 and one at 5 gives 0. Squares are enough for
                // sorting.
                const double dx = std::max({b.bas.X - oeil->X, 0.0, oeil->X - b.haut.X});
                const double dy = std::max({b.bas.Y - oeil->Y, 0.0, oeil->Y - b.haut.Y});
                const double dz = std::max({b.bas.Z - oeil->Z, 0.0, oeil->Z - b.haut.Z});
                distance = dx * dx + dy * dy + dz * dz;
            }
            m_ordre.emplace_back(distance, j);
        }
        std::sort(m_ordre.begin(), m_ordre.end());
        m_run.clear();
        for (const auto& o : m_ordre)
            m_run.push_back(o.second);
        dessinerLots(vue, m_run, liee, premiere);
        i = j;
    }
}

void DecorStatique::dessiner(const Frustum& vue) const { dessinerTout(vue, nullptr); }

void DecorStatique::dessiner(const Frustum& vue, const Vector3D& oeil) const { dessinerTout(vue, &oeil); }
