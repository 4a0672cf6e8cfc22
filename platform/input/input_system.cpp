/*
 * Advances input once per engine frame and saves an unfinished recording when the application
 * quits.
 */
#include "platform/input/input_system.h"

#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/input/touch_controls.h"
#include "platform/time/time.h"

namespace Thornvale {

InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Ensure() {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  // Reuses a registered system, since a second one would advance the input state twice per frame.
  if (auto* s = e->GetSystem<InputSystem>()) return s;
  return e->AddSystem(std::make_unique<InputSystem>());
}

void InputSystem::BeginFrame() {
  float dt = Time::unscaledDeltaTime();
  ScriptedInputInternal::BeginFrame(dt);
  InputFeed::BeginFrame(dt);
  TouchControls::Update();
  // Comes last so it records what this frame's readers will see.
  ScriptedInputInternal::Record();
}

void InputSystem::OnApplicationQuit() {
  std::string error;
  if (InputRecording()) StopInputRecording(error);
}

}  // namespace Thornvale
