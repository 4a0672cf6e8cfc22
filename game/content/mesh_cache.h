#pragma once
// Meshes made by code kept in the content cache, for shapes that cost more to make than to read
// (the forest's pines). Every stream, sub-mesh and the bounds are kept, so a mesh read back draws
// exactly as the one made. Bytes that are cut short, damaged (an index past the vertices) or of
// another layout read as nothing, and the caller makes the meshes again.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game/content/byte_io.h"
#include "platform/render/mesh.h"

namespace Thornvale::Content {

using MeshList = std::vector<std::shared_ptr<Mesh>>;

// One mesh in the layout below, for entries that keep meshes among other things (a creature's
// body). A mesh that does not read back whole is null, and the reader has failed.
void WriteMesh(ByteWriter& w, const Mesh& mesh);
std::shared_ptr<Mesh> ReadMesh(ByteReader& r);

std::vector<std::uint8_t> SerializeMeshes(const MeshList& meshes);
std::optional<MeshList> DeserializeMeshes(std::span<const std::uint8_t> bytes);

// The meshes stored under (kind, key) when there are `count` of them (any number but none when
// `count` is 0) that read back whole; otherwise `make()`'s, which are stored for the next run.
// `make` must give at least one mesh.
MeshList CachedMeshes(std::string_view kind, std::uint64_t key, std::size_t count,
                      const std::function<MeshList()>& make);

// A template's mesh shared by all its copies of a run: for the first it is read from the cache
// under (kind, key) or made by `make()` (and stored); every later copy gets the same mesh. For
// shapes that come out the same for every copy (no mesh drawn this way may be changed later).
std::shared_ptr<Mesh> SharedMesh(std::string_view kind, std::uint64_t key,
                                 const std::function<std::shared_ptr<Mesh>()>& make);

}  // namespace Thornvale::Content
