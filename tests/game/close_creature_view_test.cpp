// A creature at arm's length through the player's own cameras: the world camera, whose near plane
// and culling decide what of a raider pressed against the player is drawn, and the first-person
// camera, which draws only what is held.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/player_event_handler.h"
#include "game/content/creature_models.h"
#include "game/scenes/player_template.h"
#include "platform/device/screen.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/render/camera.h"
#include "platform/render/recording_device.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/shader.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "player/equipment/equipment_builder.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

class CloseCreatureViewTest : public Testing::EngineTest {
 protected:
  CloseCreatureViewTest() {
    RenderSettings::Reset();
    Shader::ResetGlobals();
    Screen::NotifySize(1280, 720);
    auto dev = std::make_unique<RecordingDevice>();
    device = dev.get();
    engine().AddSystem(std::make_unique<RenderSystem>(std::move(dev)));
    // Ground for the player to stand on (he would fall away from the raider otherwise).
    GameObject* ground = Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    player = BuildPlayer(scene(), {});
    rig = BuildEquipmentRig(player.hub, player.camera);
    raider = Create("Raider");
    raider->SetLayer(LayerMask::Default);
    Content::BuildCreatureVisual(*raider, "raider");
  }

  // Names of the raider's parts the world camera drew in the last frame.
  std::set<std::string> DrawnParts() const {
    std::set<const Mesh*> meshes;
    for (MeshRenderer* r : raider->GetComponentsInChildren<MeshRenderer>()) meshes.insert(r->mesh());
    std::set<std::string> parts;
    for (const RecordedDraw& d : device->draws())
      if (d.cameraPtr == player.camera && meshes.contains(d.meshPtr)) parts.insert(d.mesh);
    return parts;
  }

  RecordingDevice* device = nullptr;
  PlayerParts player;
  EquipmentRig rig;
  GameObject* raider = nullptr;
};

// The raider stands where one that attacks stands (its reach is about a metre, the two bodies
// touch at 0.8 m), ahead or a little to the side, with the view level, lowered or raised as a
// player looks at it; its head and torso are on screen in every case and must be drawn.
TEST_F(CloseCreatureViewTest, ARaiderAtArmsLengthIsDrawnWhereverTheViewMeetsIt) {
  struct Case {
    float distance, bearing, pitch;  // metres from the eye; degrees right of ahead; degrees down
  };
  const Case cases[] = {{0.8f, 0, 0},   {1.0f, 0, 0},  {1.3f, 0, 0},  {0.8f, 0, 25}, {1.0f, 0, 40},
                        {0.8f, 0, -10}, {1.0f, 25, 0}, {0.8f, -25, 10}, {0.6f, 0, 10}};
  ASSERT_TRUE(rig.fpCamera);
  for (const Case& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.distance) + " m, " + std::to_string(c.bearing) + " deg, pitch " +
                 std::to_string(c.pitch));
    // On the camera itself: the look turns its root from its own state every frame.
    player.worldCamera->transform()->SetLocalRotation(Quaternion::Euler(c.pitch, 0, 0));
    const Quaternion bearing = Quaternion::Euler(0, c.bearing, 0);
    raider->transform()->SetPositionAndRotation(bearing * Vector3{0, 0, c.distance}, bearing * Quaternion::Euler(0, 180, 0));
    // Through an attack, the pose that brings it closest.
    raider->GetComponent<Animator>()->SetTrigger("Attack");
    for (int frame = 0; frame < 50; frame += 5) {
      Step(5, 0.02f);
      const std::set<std::string> drawn = DrawnParts();
      EXPECT_TRUE(drawn.contains("Head") && drawn.contains("Torso")) << "frame " << frame << ": " << drawn.size()
                                                                       << " parts drawn";
    }
  }
  // What is held is the first-person camera's alone, the world is not.
  for (const RecordedDraw& d : device->draws()) {
    if (d.cameraPtr != rig.fpCamera) continue;
    EXPECT_EQ(d.layer, LayerMask::FirstPerson) << d.mesh;
  }
}

}  // namespace
}  // namespace Thornvale
