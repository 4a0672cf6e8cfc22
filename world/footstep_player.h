#pragma once
// Plays the player's footsteps on the surface below, one every step length walked while grounded,
// alternating the two feet; and the surface's jump and landing sounds.
#include "core/entity_behaviour.h"
#include "core/sound_player.h"
#include "platform/physics/layers.h"

namespace Thornvale {

class AudioSource;
class SurfaceData;

enum class FootType { Left = 0, Right = 1 };

class FootstepPlayer : public PlayerBehaviour {
 public:
  // Scene data.
  ItemSelectionMethod m_FootstepSelectionMethod = ItemSelectionMethod::Randomly;
  float m_LandSpeedThreeshold = 3;  // lowest landing speed that plays a landing sound
  LayerMask m_Mask = LayerMask::kDefaultRaycastLayers;
  Ref<AudioSource> m_AudioSource;  // jump and landing sounds
  float m_WalkStepLength = 1.7f;
  float m_RunStepLength = 2;
  float m_WalkVolumeFactor = 0.5f;
  float m_RunVolumeFactor = 1;

  FootType lastGroundedFoot() const { return m_LastFroundedFoot; }
  float accumulatedDistance() const { return m_AccumulatedDistance; }
  AudioSource* leftFootSource() const { return m_LeftFootSource.get(); }
  AudioSource* rightFootSource() const { return m_RightFootSource.get(); }

  void Start() override;
  void FixedUpdate() override;

 private:
  void On_Jump();
  void On_Land(float landSpeed);
  void PlayFootstep();
  SurfaceData* GetDataFromBelow();
  AudioSource* MakeFootSource(const char* name, Vector3 localPosition);

  Ref<AudioSource> m_LeftFootSource, m_RightFootSource;
  FootType m_LastFroundedFoot = FootType::Left;
  float m_AccumulatedDistance = 0;
};

}  // namespace Thornvale
