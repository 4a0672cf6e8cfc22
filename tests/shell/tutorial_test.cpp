// The tutorial's hints and dialogues: which step shows on which level, the one-time hints, and
// the hooks through which the level flow and crafting reach them.
#include <gtest/gtest.h>

#include "crafting/crafting_hooks.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "progression/level_flow_hooks.h"
#include "shell/tutorial_manager.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

class ShellTutorialTest : public Testing::EngineTest {
 protected:
  std::vector<Ref<GameObject>> Set(const char* name, int n) {
    std::vector<Ref<GameObject>> out;
    // Hidden at first, as the scene makes them.
    for (int i = 0; i < n; ++i) {
      out.push_back(Create(name));
      out.back()->SetActive(false);
    }
    return out;
  }
  static std::vector<bool> Shown(const std::vector<Ref<GameObject>>& set) {
    std::vector<bool> out;
    for (const auto& go : set) out.push_back(go->activeSelf());
    return out;
  }
  TutorialManager* Manager(int tutImages = 5) {
    scene().BeginBuild();
    auto* t = Create("Tutorial")->AddComponent<TutorialManager>();
    t->tut_image = Set("Step", tutImages);
    t->campfire_TutImg = Set("Campfire", 3);
    t->boneCraft_TutImg = Set("Bone", 2);
    t->furnaceCraft_TutImg = Set("Furnace", 2);
    t->hand_Img = Create("Hand");
    scene().EndBuild();
    Step();
    return t;
  }
};

TEST_F(ShellTutorialTest, EachLevelsHintsAnswerTheirStep) {
  struct Case {
    int tutLevel, selected, axeCraft, campfire, images, step;
    std::vector<bool> tut, campfireShown, bone;
  } cases[] = {
      // The tutorial, before the axe's craft: only entry 4.
      {0, 0, 0, 0, 5, 4, {false, false, false, false, true}, {false, false, false}, {false, false}},
      // Fewer than five entries: step 4 hides them all.
      {0, 0, 0, 0, 3, 4, {false, false, false}, {false, false, false}, {false, false}},
      // While the axe is crafted the tutorial's images stay as they are (hidden).
      {0, 0, 1, 0, 5, 1, {false, false, false, false, false}, {false, false, false}, {false, false}},
      // Level 2: the campfire images; the tutorial's untouched.
      {1, 2, 0, 0, 5, 2, {false, false, false, false, false}, {false, false, true}, {false, false}},
      // Level 3: the bone images answer whatever the keys say.
      {1, 3, 1, 1, 5, 1, {false, false, false, false, false}, {false, false, false}, {false, true}},
  };
  for (const Case& c : cases) {
    Prefs::DeleteAll();
    Prefs::SetInt("tut_level", c.tutLevel);
    Prefs::SetInt("SelectedLevel", c.selected);
    Prefs::SetInt("AxeCraftTut", c.axeCraft);
    Prefs::SetInt("CampfireTut", c.campfire);
    TutorialManager* t = Manager(c.images);
    t->Next_tut(c.step);
    EXPECT_EQ(Shown(t->tut_image), c.tut) << c.selected << "/" << c.step;
    EXPECT_EQ(Shown(t->campfire_TutImg), c.campfireShown) << c.selected << "/" << c.step;
    EXPECT_EQ(Shown(t->boneCraft_TutImg), c.bone) << c.selected << "/" << c.step;
    scene().Destroy(t->gameObject());
    Step();
  }
}

TEST_F(ShellTutorialTest, OneTimeHintsStayGone) {
  TutorialManager* t = Manager();
  t->hand_Img->SetActive(true);
  t->Tutorial_1();
  EXPECT_FALSE(t->hand_Img->activeSelf());
  EXPECT_EQ(Prefs::GetInt("FirstLoot"), 1);
  t->hand_Img->SetActive(true);
  t->Tutorial_1();
  EXPECT_TRUE(t->hand_Img->activeSelf()) << "a second drag never touches the hand again";

  auto* talk = Create("Dialogues")->AddComponent<DialougeManager>();
  talk->dialouge_5 = Create("Dialogue 5");
  talk->dialouge_5->SetActive(false);
  talk->level1Dialouge_Task1 = Create("Level 1");
  talk->level1Dialouge_Task1->SetActive(false);
  // Without a level the count reads 0; box 5 needs count 2, so it is opened through the key path.
  Prefs::SetInt("tut_level", 1);
  Prefs::SetInt("SelectedLevel", 2);
  talk->OpenDialouge();
  EXPECT_FALSE(talk->anyOpen()) << "a numbered level other than 1 shows nothing";
  EXPECT_TRUE(log.Contains("_________________________________0"));
  Prefs::SetInt("SelectedLevel", 1);
  talk->OpenDialouge();
  EXPECT_TRUE(talk->level1Dialouge_Task1->activeSelf());
  EXPECT_TRUE(talk->CloseDialouge());
  talk->RestetValue();
  EXPECT_EQ(Prefs::GetInt("Dialouge_5"), 0);
}

TEST_F(ShellTutorialTest, TheLevelFlowAndCraftingReachTheHintsThroughTheirHooks) {
  Prefs::SetInt("tut_level", 0);
  TutorialManager* t = Manager();
  ConnectTutorialHooks(t);
  ASSERT_TRUE(LevelFlowHooks::NextTutorialStep && CraftingHooks::TutorialNext && CraftingHooks::IsTutorialLevel);
  LevelFlowHooks::NextTutorialStep(4);
  EXPECT_TRUE(t->tut_image[4]->activeSelf());
  CraftingHooks::TutorialNext(2);
  EXPECT_TRUE(t->tut_image[2]->activeSelf());
  EXPECT_FALSE(t->tut_image[4]->activeSelf());
  EXPECT_TRUE(CraftingHooks::IsTutorialLevel());
  CraftingHooks::TutorialOff();
  EXPECT_EQ(t->shownHint(), "");
  scene().Destroy(t->gameObject());
  Step();
  EXPECT_FALSE(LevelFlowHooks::NextTutorialStep) << "no hook outlives the tutorial";
  EXPECT_FALSE(CraftingHooks::TutorialNext);
}

}  // namespace
}  // namespace Thornvale
