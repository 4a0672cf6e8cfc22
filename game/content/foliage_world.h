#pragma once
// The gameplay world's foliage, generated from the same terrain the game builds: pines in
// clusters on gentle dry ground and grass by slope and height, none in the lake, on the camp's
// clearing or on the routes the levels lead along. The authoring tool writes it to the scene's
// foliage file; the game only reads that file.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foliage/foliage_data.h"
#include "game/content/world_content.h"

namespace Thornvale::Content {

// The foliage types of the gameplay world, by the hash under which the file stores their
// instances. Fixed numbers, so that renaming a type keeps its foliage.
struct GameplayFoliageTypes {
  static constexpr std::int32_t kPine = 41001;   // a tree (OTHER_TREE), the terrain's pine
  static constexpr std::int32_t kGrass = 42001;  // a grass clump (OTHER_GRASS)
};

// The gameplay scene's foliage file in the streaming-assets folder.
inline constexpr const char* kGameplayFoliageFile = "FoliageData_Gameplay";

struct FoliageWorldSettings {
  std::uint64_t seed = 20261222;  // of the placement (the terrain has its own in WorldSettings)
  int trees = 5600;
  int grass = 1100000;
  float campClearing = 18;    // no tree this close to the start (the camp ring lies within 5 m)
  float campTrodden = 7;      // no grass here: what lies on the ground stays in sight
  float routeTreeWidth = 4;   // half-width of a level's route kept free of trees
  float routeGrassWidth = 1;  // half-width of the trodden path along it
  float pointClearing = 7;    // around each level's start, guide points and loose items
  float treeSpacing = 2.6f;   // between trunks
};

struct FoliageWorldStats {
  int cells = 0, subdividedCells = 0, trees = 0, grass = 0, clusters = 0;
};

// Fills `out` with the world's foliage; `progress` (0 to 1) is told along the way.
FoliageWorldStats GenerateGameplayFoliage(const WorldSettings& world, const FoliageWorldSettings& settings,
                                          FoliageData& out, const std::function<void(float)>& progress = {});

// What keeps foliage away from a place: circles and segments (x, z in world metres).
struct FoliageClearings {
  struct Circle {
    Vector2 centre;
    float radius;
  };
  struct Segment {
    Vector2 a, b;
    float halfWidth;
  };
  std::vector<Circle> circles;
  std::vector<Segment> segments;
  bool Contains(Vector2 p) const;
};

// The clearings of the world for trees (`forTrees`) or for grass, from the start point and the
// levels in assets/data/levels.json (their starts, guide points, items and the routes between).
FoliageClearings GameplayClearings(const WorldSettings& world, const FoliageWorldSettings& settings, bool forTrees);

// The pine's bounds in its own space (trunk foot at the origin): a box every level of the
// terrain's pine fits in, with a margin. The trees' world bounds in the file are made from it.
Bounds PineLocalBounds();

}  // namespace Thornvale::Content
