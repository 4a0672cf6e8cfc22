#pragma once
// What happens at no health left until the player can be brought back: the controls stop (no
// moving, looking, attacking, no inventory), the body still falls to the ground, every listener
// of the hub's Death message hears it once, and a panel says that the player died. A Respawn
// message gives everything back.
#include <vector>

#include "core/entity_behaviour.h"

namespace Thornvale {

class Transform;

class DeathScreen : public PlayerBehaviour {
 public:
  static constexpr const char* kTitle = "You died";
  static constexpr const char* kHint = "Everything you carried is kept. Start the game again to go on.";

  // Shown at death, hidden again at respawn.
  Ref<GameObject> m_Panel;
  // The player's controls: switched off at death and on at respawn.
  std::vector<Ref<Component>> m_BehavioursToDisable;

  bool IsDead() const { return m_Dead; }

  void Awake() override;

  // A hidden full-screen panel with the title and the hint, drawn over the rest of `canvas`.
  static GameObject* BuildPanel(Transform* canvas);

 private:
  void OnChanged_Health();
  void On_Respawn();
  void SetControls(bool on);

  bool m_Dead = false;
};

}  // namespace Thornvale
