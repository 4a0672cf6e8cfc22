/*
 * Builds the campfire, furnace, anvil, storage box and loot crate in code, with no model files.
 * Each template function hands MakeTemplate a builder that merges coloured primitives into meshes,
 * hangs them on child objects, and puts the collider, the station or loot component and an audio
 * source on the root. The builders then store the fire, light, sound and lid in the component's
 * fields, so a component has to be added before the helper that fills it or listens to it. Creaks
 * and clangs come from StationClip, which looks in memory, then in the content cache, and
 * synthesises last.
 */
#include "game/content/station_models.h"

#include <cmath>
#include <cstring>
#include <map>

#include "game/content/item_models.h"
#include "game/content/meshes.h"
#include "game/content/sounds.h"
#include "items/item_to_generate.h"
#include "platform/data/content_cache.h"
#include "platform/audio/audio_source.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "stations/anvil.h"
#include "stations/firelight.h"
#include "stations/loot_object.h"
#include "stations/smelting_station.h"

namespace Thornvale::Content {

namespace {

const Color kStone{0.5f, 0.49f, 0.46f}, kDarkStone{0.33f, 0.32f, 0.3f}, kWood{0.55f, 0.37f, 0.2f};
const Color kDarkWood{0.34f, 0.22f, 0.12f}, kIron{0.3f, 0.31f, 0.33f}, kSoot{0.07f, 0.06f, 0.06f};
const Color kCrate{0.33f, 0.4f, 0.25f}, kBand{0.55f, 0.55f, 0.5f};

// Gathers the parts of a model into one mesh, so a station's many blocks and rocks are shown by a
// single renderer. The fixed seed gives the rocks the same shapes on each build.
struct Model {
  std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>("Station");
  Random random{11};
  void Block(Vector3 centre, Vector3 size, Color c, Vector3 euler = {}) {
    Merge(*mesh, *Box("part", size, c), centre, Quaternion::Euler(euler));
  }
  // The cylinder stands along the up axis from its base, so it is turned from up onto the
  // direction of b and then moved to a. The two ends must differ, because the direction is d
  // divided by its length.
  void Rod(Vector3 a, Vector3 b, float r, Color c, int sides = 8) {
    Vector3 d = b - a;
    float len = d.magnitude();
    Merge(*mesh, *Cylinder("part", r, r, len, sides, c, c * 0.9f), a, Quaternion::FromToRotation(Vector3::up(), d / len));
  }
  void Rock(Vector3 centre, float r, Color c) { Merge(*mesh, *Blob("part", r, 6, 9, 0.18f, 0.7f, c, random), centre); }
};

// The child keeps its parent's origin, so mesh coordinates are the parent's local coordinates.
// Glowing meshes cast no shadow, since a flame would otherwise block the light placed beside it.
GameObject* Show(GameObject& parent, const char* name, const std::shared_ptr<Mesh>& mesh, bool glow = false) {
  GameObject* go = parent.scene()->CreateGameObject(name, parent.transform());
  go->AddComponent<MeshFilter>()->sharedMesh = mesh;
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(glow ? ItemGlowMaterial() : ItemMaterial());
  if (glow) r->shadowCastingMode = ShadowCastingMode::Off;
  return go;
}

// The collider goes on the root beside the station component, not on the child that carries the
// mesh.
BoxCollider* Solid(GameObject& root, Vector3 centre, Vector3 size) {
  auto* box = root.AddComponent<BoxCollider>();
  box->SetCenter(centre);
  box->SetSize(size);
  return box;
}

// Neither particle system plays on awake, so a newly built station shows no fire. Only the flame
// system is returned; the smoke is its child and is reached through it.
ParticleSystem* Flames(GameObject& parent, Vector3 at, float radius, float size) {
  GameObject* go = parent.scene()->CreateGameObject("Fire", parent.transform());
  go->transform()->SetLocalPosition(at);
  go->transform()->SetLocalRotation(Quaternion::Euler(-90, 0, 0));  // emit upwards
  auto* fire = go->AddComponent<ParticleSystem>();
  fire->playOnAwake = false;
  fire->startColor = Color{1, 0.7f, 0.25f, 1};
  fire->endColor = Color{0.9f, 0.15f, 0.03f, 0};
  fire->startLifetime = 0.55f;
  fire->startSpeed = 1.1f;
  fire->startSize = size;
  fire->endSizeFactor = 0.3f;
  fire->rateOverTime = 45;
  fire->shapeAngle = 12;
  fire->shapeRadius = radius;
  fire->additive = true;
  // Smoke rises from the flames and spreads as it goes.
  GameObject* smokeGo = parent.scene()->CreateGameObject("Smoke", go->transform());
  // The parent is turned by -90 degrees about X, so its local Z points up: this puts the smoke 0.3
  // above the base of the flames.
  smokeGo->transform()->SetLocalPosition({0, 0, 0.3f});
  auto* smoke = smokeGo->AddComponent<ParticleSystem>();
  smoke->playOnAwake = false;
  smoke->startColor = Color{0.35f, 0.34f, 0.33f, 0.45f};
  smoke->endColor = Color{0.5f, 0.5f, 0.5f, 0};
  smoke->startLifetime = 3.5f;
  smoke->startSpeed = 0.7f;
  smoke->startSize = size * 1.2f;
  smoke->endSizeFactor = 4;
  smoke->rateOverTime = 7;
  smoke->shapeAngle = 18;
  smoke->shapeRadius = radius * 0.6f;
  return fire;
}

// The fire's light, sound and effects on a station.
void FireParts(GameObject& root, SmeltingStation* station, Vector3 at, float radius, float size, float lightRange,
               const std::shared_ptr<Mesh>& flameMesh) {
  // Set first, and needed by the caller afterwards: the furnace hangs its chimney smoke from
  // station->m_Fire.
  station->m_Fire.Reset(Flames(root, at, radius, size));
  GameObject* lightGo = root.scene()->CreateGameObject("Fire Light", root.transform());
  lightGo->transform()->SetLocalPosition(at + Vector3{0, 0.35f, 0});
  auto* light = lightGo->AddComponent<Light>();
  light->type = LightType::Point;
  light->color = Color{1, 0.6f, 0.28f, 1};
  light->range = lightRange;
  auto* flicker = lightGo->AddComponent<Firelight>();
  flicker->m_Light.Reset(light);
  station->m_FireLight.Reset(flicker);
  auto* source = root.AddComponent<AudioSource>();
  source->SetClip(GeneratedClip("fire"));
  source->SetLoop(true);
  // The loop starts silent; the station holds the source through m_FireSource and so can raise the
  // volume.
  source->SetVolume(0);
  source->SetSpatialBlend(1);
  source->SetMinDistance(1.5f);
  source->SetMaxDistance(20);
  station->m_FireSource.Reset(source);
  if (flameMesh) {
    GameObject* flames = Show(root, "Flames", flameMesh, true);
    // Hidden at first, to match the particles that do not play and the silent sound.
    flames->SetActive(false);
    station->m_FlameObject.Reset(flames);
  }
}

// A pale core at 0.6 of the radius sits inside an orange outer flame, lowered by a fifth of the
// radius so that it stays near the base. The fixed seed repeats the same shape on each call.
std::shared_ptr<Mesh> FlameMesh(Vector3 at, float r) {
  auto mesh = std::make_shared<Mesh>("Flame");
  Random random{5};
  Merge(*mesh, *Blob("flame", r, 6, 8, 0.3f, 1.7f, Color(1, 0.5f, 0.1f), random), at);
  Merge(*mesh, *Blob("core", r * 0.6f, 6, 8, 0.2f, 1.6f, Color(1, 0.88f, 0.45f), random), at - Vector3{0, r * 0.2f, 0});
  return mesh;
}

// A box with a hinged lid: the lid's pivot sits on the back top edge so it swings open.
Transform* BoxWithLid(GameObject& root, Vector3 size, Color body, Color lid, Color band) {
  Model base;
  base.Block({0, size.y * 0.5f, 0}, size, body);
  // The bands are 0.01 larger than the body in height and depth, so they stand 0.005 proud of its
  // faces and do not flicker against them.
  for (float x : {-0.42f, 0.42f}) base.Block({x * size.x, size.y * 0.5f, 0}, {0.04f, size.y + 0.01f, size.z + 0.01f}, band);
  Show(root, "Body", base.mesh);
  GameObject* hinge = root.scene()->CreateGameObject("Lid", root.transform());
  hinge->transform()->SetLocalPosition({0, size.y, -size.z * 0.5f});
  Model cover;
  // Drawn forward from the hinge by half the depth, so turning the hinge swings the lid about its
  // back edge. At a depth of 0.6 it spans -0.01 to 0.61 from the hinge, which is -0.31 to 0.31 on
  // the root.
  cover.Block({0, 0.04f, size.z * 0.5f}, {size.x + 0.02f, 0.08f, size.z + 0.02f}, lid);
  cover.Block({0, -0.02f, size.z + 0.005f}, {0.08f, 0.1f, 0.03f}, band);
  Show(*hinge, "Cover", cover.mesh);
  // Covers the body and the closed lid: for a height of 0.55 the collider runs from 0 to 0.63, the
  // top of the lid. It belongs to the root, so it stays put while the lid swings.
  Solid(root, {0, size.y * 0.5f + 0.04f, 0}, size + Vector3{0.02f, 0.08f, 0.02f});
  return hinge->transform();
}

// The listener keeps a Ref and tests it when the event comes, rather than trusting a raw pointer.
// The clip is also asked for only then, so building a box synthesises no sound.
AudioSource* LidSounds(GameObject& root, LootObject* box) {
  auto* source = root.AddComponent<AudioSource>();
  source->SetSpatialBlend(1);
  source->SetMinDistance(1.5f);
  Ref<AudioSource> s(source);
  box->OnLoot.AddListener([s] {
    if (AudioSource* a = s.get()) a->PlayOneShot(StationClip("lid_open"), 0.8f);
  });
  return source;
}

}  // namespace

TemplateRef CampfireTemplate() {
  return MakeTemplate("Campfire", [](GameObject& root) {
    root.SetTag("Campfire");
    Model m;
    // Nine stones stand 40 degrees apart. Even ones are dark, so stones 8 and 0, which are
    // neighbours, are both dark.
    for (int i = 0; i < 9; ++i) {
      float a = i * Mathf::PI * 2 / 9;
      m.Rock({std::cos(a) * 0.55f, 0.08f, std::sin(a) * 0.55f}, 0.14f, i % 2 ? kStone : kDarkStone);
    }
    // Four logs lean in from a ring of radius 0.42 to one shared tip at height 0.42.
    for (int i = 0; i < 4; ++i) {
      float a = i * Mathf::PI / 2 + 0.4f;
      m.Rod({std::cos(a) * 0.42f, 0.03f, std::sin(a) * 0.42f}, {0, 0.42f, 0}, 0.05f, i % 2 ? kWood : kDarkWood);
    }
    m.Block({0, 0.02f, 0}, {0.6f, 0.03f, 0.6f}, kSoot);
    Show(root, "Model", m.mesh);
    Solid(root, {0, 0.25f, 0}, {1.3f, 0.5f, 1.3f});
    auto* station = root.AddComponent<SmeltingStation>();
    station->m_Type = SmeltingStationType::Campfire;
    station->StorageSave = true;
    FireParts(root, station, {0, 0.12f, 0}, 0.18f, 0.28f, 9, FlameMesh({0, 0.22f, 0}, 0.16f));
  });
}

TemplateRef FurnaceTemplate() {
  return MakeTemplate("Furnace", [](GameObject& root) {
    root.SetTag("Furnace");
    Model m;
    m.Block({0, 0.6f, 0}, {1.2f, 1.2f, 1.1f}, kStone);
    // Mortar lines at heights 0.15, 0.45, 0.75 and 1.05. The front face is at z 0.55 and the
    // strips begin at 0.551, just clear of it.
    for (int row = 0; row < 4; ++row)
      m.Block({0, 0.15f + row * 0.3f, 0.556f}, {1.21f, 0.02f, 0.01f}, kDarkStone);
    // The mouth reaches z 0.57, beyond the mortar lines at 0.561, so it hides the middle of the
    // line at 0.45.
    m.Block({0, 0.45f, 0.5f}, {0.56f, 0.42f, 0.14f}, kSoot);
    m.Block({0, 0.7f, 0.58f}, {0.7f, 0.08f, 0.08f}, kDarkStone);
    m.Block({0.3f, 1.55f, -0.25f}, {0.32f, 0.7f, 0.32f}, kDarkStone);
    Show(root, "Model", m.mesh);
    Solid(root, {0, 0.6f, 0}, {1.2f, 1.2f, 1.1f});
    auto* station = root.AddComponent<SmeltingStation>();
    station->m_Type = SmeltingStationType::Furnace;
    station->StorageSave = true;
    FireParts(root, station, {0, 0.3f, 0.45f}, 0.14f, 0.22f, 7, FlameMesh({0, 0.38f, 0.48f}, 0.13f));
    // The chimney smokes too.
    GameObject* chimney = root.scene()->CreateGameObject("Chimney", station->m_Fire->transform());
    // In the fire's turned frame, Z is up and Y points to the back. From the fire at {0, 0.3,
    // 0.45} this gives {0.3, 1.9, -0.25} on the root, the centre of the chimney's top. Moving the
    // fire moves this smoke too.
    chimney->transform()->SetLocalPosition({0.3f, 0.7f, 1.6f});
    auto* smoke = chimney->AddComponent<ParticleSystem>();
    smoke->playOnAwake = false;
    smoke->startColor = Color{0.3f, 0.3f, 0.3f, 0.5f};
    smoke->endColor = Color{0.55f, 0.55f, 0.55f, 0};
    smoke->startLifetime = 4;
    smoke->startSpeed = 0.8f;
    smoke->startSize = 0.3f;
    smoke->endSizeFactor = 4;
    smoke->rateOverTime = 6;
  });
}

TemplateRef AnvilTemplate() {
  return MakeTemplate("Anvil", [](GameObject& root) {
    root.SetTag("Anvil");
    Model m;
    m.Rod({0, 0, 0}, {0, 0.55f, 0}, 0.26f, kDarkWood, 12);
    m.Block({0, 0.62f, 0}, {0.3f, 0.14f, 0.22f}, kIron);
    m.Block({0, 0.74f, 0}, {0.16f, 0.1f, 0.14f}, kIron);
    m.Block({0, 0.84f, 0}, {0.6f, 0.12f, 0.24f}, kIron * 1.3f);
    // The horn tapers from 0.1 to 0.01 and is laid on its side, starting at x 0.3 where the top
    // block ends.
    Merge(*m.mesh, *Cylinder("horn", 0.1f, 0.01f, 0.3f, 8, kIron * 1.3f, kIron * 1.4f),
          {0.3f, 0.85f, 0}, Quaternion::FromToRotation(Vector3::up(), Vector3::right()));
    Show(root, "Model", m.mesh);
    Solid(root, {0, 0.45f, 0}, {0.9f, 0.9f, 0.55f});
    auto* anvil = root.AddComponent<Anvil>();
    anvil->StorageSave = true;
    auto* source = root.AddComponent<AudioSource>();
    source->SetSpatialBlend(1);
    source->SetMinDistance(1.5f);
    Ref<AudioSource> s(source);
    // Each step of a repair rings; the last one louder.
    anvil->RepairFinished.AddListener(Callback<void()>(anvil, [s] {
      if (AudioSource* a = s.get()) a->PlayOneShot(StationClip("anvil_clang"), 1);
    }));
    anvil->Repairing.AddStartListener(Callback<void()>(anvil, [s] {
      if (AudioSource* a = s.get()) a->PlayOneShot(StationClip("anvil_clang"), 0.6f);
    }));
  });
}

TemplateRef StorageBoxTemplate() {
  return MakeTemplate("Storage Box", [](GameObject& root) {
    root.SetTag("storageBox");
    Transform* lid = BoxWithLid(root, {1.0f, 0.55f, 0.6f}, kWood, kDarkWood, kIron);
    auto* box = root.AddComponent<LootObject>();
    // This is the hinge, not the visible cover mesh, so rotating it swings the lid about the back
    // edge.
    box->m_Cover = lid;
    box->StorageSave = true;
    box->RespawnAktif = false;
    LidSounds(root, box);
  });
}

TemplateRef LootCrateTemplate(const std::vector<ItemToGenerate>& loot) {
  // The loot is captured by value, so the builder does not depend on the caller's vector staying
  // alive.
  return MakeTemplate("Loot Crate", [loot](GameObject& root) {
    Transform* lid = BoxWithLid(root, {0.9f, 0.5f, 0.55f}, kCrate, kCrate * 0.85f, kBand);
    auto* crate = root.AddComponent<LootObject>();
    crate->m_Cover = lid;
    crate->m_InitialItems = loot;
    // At least 8 slots, and more when the loot needs them: 3 entries give 8, 12 entries give 12.
    crate->m_Capacity = std::max<int>(8, static_cast<int>(loot.size()));
    crate->m_OpenRotation = -80;  // the lid swings up and back over its hinge
    LidSounds(root, crate);
  });
}

// ---- sounds ----

namespace {

// Names other than "anvil_clang" get the creak, and those other than "lid_open" get its closing
// form. The seed depends only on the name's length, so a name yields the same samples each time.
std::vector<float> MakeStationSamples(const std::string& name) {
  const float rate = static_cast<float>(kGeneratedSampleRate);
  std::vector<float> s;
  Random random{name.size() * 7919u};
  if (name == "anvil_clang") {
    // Inharmonic partials of struck steel, each dying away at its own rate.
    const float partials[][3] = {{620, 1, 1.6f}, {1480, 0.6f, 2.4f}, {2360, 0.4f, 3.5f}, {3710, 0.25f, 5}};
    s.resize(static_cast<size_t>(rate * 1.2f));
    for (size_t i = 0; i < s.size(); ++i) {
      float t = static_cast<float>(i) / rate, v = 0;
      // The three numbers of a partial are its frequency in hertz, its level and its decay per
      // second, so the higher ones fade sooner.
      for (auto& p : partials) v += p[1] * std::exp(-t * p[2]) * std::sin(2 * Mathf::PI * p[0] * t);
      // A burst of noise fading over the first 4 ms, about 88 samples, gives the blow its attack.
      if (t < 0.004f) v += random.Range(-1.f, 1.f) * (1 - t / 0.004f);
      // The levels add up to 2.25 and the noise to at most 1 more, so 0.3 keeps the peak below 1
      // with no normalising step.
      s[i] = 0.3f * v;
    }
  } else {
    // A wooden creak: a rough, falling (opening) or rising (closing) buzz, then a knock.
    bool opening = name == "lid_open";
    s.resize(static_cast<size_t>(rate * 0.6f));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      float t = static_cast<float>(i) / rate;
      float f = opening ? 180 - t * 120 : 90 + t * 100;
      // Phase counts whole cycles and is summed step by step, so the wave stays continuous while
      // the pitch slides: from 180 to 126 Hz on opening, or 90 to 135 Hz on closing, by the time
      // the creak stops at 0.45 s.
      phase += f / rate;
      // A pulse that is on for the first 15% of each cycle makes the buzz; the knock takes over
      // once it is cut.
      float creak = (std::fmod(phase, 1.f) < 0.15f ? 1.f : 0.f) * std::exp(-t * 4) * (t < 0.45f ? 1.f : 0.f);
      float knock = t > 0.45f ? std::exp(-(t - 0.45f) * 60) * std::sin(2 * Mathf::PI * 140 * t) : 0;
      s[i] = 0.25f * creak * (0.7f + 0.3f * random.Range(-1.f, 1.f)) + 0.5f * knock;
    }
  }
  return s;
}

}  // namespace

// Cached like the other generated sounds: a door or a station is often first seen when the player
// picks or places one, and synthesising its creaks then would cost that frame.
AudioClipRef StationClip(const std::string& name) {
  static std::map<std::string, AudioClipRef> clips;
  // A reference into the map, so assigning to clip below also keeps it for later calls. A null
  // result leaves the entry empty and the next call tries again.
  auto& clip = clips[name];
  if (clip) return clip;
  std::uint64_t key = ContentCache::Hash(THORNVALE_CONTENT_GENERATOR);
  // The generator's hash, the rate and the name all feed the key, so changing one of them leaves
  // old entries unread. The "station sound" prefix keeps these keys apart from those of
  // GeneratedClip, which uses the same "sound" store.
  key = ContentCache::Hash("station sound pcm16 mono " + std::to_string(kGeneratedSampleRate) + " " + name, key);
  std::vector<std::uint8_t> bytes;
  // An empty entry, or one that is not whole 16-bit samples, is passed over, and the clip is made
  // and stored again. Unlike GeneratedClip, this reads the samples at once instead of at first
  // play.
  if (ContentCache::Load("sound", key, bytes) && !bytes.empty() && bytes.size() % sizeof(std::int16_t) == 0) {
    std::vector<std::int16_t> pcm(bytes.size() / sizeof(std::int16_t));
    std::memcpy(pcm.data(), bytes.data(), bytes.size());
    clip = AudioClip::CreatePcm16(name, std::move(pcm), 1, kGeneratedSampleRate);
    return clip;
  }
  clip = AudioClip::Create(name, MakeStationSamples(name), 1, kGeneratedSampleRate);
  // What is stored is the clip's own 16-bit data, not the float samples, so a later run can load
  // it without converting.
  if (clip)
    ContentCache::Store("sound", key,
                        std::span(reinterpret_cast<const std::uint8_t*>(clip->data().data()),
                                  clip->data().size() * sizeof(std::int16_t)));
  return clip;
}

}  // namespace Thornvale::Content
