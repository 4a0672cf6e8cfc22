/*
 * Runs the input steps of a frame in a fixed order as one engine system, and closes an active
 * recording on quit.
 */
#include "platform/input/input_driver.h"

#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/input/touch_controls.h"
#include "platform/time/time.h"

namespace Thornvale {

InputDriver::~InputDriver() = default;

InputDriver* InputDriver::Ensure() {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  if (auto* s = e->GetSystem<InputDriver>()) return s;
  return e->AddSystem(std::make_unique<InputDriver>());
}

void InputDriver::BeginFrame() {
  float dt = Time::unscaledDeltaTime();
  // Comes before InputFeed::BeginFrame, which puts queued events into effect; later, scripted
  // input would show one frame late.
  ScriptedInputInternal::BeginFrame(dt);
  InputFeed::BeginFrame(dt);
  TouchControls::Update();
  ScriptedInputInternal::Record();
}

void InputDriver::OnApplicationQuit() {
  std::string error;
  if (InputRecording()) StopInputRecording(error);
}

}  // namespace Thornvale
