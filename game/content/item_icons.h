#pragma once
// Item icons: each item's model photographed from a fitting angle by a small software
// rasteriser, so an icon always shows the same thing the world and the hand do.
#include <memory>
#include <string>

#include "game/content/item_models.h"
#include "platform/render/texture.h"

namespace Thornvale {
class ItemDatabase;
}

namespace Thornvale::Content {

// One icon, `size` pixels square, transparent around a dark outline.
std::shared_ptr<Texture2D> RenderItemIcon(const std::string& itemName, const std::string& category, int size = 64);

// Draws every item of the database into the atlas texture "Item Icons" (registered with the
// texture library) and gives each item its sprite "Icon <name>".
void AssignItemIcons(ItemDatabase& database, int cellSize = 64);

}  // namespace Thornvale::Content
