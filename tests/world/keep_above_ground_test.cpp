// A loose item that has tunnelled under the terrain is set back on it at rest; one lying on it,
// or in the air above it, is left alone.
#include <gtest/gtest.h>

#include "platform/physics/rigidbody.h"
#include "platform/render/terrain.h"
#include "tests/support/fixture.h"
#include "world/keep_above_ground.h"

namespace Thornvale {
namespace {

class KeepAboveGroundTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    auto data = std::make_shared<TerrainData>();
    data->SetHeightmapResolution(33);
    data->SetSize({100, 20, 100});
    data->SetHeights(0, 0, 33, 33, std::vector<float>(33 * 33, 0.25f));  // flat at 5 m
    GameObject* t = Create("Terrain");
    t->transform()->SetPosition({-50, 0, -50});
    t->AddComponent<Terrain>()->terrainData = data;
  }
  GameObject* Item(Vector3 at) {
    GameObject* go = Create("Axe");
    go->transform()->SetPosition(at);
    auto* body = go->AddComponent<Rigidbody>();
    body->SetKinematic(true);  // only the keeper moves it here
    go->AddComponent<KeepAboveGround>();
    return go;
  }
};

TEST_F(KeepAboveGroundTest, AnItemUnderTheGroundComesBackUpAndOneAboveStays) {
  GameObject* under = Item({3, 2, 4});
  GameObject* lying = Item({-3, 5.05f, 4});
  GameObject* falling = Item({0, 9, 0});
  Step(2);
  EXPECT_NEAR(under->transform()->position().y, 5.15f, 1e-3f);
  EXPECT_NEAR(under->transform()->position().x, 3.f, 1e-4f) << "straight up, where it fell through";
  EXPECT_NEAR(lying->transform()->position().y, 5.05f, 1e-4f);
  EXPECT_NEAR(falling->transform()->position().y, 9.f, 1e-4f);
}

}  // namespace
}  // namespace Thornvale
