#pragma once
// An arrow or a thrown spear in flight: it looks ahead along its path every physics step, sticks
// into what it hits fast enough (and hurts it), or bounces off.
#include "core/sound_player.h"
#include "platform/math/curve.h"
#include "platform/physics/physics.h"
#include "platform/scene/component.h"
#include "world/sound_type.h"

namespace Thornvale {

class AudioSource;
class Collider;
class EntityEventHandler;
class Rigidbody;
class SurfaceData;

class ShaftedProjectile : public Component {
 public:
  static constexpr const char* kAlreadyLaunchedWarning = "Already launched this projectile!";

  Ref<Transform> m_Model;
  Ref<Transform> m_Pivot;
  LayerMask m_Mask = Physics::DefaultRaycastLayers;
  float m_MaxDistance = 2.f;
  float m_LaunchSpeed = 50.f;
  float m_MaxDamage = 100.f;
  AnimationCurve m_DamageCurve{{0.f, 1.f}, {0.8f, 0.5f}, {1.f, 0.f}};
  float m_PenetrationThreeshold = 20.f;
  float m_PenetrationOffset = 0.2f;
  Vector2 m_RandomRotation;
  float m_TwangDuration = 1.f;
  float m_TwangRange = 18.f;
  Ref<AudioSource> m_AudioSource;
  SoundPlayer m_HitAudio;
  SoundPlayer m_TwangAudio;
  SoundType m_PenetrationType = SoundType::ArrowPenetration;

  EntityEventHandler* EntityThatLaunched() const { return m_EntityThatLaunched.get(); }
  bool Done() const { return m_Done; }
  bool Launched() const { return m_Launched; }

  void Launch(EntityEventHandler* entityThatLaunched);

  void Awake() override;
  void FixedUpdate() override;

 private:
  void Stick(const RaycastHit& hit, float speed, SurfaceData* surface);
  void Bounce();
  Task C_Quiver();

  Ref<EntityEventHandler> m_EntityThatLaunched;
  Ref<Collider> m_Collider;
  Ref<Rigidbody> m_Rigidbody;
  bool m_Done = false;
  bool m_Launched = false;
};

}  // namespace Thornvale
