#pragma once
// Experience and rank: points gathered inside the current rank, the points the next rank needs
// (100 more for every rank), and the rank itself. At most one rank is gained per award; the
// surplus is carried into the new rank.
#include "platform/scene/component.h"
#include "platform/tasks/task.h"

namespace Thornvale {

class GameObject;
class Image;
class Text;

// The stored numbers and the rule that raises the rank, apart from the screen.
struct Experience {
  float currnetXP = 0;
  float targetXP = 100;
  int rankLevel = 1;

  static Experience Load();
  // Adds `xp`, ranks up once when the target is reached, and stores all three numbers after
  // the rank-up, so the points spent on a rank are never counted again after a restart.
  // Answers whether the rank went up.
  bool Add(int xp);
  float Ratio() const { return targetXP > 0 ? currnetXP / targetXP : 0; }
};

class XPManager : public Component {
 public:
  Ref<Text> levelText, xpText, ranktextpu, playerName;
  Ref<Image> xpBar;
  Ref<GameObject> LEVELUP;
  float currnetXP = 0;
  float targetXP = 100;
  int rankLevel = 1;
  // How long the level-up popup stays up.
  float levelUpSeconds = 2;

  static XPManager* instance() { return s_Instance.get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void AddXP(int xp);
  void AddRandomXP();

 private:
  void Show();
  Task C_HideLevelUp();
  Coroutine m_Hide;
  static inline Ref<XPManager> s_Instance;
};

}  // namespace Thornvale
