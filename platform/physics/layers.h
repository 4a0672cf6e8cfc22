#pragma once
// The 32 physics layers. A GameObject's layer picks which queries see it and which other layers
// it collides with; masks are bit sets of layers.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Thornvale {

struct LayerMask {
  static constexpr int kLayerCount = 32;

  // Built-in layer indices.
  static constexpr int Default = 0;
  static constexpr int TransparentFX = 1;
  static constexpr int IgnoreRaycast = 2;
  static constexpr int Water = 4;
  static constexpr int UI = 5;
  static constexpr int Player = 8;
  static constexpr int Ragdoll = 9;
  static constexpr int Building = 10;
  static constexpr int Terrain = 11;
  static constexpr int Foliage = 12;
  static constexpr int Interactable = 13;
  static constexpr int Creature = 14;
  static constexpr int Socket = 15;
  static constexpr int Preview = 16;
  static constexpr int Pickup = 17;       // loose items lying in the world
  static constexpr int FirstPerson = 18;  // what the player holds, drawn by its own camera

  static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
  // What queries see unless told otherwise: everything but "Ignore Raycast".
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << IgnoreRaycast);

  std::uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(std::uint32_t bits) : value(bits) {}
  constexpr operator std::uint32_t() const { return value; }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && (value & (1u << layer)) != 0;
  }
  static constexpr LayerMask Of(int layer) {
    return layer >= 0 && layer < kLayerCount ? LayerMask(1u << layer) : LayerMask();
  }

  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed or out-of-range layer.
  static const std::string& LayerToName(int layer);
  // Names that are not layers are skipped.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  // Scenes may name the free layers. Out-of-range indices are ignored.
  static void SetLayerName(int layer, std::string name);
};

}  // namespace Thornvale
