// The creatures' voices, made by code like every other sound: a raider's grunts, war cry, shout,
// pain and dying groan; a deer's snorts and bleats; a boar's grunts and squeals. A voice is a
// buzzing source (pitch gliding up to a peak and down) shaped by three formant filters, the way
// a throat and mouth shape one; noise bursts add breath, snorts and blows.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/content/creature_models.h"
#include "game/content/sounds.h"
#include "game/content/synth.h"

namespace Thornvale::Content {

namespace {

using namespace Synth;

struct Voice {
  float f0Start = 120, f0Peak = 140, f0End = 100;  // Hz: rises to the peak at `peakAt` of the length, then falls
  float peakAt = 0.3f;
  std::array<float, 3> formants{700, 1200, 2600};     // the vowel at the start
  std::array<float, 3> formantsEnd{700, 1200, 2600};  // ... and at the end
  float q = 6;
  float breath = 0.1f;  // noise in the source
  float rasp = 0;       // 0..1: pitch jitter and saturation, for screams and squeals
  float attack = 0.02f, release = 0.12f;
};

float Glide(float a, float b, float k) { return a + (b - a) * k; }

void Say(Samples& out, Random& r, float start, float length, const Voice& v, float gain) {
  const size_t first = static_cast<size_t>(start * kRate);
  const size_t last = std::min(out.size(), first + static_cast<size_t>(length * kRate));
  Biquad f[3], smooth = Biquad::LowPass(4500);
  const float formantGain[3] = {1.f, 0.55f, 0.25f};
  float phase = 0, jitter = 0;
  const float drive = 1 + v.rasp * 5;
  for (size_t i = first; i < last; ++i) {
    const float t = Time(i - first), k = t / length;
    if ((i - first) % 64 == 0) {
      for (int n = 0; n < 3; ++n) {
        const Biquad tuned = Biquad::BandPass(Glide(v.formants[static_cast<size_t>(n)], v.formantsEnd[static_cast<size_t>(n)], k), v.q);
        if (i == first)
          f[n] = tuned;
        else
          f[n].Retune(tuned);
      }
      jitter = jitter * 0.7f + r.Range(-1.f, 1.f) * 0.3f;
    }
    const float rise = std::fmin(1.f, k / std::fmax(v.peakAt, 1e-3f));
    const float fall = k <= v.peakAt ? 0.f : (k - v.peakAt) / std::fmax(1 - v.peakAt, 1e-3f);
    float hz = k <= v.peakAt ? Glide(v.f0Start, v.f0Peak, std::sin(rise * Mathf::PI / 2)) : Glide(v.f0Peak, v.f0End, fall);
    hz *= 1 + jitter * (0.01f + 0.05f * v.rasp);
    phase += hz / kRate;
    phase -= std::floor(phase);
    const float source = smooth((2 * phase - 1) * (1 - v.breath) + r.Range(-1.f, 1.f) * v.breath);
    float y = 0;
    for (int n = 0; n < 3; ++n) y += f[n](source) * formantGain[n];
    y = std::tanh(y * drive * 3) / std::tanh(drive * 3);
    const float env = std::fmin(1.f, t / v.attack) * std::fmin(1.f, (length - t) / v.release);
    out[i] += y * env * gain;
  }
}

// Vowels as the first three formants (Hz).
constexpr std::array<float, 3> kA{750, 1250, 2600}, kO{480, 850, 2500}, kU{350, 700, 2400}, kUh{620, 1150, 2550};

Samples Raider(const std::string& list, int n, Random& r) {
  const float v = r.Range(0.94f, 1.06f);  // each clip a slightly different man
  if (list == "idle") {
    // A mutter under the breath: two low grunts.
    Samples s = Silence(0.9f);
    Say(s, r, 0.02f, 0.24f, {110 * v, 118 * v, 96 * v, 0.3f, kU, kO, 7, 0.2f, 0, 0.03f, 0.1f}, 0.8f);
    Say(s, r, 0.38f + 0.1f * n, 0.3f, {104 * v, 112 * v, 88 * v, 0.25f, kO, kUh, 7, 0.25f, 0, 0.03f, 0.12f}, 0.7f);
    return s;
  }
  if (list == "scream") {
    // The war cry when he spots his prey.
    Samples s = Silence(1.1f);
    Say(s, r, 0, 1.0f, {170 * v, 250 * v, 190 * v, 0.35f, kA, kUh, 5, 0.12f, 0.55f, 0.05f, 0.25f}, 1.f);
    return s;
  }
  if (list == "attack") {
    // A shout on the blow, and the blade through the air.
    Samples s = Silence(0.55f);
    Say(s, r, 0, 0.26f, {165 * v, 190 * v, 120 * v, 0.2f, kA, kUh, 5, 0.15f, 0.35f, 0.015f, 0.08f}, 1.f);
    Biquad sweep;
    for (size_t i = static_cast<size_t>(0.12f * kRate); i < s.size(); ++i) {
      const float t = (Time(i) - 0.12f) / 0.38f;
      if (i % 32 == 0) sweep.Retune(Biquad::BandPass(500 + 1800 * std::sin(Mathf::PI * t), 1.2f));
      s[i] += sweep(r.Range(-1.f, 1.f)) * std::sin(Mathf::PI * std::fmin(t, 1.f)) * 0.5f;
    }
    return s;
  }
  if (list == "hurt") {
    Samples s = Silence(0.45f);
    Say(s, r, 0, 0.32f, {150 * v, 175 * v, 105 * v, 0.15f, kUh, kU, 6, 0.3f, 0.25f, 0.01f, 0.1f}, 1.f);
    NoiseHit(s, r, 0, 0.002f, 0.03f, Biquad::LowPass(300), 0.5f);  // the blow itself
    return s;
  }
  // death: a groan sinking into silence.
  Samples s = Silence(1.6f);
  Say(s, r, 0, 1.5f, {165 * v, 175 * v, 68 * v, 0.12f, kA, kU, 6, 0.3f, 0.3f, 0.02f, 0.6f}, 1.f);
  return s;
}

Samples Deer(const std::string& list, int n, Random& r) {
  const float v = r.Range(0.95f, 1.05f);
  const std::array<float, 3> bleat{900, 2100, 3300}, nasal{700, 1700, 3000};
  if (list == "idle") {
    // Huffs through the nose while it grazes.
    Samples s = Silence(0.7f);
    NoiseHit(s, r, 0.01f, 0.02f, 0.06f, Biquad::BandPass(1100 * v, 1.2f), 0.9f);
    NoiseHit(s, r, 0.01f, 0.02f, 0.05f, Biquad::LowPass(400), 0.6f);
    if (n > 1) NoiseHit(s, r, 0.3f, 0.02f, 0.05f, Biquad::BandPass(1300 * v, 1.2f), 0.6f);
    return s;
  }
  if (list == "scream") {
    // The alarm: a sharp snort and a high bleat as it bolts.
    Samples s = Silence(0.8f);
    NoiseHit(s, r, 0, 0.004f, 0.05f, Biquad::BandPass(1500, 1), 1.2f);
    Say(s, r, 0.1f, 0.55f, {560 * v, 880 * v, 480 * v, 0.3f, bleat, nasal, 8, 0.08f, 0.3f, 0.02f, 0.15f}, 0.9f);
    return s;
  }
  if (list == "attack") {
    // A snort and the crack of antlers.
    Samples s = Silence(0.5f);
    NoiseHit(s, r, 0, 0.005f, 0.06f, Biquad::BandPass(900, 1), 1.1f);
    for (float hz : {1750.f, 2600.f}) Tone(s, 0.16f, hz * v, 0.03f, 0.5f);
    NoiseHit(s, r, 0.16f, 0.001f, 0.02f, Biquad::BandPass(2200, 1.5f), 0.8f);
    return s;
  }
  if (list == "hurt") {
    Samples s = Silence(0.5f);
    Say(s, r, 0, 0.38f, {700 * v, 1050 * v, 650 * v, 0.2f, bleat, bleat, 8, 0.1f, 0.45f, 0.01f, 0.1f}, 1.f);
    return s;
  }
  Samples s = Silence(1.3f);
  Say(s, r, 0, 1.2f, {820 * v, 880 * v, 300 * v, 0.1f, bleat, nasal, 8, 0.15f, 0.35f, 0.02f, 0.5f}, 1.f);
  return s;
}

Samples Boar(const std::string& list, int n, Random& r) {
  const float v = r.Range(0.94f, 1.06f);
  const std::array<float, 3> grunt{320, 720, 2000}, squeal{1250, 2500, 3600};
  if (list == "idle") {
    // Snuffling grunts while it roots.
    Samples s = Silence(0.8f);
    for (int k = 0; k < 2 + n; ++k)
      Say(s, r, 0.02f + k * r.Range(0.16f, 0.22f), 0.12f, {85 * v, 95 * v, 75 * v, 0.3f, grunt, grunt, 5, 0.45f, 0.3f, 0.01f, 0.05f},
          0.8f);
    return s;
  }
  if (list == "scream") {
    Samples s = Silence(0.9f);
    Say(s, r, 0, 0.8f, {950 * v, 1450 * v, 1000 * v, 0.3f, squeal, squeal, 6, 0.2f, 0.8f, 0.02f, 0.2f}, 1.f);
    return s;
  }
  if (list == "attack") {
    // A roaring grunt as it charges, and the thump of the blow.
    Samples s = Silence(0.55f);
    Say(s, r, 0, 0.4f, {120 * v, 135 * v, 88 * v, 0.25f, grunt, kO, 5, 0.4f, 0.6f, 0.01f, 0.12f}, 1.f);
    NoiseHit(s, r, 0.25f, 0.002f, 0.05f, Biquad::LowPass(250), 0.8f);
    return s;
  }
  if (list == "hurt") {
    Samples s = Silence(0.4f);
    Say(s, r, 0, 0.3f, {1050 * v, 1300 * v, 900 * v, 0.2f, squeal, squeal, 6, 0.2f, 0.7f, 0.01f, 0.08f}, 1.f);
    return s;
  }
  Samples s = Silence(1.5f);
  Say(s, r, 0, 1.0f, {1100 * v, 1200 * v, 380 * v, 0.1f, squeal, grunt, 6, 0.2f, 0.6f, 0.02f, 0.3f}, 1.f);
  Say(s, r, 1.05f, 0.3f, {90, 95, 60, 0.2f, grunt, grunt, 5, 0.5f, 0.3f, 0.02f, 0.2f}, 0.6f);
  return s;
}

struct ListSpec {
  std::string_view name;
  int clips;
};
constexpr ListSpec kLists[] = {{"idle", 2}, {"scream", 2}, {"attack", 2}, {"hurt", 2}, {"death", 2}};

Samples MakeCreatureSound(const std::string& kind, const std::string& list, int n, const std::string& name) {
  Random random(std::hash<std::string>{}(name) ^ 0x63726561ULL);
  Samples s = kind == "raider" ? Raider(list, n, random) : kind == "deer" ? Deer(list, n, random) : Boar(list, n, random);
  Normalize(s, list == "scream" || list == "death" ? 0.95f : 0.85f, false);
  return s;
}

}  // namespace

std::vector<AudioClipRef> CreatureSounds(std::string_view kind, std::string_view list) {
  if (std::find(std::begin(kCreatureKinds), std::end(kCreatureKinds), kind) == std::end(kCreatureKinds)) return {};
  const ListSpec* voices = nullptr;
  for (const ListSpec& l : kLists)
    if (l.name == list) voices = &l;
  if (!voices) return {};
  std::vector<AudioClipRef> clips;
  for (int n = 1; n <= voices->clips; ++n) {
    const std::string k(kind), l(list), name = k + "_" + l + "_" + std::to_string(n);
    if (AudioClipRef clip = GeneratedClip(name, [k, l, n, name] { return MakeCreatureSound(k, l, n, name); })) clips.push_back(clip);
  }
  return clips;
}

}  // namespace Thornvale::Content
