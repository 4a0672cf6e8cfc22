#pragma once
// The building pieces as ready-made templates, in wood and in stone: foundation, platform, wall,
// doorway, door, window, pillar, stairs, floor and roof, each with its model, colliders, sockets,
// support probes, health and sounds; and the placeable stations, boxes and beds made pieces.
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/template.h"

namespace Thornvale::Content {

struct PieceKind {
  std::string kindKey;     // the saved record's key ("Wall_Wood")
  std::string label;       // what the wheel shows ("Wood Wall")
  std::string category;    // the wheel's category
  TemplateRef tmpl;
};

// Every building piece kind, wood first, in the wheel's order.
const std::vector<PieceKind>& BuildingPieceKinds();
// The placeables by their item's world object name ("Campfire", "Wooden_Bed"...), with the
// kind key their record goes under.
struct PlaceableKind {
  std::string worldObject;
  std::string kindKey;
  TemplateRef tmpl;
};
const std::vector<PlaceableKind>& PlaceableKinds();

// "build_wood", "build_stone", "break_wood", "break_stone", "collapse"; cached like the other
// generated sounds.
AudioClipRef BuildingClip(const std::string& name);

}  // namespace Thornvale::Content
