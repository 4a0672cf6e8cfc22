#pragma once
// The creatures' bodies, made by code: a hostile humanoid "raider" (a crimson tunic and dark
// leather over grey trousers, a machete in the right hand), a "deer" that flees (slender, light
// brown, white tail, antlers) and a "boar" that fights back (stocky, near black, pale tusks).
// Each is a hierarchy of parts (body, torso, head, limbs with their pivots at the joints) posed
// every frame by a CreaturePose from what its Animator plays; and each kind has its voice.
#include <string_view>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/game_object.h"

namespace Thornvale::Content {

// The kinds there are, in the order the gallery shows them.
inline constexpr std::string_view kCreatureKinds[] = {"raider", "deer", "boar"};

// Adds the generated body of `kind` ("raider", "deer", "boar") as child objects under `creature`
// (its origin at the feet, facing +Z, about the height given in the result), an Animator with an
// AnimatorController whose parameters are the bools "Walk", "Run", "Eat", the triggers "Attack",
// "Get Hit", "Die" (layer 1 "Hit" for hit reactions, weight set by the caller), and the pose
// component that moves the limbs from the animator's current state. The attack state raises the
// animation events "OnAnimationDamage" and "PlayAttackSounds" at its hit frame (received by an
// AnimationEventReceiver on `creature`). An unknown kind logs an error naming the kinds there are
// and adds nothing (the result's animator is null).
struct CreatureVisual {
  Animator* animator = nullptr;
  float height = 1.8f;
  float radius = 0.4f;
};
CreatureVisual BuildCreatureVisual(GameObject& creature, std::string_view kind);
// Bodies are made once per kind and kept in the content cache; this forgets the ones made in this
// run, so the next creature of a kind reads its body from the cache again (tests).
void ForgetCreatureBodies();

// Generated sound lists of a kind: "idle", "scream", "attack", "hurt", "death" (empty when unknown).
std::vector<AudioClipRef> CreatureSounds(std::string_view kind, std::string_view list);

// The controller every creature plays (shared). Base layer states "Idle", "Walk", "Run", "Eat",
// "Attack" (kCreatureAttackLength s, its events at kCreatureHitFrame) and "Death" (ends lying and
// stays there); layer 1 "Hit" has "Empty" and "Hit".
AnimatorControllerRef CreatureController();
inline constexpr float kCreatureAttackLength = 1.0f;
inline constexpr float kCreatureHitFrame = 0.5f;  // normalized time of the attack state
inline constexpr float kCreatureDeathLength = 1.4f;

}  // namespace Thornvale::Content
