#pragma once
// The hints of the first levels: step images that point at the next thing to do, one-time hints
// kept in the store, and the story's dialogue boxes opened at given task counts. Nothing here
// changes a rule of the game: hints are shown and hidden, one-time keys are set.
#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/tasks/task.h"

namespace Thornvale {

class GameObject;

class TutorialManager : public Component {
 public:
  std::vector<Ref<GameObject>> tut_image, campfire_TutImg, boneCraft_TutImg, furnaceCraft_TutImg;
  Ref<GameObject> hand_Img, journalBuild_TutImg;

  static TutorialManager* instance() { return s_Instance.get(); }

  void Awake() override;
  void OnDestroy() override;

  void Next_tut(int temp);
  void Offtut();
  void Offtut_2();
  void Offtut_3(GameObject* temp);
  void Tutorial_1();
  // The crafting list's first highlight hides the first step image.
  void HideFirstHint();

  // The step last asked for (-1: none), for the report.
  int lastStep() const { return m_LastStep; }
  // The hint on screen now ("" when none), for the report and the tests.
  std::string shownHint() const;
  bool anyHintShown() const;

 private:
  Task C_Hide(Ref<GameObject> temp);
  int m_LastStep = -1;
  static inline Ref<TutorialManager> s_Instance;
};

class DialougeManager : public Component {
 public:
  static constexpr const char* kBox2Log = "Dialouge Box 2 has been opened ";
  static constexpr const char* kBox5Log = "Dialouge Box 5 has been opened";
  Ref<GameObject> dialouge_2, dialouge_5, level1Dialouge_Task1, level1Dialouge_Task2;
  Ref<GameObject> handIcon, arrowicone;

  void OpenDialouge();
  void LootTutorial();
  void RestetValue();
  // Hides whichever dialogue box is open; true if one was.
  bool CloseDialouge();
  bool anyOpen() const;
};

// Which step each task of the tutorial shows, and the dialogues at each task count: the scene's
// binding of the hints to the level's progress. Watches the active level's task count (a number
// compared once a frame) and the first seconds of play.
class TutorialDriver : public Component {
 public:
  Ref<TutorialManager> tutorial;
  Ref<DialougeManager> dialogues;
  // Step shown for task i of the tutorial level (past the end: none).
  std::vector<int> taskSteps;
  // Seconds the welcome step stays before the first task's step replaces it.
  float welcomeSeconds = 6;
  // Seconds a dialogue box stays unless closed sooner.
  float dialogueSeconds = 12;
  // The first-loot hand belongs to the open inventory: shown while it is open and never dragged.
  Ref<GameObject> hand_Img;
  // Where the step hints stand in play (under the task line) and while the inventory is open
  // (between the inventory and the hotbar, where they cover neither).
  Vector2 playAnchor{0.5f, 1}, playPosition, inventoryAnchor{0.5f, 0}, inventoryPosition;

  void Update() override;

 private:
  void PlaceHints(bool inventoryOpen);
  int TaskStep() const;
  int m_SeenCount = -2;
  bool m_PlayWasCovered = false;  // the inventory open or the player down
  int m_SeenLevel = -2;
  float m_Time = 0, m_DialogueTime = 0;
  bool m_WelcomeDone = false;
};

// First-press hint of level 2's slots.
class SlotClickTutorial : public Component {
 public:
  Ref<GameObject> img_1;
  bool enableButton = false;
  void SelectButton();
};

// Hides the crafting pop-ups while the pointer is held (the player is doing what they say).
class RemoveTutorial : public Component {
 public:
  Ref<GameObject> axePopUp_Text, campfirePopup;
  void Update() override;
};

// Hides its objects at start; the first-loot hand only while it was never dragged.
class DisableAtStart : public Component {
 public:
  std::vector<Ref<GameObject>> m_Objects;
  Ref<GameObject> hand_Img;
  void Start() override;
};

// Wires the hooks of the level flow, crafting and the inventory's drags to the scene's
// tutorial; the hooks are emptied again when the manager goes.
void ConnectTutorialHooks(TutorialManager* tutorial);

}  // namespace Thornvale
