#pragma once

namespace Thornvale::ET {

// What the inventory screen shows.
enum class InventoryState { Closed = 0, Normal = 1, Loot = 2, Furnace = 3, Anvil = 4, Campfire = 6 };

}  // namespace Thornvale::ET
