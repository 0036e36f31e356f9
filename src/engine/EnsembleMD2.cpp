/*
 * Plays and draws a group of MD2 models that share one frame counter. Each display call turns
 * elapsed time into whole frames, lets Animate move the counter and note the frames it steps onto,
 * then draws the parts at the resulting frame. The passages functions read those notes, so they
 * describe only the latest advance and must be asked before the next one.
 */
#include "engine/EnsembleMD2.h"

#include "engine/Gtexture.h"
#include "engine/Texture.h"
#include "engine/md2_model_t.h"
#include "engine/utils.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

void EnsembleMD2::addMD2(md2_model_t* m, double scale)
{
    if (!m)
        return;
    m->setGtext(m_gtext);
    const bool present = std::any_of(md2s.begin(), md2s.end(), [&](const md2struc& p) { return p.m == m; });
    if (!present)
        md2s.push_back(md2struc{m, m->getTexture()});
    if (scale_mesh == 1)
        scale_mesh = scale;
}

void EnsembleMD2::setLastMD2Text(Texture* t)
{
    if (!md2s.empty())
        md2s.back().t = t;
}

void EnsembleMD2::randomizeFrame(int start, int end)
{
    if (md2s.empty())
        return;
    frame = myIntRand(start, end);
    cur_frame = frame;
}

void EnsembleMD2::Animate(int start, int end)
{
    m_avant = frame;
    m_passees.clear();
    if (frame < start || frame > end) {
        // (start + 1 lies above end when start == end: the counter stays
        // there, and is not stepped onto again)
        const bool deja = frame == start + 1;
        frame = start + 1;
        if (!deja)
            m_passees.push_back(frame);
    }
    // A speed from a file may be huge: whole frames beyond one lap change nothing.
    if (!std::isfinite(interp) || interp < 0)
        interp = 0;
    // The counter cycles through start + 1 to end - 1: for 0 to 5 that is 1 to 4, a lap of 4. An
    // interp of 21.5 becomes 1.5 + 4 = 5.5, which ends on the same frame and still steps onto
    // every frame of the lap.
    const int lap = std::max(1, end - start - 1);
    if (interp >= static_cast<float>(2 * lap))
        interp = std::fmod(interp, static_cast<float>(lap)) + static_cast<float>(lap);
    while (interp >= 1) {
        interp -= 1;
        ++frame;
        if (frame >= end)
            frame = start + 1;
        m_passees.push_back(frame);
    }
    cur_frame = frame;
}

void EnsembleMD2::recommencer()
{
    // Below every range (key frames count from 0): the next advance jumps
    // to its start + 1.
    frame = -1;
    // Drops the leftover fraction as well, so a replay does not start partway to its second frame.
    interp = 0;
}

int EnsembleMD2::passages(int f) const
{
    return static_cast<int>(std::count(m_passees.begin(), m_passees.end(), f));
}

int EnsembleMD2::passages(int first, int last) const
{
    const auto dedans = [&](int f) { return f >= first && f <= last; };
    int n = 0;
    // Starting from the frame before the advance avoids counting a span twice: going from 3 to 4
    // within 3..4 is no new entry.
    int precedent = m_avant;
    for (int f : m_passees) {
        if (dedans(f) && !dedans(precedent))
            ++n;
        precedent = f;
    }
    return n;
}

void EnsembleMD2::display(int start, int end, double vit, int id)
{
    if (!m_freez) {
        // With ft 0.02 and vit 2 this adds 0.2, so the frame changes about every fifth call.
        interp += static_cast<float>(ft * vit * 5);
        Animate(start, end);
    } else {
        // Without this, a frozen set would report the passages of its last advance on every call.
        m_avant = frame;
        m_passees.clear();
    }
    // Tested after the advance, so a hidden set keeps its animation and frame events running.
    if (!afficher)
        return;
    for (size_t i = 0; i < md2s.size(); ++i) {
        const md2struc& part = md2s[i];
        if (!part.m || (id != -1 && id != static_cast<int>(i)))
            continue;
        if (m_gtext)
            m_gtext->setLastBind(nullptr);
        glPushMatrix();
        glScaled(scale_mesh, scale_mesh, scale_mesh);
        if (part.t)
            part.t->bind(false);
        part.m->display(cur_frame, 0);
        glPopMatrix();
    }
}

void EnsembleMD2::write(std::ostringstream* line) const
{
    if (!line)
        return;
    for (const md2struc& part : md2s) {
        if (!part.m)
            continue;
        *line << " md2: " << part.m->repertoire;
        const Texture* t = part.t ? part.t : part.m->getTexture();
        if (t)
            *line << " tmd2: " << t->getChemin();
    }
}
