/*
 * Shows and hides the hints of the first levels. TutorialManager owns the sets of step images and
 * decides from stored keys which set a step number applies to; DialougeManager opens story boxes
 * by level and task count. TutorialDriver joins them: each frame it compares the active level's
 * progress with what it saw last and asks for the matching step and box, and it clears both while
 * something covers play. Other systems reach the manager through hooks, which ConnectTutorialHooks
 * fills and the manager's OnDestroy empties.
 */
#include "shell/tutorial_manager.h"

#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "crafting/crafting_hooks.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_drag_handler.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/time/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progression/level_flow_hooks.h"
#include "progression/level_keys.h"
#include "progression/level_model_handler.h"

namespace Thornvale {
namespace {

void Show(const Ref<GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

// Step `step` of a set: exactly entry `step` is shown (an index outside the set hides them all).
void ShowStep(const std::vector<Ref<GameObject>>& set, int step) {
  // Step -1 matches no index, which is how callers clear a whole set.
  for (size_t i = 0; i < set.size(); ++i) Show(set[i], static_cast<int>(i) == step);
}

int Key(const char* key) { return Prefs::GetInt(key); }

std::string TextOf(const GameObject* go) {
  if (!go) return "";
  // Returns from inside the loop on purpose: only the first text found under the hint counts.
  for (const Text* t : go->GetComponentsInChildren<Text>()) return t->visibleText();
  return "";
}

}  // namespace

void TutorialManager::Awake() {
  if (!s_Instance) s_Instance = this;
  // At once, not in Start: the level flow asks for its first step in its own Start.
  Offtut();
  Offtut_2();
}

void TutorialManager::OnDestroy() {
  // Only the manager registered as the instance empties the hooks; another one going away leaves
  // them working.
  if (s_Instance.get() != this) return;
  s_Instance = nullptr;
  LevelFlowHooks::NextTutorialStep = nullptr;
  LevelFlowHooks::TutorialOff = nullptr;
  CraftingHooks::TutorialNext = nullptr;
  CraftingHooks::TutorialOff = nullptr;
  CraftingHooks::HideFirstHint = nullptr;
  CraftingHooks::IsTutorialLevel = nullptr;
}

// The conditions are independent, so one call can drive two sets, for example the tutorial set and
// the campfire set when level 2 is selected and none of their keys is set. A set whose condition
// fails is not touched and keeps whatever it was showing, even for step -1. The step is remembered
// whether or not a set took it.
void TutorialManager::Next_tut(int temp) {
  m_LastStep = temp;
  const int level = Key(LevelKeys::kSelectedLevel);
  if (Key(LevelKeys::kTutLevel) == 0 && Key("AxeCraftTut") == 0) ShowStep(tut_image, temp);
  if (level == 2 && Key("CampfireTut") == 0) ShowStep(campfire_TutImg, temp);
  if (level == 3) ShowStep(boneCraft_TutImg, temp);
  if (level == 5) ShowStep(furnaceCraft_TutImg, temp);
}

void TutorialManager::Offtut() {
  for (const Ref<GameObject>& go : tut_image) Show(go, false);
}

void TutorialManager::Offtut_2() {
  for (const Ref<GameObject>& go : campfire_TutImg) Show(go, false);
}

// The object is held as a Ref through the half-second wait and tested again by Show afterwards.
void TutorialManager::Offtut_3(GameObject* temp) { StartCoroutine(C_Hide(Ref<GameObject>(temp)), "C_Hide"); }

Task TutorialManager::C_Hide(Ref<GameObject> temp) {
  co_await WaitForSeconds{0.5f};
  Show(temp, false);
}

void TutorialManager::Tutorial_1() {
  // The stored key makes this a one-time action: later drags return here. The same key tells
  // TutorialDriver and DisableAtStart to keep the hand hidden.
  if (Key("FirstLoot") != 0) return;
  Show(hand_Img, false);
  Prefs::SetInt("FirstLoot", 1);
}

void TutorialManager::HideFirstHint() {
  if (!tut_image.empty()) Show(tut_image.front(), false);
}

bool TutorialManager::anyHintShown() const {
  // Tests the whole hierarchy, so a hint that is switched on under a hidden parent does not count
  // as shown.
  for (const auto* set : {&tut_image, &campfire_TutImg, &boneCraft_TutImg, &furnaceCraft_TutImg})
    for (const Ref<GameObject>& go : *set)
      if (go && go->activeInHierarchy()) return true;
  return false;
}

std::string TutorialManager::shownHint() const {
  for (const auto* set : {&tut_image, &campfire_TutImg, &boneCraft_TutImg, &furnaceCraft_TutImg})
    for (const Ref<GameObject>& go : *set)
      if (go && go->activeInHierarchy()) return TextOf(go.get());
  return "";
}

// The tutorial cases are tested first and win over level 1 at the same count. A tutorial count of
// 1 has no case of its own and falls through, so it opens the second level 1 box if level 1 is
// selected. Without a model the count is taken as 0.
void DialougeManager::OpenDialouge() {
  const LevelModel_Handler* model = LevelModel_Handler::instance();
  const int count = model ? model->levelTaskCount : 0;
  Log::Debug("_________________________________" + std::to_string(count));
  const bool tutorial = Key(LevelKeys::kTutLevel) == 0;
  const int level = Key(LevelKeys::kSelectedLevel);
  if (tutorial && count == 0) {
    Log::Debug(kBox2Log);
    Show(dialouge_2, true);
  } else if (tutorial && count == 2) {
    // Box 5 opens once only; the key lasts between sessions until RestetValue sets it back to 0.
    if (Key("Dialouge_5") == 1) return;
    Log::Debug(kBox5Log);
    Prefs::SetInt("Dialouge_5", 1);
    Show(dialouge_5, true);
  } else if (level == 1 && count == 0) {
    Show(level1Dialouge_Task1, true);
  } else if (level == 1 && count == 1) {
    Show(level1Dialouge_Task2, true);
  }
}

void DialougeManager::LootTutorial() {
  const LevelModel_Handler* model = LevelModel_Handler::instance();
  const int count = model ? model->levelTaskCount : 0;
  if (count != 0 || Key(LevelKeys::kTutLevel) != 0) return;
  Show(handIcon, false);
  Show(arrowicone, true);
}

void DialougeManager::RestetValue() { Prefs::SetInt("Dialouge_5", 0); }

bool DialougeManager::anyOpen() const {
  for (const Ref<GameObject>* box : {&dialouge_2, &dialouge_5, &level1Dialouge_Task1, &level1Dialouge_Task2})
    if (*box && (*box)->activeSelf()) return true;
  return false;
}

// Goes through all four boxes without stopping at the first, so none stays open if several were.
bool DialougeManager::CloseDialouge() {
  bool closed = false;
  for (const Ref<GameObject>* box : {&dialouge_2, &dialouge_5, &level1Dialouge_Task1, &level1Dialouge_Task2})
    if (*box && (*box)->activeSelf()) {
      (*box)->SetActive(false);
      closed = true;
    }
  return closed;
}

void TutorialDriver::Update() {
  const LevelModel_Handler* model = LevelModel_Handler::instance();
  // No timer runs before the level has started, so the welcome seconds count from play and not
  // from scene load.
  if (!model || !model->started()) return;
  m_Time += Time::deltaTime();
  DialougeManager* talk = dialogues.get();
  // A screen opened over play (the inventory, a station) is what the player reads now; so is the
  // death panel with its countdown while he is down, and the level's end panel once it is over
  // (a story box left open showed through it, dimmed, as if the story went on).
  const InventoryController* inventory = InventoryController::Instance();
  const bool inventoryOpen = inventory && !inventory->IsClosed();
  const PlayerEventHandler* player = GameController::LocalPlayer();
  const bool ended = model->finished();
  const bool covered = inventoryOpen || ended || (player && player->Health.Get() <= 0);
  if (talk && covered) talk->CloseDialouge();
  TutorialManager* tut = tutorial.get();
  // Acts only when the covered state flips. Asking each frame would overwrite the steps that
  // crafting requests while the inventory is open.
  if (covered != m_PlayWasCovered && tut) {
    m_PlayWasCovered = covered;
    PlaceHints(inventoryOpen);
    // The steps of play (walk, take, follow) wait while play is covered; the crafting list asks
    // for its own. Closing the inventory or getting up brings back the task's step.
    if (covered) tut->Next_tut(-1);
    else if (Key(LevelKeys::kTutLevel) == 0) tut->Next_tut(m_WelcomeDone ? TaskStep() : 4);
    else tut->Next_tut(-1);
  }
  if (hand_Img) {
    // The hand gives way to any visible step hint, and is gone for good once FirstLoot is stored.
    const bool hand = inventoryOpen && Key("FirstLoot") == 0 && tut && !tut->anyHintShown();
    if (hand_Img->activeSelf() != hand) hand_Img->SetActive(hand);
  }
  if (talk && talk->anyOpen()) {
    m_DialogueTime += Time::deltaTime();
    // The building wheel, while open, is what the player works: Enter is its confirm then, and
    // the story box waits out its seconds (or its button) instead of closing on the same press.
    const bool wheelOpen = player && player->SelectBuildable.Active;
    const bool enter = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter);
    if (m_DialogueTime >= dialogueSeconds || (enter && !wheelOpen)) talk->CloseDialouge();
  } else {
    // With no box open the clock goes back to zero, so the next one gets its full time.
    m_DialogueTime = 0;
  }
  const bool welcomeOver = m_Time >= welcomeSeconds;
  // Passes on a new count or level, or when the welcome time has run out but its step was not yet
  // replaced. The seen values start at -2, so the first frame of play normally counts as a change.
  if (model->levelTaskCount == m_SeenCount && model->m_LevelNumber == m_SeenLevel && (m_WelcomeDone || !welcomeOver))
    return;
  const bool changed = model->levelTaskCount != m_SeenCount || model->m_LevelNumber != m_SeenLevel;
  m_SeenCount = model->levelTaskCount;
  m_SeenLevel = model->m_LevelNumber;
  // Example with the 6-second welcome: count 0 opens its box on the first frame, then the welcome
  // step stays until second 6, when entry 0 of taskSteps replaces it. If the count reaches 1 at
  // second 3, entry 1 is shown at once.
  if (changed && talk && !ended) talk->OpenDialouge();
  // The new count is already recorded here, so a task finished with the inventory open gets its
  // step when the inventory closes, through the covered branch above.
  if (!tut || Key(LevelKeys::kTutLevel) != 0 || inventoryOpen || ended) return;
  // The welcome step (asked by the level flow at start) stays its seconds on the first task.
  if (m_SeenCount == 0 && !welcomeOver) return;
  m_WelcomeDone = true;
  tut->Next_tut(TaskStep());
}

int TutorialDriver::TaskStep() const {
  // The range test comes before the cast to size_t, since the initial -2 would turn into a huge
  // index. Outside the list the result is -1, which hides the hints.
  return m_SeenCount >= 0 && m_SeenCount < static_cast<int>(taskSteps.size()) ? taskSteps[static_cast<size_t>(m_SeenCount)]
                                                                               : -1;
}

// Moves all the hints, shown or not, so one that appears later in the same state is already in the
// right place.
void TutorialDriver::PlaceHints(bool inventoryOpen) {
  const TutorialManager* tut = tutorial.get();
  if (!tut) return;
  for (const auto* set : {&tut->tut_image, &tut->campfire_TutImg, &tut->boneCraft_TutImg, &tut->furnaceCraft_TutImg})
    for (const Ref<GameObject>& go : *set) {
      if (!go) continue;
      RectTransform* rt = RectTransform::Of(go.get());
      rt->SetAnchors(inventoryOpen ? inventoryAnchor : playAnchor, inventoryOpen ? inventoryAnchor : playAnchor);
      rt->SetAnchoredPosition(inventoryOpen ? inventoryPosition : playPosition);
    }
}

void SlotClickTutorial::SelectButton() {
  if (Key(LevelKeys::kSelectedLevel) != 2 || Key("firstclick_Tut") != 0) return;
  // This first press uses up the hint either way: with enableButton false it hides the image and
  // still stores the key.
  Show(img_1, enableButton);
  Prefs::SetInt("firstclick_Tut", 1);
}

void RemoveTutorial::Update() {
  if (!Input::GetMouseButton(0)) return;
  Show(axePopUp_Text, false);
  Show(campfirePopup, false);
}

void DisableAtStart::Start() {
  for (const Ref<GameObject>& go : m_Objects) Show(go, false);
  Show(hand_Img, Key("FirstLoot") == 0);
}

// Each lambda that uses the manager tests its Ref before calling it. Call this once the drag
// handler exists: without one the two drag listeners are skipped and are not added later.
void ConnectTutorialHooks(TutorialManager* tutorial) {
  Ref<TutorialManager> t(tutorial);
  LevelFlowHooks::NextTutorialStep = [t](int step) { if (t) t->Next_tut(step); };
  LevelFlowHooks::TutorialOff = [t] { if (t) t->Offtut(); };
  CraftingHooks::TutorialNext = [t](int step) { if (t) t->Next_tut(step); };
  CraftingHooks::TutorialOff = [t] { if (t) t->Offtut(); };
  CraftingHooks::HideFirstHint = [t] { if (t) t->HideFirstHint(); };
  CraftingHooks::IsTutorialLevel = [] { return Prefs::GetInt(LevelKeys::kTutLevel) == 0; };
  if (ItemDragHandler* drag = ItemDragHandler::Instance()) {
    drag->DragStarted.AddListener(Callback<void()>(tutorial, [t] { if (t) t->Tutorial_1(); }));
    drag->TutorialStepRequested.AddListener(Callback<void(int)>(tutorial, [t](int step) { if (t) t->Next_tut(step); }));
  }
}

}  // namespace Thornvale
