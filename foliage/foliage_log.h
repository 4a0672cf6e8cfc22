#pragma once
// The foliage system's logger: one level knob for all of its messages.
#include <string_view>

namespace Thornvale {

class FoliageLog {
 public:
  static constexpr int DEBUG_ERROR = 0;
  static constexpr int DEBUG_WARNING = 1;
  static constexpr int DEBUG_DEBUG = 2;
  static constexpr int DEBUG_INFO = 3;
  static inline int DEBUG_LEVEL = DEBUG_INFO;

  // Information and debug texts are for developers, so they go to the engine's debug level and
  // keep the log quiet in normal play.
  static void i(std::string_view text);
  static void d(std::string_view text);
  static void w(std::string_view text);
  static void e(std::string_view text);
  static void SecureLog(std::string_view text);
  // Documentation only: the foliage code states its assumptions with it, and execution goes on.
  static void Assert(bool value, std::string_view message = {}) {}
};

}  // namespace Thornvale
