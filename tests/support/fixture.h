#pragma once
// A small headless world for tests: an engine stepped at a fixed rate, the log captured and the
// key-value store in memory.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace Thornvale::Testing {

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  Scene& scene() { return m_Engine->scene(); }
  Engine& engine() { return *m_Engine; }
  // Advances `frames` frames of `dt` seconds (the fixed step by default).
  void Step(int frames = 1, float dt = 0.02f) { m_Engine->RunFrames(frames, dt); }
  // Advances until `seconds` of real time have passed.
  void StepSeconds(float seconds, float dt = 0.02f);
  GameObject* Create(const char* name = "Object", Transform* parent = nullptr) {
    return scene().CreateGameObject(name, parent);
  }

  CaptureLogSink log;
  std::unique_ptr<Engine> m_Engine;
};

}  // namespace Thornvale::Testing
