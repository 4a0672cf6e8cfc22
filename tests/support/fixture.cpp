/*
 * Builds each test's engine on in-memory preferences and an empty scene registry, and destroys it
 * before those are cleared.
 */
#include "tests/support/fixture.h"

#include <cmath>

#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/time.h"

namespace Thornvale::Testing {

EngineTest::EngineTest() {
  Log::SetTerminalEnabled(false);
  Prefs::OpenInMemory();
  SceneManager::ClearRegistry();
  m_Engine = std::make_unique<Engine>();
  Time::SetFixedDeltaTime(0.02f);
}

EngineTest::~EngineTest() {
  m_Engine.reset();
  SceneManager::ClearRegistry();
  Prefs::Close();
  Log::SetTerminalEnabled(true);
}

void EngineTest::StepSeconds(float seconds, float dt) {
  // Rounding keeps a quotient just under a whole number from losing a frame.
  Step(static_cast<int>(std::lround(seconds / dt)), dt);
}

}  // namespace Thornvale::Testing
