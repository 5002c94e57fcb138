// The sound effects, synthesised and written as WAV files.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assetgen.h"
#include "rng.h"

namespace assetgen {

namespace {

// Synthesises nine short effects as float samples and writes each as a mono 16-bit WAV file. Each
// maker starts from a silent buffer and computes every sample from its time t, carrying phase or
// filter state along where the sound needs it, so samples must be made in order. Makers need not
// mind their overall level, since encodeWav scales the finished wave to a common peak. Noise comes
// from an Rng seeded afresh in each maker, so adding or reordering sounds leaves the others
// unchanged.
constexpr int kRate = 22050;
constexpr float kTwoPi = 6.28318530718f;

using Wave = std::vector<float>;

// The count is rounded down: 0.07 s gives 1543 samples.
Wave silence(float seconds) { return Wave(static_cast<size_t>(seconds * kRate), 0.0f); }

// Rises linearly over attack seconds while decaying exponentially; decay is the time to fall to
// about 37 percent, not the total length. An attack of zero starts at full level.
float env(float t, float attack, float decay) {
    float a = attack > 0 ? clamp01(t / attack) : 1.0f;
    return a * std::exp(-t / decay);
}

// One-pole low-pass with a cutoff that may move over time.
struct LowPass {
    // The last output is the filter's whole memory, so each signal needs its own LowPass.
    float y = 0;
    float step(float x, float cutoffHz) {
        // The share of the gap to the input closed per sample: about 0.40 at 1800 Hz. It stays
        // between 0 and 1 for any cutoff from zero up.
        float a = 1.0f - std::exp(-kTwoPi * cutoffHz / kRate);
        y += a * (x - y);
        return y;
    }
};

Wave wall() {
    Wave w = silence(0.07f);
    float ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Adding up phase step by step keeps the wave continuous while the pitch slides from 1400
        // to about 1260 Hz; the other sliding tones with a ph do the same.
        ph += kTwoPi * (1400.0f - 2000.0f * t) / kRate;
        float s = std::sin(ph) + 0.3f * std::sin(2 * ph) + 0.15f * (std::sin(ph) > 0 ? 1.0f : -1.0f);
        w[i] = s * env(t, 0.002f, 0.018f);
    }
    return w;
}

Wave paddle() {
    Wave w = silence(0.16f);
    Rng rng(2);
    LowPass lp;
    float ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float f = 190.0f + 330.0f * std::exp(-t / 0.025f);  // the "boing": pitch drops fast then settles
        ph += kTwoPi * f / kRate;
        float tone = std::sin(ph + 0.8f * std::sin(ph * 2.0f) * std::exp(-t / 0.03f));
        // A few milliseconds of dulled noise, for the contact itself.
        float knock = lp.step(rng.range(-1, 1), 1800.0f) * std::exp(-t / 0.006f) * 2.5f;
        w[i] = tone * env(t, 0.002f, 0.05f) + knock;
    }
    return w;
}

Wave lostBall() {
    Wave w = silence(0.65f);
    float ph = 0;
    LowPass lp;
    for (size_t i = 0; i < w.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Falls by equal ratios from 660 Hz to a fifth of that, 132 Hz, at the end, with a 3
        // percent wobble seven times a second.
        float f = 660.0f * std::pow(0.2f, t / 0.65f) * (1.0f + 0.03f * std::sin(kTwoPi * 7.0f * t));
        ph += kTwoPi * f / kRate;
        // Subtracting the nearest whole turn leaves -0.5 to 0.5, so saw spans -1 to 1 however
        // large ph grows. Folding it gives the triangle.
        float saw = 2.0f * (ph / kTwoPi - std::floor(ph / kTwoPi + 0.5f));
        float tri = 2.0f * std::fabs(saw) - 1.0f;
        float s = lp.step(0.6f * tri + 0.4f * saw, 2500.0f);
        // The envelope alone would still be at about a quarter at the end, so the last 0.08 s also
        // ramp down to zero.
        w[i] = s * env(t, 0.005f, 0.45f) * std::min(1.0f, (0.65f - t) / 0.08f);
    }
    return w;
}

// Sums decaying sines given as pairs of frequency and decay time. List order sets loudness, as
// each partial starts at 0.6 of the one before: 1, 0.6, 0.36. attack is a divisor and must be
// above zero.
Wave partials(float seconds, const std::vector<std::pair<float, float>>& freqDecay, float attack) {
    Wave w = silence(seconds);
    for (size_t i = 0; i < w.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float s = 0, amp = 1;
        for (auto [f, d] : freqDecay) {
            s += amp * std::sin(kTwoPi * f * t) * std::exp(-t / d);
            amp *= 0.6f;
        }
        w[i] = s * clamp01(t / attack);
    }
    return w;
}

Wave brickTick() { return partials(0.08f, {{1900, 0.02f}, {2870, 0.012f}, {4020, 0.008f}}, 0.001f); }

Wave brickPing() { return partials(0.28f, {{2093, 0.09f}, {5120, 0.05f}, {7340, 0.03f}, {3140, 0.07f}}, 0.001f); }

Wave brickClang() {
    Wave w = silence(0.38f);
    Rng rng(3);
    LowPass lp;
    for (size_t i = 0; i < w.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Inharmonic FM gives the ringing, bell-like steel; a burst of noise gives the strike.
        float index = 3.0f * std::exp(-t / 0.06f) + 0.6f;
        // The modulator runs at about 740 Hz, no whole multiple of 523, which puts the sidebands
        // off the harmonic series. The shrinking index makes the tone purer as it rings.
        float mod = std::sin(kTwoPi * 523.0f * 1.414f * t) * index;
        float ring = std::sin(kTwoPi * 523.0f * t + mod) * std::exp(-t / 0.12f);
        ring += 0.5f * std::sin(kTwoPi * 1397.0f * t) * std::exp(-t / 0.07f);
        float hit = lp.step(rng.range(-1, 1), 5000.0f) * std::exp(-t / 0.01f);
        w[i] = ring + hit * 1.5f;
    }
    return w;
}

Wave bonus() {
    const float notes[] = {523.25f, 659.26f, 783.99f, 1046.5f};
    Wave w = silence(0.32f);
    for (size_t i = 0; i < w.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Each note lasts 0.065 s, and the cap lets the fourth ring on to the end: at t = 0.3 the
        // quotient is 4, held to 3, and local is 0.105.
        int n = std::min(3, static_cast<int>(t / 0.065f));
        float local = t - n * 0.065f;
        float f = notes[n];
        float s = std::sin(kTwoPi * f * t) + 0.35f * std::sin(kTwoPi * 2 * f * t) + 0.2f * std::sin(kTwoPi * 3 * f * t);
        float decay = n == 3 ? 0.09f : 0.05f;
        // Using local restarts the attack from zero for each note.
        w[i] = s * env(local, 0.003f, decay);
    }
    return w;
}

Wave missile() {
    Wave w = silence(0.26f);
    Rng rng(4);
    LowPass lp;
    float ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float f = 300.0f + 1500.0f * std::exp(-t / 0.05f);
        ph += kTwoPi * f / kRate;
        float saw = 2.0f * (ph / kTwoPi - std::floor(ph / kTwoPi + 0.5f));
        // The hiss darkens as it goes, its cutoff falling from 4200 to 1200 Hz.
        float hiss = lp.step(rng.range(-1, 1), 1200.0f + 3000.0f * (1 - t / 0.26f));
        w[i] = (0.55f * saw * std::exp(-t / 0.07f) + 1.4f * hiss * env(t, 0.02f, 0.1f));
    }
    return w;
}

Wave missileHit() {
    Wave w = silence(0.42f);
    Rng rng(5);
    LowPass lp1, lp2;
    for (size_t i = 0; i < w.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float cutoff = 200.0f + 4000.0f * std::exp(-t / 0.06f);
        // Two filters in series cut the highs more steeply than one; each keeps its own state.
        float n = lp2.step(lp1.step(rng.range(-1, 1), cutoff), cutoff);
        float thump = std::sin(kTwoPi * (55.0f + 60.0f * std::exp(-t / 0.03f)) * t) * std::exp(-t / 0.09f);
        w[i] = n * 2.2f * env(t, 0.001f, 0.13f) + thump * 0.8f;
    }
    return w;
}

// Normalises, fades both ends so nothing clicks, and packs 16-bit mono PCM into a RIFF file.
std::vector<std::uint8_t> encodeWav(Wave w) {
    float peak = 0;
    for (float s : w) peak = std::max(peak, std::fabs(s));
    // An all-zero wave keeps a gain of 0 instead of dividing by zero.
    float gain = peak > 0 ? 0.8f / peak : 0.0f;
    // The integer division gives 22 samples per millisecond, so the fades are 44 and 132 samples
    // long.
    size_t fadeIn = kRate / 1000 * 2, fadeOut = kRate / 1000 * 6;
    for (size_t i = 0; i < w.size(); ++i) {
        float g = gain;
        if (i < fadeIn) g *= static_cast<float>(i) / fadeIn;
        // Written as a sum because w.size() - fadeOut would wrap round for a wave shorter than the
        // fade.
        if (i + fadeOut > w.size()) g *= static_cast<float>(w.size() - i) / fadeOut;
        w[i] *= g;
    }
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(w.size() * 2);
    std::vector<std::uint8_t> b;
    b.reserve(44 + dataBytes);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](unsigned v) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: the 44-byte header less 8, plus the
    // data.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float s : w) {
        // The clamp guards the 16-bit range; after scaling, a peak outside the fades comes to
        // about 26214.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        // Going through int16_t and uint16_t keeps the two's complement bits, so -1 is written as
        // FF FF.
        u16(static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    return b;
}

}  // namespace

void makeSounds(Output& out) {
    // Pairs a file name with its maker; a new sound needs only a function and a row here.
    const std::pair<const char*, Wave (*)()> sounds[] = {
        {"wall", wall},         {"paddle", paddle},     {"lostball", lostBall},
        {"brick01", brickTick}, {"brick02", brickPing}, {"brick03", brickClang},
        {"bonus", bonus},       {"missile", missile},   {"missilehit", missileHit},
    };
    for (const auto& [name, make] : sounds) out.write(std::string("Sounds/") + name + ".wav", encodeWav(make()));
}

}  // namespace assetgen
