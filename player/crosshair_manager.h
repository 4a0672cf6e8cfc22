#pragma once
// The centre of the screen: the crosshair of the held item, coloured when it is over a creature
// and spread with how the player moves, and the prompt for what the view ray points at.
#include <string>
#include <vector>

#include "inventory/gui_behaviour.h"
#include "platform/math/color.h"
#include "platform/math/vector.h"
#include "platform/ui/sprite.h"

namespace Thornvale {

class GameObject;
class Image;
class RectTransform;
class Text;

// Four bars around the centre, pushed apart by a spread distance.
class DynamicCrosshair : public Component {
 public:
  RectTransform* m_Up = nullptr;
  RectTransform* m_Down = nullptr;
  RectTransform* m_Left = nullptr;
  RectTransform* m_Right = nullptr;

  float Distance() const { return m_Distance; }
  void SetDistance(float distance);
  void SetColor(Color color);

 private:
  float m_Distance = 0;
};

enum class CrosshairType { Simple, Dynamic };

struct CrosshairData {
  std::string m_ItemName;
  bool m_HideWhenAiming = false;
  Color m_NormalColor = Color::white();
  Color m_OnEntityColor = Color::red();
  CrosshairType m_Type = CrosshairType::Dynamic;
  Image* m_Image = nullptr;  // the simple crosshair
  SpriteRef m_Sprite;
  float m_Size = 32;
  DynamicCrosshair* m_Crosshair = nullptr;
  float m_IdleDistance = 8;
  float m_CrouchDistance = 5;
  float m_WalkDistance = 14;
  float m_RunDistance = 24;
  float m_JumpDistance = 30;

  GameObject* Root() const;
};

struct MessageForPlayer {
  GameObject* m_Root = nullptr;
  Text* m_Text = nullptr;
};

class CrosshairManager : public GUIBehaviour {
 public:
  static constexpr const char* kOpenDoor = "Open the door";
  static constexpr const char* kCloseDoor = "Close the door";
  static constexpr const char* kSleep = "Sleep...";
  static constexpr const char* kOnlyAtNight = "You can only sleep at night time!";
  static constexpr const char* kTurnLamp = "Turn {0}";
  static constexpr const char* kLampOff = "<color=red>OFF</color>";
  static constexpr const char* kLampOn = "<color=yellow>ON</color>";

  GameObject* m_OpenMessage = nullptr;
  MessageForPlayer m_GrabMessage;
  CrosshairData m_DefaultCrosshair;
  std::vector<CrosshairData> m_CustomCrosshairs;
  float m_OpenGraphicHideTime = 0;

  const CrosshairData* CurrentCrosshair() const { return m_CurrentCrosshair; }
  // The prompt shown now (empty when hidden).
  std::string Prompt() const;
  bool OpenButtonShown() const;

  void Start() override;
  void Update() override;

 private:
  void OnChanged_RaycastData();
  void OnChanged_EquippedItem();
  void ShowPrompt(const std::string& text);
  void ShowOpenButton(bool show);
  void SetCrosshairVisible(const CrosshairData& data, bool visible);

  CrosshairData* m_CurrentCrosshair = nullptr;
};

}  // namespace Thornvale
