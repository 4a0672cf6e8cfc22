/*
 * Converts between key codes and names through a table built from the enum's own list, so
 * positions match.
 */
#include "platform/input/key_code.h"

namespace Thornvale {

namespace {
const char* const kNames[] = {
#define THORNVALE_KEY_NAME(name) #name,
    THORNVALE_KEY_CODES(THORNVALE_KEY_NAME)
#undef THORNVALE_KEY_NAME
};
}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
  for (int i = 0; i < kKeyCodeCount; ++i)
    if (name == kNames[i]) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

const char* KeyCodeName(KeyCode code) {
  int i = static_cast<int>(code);
  // Count and values outside the enum would index past the table.
  return i >= 0 && i < kKeyCodeCount ? kNames[i] : "None";
}

}  // namespace Thornvale
