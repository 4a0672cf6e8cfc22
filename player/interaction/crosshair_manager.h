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
  Ref<RectTransform> m_Up;
  Ref<RectTransform> m_Down;
  Ref<RectTransform> m_Left;
  Ref<RectTransform> m_Right;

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
  Ref<Image> m_Image;  // the simple crosshair
  SpriteRef m_Sprite;
  float m_Size = 32;
  Ref<DynamicCrosshair> m_Crosshair;
  float m_IdleDistance = 8;
  float m_CrouchDistance = 5;
  float m_WalkDistance = 14;
  float m_RunDistance = 24;
  float m_JumpDistance = 30;

  GameObject* Root() const;
};

struct MessageForPlayer {
  Ref<GameObject> m_Root;
  Ref<Text> m_Text;

  // The object shown and hidden with the prompt: the root, else the text's own.
  GameObject* Root() const;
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

  Ref<GameObject> m_OpenMessage;
  MessageForPlayer m_GrabMessage;
  CrosshairData m_DefaultCrosshair;
  std::vector<CrosshairData> m_CustomCrosshairs;
  float m_OpenGraphicHideTime = 0;

  const CrosshairData* CurrentCrosshair() const { return const_cast<CrosshairManager*>(this)->Current(); }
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
  CrosshairData* Current();

  // Which crosshair is shown: none (-1), the default (0) or custom crosshair n - 1. An index, not
  // a pointer, so the list of custom crosshairs may change without leaving it dangling.
  int m_Current = -1;
};

}  // namespace Thornvale
