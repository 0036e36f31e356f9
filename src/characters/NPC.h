#ifndef ORVANE_CHARACTERS_NPC_H
#define ORVANE_CHARACTERS_NPC_H

#include <string>

#include "engine/GTemps.h"
#include "world/Objet.h"

// A named character of a map (type "npc"): a standing or seated figure
// ("Entity", "Yeth"), a bird ("Bird") or a waving flag ("Flag"), chosen by its
// name. It has no behaviour of its own beyond the shared movement (physics,
// path following), can be hurt and killed, and may ask the player for a gift
// of mushrooms. Base of every monster kind, which reuses its members, its
// hurt handling style and its record writer.
class NPC : public Objet
{
public:
    NPC();

    // Drawing by name (the MD2 set only), red while the hurt window runs.
    void display() override;
    // Damage with a 1000 ms guard; sounds by name; knock-back from the target.
    void perdreVie(int valeur) override;
    // Always false.
    bool specificBool(int lequel, Objet* o = nullptr) override;
    // Code 1 with a hero: the number of items the gift costs (the hero's
    // maximum mana x 2 - 4), recomputed on each call; null otherwise.
    int* specificIntP(int lequel, Objet* o = nullptr) override;
    // Code 1: the item asked for (empty: no gift); "N/A" for other codes.
    std::string specificString(int lequel, Objet* o = nullptr) override;
    // The common keys (not "strongest"), then "name:", "item_need:", "sit!".
    void readObj(TokenReader& in) override;
    // The common record, then " name: " (always), " item_need: " and " sit!".
    std::string ecrireObj() override;

    const std::string& getName() const { return name; }
    void setName(const std::string& n) { name = n; }
    const std::string& getItemNeed() const { return item_need; }
    bool getSit() const { return sit; }

    // One row of an MD2 animation: frames first..last at a speed.
    struct Rangee
    {
        int first;
        int last;
        double speed;
    };
    // The row a character of the given look plays now ("Entity" or "Yeth").
    Rangee rangeeAnimation() const;

protected:
    // Reads the record. A character takes its own keys and never "strongest";
    // a monster takes "strongest" and passes over the keys its writer adds
    // (its species is its class's).
    void lireRecord(TokenReader& in, bool personnage);

    // The hurt flash: at most 999 ms (or the kind's window - 1) since the
    // last accepted hit, and an even count of whole 200 ms steps. Samples.
    bool clignote(int fenetre = 1000);
    // Flat sound, with a sound manager.
    void sonPlat(const std::string& chemin) const;
    // Sound placed at the object, with a sound manager that holds it.
    void sonPlace(const std::string& chemin, int dmin, int dmax) const;

    // Common start and end of the kinds' drawings: culling, own texture,
    // editor box, see-through style, and the hurt flash (red, no lighting);
    // debutDessin answers whether the flash is on. unbind: the flash also
    // releases the bound texture.
    bool debutDessin(int fenetre, bool unbind);
    void finDessin();
    // Any of the four horizontal movement requests.
    bool bouge() const;
    // The developer's trace, when ORVANE_TRACE_MONSTERS is set: one line
    // "monster: id species event life: n at x y z".
    void tracer(const char* evenement) const;

    std::string name = "Entity";
    std::string item_need;
    int item_nb = 0;
    bool sit = false;
    // Time since the last accepted hit; never started, so it counts from the
    // start of the program and the first hit is taken at once.
    GTemps tempsVie;
};

#endif
