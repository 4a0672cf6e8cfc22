#pragma once
// The saved game's record of everything the player built: per kind of piece a counter and, for
// each piece, its world position and rotation (and, for stations and boxes, the name their
// contents are stored under). Pieces are recorded when placed, the record reaches the store with
// the global save, and at scene start every recorded piece is built again, grouped, attached on
// what it stands on and placed.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/template.h"

namespace Thornvale {

class BuildingPiece;
class GameObject;

class SaveBuildings : public Component {
 public:
  static constexpr const char* kObjectName = "SaveBuildings";
  struct Kind {
    const char* key;         // the stored keys' stem ("Wall_Wood")
    const char* objectName;  // the object name pieces of the kind carry ("Wall_Wood", "Storage Box")
  };
  // The kinds in the order of recording, saving and loading. The first seventeen are the saved
  // game's original kinds; the rest were added after them, so older saves read the same.
  static const std::vector<Kind>& Kinds();
  // More pieces of one kind than this are not believed: the counter was damaged.
  static constexpr int kMaxPiecesPerKind = 2000;

  // One template per kind key; kinds without one are skipped with a warning when loading.
  std::vector<TemplateRef> m_Templates;
  std::vector<int> m_Counts;
  int Saved = 1;

  // How stations and boxes keep the name their contents are stored under (set by the game,
  // which knows them; without it they are rebuilt under a fresh name).
  static inline std::function<std::string(GameObject&)> GetStorageName;
  static inline std::function<void(GameObject&, const std::string&)> SetStorageName;

  static SaveBuildings* Find();
  // The kind of an object name (plain, "(Clone)" or "(Clone)(Clone)"), or -1.
  static int KindOf(const std::string& objectName);
  void SetTemplate(const std::string& kindKey, TemplateRef t);

  void Record(BuildingPiece& piece);
  // Writes the record (without flushing: the global save flushes once for everything).
  void SaveGame();
  // Sets the counters to 0 (not "Saved").
  void Sifirla();
  // Pieces recorded and alive, per kind.
  int LiveCount(size_t kind) const;

  void Awake() override;
  void Start() override;

 private:
  void Load();
  void WriteEntry(size_t kind, int n, BuildingPiece& piece);
  std::vector<std::vector<Ref<BuildingPiece>>> m_Live;
  std::vector<int> m_StoredCounts;
  // The highest index with keys in the store, per kind: what a shorter record must clear.
  std::vector<int> m_HighestWritten;
};

}  // namespace Thornvale
