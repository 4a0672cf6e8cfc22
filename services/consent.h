#pragma once
// The player's privacy consent, which advertising and analytics wait for. It is stored under
// "PrivacyPolicy" (1 = accepted) by the policy screen; whoever gives or withdraws it calls Set,
// and the services that wait for it are told.
#include <functional>
#include <vector>

namespace Thornvale {

class Consent {
 public:
  static constexpr const char* kKey = "PrivacyPolicy";

  static bool Given();
  // Stores the choice (flushed) and tells the listeners.
  static void Set(bool given);
  // Told every change; answers a number to remove the listener with.
  static int Listen(std::function<void(bool given)> listener);
  static void Unlisten(int id);
  static void Reset() { s_Listeners.clear(); }

 private:
  struct Entry {
    int id;
    std::function<void(bool)> fn;
  };
  static inline std::vector<Entry> s_Listeners;
  static inline int s_NextId = 1;
};

}  // namespace Thornvale
