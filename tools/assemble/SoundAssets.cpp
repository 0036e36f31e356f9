/*
 * Synthesises the game's sound effects and music and lists them as a table of paths, each with a
 * function that makes the encoded bytes. A recipe starts from silence, lets tone, bell and noise
 * add layers into the same sample buffer, and ends in normalised, which brings the summed layers
 * back to a set peak. The result then goes through wav or mp3. Building the table runs no
 * synthesis; that happens when an entry's function is called. Random parts draw from seeds written
 * in the table or the recipe, so no random state is shared between sounds.
 */
#include "assemble/Assets.h"

#include "assemble/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assemble {

namespace {

// Small synthesiser for the placeholder sounds: every sound is built from
// tones, bells and filtered noise with simple envelopes, at 22050 Hz mono.
// Everything is deterministic so a rebuild makes the same bytes.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Triangle, Square, Saw };

// Written in the recipes as {attack, decay}, in that order, so {0.1, 0} rises for a tenth of a
// second and then holds. Swapping the two fields would silently change the sounds.
struct Envelope
{
    double attack = 0.005; // seconds to full level
    double decay = 0.0;    // time constant of the fall after the attack; 0 holds the level
};

Audio silence(double seconds)
{
    // Sets the least length of a sound, half a second being 11025 samples. Layers that run longer
    // extend it through ensure.
    Audio a;
    a.rate = kRate;
    a.samples.assign(static_cast<size_t>(seconds * kRate), 0.0f);
    return a;
}

double level(double t, double dur, const Envelope& env)
{
    // The attack is a straight ramp, then the level falls by a factor of e for each decay time:
    // with {0.002, 0.05} it is about 0.37 at 0.052 s. A zero attack skips the ramp, so nothing
    // divides by it.
    double v = t < env.attack ? t / env.attack : (env.decay > 0 ? std::exp(-(t - env.attack) / env.decay) : 1.0);
    const double tail = 0.01; // fade the last 10 ms to avoid a click
    // The fade multiplies the envelope, so it also ends sounds that hold their level. With 5 ms
    // left the factor is 0.5, and max stops it going negative.
    if (dur - t < tail)
        v *= std::max(0.0, (dur - t) / tail);
    return v;
}

double shape(Wave w, double phase)
{
    // Phase counts whole cycles, not radians, and just its fraction matters here, so callers can
    // let it grow.
    const double x = phase - std::floor(phase);
    switch (w) {
    case Wave::Sine: return std::sin(2 * kPi * x);
    case Wave::Triangle: return 4 * std::fabs(x - 0.5) - 1;
    // tanh rounds the corners of the square, softening its highest harmonics. Square and saw peak
    // near 0.7 where the other two reach 1.
    case Wave::Square: return std::tanh(4 * std::sin(2 * kPi * x)) * 0.7;
    case Wave::Saw: return (2 * x - 1) * 0.7;
    }
    return 0;
}

void ensure(Audio& a, double end)
{
    // Grows the buffer and leaves existing samples alone; it doesn't shorten. The extra sample
    // leaves room for rounding when start and duration are truncated separately by the callers.
    const size_t n = static_cast<size_t>(end * kRate) + 1;
    if (a.samples.size() < n)
        a.samples.resize(n, 0.0f);
}

// A tone gliding exponentially from f0 to f1, with optional vibrato.
void tone(Audio& a, double start, double dur, double f0, double f1, double amp, Wave w, Envelope env,
          double vibratoHz = 0, double vibratoDepth = 0)
{
    // Adds into the buffer rather than replacing it, so layers can overlap in any order. start
    // must not be negative, because it is cast to an unsigned index.
    ensure(a, start + dur);
    double phase = 0;
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(dur * kRate);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        // Equal times give equal musical steps: a glide from 300 to 700 Hz passes 458 Hz halfway,
        // the geometric mean, not 500. Both frequencies must be above zero, as f0 divides and a
        // zero would yield NaN.
        double f = f0 * std::pow(f1 / f0, t / dur);
        if (vibratoHz > 0)
            f *= 1 + vibratoDepth * std::sin(2 * kPi * vibratoHz * t);
        // The phase is summed sample by sample because the frequency changes; multiplying the
        // current frequency by t would make the glide overshoot.
        phase += f / kRate;
        a.samples[first + i] += static_cast<float>(amp * level(t, dur, env) * shape(w, phase));
    }
}

// A struck bell or chime: inharmonic partials dying away.
void bell(Audio& a, double start, double freq, double dur, double amp)
{
    // Each pair is a frequency ratio and a loudness. The decay dur / (2.5 + ratio) makes high
    // partials die first: dur / 3.5 for the lowest, dur / 7.9 for the highest. The 5.4 ratio also
    // means freq should stay below about 2040 Hz, or that partial passes half the sample rate and
    // folds back.
    const double partials[][2] = {{1.0, 1.0}, {2.0, 0.45}, {2.76, 0.3}, {5.4, 0.15}};
    for (const auto& p : partials)
        tone(a, start, dur, freq * p[0], freq * p[0], amp * p[1], Wave::Sine, {0.002, dur / (2.5 + p[0])});
}

struct Noise
{
    uint32_t state;
    // Zero is a fixed point of the shifts below and would give the same value for ever, so it is
    // replaced by 1.
    explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
    double next()
    {
        // This is the 32 bit xorshift generator. It uses whole number operations on a fixed-width
        // type, so a seed gives the same sequence on any platform.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The state lies between 1 and 2^32 - 1, so dividing by 2^31 and subtracting 1 maps it to
        // the range from -1 to 1.
        return double(state) / 2147483648.0 - 1.0;
    }
};

// Noise through a low-pass filter whose corner glides from lp0 to lp1, minus
// what lies under hp (0: no high-pass).
void noise(Audio& a, double start, double dur, double amp, double lp0, double lp1, Envelope env, uint32_t seed,
           double hp = 0)
{
    ensure(a, start + dur);
    Noise n(seed);
    double low = 0, bass = 0;
    // Turns a corner frequency into the share of the gap a one-pole filter closes per sample: 150
    // Hz gives about 0.042, a slow follower, and 2500 Hz about 0.51.
    const double hpCoef = hp > 0 ? 1 - std::exp(-2 * kPi * hp / kRate) : 0;
    const size_t first = static_cast<size_t>(start * kRate);
    const size_t count = static_cast<size_t>(dur * kRate);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        // The corner glides in equal ratios as a tone does, so lp0 and lp1 must both be above
        // zero.
        const double fc = lp0 * std::pow(lp1 / lp0, t / dur);
        const double c = 1 - std::exp(-2 * kPi * fc / kRate);
        low += c * (n.next() - low);
        double v = low;
        if (hp > 0) {
            // bass follows the slow part of the filtered signal, and subtracting it leaves what
            // moves faster than hp.
            bass += hpCoef * (low - bass);
            v = low - bass;
        }
        a.samples[first + i] += static_cast<float>(amp * level(t, dur, env) * v * 2.0);
    }
}

// Slow swells on a signal, e.g. waves on a beach: gain between lo and 1.
void swell(Audio& a, double periodSeconds, double lo)
{
    // Works on whatever the buffer holds at the time, so layers added afterwards are not affected.
    // The gain starts at lo, reaches 1 after half a period and is back at lo after a full one,
    // which lets a sound of one period loop.
    for (size_t i = 0; i < a.samples.size(); ++i) {
        const double t = double(i) / kRate;
        a.samples[i] *= static_cast<float>(lo + (1 - lo) * 0.5 * (1 - std::cos(2 * kPi * t / periodSeconds)));
    }
}

Audio normalised(Audio a, double peak = 0.8)
{
    // Measures the largest absolute sample and scales to it: a top of 1.6 with peak 0.8 halves
    // everything. This has to come after the last layer, since sums may exceed 1. A silent buffer
    // is returned unchanged, avoiding a division by zero.
    float top = 0;
    for (float s : a.samples)
        top = std::max(top, std::fabs(s));
    if (top > 0)
        for (float& s : a.samples)
            s = static_cast<float>(s * peak / top);
    return a;
}

double midi(int note)
{
    // Equal temperament around note 69 at 440 Hz: 12 steps double the frequency, so 81 is 880 Hz
    // and 60 about 261.6 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// ---- Effects by character --------------------------------------------------

Audio chirp(double f0, double f1, double dur, Wave w = Wave::Square)
{
    Audio a = silence(dur);
    tone(a, 0, dur, f0, f1, 0.6, w, {0.004, dur * 0.6});
    return normalised(a);
}

Audio thump(double body, double dur, uint32_t seed)
{
    Audio a = silence(dur);
    // The pitch drops quickly from 1.6 times body, for example 144 to 90 Hz. The noise has the
    // shorter decay, so the impact fades first and the low tone carries the end.
    tone(a, 0, dur, body * 1.6, body, 0.8, Wave::Sine, {0.002, dur / 4});
    noise(a, 0, dur, 0.7, 2500, 300, {0.001, dur / 6}, seed);
    return normalised(a);
}

Audio whoosh(double lp0, double lp1, double dur, uint32_t seed)
{
    Audio a = silence(dur);
    // The attack takes 30% of the sound, so it swells instead of striking. Whether it seems to
    // approach or pass depends on lp0 being below or above lp1.
    noise(a, 0, dur, 1.0, lp0, lp1, {dur * 0.3, dur * 0.4}, seed, 150);
    return normalised(a, 0.7);
}

Audio chime(std::initializer_list<int> notes, double step, double ring)
{
    // Each note starts a step after the previous one and rings on under the next. Three notes at
    // 0.07 with ring 0.35 start at 0, 0.07 and 0.14, and the last ends at 0.49 in a buffer of 0.56
    // s.
    Audio a = silence(step * double(notes.size()) + ring);
    double t = 0;
    for (int n : notes) {
        bell(a, t, midi(n), ring, 0.5);
        t += step;
    }
    return normalised(a);
}

Audio boom(double dur, uint32_t seed)
{
    Audio a = silence(dur);
    noise(a, 0, dur, 1.0, 3000, 120, {0.003, dur / 3}, seed);
    tone(a, 0, dur, 90, 35, 0.7, Wave::Sine, {0.005, dur / 3});
    return normalised(a, 0.85);
}

Audio click(double freq, double dur, uint32_t seed)
{
    Audio a = silence(dur);
    tone(a, 0, dur, freq, freq * 0.8, 0.5, Wave::Square, {0.001, dur / 4});
    noise(a, 0, dur * 0.5, 0.3, 6000, 3000, {0.0005, dur / 8}, seed);
    return normalised(a, 0.6);
}

// Footsteps: a short scuff whose colour tells the ground.
Audio step(double lp, double body, double dur, uint32_t seed, double ring = 0)
{
    Audio a = silence(dur);
    noise(a, 0, dur, 0.8, lp, lp * 0.4, {0.002, dur / 4}, seed, 80);
    // A body of 0 means no tone, and the check is needed because tone would compute 0 / 0 from it.
    // A ring above zero replaces the decay of dur / 5: 0.03 s instead of 0.024 for a 0.12 s step.
    if (body > 0)
        tone(a, 0, dur, body, body * 0.9, 0.5, Wave::Sine, {0.001, ring > 0 ? ring : dur / 5});
    return normalised(a, 0.6);
}

Audio splash(double dur, uint32_t seed)
{
    Audio a = silence(dur);
    noise(a, 0, dur, 1.0, 6000, 1500, {0.01, dur / 3}, seed, 400);
    // The last droplet ends at 0.02 + 0.08 + 0.06 = 0.16 s. For a shorter dur, such as 0.15, tone
    // extends the buffer, so the sound comes out slightly longer than asked.
    for (int i = 0; i < 3; ++i)
        tone(a, 0.02 + 0.04 * i, 0.06, 900 + 300 * i, 1500 + 200 * i, 0.25, Wave::Sine, {0.003, 0.02});
    return normalised(a, 0.6);
}

Audio metalStep(uint32_t seed)
{
    // step returns a sound already scaled to a peak of 0.6, so the tone amplitudes below are
    // relative to that. The sum is then scaled again, because the added tones can raise the peak.
    Audio a = step(5000, 0, 0.18, seed);
    tone(a, 0, 0.18, 820, 810, 0.3, Wave::Sine, {0.001, 0.05});
    tone(a, 0, 0.18, 1370, 1360, 0.2, Wave::Sine, {0.001, 0.04});
    return normalised(a, 0.6);
}

Audio growl(double f0, double f1, double dur, uint32_t seed)
{
    Audio a = silence(dur);
    // The 9 Hz vibrato makes the saw wave shake like a throat. f1 may lie above f0, which turns
    // the falling growl into a rising one.
    tone(a, 0, dur, f0, f1, 0.6, Wave::Saw, {0.03, dur * 0.7}, 9, 0.04);
    noise(a, 0, dur, 0.3, 900, 400, {0.03, dur * 0.5}, seed);
    return normalised(a, 0.75);
}

Audio squawk(double f0, double f1, double dur)
{
    Audio a = silence(dur);
    tone(a, 0, dur, f0, f1, 0.6, Wave::Square, {0.005, dur * 0.5}, 28, 0.08);
    return normalised(a, 0.7);
}

Audio boing(double f0, double f1, double dur)
{
    Audio a = silence(dur);
    tone(a, 0, dur, f0, f1, 0.7, Wave::Sine, {0.004, dur * 0.5}, 14, 0.12);
    return normalised(a, 0.75);
}

Audio whistle(double freq, double dur, double vibrato)
{
    Audio a = silence(dur);
    // A decay of 0 holds the note at full level up to the closing fade. The parameter vibrato is a
    // rate in Hz; its depth is fixed at 2%.
    tone(a, 0, dur, freq, freq * 1.05, 0.5, Wave::Sine, {0.05, 0}, vibrato, 0.02);
    return normalised(a, 0.6);
}

Audio powerUp(int root, double dur, Wave w)
{
    Audio a = silence(dur);
    // Adding 12 to a note doubles its frequency, so the tone glides up one octave. The bell enters
    // halfway, 19 steps above the root, and ends together with the tone.
    tone(a, 0, dur, midi(root), midi(root + 12), 0.4, w, {0.01, dur * 0.6}, 12, 0.01);
    bell(a, dur * 0.5, midi(root + 19), dur * 0.5, 0.3);
    return normalised(a);
}

Audio ratchet(int clicks, double gap, uint32_t seed)
{
    // The extra tenth of a second lets the last click finish: three clicks at 0.09 start at 0,
    // 0.09 and 0.18, and the last tone ends at 0.23 of 0.37 s.
    Audio a = silence(clicks * gap + 0.1);
    for (int i = 0; i < clicks; ++i) {
        // seed + i gives each click its own noise; with one seed they would be identical and sound
        // mechanical in the wrong way.
        noise(a, i * gap, 0.03, 0.8, 4000, 2000, {0.001, 0.008}, seed + i, 300);
        tone(a, i * gap, 0.05, 300, 280, 0.3, Wave::Square, {0.001, 0.01});
    }
    return normalised(a, 0.6);
}

Audio water(double dur, uint32_t seed, double lp, int bubbles)
{
    Audio a = silence(dur);
    noise(a, 0, dur, 0.6, lp, lp, {0.3, 0}, seed, 200);
    // The bubbles draw from a generator of their own, apart from the one inside noise. Draws
    // alternate between time and pitch, so adding one in the loop would change each bubble after
    // it.
    Noise r(seed * 7 + 3);
    for (int i = 0; i < bubbles; ++i) {
        // Maps a draw from -1..1 to 0..1 and stops 0.15 s before the end, leaving room for a
        // bubble of 0.08 s. dur must therefore be above 0.15, or the start would go negative.
        const double t = (0.5 + 0.5 * r.next()) * (dur - 0.15);
        const double f = 500 + 400 * (0.5 + 0.5 * r.next());
        tone(a, t, 0.08, f, f * 1.8, 0.15, Wave::Sine, {0.005, 0.03});
    }
    return normalised(a, 0.5);
}

Audio forest(uint32_t seed)
{
    const double dur = 3.0;
    Audio a = silence(dur);
    noise(a, 0, dur, 0.25, 1200, 1200, {0.5, 0}, seed, 200); // leaves in the wind
    // Applied before the birds are added, so the wind rises and falls while the calls keep their
    // strength.
    swell(a, dur, 0.5);
    for (int i = 0; i < 4; ++i) {
        // Calls start at 0.3, 0.95, 1.6 and 2.25 s, a rising chirp answered by a falling one, and
        // the last ends at 2.46, well inside the loop.
        const double t = 0.3 + 0.65 * i;
        tone(a, t, 0.09, 2600, 3400, 0.25, Wave::Sine, {0.005, 0.04});
        tone(a, t + 0.12, 0.09, 3000, 2400, 0.2, Wave::Sine, {0.005, 0.04});
    }
    return normalised(a, 0.5);
}

Audio fire(uint32_t seed)
{
    const double dur = 2.0;
    Audio a = silence(dur);
    noise(a, 0, dur, 0.4, 500, 500, {0.2, 0}, seed); // roar
    Noise r(seed + 11);
    for (int i = 0; i < 24; ++i) {
        const double t = (0.5 + 0.5 * r.next()) * (dur - 0.05);
        // Crackles are noise bursts of 0.02 s with everything below 1000 Hz thinned out, which
        // keeps them apart from the roar under 500 Hz. Each gets its own seed.
        noise(a, t, 0.02, 0.6, 7000, 3000, {0.0005, 0.004}, seed + 100 + i, 1000);
    }
    return normalised(a, 0.55);
}

Audio beach(uint32_t seed)
{
    const double dur = 3.0;
    Audio a = silence(dur);
    noise(a, 0, dur, 1.0, 2500, 2500, {0.2, 0}, seed, 100);
    // One swell spans the whole sound, so it begins and ends at the same low gain of 0.15 and a
    // repeat sounds like the next wave.
    swell(a, dur, 0.15);
    return normalised(a, 0.5);
}

Audio seagull()
{
    Audio a = silence(1.0);
    for (int i = 0; i < 3; ++i)
        tone(a, 0.05 + 0.3 * i, 0.25, 1500, 1000, 0.5, Wave::Saw, {0.02, 0.12}, 20, 0.05);
    return normalised(a, 0.6);
}

Audio gate(uint32_t seed)
{
    const double dur = 1.2;
    Audio a = silence(dur);
    noise(a, 0, dur, 0.8, 400, 700, {0.1, 0}, seed);
    tone(a, 0, dur, 55, 70, 0.4, Wave::Saw, {0.1, 0}, 6, 0.05);
    // The bell starts 0.35 s before the end and lasts that long, so the gate closes its movement
    // with a clank.
    bell(a, dur - 0.35, 180, 0.35, 0.4);
    return normalised(a, 0.7);
}

Audio portal()
{
    const double dur = 1.5;
    Audio a = silence(dur);
    for (int n : {48, 55, 60, 64})
        tone(a, 0, dur, midi(n), midi(n) * 1.01, 0.2, Wave::Triangle, {0.3, 0.8}, 5, 0.01);
    return normalised(a, 0.6);
}

Audio nova()
{
    Audio a = silence(0.8);
    // Each voice rises one octave into its note of the chord 72, 76, 79, 84, so they move in
    // parallel and arrive together.
    for (int n : {72, 76, 79, 84})
        tone(a, 0, 0.8, midi(n) * 0.5, midi(n), 0.2, Wave::Sine, {0.02, 0.35});
    noise(a, 0, 0.8, 0.3, 8000, 1000, {0.01, 0.2}, 77, 2000);
    return normalised(a);
}

Audio bubbles()
{
    Audio a = silence(0.45);
    for (int i = 0; i < 5; ++i)
        tone(a, 0.08 * i, 0.07, 400 + 120 * i, 900 + 150 * i, 0.5, Wave::Sine, {0.004, 0.03});
    return normalised(a, 0.6);
}

Audio rumble(double dur, uint32_t seed)
{
    Audio a = silence(dur);
    noise(a, 0, dur, 1.0, 180, 120, {0.1, dur * 0.6}, seed);
    tone(a, 0, dur, 45, 38, 0.4, Wave::Sine, {0.1, dur * 0.6}, 7, 0.1);
    return normalised(a, 0.8);
}

Audio plop()
{
    Audio a = silence(0.18);
    tone(a, 0, 0.18, 1400, 450, 0.7, Wave::Sine, {0.002, 0.05});
    return normalised(a, 0.7);
}

Audio glow(int root, double dur)
{
    Audio a = silence(dur);
    // Three layers on the root, a fifth above (7 steps) and two octaves above (24), with later
    // peaks the higher they lie: 30, 40 and 50% of dur. The differing vibrato rates keep the lower
    // two from pulsing in step.
    tone(a, 0, dur, midi(root), midi(root), 0.3, Wave::Sine, {dur * 0.3, dur * 0.4}, 6, 0.01);
    tone(a, 0, dur, midi(root + 7), midi(root + 7), 0.2, Wave::Sine, {dur * 0.4, dur * 0.4}, 5, 0.01);
    tone(a, 0, dur, midi(root + 24), midi(root + 24), 0.08, Wave::Sine, {dur * 0.5, dur * 0.3});
    return normalised(a, 0.6);
}

Audio futuristic()
{
    Audio a = silence(1.2);
    tone(a, 0, 1.2, 200, 1600, 0.4, Wave::Saw, {0.02, 0.5}, 16, 0.06);
    // Starts 0.1 s late and lasts 1.1 s, so both layers end together. It runs at 1.5 times the
    // range of the first, and both climb by a factor of eight.
    tone(a, 0.1, 1.1, 300, 2400, 0.25, Wave::Sine, {0.02, 0.5});
    return normalised(a);
}

Audio pingPair(int a1, int a2, double gap)
{
    // The length is the second note's start plus its 0.2 s. With a gap below 0.15 the notes
    // overlap, as for 0.07 s.
    Audio a = silence(gap + 0.2);
    tone(a, 0, 0.15, midi(a1), midi(a1), 0.5, Wave::Sine, {0.002, 0.05});
    tone(a, gap, 0.2, midi(a2), midi(a2), 0.5, Wave::Sine, {0.002, 0.06});
    return normalised(a, 0.6);
}

Audio explosionLong(uint32_t seed)
{
    // boom has already been scaled to a peak of 0.85, so the tail added here is a quiet layer
    // beneath it. It starts after the blast and has its own seed, which avoids doubling the same
    // noise.
    Audio a = boom(1.2, seed);
    noise(a, 0.15, 1.0, 0.3, 1500, 200, {0.05, 0.3}, seed + 1);
    return normalised(a, 0.85);
}

// ---- Music ---------------------------------------------------------------

// A gentle loop: a melody over a bass line, every note ending inside the
// loop so the end joins the start.
Audio melody(const std::vector<int>& notes, const std::vector<int>& bass, double beat, Wave lead, int transpose)
{
    // The melody sets the length: 16 entries at 0.5 s make 8 s. The bass notes then share that
    // time evenly, whatever their number, so four of them last 2 s each.
    const double length = beat * double(notes.size());
    Audio a = silence(length);
    for (size_t i = 0; i < notes.size(); ++i) {
        // Negative entries are rests. They still take their beat, because a note's start comes
        // from its index, but must be skipped before midi turns them into a very low tone.
        if (notes[i] < 0)
            continue;
        const double f = midi(notes[i] + transpose);
        tone(a, beat * double(i), beat * 0.95, f, f, 0.35, lead, {0.02, beat * 0.8}, 5, 0.004);
    }
    const double bassBeat = length / double(bass.size());
    for (size_t i = 0; i < bass.size(); ++i) {
        // The bass plays two octaves below its written notes, so 60 sounds as 36. The quiet tone
        // at three times the frequency helps small speakers suggest a pitch they barely reproduce.
        const double f = midi(bass[i] + transpose - 24);
        tone(a, bassBeat * double(i), bassBeat * 0.97, f, f, 0.3, Wave::Sine, {0.03, bassBeat * 0.7});
        tone(a, bassBeat * double(i), bassBeat * 0.97, f * 3, f * 3, 0.06, Wave::Sine, {0.2, bassBeat});
    }
    // Trims the buffer to the exact loop length, dropping any sample that ensure may have added,
    // since extra samples would delay the repeat.
    a.samples.resize(static_cast<size_t>(length * kRate));
    return normalised(a, 0.6);
}

// Pentatonic tunes in C (60 is middle C); -1 is a rest.
const std::vector<int> kMenuTune = {67, 69, 72, 69, 67, 64, 62, 64, 67, -1, 64, 62, 60, 62, 64, -1};
// These vectors are filled during program start-up, and the table's functions read them when
// called. Making a tune from another file's static initialiser could find them still empty.
const std::vector<int> kAdventureTune = {60, 64, 67, 69, 67, 64, 67, 72, 69, 67, 64, 62, 64, 67, 64, -1};
const std::vector<int> kChallengeTune = {72, 69, 72, 74, 76, 74, 72, 69, 67, 69, 72, 69, 67, 64, 67, -1};
const std::vector<int> kMultiplayerTune = {64, 67, 69, 72, 69, 67, 64, 67, 62, 64, 67, 64, 62, 60, 62, -1};
// Each tune above has 16 entries, so each of these four notes lies under four melody beats.
const std::vector<int> kBass = {60, 57, 53, 55};

std::string wav(Audio a)
{
    return encodeWav(a);
}

std::string mp3(Audio a)
{
    return encodeMp3(a);
}

} // namespace

const std::vector<GeneratedAsset>& soundAssets()
{
    // Built once, on the first call, and returned by reference, so it stays valid until the
    // program ends. When adding an entry, match the extension to the encoder called, wav or mp3,
    // as the path is a plain string that nothing here compares with it. Noisy sounds are given
    // different seeds so that variants such as the four dirt steps don't share one noise pattern.
    static const std::vector<GeneratedAsset> assets = {
        // The hero.
        {"data/sounds/jump1.wav", [] { return wav(chirp(300, 700, 0.18)); }},
        {"data/sounds/jump2.wav", [] { return wav(chirp(340, 820, 0.2)); }},
        {"data/sounds/hurt.wav", [] { return wav(growl(420, 220, 0.3, 3)); }},
        {"data/sounds/orvane_die.wav", [] { return wav(growl(500, 80, 1.0, 4)); }},
        {"data/sounds/orvane_punch.wav", [] { return wav(thump(90, 0.14, 5)); }},
        {"data/sounds/orvane_punch2.wav", [] { return wav(thump(110, 0.12, 6)); }},
        {"data/sounds/orvane_punch3.wav", [] { return wav(thump(75, 0.16, 7)); }},
        {"data/sounds/rollo_turbo.wav", [] { return wav(whoosh(400, 5000, 0.6, 8)); }},
        {"data/sounds/rollo_attack.wav", [] { return wav(whoosh(3000, 300, 0.3, 9)); }},
        {"data/sounds/rolloG_attack.wav", [] { return wav(whoosh(6000, 400, 0.5, 10)); }},
        {"data/sounds/rolloG_attack2.wav", [] { return wav(whoosh(5000, 250, 0.55, 11)); }},
        // Spells.
        {"data/sounds/nova.wav", [] { return wav(nova()); }},
        {"data/sounds/bubble.wav", [] { return wav(bubbles()); }},
        {"data/sounds/tremblement.wav", [] { return wav(rumble(1.0, 12)); }},
        {"data/sounds/sifflement.wav", [] { return wav(whistle(1200, 0.6, 6)); }},
        {"data/sounds/sifflement2.wav", [] { return wav(whistle(1500, 0.5, 8)); }},
        // Pick-ups.
        {"data/sounds/bonus.mp3", [] { return mp3(chime({76, 79, 84}, 0.07, 0.35)); }},
        {"data/sounds/rubis.wav", [] { return wav(chime({84, 88}, 0.06, 0.3)); }},
        {"data/sounds/secret.wav", [] { return wav(chime({67, 71, 74, 79}, 0.15, 0.4)); }},
        {"data/sounds/bonusnova.wav", [] { return wav(powerUp(64, 0.6, Wave::Triangle)); }},
        {"data/sounds/reload.wav", [] { return wav(ratchet(3, 0.09, 13)); }},
        {"data/sounds/bonusboost.wav", [] { return wav(powerUp(57, 0.6, Wave::Square)); }},
        {"data/sounds/button.wav", [] { return wav(click(1800, 0.06, 14)); }},
        {"data/sounds/mechanic.wav", [] { return wav(ratchet(8, 0.1, 15)); }},
        {"data/sounds/mechanic2s.wav", [] { return wav(ratchet(16, 0.12, 16)); }},
        {"data/sounds/champi.wav", [] { return wav(boing(300, 900, 0.3)); }},
        {"data/sounds/goutte.wav", [] { return wav(plop()); }},
        {"data/sounds/futuristic_wave.mp3", [] { return mp3(futuristic()); }},
        {"data/sounds/glow1.wav", [] { return wav(glow(72, 0.8)); }},
        {"data/sounds/glow2.wav", [] { return wav(glow(76, 0.8)); }},
        {"data/sounds/vie.wav", [] { return wav(chime({72, 76, 79, 84}, 0.08, 0.3)); }},
        {"data/sounds/explosion.wav", [] { return wav(boom(0.9, 17)); }},
        {"data/sounds/explosion1.wav", [] { return wav(explosionLong(18)); }},
        // Footsteps by ground.
        {"data/sounds/walkdirt1.wav", [] { return wav(step(1200, 0, 0.09, 19)); }},
        {"data/sounds/walkdirt2.wav", [] { return wav(step(1000, 0, 0.1, 20)); }},
        {"data/sounds/walkdirt3.wav", [] { return wav(step(1400, 0, 0.08, 21)); }},
        {"data/sounds/walkdirt4.wav", [] { return wav(step(1100, 0, 0.09, 22)); }},
        {"data/sounds/walkwood1.wav", [] { return wav(step(2500, 210, 0.12, 23, 0.03)); }},
        {"data/sounds/walkwood2.wav", [] { return wav(step(2200, 190, 0.12, 24, 0.03)); }},
        {"data/sounds/walkrock1.wav", [] { return wav(step(4500, 0, 0.07, 25)); }},
        {"data/sounds/walkrock2.wav", [] { return wav(step(5000, 0, 0.07, 26)); }},
        {"data/sounds/walkmetal1.wav", [] { return wav(metalStep(27)); }},
        {"data/sounds/walkmetal2.wav", [] { return wav(metalStep(28)); }},
        {"data/sounds/walkwater1.wav", [] { return wav(splash(0.15, 29)); }},
        {"data/sounds/walkwater2.wav", [] { return wav(splash(0.16, 30)); }},
        {"data/sounds/swimwater1.wav", [] { return wav(splash(0.35, 31)); }},
        {"data/sounds/watermove.wav", [] { return wav(water(1.5, 32, 900, 8)); }},
        // Menus and chat.
        {"data/sounds/bouton.wav", [] { return wav(click(1200, 0.07, 33)); }},
        {"data/sounds/back.wav", [] { return wav(pingPair(72, 67, 0.07)); }},
        {"data/sounds/cursor.wav", [] { return wav(click(2400, 0.04, 34)); }},
        {"data/sounds/chat.wav", [] { return wav(pingPair(79, 84, 0.1)); }},
        // Ambience.
        {"data/sounds/forest.wav", [] { return wav(forest(35)); }},
        {"data/sounds/water.wav", [] { return wav(water(2.5, 36, 1500, 10)); }},
        {"data/sounds/acqua.wav", [] { return wav(water(2.5, 37, 2200, 6)); }},
        {"data/sounds/eau.wav", [] { return wav(water(2.0, 38, 1100, 12)); }},
        {"data/sounds/world_gate.wav", [] { return wav(portal()); }},
        {"data/sounds/beach.mp3", [] { return mp3(beach(39)); }},
        {"data/sounds/seagull.mp3", [] { return mp3(seagull()); }},
        {"data/sounds/OOT_Fire.wav", [] { return wav(fire(40)); }},
        {"data/sounds/gate_open.wav", [] { return wav(gate(41)); }},
        {"data/sounds/mushroom.wav", [] { return wav(chime({60, 64, 67, 72, 76}, 0.08, 0.35)); }},
        // Creatures.
        {"data/sounds/monstre_hurt.wav", [] { return wav(growl(260, 180, 0.3, 42)); }},
        {"data/sounds/monstre_hurt2.wav", [] { return wav(growl(300, 200, 0.28, 43)); }},
        {"data/sounds/monstre_die.wav", [] { return wav(growl(240, 60, 0.8, 44)); }},
        {"data/sounds/monstre_pull.wav", [] { return wav(growl(150, 260, 0.4, 45)); }},
        {"data/sounds/zombie_die.wav", [] { return wav(growl(140, 50, 1.0, 46)); }},
        {"data/sounds/zombie_attack.wav", [] { return wav(growl(180, 120, 0.35, 47)); }},
        {"data/sounds/zombie_groan.wav", [] { return wav(growl(110, 90, 1.0, 48)); }},
        {"data/sounds/zombie_groan2.wav", [] { return wav(growl(95, 120, 1.1, 49)); }},
        {"data/sounds/bird_hurt.wav", [] { return wav(squawk(1800, 1300, 0.2)); }},
        {"data/sounds/bird_die.wav", [] { return wav(squawk(1600, 500, 0.5)); }},
        {"data/sounds/slimjump.wav", [] { return wav(boing(180, 520, 0.25)); }},
        {"data/sounds/bounce.wav", [] { return wav(boing(120, 300, 0.3)); }},
        {"data/sounds/slimpull.wav", [] { return wav(boing(500, 250, 0.25)); }},
        {"data/sounds/slimhurt.wav", [] { return wav(boing(400, 200, 0.2)); }},
        {"data/sounds/slimdie.wav", [] { return wav(boing(350, 60, 0.6)); }},
        {"data/sounds/kingslimdie.wav", [] { return wav(boing(200, 35, 1.2)); }},
        // Music: looping tunes a map or the menu scene names with "music:".
        {"data/sounds/music/menu.mp3", [] { return mp3(melody(kMenuTune, kBass, 0.5, Wave::Triangle, 0)); }},
        {"data/sounds/music/adventure.mp3",
         [] { return mp3(melody(kAdventureTune, kBass, 0.45, Wave::Sine, 2)); }},
        {"data/sounds/music/challenge.mp3",
         [] { return mp3(melody(kChallengeTune, kBass, 0.3, Wave::Square, -3)); }},
        {"data/sounds/music/multiplayer.mp3",
         [] { return mp3(melody(kMultiplayerTune, kBass, 0.35, Wave::Triangle, 5)); }},
    };
    return assets;
}

} // namespace assemble
