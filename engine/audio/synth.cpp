// The sound synthesiser. Every clip is made here from a JSON recipe in content/sound/NAME.json
// (content/sound/clips.json lists the clips and what each is played for); nothing is recorded. Output: mono, 44.1 kHz, signed 16 bit.
// The same recipe always gives the same samples (noise comes from a seeded generator).
//
// ---- One-shot recipe ----------------------------------------------------------------------
//   {
//     "peak": -3,        finished clip normalised so its loudest sample sits here (dBFS;
//                        default -3)
//     "seed": 1,         noise generator seed (default 1)
//     "voices": [VOICE, ...]   mixed together
//   }
// A VOICE is one oscillator (or noise source) shaped by an envelope:
//   "wave":    "sine" | "square" | "triangle" | "saw" | "noise"   (default "sine")
//   "duty":    pulse width of "square", 0.05 to 0.95 (default 0.5)
//   "freq":    start pitch, in Hz or as a note name ("A4" = 440 Hz, "C#5", "Bb3"). For
//              "noise" a pitch makes sample-and-hold noise (a new value "freq" times a
//              second, a grainy buzz); without one it is white noise.
//   "to":      end pitch of a sweep (Hz or note), or
//   "ratio":   end pitch as a multiple of the start pitch
//   "sweep":   seconds the sweep takes (default: the whole note, release included)
//   "curve":   "exp" (default, even in pitch) or "linear" (even in Hz)
//   "vibrato": {"rate": Hz, "depth": semitones, "depthEnd": semitones at the note's end}
//   "unison":  cents; adds a second oscillator detuned by this much (a fuller sound)
//   "env":     {"attack": s, "decay": s, "sustain": 0..1, "release": s}. The attack rises
//              along a quadratic curve from zero (so no note starts with a click), the
//              decay falls to the sustain level, the release falls to zero.
//   "length":  seconds from the start of a note to the start of its release (default
//              attack + decay)
//   "at":      seconds of silence before the voice's first note (default 0)
//   "notes":   a list of pitches: the voice plays once per note (its sweep, vibrato and
//              envelope each time), for arpeggios and two-note blips; replaces "freq"
//   "step":    seconds between the starts of successive notes (default "length")
//   "filter":  {"type": "lowpass" | "highpass", "cutoff": Hz, "cutoffEnd": Hz} or a list of
//              up to 4 such stages in order; one-pole (6 dB/octave). With "cutoffEnd" the cutoff
//              glides exponentially over the note.
//   "gain":    linear level of the voice in the mix (default 1)
// A one-shot lasts until the last note's release ends.
//
// ---- Music recipe -------------------------------------------------------------------------
//   {
//     "kind": "music",
//     "tempo": 124,            beats per minute
//     "stepsPerBeat": 4,       sequencer steps per beat (default 4)
//     "peak": -3, "seed": 1,
//     "instruments": {NAME: VOICE, ...},   as above, without "notes", "step", "at",
//                                          "length" and "to"; plus
//                              "gate": part of a note's steps it sounds before its release
//                                      (default 0.9), and, for drums, "freq" as the pitch
//                                      of a hit
//     "patterns": {NAME: {"instrument": NAME, "steps": TEXT or [TEXT, ...]}},
//     "song": [{"play": [PATTERN, ...], "repeat": N}, ...]
//   }
// Pattern steps are tokens separated by spaces ("|" may mark bars and is ignored): a note
// name ("C3"), a chord of notes joined by "+" ("C4+E4+G4"), "." a rest, "-" holding the
// previous note one more step, "x" a hit at the instrument's own pitch at 0.6 of its gain,
// "X" the same at full gain. A list of texts is joined into one pattern. Each song section
// plays its patterns together, each repeated to fill the longest, "repeat" times over.
// The loop is rendered circularly: sound still ringing at the end (a release, a cymbal
// tail) is mixed into the beginning, so playing it on repeat is seamless.
#include "engine/audio/synth.h"
#include "engine/core/json_file.h"
#include "engine/core/load_context.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace eng {

namespace {

using Json = nlohmann::json;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSynthRate;

// ---- deterministic noise ------------------------------------------------------------------

struct Noise {
    uint64_t state;
    explicit Noise(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // Uniform in [-1, 1).
    float next() {
        // splitmix64: simple, fast and the same on every platform.
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return float(double(z >> 40) / double(1ull << 23) - 1.0);
    }
};

// ---- a sine table, for speed (the music has thousands of notes) -------------------------

struct SineTable {
    static constexpr int kSize = 4096;
    std::array<float, kSize + 1> v;
    SineTable() {
        for (int i = 0; i <= kSize; ++i) v[i] = float(std::sin(2 * kPi * i / kSize));
    }
    float operator()(double phase) const {  // phase in [0, 1)
        double p = phase * kSize;
        int i = int(p);
        float f = float(p - i);
        return v[i] + (v[i + 1] - v[i]) * f;
    }
};
const SineTable& sineTable() {
    static const SineTable t;
    return t;
}

// Band-limiting correction for the jumps of square and saw waves (polynomial BLEP), which
// keeps high notes from sounding harsh and metallic.
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// The same correction for the corners of a triangle wave (polynomial BLAMP, the integral of
// the BLEP): without it a high or sweeping triangle folds its upper harmonics back down as
// inharmonic whistles.
inline double polyBlamp(double t, double dt) {
    if (t < dt) {
        t = t / dt - 1;
        return -t * t * t / 3;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt + 1;
        return t * t * t / 3;
    }
    return 0;
}

// ---- recipe reading -----------------------------------------------------------------------

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw RecipeError(where + ": " + what);
}

void checkKeys(const Json& j, const std::string& where, std::initializer_list<const char*> keys) {
    if (!j.is_object()) fail(where, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys)
            if (it.key() == k) known = true;
        if (!known) fail(where, "unknown field '" + it.key() + "'");
    }
}

double number(const Json& j, const char* key, double def, const std::string& where,
              double lo = -1e9, double hi = 1e9) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (!it->is_number()) fail(where + "." + key, "expected a number");
    double v = it->get<double>();
    if (!(v >= lo && v <= hi)) {
        std::ostringstream s;
        s << "value " << v << " out of range [" << lo << ", " << hi << "]";
        fail(where + "." + key, s.str());
    }
    return v;
}

// An envelope stage in seconds: 0 (none) or from 1 µs to 10 s. A stage shorter than that
// (1e-310) would make its slope infinite and the samples NaN.
double stageSeconds(const Json& j, const char* key, double def, const std::string& where) {
    constexpr double kShortest = 1e-6;
    const double v = number(j, key, def, where, 0, 10);
    if (v > 0 && v < kShortest) {
        std::ostringstream s;
        s << "value " << v << " out of range: 0, or from " << kShortest << " to 10 seconds";
        fail(where + "." + key, s.str());
    }
    return v;
}

double pitch(const Json& j, const std::string& where) {
    if (j.is_number()) {
        double f = j.get<double>();
        if (!(f > 0 && f < 20000)) fail(where, "pitch out of range");
        return f;
    }
    if (j.is_string()) {
        double f = noteFrequency(j.get<std::string>());
        if (f <= 0) fail(where, "'" + j.get<std::string>() + "' is not a note name");
        return f;
    }
    fail(where, "expected a pitch (Hz or a note name)");
}

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct FilterStage {
    bool highpass = false;
    double cutoff = 1000;
    double cutoffEnd = 0;  // 0: fixed
};

struct Env {
    double attack = 0.005, decay = 0.05, sustain = 1, release = 0.05;
};

// Everything about how a voice or an instrument sounds, apart from which notes it plays.
struct Timbre {
    Wave wave = Wave::Sine;
    double duty = 0.5;
    double ratio = 1;  // pitch sweep: end / start
    double sweep = 0;  // seconds; 0 = the whole note
    bool linearSweep = false;
    double vibRate = 0, vibDepth = 0, vibDepthEnd = 0;
    double unison = 0;  // cents
    Env env;
    std::vector<FilterStage> filters;
    double gain = 1;
};

Timbre readTimbre(const Json& v, const std::string& where) {
    Timbre t;
    if (auto it = v.find("wave"); it != v.end()) {
        if (!it->is_string()) fail(where + ".wave", "expected a text");
        static const std::map<std::string, Wave> waves = {{"sine", Wave::Sine},
                                                          {"square", Wave::Square},
                                                          {"triangle", Wave::Triangle},
                                                          {"saw", Wave::Saw},
                                                          {"noise", Wave::Noise}};
        auto w = waves.find(it->get<std::string>());
        if (w == waves.end())
            fail(where + ".wave", "unknown wave '" + it->get<std::string>() + "'");
        t.wave = w->second;
    }
    t.duty = number(v, "duty", 0.5, where, 0.05, 0.95);
    t.ratio = number(v, "ratio", 1, where, 1.0 / 64, 64);
    t.sweep = number(v, "sweep", 0, where, 0, 60);
    if (auto it = v.find("curve"); it != v.end()) {
        if (*it == "linear")
            t.linearSweep = true;
        else if (*it != "exp")
            fail(where + ".curve", "expected \"exp\" or \"linear\"");
    }
    if (auto it = v.find("vibrato"); it != v.end()) {
        std::string w = where + ".vibrato";
        checkKeys(*it, w, {"rate", "depth", "depthEnd"});
        t.vibRate = number(*it, "rate", 0, w, 0, 200);
        t.vibDepth = number(*it, "depth", 0, w, 0, 24);
        t.vibDepthEnd = number(*it, "depthEnd", t.vibDepth, w, 0, 24);
    }
    t.unison = number(v, "unison", 0, where, 0, 100);
    if (auto it = v.find("env"); it != v.end()) {
        std::string w = where + ".env";
        checkKeys(*it, w, {"attack", "decay", "sustain", "release"});
        t.env.attack = stageSeconds(*it, "attack", 0.005, w);
        t.env.decay = stageSeconds(*it, "decay", 0.05, w);
        t.env.sustain = number(*it, "sustain", 1, w, 0, 1);
        t.env.release = stageSeconds(*it, "release", 0.05, w);
    }
    if (auto it = v.find("filter"); it != v.end()) {
        auto readStage = [&](const Json& f, const std::string& w) {
            checkKeys(f, w, {"type", "cutoff", "cutoffEnd"});
            FilterStage s;
            auto type = f.find("type");
            if (type == f.end() || !type->is_string()) fail(w + ".type", "expected a text");
            if (*type == "highpass")
                s.highpass = true;
            else if (*type != "lowpass")
                fail(w + ".type", "expected \"lowpass\" or \"highpass\"");
            s.cutoff = number(f, "cutoff", 1000, w, 10, 20000);
            s.cutoffEnd = number(f, "cutoffEnd", 0, w, 0, 20000);
            if (s.cutoffEnd != 0 && s.cutoffEnd < 10) fail(w + ".cutoffEnd", "below 10 Hz");
            t.filters.push_back(s);
        };
        if (it->is_array()) {
            if (it->size() > 4) fail(where + ".filter", "at most 4 stages");
            for (size_t i = 0; i < it->size(); ++i)
                readStage((*it)[i], where + ".filter[" + std::to_string(i) + "]");
        } else {
            readStage(*it, where + ".filter");
        }
    }
    t.gain = number(v, "gain", 1, where, 0, 16);
    return t;
}

// ---- rendering one note ---------------------------------------------------------------------

// Level of the envelope at time t of a note whose release starts at `gate`.
struct EnvShape {
    Env e;
    double gate;
    double levelAtGate;
    double invAttack, invDecay, invRelease;
    EnvShape(const Env& env, double g)
        : e(env),
          gate(g),
          invAttack(env.attack > 0 ? 1 / env.attack : 0),
          invDecay(env.decay > 0 ? 1 / env.decay : 0),
          invRelease(env.release > 0 ? 1 / env.release : 0) {
        levelAtGate = held(g);
    }
    double held(double t) const {
        if (t < e.attack) {
            double s = t * invAttack;
            return s * s;
        }
        t -= e.attack;
        if (t < e.decay) {
            double u = 1 - t * invDecay;
            return e.sustain + (1 - e.sustain) * u * u;
        }
        return e.sustain;
    }
    double level(double t) const {
        if (t < gate) return held(t);
        double u = (t - gate) * invRelease;
        if (u >= 1 || e.release <= 0) return 0;
        return levelAtGate * (1 - u) * (1 - u);
    }
    double total() const { return gate + e.release; }
};

inline double poleCoefficient(double cutoff) {
    return 1 - std::exp(-2 * kPi * cutoff / kRate);
}

struct Osc {
    double phase = 0;
    float held = 0;  // sample-and-hold noise
};

template <Wave W>
inline double oscillate(Osc& o, double f, double duty, Noise& noise) {
    const double dt = f * (1 / kRate);
    const double ph = o.phase;
    double v = 0;
    if constexpr (W == Wave::Sine) {
        v = sineTable()(ph);
    } else if constexpr (W == Wave::Square) {
        v = ph < duty ? 1 : -1;
        v += polyBlep(ph, dt);
        double fall = ph + 1 - duty;  // phase relative to the falling edge
        if (fall >= 1) fall -= 1;
        v -= polyBlep(fall, dt);
        // A pulse other than 50 % sits off centre by 2 duty - 1 on average: take it away,
        // so a narrow pulse is no pushed-down wave with a thump at its start and end.
        v -= 2 * duty - 1;
    } else if constexpr (W == Wave::Triangle) {
        v = ph < 0.5 ? 4 * ph - 1 : 3 - 4 * ph;
        // Trough at phase 0 (the slope turns up), peak at 0.5 (it turns down).
        double peak = ph + 0.5;
        if (peak >= 1) peak -= 1;
        v += 4 * dt * (polyBlamp(ph, dt) - polyBlamp(peak, dt));
    } else if constexpr (W == Wave::Saw) {
        v = 2 * ph - 1 - polyBlep(ph, dt);
    } else {
        if (f <= 0) return noise.next();
        if (ph + dt >= 1) o.held = noise.next();
        v = o.held;
    }
    o.phase = ph + dt;
    if (o.phase >= 1) o.phase -= 1;
    return v;
}

constexpr size_t kMaxFilters = 4;

// Adds one note into `out` starting at sample `start`. With `wrap` the buffer is a loop
// and samples past its end go to its beginning; otherwise they are dropped.
template <Wave W>
void renderNoteAs(const Timbre& t, double freq, double gate, double gain, std::vector<float>& out,
                  long start, bool wrap, Noise& noise) {
    const EnvShape env(t.env, gate);
    const long n = long(std::ceil(env.total() * kRate));
    const long size = long(out.size());
    const SineTable& sine = sineTable();
    const double sweepLen = t.sweep > 0 ? t.sweep : env.total();
    const double detune = t.unison > 0 ? std::pow(2.0, t.unison / 1200) : 1;
    const double endFreq = freq * t.ratio;
    const size_t nFilters = std::min(t.filters.size(), kMaxFilters);
    const bool pitched = freq > 0;

    Osc a, b;
    b.phase = 0.25;  // the unison oscillator out of phase: no doubled onset
    double z[kMaxFilters] = {}, coef[kMaxFilters] = {};
    double f = freq;
    for (long i = 0; i < n; ++i) {
        const double time = i * (1 / kRate);
        // Pitch (sweep, then vibrato) and filter cutoffs at a control rate of one update
        // per 8 samples: smooth to the ear, and it keeps pow/exp out of the per-sample work.
        if ((i & 7) == 0) {
            if (pitched) {
                f = freq;
                if (t.ratio != 1) {
                    double u = std::min(time / sweepLen, 1.0);
                    f = t.linearSweep ? freq + (endFreq - freq) * u : freq * std::pow(t.ratio, u);
                }
                if (t.vibRate > 0) {
                    double u = time / env.total();
                    double depth = t.vibDepth + (t.vibDepthEnd - t.vibDepth) * u;
                    double ph = time * t.vibRate;
                    f *= std::exp2(depth * sine(ph - std::floor(ph)) / 12);
                }
                f = std::min(f, 20000.0);
            }
            for (size_t k = 0; k < nFilters; ++k) {
                const FilterStage& s = t.filters[k];
                if (i > 0 && s.cutoffEnd <= 0) continue;
                double c = s.cutoff;
                if (s.cutoffEnd > 0)
                    c = s.cutoff * std::pow(s.cutoffEnd / s.cutoff, time / env.total());
                coef[k] = poleCoefficient(std::min(c, kRate * 0.45));
            }
        }
        double v = oscillate<W>(a, f, t.duty, noise);
        if (t.unison > 0) v = 0.5 * (v + oscillate<W>(b, f * detune, t.duty, noise));
        for (size_t k = 0; k < nFilters; ++k) {
            z[k] += coef[k] * (v - z[k]);  // one-pole low pass; high pass = input - low pass
            v = t.filters[k].highpass ? v - z[k] : z[k];
        }
        long at = start + i;
        if (at >= size) {
            if (!wrap) break;
            at %= size;
        }
        out[size_t(at)] += float(v * env.level(time) * gain);
    }
}

void renderNote(const Timbre& t, double freq, double gate, double gain, std::vector<float>& out,
                long start, bool wrap, Noise& noise) {
    switch (t.wave) {
        case Wave::Sine:
            return renderNoteAs<Wave::Sine>(t, freq, gate, gain, out, start, wrap, noise);
        case Wave::Square:
            return renderNoteAs<Wave::Square>(t, freq, gate, gain, out, start, wrap, noise);
        case Wave::Triangle:
            return renderNoteAs<Wave::Triangle>(t, freq, gate, gain, out, start, wrap, noise);
        case Wave::Saw:
            return renderNoteAs<Wave::Saw>(t, freq, gate, gain, out, start, wrap, noise);
        case Wave::Noise:
            return renderNoteAs<Wave::Noise>(t, freq, gate, gain, out, start, wrap, noise);
    }
}

double peakOf(const std::vector<float>& mix) {
    double peak = 0;
    for (float s : mix) peak = std::max(peak, double(std::fabs(s)));
    return peak;
}

AudioClip finish(const std::vector<float>& mix, double peakDb, const std::string& name) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = kSynthRate;
    // A recipe that makes NaN or infinite samples is broken, and converting them to 16 bits
    // would be undefined: refuse it.
    for (float s : mix)
        if (!std::isfinite(s)) fail(name, "the recipe makes samples that are not numbers");
    const double peak = peakOf(mix);
    const double target = std::pow(10.0, peakDb / 20);
    const double scale = peak > 0 ? target / peak : 0;
    clip.samples.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        double s = std::round(mix[i] * scale * 32767);
        clip.samples[i] = int16_t(std::clamp(s, -32767.0, 32767.0));
    }
    return clip;
}

// ---- one-shots ------------------------------------------------------------------------------

// With render false a recipe is read and checked as for making it, and the clip comes back
// with no samples.
AudioClip unrendered(const std::string& name) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = kSynthRate;
    return clip;
}

AudioClip synthOneShot(const Json& r, const std::string& name, bool render) {
    checkKeys(r, name, {"kind", "peak", "seed", "voices"});
    const double peakDb = number(r, "peak", -3, name, -40, 0);
    Noise noise(uint64_t(number(r, "seed", 1, name, 0, 4294967295.0)));
    auto voices = r.find("voices");
    if (voices == r.end() || !voices->is_array() || voices->empty())
        fail(name + ".voices", "expected a list of at least one voice");

    struct Planned {
        Timbre timbre;
        std::vector<double> freqs;
        double at, step, length;
    };
    std::vector<Planned> plan;
    double total = 0;
    for (size_t i = 0; i < voices->size(); ++i) {
        const Json& v = (*voices)[i];
        const std::string w = name + ".voices[" + std::to_string(i) + "]";
        checkKeys(v, w,
                  {"wave", "duty", "freq", "to", "ratio", "sweep", "curve", "vibrato", "unison",
                   "env", "length", "at", "notes", "step", "filter", "gain"});
        Planned p;
        p.timbre = readTimbre(v, w);
        if (auto it = v.find("notes"); it != v.end()) {
            if (!it->is_array() || it->empty()) fail(w + ".notes", "expected a list of pitches");
            if (v.contains("freq")) fail(w, "give either \"freq\" or \"notes\"");
            for (size_t k = 0; k < it->size(); ++k)
                p.freqs.push_back(pitch((*it)[k], w + ".notes[" + std::to_string(k) + "]"));
        } else if (auto f = v.find("freq"); f != v.end()) {
            p.freqs.push_back(pitch(*f, w + ".freq"));
        } else if (p.timbre.wave == Wave::Noise) {
            p.freqs.push_back(0);
        } else {
            fail(w, "a tone needs \"freq\" or \"notes\"");
        }
        if (auto it = v.find("to"); it != v.end()) {
            if (v.contains("ratio")) fail(w, "give either \"to\" or \"ratio\"");
            if (p.freqs[0] <= 0) fail(w + ".to", "white noise has no pitch to sweep");
            p.timbre.ratio = pitch(*it, w + ".to") / p.freqs[0];
        }
        const Env& e = p.timbre.env;
        p.length = number(v, "length", e.attack + e.decay, w, 0.001, 30);
        p.at = number(v, "at", 0, w, 0, 30);
        p.step = number(v, "step", p.length, w, 0, 30);
        total = std::max(total, p.at + p.step * double(p.freqs.size() - 1) + p.length + e.release);
        plan.push_back(std::move(p));
    }
    if (!render) return unrendered(name);
    std::vector<float> mix(size_t(std::ceil(total * kRate)), 0.0f);
    for (const Planned& p : plan) {
        for (size_t k = 0; k < p.freqs.size(); ++k) {
            long start = long(std::lround((p.at + p.step * double(k)) * kRate));
            renderNote(p.timbre, p.freqs[k], p.length, p.timbre.gain, mix, start, false, noise);
        }
    }
    return finish(mix, peakDb, name);
}

// ---- music ------------------------------------------------------------------------------------

struct Instrument {
    Timbre timbre;
    double gate = 0.9;
    double hitFreq = 0;
};

struct Event {
    int step;
    int length;  // in steps
    std::vector<double> freqs;
    double gain;
};

struct Pattern {
    const Instrument* instrument;
    int steps;
    std::vector<Event> events;
};

Pattern parsePattern(const std::string& text, const Instrument& inst, const std::string& where) {
    Pattern p{&inst, 0, {}};
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        if (tok == "|") continue;
        if (tok == ".") {
            ++p.steps;
            continue;
        }
        if (tok == "-") {
            if (p.events.empty() || p.events.back().step + p.events.back().length != p.steps)
                fail(where, "'-' at step " + std::to_string(p.steps) + " holds no note");
            ++p.events.back().length;
            ++p.steps;
            continue;
        }
        Event e{p.steps, 1, {}, 1.0};
        if (tok == "x" || tok == "X") {
            if (inst.hitFreq <= 0 && inst.timbre.wave != Wave::Noise)
                fail(where, "a hit on an instrument without \"freq\"");
            e.freqs.push_back(inst.hitFreq);
            e.gain = tok == "x" ? 0.6 : 1.0;
        } else {
            size_t from = 0;
            while (from <= tok.size()) {
                size_t plus = tok.find('+', from);
                std::string note = tok.substr(from, plus == std::string::npos ? plus : plus - from);
                double f = noteFrequency(note);
                if (f <= 0)
                    fail(where, "step " + std::to_string(p.steps) + ": '" + tok +
                                    "' is not a note, chord, '.', '-', 'x' or 'X'");
                e.freqs.push_back(f);
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
        }
        p.events.push_back(std::move(e));
        ++p.steps;
    }
    if (p.steps == 0) fail(where, "an empty pattern");
    return p;
}

// A music recipe laid out: its instruments and every note, in the order they are summed.
struct Song {
    struct Note {
        const Timbre* timbre;
        double freq, gate, gain;
        long start;  // sample
    };
    std::string name;
    double peakDb = -3;
    uint64_t seed = 1;
    long total = 0;  // samples of one loop
    std::map<std::string, Instrument> instruments;
    std::vector<Note> notes;
};

Song readSong(const Json& r, const std::string& name) {
    checkKeys(r, name,
              {"kind", "peak", "seed", "tempo", "stepsPerBeat", "instruments", "patterns", "song"});
    Song out;
    out.name = name;
    out.peakDb = number(r, "peak", -3, name, -40, 0);
    out.seed = uint64_t(number(r, "seed", 1, name, 0, 4294967295.0));
    const double tempo = number(r, "tempo", 120, name, 20, 400);
    const double perBeat = number(r, "stepsPerBeat", 4, name, 1, 16);
    const double stepSamples = kRate * 60 / tempo / perBeat;

    std::map<std::string, Instrument>& instruments = out.instruments;
    auto insts = r.find("instruments");
    if (insts == r.end() || !insts->is_object() || insts->empty())
        fail(name + ".instruments", "expected an object of instruments");
    for (auto it = insts->begin(); it != insts->end(); ++it) {
        const std::string w = name + ".instruments." + it.key();
        checkKeys(*it, w,
                  {"wave", "duty", "freq", "ratio", "sweep", "curve", "vibrato", "unison", "env",
                   "filter", "gain", "gate"});
        Instrument inst;
        inst.timbre = readTimbre(*it, w);
        inst.gate = number(*it, "gate", 0.9, w, 0.05, 1);
        if (auto f = it->find("freq"); f != it->end()) inst.hitFreq = pitch(*f, w + ".freq");
        instruments[it.key()] = inst;
    }

    std::map<std::string, Pattern> patterns;
    auto pats = r.find("patterns");
    if (pats == r.end() || !pats->is_object() || pats->empty())
        fail(name + ".patterns", "expected an object of patterns");
    for (auto it = pats->begin(); it != pats->end(); ++it) {
        const std::string w = name + ".patterns." + it.key();
        checkKeys(*it, w, {"instrument", "steps"});
        auto in = it->find("instrument");
        if (in == it->end() || !in->is_string()) fail(w + ".instrument", "expected a name");
        auto inst = instruments.find(in->get<std::string>());
        if (inst == instruments.end())
            fail(w + ".instrument", "no instrument '" + in->get<std::string>() + "'");
        std::string text;
        auto steps = it->find("steps");
        if (steps != it->end() && steps->is_string()) {
            text = steps->get<std::string>();
        } else if (steps != it->end() && steps->is_array()) {
            for (const Json& line : *steps) {
                if (!line.is_string()) fail(w + ".steps", "expected texts");
                text += line.get<std::string>() + " ";
            }
        } else {
            fail(w + ".steps", "expected a text or a list of texts");
        }
        patterns.emplace(it.key(), parsePattern(text, inst->second, w + ".steps"));
    }

    // Lay the song out as (pattern, first step) placements.
    struct Placed {
        const Pattern* pattern;
        int first;
        int end;  // the section's end: a repeat of a shorter pattern is cut there
    };
    std::vector<Placed> placed;
    int totalSteps = 0;
    auto song = r.find("song");
    if (song == r.end() || !song->is_array() || song->empty())
        fail(name + ".song", "expected a list of sections");
    for (size_t i = 0; i < song->size(); ++i) {
        const Json& sec = (*song)[i];
        const std::string w = name + ".song[" + std::to_string(i) + "]";
        checkKeys(sec, w, {"play", "repeat"});
        auto play = sec.find("play");
        if (play == sec.end() || !play->is_array() || play->empty())
            fail(w + ".play", "expected a list of pattern names");
        std::vector<const Pattern*> ps;
        int len = 0;
        for (const Json& pn : *play) {
            if (!pn.is_string()) fail(w + ".play", "expected pattern names");
            auto p = patterns.find(pn.get<std::string>());
            if (p == patterns.end())
                fail(w + ".play", "no pattern '" + pn.get<std::string>() + "'");
            ps.push_back(&p->second);
            len = std::max(len, p->second.steps);
        }
        const int repeat = int(number(sec, "repeat", 1, w, 1, 256));
        for (int rep = 0; rep < repeat; ++rep) {
            for (const Pattern* p : ps)
                for (int s = 0; s < len; s += p->steps)
                    placed.push_back({p, totalSteps + s, totalSteps + len});
            totalSteps += len;
        }
    }

    out.total = std::lround(totalSteps * stepSamples);
    for (const Placed& pl : placed) {
        const Pattern& p = *pl.pattern;
        const Instrument& inst = *p.instrument;
        for (const Event& e : p.events) {
            const int at = pl.first + e.step;
            if (at >= pl.end) continue;
            const long start = std::lround(at * stepSamples);
            const double gate = e.length * stepSamples / kRate * inst.gate;
            for (double f : e.freqs)
                out.notes.push_back({&inst.timbre, f, gate, inst.timbre.gain * e.gain, start});
        }
    }
    return out;
}

AudioClip synthMusic(const Json& r, const std::string& name, bool render) {
    const Song song = readSong(r, name);
    if (!render) return unrendered(name);
    Noise noise(song.seed);
    std::vector<float> mix(size_t(song.total), 0.0f);
    for (const Song::Note& n : song.notes)
        renderNote(*n.timbre, n.freq, n.gate, n.gain, mix, n.start, true, noise);
    return finish(mix, song.peakDb, name);
}


// Samples of one note alone, in the note's own time (what renderNote adds to a mix), drawing
// its noise from `noise`.
void noteAlone(const Song::Note& n, std::vector<float>& out, Noise& noise) {
    out.assign(size_t(std::ceil(EnvShape(n.timbre->env, n.gate).total() * kRate)), 0.0f);
    renderNote(*n.timbre, n.freq, n.gate, n.gain, out, 0, false, noise);
}

}  // namespace

struct MusicStream::Score {
    Song song;
    std::vector<Noise> noise;  // per note: the generator as the whole song had it there
    std::vector<long> length;  // per note: its samples
    double scale = 0;          // the whole song's normalisation
    std::vector<float> mix, scratch;
    // Adds the notes sounding in [from, from + mix.size()) into mix, in the song's order:
    // per sample, the same sums in the same order as the whole song's mix.
    void render(long from) {
        std::fill(mix.begin(), mix.end(), 0.0f);
        const long to = from + long(mix.size()), total = song.total;
        for (size_t k = 0; k < song.notes.size(); ++k) {
            const long s = song.notes[k].start, end = s + length[k];
            const bool here = s < to && end > from;
            const bool wrapped = end > total && (end - total) > from;
            if (!here && !wrapped) continue;
            Noise n = noise[k];
            noteAlone(song.notes[k], scratch, n);
            for (long i = 0; i < long(scratch.size()); ++i) {
                long at = s + i;
                if (at >= total) at %= total;
                if (at >= from && at < to) mix[size_t(at - from)] += scratch[size_t(i)];
            }
        }
    }
};

MusicStream::MusicStream(std::unique_ptr<Score> score) : score_(std::move(score)) {}
MusicStream::~MusicStream() = default;

size_t MusicStream::frames() const { return size_t(score_->song.total); }

void MusicStream::read(size_t from, int16_t* out, size_t count) {
    const size_t total = frames();
    if (total == 0) {
        std::fill(out, out + count, int16_t(0));
        return;
    }
    Score& sc = *score_;
    while (count > 0) {
        const size_t pos = from % total;
        const size_t first = pos / kBlock * kBlock;
        if (long(first) != blockStart_) {
            sc.mix.resize(std::min(kBlock, total - first));
            sc.render(long(first));
            block_.resize(sc.mix.size());
            for (size_t i = 0; i < block_.size(); ++i) {
                const double v = std::round(sc.mix[i] * sc.scale * 32767);
                block_[i] = int16_t(std::clamp(v, -32767.0, 32767.0));
            }
            blockStart_ = long(first);
        }
        const size_t n = std::min(count, first + block_.size() - pos);
        std::copy_n(block_.begin() + long(pos - first), n, out);
        out += n;
        from += n;
        count -= n;
    }
}

namespace {

std::shared_ptr<MusicStream> streamSong(Song song) {
    auto score = std::make_unique<MusicStream::Score>();
    score->song = std::move(song);
    Song& sg = score->song;
    // The noise each note starts from, as the whole song draws it note after note.
    Noise noise(sg.seed);
    for (const Song::Note& n : sg.notes) {
        score->noise.push_back(noise);
        noteAlone(n, score->scratch, noise);
        score->length.push_back(long(score->scratch.size()));
    }
    // The loudest sample of the whole song, block by block, for its normalisation.
    double peak = 0;
    for (long from = 0; from < sg.total; from += long(MusicStream::kBlock)) {
        score->mix.resize(size_t(std::min<long>(long(MusicStream::kBlock), sg.total - from)));
        score->render(from);
        for (float v : score->mix) {
            if (!std::isfinite(v)) fail(sg.name, "the recipe makes samples that are not numbers");
            peak = std::max(peak, double(std::fabs(v)));
        }
    }
    const double target = std::pow(10.0, sg.peakDb / 20);
    score->scale = peak > 0 ? target / peak : 0;
    return std::make_shared<MusicStream>(std::move(score));
}

}  // namespace

double noteFrequency(const std::string& note) {
    if (note.size() < 2 || note.size() > 4) return 0;
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = note[0];
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = base[letter - 'A'];
    size_t i = 1;
    if (note[i] == '#') {
        ++semitone;
        ++i;
    } else if (note[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i >= note.size()) return 0;
    bool negative = note[i] == '-';
    if (negative) ++i;
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') return 0;
    int octave = (note[i] - '0') * (negative ? -1 : 1);
    int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

namespace {

// What is made of a recipe: nothing but its checks, its whole samples, or what a device
// plays (music as a stream).
enum class Making { Check, Whole, ToPlay };

AudioClip streamedMusic(const Json& recipe, const std::string& name) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = kSynthRate;
    clip.stream = streamSong(readSong(recipe, name));
    clip.streamFrames = clip.stream->frames();
    return clip;
}

AudioClip synthesiseAs(const nlohmann::json& recipe, const std::string& name, Making m) {
    if (!recipe.is_object()) fail(name, "a recipe is an object");
    std::string kind = "oneshot";
    if (auto it = recipe.find("kind"); it != recipe.end()) {
        if (!it->is_string()) fail(name + ".kind", "expected a text");
        kind = it->get<std::string>();
    }
    if (kind == "oneshot") return synthOneShot(recipe, name, m != Making::Check);
    if (kind == "music")
        return m == Making::ToPlay ? streamedMusic(recipe, name)
                                   : synthMusic(recipe, name, m != Making::Check);
    fail(name + ".kind", "expected \"oneshot\" or \"music\"");
}

AudioClip synthesiseFileAs(const std::string& path, const std::string& name, Making m) {
    Json j;
    try {
        j = readJsonFile(path, /*comments=*/false);
    } catch (const ContentError& e) {
        throw RecipeError(e.what());
    }
    try {
        return synthesiseAs(j, name, m);
    } catch (const RecipeError& e) {
        throw RecipeError(path + ": " + e.what());
    }
}

}  // namespace

AudioClip synthesise(const nlohmann::json& recipe, const std::string& name) {
    return synthesiseAs(recipe, name, Making::Whole);
}

AudioClip synthesiseFile(const std::string& path, const std::string& name) {
    return synthesiseFileAs(path, name, Making::Whole);
}

AudioClip checkRecipeFile(const std::string& path, const std::string& name) {
    return synthesiseFileAs(path, name, Making::Check);
}

AudioClip synthesiseFileToPlay(const std::string& path, const std::string& name) {
    return synthesiseFileAs(path, name, Making::ToPlay);
}

// ---- WAV files --------------------------------------------------------------------------------

namespace {
void put16(std::string& s, uint16_t v) {
    s += char(v & 0xff);
    s += char(v >> 8);
}
void put32(std::string& s, uint32_t v) {
    put16(s, uint16_t(v & 0xffff));
    put16(s, uint16_t(v >> 16));
}
uint32_t get32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t get16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}
}  // namespace

bool writeWav(const AudioClip& clip, const std::string& path) {
    const uint32_t dataBytes = uint32_t(clip.samples.size() * 2);
    std::string h;
    h += "RIFF";
    put32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    put32(h, 16);                             // fmt chunk size
    put16(h, 1);                              // PCM
    put16(h, 1);                              // mono
    put32(h, uint32_t(clip.sampleRate));      // sample rate
    put32(h, uint32_t(clip.sampleRate) * 2);  // bytes per second
    put16(h, 2);                              // block align
    put16(h, 16);                             // bits per sample
    h += "data";
    put32(h, dataBytes);
    for (int16_t s : clip.samples) put16(h, uint16_t(s));
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out.write(h.data(), std::streamsize(h.size()));
    return bool(out);
}

bool readWav(const std::string& path, AudioClip& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return false;
    bool haveFmt = false;
    size_t at = 12;
    while (at + 8 <= n) {
        const uint32_t size = get32(p + at + 4);
        const unsigned char* body = p + at + 8;
        if (at + 8 + size > n) return false;
        if (std::memcmp(p + at, "fmt ", 4) == 0) {
            if (size < 16 || get16(body) != 1 || get16(body + 2) != 1 || get16(body + 14) != 16)
                return false;
            out.sampleRate = int(get32(body + 4));
            haveFmt = true;
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            if (!haveFmt) return false;
            out.samples.resize(size / 2);
            for (size_t i = 0; i < size / 2; ++i) out.samples[i] = int16_t(get16(body + 2 * i));
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

}  // namespace eng
