/*
 * Keeps the crosshair and the prompts in step with the player's state. Start subscribes to the
 * player's RaycastData and EquippedItem. A change of item only selects an index and hides the old
 * crosshair; Update then shows, colours and spreads the selected one frame by frame. The prompt
 * and the open button follow raycast changes instead, and both paths hide their output while the
 * inventory is open.
 */
#include "player/interaction/crosshair_manager.h"

#include "core/player_event_handler.h"
#include "core/raycast_data.h"
#include "platform/physics/collider.h"
#include "platform/text/format.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/interaction/door.h"
#include "player/vitals/hitbox.h"
#include "player/interaction/item_pickup.h"
#include "player/interaction/lamp.h"
#include "player/interaction/player_inventory.h"

namespace Thornvale {

// Positions grow rightwards and upwards, so a distance of 14 puts the upper bar at (0, 14) and the
// left one at (-14, 0). The value is stored even when bars are unassigned.
void DynamicCrosshair::SetDistance(float distance) {
  m_Distance = distance;
  if (m_Up) m_Up->SetAnchoredPosition({0, distance});
  if (m_Down) m_Down->SetAnchoredPosition({0, -distance});
  if (m_Left) m_Left->SetAnchoredPosition({-distance, 0});
  if (m_Right) m_Right->SetAnchoredPosition({distance, 0});
}

void DynamicCrosshair::SetColor(Color color) {
  for (RectTransform* bar : {m_Up.get(), m_Down.get(), m_Left.get(), m_Right.get()})
    if (bar)
      if (Image* image = bar->gameObject()->GetComponent<Image>()) image->color = color;
}

// A Dynamic entry without its bars falls back to the image's object. Null means there is nothing
// to show or hide.
GameObject* CrosshairData::Root() const {
  if (DynamicCrosshair* dynamic = m_Crosshair.get(); m_Type == CrosshairType::Dynamic && dynamic)
    return dynamic->gameObject();
  return m_Image ? m_Image->gameObject() : nullptr;
}

void CrosshairManager::Start() {
  if (PlayerEventHandler* player = Player()) {
    player->RaycastData.AddChangeListener(this, &CrosshairManager::OnChanged_RaycastData);
    player->EquippedItem.AddChangeListener(this, &CrosshairManager::OnChanged_EquippedItem);
  }
  for (CrosshairData* data : [this] {
         std::vector<CrosshairData*> all{&m_DefaultCrosshair};
         for (CrosshairData& c : m_CustomCrosshairs) all.push_back(&c);
         return all;
       }()) {
    if (data->m_Image && data->m_Sprite) data->m_Image->sprite = data->m_Sprite;
    // Everything starts hidden because Update touches only the selected crosshair and would leave
    // the others on screen.
    SetCrosshairVisible(*data, false);
  }
  ShowPrompt("");
  ShowOpenButton(false);
  // The listener answers later changes; an item already in hand is matched here.
  OnChanged_EquippedItem();
}

// Matches the held item's name against the custom crosshairs. The first match wins, and no item or
// no match selects the default.
void CrosshairManager::OnChanged_EquippedItem() {
  PlayerEventHandler* player = Player();
  const SavableItemPtr item = player ? player->EquippedItem.Get() : nullptr;
  int chosen = 0;
  if (item)
    for (size_t i = 0; i < m_CustomCrosshairs.size(); ++i)
      if (m_CustomCrosshairs[i].m_ItemName == item->Name()) {
        // Stored one above the vector index, because 0 stands for the default: a match at index 2
        // gives 3.
        chosen = static_cast<int>(i) + 1;
        break;
      }
  // The old crosshair has to be hidden before the index moves, since Update no longer reaches it
  // afterwards.
  if (CrosshairData* current = Current(); current && m_Current != chosen) SetCrosshairVisible(*current, false);
  m_Current = chosen;
}

CrosshairData* CrosshairManager::Current() {
  if (m_Current == 0) return &m_DefaultCrosshair;
  // The list may have shrunk since the index was chosen: 3 with two entries left gives null, and
  // Update then does nothing.
  if (m_Current > 0 && static_cast<size_t>(m_Current) <= m_CustomCrosshairs.size())
    return &m_CustomCrosshairs[static_cast<size_t>(m_Current) - 1];
  return nullptr;
}

void CrosshairManager::OnChanged_RaycastData() {
  if (PlayerInventory::IsOpen()) {
    ShowOpenButton(false);
    ShowPrompt("");
    return;
  }
  PlayerEventHandler* player = Player();
  const RaycastDataPtr& data = player->RaycastData.Get();
  GameObject* hit = data && data->ObjectIsInteractable ? data->GameObject.get() : nullptr;
  if (!hit) {
    ShowPrompt("");
    ShowOpenButton(false);
    return;
  }

  // Tested before the other kinds, so an object that is also a pickup or a lamp gets the button
  // and no text.
  if (hit->GetComponent<IInventoryTrigger>()) {
    ShowPrompt("");
    ShowOpenButton(true);
    return;
  }
  ShowOpenButton(false);
  // A pickup without a stack falls through to the checks below.
  if (ItemPickup* pickup = hit->GetComponent<ItemPickup>(); pickup && pickup->ItemToAdd) {
    const SavableItemPtr& item = pickup->ItemToAdd;
    std::string text = item->Name();
    // A single unit shows just its name; a stack of three adds " x 3".
    if (item->CurrentInStack() >= 2) text += " x " + std::to_string(item->CurrentInStack());
    ShowPrompt(text);
  } else if (Building::Door* door = hit->GetComponent<Building::Door>()) {
    ShowPrompt(door->Open() ? kCloseDoor : kOpenDoor);
  } else if (hit->GetComponent<ISleepingPlace>()) {
    ShowPrompt(Lamp::IsNight().Get() ? kSleep : kOnlyAtNight);
  } else if (Lamp* lamp = hit->GetComponent<Lamp>()) {
    // The prompt names the state that using the lamp leads to, hence OFF while it is lit.
    ShowPrompt(Format(kTurnLamp, lamp->State() ? kLampOff : kLampOn));
  } else {
    ShowPrompt("");
  }
}

void CrosshairManager::Update() {
  CrosshairData* current = Current();
  if (!current) return;
  PlayerEventHandler* player = Player();
  if (!player) return;
  CrosshairData& c = *current;
  const bool hidden = PlayerInventory::IsOpen() || (c.m_HideWhenAiming && player->Aim.Active);
  SetCrosshairVisible(c, !hidden);
  if (hidden) return;

  const RaycastDataPtr& data = player->RaycastData.Get();
  const bool onEntity = data && data->HitInfo.collider && data->HitInfo.collider->GetComponent<HitBox>();
  const Color color = onEntity ? c.m_OnEntityColor : c.m_NormalColor;
  if (Image* image = c.m_Image.get()) image->color = color;
  if (DynamicCrosshair* dynamic = c.m_Crosshair.get()) {
    dynamic->SetColor(color);
    float distance = c.m_IdleDistance;
    // The order settles overlapping states: crouching during a jump gives the crouch distance, and
    // idle remains when none is active.
    if (player->Crouch.Active)
      distance = c.m_CrouchDistance;
    else if (player->Walk.Active)
      distance = c.m_WalkDistance;
    else if (player->Run.Active)
      distance = c.m_RunDistance;
    else if (player->Jump.Active)
      distance = c.m_JumpDistance;
    dynamic->SetDistance(distance);
  }
}

void CrosshairManager::SetCrosshairVisible(const CrosshairData& data, bool visible) {
  // Update calls this every frame, so SetActive is reached only when the state really differs.
  if (GameObject* root = data.Root(); root && root->activeSelf() != visible) root->SetActive(visible);
}

GameObject* MessageForPlayer::Root() const {
  if (GameObject* root = m_Root.get()) return root;
  Text* text = m_Text.get();
  return text ? text->gameObject() : nullptr;
}

// An empty text both clears the label and hides the prompt's root, which is how callers remove the
// prompt.
void CrosshairManager::ShowPrompt(const std::string& text) {
  if (Text* label = m_GrabMessage.m_Text.get()) label->SetText(text);
  if (GameObject* root = m_GrabMessage.Root()) root->SetActive(!text.empty());
}

void CrosshairManager::ShowOpenButton(bool show) {
  if (GameObject* button = m_OpenMessage.get()) button->SetActive(show);
}

// Read back from the UI objects rather than from a stored copy, so a missing label or root also
// gives an empty string.
std::string CrosshairManager::Prompt() const {
  Text* label = m_GrabMessage.m_Text.get();
  GameObject* root = m_GrabMessage.Root();
  return label && root && root->activeSelf() ? label->text() : std::string();
}

bool CrosshairManager::OpenButtonShown() const {
  GameObject* button = m_OpenMessage.get();
  return button && button->activeSelf();
}

}  // namespace Thornvale
