#pragma once
// What the navigation mesh is built from: the scene's static, solid colliders (terrain, boxes,
// spheres and capsules as upright prisms, triangle meshes), plus whatever a scene adds.
#include "platform/nav/nav_mesh.h"

namespace Thornvale {

class Scene;

namespace NavGeometry {

// Colliders that are active, not triggers, not on a body and not a character controller.
NavMeshSource Collect(const Scene& scene);
// A number for what Collect would give, from the colliders' own shapes and places without making
// the triangles: a cached mesh is found without collecting its geometry. The same scene gives the
// same number in every run; any change that could change the triangles changes it.
std::uint64_t Key(const Scene& scene);
// An upright obstacle standing on `base` (a tree trunk the physics only knows up close).
void AddCylinder(NavMeshSource& source, Vector3 base, float height, float radius);

}  // namespace NavGeometry
}  // namespace Thornvale
