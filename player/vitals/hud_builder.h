#pragma once
// The player's HUD as a tree of user-interface objects: the damage overlay and hit arrow, the
// vitals bars with the defense readout, and the area where short messages appear. The gameplay
// scene builds it under its canvas, beside the inventory screen.
namespace Thornvale {

class DamageGUI;
class GameObject;
class Image;
class MessageDisplayer;
class PlayerEventHandler;
class PlayerStatsGUI;
class PlayerVitalsGUI;
class Text;
class Transform;

struct PlayerHud {
  GameObject* root = nullptr;
  PlayerVitalsGUI* vitals = nullptr;
  PlayerStatsGUI* stats = nullptr;
  DamageGUI* damage = nullptr;
  MessageDisplayer* messages = nullptr;
  Image* healthBar = nullptr;
  Image* staminaBar = nullptr;
  Image* thirstBar = nullptr;
  Image* hungerBar = nullptr;
  Text* healthValue = nullptr;  // each bar's value as a number
  Text* staminaValue = nullptr;
  Text* thirstValue = nullptr;
  Text* hungerValue = nullptr;
  Text* defenseText = nullptr;
  Image* bloodOverlay = nullptr;
  Image* hitArrow = nullptr;
};

// `canvas` is a canvas's object (or an element on one). The pieces follow `player` (none: the
// scene's local player); the bars and the readout start from its values at build time.
PlayerHud BuildPlayerHud(Transform* canvas, PlayerEventHandler* player);

}  // namespace Thornvale
