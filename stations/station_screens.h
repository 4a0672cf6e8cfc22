#pragma once
// The screens of the world's stations and containers, each a panel of the inventory screen that
// shows in its own inventory state beside the inventory grid: the campfire and the furnace
// (fuel, input, progress, products), the anvil (input, result, requirements, repair button) and
// the opened box or crate (its slots in the inventory screen's "Loot" area).
#include <string>

#include "core/value.h"
#include "platform/ui/event_data.h"
#include "inventory/gui_behaviour.h"
#include "stations/smelting_station.h"

namespace Thornvale {

class Anvil;
class Button;
class Image;
class ItemContainer;
class LootObject;
class Text;
class Slot;
struct InventoryScreen;

class SmeltingStationGUI : public GUIBehaviour {
 public:
  Value<bool> IsBurning{false};
  SmeltingStationType m_Type = SmeltingStationType::Furnace;
  Ref<ItemContainer> m_LootContainer;
  Ref<Image> m_ProgressBar;

  SmeltingStation* CurrentStation() const { return m_CurrentStation.get(); }
  bool Try_OpenSmeltingStation(SmeltingStation* station);
  // Shift-click on a carried stack: fuel to the fuel slot, something that burns to the input.
  void On_CarriedSlotPointerDown(PointerEventData& data, Slot& slot);

  void Awake() override;
  void Start() override;

 private:
  void OnChanged_State();
  void OnChanged_Progress();
  void OnChanged_StationBurning();
  void Forget();

  Ref<SmeltingStation> m_CurrentStation;
  Ref<ItemContainer> m_Input;
  Ref<ItemContainer> m_Fuel;
};

// The flame on a station screen: it flickers while the open station burns.
class FlamesIcon : public Component {
 public:
  Ref<SmeltingStationGUI> m_SmeltingStationGUI;
  Ref<Image> m_Image;
  bool Loop() const { return m_Loop; }

  void Start() override;
  void Update() override;

 private:
  void OnChanged_Burning();
  void OnChanged_State();
  bool m_Loop = false;
  float m_Time = 0;
};

class AnvilGUI : public GUIBehaviour {
 public:
  static constexpr const char* kPlaceItemText = "<size=10><i>Place an item here...</i></size>";
  static constexpr const char* kNoRepairText = "<size=10><i>This item doesn't require repairing...</i></size>";

  Ref<Text> m_RequiredItemsText;
  Color m_HasEnoughColor{1, 0.9215686f, 0.0156863f, 1};
  Color m_NotEnoughColor{1, 0, 0, 1};
  Ref<Image> m_ProgressBar;
  Ref<Button> m_RepairButton;
  Ref<ItemContainer> m_InventoryContainer;

  Anvil* CurrentAnvil() const { return m_CurrentAnvil.get(); }
  bool Try_OpenAnvil(Anvil* anvil);
  // Shift-click on a carried worn item puts it on the anvil.
  void On_CarriedSlotPointerDown(PointerEventData& data, Slot& slot);
  // Shows what the open anvil's repair takes.
  void UpdateList();

  void Awake() override;
  void Start() override;

 private:
  void OnChanged_State();
  void OnChanged_Progress();
  void On_InventoryRefreshed(Slot& slot);
  void Forget();

  Ref<ItemContainer> m_InputContainer;
  Ref<ItemContainer> m_ResultContainer;
  std::string m_EnoughHex, m_NotEnoughHex;
  Ref<Anvil> m_CurrentAnvil;
};

class LootContainerOpener : public GUIBehaviour {
 public:
  Ref<ItemContainer> m_ItemContainer;
  Ref<Text> m_Title;  // optional: shows what was opened

  LootObject* CurrentLootObject() const { return m_CurLootObject.get(); }
  bool Try_OpenLootContainer(LootObject* lootObject);

  void Start() override;

 private:
  Ref<LootObject> m_CurLootObject;
};

// "#RRGGBB" of a colour, each channel clamped to 0..1 and rounded half to even.
std::string ColorToHex(Color color);

struct StationScreens {
  SmeltingStationGUI* campfire = nullptr;
  SmeltingStationGUI* furnace = nullptr;
  AnvilGUI* anvil = nullptr;
  LootContainerOpener* loot = nullptr;

  // Adds the screens to a built inventory screen (before its scene wakes it).
  static StationScreens Build(const InventoryScreen& screen);
};

}  // namespace Thornvale
