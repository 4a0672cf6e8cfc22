#pragma once
// The foliage system's shared constants and the kinds of foliage it knows.
#include <cstdint>
#include <string_view>

#include "platform/math/vector.h"

namespace Thornvale {

enum class EFoliageType : std::int32_t {
  SPEEDTREE_TREE = 0,
  SPEEDTREE_TREE_BILLBOARD = 1,
  SPEEDTREE_GRASS = 2,
  OTHER_TREE = 3,
  OTHER_GRASS = 4,
};

enum class EFoliageRenderType : std::int32_t {
  INSTANCED = 0,
  INSTANCED_INDIRECT = 1,
};

struct FoliageGlobals {
  static constexpr float EDITOR_DELAY_PAINT_FOLIAGE = 0.02f;
  static constexpr float EDITOR_DELAY_REQUEST_UPDATE = 0.5f;

  static constexpr std::string_view DISK_FILENAME = "FoliageData";
  // Little-endian on disk this is "ILOFDREV"; read as a big-endian number it spells "VERDFOLI".
  static constexpr std::uint64_t DISK_IDENTIFIER = 6216465313845693513ull;
  static constexpr std::int32_t DISK_VERSION = 1;

  static constexpr float CELL_SIZE = 100.f;
  static constexpr float CELL_SIZE_HALF = 50.f;
  static constexpr int CELL_SUBDIVISIONS = 5;
  static constexpr float CELL_SUBDIVIDED_SIZE = 20.f;
  static constexpr float CELL_SUBDIVIDED_SIZE_HALF = 10.f;
  static constexpr Vector3 CELL_SIZE3{100.f, 100.f, 100.f};
  static constexpr Vector3 CELL_SIZE3_HALF{50.f, 50.f, 50.f};
  static constexpr Vector3 CELL_SUBDIVIDED_SIZE3{20.f, 20.f, 20.f};
  static constexpr Vector3 CELL_SUBDIVIDED_SIZE3_HALF{10.f, 10.f, 10.f};

  static constexpr float FOLIAGE_MAX_GRASS_DISTANCE = 500.f;
  static constexpr float FOLIAGE_MAX_TREE_DISTANCE = 1000.f;

  static constexpr std::string_view LABEL_PAINTED = "Hand Painted";
  static constexpr std::string_view LABEL_TERRAIN_EXTRACTED = "[TERRAIN]";
  static constexpr std::string_view LABEL_TERRAIN_DETAILS_EXTRACTED = "[TERRAIN DETAILS]";
  static constexpr std::string_view LABEL_TERRAIN_HAND_PAINTED = "[TERRAIN HAND PAINTED]";

  static constexpr int RENDER_BATCH_SIZE = 1000;
  static constexpr int RENDER_MAX_LOD_COUNT = 6;
  static constexpr int RENDER_MAX_GPU_INDIRECT_BATCH_COUNT = 1250;
  static constexpr int RENDER_MAX_GPU_INDIRECT_EVICTION_COUNT = 125;

  // Tree kinds may be seen from 1000 units, grass (and anything unknown) from 500.
  static float GetMaxDistance(EFoliageType type);
  static float ClampDistance(EFoliageType type, float maxViewDistance);
  static bool IsTreeType(EFoliageType type);
  // Logs the reminder that foliage logs are switched on; nothing in the game calls it.
  static void Config();
};

}  // namespace Thornvale
