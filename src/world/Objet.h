#ifndef ORVANE_WORLD_OBJET_H
#define ORVANE_WORLD_OBJET_H

#include <string>

#include "world/Solide.h"

// Base of every object placed in a map. Lists that own objects delete them
// through this class.
class Objet : public Solide
{
public:
    ~Objet() override = default;

    // Movement requests: 0 left, 1 right, 2 forward, 3 back, 4 up, 5 down.
    bool nextmove[6] = {false, false, false, false, false, false};
    // Copies of the following camera's yaw and pitch, in degrees.
    double m_alpha = 0;
    double m_beta = 0;

    // Message hooks; the code's meaning belongs to the receiving kind. The
    // base versions do nothing and answer false.
    virtual void specific(Objet* o, int lequel)
    {
        (void)o;
        (void)lequel;
    }
    virtual bool specificBool(int lequel, Objet* o = nullptr)
    {
        (void)lequel;
        (void)o;
        return false;
    }

    // Own id, given by the id registry.
    void setID(unsigned id) { m_id = id; }
    unsigned getID() const { return m_id; }

    void setType(const std::string& type) { m_type = type; }
    const std::string& getType() const { return m_type; }

    double getRZ() const { return m_rz; }
    void setRZ(double rz) { m_rz = rz; }
    Vector3D getDir() const { return m_directeur; }
    // Ignored while the object is knocked away.
    void setDirecteur(Vector3D d)
    {
        if (!m_ejecte)
            m_directeur = d;
    }
    bool getFly() const { return m_fly; }
    void setFly(bool f) { m_fly = f; }
    // Life truncated towards zero.
    int getVie() const { return static_cast<int>(m_vie); }
    void setVie(int v) { m_vie = v; }
    bool* getNextMove() { return nextmove; }
    void nextGauche(bool b) { nextmove[0] = b; }
    void nextDroite(bool b) { nextmove[1] = b; }
    void nextHaut(bool b) { nextmove[2] = b; }
    void nextBas(bool b) { nextmove[3] = b; }
    void freez(bool f) { m_freez = f; }

protected:
    unsigned m_id = 0;
    std::string m_type;
    Vector3D m_directeur;
    double m_rz = 0;
    bool m_fly = false;
    double m_vie = 1.0;
    bool m_freez = false;
    bool m_ejecte = false;
};

#endif
