#pragma once
// The energy meter: starting a level costs one unit; units come back with calendar time, one per
// restore duration, also while the game is closed (missed units are added at the next start).
#include <chrono>
#include <string>

#include "economy/wall_clock.h"
#include "platform/scene/component.h"
#include "platform/tasks/task.h"

namespace Thornvale {

class Image;
class Text;

// The meter's arithmetic, apart from its screen: what the component, the menu's gate and the
// report share.
struct EnergyState {
  float current = 5;
  WallTime next{};  // when the next unit is due
  WallTime last{};  // when the meter last gained a unit

  // Reads the three keys. A missing last refill reads as `now`; a missing due time as one
  // `duration` from now (the first unit of a new player comes after a full wait).
  static EnergyState Load(WallTime now, std::chrono::seconds duration);
  void Save() const;
  // Adds every unit due by `now`; answers how many. Time before the last refill was counted
  // already: a clock set back grants nothing, and no stretch of time is paid twice.
  int Refill(WallTime now, std::chrono::seconds duration, int maxEnergy);
  // Spends one unit if there is one; a full meter starts counting from now.
  bool Use(WallTime now, std::chrono::seconds duration, int maxEnergy);
};

class Energy : public Component {
 public:
  static constexpr const char* kInsufficient = "<color=red>Insufficient Eenrgy</color>";
  static constexpr const char* kFull = "<color=green>Full Eenrgy</color>";
  static constexpr const char* kEnergyFullText = "Energy Full";

  Ref<Text> energyText;
  Ref<Text> timerText;
  Ref<Image> energyBarImg;
  int maxEnergy = 10;
  float currentEnergy = 5;
  int restoreDuration = 10;
  WallTime nextEnergyTime{}, lastEnergyTime{};
  bool isRestoring = false;
  bool isInMinutes = false;

  static Energy* Instance() { return s_Instance.get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void UseEnergy();
  void AddEnergy();
  void AddEnergy(int temp);
  void RewardedAd() { AddEnergy(); }
  void Load();
  void Save();

  std::chrono::seconds Duration() const;
  // "04:7" (minutes two digits, seconds as they come) or "Energy Full".
  static std::string TimerText(float current, int maxEnergy, std::chrono::seconds left);

 private:
  Task RestoreEnergy();
  void StartRestoring();
  void UpdateEnergy();
  void UpdateEnergyTimer();
  EnergyState State() const;
  void Take(const EnergyState& s);

  Coroutine m_Restoring;
  long long m_ShownSeconds = -1;
  static inline Ref<Energy> s_Instance;
};

}  // namespace Thornvale
