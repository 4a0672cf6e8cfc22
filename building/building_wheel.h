#pragma once
// The building wheel: with the building plan in hand the player opens it (the SelectBuildable
// activity), turns through its categories and then through a category's pieces (mouse wheel,
// arrow keys, or by pointing and tapping), and confirms one; it becomes the selected buildable.
// While it is open every placed piece shows how well it is held.
#include <string>
#include <vector>

#include "building/piece_look.h"
#include "core/entity_behaviour.h"
#include "core/sound_player.h"
#include "platform/math/color.h"

namespace Thornvale {

class BuildingPiece;
class GameObject;
class Image;
class Text;

class BuildingCategory {
 public:
  std::string m_CategoryName;
  float m_SelectionScale = 1.1f;
  // Made when first picked.
  std::vector<LazyPieceLook> m_Pieces;
  // The entries' labels, same order ("Wood Wall").
  std::vector<std::string> m_PieceNames;

  const std::string& CategoryName() const { return m_CategoryName; }
  int CurrentIndex() const { return m_CurrentIndex; }
  // Wraps around the entry count; negative values count from the end.
  int Select(int index);
  int SelectNext() { return Select(m_CurrentIndex + 1); }
  int SelectPrevious() { return Select(m_CurrentIndex - 1); }

 private:
  int m_CurrentIndex = 0;
};

class BuildingWheel : public PlayerBehaviour {
 public:
  static constexpr int kSlots = 8;
  static constexpr const char* kNone = "None";

  std::vector<BuildingCategory> m_Categories;
  float m_ScrollThreeshold = 1;
  float m_Distance = 211.7f;
  float m_Offset = 90;
  float m_Spacing = 45;
  SoundPlayer m_RefreshAudio;
  SoundPlayer m_SelectPieceAudio;
  // Scene references, made by the scene's builder.
  Ref<GameObject> m_Window;
  Ref<Text> m_CategoryName;
  Ref<Text> m_PieceName;
  std::vector<Ref<Image>> m_SlotImages;
  std::vector<Ref<Text>> m_SlotTexts;

  bool IsOpen() const { return m_Open; }
  bool ChoosingPiece() const { return m_ChoosingPiece; }
  int CategoryIndex() const { return m_CategoryIndex; }
  // Bound to the slots: a category, then a piece of it.
  void CurrentCategory(int index);
  void CurrentPices(int index);
  // A slot was tapped or clicked.
  void OnSlot(int slot);

  bool TryStart_SelectBuildable();
  bool TryStop_SelectBuildable();

  void Start() override;
  void Update() override;

  static inline Color kDefaultColor{0.15f, 0.16f, 0.18f, 0.85f};
  static inline Color kSelectedColor{0, 1, 0, 0.85f};

 private:
  void Refresh();
  bool HasPieces(int index) const;
  int FirstWithPieces() const;
  void Step(int direction);
  void Confirm();
  void ShowSupport(bool shown);
  void OnChanged_InventoryState();

  int m_CategoryIndex = 0;
  bool m_ChoosingPiece = false;
  bool m_Open = false;
  float m_CategoryScrollPos = 0;
  float m_PieceScrollPos = 0;
};

}  // namespace Thornvale
