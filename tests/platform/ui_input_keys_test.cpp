// The user interface reads its held keys from the input service.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_keys.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// Feeds key changes into the static InputFeed, steps a frame and asks the EventSystem, connected
// by UseInputKeys, which modifiers are held. Physical, scripted and on-screen keys, and keys set
// by hand on the EventSystem, must all show through IsKeyHeld. InputFeed is reset before and after
// each test because its keys would otherwise stay down for the next one.
class UIInputKeysTest : public Testing::EngineTest {
 protected:
  UIInputKeysTest() {
    InputFeed::Reset();
    InputDriver::Ensure();
    events = Create("EventSystem")->AddComponent<EventSystem>();
    UseInputKeys(*events);
  }
  ~UIInputKeysTest() override { InputFeed::Reset(); }

  EventSystem* events = nullptr;
};

TEST_F(UIInputKeysTest, EachModifierIsItsOwnKeyAsOfTheFrame) {
  const struct {
    UIKey ui;
    KeyCode key;
  } keys[] = {{UIKey::LeftShift, KeyCode::LeftShift},     {UIKey::RightShift, KeyCode::RightShift},
              {UIKey::LeftControl, KeyCode::LeftControl}, {UIKey::RightControl, KeyCode::RightControl},
              {UIKey::LeftAlt, KeyCode::LeftAlt},         {UIKey::RightAlt, KeyCode::RightAlt}};
  for (const auto& k : keys) {
    InputFeed::Key(k.key, true);
    EXPECT_FALSE(events->IsKeyHeld(k.ui)) << "not before the frame starts";
    Step();
    // One key is down at a time, so exactly one of the six readings is true; with RightAlt
    // pressed, LeftAlt must stay false.
    for (const auto& other : keys) EXPECT_EQ(events->IsKeyHeld(other.ui), other.ui == k.ui) << static_cast<int>(k.ui);
    InputFeed::Key(k.key, false);
    Step();
    EXPECT_FALSE(events->IsKeyHeld(k.ui));
  }
}

TEST_F(UIInputKeysTest, ScriptedAndOnScreenKeysCountAsDoKeysSetByHand) {
  InputFeed::SetScriptedKeys({KeyCode::LeftShift});
  InputFeed::SetVirtualKey(KeyCode::LeftControl, true);
  Step();
  EXPECT_TRUE(events->IsKeyHeld(UIKey::LeftShift));
  EXPECT_TRUE(events->IsKeyHeld(UIKey::LeftControl));
  InputFeed::SetScriptedKeys({});
  InputFeed::SetVirtualKey(KeyCode::LeftControl, false);
  // Set after the scripted key is dropped, so the held reading below proves that the step keeps
  // hand-set keys.
  events->SetKeyHeld(UIKey::LeftShift, true);
  Step();
  EXPECT_TRUE(events->IsKeyHeld(UIKey::LeftShift));
  EXPECT_FALSE(events->IsKeyHeld(UIKey::LeftControl));
}

}  // namespace
}  // namespace Thornvale
