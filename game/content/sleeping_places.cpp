/*
 * Defines the templates of a sleeping bag, a bed and a lantern post, all assembled from boxes.
 * Each one gives MakeTemplate a callback that fills a root object with a mesh, a box collider and
 * the component that makes it work. The body meshes come through the mesh cache and are shared
 * between copies, so none may be altered through one object. The post also gets a child object for
 * its glass and light, which its Lamp reaches by pointer.
 */
#include "game/content/sleeping_places.h"

#include <functional>
#include <string>

#include "game/content/mesh_cache.h"
#include "game/content/meshes.h"
#include "platform/data/content_cache.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "game/content/sounds.h"
#include "platform/audio/audio_source.h"
#include "platform/render/light.h"
#include "platform/scene/scene.h"
#include "player/interaction/lamp.h"
#include "player/lifecycle/sleeping_bag.h"

namespace Thornvale::Content {
namespace {

std::shared_ptr<Material> Lit() {
  // One material serves all the bodies; their different colours are in the vertices.
  static auto material = Material::Create("Thornvale/Lit", "Sleeping Places");
  return material;
}

// A sleeping place's mesh, the same for every copy: made once and kept in the content cache
// between runs under a key of the generating code and the mesh's name.
std::shared_ptr<Mesh> PlaceMesh(const std::string& name, const std::function<std::shared_ptr<Mesh>()>& make) {
  // The generator's hash is mixed into each key, so a change of it leaves older entries unused.
  // Names must differ between places: a second shape under a used name would get the first one's
  // mesh.
  static const std::uint64_t generator = ContentCache::Hash(THORNVALE_CONTENT_GENERATOR);
  return SharedMesh("station-model", ContentCache::Hash(name, generator), make);
}

void Show(GameObject& root, std::shared_ptr<Mesh> mesh) {
  root.AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
  root.AddComponent<MeshRenderer>()->SetSharedMaterial(Lit());
}

}  // namespace

// Lying along +Z: a padded green bag with its top folded back, and a pale pillow at the head.
TemplateRef SleepingBagTemplate() {
  return MakeTemplate("Sleeping Bag", [](GameObject& root) {
    Show(root, PlaceMesh("Sleeping Bag", [] {
           // Centred at half its height, so the bag lies from 0 to 0.12 with the root at ground
           // level. The other parts are placed from there.
           auto mesh = Box("Sleeping Bag", {0.8f, 0.12f, 2.0f}, {0.22f, 0.40f, 0.24f}, {0, 0.06f, 0});
           // Spans 0.12 to 0.17 in height, resting on the bag, and is 2 cm wider so that its sides
           // do not coincide with the bag's and flicker.
           Merge(*mesh, *Box("Fold", {0.82f, 0.05f, 0.45f}, {0.62f, 0.20f, 0.16f}), {0, 0.145f, 0.55f});
           // Seven seams, from z = -0.86 to 0.46. Their tops at 0.1235 stand 3.5 mm proud of the
           // bag, enough to be seen, and the last one disappears under the fold.
           for (int seam = -3; seam <= 3; ++seam)
             Merge(*mesh, *Box("Seam", {0.81f, 0.125f, 0.03f}, {0.15f, 0.30f, 0.17f}), {0, 0.061f, seam * 0.22f - 0.2f});
           Merge(*mesh, *Box("Pillow", {0.55f, 0.12f, 0.32f}, {0.86f, 0.84f, 0.76f}), {0, 0.18f, 0.78f});
           return mesh;
         }));
    auto* collider = root.AddComponent<BoxCollider>();
    // Taller than the padding, so that it also takes in the pillow, whose top is at 0.24.
    collider->SetSize({0.8f, 0.3f, 2.0f});
    collider->SetCenter({0, 0.15f, 0});
    auto* bag = root.AddComponent<SleepingBag>();
    // An offset of 1.0 along X reaches past the collider's half width of 0.4, so the point is
    // beside the bag and not inside it. Widening the bag means checking this too.
    bag->m_SpawnPosOffset = {1.0f, 0.3f, 0};
    bag->m_SleepPosOffset = {0, 0.15f, 0.2f};
    bag->m_SleepRotOffset = {-80, 0, 0};
  });
}

// A plank frame on four legs with a mattress, a blanket and a pillow.
TemplateRef BedTemplate() {
  return MakeTemplate("Bed", [](GameObject& root) {
    Show(root, PlaceMesh("Bed", [] {
           const Color wood{0.45f, 0.30f, 0.17f}, dark{0.33f, 0.21f, 0.11f};
           auto mesh = Box("Bed Frame", {1.1f, 0.12f, 2.1f}, wood, {0, 0.36f, 0});
           // The legs reach from the ground to 0.36, the middle of the frame, so there is no gap
           // between them.
           for (float x : {-0.5f, 0.5f})
             for (float z : {-0.98f, 0.98f}) Merge(*mesh, *Box("Leg", {0.1f, 0.36f, 0.1f}, dark), {x, 0.18f, z});
           Merge(*mesh, *Box("Headboard", {1.1f, 0.55f, 0.08f}, dark), {0, 0.62f, 1.03f});
           // The frame's top is at 0.42, exactly where the mattress begins; it ends at 0.58.
           Merge(*mesh, *Box("Mattress", {1.0f, 0.16f, 2.0f}, {0.88f, 0.86f, 0.80f}), {0, 0.5f, 0});
           // Sunk 5 mm into the mattress and 2 cm wider on each side, so no faces coincide. It
           // ends at z = 0.32, short of the pillow, which begins at 0.64.
           Merge(*mesh, *Box("Blanket", {1.04f, 0.05f, 1.3f}, {0.55f, 0.16f, 0.15f}), {0, 0.6f, -0.33f});
           Merge(*mesh, *Box("Pillow", {0.6f, 0.12f, 0.32f}, {0.95f, 0.95f, 0.92f}), {0, 0.64f, 0.8f});
           return mesh;
         }));
    auto* collider = root.AddComponent<BoxCollider>();
    // Reaches from the ground to 0.7, level with the top of the pillow.
    collider->SetSize({1.1f, 0.7f, 2.1f});
    collider->SetCenter({0, 0.35f, 0});
    auto* bed = root.AddComponent<SleepingBag>();
    // The bed uses the same component as the bag with larger offsets: 1.2 clears its half width of
    // 0.55, and the height of 0.6 below sits just over the mattress top.
    bed->m_SpawnPosOffset = {1.2f, 0.3f, 0};
    bed->m_SleepPosOffset = {0, 0.6f, 0.2f};
    bed->m_SleepRotOffset = {-80, 0, 0};
  });
}

// A post with an arm along +X and a lantern at x = 0.4. The cap and base belong to the lit body;
// the glass between them is a separate object.
TemplateRef LanternPostTemplate() {
  return MakeTemplate("Lantern Post", [](GameObject& root) {
    Show(root, PlaceMesh("Lantern Post", [] {
           const Color wood{0.40f, 0.27f, 0.15f}, iron{0.18f, 0.18f, 0.2f};
           auto mesh = Box("Post", {0.12f, 1.8f, 0.12f}, wood, {0, 0.9f, 0});
           Merge(*mesh, *Box("Arm", {0.5f, 0.08f, 0.08f}, wood), {0.2f, 1.75f, 0});
           Merge(*mesh, *Box("Lantern Cap", {0.24f, 0.05f, 0.24f}, iron), {0.4f, 1.62f, 0});
           Merge(*mesh, *Box("Lantern Base", {0.24f, 0.05f, 0.24f}, iron), {0.4f, 1.32f, 0});
           return mesh;
         }));
    auto* collider = root.AddComponent<BoxCollider>();
    // Shifted along X to span -0.15 to 0.55, which covers both the post and the lantern.
    collider->SetSize({0.7f, 1.8f, 0.3f});
    collider->SetCenter({0.2f, 0.9f, 0});

    // A child of its own gives the glass a different material from the body and puts the light
    // where the lantern is.
    GameObject* flame = root.scene()->CreateGameObject("Lantern Light", root.transform());
    // The glass spans 1.34 to 1.60 in height and so runs 5 mm into both the base and the cap.
    // Moving the lantern means changing this position and those two boxes together.
    flame->transform()->SetLocalPosition({0.4f, 1.47f, 0});
    // The glass glows whatever the light around it: it is the light.
    static auto glow = Material::Create("Thornvale/Unlit", "Lantern Glow");
    flame->AddComponent<MeshFilter>()->sharedMesh = Box("Lantern Glass", {0.18f, 0.26f, 0.18f}, {1.0f, 0.85f, 0.5f});
    flame->AddComponent<MeshRenderer>()->SetSharedMaterial(glow);
    auto* light = flame->AddComponent<Light>();
    light->type = LightType::Point;
    light->color = {1.0f, 0.78f, 0.45f};
    light->intensity = 2.2f;
    light->range = 9;
    // The light starts switched off, and the lamp below is given the pointer to it.
    light->SetEnabled(false);
    // The lamp sits on the root, beside the collider and the audio source it uses, while its light
    // is on the child.
    auto* lamp = root.AddComponent<Lamp>();
    lamp->m_Mode = Lamp::Mode::Both;
    lamp->m_Light = light;
    lamp->m_AudioSource = root.AddComponent<AudioSource>();
    lamp->m_ToggleAudio = GeneratedClip("ui_click");
  });
}

}  // namespace Thornvale::Content
