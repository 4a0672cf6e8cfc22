#pragma once
// Switches the on-screen game controls off while a full-screen panel (inventory, station,
// container) is open and on again after, and shows the not-enough-resources panel.
#include <string>

#include "platform/scene/component.h"

namespace Thornvale {

class GameObject;
class Text;

class GameManager : public Component {
 public:
  Ref<GameObject> openControl, closeControl;
  Ref<GameObject> inventoryBtn, StorageBox, Stones;  // hidden in the tutorial
  Ref<GameObject> infoPanel;                         // its first child carries the "Open" tween
  Ref<Text> infoText;

  static GameManager* gameManager() { return s_Instance.get(); }
  // Whether the game controls are on (false while a panel has them off).
  bool controlsOn() const { return m_ControlsOn; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void GameControlOFF();
  void GameControlONN();
  void NotEnoughResources(const std::string& message);
  void NotEnoughResources();
  void CloseInfoPanel();

 private:
  void OnChanged_InventoryState();
  bool m_ControlsOn = true;
  static inline Ref<GameManager> s_Instance;
};

}  // namespace Thornvale
