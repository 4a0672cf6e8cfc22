#pragma once
// The gameplay world's forest and meadows from its foliage file: the painter, renderer and
// colliders, felling a pine as a foliage removal that the saved game remembers, and the F3
// overlay with the renderer's figures (F4 switches the grass between its GPU buffers and
// instanced batches).
#include <string>

namespace Thornvale {

class JsonValue;
class Scene;
struct PlayerParts;
namespace Content {
struct World;
}

namespace GameplayForest {

// The stored list of felled foliage trees ("<id>,<type>,<x>,<y>,<z>;" per tree).
inline constexpr const char* kFelledTreesKey = "FoliageFelledTrees";
// 1 (the default): grass of the types that ask for it is drawn from GPU buffers; 0: instanced.
inline constexpr const char* kIndirectGrassKey = "FoliageIndirectGrass";


void Build(Scene& scene, const Content::World& world, const PlayerParts& player);
// "foliage": trees and grass held, trees felled, and the last frame's renderer figures.
void Report(Scene& scene, JsonValue& report);

}  // namespace GameplayForest
}  // namespace Thornvale
