#ifndef ORVANE_ENGINE_ETATGL_H
#define ORVANE_ENGINE_ETATGL_H

// The fixed-function state one screen changes as it runs, kept at its start
// and put back at its end: switches (lighting, lights, fog, blending, culling,
// depth, texturing), the lighting and material values, the fog values, the
// clear colour, the blending and alpha test, the depth mask, the current
// colour, the hints, the viewport and both matrices. Texture bindings are not
// kept: a texture bound at the start may be gone at the end.
class EtatGL
{
public:
    EtatGL() = default;
    EtatGL(const EtatGL&) = delete;
    EtatGL& operator=(const EtatGL&) = delete;

    // Keeps the current state; does nothing without a GL context or while a
    // state is already kept.
    void garder();
    // Puts the kept state back and forgets it; nothing when none is kept or
    // when the context it was kept in is gone.
    void rendre();
    bool garde() const { return m_garde; }

private:
    bool m_garde = false;
    unsigned m_generation = 0;
    double m_projection[16] = {};
    double m_vue[16] = {};
    int m_modeMatrice = 0;
};

// GL names alive in the current context, for the developer's traces and the
// tests that check that nothing of a play outlives it; 0 without a context.
int listesVivantes();
int texturesVivantes();
// GL lights 0 to 7 switched on.
int lumieresAllumees();

#endif
