#pragma once
// Eating and drinking: what the item details panel's consume action does to the player.
#include <limits>

namespace Thornvale {

class ItemHolder;
class PlayerEventHandler;

class ItemConsumption {
 public:
  static constexpr float kMinTimeBetweenConsumptions = 3;  // seconds of game time, strictly more

  // Consumes one unit of the holder's stack when its item can be consumed and the last
  // consumption was long enough ago: thirst and hunger grow by a draw of their change (no cap here;
  // the depleters bring them back to 100), health is tried by its change (refusal keeps the item
  // consumed), and the consume sound plays in 2D at `soundVolume`. True when a unit was used; the
  // holder is then empty if it was the last, and the caller clears its selection.
  bool TryConsume(PlayerEventHandler& player, ItemHolder& holder, float soundVolume);
  // Game seconds left of the spacing after the last consumption (0 when past it).
  float SecondsUntilReady() const;

 private:
  float m_LastConsumeTime = -std::numeric_limits<float>::infinity();
};

}  // namespace Thornvale
