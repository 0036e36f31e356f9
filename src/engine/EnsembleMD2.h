#ifndef ORVANE_ENGINE_ENSEMBLEMD2_H
#define ORVANE_ENGINE_ENSEMBLEMD2_H

#include <sstream>
#include <vector>

class Gtexture;
class Texture;
class md2_model_t;

// One part of an animated set: a model held by the model cache and its
// texture held by the texture cache (may be null). Neither is owned.
struct md2struc
{
    md2_model_t* m = nullptr;
    Texture* t = nullptr;
};

// The MD2 parts of one object, animated together on one frame counter
// between a first and a last key frame at a given speed.
class EnsembleMD2
{
public:
    double ft = 0;     // frame factor of the current frame, set by the owner
    int cur_frame = 0; // the key frame the parts are drawn at

    EnsembleMD2() = default;

    void setGtext(Gtexture* gtext) { m_gtext = gtext; }
    // Adds a part with m's skin (once per model). The first scale other than 1
    // becomes the set's scale. A null model is ignored.
    void addMD2(md2_model_t* m, double scale);
    // The texture of the last added part; nothing on an empty set.
    void setLastMD2Text(Texture* t);
    int size() const { return static_cast<int>(md2s.size()); }
    // Removes all parts (the models stay in the model cache).
    void clear() { md2s.clear(); }
    void setScaleMesh(double s) { scale_mesh = s; }
    double getScaleMesh() const { return scale_mesh; }
    // Freezes (true) or releases the counter; a frozen set still draws.
    void freezAll(bool b) { m_freez = b; }
    void setAfficherRendu(bool b) { afficher = b; }
    // Counter and shown frame become one random integer in [start, end]
    // (sets with parts only).
    void randomizeFrame(int start, int end);
    // Advances the counter through start + 1 .. end - 1 by the whole frames
    // accumulated in interp, and notes every frame it steps onto.
    void Animate(int start, int end);
    // The next advance starts its range afresh on start + 1, as a range
    // change does: an animation played again from its beginning.
    void recommencer();
    // Advances (unless frozen) by ft * vit * 5 and draws every part (id -1)
    // or part id only.
    void display(int start, int end, double vit, int id);
    // Appends " md2: <model> tmd2: <texture>" for each part to a map line.
    void write(std::ostringstream* line) const;

    const std::vector<md2struc>& parts() const { return md2s; }
    int getFrame() const { return frame; }

    // What the last advance did, for events bound to a frame: a frame is
    // "passed" each time the counter steps onto it, whether the drawing
    // shows it or went past it within one advance; standing on it for
    // several drawings passes it once. A frozen set passes nothing.
    const std::vector<int>& framesPassees() const { return m_passees; }
    // How many times the last advance stepped onto frame f.
    int passages(int f) const;
    // How many times the last advance came into first..last from a frame
    // outside it (a span of frames that makes one event).
    int passages(int first, int last) const;
    float getInterp() const { return interp; }

private:
    Gtexture* m_gtext = nullptr;
    std::vector<md2struc> md2s;
    double scale_mesh = 1;
    int frame = 0;
    float interp = 0;
    bool m_freez = false;
    bool afficher = true;
    int m_avant = 0;             // the counter before the last advance
    std::vector<int> m_passees;  // the frames stepped onto by it, in order
};

#endif
