#include "game/scenes/world_clock.h"

#include <algorithm>

#include "core/game_save.h"
#include "game/content/sleeping_places.h"
#include "game/content/sounds.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/character_controller.h"
#include "platform/prefs/prefs.h"
#include "platform/render/light.h"
#include "platform/render/terrain.h"
#include "platform/scene/scene.h"
#include "player/lifecycle/player_sleep_handler.h"
#include "player/movement/cc_driven_controller.h"
#include "player/movement/mouse_look.h"
#include "player/movement/player_input_handler.h"
#include "world/ambience_controller.h"
#include "world/time_of_day.h"

namespace Thornvale {
namespace {

// Normalised times of the day: 0 midnight, 0.25 six in the morning, 0.5 noon, 0.75 six at night.
constexpr float kDawn = 0.25f, kDusk = 0.75f;
constexpr const char* kTimeOfDayKey = "TimeOfDay";

void SetCurves(TimeOfDay& clock) {
  // The sun rises over the half hour around six and sets around eighteen, warm near the horizon.
  clock.m_SunIntensity = {{0, 0, 0, 0},           {kDawn - 0.035f, 0, 0, 0}, {kDawn - 0.01f, 0.25f},
                          {kDawn + 0.04f, 0.6f},  {0.35f, 1.1f, 0, 0},       {0.65f, 1.1f, 0, 0},
                          {kDusk - 0.04f, 0.6f},  {kDusk + 0.01f, 0.25f},    {kDusk + 0.035f, 0, 0, 0},
                          {1, 0, 0, 0}};
  clock.m_SunColor = {{kDawn, {1.0f, 0.55f, 0.30f, 1}}, {0.33f, {1.0f, 0.93f, 0.82f, 1}},
                      {0.67f, {1.0f, 0.93f, 0.82f, 1}}, {kDusk, {1.0f, 0.50f, 0.28f, 1}}};
  // Moonlight: enough to see the ground and the trees' shapes, too little to read a map by.
  clock.m_MoonIntensity = {{0, 0.38f, 0, 0},          {kDawn - 0.05f, 0.38f, 0, 0}, {kDawn - 0.02f, 0, 0, 0},
                           {kDusk + 0.02f, 0, 0, 0},  {kDusk + 0.05f, 0.38f, 0, 0}, {1, 0.38f, 0, 0}};
  clock.m_MoonColor = {{0, {0.55f, 0.62f, 0.90f, 1}}, {1, {0.55f, 0.62f, 0.90f, 1}}};
  clock.m_FogIntensity = {{0, 0.008f, 0, 0}, {kDawn - 0.02f, 0.008f, 0, 0}, {0.32f, 0.0045f, 0, 0},
                          {0.68f, 0.0045f, 0, 0}, {kDusk + 0.02f, 0.008f, 0, 0}, {1, 0.008f, 0, 0}};
  clock.m_FogColor = {{0.20f, {0.05f, 0.07f, 0.12f, 1}}, {kDawn, {0.78f, 0.62f, 0.52f, 1}},
                      {0.32f, {0.68f, 0.77f, 0.88f, 1}}, {0.68f, {0.68f, 0.77f, 0.88f, 1}},
                      {kDusk, {0.80f, 0.55f, 0.42f, 1}}, {0.80f, {0.05f, 0.07f, 0.12f, 1}}};
  clock.m_SkyboxBlend = {{0, 1, 0, 0},        {kDawn - 0.04f, 1, 0, 0}, {kDawn + 0.04f, 0, 0, 0},
                         {kDusk - 0.04f, 0, 0, 0}, {kDusk + 0.04f, 1, 0, 0}, {1, 1, 0, 0}};
  // Ambient light follows the sun but never drops below a fifth: a phone held in the dark still
  // shows the ground, only a light makes the night comfortable.
  clock.m_AmbientColor = {0.42f, 0.45f, 0.50f, 1};
  clock.m_MinAmbient = 0.22f;
}

void AddAmbience(Content::World& world, Scene& scene) {
  auto* ambience = world.ambience->AddComponent<AmbienceController>();
  for (AudioSource* source : world.ambience->GetComponents<AudioSource>())
    if (source->clip() && source->clip()->name() == "birds") ambience->m_DayAudioSrc = source;
  auto* crickets = world.ambience->AddComponent<AudioSource>();
  crickets->SetClip(Content::GeneratedClip("crickets"));
  crickets->SetLoop(true);
  crickets->SetVolume(0);
  crickets->SetSpatialBlend(0);
  crickets->SetPlayOnAwake(true);
  crickets->Play();
  ambience->m_NightAudioSrc = crickets;
  // Birds from dawn to dusk, crickets from dusk to dawn, crossing over in the half hour around each.
  ambience->m_DayVolCurve = {{kDawn - 0.02f, 0, 0, 0}, {kDawn + 0.03f, 0.26f, 0, 0}, {kDusk - 0.03f, 0.26f, 0, 0},
                             {kDusk + 0.02f, 0, 0, 0}};
  ambience->m_NightVolCurve = {{0, 0.3f, 0, 0}, {kDawn - 0.02f, 0.3f, 0, 0}, {kDawn + 0.03f, 0, 0, 0},
                               {kDusk - 0.03f, 0, 0, 0}, {kDusk + 0.02f, 0.3f, 0, 0}, {1, 0.3f, 0, 0}};
}

void PlaceOnGround(GameObject* go, Content::World& world, Vector3 at, float yaw) {
  at.y = world.terrain->SampleHeight(at) + world.terrain->transform()->position().y;
  go->transform()->SetPosition(at);
  go->transform()->SetRotation(Quaternion::Euler(0, yaw, 0));
}

}  // namespace

TimeOfDay* BuildWorldClock(Scene& scene, Content::World& world, PlayerParts& player) {
  GameObject* clockObject = scene.CreateGameObject("Time Of Day");
  clockObject->SetActive(false);  // wakes once its lights and curves are set
  auto* clock = clockObject->AddComponent<TimeOfDay>();
  clock->m_Sun = world.sun->GetComponent<Light>();
  clock->m_Moon = world.moon->GetComponent<Light>();
  clock->m_Skybox = world.sky;
  // A day lasts 24 minutes of play: long enough to get things done, short enough that night comes.
  clock->m_DayDuration = 1440;
  clock->m_CurrentHour = 8;
  SetCurves(*clock);
  // A continued game goes on at the time it was saved; --time overrides both.
  if (Prefs::GetInt("firstTime") == 1 && Prefs::HasKey(kTimeOfDayKey))
    clock->m_StartTime = std::clamp(Prefs::GetFloat(kTimeOfDayKey), 0.f, 1.f);
  if (g_StartHour) clock->m_StartTime = *g_StartHour / 24.f;
  GameSave::Writers().AddListener(Callback<void()>(clock, [clock] { Prefs::SetFloat(kTimeOfDayKey, clock->NormalizedTime()); }));
  clockObject->SetActive(true);

  AddAmbience(world, scene);

  auto* sleep = player.root->AddComponent<PlayerSleepHandler>();
  sleep->m_CollidersToDisable = {Ref<Collider>(player.controller)};
  sleep->m_BehavioursToDisable = {Ref<Component>(player.movement), Ref<Component>(player.input),
                                  Ref<Component>(player.look)};

  // A bag and a lantern just outside the ring of the camp, ahead and to the right, and a bed to
  // the left: a few steps from the start, clear of the stations.
  const Vector3 spawn = player.root->transform()->position();
  PlaceOnGround(scene.Instantiate(*Content::SleepingBagTemplate()), world, spawn + Vector3(4.0f, 0, 1.2f), 0);
  PlaceOnGround(scene.Instantiate(*Content::BedTemplate()), world, spawn + Vector3(-4.5f, 0, 2.5f), 0);
  PlaceOnGround(scene.Instantiate(*Content::LanternPostTemplate()), world, spawn + Vector3(3.2f, 0, 3.0f), 200);
  return clock;
}

}  // namespace Thornvale
