#include "game/content/sounds.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "game/content/synth.h"
#include "items/item_database.h"
#include "platform/data/content_cache.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"

namespace Thornvale::Content {

namespace {

using namespace Synth;

// ---- surfaces ----

// How each surface sounds under a foot: a body (thud or ring) and a texture (noise colour).
void SurfaceStep(Samples& s, Random& r, const std::string& surface, float weight) {
  const float v = 0.9f + r.Range(0.f, 0.2f);
  if (surface == "grass") {
    // Rustle: a few quick bright bursts over a soft thump.
    for (int k = 0; k < 4; ++k)
      NoiseHit(s, r, 0.005f + k * r.Range(0.012f, 0.03f), 0.004f, 0.025f, Biquad::BandPass(3500 * v, 0.8f), 0.5f);
    NoiseHit(s, r, 0, 0.004f, 0.04f * weight, Biquad::LowPass(300), 1.2f * weight);
  } else if (surface == "dirt") {
    NoiseHit(s, r, 0, 0.004f, 0.05f * weight, Biquad::LowPass(500 * v), 1.5f);
    NoiseHit(s, r, 0.01f, 0.003f, 0.03f, Biquad::BandPass(1500 * v, 1), 0.35f);
  } else if (surface == "sand") {
    // A soft, grainy crunch that lasts.
    for (int k = 0; k < 6; ++k)
      NoiseHit(s, r, k * r.Range(0.01f, 0.02f), 0.01f, 0.04f, Biquad::BandPass(2200 * v, 0.6f), 0.3f);
    NoiseHit(s, r, 0, 0.01f, 0.05f * weight, Biquad::LowPass(400), 0.8f);
  } else if (surface == "stone") {
    NoiseHit(s, r, 0, 0.001f, 0.012f, Biquad::BandPass(3000 * v, 2), 1.0f);
    NoiseHit(s, r, 0, 0.002f, 0.03f * weight, Biquad::LowPass(700), 1.0f);
    Tone(s, 0, 1900 * v, 0.01f, 0.15f);
  } else if (surface == "wood") {
    // A hollow knock: a low resonance with a couple of overtones.
    Tone(s, 0, 190 * v, 0.05f * weight, 0.8f);
    Tone(s, 0, 420 * v, 0.03f, 0.3f);
    NoiseHit(s, r, 0, 0.001f, 0.015f, Biquad::BandPass(1200 * v, 1.5f), 0.4f);
  } else if (surface == "metal") {
    for (float hz : {820.f, 1370.f, 2150.f, 3020.f}) Tone(s, 0, hz * v, 0.09f * weight, 0.22f);
    NoiseHit(s, r, 0, 0.001f, 0.01f, Biquad::HighPass(2000), 0.5f);
  } else if (surface == "water") {
    NoiseHit(s, r, 0, 0.01f, 0.08f * weight, Biquad::BandPass(900 * v, 0.7f), 0.9f);
    for (int k = 0; k < 3; ++k) Tone(s, 0.02f + k * 0.03f, r.Range(500.f, 900.f), 0.02f, 0.25f, 4000);  // bubbles rise
  } else {  // flesh
    NoiseHit(s, r, 0, 0.003f, 0.05f * weight, Biquad::LowPass(250), 1.6f);
    Tone(s, 0, 90 * v, 0.05f, 0.5f);
  }
}

Samples SurfaceSound(const std::string& surface, const std::string& kind, Random& r) {
  Samples s = Silence(kind == "land" ? 0.5f : 0.4f);
  if (kind == "footstep") {
    SurfaceStep(s, r, surface, 1);
  } else if (kind == "jump") {
    SurfaceStep(s, r, surface, 0.7f);
  } else if (kind == "land") {
    SurfaceStep(s, r, surface, 1.8f);
    NoiseHit(s, r, 0, 0.003f, 0.08f, Biquad::LowPass(160), 1.5f);
  } else if (kind == "chop") {
    // A blade biting: a sharp crack, then the material's own body.
    NoiseHit(s, r, 0, 0.0005f, 0.008f, Biquad::HighPass(2500), 1.2f);
    if (surface == "wood") {
      Tone(s, 0, 380 * r.Range(0.95f, 1.05f), 0.06f, 0.9f);
      Tone(s, 0, 760, 0.03f, 0.3f);
      NoiseHit(s, r, 0.005f, 0.002f, 0.05f, Biquad::BandPass(900, 1.2f), 0.6f);
    } else if (surface == "stone" || surface == "metal") {
      // Mining: a clink of steel on rock and a little crumble after it.
      for (float hz : {2400.f, 3900.f, 5200.f}) Tone(s, 0, hz * r.Range(0.97f, 1.03f), 0.05f, 0.3f);
      for (int k = 0; k < 5; ++k)
        NoiseHit(s, r, 0.04f + k * r.Range(0.015f, 0.035f), 0.002f, 0.015f, Biquad::BandPass(1800, 1), 0.3f);
    } else {
      SurfaceStep(s, r, surface, 1.2f);
    }
  } else if (kind == "hit") {
    NoiseHit(s, r, 0, 0.002f, 0.04f, Biquad::LowPass(surface == "flesh" ? 300 : 800), 1.5f);
    SurfaceStep(s, r, surface, 1.2f);
  } else if (kind == "bullet_impact") {
    NoiseHit(s, r, 0, 0.0005f, 0.02f, Biquad::HighPass(1500), 1.4f);
    SurfaceStep(s, r, surface, 0.8f);
  } else {  // arrow or spear penetration: a thunk with a quiver
    NoiseHit(s, r, 0, 0.001f, 0.02f, Biquad::BandPass(1200, 1), 0.8f);
    SurfaceStep(s, r, surface, 1);
    Tone(s, 0.01f, kind == "spear_penetration" ? 120 : 240, 0.12f, 0.25f);
  }
  return s;
}

// ---- named sounds ----

Samples Named(const std::string& name, Random& r) {
  if (name == "chop") return SurfaceSound("wood", "chop", r);
  if (name == "mine") return SurfaceSound("stone", "chop", r);
  if (name == "hit") return SurfaceSound("flesh", "hit", r);
  if (name == "pickup") {
    Samples s = Silence(0.25f);
    Tone(s, 0, 660, 0.04f, 0.5f);
    Tone(s, 0.06f, 990, 0.06f, 0.5f);
    return s;
  }
  if (name == "ui_click") {
    Samples s = Silence(0.05f);
    Tone(s, 0, 1800, 0.006f, 0.7f, 0, 0.0005f);
    NoiseHit(s, r, 0, 0.0003f, 0.003f, Biquad::HighPass(3000), 0.3f);
    return s;
  }
  if (name == "Eat") {
    Samples s = Silence(0.6f);
    for (int k = 0; k < 4; ++k) NoiseHit(s, r, k * 0.13f + r.Range(0.f, 0.02f), 0.004f, 0.03f, Biquad::BandPass(2000, 0.9f), 0.7f);
    return s;
  }
  if (name == "Drink") {
    Samples s = Silence(0.8f);
    for (int k = 0; k < 3; ++k) {
      Tone(s, k * 0.22f, 180 + k * 15.f, 0.05f, 0.8f, 900, 0.01f);
      NoiseHit(s, r, k * 0.22f, 0.01f, 0.03f, Biquad::LowPass(600), 0.3f);
    }
    return s;
  }
  if (name == "Bandage") {
    // Cloth torn and wrapped: a rasping rip, then two soft rustles.
    Samples s = Silence(0.9f);
    for (int k = 0; k < 12; ++k) NoiseHit(s, r, k * 0.018f, 0.002f, 0.012f, Biquad::BandPass(2500 + k * 150.f, 1.2f), 0.6f);
    NoiseHit(s, r, 0.4f, 0.05f, 0.08f, Biquad::BandPass(1800, 0.7f), 0.35f);
    NoiseHit(s, r, 0.62f, 0.05f, 0.08f, Biquad::BandPass(1600, 0.7f), 0.3f);
    return s;
  }
  if (name == "swing") {
    // A whoosh: band-passed noise whose band sweeps up and back down.
    Samples s = Silence(0.3f);
    Biquad f;
    for (size_t i = 0; i < s.size(); ++i) {
      float t = Time(i) / 0.3f;
      if (i % 32 == 0) f.Retune(Biquad::BandPass(400 + 1400 * std::sin(Mathf::PI * t), 1.2f));
      s[i] = f(r.Range(-1.f, 1.f)) * std::sin(Mathf::PI * t);
    }
    return s;
  }
  if (name == "gunshot") {
    Samples s = Silence(0.8f);
    NoiseHit(s, r, 0, 0.0005f, 0.02f, Biquad::HighPass(800), 1.5f);
    NoiseHit(s, r, 0, 0.001f, 0.12f, Biquad::LowPass(400), 1.2f);
    NoiseHit(s, r, 0.03f, 0.01f, 0.15f, Biquad::BandPass(700, 0.5f), 0.3f);  // echo tail
    return s;
  }
  if (name == "fire") {
    // Crackling over a low roar, for campfires and torches.
    Samples s = Silence(4.5f);
    Biquad roar = Biquad::LowPass(500);
    for (size_t i = 0; i < s.size(); ++i) s[i] = roar(r.Range(-1.f, 1.f)) * 0.6f;
    for (int k = 0; k < 40; ++k) NoiseHit(s, r, r.Range(0.f, 4.4f), 0.0005f, 0.004f, Biquad::HighPass(2500), r.Range(0.6f, 1.6f));
    MakeLoop(s, 0.4f);
    return s;
  }
  if (name == "wind") {
    Samples s = Silence(6.5f);
    Biquad f = Biquad::LowPass(300), whistle = Biquad::BandPass(600, 6);
    for (size_t i = 0; i < s.size(); ++i) {
      float t = Time(i);
      // Gusts: the colour and the level drift slowly; a faint whistle rides the strong ones.
      float gust = 0.55f + 0.3f * std::sin(t * 0.9f) + 0.15f * std::sin(t * 2.3f + 1);
      if (i % 64 == 0) {
        f.Retune(Biquad::LowPass(150 + 350 * gust, 0.9f));
        whistle.Retune(Biquad::BandPass(450 + 300 * gust, 6));
      }
      float n = r.Range(-1.f, 1.f);
      s[i] = f(n) * gust + whistle(n) * gust * gust * 0.15f;
    }
    MakeLoop(s, 0.5f);
    return s;
  }
  if (name == "birds") {
    Samples s = Silence(5.5f);
    for (int call = 0; call < 7; ++call) {
      float start = r.Range(0.f, 4.5f), base = r.Range(2800.f, 4200.f);
      int chirps = r.Range(2, 5);
      for (int c = 0; c < chirps; ++c) {
        float t0 = start + c * 0.11f;
        size_t first = static_cast<size_t>(t0 * kRate), last = std::min(s.size(), first + static_cast<size_t>(0.08f * kRate));
        float phase = 0;
        for (size_t i = first; i < last; ++i) {
          float t = Time(i) - t0, k = t / 0.08f;
          // Each chirp sweeps down with a quick warble.
          float hz = base * (1.25f - 0.4f * k) + 250 * std::sin(kTau * 28 * t);
          phase += kTau * hz / kRate;
          s[i] += std::sin(phase) * std::sin(Mathf::PI * k) * 0.4f;
        }
      }
    }
    MakeLoop(s, 0.3f);
    return s;
  }
  if (name == "crickets") {
    // The night's chorus: a few crickets, each trilling its own pitch in pulses of quick chirps.
    Samples s = Silence(6.f);
    for (int cricket = 0; cricket < 5; ++cricket) {
      const float hz = r.Range(4200.f, 5200.f), period = r.Range(0.7f, 1.3f), gain = r.Range(0.15f, 0.35f);
      for (float t0 = r.Range(0.f, period); t0 < 5.7f; t0 += period * r.Range(0.85f, 1.15f))
        for (int pulse = 0; pulse < 4; ++pulse) Tone(s, t0 + pulse * 0.035f, hz, 0.006f, gain, 0, 0.003f);
    }
    Biquad hum = Biquad::LowPass(200);
    for (size_t i = 0; i < s.size(); ++i) s[i] += hum(r.Range(-1.f, 1.f)) * 0.05f;
    MakeLoop(s, 0.3f);
    return s;
  }
  return {};
}

bool ParseSurfaceName(const std::string& name, std::string& surface, std::string& kind) {
  static const char* kSurfaces[] = {"grass", "dirt", "stone", "wood", "metal", "water", "sand", "flesh"};
  static const char* kKinds[] = {"footstep", "jump", "land", "chop", "hit", "bullet_impact", "arrow_penetration", "spear_penetration"};
  size_t last = name.rfind('_');
  if (last == std::string::npos || last + 1 >= name.size()) return false;
  for (size_t i = last + 1; i < name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  std::string stem = name.substr(0, last);
  for (const char* s : kSurfaces) {
    std::string prefix = std::string(s) + "_";
    if (stem.rfind(prefix, 0) != 0) continue;
    for (const char* k : kKinds)
      if (stem.substr(prefix.size()) == k) {
        surface = s;
        kind = k;
        return true;
      }
  }
  return false;
}

}  // namespace

const std::vector<std::string>& GeneratedClipNames() {
  static const std::vector<std::string> names = {"chop", "mine", "hit", "pickup", "ui_click", "Eat", "Drink",
                                                 "Bandage", "swing", "gunshot", "fire", "wind", "birds",
                                                 "crickets"};
  return names;
}

void BindItemSounds(ItemDatabase& database) {
  for (const ItemCategory& category : database.Categories())
    for (const ItemDataPtr& item : category.Items())
      for (const ItemProperty::ValuePtr& value : item->PropertyValues()) {
        if (!value || value->GetType() != ItemProperty::Type::Sound || value->Sound().m_ClipName.empty()) continue;
        AudioClipRef clip = GeneratedClip(value->Sound().m_ClipName);
        if (!clip)
          Log::Warning("The item '" + item->Name() + "' names a sound '" + value->Sound().m_ClipName + "' that does not exist");
        value->SetInitial(ItemProperty::Sound{value->Sound().m_ClipName, clip});
      }
}

namespace {
// Made afresh: the same samples for a name every run.
Samples MakeSamples(const std::string& name) {
  // Each name has its own seed, so "grass_footstep_1" and "_2" differ but never change.
  Random random(std::hash<std::string>{}(name) ^ 0x7468726eULL);
  std::string surface, kind;
  Samples samples = ParseSurfaceName(name, surface, kind) ? SurfaceSound(surface, kind, random) : Named(name, random);
  if (samples.empty()) return samples;
  const bool loud = kind == "land" || kind == "bullet_impact" || name == "gunshot";
  const bool loops = name == "wind" || name == "birds" || name == "fire" || name == "crickets";
  Normalize(samples, loud ? 0.95f : 0.8f, loops);
  return samples;
}

// Makes the clip and keeps its samples in the cache under `key`.
AudioClipRef MakeAndStore(const std::string& name, std::uint64_t key, const std::function<std::vector<float>()>& make) {
  Samples samples = make();
  if (samples.empty()) return nullptr;
  AudioClipRef clip = AudioClip::Create(name, samples, 1, kGeneratedSampleRate);
  if (clip)
    ContentCache::Store("sound", key,
                        std::span(reinterpret_cast<const std::uint8_t*>(clip->data().data()),
                                  clip->data().size() * sizeof(std::int16_t)));
  return clip;
}

// From the content cache when a run before made it with this very code, else made and stored.
// A kept clip is read when it is first played, not at the start: a scene names some hundred and
// fifty sounds, megabytes of samples, and a start plays a few. `make` is kept for that read,
// which makes the clip again should its entry have been damaged in between. The key hashes the
// name, the rate and the generating code itself (its sources' hash).
AudioClipRef CachedClip(const std::string& name, std::function<std::vector<float>()> make) {
  std::uint64_t key = ContentCache::Hash(THORNVALE_CONTENT_GENERATOR);
  key = ContentCache::Hash("sound pcm16 mono " + std::to_string(kGeneratedSampleRate) + " " + name, key);
  std::uint64_t size = 0;
  if (ContentCache::Peek("sound", key, size) && size > 0 && size % sizeof(std::int16_t) == 0) {
    return AudioClip::CreateDeferred(name, size / sizeof(std::int16_t), 1, kGeneratedSampleRate,
                                     [name, key, size, make = std::move(make)] {
                                       std::vector<std::uint8_t> bytes;
                                       std::vector<std::int16_t> pcm;
                                       if (ContentCache::Load("sound", key, bytes) && bytes.size() == size) {
                                         pcm.resize(bytes.size() / sizeof(std::int16_t));
                                         std::memcpy(pcm.data(), bytes.data(), bytes.size());
                                       } else if (AudioClipRef made = MakeAndStore(name, key, make)) {
                                         pcm = made->data();
                                       }
                                       return pcm;
                                     });
  }
  return MakeAndStore(name, key, make);
}

std::map<std::string, AudioClipRef>& Clips() {
  static std::map<std::string, AudioClipRef> clips;
  return clips;
}
}  // namespace

AudioClipRef GeneratedClip(const std::string& name) {
  return GeneratedClip(name, [name] { return MakeSamples(name); });
}

AudioClipRef GeneratedClip(const std::string& name, const std::function<std::vector<float>()>& make) {
  auto& clips = Clips();
  if (auto it = clips.find(name); it != clips.end()) return it->second;
  AudioClipRef clip = CachedClip(name, make);
  if (!clip) return nullptr;
  clips[name] = clip;
  return clip;
}

}  // namespace Thornvale::Content
