#pragma once
// The keyboard as the user interface sees it: the modifier keys held now, read from the input
// service (devices, on-screen buttons and scripted input alike), as of the current frame.
#include <functional>

#include "platform/ui/event_data.h"

namespace Thornvale {

class EventSystem;

bool IsInputKeyHeld(UIKey key);
// A key source for EventSystem::SetKeySource.
std::function<bool(UIKey)> InputKeySource();
// Makes `events` read its held keys from the input service (keys set by hand still count).
void UseInputKeys(EventSystem& events);

}  // namespace Thornvale
