#pragma once
// The world's stations and containers as ready-made templates: the campfire (flames, smoke, a
// flickering light, crackling), the furnace, the anvil, the storage box and the loot crate, with
// their models, colliders, sounds and gameplay components set up.
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/template.h"

namespace Thornvale {
class ItemToGenerate;
}

namespace Thornvale::Content {

TemplateRef CampfireTemplate();
TemplateRef FurnaceTemplate();
TemplateRef AnvilTemplate();
TemplateRef StorageBoxTemplate();
// A crate that is filled from `loot` (one entry per slot) and fills again after a while.
TemplateRef LootCrateTemplate(const std::vector<ItemToGenerate>& loot);

// "lid_open", "lid_close" and "anvil_clang".
AudioClipRef StationClip(const std::string& name);

}  // namespace Thornvale::Content
