#pragma once
// The look of a piece without its life: the meshes and the piece's authored values, but no hub,
// no vitals, no colliders, no sockets, no station or box and no tags. Previews and the entries the
// building wheel offers are looks, so nothing that finds stations, boxes or pieces finds them.
#include <string>

#include "platform/scene/template.h"

namespace Thornvale {

class BuildingPiece;
class Scene;
class Transform;

// Builds `tmpl` once out of sight to read it, and returns a look of it named `name` under
// `parent` (an inactive parent keeps it asleep). The piece's `m_Template` is `tmpl`.
BuildingPiece* BuildPieceLook(Scene& scene, const TemplateRef& tmpl, const std::string& name, Transform* parent = nullptr);

// Copies the values a template authors onto a piece (previews and looks share them).
void CopyAuthoredValues(const BuildingPiece& from, BuildingPiece& to);

}  // namespace Thornvale
