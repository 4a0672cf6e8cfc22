#pragma once
// The gameplay world's foliage types: pines with three mesh levels and a billboard for the
// distance, and meadow grass that sways and bends around the player. The instances come from
// the world's foliage file; these give them their looks.
#include <cstdint>
#include <memory>

#include "foliage/foliage_type.h"
#include "platform/scene/template.h"

namespace Thornvale::Content {

inline constexpr const char* kPineTypeName = "Pine";
inline constexpr const char* kMeadowGrassTypeName = "Meadow Grass";
// The hashes the world's foliage file stores the two under.
std::int32_t PineTypeHash();
std::int32_t MeadowGrassTypeHash();

// A pine as the foliage draws it: a trunk collider on the root and a level-of-detail group of
// three meshes (trunk and tiers of needles with their undersides in one mesh) and a billboard.
TemplateRef ForestPineTemplate();
// The nearest level alone with the scene's plain material: what tips over when a pine is felled.
TemplateRef PineModelTemplate();
TemplateRef MeadowGrassTemplate();

std::shared_ptr<FoliageType> PineType();
std::shared_ptr<FoliageType> MeadowGrassType();

}  // namespace Thornvale::Content
