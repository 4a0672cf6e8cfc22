/*
 * Turns the player's health reaching zero into a death state and a Respawn message back into play.
 * Awake subscribes to both on the player's event handler, and m_Dead lets each change happen once
 * until the other follows. BuildPanel is separate: it makes the panel, which is shown and hidden
 * only through m_Panel.
 */
#include "player/death_screen.h"

#include "core/player_event_handler.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Thornvale {

void DeathScreen::Awake() {
  if (PlayerEventHandler* p = Player()) {
    p->Health.AddChangeListener(this, &DeathScreen::OnChanged_Health);
    p->Respawn.AddListener(this, &DeathScreen::On_Respawn);
  }
  if (GameObject* panel = m_Panel.get()) panel->SetActive(false);
}

void DeathScreen::OnChanged_Health() {
  PlayerEventHandler* p = Player();
  if (!p || m_Dead || p->Health.Get() != 0) return;
  // Set before anything else is called, so a further health change raised by the steps below
  // cannot start a second death.
  m_Dead = true;
  SetControls(false);
  // Whatever was held down stays where it is: nothing keeps walking, running or aiming.
  p->MovementInput.Set(Vector2{});
  p->LookInput.Set(Vector2{});
  p->InteractContinuously.Set(false);
  for (Activity* a : {&p->Run, &p->Crouch, &p->Jump, &p->Aim}) a->ForceStop();
  if (GameObject* panel = m_Panel.get()) panel->SetActive(true);
  // Sent last, so its listeners find the controls off and the panel already up.
  p->Death.Send();
}

void DeathScreen::On_Respawn() {
  // A Respawn while alive is ignored, so it does not switch on controls that were disabled for
  // other reasons.
  if (!m_Dead) return;
  m_Dead = false;
  SetControls(true);
  if (GameObject* panel = m_Panel.get()) panel->SetActive(false);
}

void DeathScreen::SetControls(bool on) {
  for (const Ref<Component>& c : m_BehavioursToDisable)
    if (Component* component = c.get()) component->SetEnabled(on);
}

GameObject* DeathScreen::BuildPanel(Transform* canvas) {
  Scene* s = canvas->scene();
  GameObject* panel = s->CreateGameObject("Death Panel", canvas);
  RectTransform::Of(panel)->StretchToParent();
  Image* shade = panel->AddComponent<Image>();
  shade->color = Color{0.22f, 0.02f, 0.02f, 0.72f};
  // Takes the pointer, so nothing under it can be clicked while dead.
  shade->raycastTarget = true;

  auto line = [&](const char* name, const char* text, float size, float y, float height) {
    GameObject* go = s->CreateGameObject(name, panel->transform());
    RectTransform::Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {1100, height});
    Text* label = go->AddComponent<Text>();
    label->SetText(text);
    label->fontSize = size;
    label->alignment = TextAnchor::MiddleCenter;
    label->richText = false;
    label->raycastTarget = false;
    return label;
  };
  // Offsets are from the centre: the title spans -5 to 125 and the hint -75 to -25, which leaves
  // 20 units between them.
  line("Title", kTitle, 96, 60, 130)->color = Color{0.95f, 0.85f, 0.8f, 1};
  line("Hint", kHint, 30, -50, 50)->color = Color{0.95f, 0.9f, 0.88f, 0.9f};
  panel->SetActive(false);
  return panel;
}

}  // namespace Thornvale
