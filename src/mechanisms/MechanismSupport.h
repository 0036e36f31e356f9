#ifndef ORVANE_MECHANISMS_MECHANISMSUPPORT_H
#define ORVANE_MECHANISMS_MECHANISMSUPPORT_H

#include <string>
#include <vector>

#include "engine/Bouton.h"
#include "engine/Vector3D.h"
#include "world/QuadsMonde.h"

// Small pieces the mechanisms share: their panel buttons and their drawing.
namespace meca {

// A panel button at x 0.1 and height y showing label and the value.
Bouton bouton(const std::string& label, double y);
Bouton boutonInt(const std::string& label, double y, int* membre);
Bouton boutonDouble(const std::string& label, double y, double* membre);
Bouton boutonTexte(const std::string& label, double y, std::string* membre);
Bouton boutonVecteur(const std::string& label, double y, Vector3D* membre);
Bouton boutonBascule(const std::string& label, double y, bool valeur);
// When the clicked button's label holds label: flips the flag, rewrites the
// label and answers true.
bool basculer(std::vector<Bouton>* v, unsigned int id, const std::string& label, bool& drapeau);

// A box of half-extents t centred at the current origin, six quads with
// outward normals; texture coordinates run from 0 to 2 × half-extent / repere.
void boite(const Vector3D& t, double repere);
// A tube, its top ring and a floor disk: the spawner's and the well's shape.
void tube(double r, double h, int details);
// What tube(r, h, details) draws, in its own frame, as quads of four corners
// in the order it draws them: the outer and inner walls, the ring, then the
// floor disk, whose fan's triangles are quads with their last two corners
// alike. derniere takes the normal and texture coordinates of the last
// corner drawn. False, appending nothing, when the sizes are not ones the
// quadric draws in full (r and h above zero).
bool quadsTube(double r, double h, int details, std::vector<SommetMonde>& quads, SommetMonde& derniere);

// A value of one token for the record: cut at the first blank or "@", with one
// diagnostic line naming key.
std::string unJeton(const std::string& key, const std::string& valeur);

} // namespace meca

#endif

class Ids;
class Objet;
namespace meca {
// The target of an object that names it by id: the registry's object of that
// id when there is a registry, so a removed object is never reached;
// otherwise the target given directly.
Objet* cible(Ids* repertoire, int idc, Objet* donnee);
} // namespace meca
