#pragma once
// The map of teleport points: H (or OpenMap) shows it, a point's button moves the player there
// after three seconds of "Teleporting....".
#include "platform/scene/component.h"
#include "platform/tasks/task.h"

namespace Thornvale {

class GameObject;
class Text;
class Transform;

class PlayerTeleport : public Component {
 public:
  Ref<Transform> player;
  Ref<GameObject> teleportMap;
  Ref<Text> loading_Text;

  static constexpr const char* kTeleportingText = "Teleporting....";
  static constexpr float kDelay = 3;

  void Start() override;
  void Update() override;
  void OpenMap();
  void Teleport(Transform* point);
  bool teleporting() const { return m_Teleporting; }

 private:
  Task C_Teleport(Ref<Transform> point);
  bool m_Teleporting = false;
};

}  // namespace Thornvale
