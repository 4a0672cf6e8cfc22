/*
 * Feeds component settings to the shaders once per update. NatureManager and FoliageInteractor
 * write to the global property sheet through one shared table of property ids, so if several of
 * either are active, the last to update wins. AnimatedUVs works apart from them, on the material
 * of its own object's renderer.
 */
#include "foliage/nature_manager.h"

#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"

namespace Thornvale {

namespace {
// Identifiers once: a name of more than a few letters would otherwise be looked up as a new
// string every frame.
struct NatureIds {
  int cloudSpeed = Shader::PropertyToID("CloudSpeed"), cloudColor = Shader::PropertyToID("CloudColor"),
      renderDistance = Shader::PropertyToID("FoliageRenderDistance"), bottom = Shader::PropertyToID("DitherBottomLevel"),
      fade = Shader::PropertyToID("DitherFade"), ditherMin = Shader::PropertyToID("FoliageDitherMin"),
      ditherMax = Shader::PropertyToID("FoliageDitherMax"), small = Shader::PropertyToID("WindNoiseSmall"),
      smallMul = Shader::PropertyToID("WindNoiseSmallMultiply"), large = Shader::PropertyToID("WindNoiseLarge"),
      largeMul = Shader::PropertyToID("WindNoiseLargeMultiply"), smoothness = Shader::PropertyToID("FoliageSmoothness"),
      strength = Shader::PropertyToID("_InteractionStrength"), radius = Shader::PropertyToID("_InteractionRadius"),
      actor = Shader::PropertyToID("_ActorPosition");
};
// The table is built on the first call, not during static initialisation, and lasts for the rest
// of the run.
const NatureIds& Ids() {
  static const NatureIds ids;
  return ids;
}
}  // namespace

void NatureManager::Update() {
  const NatureIds& id = Ids();
  // The keyword is global and keeps its state between frames, so switching dithering off needs the
  // explicit disable.
  if (enableDithering)
    Shader::EnableKeyword("_DITHERINGON_ON");
  else
    Shader::DisableKeyword("_DITHERINGON_ON");
  PropertySheet& g = Shader::globals();
  g.SetVector(id.cloudSpeed, {xSpeed, ySpeed, 0, 0});
  g.SetColor(id.cloudColor, cloudColor);
  g.SetFloat(id.renderDistance, fadingDistance);
  g.SetFloat(id.bottom, ditherBottomLevel);
  g.SetFloat(id.fade, ditherFade);
  g.SetFloat(id.ditherMin, terrainGrassDitherMin);
  g.SetFloat(id.ditherMax, terrainGrassDitherMax);
  g.SetFloat(id.small, smallWindIntensity);
  g.SetFloat(id.smallMul, smallWindMultiplier);
  g.SetFloat(id.large, largeWindIntensity);
  g.SetFloat(id.largeMul, largeWindMultiplier);
  g.SetFloat(id.smoothness, smoothness);
}

// The position is sent anew on each update so that the bending follows a moving actor.
void FoliageInteractor::Update() {
  const NatureIds& id = Ids();
  PropertySheet& g = Shader::globals();
  g.SetFloat(id.strength, interactStrength);
  g.SetFloat(id.radius, interactRadius);
  const Vector3 p = transform()->position();
  g.SetVector(id.actor, {p.x, p.y, p.z, 0});
}

// The offset is computed from total time instead of being accumulated, so frame rate does not
// affect it: at speed 0.5 it is 1.5 after 3 seconds. Without a renderer or material nothing
// happens.
void AnimatedUVs::Update() {
  auto* renderer = GetComponent<Renderer>();
  if (!renderer) return;
  if (auto material = renderer->material()) material->SetTextureOffset("_MainTex", {Time::time() * scrollSpeed, 0});
}

}  // namespace Thornvale
