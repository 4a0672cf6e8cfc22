#include "player/movement/mouse_look.h"

#include <algorithm>

#include "core/game_controller.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/time/time.h"
#include "player/movement/input_manager.h"
#include "player/movement/player_input_handler.h"

namespace Thornvale {

namespace {
// Frame times below this count as this much, so smoothing never divides by zero and a paused
// (slowed) game does not make the view lag.
constexpr float kMinLookFrameTime = 0.001f;
// The pause slows time a hundredfold; anything this slow counts as paused.
constexpr float kPausedTimeScaleBelow = 0.5f;
}  // namespace

// Under the top eighth of the screen, where the level's task line sits: at the very top the
// button covered the task line whenever the cursor was free (paused, a panel open).
Rect MouseLook::LockButtonRect() { return Rect{Screen::width() * 0.5f - 128.f, Screen::height() * 0.125f, 256.f, 24.f}; }

bool MouseLook::lockButtonShown() const {
  // A paused game has its own panel (and Resume locks the cursor again): the button would only
  // cover its title.
  return m_ShowLockButton && isActiveAndEnabled() && Cursor::lockState() != CursorLockMode::Locked && !m_InventoryIsOpen &&
         Time::timeScale() >= kPausedTimeScaleBelow;
}

void MouseLook::Start() {
  if (!m_LookRoot) {
    Log::Error("Assign the look root in the inspector!", this);
    SetEnabled(false);
    return;
  }
  Vector3 e = m_LookRoot->localEulerAngles();
  m_LookAngles = {Mathf::DeltaAngle(0, e.x), m_PlayerRoot ? m_PlayerRoot->localEulerAngles().y : 0.f};
  PlayerControlHooks::InventoryStateChanged.Add(Callback<void()>(this, &MouseLook::OnChanged_InventoryState));
  SetCursorLocked(true);
}

void MouseLook::OnDestroy() {
  PlayerControlHooks::InventoryStateChanged.RemoveLast(Callback<void()>(this, &MouseLook::OnChanged_InventoryState).key());
  if (GameObject* button = m_LockButton.get()) button->scene()->Destroy(button);
}

void MouseLook::OnDisable() { ShowLockButton(false); }

void MouseLook::SetCursorLocked(bool locked) {
  Cursor::SetLockState(locked ? CursorLockMode::Locked : CursorLockMode::None);
  Cursor::SetVisible(!locked);
}

void MouseLook::OnChanged_InventoryState() {
  const bool wasOpen = m_InventoryIsOpen;
  m_InventoryIsOpen = PlayerControlHooks::IsInventoryOpen();
  if (wasOpen && !m_InventoryIsOpen) m_InventoryClosedFrame = Time::frameCount();
  SetCursorLocked(!m_InventoryIsOpen);
}

void MouseLook::Update() {
  PlayerEventHandler* p = Player();
  if (!p || !m_LookRoot) return;
  bool locked = Cursor::lockState() == CursorLockMode::Locked;
  if (!p->ViewLocked.Get() && locked && !p->Sleep.Active && p->Health.Get() > 0) LookAround();
  p->ViewLocked.Set(locked ? p->SelectBuildable.Active : true);
  p->LookDirection.Set(m_LookRoot->forward());

  // While the inventory is open (or in the frame it closed) Esc belongs to the inventory.
  const bool escFreesCursor = !m_InventoryIsOpen && m_InventoryClosedFrame != Time::frameCount();
  if (m_ShowLockButton && m_CanUnlock && escFreesCursor && Input::GetKeyDown(KeyCode::Escape)) SetCursorLocked(false);
  ShowLockButton(lockButtonShown());
}

void MouseLook::ShowLockButton(bool shown) {
  GameObject* button = m_LockButton.get();
  if (!button && shown) button = BuildLockButton();
  if (!button) return;
  if (button->activeSelf() != shown) button->SetActive(shown);
  if (!shown) return;
  // Centred at the top of the screen, whatever its size is now.
  Rect r = LockButtonRect();
  if (Transform* t = button->transform(); t->childCount() > 0)
    RectTransform::Of(t->GetChild(0)->gameObject())->SetAnchoredPosition({r.x, -r.y});
}

GameObject* MouseLook::BuildLockButton() {
  Scene* s = gameObject()->scene();
  s->BeginBuild();
  GameObject* root = s->CreateGameObject("Cursor Lock");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  canvas->sortingOrder = 1000;

  GameObject* go = s->CreateGameObject(kLockButtonLabel, root->transform());
  Rect r = LockButtonRect();
  RectTransform* rt = RectTransform::Of(go);
  rt->SetAnchors({0, 1}, {0, 1});
  rt->SetPivot({0, 1});
  rt->SetAnchoredPosition({r.x, -r.y});
  rt->SetSizeDelta({r.width, r.height});
  go->AddComponent<Image>();
  auto* button = go->AddComponent<Button>();
  // The button tints its picture by state: dark grey at rest, lighter under the pointer.
  button->colors.normalColor = Color{0.25f, 0.27f, 0.3f, 0.9f};
  button->colors.highlightedColor = button->colors.selectedColor = Color{0.36f, 0.38f, 0.42f, 0.95f};
  button->colors.pressedColor = Color{0.18f, 0.19f, 0.21f, 1};
  button->onClick.AddListener([look = Ref<MouseLook>(this)] {
    if (MouseLook* self = look.get()) {
      self->SetCursorLocked(true);
      self->ShowLockButton(false);
    }
  });
  GameObject* label = s->CreateGameObject("Text", go->transform());
  RectTransform::Of(label)->StretchToParent();
  auto* text = label->AddComponent<Text>();
  text->SetText(kLockButtonLabel);
  text->fontSize = 16;
  text->alignment = TextAnchor::MiddleCenter;
  text->richText = false;
  s->EndBuild();
  m_LockButton.Reset(root);
  return root;
}

void MouseLook::LookAround() {
  if (m_LastLookFrame == Time::frameCount()) return;
  m_LastLookFrame = Time::frameCount();
  PlayerEventHandler* p = Player();

  auto* input = GameController::GetInputManager<InputSystem::InputManager>();
  Vector2 sample = input ? Vector2{input->GetAxisRaw("Mouse Y"), input->GetAxisRaw("Mouse X")}
                         : Vector2{Input::GetAxisRaw("Mouse Y"), Input::GetAxisRaw("Mouse X")};
  m_SmoothBuffer.insert(m_SmoothBuffer.begin(), sample);  // newest first
  size_t steps = static_cast<size_t>(std::clamp(m_SmoothSteps, 1, 20));
  if (m_SmoothBuffer.size() > steps) m_SmoothBuffer.resize(steps);
  float weight = Mathf::Clamp01(m_SmoothWeight);

  float frameScale = std::max(Time::unscaledDeltaTime(), kMinLookFrameTime) * 60.f;
  Vector2 sum;
  float w = 1, total = 0;
  for (const Vector2& s : m_SmoothBuffer) {
    sum += s * w;
    total += w;
    w *= weight / frameScale;
  }
  m_CurrentMouseLook = total > 0 ? sum / total : Vector2{};

  float pitch = m_LookAngles.x + (m_Invert ? 1.f : -1.f) * m_CurrentMouseLook.x * m_Sensitivity;
  float yaw = m_LookAngles.y + m_CurrentMouseLook.y * m_Sensitivity;
  if (pitch > 360) pitch -= 360;
  if (pitch < -360) pitch += 360;
  pitch = Mathf::Clamp(pitch, m_DefaultLookLimits.x, m_DefaultLookLimits.y);
  m_LookAngles = {pitch, yaw};

  float t = Mathf::Clamp01(Time::deltaTime() * m_RollSpeed);
  m_CurrentRollAngle = Mathf::Lerp(m_CurrentRollAngle, p->LookInput.Get().x * m_RollAngle, t);

  m_LookRoot->SetLocalEulerAngles({pitch, 0, m_CurrentRollAngle});
  if (m_PlayerRoot) m_PlayerRoot->SetLocalEulerAngles({0, yaw, 0});
}

}  // namespace Thornvale
