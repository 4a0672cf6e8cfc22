#pragma once
// Sounds made by code, the same every run: footsteps, jumps and landings per surface, chopping,
// mining, hits and impacts, pickups, UI clicks, eating and drinking, wind and birds.
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace Thornvale {
class ItemDatabase;
}

namespace Thornvale::Content {

// A clip by the name the data uses: "<surface>_<kind>_<n>" (surfaces grass, dirt, stone, wood,
// metal, water, sand, flesh; kinds footstep, jump, land, chop, hit, bullet_impact,
// arrow_penetration, spear_penetration), or one of GeneratedClipNames(). Null for other names.
// Clips are made once and shared.
AudioClipRef GeneratedClip(const std::string& name);
// A clip of another maker (mono samples at kGeneratedSampleRate, already levelled), made the
// first time `name` is asked for and kept like the ones above: in the content cache between
// runs, shared within one. Null when `make` gives nothing. A clip found in the cache is read
// when first played, and `make` is kept to make it again should that read find the entry
// damaged: it must own what it uses (capture by value).
AudioClipRef GeneratedClip(const std::string& name, const std::function<std::vector<float>()>& make);

// The names that are not surface sounds: "chop", "mine", "hit", "pickup", "ui_click", "Eat",
// "Drink", "Bandage", "swing", "gunshot", "fire", "wind" and "birds" (the last three loop seamlessly).
const std::vector<std::string>& GeneratedClipNames();

// Gives every sound property of the items ("Consume Sound": "Eat", "Drink", "Bandage") its
// generated clip; names without one keep no clip, and the log says which.
void BindItemSounds(ItemDatabase& database);

inline constexpr int kGeneratedSampleRate = 22050;

}  // namespace Thornvale::Content
