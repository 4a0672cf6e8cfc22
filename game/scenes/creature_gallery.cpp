#include "game/scenes/creature_gallery.h"

#include <string>
#include <vector>

#include "core/game_save.h"
#include "core/player_event_handler.h"
#include "game/content/creature_models.h"
#include "game/scenes/gameplay.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/render/terrain.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"
#include "player/movement/mouse_look.h"
#include "progression/level_model_handler.h"

namespace Thornvale {

namespace {

constexpr int kSteps = static_cast<int>(std::size(kGalleryStepSeconds));

float CycleSeconds() {
  float total = 0;
  for (float s : kGalleryStepSeconds) total += s;
  return total;
}

// Plays the gallery's cycle on one creature's animator and gives it a voice for each step.
class GalleryCycle : public Component, public AnimationEventReceiver {
 public:
  Ref<Animator> m_Animator;
  Ref<AudioSource> m_Voice;
  std::string m_Kind;
  float m_Time = 0;

  void Start() override {
    BindAnimationEvent("PlayAttackSounds", [this](const AnimationEvent&) { Say("attack"); });
    BindAnimationEvent("OnAnimationDamage", [](const AnimationEvent&) {});  // nothing to hurt here
    for (const char* list : {"idle", "scream", "attack", "hurt", "death"}) m_Sounds.push_back(Content::CreatureSounds(m_Kind, list));
  }

  void Update() override {
    Animator* animator = m_Animator.get();
    if (!animator) return;
    m_Time += Time::deltaTime();
    float t = m_Time - static_cast<float>(static_cast<int>(m_Time / CycleSeconds())) * CycleSeconds();
    int step = 0;
    while (step < kSteps - 1 && t >= kGalleryStepSeconds[step]) t -= kGalleryStepSeconds[step++];
    if (step == m_Step) return;
    m_Step = step;
    Enter(*animator, step);
  }

 private:
  void Enter(Animator& animator, int step) {
    animator.SetBool("Walk", step == 1);
    animator.SetBool("Run", step == 2);
    animator.SetBool("Eat", step == 3);
    switch (step) {
      case 0:
        // Up again after lying dead: the gallery's only way out of the death state.
        if (animator.GetCurrentAnimatorStateInfo(0).name == "Death") animator.Play("Idle", 0);
        Say("idle");
        break;
      case 2: Say("scream"); break;
      case 4: animator.SetTrigger("Attack"); break;
      case 5:
        animator.SetLayerWeight(1, 0.5f);
        animator.SetTrigger("Get Hit");
        Say("hurt");
        break;
      case 6:
        animator.SetTrigger("Die");
        Say("death");
        break;
      default: break;
    }
  }

  void Say(std::string_view list) {
    static constexpr std::string_view kLists[] = {"idle", "scream", "attack", "hurt", "death"};
    AudioSource* voice = m_Voice.get();
    if (!voice) return;
    for (size_t i = 0; i < std::size(kLists); ++i)
      if (kLists[i] == list && i < m_Sounds.size() && !m_Sounds[i].empty())
        voice->PlayOneShot(m_Sounds[i][static_cast<size_t>(m_Said++) % m_Sounds[i].size()]);
  }

  std::vector<std::vector<AudioClipRef>> m_Sounds;
  int m_Step = -1;
  int m_Said = 0;
};

}  // namespace

void AddGalleryCycle(GameObject& creature, std::string_view kind, float offset) {
  auto* voice = creature.AddComponent<AudioSource>();
  voice->SetSpatialBlend(1);
  auto* cycle = creature.AddComponent<GalleryCycle>();
  cycle->m_Kind = std::string(kind);
  cycle->m_Animator = creature.GetComponent<Animator>();
  cycle->m_Voice = voice;
  cycle->m_Time = offset;
}

void BuildCreatureGalleryScene(Scene& scene) {
  BuildGameplayScene(scene);
  auto* terrain = scene.FindObjectOfType<Terrain>();
  GameObject* player = scene.FindWithTag("Player");
  if (!terrain || !player) return;
  // A place to look, never a game to keep: nothing here is saved, so a saved game keeps its
  // player where he was.
  if (GameObject* saves = scene.Find("Save Triggers")) scene.Destroy(saves);
  if (auto* hub = player->GetComponent<PlayerEventHandler>()) GameSave::Writers().RemoveListener(hub, &PlayerEventHandler::WritePosition);

  const Vector3 origin = terrain->transform()->position();
  auto ground = [&](Vector3 at) {
    at.y = terrain->SampleHeight(at) + origin.y;
    return at;
  };
  // Behind the start, looking away from the camp, so its stations stay out of the picture.
  Vector3 start = player->transform()->position();
  for (LevelModel_Handler* level : scene.FindObjectsOfType<LevelModel_Handler>(true))
    if (Transform* spawn = level->spawnPos.get()) start = spawn->position();
  const Vector3 at = ground(start + Vector3{0, 0, -10});
  const Quaternion facing = Quaternion::Euler(0, 180, 0);
  player->transform()->SetPositionAndRotation(at, facing);
  // Looking a little down, at the creatures rather than the horizon (the look starts from its root).
  if (auto* look = player->GetComponentInChildren<MouseLook>(true))
    if (Transform* root = look->m_LookRoot.get()) root->SetLocalRotation(Quaternion::Euler(12, 0, 0));
  for (LevelModel_Handler* level : scene.FindObjectsOfType<LevelModel_Handler>(true))
    if (Transform* spawn = level->spawnPos.get()) spawn->SetPositionAndRotation(at, facing);

  // Side by side across the view, turned three quarters so legs and faces both show; the pines
  // around them are cleared so nothing stands in front or close behind.
  const Vector3 forward = facing * Vector3::forward(), right = facing * Vector3::right();
  const Vector3 centre = at + forward * 5.5f;
  if (const std::shared_ptr<TerrainData>& data = terrain->terrainData) {
    std::vector<TreeInstance> trees = data->treeInstances();
    std::erase_if(trees, [&](const TreeInstance& tree) {
      const Vector3 p = origin + Vector3::Scale(tree.position, data->size());
      return Vector2(p.x - centre.x, p.z - centre.z).magnitude() < 12;
    });
    data->SetTreeInstances(std::move(trees));
  }
  float x = -2.4f;
  for (std::string_view kind : Content::kCreatureKinds) {
    GameObject* creature = scene.CreateGameObject("Gallery " + std::string(kind));
    creature->transform()->SetPositionAndRotation(ground(centre + right * x),
                                                  facing * Quaternion::Euler(0, -125, 0));
    Content::BuildCreatureVisual(*creature, kind);
    AddGalleryCycle(*creature, kind);
    x += 2.4f;
  }
}

void RegisterCreatureGalleryScene() { SceneManager::Register({"creature-gallery", -1, BuildCreatureGalleryScene}); }

}  // namespace Thornvale
