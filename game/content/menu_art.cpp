/*
 * Paints the menu backdrop pixel by pixel and synthesises the music and jingles as arrays of
 * samples. The picture is built back to front in a single texture: sky and stars, the moon, then
 * four layers of hills, each pass covering or blending with what the earlier ones left, so their
 * order matters. Its variety comes from a fixed integer hash, so every run paints the same
 * picture. For sound, the public functions give note frequencies in hertz to a pad or a jingle
 * maker, which runs inside a callable handed to GeneratedClip. Each public function keeps its
 * result in a static and returns the same one from then on.
 */
#include "game/content/menu_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/content/sounds.h"
#include "platform/math/color.h"
#include "platform/math/random.h"
#include "platform/render/texture.h"

namespace Thornvale::Content {
namespace {

constexpr int kW = 640, kH = 360;
constexpr float kPi = 3.14159265f;

// Clamping t lets callers pass weights that run outside 0 to 1. The result is opaque whatever
// alpha the inputs have.
Color Mix(Color a, Color b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// A cheap deterministic hash for the ridges and the stars.
float Hash(int x, int seed) {
  // Unsigned arithmetic wraps by definition, so the large products may overflow without harm. The
  // low 16 bits over 65535 give a value from 0 to 1, both ends included.
  unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(seed) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>(h & 0xffffu) / 65535.f;
}

// Value noise: hashes at whole numbers, blended in between. The weight u has zero slope at both
// ends, so the curve has no kinks where two cells meet, and floor keeps the cells even for
// negative x.
float Smooth(float x, int seed) {
  const int i = static_cast<int>(std::floor(x));
  const float f = x - static_cast<float>(i), u = f * f * (3 - 2 * f);
  return Hash(i, seed) * (1 - u) + Hash(i + 1, seed) * u;
}

// Three octaves, broad to fine, on different seeds so they do not repeat each other. The weights
// add up to 1, so the result stays within 0 to 1 and a layer's height is its true maximum.
float Ridge(float x, int seed, float scale) {
  return Smooth(x / scale, seed) * 0.6f + Smooth(x / (scale * 0.37f), seed + 7) * 0.3f +
         Smooth(x / (scale * 0.11f), seed + 13) * 0.1f;
}

std::shared_ptr<Texture2D> PaintBackdrop() {
  auto tex = std::make_shared<Texture2D>(kW, kH, false);
  tex->name = "Menu Backdrop";
  const Color skyTop{0.05f, 0.07f, 0.16f, 1}, skyLow{0.55f, 0.33f, 0.28f, 1}, glow{0.95f, 0.62f, 0.35f, 1};
  // Rows run bottom to top.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float v = static_cast<float>(y) / kH;
      // The lowest quarter stays at skyLow. Without the max, pow would get a negative base with a
      // fractional exponent and give NaN. At v = 0.625 the base is 0.5 and the blend about 0.62.
      Color c = Mix(skyLow, skyTop, std::pow(std::max(0.f, v - 0.25f) / 0.75f, 0.7f));
      const float dx = (static_cast<float>(x) - kW * 0.5f) / kW, dy = v - 0.3f;
      // A wide, flat ellipse of light around the point 0.3 up the middle: weight 0.45 at its
      // centre, falling to nothing about 0.35 of the width to the side or 0.2 of the height up or
      // down.
      c = Mix(c, glow, std::max(0.f, 0.5f - std::sqrt(dx * dx * 2 + dy * dy * 6)) * 0.9f);
      // Stars, in the upper half only, on roughly one pixel in 400. Since y stays below 7919, x *
      // 7919 + y is a different number for every pixel.
      if (v > 0.5f && Hash(x * 7919 + y, 3) > 0.9975f) c = Mix(c, Color::white(), 0.8f);
      tex->SetPixel(x, y, c);
    }
  // The moon, upper right.
  const float mx = kW * 0.78f, my = kH * 0.78f, mr = 20;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float d = std::hypot(x - mx, y - my);
      // The disc replaces the sky; the halo, out to three radii, only tints it. The halo's weight
      // falls from about 0.17 at the disc's edge to 0 at 60 pixels, so stars still show through.
      if (d < mr * 3) {
        Color c = tex->GetPixel(x, y);
        c = d < mr ? Mix(Color{0.98f, 0.95f, 0.85f, 1}, Color{0.85f, 0.82f, 0.72f, 1}, Hash(x * 31 + y, 9) * 0.3f)
                   : Mix(c, Color{0.9f, 0.85f, 0.75f, 1}, (1 - d / (mr * 3)) * 0.25f);
        tex->SetPixel(x, y, c);
      }
    }
  // Hills, far to near, each darker and greener; pines stand on the nearer ones.
  struct Layer {
    // base and height are fractions of the picture's height, scale and pineHeight are pixels. The
    // highest possible ridge, 0.42 + 0.16 of 360 rows, is row 208, so the fill below stays inside
    // the texture; base + height must remain under 1.
    float base, height, scale;
    Color colour;
    int seed;
    float pineChance, pineHeight;
  };
  const Layer layers[] = {{0.42f, 0.16f, 120, {0.26f, 0.22f, 0.32f, 1}, 1, 0, 0},
                          {0.33f, 0.14f, 90, {0.14f, 0.17f, 0.2f, 1}, 2, 0.06f, 18},
                          {0.22f, 0.12f, 70, {0.07f, 0.11f, 0.1f, 1}, 3, 0.12f, 34},
                          {0.1f, 0.1f, 60, {0.03f, 0.05f, 0.04f, 1}, 4, 0.2f, 64}};
  for (const Layer& l : layers) {
    std::vector<int> top(kW);
    for (int x = 0; x < kW; ++x) top[x] = static_cast<int>((l.base + l.height * Ridge(static_cast<float>(x), l.seed, l.scale)) * kH);
    for (int x = 0; x < kW; ++x)
      for (int y = 0; y <= top[x]; ++y) tex->SetPixel(x, y, l.colour);
    if (l.pineChance <= 0) continue;
    for (int x = 2; x < kW - 2; x += 3) {
      if (Hash(x, l.seed + 40) > l.pineChance) continue;
      // The height uses another seed than the choice above. The chosen columns all hash low there,
      // so the same seed would make every pine short. Heights run from 0.6 to 1.2 times
      // pineHeight.
      const float h = l.pineHeight * (0.6f + 0.6f * Hash(x, l.seed + 41));
      const float w = h * 0.28f;
      // Starting two pixels under the ridge keeps the foot from floating where the ground slopes.
      const int bottom = top[x] - 2;
      for (int y = 0; y < static_cast<int>(h); ++y) {
        // A pine: a narrowing stack of three tiers.
        const float t = static_cast<float>(y) / h, tier = std::fmod(t * 3, 1.f);
        // Each tier narrows to 0.55 of its width and the next jumps out again, while 1 - t tapers
        // the whole tree. With h = 30, half is 3.5 at y = 9 and 5.1 at y = 11.
        const float half = w * (1 - t) * (0.55f + 0.45f * (1 - tier));
        for (int dx = -static_cast<int>(half); dx <= static_cast<int>(half); ++dx)
          tex->SetPixel(x + dx, bottom + y, l.colour);
      }
    }
  }
  tex->Apply();
  return tex;
}

// A slow pad: each chord rings for `beat` seconds with a soft attack and release; a plucked
// note on top every half beat.
std::vector<float> PadSamples(const std::vector<std::vector<float>>& chords, float beat, float gain, bool pluck) {
  const int rate = kGeneratedSampleRate;
  const int perChord = static_cast<int>(beat * rate);
  std::vector<float> samples(static_cast<size_t>(perChord) * chords.size(), 0.f);
  for (size_t c = 0; c < chords.size(); ++c)
    for (int i = 0; i < perChord; ++i) {
      const float t = static_cast<float>(i) / rate;
      // The level is zero at a chord's start and almost zero at its end, so neither the joins
      // between chords nor the loop's seam click.
      const float env = std::min(1.f, t / 0.8f) * std::min(1.f, (beat - t) / 0.8f);
      float s = 0;
      for (float f : chords[c]) s += std::sin(2 * kPi * f * t) + 0.3f * std::sin(2 * kPi * f * 2 * t);
      // Dividing by the number of notes keeps chords of any size equally loud, so a chord must not
      // be empty. With the pluck the sum is at most 1.8, or 0.63 at a gain of 0.35.
      s *= env / static_cast<float>(chords[c].size());
      if (pluck) {
        // This is a quarter of the chord's time: with a beat of 4 a note is plucked each second,
        // four to a chord. They step through the chord an octave up, so three notes play as 0, 1,
        // 2, 0.
        const float half = beat / 4, tp = std::fmod(t, half);
        const float note = chords[c][static_cast<size_t>(t / half) % chords[c].size()] * 2;
        s += 0.5f * std::sin(2 * kPi * note * tp) * std::exp(-tp * 5);
      }
      samples[c * static_cast<size_t>(perChord) + static_cast<size_t>(i)] = s * gain;
    }
  return samples;
}

// Notes start `step` seconds apart and each rings on to the end, so they overlap and are summed.
// The extra 0.8 seconds let the last one fade: four notes at 0.14 last 1.36 seconds.
std::vector<float> JingleSamples(const std::vector<float>& notes, float step) {
  const int rate = kGeneratedSampleRate;
  const float length = step * static_cast<float>(notes.size()) + 0.8f;
  std::vector<float> samples(static_cast<size_t>(length * rate), 0.f);
  for (size_t n = 0; n < notes.size(); ++n)
    for (size_t i = static_cast<size_t>(step * n * rate); i < samples.size(); ++i) {
      const float t = static_cast<float>(i) / rate - step * n;
      samples[i] += 0.3f * std::sin(2 * kPi * notes[n] * t) * std::exp(-t * 3);
    }
  return samples;
}

// Made once and kept in the content cache like the other generated sounds: the two loops are
// 40 seconds of samples, and making them took a good part of every start.
AudioClipRef Pad(const char* name, const std::vector<std::vector<float>>& chords, float beat, float gain, bool pluck) {
  return GeneratedClip(name, [=] { return PadSamples(chords, beat, gain, pluck); });
}

AudioClipRef Jingle(const char* name, const std::vector<float>& notes, float step) {
  return GeneratedClip(name, [=] { return JingleSamples(notes, step); });
}

}  // namespace

std::shared_ptr<const Sprite> MenuBackdrop() {
  static std::shared_ptr<const Sprite> sprite;
  if (!sprite) {
    auto tex = PaintBackdrop();
    // The sprite refers to its texture by name, so the texture is registered under that name
    // first.
    TextureLibrary::Register(tex->name, tex);
    sprite = Sprite::FromTexture("Menu Backdrop", tex->name, {kW, kH}, Rect{0, 0, kW, kH});
  }
  return sprite;
}

AudioClipRef MenuMusic() {
  // A minor, F, C, G: a calm, slightly wistful loop of 16 seconds.
  static AudioClipRef clip = Pad("menu music", {{220, 261.6f, 329.6f}, {174.6f, 220, 261.6f}, {196, 261.6f, 329.6f}, {196, 246.9f, 293.7f}}, 4, 0.35f, true);
  return clip;
}

// Four open fifths of 6 seconds each, a loop of 24 seconds without plucked notes.
AudioClipRef GameplayMusic() {
  static AudioClipRef clip = Pad("gameplay music", {{146.8f, 220}, {130.8f, 196}, {110, 164.8f}, {130.8f, 196}}, 6, 0.25f, false);
  return clip;
}

// A rising C major arpeggio, ending an octave above its first note.
AudioClipRef LevelCompleteJingle() {
  static AudioClipRef clip = Jingle("level complete", {523.3f, 659.3f, 784, 1046.5f}, 0.14f);
  return clip;
}

// Falls from G to C through E flat, slower than the success jingle, for a minor ending.
AudioClipRef LevelFailedJingle() {
  static AudioClipRef clip = Jingle("level failed", {392, 349.2f, 311.1f, 261.6f}, 0.22f);
  return clip;
}

}  // namespace Thornvale::Content
