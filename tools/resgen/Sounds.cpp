// Sounds synthesised by kind, pitched from a hash of the name so that every
// effect is distinguishable, written through libsndfile: .aifc as AIFF-C with
// IMA ADPCM, .mp3 through its MPEG writer, .wav as 16-bit PCM.

#include "tools/resgen/Common.h"

#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace resgen {

namespace {

// Turns a JSON manifest of named sounds into audio files plus an index. cmdSounds checks one entry
// at a time, has synthMusic or synthEffect build the samples in memory as mono floats, and hands
// them to writeSound with the rate they were built for. The hash of the name picks pitches and
// seeds the noise, so the same name and settings give the same samples again, and renaming a sound
// changes how it sounds. Entries are written as they are met, so an error in a later one leaves
// the earlier files in place but stops before the index.
constexpr double kPi = 3.14159265358979323846;
constexpr int kEffectRate = 22050;
constexpr int kMusicRate = 44100;
constexpr int kBlock = 64; // IMA ADPCM block: loops are whole blocks

// Deterministic noise and choices: a small LCG seeded from the name.
struct Rng {
    uint32_t s;
    // Seed 0 is replaced by 1, so those two seeds give the same sequence.
    explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
    uint32_t next() {
        s = s * 1664525u + 1013904223u;
        return s;
    }
    // Drops the low 8 bits, the least random ones in a generator of this type, and divides the
    // remaining 24 by 2^24. The result can be 0 but stays below 1.
    double unit() { return (next() >> 8) / 16777216.0; } // 0..1
    double signedUnit() { return unit() * 2 - 1; }       // -1..1
};

// Equal temperament: 12 semitones double the frequency, so 12 gives 880 Hz and -12 gives 220 Hz.
double noteHz(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// Rises in a straight line to 1 over `attack`, then falls as a square to 0 at `length`; halfway
// through the fall it is 0.25. Clamping at 0 matters past the end, where the square of a negative
// number would make the sound swell again. The 1e-6 floor avoids dividing by zero when length
// equals attack.
double env(double t, double attack, double length) {
    if (t < attack) return t / attack;
    double rest = (t - attack) / std::max(1e-6, length - attack);
    return std::max(0.0, 1.0 - rest) * std::max(0.0, 1.0 - rest);
}

// Rounds up, never down: 0.14 s at 22050 Hz is 3087 frames, which becomes 49 blocks or 3136
// frames.
size_t roundToBlock(double seconds, int rate) {
    size_t frames = static_cast<size_t>(std::lround(seconds * rate));
    return (frames + kBlock - 1) / kBlock * kBlock;
}

// Each branch sets its own length and sizes `out` itself; `seconds` is read for "ambience" alone.
// Noise comes from `rng` in sample order, so an added or removed draw changes every later noise
// sample of that sound.
std::vector<float> synthEffect(const std::string& kind, const std::string& name, double seconds) {
    uint32_t h = hashName(name);
    Rng rng(h);
    const int rate = kEffectRate;
    double base = 0;
    std::vector<float> out;
    if (kind == "blip") {
        // 600 to 1499 Hz, depending on the name.
        base = 600 + h % 900;
        size_t n = roundToBlock(0.14, rate);
        out.resize(n);
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / rate;
            // The pitch heard is the slope of f * t, not f itself: with base 600, f ends at 900
            // while the tone sweeps up to about 1200 Hz.
            double f = base * (1 + 0.5 * t / 0.14);
            out[i] = static_cast<float>(0.6 * std::sin(2 * kPi * f * t) * env(t, 0.005, 0.14));
        }
    } else if (kind == "weapon") {
        base = 60 + h % 80;
        size_t n = roundToBlock(0.35, rate);
        out.resize(n);
        double low = 0;
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / rate;
            // A one-pole low-pass: `low` moves a quarter of the way towards each new noise value,
            // which takes off the hiss. A smaller factor gives a duller and quieter rumble.
            low += 0.25 * (rng.signedUnit() - low);
            // t * (1 - t) bends the pitch down as the thump fades: its slope is 1 - 2t, so at 0.2
            // s, where this envelope reaches 0, the tone is at 0.6 of base.
            double thump = std::sin(2 * kPi * base * t * (1 - t)) * env(t, 0.002, 0.2);
            out[i] = static_cast<float>((0.6 * low + 0.5 * thump) * env(t, 0.002, 0.35));
        }
    } else if (kind == "zombie") {
        base = 80 + h % 110;
        // 0.70 to 1.09 s before rounding. The shift takes other bits of the hash than the lowest
        // ones, so length does not simply follow pitch.
        size_t n = roundToBlock(0.7 + (h >> 8) % 40 / 100.0, rate);
        out.resize(n);
        double phase = 0;
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / rate;
            double f = base * (1 + 0.06 * std::sin(2 * kPi * 5.5 * t) - 0.2 * t);
            // Phase is summed sample by sample because f wobbles. Using f * t here would make the
            // vibrato deeper the longer the sound runs.
            phase += f / rate;
            double saw = 2 * (phase - std::floor(phase)) - 1;
            // The envelope uses the rounded length n / rate, so the fade lasts to the end of the
            // buffer.
            out[i] = static_cast<float>(0.45 * (saw + 0.15 * rng.signedUnit()) * env(t, 0.08, n / double(rate)));
        }
    } else if (kind == "step_left" || kind == "step_right") {
        // Left is 90 to 119 Hz and right 120 to 149 Hz; the ranges do not meet, so a right step is
        // higher than a left one under any names.
        base = (kind == "step_left" ? 90 : 120) + h % 30;
        size_t n = roundToBlock(0.12, rate);
        out.resize(n);
        double low = 0;
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / rate;
            low += 0.15 * (rng.signedUnit() - low);
            out[i] = static_cast<float>((0.5 * low + 0.5 * std::sin(2 * kPi * base * t)) * env(t, 0.003, 0.12));
        }
    } else if (kind == "ambience") {
        // A loop: whole LFO cycles over a whole number of blocks, so the end
        // meets the start.
        size_t n = roundToBlock(seconds > 0 ? seconds : 4.0, rate);
        out.resize(n);
        // 2, 3 or 4. It has to be a whole number for the volume swell to be at the same point at
        // both ends of the loop.
        double cycles = 2 + h % 3;
        double low = 0;
        // The noise is built in full before shaping, because the first `fade` output samples also
        // read from the end of this buffer.
        std::vector<double> noise(n);
        for (size_t i = 0; i < n; ++i) {
            low += 0.05 * (rng.signedUnit() - low);
            noise[i] = low;
        }
        size_t fade = std::min<size_t>(n / 8, 2048);
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / n;
            double v = noise[i];
            if (i < fade) // cross-fade the head with the tail for a seamless loop
                v = v * (static_cast<double>(i) / fade) + noise[n - fade + i] * (1 - static_cast<double>(i) / fade);
            // The swell moves the gain between 0.2 and 1.0.
            out[i] = static_cast<float>(2.2 * v * (0.6 + 0.4 * std::sin(2 * kPi * cycles * t)));
        }
    } else if (kind == "jingle") {
        // -9 to 2 semitones from A4. The cast comes before the subtraction because h is unsigned
        // and would wrap below zero.
        int root = static_cast<int>(h % 12) - 9;
        const int steps[] = {0, 4, 7, 12, 16};
        double noteLen = 0.16;
        size_t n = roundToBlock(noteLen * 5 + 0.4, rate);
        out.resize(n);
        for (int k = 0; k < 5; ++k) {
            double f = noteHz(root + steps[k]);
            size_t start = static_cast<size_t>(k * noteLen * rate);
            // The first four notes last 0.24 s but start 0.16 s apart, so they overlap and must be
            // added into `out`, not assigned. The last starts at 0.64 s and would end at 1.24 s,
            // just past the buffer of about 1.2 s; the i < n test cuts it when it is almost
            // silent.
            double len = k == 4 ? 0.6 : noteLen * 1.5;
            for (size_t i = start; i < n && i < start + static_cast<size_t>(len * rate); ++i) {
                double t = static_cast<double>(i - start) / rate;
                out[i] += static_cast<float>(0.3 * (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t)) *
                                             env(t, 0.01, len));
            }
        }
    } else {
        throw Error("unknown sound kind \"" + kind + "\"");
    }
    return out;
}

// A music loop: bass, chords and a melody over a drum pattern, in a key and
// tempo of its own.
std::vector<float> synthMusic(const std::string& name, double seconds, int tempo, int key) {
    uint32_t h = hashName(name);
    Rng rng(h);
    const int rate = kMusicRate;
    double beat = 60.0 / tempo;
    // Whole bars, then whole blocks.
    int bars = std::max(1, static_cast<int>(std::lround(seconds / (4 * beat))));
    // `seconds` is a target, since the length goes to the nearest whole bar. At 110 beats a
    // minute, 24 s is exactly 11 bars or 1058400 frames, padded to 1058432.
    size_t n = roundToBlock(bars * 4 * beat, rate);
    std::vector<float> out(n, 0.f);
    // Semitones above the key: the chords on its first, sixth, fourth and fifth degrees, one per
    // bar.
    const int progression[4][3] = {{0, 4, 7}, {-3, 0, 4}, {5, 9, 12}, {7, 11, 14}};
    const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    // Mixes a tone into `out` and clips it at the end of the buffer, so a note may run past the
    // loop's end without harm. Square tones are halved to ±0.5 before `amp` is applied.
    auto addTone = [&](double start, double len, double f, double amp, bool square) {
        size_t s = static_cast<size_t>(start * rate);
        size_t e = std::min(n, s + static_cast<size_t>(len * rate));
        for (size_t i = s; i < e; ++i) {
            double t = static_cast<double>(i - s) / rate;
            double ph = f * t;
            double v = square ? (ph - std::floor(ph) < 0.5 ? 1 : -1) * 0.5 : std::sin(2 * kPi * ph);
            out[i] += static_cast<float>(amp * v * env(t, 0.01, len));
        }
    };
    // These 16 draws come before the hat noise from the same generator; changing their number
    // would alter the hats too.
    std::vector<int> melody(16);
    for (int& m : melody) m = scale[rng.next() % 8];
    for (int bar = 0; bar < bars; ++bar) {
        const int* chord = progression[bar % 4];
        double t0 = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) {
            addTone(t0 + b * beat, beat * 0.9, noteHz(key - 24 + chord[0]), 0.22, false);
            for (int k = 0; k < 3; ++k) addTone(t0 + b * beat, beat * 0.5, noteHz(key - 12 + chord[k]), 0.05, true);
            // kick on 1 and 3, hat on the off-beats
            if (b % 2 == 0) addTone(t0 + b * beat, 0.12, 55, 0.35, false);
            size_t hs = static_cast<size_t>((t0 + (b + 0.5) * beat) * rate);
            for (size_t i = hs; i < std::min(n, hs + static_cast<size_t>(0.03 * rate)); ++i)
                out[i] += static_cast<float>(0.08 * rng.signedUnit());
        }
        // Eight half-beat notes a bar, with every third one left out. The count runs on across
        // bars, so the rests move: bar 0 rests at s = 2 and 5, bar 1 at 0, 3 and 6.
        for (int s = 0; s < 8; ++s)
            if ((bar * 8 + s) % 3 != 2)
                addTone(t0 + s * beat / 2, beat / 2 * 0.9, noteHz(key + melody[(bar * 8 + s) % 16]), 0.16, false);
    }
    return out;
}

// Picks the format from the extension, writes to a temporary file beside the target and renames it
// at the end, so a failed write does not leave a partial file under the final name.
void writeSound(const std::string& path, const std::vector<float>& samples, int rate) {
    auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1; // mono: the MPEG writer's stereo output is not repeatable
    if (ext == ".aifc")
        info.format = SF_FORMAT_AIFF | SF_FORMAT_IMA_ADPCM;
    else if (ext == ".mp3")
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    else if (ext == ".wav")
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    else
        throw Error(path + ": sounds are .aifc, .mp3 or .wav");
    auto slash = path.rfind('/');
    if (slash != std::string::npos) makeDirs(path.substr(0, slash));
    std::string tmp = path + ".tmp";
    SNDFILE* f = sf_open(tmp.c_str(), SFM_WRITE, &info);
    if (!f) throw Error(path + ": libsndfile cannot write it: " + sf_strerror(nullptr));
    // The level has to be set before the first samples are written.
    if (ext == ".mp3") {
        double level = 0.5; // above 0.6 the decoded length grows
        sf_command(f, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    }
    std::vector<short> pcm(samples.size());
    // Added tones can exceed 1, so samples are clamped first: 1.2 would become 38400, which a
    // short cannot hold. Full level maps to 32000.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.f, 1.f) * 32000));
    sf_count_t written = sf_writef_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    // Closing finishes the file, so it comes before the rename, and its error counts as a failed
    // write. The rename is tried only if both earlier tests pass.
    int err = sf_close(f);
    if (written != static_cast<sf_count_t>(pcm.size()) || err != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw Error(path + ": writing failed");
    }
}

} // namespace

int cmdSounds(const std::vector<std::string>& argv) {
    Args a = parseArgs(argv);
    if (a.positional.size() != 2) throw Error("usage: sounds MANIFEST OUT");
    const std::string& path = a.positional[0];
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(readTextFile(path));
    } catch (const nlohmann::json::exception& e) {
        throw Error(path + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_array())
        throw Error(path + ": needs a \"sounds\" list");
    // Apart from "music", each kind here needs a branch in synthEffect; a new kind has to be added
    // in both places.
    static const std::set<std::string> kinds = {"blip",       "weapon",   "zombie", "step_left",
                                                "step_right", "ambience", "jingle", "music"};
    std::set<std::string> seen;
    std::vector<std::pair<std::string, std::string>> index;
    for (const auto& e : doc["sounds"]) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("kind"))
            throw Error(path + ": every sound needs a \"name\" and a \"kind\"");
        std::string name = e["name"].get<std::string>(), kind = e["kind"].get<std::string>();
        std::string where = path + ": sound " + name;
        // The name is also the output path, so a second entry would overwrite the first one's
        // file.
        if (!seen.insert(name).second) throw Error(where + ": declared twice");
        if (!kinds.count(kind)) throw Error(where + ": unknown kind \"" + kind + "\"");
        std::string out = joinPath(a.positional[1], name);
        if (kind == "music") {
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".mp3") != 0)
                throw Error(where + ": music is written as .mp3");
            double seconds = e.value("seconds", 24.0);
            int tempo = e.value("tempo", 110), key = e.value("key", 0);
            // These limits are checked before synthMusic runs, which divides by the tempo.
            if (seconds < 20 || seconds > 30) throw Error(where + ": music loops last 20 to 30 seconds");
            if (tempo < 60 || tempo > 200) throw Error(where + ": tempo must be 60..200");
            writeSound(out, synthMusic(name, seconds, tempo, key), kMusicRate);
        } else {
            // A missing "seconds" arrives as 0, which "ambience" takes as 4 s.
            writeSound(out, synthEffect(kind, name, e.value("seconds", 0.0)), kEffectRate);
        }
        index.emplace_back("sound", name);
    }
    writeIndex(a.positional[1], "sounds", index);
    return 0;
}

} // namespace resgen
