/*
 * Holds the table of layer names and searches it to turn names into indices and bit masks. The
 * table is filled on first use and SetLayerName can change it later, so a lookup answers for the
 * names held at that moment.
 */
#include "platform/physics/layers.h"

#include <array>

namespace Thornvale {
namespace {

std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[LayerMask::Default] = "Default";
    n[LayerMask::TransparentFX] = "TransparentFX";
    n[LayerMask::IgnoreRaycast] = "Ignore Raycast";
    n[LayerMask::Water] = "Water";
    n[LayerMask::UI] = "UI";
    n[LayerMask::Player] = "Player";
    n[LayerMask::Ragdoll] = "Ragdoll";
    n[LayerMask::Building] = "Building";
    n[LayerMask::Terrain] = "Terrain";
    n[LayerMask::Foliage] = "Foliage";
    n[LayerMask::Interactable] = "Interactable";
    n[LayerMask::Creature] = "Creature";
    n[LayerMask::Socket] = "Socket";
    n[LayerMask::Preview] = "Preview";
    n[LayerMask::Pickup] = "Pickup";
    n[LayerMask::FirstPerson] = "First Person";
    return n;
  }();
  return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty query would otherwise match the first of them.
  if (name.empty()) return -1;
  auto& names = Names();
  // If two layers share a name, the lower index wins.
  for (int i = 0; i < kLayerCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
  // Static, because the caller receives a reference that must outlive the call.
  static const std::string empty;
  return layer >= 0 && layer < kLayerCount ? Names()[layer] : empty;
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t bits = 0;
  // Unknown names add no bit; names on layers 3 and 5 give 8 | 32 = 40.
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) bits |= 1u << l;
  return LayerMask(bits);
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < kLayerCount) Names()[layer] = std::move(name);
}

}  // namespace Thornvale
