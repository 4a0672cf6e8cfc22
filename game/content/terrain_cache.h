#pragma once
// A made terrain kept in the content cache: its heights, ground textures, splat map and tree
// places, which cost more to make than the rest of a start. Tree prototypes are templates (code,
// not data), so the caller hands them in again. A pattern for any generated content: hash what
// the maker reads into a key, Load, and on a miss make it and Store it.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/render/terrain.h"

namespace Thornvale::Content {

// The terrain's bytes (without the prototypes).
std::vector<std::uint8_t> SerializeTerrain(const TerrainData& data);
// A terrain from those bytes with `prototypes` set before its trees, or null when the bytes are
// cut short, damaged or of another format.
std::shared_ptr<TerrainData> DeserializeTerrain(std::span<const std::uint8_t> bytes, std::vector<TreePrototype> prototypes);

// From the content cache under `key`, or null on a miss (a damaged entry is a miss).
std::shared_ptr<TerrainData> LoadCachedTerrain(std::uint64_t key, std::vector<TreePrototype> prototypes);
void StoreCachedTerrain(std::uint64_t key, const TerrainData& data);

}  // namespace Thornvale::Content
