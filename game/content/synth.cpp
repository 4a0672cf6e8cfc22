/*
 * Builds sounds by adding shaped noise and sines into one sample buffer, then finishing it.
 * NoiseHit and Tone add to what is already there, so hits may overlap and come in any order, and
 * both stop at the buffer's end. Normalize measures the buffer as it stands, so it belongs after
 * the mixing and after MakeLoop, which shortens the clip.
 */
#include "game/content/synth.h"

#include <algorithm>

namespace Thornvale::Content::Synth {

// Dividing by a0 here spares the per-sample call a division. Gain at `hz` is 1 whatever `q` is;
// `q` must not be 0.
Biquad Biquad::BandPass(float hz, float q) {
  float w = kTau * hz / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
  Biquad f;
  f.b0 = alpha / a0, f.b1 = 0, f.b2 = -alpha / a0, f.a1 = -2 * std::cos(w) / a0, f.a2 = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::LowPass(float hz, float q) {
  float w = kTau * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
  Biquad f;
  f.b0 = (1 - c) / 2 / a0, f.b1 = (1 - c) / a0, f.b2 = (1 - c) / 2 / a0, f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
  return f;
}

Biquad Biquad::HighPass(float hz, float q) {
  float w = kTau * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
  Biquad f;
  f.b0 = (1 + c) / 2 / a0, f.b1 = -(1 + c) / a0, f.b2 = (1 + c) / 2 / a0, f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
  return f;
}

// With attack 0.01 and decay 0.1 the level is 0.5 after 5 ms, 1 after 10 ms and about 0.37 at 110
// ms.
float Envelope(float t, float start, float attack, float decay) {
  t -= start;
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

void NoiseHit(Samples& out, Random& random, float start, float attack, float decay, Biquad filter, float gain) {
  // Six decays bring the level down to about 0.0025, so cutting there is inaudible. `start` must
  // not be negative, as it becomes an unsigned index.
  size_t first = static_cast<size_t>(start * kRate), last = std::min(out.size(), first + static_cast<size_t>((attack + decay * 6) * kRate));
  for (size_t i = first; i < last; ++i) out[i] += filter(random.Range(-1.f, 1.f)) * Envelope(Time(i), start, attack, decay) * gain;
}

void Tone(Samples& out, float start, float hz, float decay, float gain, float glide, float attack) {
  size_t first = static_cast<size_t>(start * kRate), last = std::min(out.size(), first + static_cast<size_t>((attack + decay * 6) * kRate));
  float phase = 0;
  for (size_t i = first; i < last; ++i) {
    float t = Time(i) - start;
    // Summing the phase keeps the wave continuous while the pitch moves; `glide` is in hertz per
    // second.
    phase += kTau * (hz + glide * t) / kRate;
    out[i] += std::sin(phase) * Envelope(t, 0, attack, decay) * gain;
  }
}

void Normalize(Samples& s, float peak, bool loops) {
  if (!loops) {
    // Short fades at both ends so no clip starts or stops with a click; the start one is
    // quick enough to keep the snap of a hit.
    size_t in = std::min<size_t>(s.size() / 2, static_cast<size_t>(0.0005f * kRate));
    size_t out = std::min<size_t>(s.size() / 2, static_cast<size_t>(0.005f * kRate));
    for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / out;
  }
  float m = 0;
  for (float v : s) m = std::fmax(m, std::fabs(v));
  // A silent clip has no peak to divide by and stays as it is.
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

void MakeLoop(Samples& s, float seconds) {
  size_t n = std::min(s.size() / 2, static_cast<size_t>(seconds * kRate));
  size_t keep = s.size() - n;
  for (size_t i = 0; i < n; ++i) {
    float k = static_cast<float>(i) / n;
    // The first sample becomes s[keep], the one that followed the new last sample, so the wrap
    // continues the wave.
    s[i] = s[i] * k + s[keep + i] * (1 - k);
  }
  s.resize(keep);
}

}  // namespace Thornvale::Content::Synth
