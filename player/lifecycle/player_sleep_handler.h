#pragma once
// Sleeping through the night: the player lies down on the bag, the clock runs fast (slowing as
// morning nears) until the wake-up hour, then he gets up where he stood and the bag becomes the
// place he comes back to after dying.
#include <vector>

#include "core/entity_behaviour.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Thornvale {

class Collider;
class SleepingBag;

class PlayerSleepHandler : public PlayerBehaviour {
 public:
  // Days per second at the start of the night; the clock slows down as the night passes.
  float m_SleepSpeed = 0.33f;
  float m_SleepFinishPause = 2.f;
  int m_GetUpHour = 8;
  std::vector<Ref<Collider>> m_CollidersToDisable;
  std::vector<Ref<GameObject>> m_ObjectsToDisable;
  std::vector<Ref<Component>> m_BehavioursToDisable;

  // The hours from `hour` to the wake-up hour, always 0..23 (18:30 sleeps 14 hours to 08:00).
  static int HoursToSleep(int hour, int getUpHour);

  bool Try_StartSleeping(SleepingBag* bag);
  bool Sleeping() const { return m_Sleeping; }

  void Awake() override;

 private:
  // Where to lie and where to come back to, taken when sleep begins: the bag may be gone by morning.
  struct SleepPlace {
    Vector3 sleepPosition;
    Quaternion sleepRotation;
    Vector3 spawnPosition;
  };
  Task C_Sleep(SleepPlace place);
  void SetListsEnabled(bool colliders, bool objects, bool behaviours);
  void On_Death();
  void On_Respawn();

  Vector3 m_BeforeSleepPosition;
  Quaternion m_BeforeSleepRotation;
  bool m_Sleeping = false;
  bool m_BehavioursOffUntilRespawn = false;
  Coroutine m_Sequence;
};

}  // namespace Thornvale
