#pragma once
// What every item looks like: a vertex-coloured model built from simple solids, the same one
// lying in the world, held in the first-person view and photographed for the item's icon.
#include <memory>
#include <string>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/template.h"

namespace Thornvale {
class GameObject;
class ItemDatabase;
}  // namespace Thornvale

namespace Thornvale::Content {

// A model in metres. Long tools stand along +Y with the grip at the origin and their working
// end (blade, head, tip) up and towards +Z; firearms point along +Z.
struct ItemModel {
  std::shared_ptr<Mesh> body;  // lit
  std::shared_ptr<Mesh> glow;  // unlit (a torch's flame); may be null
  bool isHeldUpright = true;   // tools and melee weapons; false for guns, bows and small things
};

// The model of an item by its name; the category picks a fitting stand-in for names it does not
// know (a bundle for materials, a lump for ores, a parcel for food...).
const ItemModel& GetItemModel(const std::string& itemName, const std::string& category = {});

// The materials item models are drawn with (vertex colours; the glow one ignores light).
const std::shared_ptr<Material>& ItemMaterial();
const std::shared_ptr<Material>& ItemGlowMaterial();

// Adds the item's model under `parent` as a child "Model" (local transform as given).
GameObject* AttachItemModel(GameObject& parent, const std::string& itemName, const std::string& category = {});

// A pickup lying in the world: the model, a box collider around it (at least kMinPickupHeight
// tall, so it rests on the terrain), a body that falls and an ItemPickup carrying one of
// `itemName` that chimes when it is taken.
inline constexpr float kMinPickupHeight = 0.2f;
TemplateRef PickupTemplate(const std::string& templateName, const std::string& itemName, const std::string& category);
// Gives every item whose world object is a "Pickup <name>" its pickup template. Placeables are
// left to the subsystems that build them.
void BindPickupTemplates(ItemDatabase& database);

// The first-person look of a held item, for the equipment rig's model builder: the model under
// the held object, turned the way a hand holds it.
void BuildHeldModel(GameObject& heldObject, const std::string& itemName);

}  // namespace Thornvale::Content
