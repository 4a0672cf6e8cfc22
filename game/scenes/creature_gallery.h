#pragma once
// "creature-gallery": the gameplay world with the three kinds of creature standing side by side
// a few steps ahead of the player, each going through its animations on the scene's own clock
// (idle, walk, run, eat, attack, a hit, death, lying, and again), with its voice. For looking at
// them in the game's own light, by day and at night (--time 22:00).
#include <string_view>

namespace Thornvale {

class Scene;
class GameObject;

// Seconds each step of the gallery's cycle lasts, in order: "Idle", "Walk", "Run", "Eat",
// "Attack", "Get Hit", "Die" (the last until the body has lain a while).
inline constexpr float kGalleryStepSeconds[] = {2.5f, 3.f, 3.f, 3.f, 1.5f, 1.2f, 3.5f};

void BuildCreatureGalleryScene(Scene& scene);
void RegisterCreatureGalleryScene();

// Adds the gallery's cycle (and voice) to a creature built by Content::BuildCreatureVisual; the
// cycle starts `offset` seconds in.
void AddGalleryCycle(GameObject& creature, std::string_view kind, float offset = 0);

}  // namespace Thornvale
