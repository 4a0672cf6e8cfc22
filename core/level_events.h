#pragma once
// What the player achieves that a level's tasks may count, and the level-flow services that
// gameplay screens call. Gameplay code reports here; the level flow, when the scene has one,
// listens and fills the services in. Without it reports go nowhere and the services do nothing.
#include <functional>
#include <string>

#include "core/message.h"

namespace Thornvale {

struct LevelEvents {
  enum class Kind {
    Gather,   // loot from a tree or rock went into the inventory (subject: item, amount: units)
    PickUp,   // an item was picked up from the world
    Chop,     // a tree was felled
    Mine,     // a rock was broken
    Equip,    // an item was taken into the hands
    Consume,  // an item was eaten, drunk or used up
    Craft,    // a crafted item came out of the queue
    Build,    // a building piece was placed
    Reach,    // the player reached a level's point (subject: the point's index)
  };
  static const char* KindName(Kind kind);
  // "gather", "pickup"...; false for an unknown name.
  static bool KindFromName(const std::string& name, Kind& kind);

  static Message<Kind, const std::string&, int>& Achieved() { return s_Achieved; }
  static void Report(Kind kind, const std::string& subject, int amount = 1) { s_Achieved.Send(kind, subject, amount); }

  // The not-enough-resources panel (crafting and building placement call it).
  static inline std::function<void(const std::string& message)> NotEnoughResources;
  // The on-screen gameplay buttons (death hides them, respawn shows them again).
  static inline std::function<void()> HideButtons, ShowButtons;

  static void Reset() {
    NotEnoughResources = nullptr;
    HideButtons = ShowButtons = nullptr;
  }

 private:
  static inline Message<Kind, const std::string&, int> s_Achieved;
};

}  // namespace Thornvale
