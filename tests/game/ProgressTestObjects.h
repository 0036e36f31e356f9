/*
 * Records the calls made on a hero and on map objects, and answers their numbered queries from
 * plain fields that a test can set beforehand. Each override handles a few codes itself and passes
 * the others to Objet, so the base behaviour stays in place underneath. The hero reaches the
 * progress record through a pointer that starts null; until it is set, spell calls are logged but
 * select nothing.
 */
#ifndef ORVANE_TESTS_GAME_PROGRESSTESTOBJECTS_H
#define ORVANE_TESTS_GAME_PROGRESSTESTOBJECTS_H

#include <string>
#include <vector>

#include "characters/HeroControls.h"
#include "progress/World.h"
#include "world/Objet.h"

// Stand-ins for the hero and the objects the progress record, the input and
// the map change talk to, recording what they are asked.
namespace progresstest {

// A hero with its own operations; spells are checked against the record.
class Heros : public Objet, public HeroControls
{
public:
    Heros()
    {
        setType("heros");
        setTaille(Vector3D(0.4, 0.4, 0.8));
        setVie(4);
    }
    void jump() override { appels.push_back("jump"); }
    void clicGauche() override { appels.push_back("clicGauche"); }
    void clicDroit() override { appels.push_back("clicDroit"); }
    void clicGaucheUp() override { appels.push_back("clicGaucheUp"); }
    void clicDroitUp() override { appels.push_back("clicDroitUp"); }
    void switchToSpell(int id) override
    {
        // Logged before the check, so a refused spell still leaves its entry while selectedSpell
        // keeps its value.
        appels.push_back("switchToSpell " + std::to_string(id));
        if (world != nullptr && world->gotSpell(id))
            world->selectedSpell = id;
    }
    void switchSpell(int dir) override
    {
        appels.push_back("switchSpell " + std::to_string(dir));
        // The record picks the next spell from the current one and dir; this class keeps no
        // selection of its own.
        if (world != nullptr)
            world->selectedSpell = world->spellSuivant(world->selectedSpell, dir);
    }
    void setSelectedSpell(int id) override { appels.push_back("setSelectedSpell " + std::to_string(id)); }
    void iniFairy() override { appels.push_back("iniFairy"); }
    void setDepart(Vector3D p) override
    {
        depart = p;
        appels.push_back("setDepart");
    }
    int getIdOnline() const override { return idonline; }
    void specific(Objet* o, int code) override
    {
        codes.push_back(code);
        Objet::specific(o, code);
    }
    // Doors within 5, wells and characters within 2.5.
    bool specificBool(int code, Objet* o) override
    {
        // Both limits are strict: at a distance of 3, code 1 answers true and code 3 false; at
        // exactly 5, both are false. A null object falls through to the base.
        if ((code == 1 || code == 3) && o != nullptr)
            return (o->getPos() - getPos()).length() < (code == 1 ? 5.0 : 2.5);
        return Objet::specificBool(code, o);
    }

    // Not owned: nothing here deletes it, so it must outlive the hero's spell calls.
    World* world = nullptr;
    int idonline = -1;
    Vector3D depart;
    std::vector<std::string> appels;
    std::vector<int> codes;
};

// A door, a well or a switch: the slot carries its open/filled/pressed flag.
class Ouvrable : public Objet
{
public:
    explicit Ouvrable(const std::string& type = "porte") { setType(type); }
    slot getSlot() override
    {
        // Starting from the base's slot keeps its other fields; only the flag is replaced.
        slot s = Objet::getSlot();
        s.bouton_enfoncer = ouvert;
        return s;
    }
    void useSlot(slot s) override
    {
        Objet::useSlot(s);
        ouvert = s.bouton_enfoncer;
        // Counts every restore, even one that leaves the flag as it was.
        ++utilisations;
    }
    bool ouvert = false;
    int utilisations = 0;
};

// A gem door ("porte") or a drop well ("well") as the use key sees it.
class Mecanisme : public Objet
{
public:
    explicit Mecanisme(const std::string& type) { setType(type); }
    bool specificBool(int code, Objet* o) override
    {
        // One code serves both kinds, since specific() sets only the flag that matches the type.
        if (code == 1)
            return ouvert || remplissage;
        if (code == 2)
            return exige;
        if (code == 3)
            return plein;
        return Objet::specificBool(code, o);
    }
    int* specificIntP(int code, Objet* o) override
    {
        // The caller gets the field's own address, so a write through it changes this object, and
        // the pointer is good only while the object lives.
        if (code == 1)
            return &besoin;
        if (code == 2)
            return &dialogueOk;
        if (code == 3)
            return &dialogueNon;
        return Objet::specificIntP(code, o);
    }
    void specific(Objet* o, int code) override
    {
        if (code == 1) {
            // The flags stay true once set, so only this count shows a second opening: two calls
            // give 2.
            ++ouvertures;
            if (getType() == "porte")
                ouvert = true;
            else
                remplissage = true;
        }
        Objet::specific(o, code);
    }
    bool exige = true;
    int besoin = 10;
    int dialogueOk = 4;
    int dialogueNon = 5;
    bool ouvert = false;
    bool remplissage = false;
    bool plein = false;
    int ouvertures = 0;
};

// A non-player character that asks for mushrooms.
class Pnj : public Objet
{
public:
    Pnj() { setType("npc"); }
    std::string specificString(int code, Objet* o) override
    {
        return code == 1 ? objet : Objet::specificString(code, o);
    }
    int* specificIntP(int code, Objet* o) override { return code == 1 ? &besoin : Objet::specificIntP(code, o); }
    std::string objet = "champignon";
    int besoin = 3;
};

} // namespace progresstest

#endif
