#pragma once
// Simple solids the generated content is built from. Every mesh is coloured per vertex, so one
// plain material can draw many kinds of things.
#include <memory>

#include "platform/math/random.h"
#include "platform/render/mesh.h"

namespace Thornvale::Content {

std::shared_ptr<Mesh> Box(const std::string& name, Vector3 size, Color color, Vector3 centre = {});
// Along +Y from y = 0; `sides` >= 3. The top is closed when it has a radius; the bottom only
// when asked for (what stands on the ground never shows it, what lies down does).
std::shared_ptr<Mesh> Cylinder(const std::string& name, float radiusBottom, float radiusTop, float height, int sides,
                               Color bottom, Color top, float y0 = 0, bool closeBottom = false);
// A lumpy ball: a sphere whose radius is pushed in and out by noise; `flatten` squashes it.
std::shared_ptr<Mesh> Blob(const std::string& name, float radius, int rings, int segments, float roughness, float flatten,
                           Color color, Random& random);
// Adds `part` into `into` as the same sub-mesh (meshes of one material share a sub-mesh).
void Merge(Mesh& into, const Mesh& part, Vector3 offset = {}, Quaternion rotation = {}, Vector3 scale = Vector3::one());

}  // namespace Thornvale::Content
