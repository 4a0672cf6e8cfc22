#pragma once
// The creatures' generated bodies, animation and voices.
#include <string_view>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/game_object.h"

namespace Thornvale::Content {
// Adds the generated body of `kind` ("raider", "deer", "boar") as child objects under `creature`
// (its origin at the feet, facing +Z, about the height given in the result), an Animator with an
// AnimatorController whose parameters are the bools "Walk", "Run", "Eat", the triggers "Attack",
// "Get Hit", "Die" (layer 1 "Hit" for hit reactions, weight set by the caller), and the pose
// component that moves the limbs from the animator's current state. The attack state raises the
// animation events "OnAnimationDamage" and "PlayAttackSounds" at its hit frame (received by an
// AnimationEventReceiver on `creature`, i.e. your AISettings).
struct CreatureVisual {
  Animator* animator = nullptr;
  float height = 1.8f;
  float radius = 0.4f;
};
CreatureVisual BuildCreatureVisual(GameObject& creature, std::string_view kind);
// Generated sound lists of a kind: "idle", "scream", "attack", "hurt", "death" (empty when unknown).
std::vector<AudioClipRef> CreatureSounds(std::string_view kind, std::string_view list);
}  // namespace Thornvale::Content
