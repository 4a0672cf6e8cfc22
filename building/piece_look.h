#pragma once
// The look of a piece without its life: the meshes and the piece's authored values, but no hub,
// no vitals, no colliders, no sockets, no station or box and no tags. Previews and the entries the
// building wheel offers are looks, so nothing that finds stations, boxes or pieces finds them.
#include <string>

#include "platform/scene/object.h"
#include "platform/scene/template.h"

namespace Thornvale {

class BuildingPiece;
class Scene;
class Transform;

// A look of `tmpl` named `name` under `parent` (an inactive parent keeps it asleep); the piece's
// `m_Template` is `tmpl`. The first look of a template reads it: one copy is built out of sight
// (asleep: it joins no save, no physics and no search) and removed again. What it showed and
// authored is kept, so every later look of that template is made straight from it (a template
// builds the same every time).
BuildingPiece* BuildPieceLook(Scene& scene, const TemplateRef& tmpl, const std::string& name, Transform* parent = nullptr);

// Copies the values a template authors onto a piece (previews and looks share them).
void CopyAuthoredValues(const BuildingPiece& from, BuildingPiece& to);

// A look made the first time it is asked for. The wheel's entries and the looks placeable items
// stand for wait until the player picks or equips one, so a game that never builds reads none.
class LazyPieceLook {
 public:
  LazyPieceLook() = default;
  LazyPieceLook(TemplateRef tmpl, std::string name, Transform* parent);
  // A look already made; it is handed out as it is.
  explicit LazyPieceLook(BuildingPiece* look);

  // The look, made now in the parent's scene (or the current one without a parent) if it was not
  // yet. Null without a template, or when the parent is gone.
  BuildingPiece* Get();
  bool Made() const { return m_Made; }
  const TemplateRef& Template() const { return m_Template; }

 private:
  TemplateRef m_Template;
  std::string m_Name;
  Ref<Transform> m_Parent;
  bool m_HasParent = false;
  Ref<BuildingPiece> m_Look;
  bool m_Made = false;
};

}  // namespace Thornvale
