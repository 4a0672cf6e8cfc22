#pragma once
// Whether the internet can be reached, and the panel that says so while it cannot.
#include <optional>

#include "platform/scene/component.h"

namespace Thornvale {

class GameObject;

class Reachability {
 public:
  // The device's answer unless a run or a test decided it (`--offline`).
  static bool Reachable();
  static void SetOverride(std::optional<bool> reachable) { s_Override = reachable; }

 private:
  static inline std::optional<bool> s_Override;
};

class InternetChecker : public Component {
 public:
  Ref<GameObject> internetPanel;
  // The device is asked this often (seconds of real time); the panel follows its last answer.
  float checkInterval = 1;
  // Shown only once advertising has started: before that nothing needs the network, and a
  // player offline on purpose is not told about it.
  bool onlyWhileAdvertising = false;

  static InternetChecker* instance() { return s_Instance.get(); }
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  bool reachable() const { return m_Reachable; }

 private:
  float m_NextCheck = 0;
  bool m_Reachable = true;
  static inline Ref<InternetChecker> s_Instance;
};

}  // namespace Thornvale
