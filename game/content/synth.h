#pragma once
// The building blocks every generated sound is made from: silence to write into, resonant
// filters to colour noise with, percussive envelopes, damped tones, and the finishing steps
// (level and fades, seamless loops). Mono, at kGeneratedSampleRate.
#include <cmath>
#include <cstddef>
#include <vector>

#include "game/content/sounds.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"

namespace Thornvale::Content::Synth {

inline constexpr float kRate = static_cast<float>(kGeneratedSampleRate);
inline constexpr float kTau = 2 * Mathf::PI;

using Samples = std::vector<float>;

inline Samples Silence(float seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.f); }
inline float Time(size_t i) { return static_cast<float>(i) / kRate; }

// A resonant band-pass (or low-pass) filter, the shaping tool for every noise here.
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  static Biquad BandPass(float hz, float q);
  static Biquad LowPass(float hz, float q = 0.707f);
  static Biquad HighPass(float hz, float q = 0.707f);
  // New coefficients, same history: sweeping a filter must not click.
  void Retune(const Biquad& f) { b0 = f.b0, b1 = f.b1, b2 = f.b2, a1 = f.a1, a2 = f.a2; }
  float operator()(float x) {
    float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// attack then exponential decay (seconds); 0 before `start`.
float Envelope(float t, float start, float attack, float decay);
// Filtered noise with a percussive envelope, mixed into `out` at `start`.
void NoiseHit(Samples& out, Random& random, float start, float attack, float decay, Biquad filter, float gain);
// A damped sine, optionally gliding in pitch.
void Tone(Samples& out, float start, float hz, float decay, float gain, float glide = 0, float attack = 0.002f);
// Scales to `peak`; a clip that does not loop gets short fades at both ends against clicks.
void Normalize(Samples& s, float peak, bool loops);
// Blends the tail into the head so the clip loops without a seam.
void MakeLoop(Samples& s, float seconds);

}  // namespace Thornvale::Content::Synth
