#pragma once
#include <vector>

#include "platform/scene/component.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace Thornvale {

class Graphic;
class ToggleGroup;

// An on/off switch; its graphic (the check mark) is shown while it is on.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Ref<Graphic> graphic;
  UIEvent<bool> onValueChanged;

  bool isOn() const { return m_IsOn; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return m_Group.get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit(BaseEventData& data) override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Set(bool on, bool notify);
  void UpdateGraphic();
  bool m_IsOn = false;
  // Weak: the group may be destroyed before its toggles (scene teardown order).
  Ref<ToggleGroup> m_Group;
};

// At most one of its toggles is on; with allowSwitchOff false, exactly one once any is on.
class ToggleGroup final : public Component {
 public:
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  void NotifyToggleOn(Toggle* t);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff();
  // The live members (a toggle destroyed without being told to leave is dropped).
  std::vector<Toggle*> toggles() const;

 private:
  std::vector<Ref<Toggle>> m_Toggles;
};

}  // namespace Thornvale
