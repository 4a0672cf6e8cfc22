#include "game/scenes/death_and_revive.h"

#include "core/player_event_handler.h"
#include "game/content/sounds.h"
#include "inventory/hotbar.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/physics/character_controller.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/movement/cc_driven_controller.h"
#include "player/movement/mouse_look.h"
#include "player/lifecycle/player_death_handler.h"
#include "player/movement/player_input_handler.h"
#include "player/lifecycle/revive_timer.h"
#include "progression/level_flow_hooks.h"

namespace Thornvale {
namespace {

constexpr const char* kTitle = "You died";
constexpr const char* kHint = "Nothing you carried is lost. Watch a video to get up at once, or wait.";
constexpr const char* kNoVideo = "No video is available right now - you will get up in a moment.";
constexpr const char* kGettingUp = "Getting up...";
// Seconds he lies before being moved to his respawn point, and again before getting up there:
// after the countdown, and (much shorter) after a watched video.
constexpr float kLyingSeconds = 3;
constexpr float kGetUpAfterVideoSeconds = 0.5f;
constexpr Color kLabel{0.96f, 0.9f, 0.86f, 1};
// The revive button's label once the video is no longer offered: greyed with the button, so it
// does not read as an offer beside "Getting up...".
constexpr Color kLabelOff{0.62f, 0.62f, 0.62f, 0.55f};

Text* Line(Transform* parent, const char* name, const std::string& text, float size, Vector2 at, Vector2 box) {
  GameObject* go = parent->scene()->CreateGameObject(name, parent);
  RectTransform::Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, at, box);
  Text* label = go->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = size;
  label->alignment = TextAnchor::MiddleCenter;
  label->richText = false;
  label->color = kLabel;
  return label;
}

struct RevivePanel {
  GameObject* root = nullptr;
  ReviveTimer* timer = nullptr;
  Button* revive = nullptr;
  Text* reviveLabel = nullptr;
  Text* status = nullptr;
};

RevivePanel BuildRevivePanel(Transform* canvas) {
  RevivePanel panel;
  Scene* s = canvas->scene();
  panel.root = s->CreateGameObject("Revive Panel", canvas);
  panel.root->SetActive(false);
  RectTransform::Of(panel.root)->StretchToParent();
  Image* shade = panel.root->AddComponent<Image>();
  shade->color = Color{0.22f, 0.02f, 0.02f, 0.72f};
  shade->raycastTarget = true;  // nothing under it can be clicked while dead
  Transform* root = panel.root->transform();
  Line(root, "Title", kTitle, 96, {0, 170}, {1100, 130});
  Text* count = Line(root, "Counter", std::to_string(ReviveTimer::kStart), 72, {0, 50}, {300, 100});
  panel.status = Line(root, "Hint", kHint, 30, {0, -40}, {1200, 50});

  GameObject* button = s->CreateGameObject("Revive", root);
  RectTransform::Place(button, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -150}, {420, 96});
  Image* back = button->AddComponent<Image>();
  back->color = Color::white();
  panel.revive = button->AddComponent<Button>();
  panel.revive->targetGraphic = back;
  panel.revive->colors.normalColor = Color{0.22f, 0.42f, 0.24f, 1};
  panel.revive->colors.highlightedColor = panel.revive->colors.selectedColor = Color{0.3f, 0.55f, 0.32f, 1};
  panel.revive->colors.pressedColor = Color{0.15f, 0.3f, 0.17f, 1};
  panel.revive->colors.disabledColor = Color{0.3f, 0.3f, 0.3f, 0.8f};
  panel.reviveLabel = Line(button->transform(), "Text", "Revive (watch a video)", 34, {0, 0}, {420, 96});

  panel.timer = panel.root->AddComponent<ReviveTimer>();
  panel.timer->Revive_Button = panel.revive;
  panel.timer->rewardText = count;
  return panel;
}

}  // namespace

PlayerDeathHandler* BuildDeathAndRevive(Scene& scene, const PlayerParts& player, Transform* canvas, Vector3 spawnPoint) {
  GameObject* spawn = scene.CreateGameObject("Spawn Point");
  spawn->SetTag(PlayerDeathHandler::kSpawnPointTag);
  spawn->transform()->SetPosition(spawnPoint);

  auto* death = player.root->AddComponent<PlayerDeathHandler>();
  death->m_Camera = player.worldCamera;
  death->m_AudioSource = player.root->AddComponent<AudioSource>();
  death->m_DeathAudio = SoundPlayer({Content::GeneratedClip("flesh_hit_1"), Content::GeneratedClip("flesh_hit_2")});
  // The body lies still: no walking, looking, attacking, choosing from the hotbar, no held item.
  death->m_BehavioursToDisable = {Ref<Component>(player.input), Ref<Component>(player.look),
                                  Ref<Component>(player.movement)};
  if (Hotbar* hotbar = scene.FindObjectOfType<Hotbar>(true)) death->m_BehavioursToDisable.emplace_back(hotbar);
  if (Transform* rig = player.root->transform()->FindDeep("FP Rig")) death->m_ObjectsToDisable.emplace_back(rig->gameObject());
  death->m_CollidersToDisable = {Ref<Collider>(player.controller)};
  // The revive panel decides when he gets up; once he does, lying a few seconds is enough.
  death->m_AutoRespawn = false;
  death->m_RespawnDuration = kLyingSeconds;
  death->m_RespawnBlockTime = kLyingSeconds;

  RevivePanel panel = BuildRevivePanel(canvas);
  Ref<PlayerDeathHandler> handler(death);
  Ref<GameObject> root(panel.root);
  Ref<Text> status(panel.status);
  Ref<Text> label(panel.reviveLabel);
  death->onDeath.AddListener(Callback<void()>(death, [root, status, label] {
    if (status) status->SetText(kHint);
    if (label) label->color = kLabel;
    if (!root) return;
    // Over everything else on the canvas, the level's lines included.
    root->transform()->SetAsLastSibling();
    root->SetActive(true);
    // The revive button needs the pointer: the look that held the cursor is off while dead.
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
  }));
  player.hub->Respawn.AddListener(Callback<void()>(death, [root] {
    if (root) root->SetActive(false);
    Cursor::SetLockState(CursorLockMode::Locked);
    Cursor::SetVisible(false);
  }));
  // Until an advertisement service answers, no video is available; the countdown then gets him
  // up all the same, so nobody stays dead for want of a video.
  Ref<ReviveTimer> timer(panel.timer);
  panel.revive->onClick.AddListener([handler, status, timer, label] {
    // A watched video gets him up now: the countdown stops and the panel says so, rather than
    // counting on as if nothing had been paid for.
    auto revive = [handler, status, timer, label](bool watched) {
      if (!watched) return;
      if (timer) timer->Stop();
      if (status) status->SetText(kGettingUp);
      if (label) label->color = kLabelOff;
      if (!handler) return;
      // "At once": the seconds of lying that follow the countdown are what the video paid for.
      handler->m_RespawnDuration = handler->m_RespawnBlockTime = kGetUpAfterVideoSeconds;
      handler->Respwan();
    };
    const bool offered = LevelFlowHooks::ShowRewardedVideo && LevelFlowHooks::ShowRewardedVideo(revive);
    if (!offered && status) status->SetText(kNoVideo);
  });
  panel.timer->onCountdownOver = [handler, status, label] {
    // At nought the video is no longer offered (its button is off): the whole button shows it.
    if (status) status->SetText(kGettingUp);
    if (label) label->color = kLabelOff;
    if (!handler) return;
    handler->m_RespawnDuration = handler->m_RespawnBlockTime = kLyingSeconds;
    handler->Respwan();
  };

  // The inventory's on-screen buttons do not open it for the dead either.
  auto inner = PlayerControlHooks::TryChangeInventory;
  PlayerControlHooks::TryChangeInventory = [inner, handler](bool open) {
    if (open && handler && handler->IsDead()) return false;
    return inner && inner(open);
  };
  return death;
}

}  // namespace Thornvale
