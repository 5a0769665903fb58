// Synthesised sound clips: clicks, the dice rattle, hops, chimes, the fanfare and a music loop.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "app/art/art_cache.h"
#include "app/art/common_art_parts.h"
#include "platform/audio.h"

namespace app::detail {

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

using Samples = std::vector<float>;

int frames(float seconds) { return static_cast<int>(seconds * kRate); }

float noteHz(int midi) { return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f); }

// Deterministic noise so every run makes the same clip.
struct Noise {
    uint32_t state = 0x9e3779b9u;
    float next() {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Attack / exponential decay envelope; `release` fades the last seconds to zero so nothing clicks.
float envelope(float t, float length, float attack, float decay) {
    if (t < 0 || t >= length) return 0;
    const float a = attack > 0 ? std::min(1.0f, t / attack) : 1;
    const float d = decay > 0 ? std::exp(-(t - std::min(t, attack)) / decay) : 1;
    const float release = std::min(0.01f, length / 4);
    const float r = t > length - release ? (length - t) / release : 1;
    return a * d * r;
}

// A tone with a few harmonics starting at `start` seconds, added into `out`.
void addTone(Samples& out, float start, float length, float hz, float gain, float attack, float decay,
             std::initializer_list<float> harmonics = {1.0f}, float sweepTo = 0) {
    const int s0 = frames(start), n = frames(length);
    double phase = 0;
    for (int i = 0; i < n && s0 + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = sweepTo > 0 ? hz * std::pow(sweepTo / hz, t / length) : hz;
        phase += f / kRate;
        float v = 0;
        int k = 1;
        for (float h : harmonics) v += h * std::sin(kTau * static_cast<float>(phase * k++));
        out[s0 + i] += v * gain * envelope(t, length, attack, decay);
    }
}

// A burst of band-limited noise (a one-pole low pass over a high pass), for clicks and knocks.
void addKnock(Samples& out, float start, float length, float gain, float brightness, Noise& noise) {
    const int s0 = frames(start), n = frames(length);
    float lp = 0, prev = 0;
    for (int i = 0; i < n && s0 + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float x = noise.next();
        lp += brightness * (x - lp);
        const float hp = lp - prev;
        prev = lp;
        out[s0 + i] += hp * gain * envelope(t, length, 0.0005f, length / 4);
    }
}

// Scales to `peak` and (unless it loops) fades both ends over a few milliseconds.
platform::AudioClip finish(std::string name, Samples s, float peak = 0.8f, bool fadeEnds = true) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    const float k = m > 0 ? peak / m : 0;
    const int fade = fadeEnds ? std::min<int>(frames(0.004f), static_cast<int>(s.size()) / 2) : 0;
    for (size_t i = 0; i < s.size(); ++i) s[i] *= k;
    for (int i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / fade;
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
    platform::AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = kRate;
    clip.samples = std::move(s);
    return clip;
}

platform::AudioClip buttonClick() {
    Samples s(frames(0.07f));
    Noise n;
    addTone(s, 0, 0.06f, 1800, 0.6f, 0.001f, 0.012f, {1, 0.3f}, 900);
    addKnock(s, 0, 0.02f, 0.5f, 0.6f, n);
    return finish("button", std::move(s), 0.6f);
}

platform::AudioClip diceRattle() {
    Samples s(frames(0.75f));
    Noise n;
    // Knocks that come closer together and then settle, like a die tumbling to rest.
    float t = 0.0f, gap = 0.035f;
    for (int i = 0; i < 14 && t < 0.68f; ++i) {
        const float g = 0.9f - i * 0.045f;
        addKnock(s, t, 0.03f, g, 0.35f + 0.03f * (i % 4), n);
        addTone(s, t, 0.04f, 900.0f + 140.0f * (i % 5), g * 0.25f, 0.001f, 0.01f, {1, 0.4f});
        t += gap;
        gap *= i < 6 ? 1.0f : 1.22f;
    }
    return finish("dice", std::move(s), 0.7f);
}

platform::AudioClip pawnHop() {
    Samples s(frames(0.12f));
    addTone(s, 0, 0.11f, 420, 0.8f, 0.003f, 0.04f, {1, 0.25f}, 760);
    return finish("pawn", std::move(s), 0.6f);
}

platform::AudioClip dismissal() {
    Samples s(frames(0.6f));
    addTone(s, 0, 0.55f, 880, 0.6f, 0.005f, 0.25f, {1, 0.35f, 0.15f}, 180);
    addTone(s, 0.05f, 0.45f, 660, 0.3f, 0.005f, 0.2f, {1, 0.2f}, 140);
    Noise n;
    addKnock(s, 0, 0.05f, 0.4f, 0.5f, n);
    return finish("dismissal", std::move(s), 0.7f);
}

platform::AudioClip winFanfare() {
    Samples s(frames(2.0f));
    const int arpeggio[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        addTone(s, i * 0.13f, 0.3f, noteHz(arpeggio[i]), 0.45f, 0.005f, 0.15f, {1, 0.5f, 0.25f, 0.12f});
    for (int m : {72, 76, 79, 84}) addTone(s, 0.55f, 1.4f, noteHz(m), 0.3f, 0.02f, 0.6f, {1, 0.4f, 0.2f});
    addTone(s, 0.55f, 1.4f, noteHz(48), 0.35f, 0.02f, 0.6f, {1, 0.3f});
    return finish("win", std::move(s), 0.75f);
}

platform::AudioClip safehouseChime() {
    Samples s(frames(0.9f));
    // Bell-like partials.
    addTone(s, 0, 0.85f, noteHz(84), 0.5f, 0.002f, 0.3f, {1, 0.0f, 0.3f, 0.0f, 0.12f});
    addTone(s, 0.12f, 0.75f, noteHz(91), 0.4f, 0.002f, 0.28f, {1, 0.0f, 0.25f});
    return finish("safehouse", std::move(s), 0.6f);
}

platform::AudioClip turnBlip() {
    Samples s(frames(0.2f));
    addTone(s, 0, 0.08f, noteHz(81), 0.5f, 0.002f, 0.04f, {1, 0.3f});
    addTone(s, 0.08f, 0.11f, noteHz(88), 0.5f, 0.002f, 0.05f, {1, 0.3f});
    return finish("turn", std::move(s), 0.55f);
}

// A tune for the music loops: its tempo, chord roots, chords and a four-bar melody.
struct Tune {
    float beat;  // seconds
    int roots[4];
    int chords[4][3];
    int melody[16];
};

// A cheerful 16-second menu loop: C, G, A minor, F.
constexpr Tune kMenuTune{0.5f,
                         {48, 43, 45, 41},
                         {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}},
                         {76, 79, 81, 79, 74, 79, 76, 74, 72, 76, 79, 76, 72, 74, 77, 74}};
// A brisker match loop: A minor, F, C, G.
constexpr Tune kMatchTune{0.42f,
                          {45, 41, 48, 43},
                          {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}},
                          {69, 72, 76, 72, 69, 72, 77, 76, 72, 76, 79, 76, 71, 74, 79, 74}};

// Eight bars of pad chords, a bass line, a plucked melody and soft ticks. Notes that ring past the
// end wrap round to the start, so the loop joins without a seam.
platform::AudioClip musicLoop(std::string name, const Tune& tune) {
    const float kBeat = tune.beat;
    constexpr int kBars = 8;
    const float length = kBars * 4 * kBeat;
    Samples s(frames(length + 2.0f));
    Noise n;
    for (int bar = 0; bar < kBars; ++bar) {
        const int c = bar % 4;
        const float t0 = bar * 4 * kBeat;
        for (int m : tune.chords[c]) addTone(s, t0, 4 * kBeat, noteHz(m), 0.12f, 0.25f, 2.5f, {1, 0.2f});
        for (int b = 0; b < 4; b += 2)
            addTone(s, t0 + b * kBeat, 1.5f * kBeat, noteHz(tune.roots[c]), 0.5f, 0.01f, 0.45f, {1, 0.3f});
        for (int k = 0; k < 4; ++k) {
            const int m = tune.melody[(bar % 4) * 4 + k] + (bar >= 4 && k == 3 ? 2 : 0);
            addTone(s, t0 + k * kBeat, 0.45f, noteHz(m), 0.22f, 0.003f, 0.16f, {1, 0.45f, 0.2f});
            addKnock(s, t0 + (k + 0.5f) * kBeat, 0.03f, 0.08f, 0.9f, n);
        }
    }
    Samples loop(frames(length));
    for (size_t i = 0; i < s.size(); ++i) loop[i % loop.size()] += s[i];
    return finish(std::move(name), std::move(loop), 0.5f, false);
}

}  // namespace

void registerSoundArt(platform::Audio& audio) {
    addCachedClip(audio, "button", buttonClick);
    addCachedClip(audio, "dice", diceRattle);
    addCachedClip(audio, "pawn", pawnHop);
    addCachedClip(audio, "dismissal", dismissal);
    addCachedClip(audio, "win", winFanfare);
    addCachedClip(audio, "safehouse", safehouseChime);
    addCachedClip(audio, "turn", turnBlip);
    addCachedClip(audio, "music", [] { return musicLoop("music", kMenuTune); });
    addCachedClip(audio, "music_match", [] { return musicLoop("music_match", kMatchTune); });
}

}  // namespace app::detail
