#pragma once
// The close button of a screen: a square "X" on the top right corner of a panel. The inventory
// window carries one, and every station screen that opens with the inventory takes the same.
// The screen's owner binds the button's onClick to whatever closes it (the player's input
// handler closes the inventory, so the screen itself knows nothing of the player).
namespace Thornvale {

class Button;
class Transform;

struct CloseButton {
  static constexpr const char* kName = "Close Button";
  static constexpr const char* kLabel = "X";
  // Canvas units; at the gameplay canvas' scale this stays larger than a thumb on a phone.
  static constexpr float kSize = 64;

  // Builds the button under `panel`, standing on its top edge at the right.
  static Button* Build(Transform* panel);
};

}  // namespace Thornvale
