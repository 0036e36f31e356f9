#ifndef ORVANE_MECHANISMS_SPAWNER_H
#define ORVANE_MECHANISMS_SPAWNER_H

#include <string>
#include <vector>

#include "engine/GTemps.h"
#include "world/Objet.h"

// A monster spawn point (type "spawner"). It makes nothing itself: each frame
// the game loop asks it for a permit (specificBool code 1) and, on a yes,
// creates one monster of its kind (specificString) at its position; code 2
// asks whether it would give one, without taking it. A death of one of its
// monsters comes back as message code 1. A permit needs the spawner alive,
// its cooldown passed since the last permit, fewer monsters alive than its
// cap (0: no cap) and the time since its record was read inside its window
// (startAfter, stopAfter; -1: no bound). Whatever its cap says (0, a
// negative or a huge number), it never has more than kMaxVivants of its
// monsters alive at once, and a death report beyond the permits it gave
// frees no place.
//
// The kind is one of the monster kinds of kinds(); a record or an editor entry
// naming anything else keeps "slime", with one diagnostic line.
class Spawner : public Objet
{
public:
    // Most monsters of one spawner alive at once, whatever its cap.
    static constexpr int kMaxVivants = 32;

    Spawner();

    void display() override;
    // The tube's extent and its quads in the world, for the scenery's
    // batches: only while it draws plainly (active, drawn, neither flying
    // nor selected) with sizes the quadric draws in full.
    bool sphereDessin(Vector3D& centre, double& rayon) const override;
    bool quadsMonde(std::vector<SommetMonde>& quads, SommetMonde& reste) const override;
    // Code 1: one of its monsters died (the count never falls below 0).
    void specific(Objet* o, int lequel) override;
    using Objet::specific;
    // Code 1: the spawn permit. Code 2: whether code 1 would give one now,
    // giving none (the cooldown is not restarted, nothing is counted).
    bool specificBool(int lequel, Objet* o = nullptr) override;
    // The monster kind, whatever the code.
    std::string specificString(int lequel, Objet* o = nullptr) override;
    void readObj(TokenReader& in) override;
    std::string ecrireObj() override;
    void setButtons(std::vector<Bouton>* v, bool clear) override;
    void checkClicks(std::vector<Bouton>* v, unsigned int id) override;

    // The editor's cycle of monster kinds, the only kinds a spawner makes.
    static const std::vector<std::string>& kinds();
    static bool estKind(const std::string& k);
    // The kind after k in the cycle; k itself when it is not in it.
    static std::string kindSuivant(const std::string& k);

    const std::string& getMonstretype() const { return monstretype; }
    // Answers false, keeping the kind, for a name that is no monster kind.
    bool setMonstretype(const std::string& k);
    int getMax() const { return max; }
    void setMax(int m) { max = m; }
    int getCooldown() const { return cooldown; }
    void setCooldown(int c) { cooldown = c; }
    double getScaling() const { return scaling; }
    int getStartAfter() const { return startAfter; }
    void setStartAfter(int s) { startAfter = s; }
    int getStopAfter() const { return stopAfter; }
    void setStopAfter(int s) { stopAfter = s; }
    int getNombreMonstre() const { return nombre_monstre; }
    // Restarts the time window (done after the record is read).
    void demarrerFenetre() { startTime.reset(); }

private:
    std::string monstretype = "slime";
    int max = 0;
    int cooldown = 3000;
    double scaling = 1.0;
    int startAfter = -1;
    int stopAfter = -1;
    int nombre_monstre = 0;
    GTemps lastspawn;
    GTemps startTime;

    // The tube's sides as display() draws them: radius and height.
    double rayonTube() const { return m_taille.X; }
    double hauteurTube() const { return 2 * m_taille.Z; }
    bool dessinSimple() const;
    // Every condition of a permit, as of now.
    bool permisPossible();
};

#endif
