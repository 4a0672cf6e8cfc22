// Generated content: every item has a model, a pickup and an icon; every tool and weapon has a
// held model; the same seed gives the same pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "building/building_piece.h"
#include "building/piece_look.h"
#include "game/content/building_models.h"
#include "game/content/grass.h"
#include "game/content/item_icons.h"
#include "game/content/item_models.h"
#include "game/content/sounds.h"
#include "game/content/world_content.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/data/content_cache.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/image_io.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/render/ui_font.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/interaction/item_pickup.h"
#include "tests/support/fixture.h"
#include "tests/support/offscreen_gl.h"

namespace Thornvale {
namespace {

// Share of an icon's pixels that are drawn (alpha over half).
float Coverage(const Texture2D& t) {
  // An alpha of 127 still counts as empty and 128 as drawn. The texture must have pixels, since an
  // empty one would make the share 0/0.
  int drawn = 0;
  for (const Color32& c : t.pixels()) drawn += c.a > 127;
  return static_cast<float>(drawn) / static_cast<float>(t.pixels().size());
}

// Each test gets a database loaded afresh, so icons, templates and sounds bound to its items by
// one test are not carried into the next through it. A failed load is fatal in SetUp, and the test
// body is then not run.
class ContentTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    database = ItemDatabase::LoadDefault();
    ASSERT_TRUE(database);
  }
  ItemDatabasePtr database;
};

// The atlas read back from the cache is the one photographed, and an entry of the right length
// whose bytes are spoilt gives the photographed atlas again, its empty cells clear.
TEST_F(ContentTest, TheIconAtlasFromTheCacheIsTheOnePhotographedEvenAfterDamage) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's cache. The folder
  // is emptied first, because an entry left by an earlier process with the same id would be read
  // where the test needs a fresh photograph.
  const fs::path folder = fs::path(::testing::TempDir()) / ("icon-cache-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  ContentCache::SetFolder(folder.string());
  // Looks the atlas up by name on every call and returns a copy of its pixels, so `photographed`
  // keeps its contents when a later assignment fills the atlas again.
  auto atlasPixels = [] { return TextureLibrary::Find("Item Icons")->pixels(); };
  Content::AssignItemIcons(*database);
  const Texture2D::Pixels photographed = atlasPixels();
  // Counted after the first assignment, so the checks below see only the hits of the later ones.
  const int hits = ContentCache::stats().hits;
  Content::AssignItemIcons(*database);
  EXPECT_EQ(ContentCache::stats().hits, hits + 1) << "the second start reads the atlas";
  EXPECT_TRUE(atlasPixels() == photographed);
  fs::path entry;
  // rfind with position 0 can match only at the start of the name, which makes it a test for the
  // prefix.
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("icons-", 0) == 0) entry = e.path();
  ASSERT_FALSE(entry.empty());
  {
    // Every byte after the header spoilt, the length kept: the read fills the atlas before the
    // check finds it.
    std::fstream f(entry, std::ios::in | std::ios::out | std::ios::binary);
    // Opening for both reading and writing keeps the old contents, so the length stays the same:
    // of a 1000-byte entry the first 32 bytes remain and 968 are overwritten. The entry must be
    // longer than 32 bytes. The block's end closes the file, which puts the junk on disk before
    // the next assignment reads it.
    f.seekp(32);
    const std::string junk(fs::file_size(entry) - 32, '\xab');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  Content::AssignItemIcons(*database);
  // Still one more than at the start: the third assignment added no hit, so its pixels were
  // photographed again.
  EXPECT_EQ(ContentCache::stats().hits, hits + 1) << "the spoilt entry is not trusted";
  EXPECT_TRUE(atlasPixels() == photographed);
  // The folder is set through a static call and would outlast this test, so the cache is turned
  // away from it before it is deleted.
  ContentCache::SetFolder({});
  fs::remove_all(folder);
}

TEST_F(ContentTest, EveryItemGetsAnIconFromTheAtlas) {
  Content::AssignItemIcons(*database);
  auto atlas = TextureLibrary::Find("Item Icons");
  ASSERT_TRUE(atlas);
  std::vector<Color32> sheet;
  for (const std::string& name : database->GetAllItemNames()) {
    ItemDataPtr item = database->FindItem(name);
    ASSERT_TRUE(item->Icon()) << name;
    EXPECT_EQ(item->Icon()->texture(), "Item Icons") << name;
    EXPECT_FALSE(item->Icon()->isShape()) << name;
    // Coverage is measured on the item's icon rendered by itself, since the atlas holds all of
    // them side by side.
    auto icon = Content::RenderItemIcon(name, item->Category());
    float cover = Coverage(*icon);
    EXPECT_GT(cover, 0.04f) << name << " shows something";
    EXPECT_LT(cover, 0.9f) << name << " leaves a border";
  }
  // The atlas is written out for viewing only when the variable names a folder; the checks do not
  // depend on it.
  if (const char* out = std::getenv("THORNVALE_TEST_SHOTS")) {
    std::vector<Color32> px(atlas->pixels().size());
    for (int y = 0; y < atlas->height(); ++y)
      for (int x = 0; x < atlas->width(); ++x) {
        // The atlas rows are read in reverse, so row 0 of the picture is the atlas's row height -
        // 1.
        Color32 c = atlas->GetPixel32(x, atlas->height() - 1 - y);
        // On a slot-grey background, as the inventory shows them.
        float a = c.a / 255.f;
        // Blends by alpha into an opaque pixel: red 200 at alpha 128 gives 200 * 0.502 + 60 *
        // 0.498, stored as 130.
        px[static_cast<size_t>(y) * atlas->width() + x] = Color32{
            static_cast<std::uint8_t>(c.r * a + 60 * (1 - a)), static_cast<std::uint8_t>(c.g * a + 64 * (1 - a)),
            static_cast<std::uint8_t>(c.b * a + 70 * (1 - a)), 255};
      }
    ImageIO::WritePNG(std::string(out) + "/item_icons.png", px, atlas->width(), atlas->height());
  }
}

TEST_F(ContentTest, IconsAreTheSameEveryRunAndDifferBetweenItems) {
  auto a = Content::RenderItemIcon("Axe", "Tools"), b = Content::RenderItemIcon("Axe", "Tools");
  auto pick = Content::RenderItemIcon("Pickaxe", "Tools");
  // Compares the pixels and not the pointers, so it holds whether or not the two calls return the
  // same texture.
  EXPECT_EQ(a->pixels(), b->pixels());
  EXPECT_NE(a->pixels(), pick->pixels());
}

TEST_F(ContentTest, PickupsCarryTheirItemAndACollider) {
  Content::BindPickupTemplates(*database);
  int pickups = 0;
  for (const ItemCategory& category : database->Categories())
    for (const ItemDataPtr& item : category.Items()) {
      // Only items whose world object name starts with "Pickup " are given a template here; for
      // the others the binding must leave the world object null.
      if (item->WorldObjectName().rfind("Pickup ", 0) != 0) {
        EXPECT_FALSE(item->WorldObject()) << item->Name() << " is left to the subsystem that places it";
        continue;
      }
      ASSERT_TRUE(item->WorldObject()) << item->Name();
      GameObject* go = scene().Instantiate(*item->WorldObject(), {0, 1, 0});
      auto* pickup = go->GetComponent<ItemPickup>();
      ASSERT_TRUE(pickup) << item->Name();
      EXPECT_EQ(pickup->m_DefaultItem, item->Name());
      EXPECT_EQ(pickup->m_OnDestroySound, Content::GeneratedClip("pickup"));
      auto* box = go->GetComponent<BoxCollider>();
      ASSERT_TRUE(box);
      // The product is zero as soon as one side is, so a flat box fails as well as an empty one.
      EXPECT_GT(box->size().x * box->size().y * box->size().z, 0.f);
      EXPECT_FALSE(go->GetComponentsInChildren<MeshRenderer>().empty());
      ++pickups;
    }
  // Keeps the loop from passing with nothing checked, as it would if no item name had the prefix.
  EXPECT_GT(pickups, 50);
}

// Dropped a hand's width onto rolling ground, every pickup comes to rest on it: none sinks
// through the terrain, however small or thin its item is.
TEST_F(ContentTest, EveryPickupRestsOnTheTerrainItFallsOnto) {
  PhysicsWorld::Ensure();
  Content::BindPickupTemplates(*database);
  auto heights = std::make_shared<TerrainHeights>();
  const int res = 65;
  heights->resolutionX = heights->resolutionZ = res;
  heights->size = {200, 20, 200};
  // 65 samples a side span 200 m in 64 cells of 3.125 m. The two waves keep the samples between
  // 4.5 and 5.5.
  heights->heights.resize(static_cast<size_t>(res) * res);
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x)
      heights->heights[static_cast<size_t>(z) * res + x] = 5 + 0.3f * std::sin(x * 0.7f) + 0.2f * std::cos(z * 0.5f);
  GameObject* terrain = Create("Terrain");
  // Centres the terrain on the origin. SampleHeight below takes positions from the terrain's
  // corner, hence the 100 added to x and z there: world x -80 is sampled at 20.
  terrain->transform()->SetPosition({-100, 0, -100});
  terrain->AddComponent<TerrainCollider>()->SetTerrainData(heights);

  struct Dropped {
    std::string item;
    GameObject* object;
    float ground;
  };
  std::vector<Dropped> dropped;
  int i = 0;
  for (const ItemCategory& category : database->Categories())
    for (const ItemDataPtr& item : category.Items()) {
      if (!item->WorldObject() || item->WorldObjectName().rfind("Pickup ", 0) != 0) continue;
      // Spread over the ground on a slanting line, so they land on different triangles.
      const float x = -80.f + 2.9f * static_cast<float>(i), z = -60.f + 2.3f * static_cast<float>(i);
      ++i;
      const float ground = heights->SampleHeight(x + 100, z + 100);
      dropped.push_back({item->Name(), scene().Instantiate(*item->WorldObject(), {x, ground + 0.15f, z}), ground});
    }
  ASSERT_GT(dropped.size(), 50u);
  // Two and a half simulated seconds, ample for a drop of 15 cm and for coming to rest.
  Step(150, 1.f / 60.f);
  // Each height is compared with the ground at the point of the drop, not where the item ended up,
  // so the 10 cm of slack also has to cover sliding down a slope.
  for (const Dropped& d : dropped)
    EXPECT_GT(d.object->transform()->position().y, d.ground - 0.1f) << d.item << " sank through the ground";
}

TEST_F(ContentTest, EveryToolAndWeaponHasItsOwnHeldModel) {
  std::set<const Mesh*> meshes;
  for (const char* category : {"Tools", "Weapons"})
    for (const ItemCategory& c : database->Categories()) {
      if (c.Name() != category) continue;
      for (const ItemDataPtr& item : c.Items()) {
        GameObject* held = Create(item->Name().c_str());
        Content::BuildHeldModel(*held, item->Name());
        auto renderers = held->GetComponentsInChildren<MeshRenderer>();
        ASSERT_FALSE(renderers.empty()) << item->Name();
        // Every renderer of a held model must have shadow casting off, not just the first.
        for (auto* r : renderers) EXPECT_EQ(r->shadowCastingMode, ShadowCastingMode::Off);
        const Mesh* mesh = held->GetComponentInChildren<MeshFilter>()->sharedMesh.get();
        EXPECT_GT(mesh->vertices().size(), 20u) << item->Name();
        // Insert reports false when the mesh is already in the set, so two items sharing one mesh
        // fail here. Only the first mesh filter of each model is compared.
        EXPECT_TRUE(meshes.insert(mesh).second) << item->Name() << " looks like another item";
      }
    }
  // The number of tools and weapons together; an item added to either category changes it.
  EXPECT_EQ(meshes.size(), 14u);
}

// The generated world through the GL device offscreen: what a player sees at the spawn point.
class WorldPictureTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    Fonts::SetDefault(UIFont::LoadDefault());
  }
  void TearDown() override {
    // The engine is handed over so that the GL side is closed here, before the fixture's members
    // are destroyed. The default font is static and has to be cleared for the tests that follow.
    gl.Close(m_Engine);
    Fonts::SetDefault(nullptr);
  }
  Testing::OffscreenGL gl;
};

TEST_F(WorldPictureTest, SpawnViewShowsSkyGroundGrassTreesAndTheHeldAxe) {
  std::string error;
  RenderSettings::Reset();
  if (!gl.Open(engine(), {.width = 640, .height = 360}, error)) {
    // A machine that cannot make a GL context skips the test; an error after the context was made
    // is a real failure.
    if (!gl.contextMade()) GTEST_SKIP() << error;
    FAIL() << error;
  }
  RenderSystem* renderer = gl.renderer();

  Content::World world = Content::BuildWorld(scene());
  Content::GrassField* grass = Content::PlantGrass(scene(), world);
  EXPECT_GT(grass->clumpCount(), 10000u);
  // Both calls must come before the scene is filled: the pickups below dereference WorldObject(),
  // and the slots take their sprites from Icon().
  Content::BindPickupTemplates(*database);
  Content::AssignItemIcons(*database);
  GameObject* eye = Create("World Camera");
  eye->SetTag("MainCamera");
  auto* camera = eye->AddComponent<Camera>();
  camera->fieldOfView = 60;
  camera->nearClipPlane = 0.05f;
  camera->farClipPlane = 600;
  // Looking over the clearing towards the woods.
  eye->transform()->SetPosition(world.spawnPoint + Vector3{0, 0.7f, 0});
  eye->transform()->SetEulerAngles({8, 20, 0});
  Vector3 ahead = eye->transform()->forward();
  // Flattened and made unit length again, so the view's downward tilt neither sinks the row of
  // pickups nor shortens its spacing.
  ahead.y = 0;
  ahead = ahead.normalized();
  for (int i = 0; auto* name : {"Axe", "Log", "Stone", "Apple", "Water Bottle"}) {
    // The items recede in a slanting row so that none hides another: the axe lies 3 m ahead and
    // 1.4 m to one side, the bottle 6.2 m ahead and 1.4 m to the other. The sideways step is along
    // the world's x axis, not the camera's.
    Vector3 at = world.spawnPoint + ahead * (3.f + i * 0.8f) + Vector3{(i - 2) * 0.7f, 0.5f, 0};
    scene().Instantiate(*database->FindItem(name)->WorldObject(), at);
    ++i;
  }
  // A child of the eye, so the offset is in view space: a little right, below and in front.
  GameObject* held = Create("Axe", eye->transform());
  held->transform()->SetLocalPosition({0.25f, -0.25f, 0.45f});
  Content::BuildHeldModel(*held, "Axe");

  // The canvas has the size of the picture and a constant pixel size, so one HUD unit is one
  // pixel. The health bar probe below relies on this.
  Canvas::SetScreenSize({640, 360});
  GameObject* hud = Create("HUD");
  hud->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  // Anchors and pivot all sit in the lower left corner, so x and y are the distance in pixels from
  // the parent's lower left corner to the object's.
  auto place = [&](GameObject* go, float x, float y, float w, float h) {
    auto* rt = RectTransform::Of(go);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
  };
  GameObject* bar = Create("Health", hud->transform());
  place(bar, 16, 16, 160, 12);
  auto* fill = bar->AddComponent<Image>();
  fill->color = Color(0.85f, 0.15f, 0.15f);
  fill->type = ImageType::Filled;
  fill->SetFillAmount(0.8f);
  for (int i = 0; auto* name : {"Axe", "Pickaxe", "Torch", "Apple", "New_Bow"}) {
    GameObject* slot = Create("Slot", hud->transform());
    // Slots 40 wide every 44 pixels leave gaps of 4, and the icon's inset of 2 centres its 36
    // pixels in the slot.
    place(slot, 220.f + i * 44, 10, 40, 40);
    slot->AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.1f, 0.6f);
    GameObject* icon = Create("Icon", slot->transform());
    place(icon, 2, 2, 36, 36);
    icon->AddComponent<Image>()->sprite = database->FindItem(name)->Icon();
    ++i;
  }
  GameObject* label = Create("Label", hud->transform());
  place(label, 16, 32, 300, 24);
  auto* text = label->AddComponent<Text>();
  text->fontSize = 16;
  text->SetText("Picked up <color=yellow>Axe</color> x 1");
  Step(3);

  std::vector<Color32> px;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer->ReadPixels(px, w, h));
  if (const char* out = std::getenv("THORNVALE_TEST_SHOTS")) ImageIO::WritePNG(std::string(out) + "/world_spawn.png", px, w, h);
  // Takes fractions of the width and height, with fy measured down from the top. The bar's probe
  // lands on column 19 and row 337 of 360, which is 22 pixels above the bottom row and inside the
  // bar's 16 to 28.
  auto at = [&](float fx, float fy) { return px[static_cast<size_t>(fy * (h - 1)) * w + static_cast<size_t>(fx * (w - 1))]; };
  Color32 sky = at(0.5f, 0.03f), ground = at(0.3f, 0.75f), bar0 = at(20.f / w, 1 - 22.f / h);
  EXPECT_GT(sky.b, sky.r) << "sky above";
  EXPECT_GT(ground.g, ground.b) << "grass below";
  EXPECT_GT(bar0.r, 150) << "the health bar";
  EXPECT_LT(bar0.g, 80);
  EXPECT_GT(grass->drawnCells(), 0);
}

TEST_F(ContentTest, EatingAndDrinkingSoundsAreBound) {
  Content::BindItemSounds(*database);
  // Stacks made afterwards carry the clip with their own copy of the property.
  ItemProperty::Value* value = nullptr;
  auto apple = SavableItem::Create(database->FindItem("Apple"));
  ASSERT_TRUE(apple->FindPropertyValue("Consume Sound", value));
  ASSERT_TRUE(value->Sound().m_Clip);
  EXPECT_EQ(value->Sound().m_Clip->name(), "Eat");
  auto water = SavableItem::Create(database->FindItem("Water Bottle"));
  ASSERT_TRUE(water->FindPropertyValue("Consume Sound", value));
  EXPECT_EQ(value->Sound().m_Clip, Content::GeneratedClip("Drink"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(ContentTest, TheWorldSoundsOfWindAndBirds) {
  // The headless system lets sources play without a sound device; one that is already there is
  // kept.
  if (!AudioSystem::Instance()) engine().AddSystem(AudioSystem::CreateHeadless());
  Content::World world = Content::BuildWorld(scene());
  Step(2);
  ASSERT_TRUE(world.ambience);
  std::set<std::string> playing;
  for (AudioSource* source : world.ambience->GetComponents<AudioSource>())
    if (source->isPlaying() && source->loop()) playing.insert(source->clip()->name());
  // Set equality also fails on an extra loop, not only on a missing one.
  EXPECT_EQ(playing, (std::set<std::string>{"birds", "wind"}));
}

// Zero crossings per second while the sound is audible: how bright it is.
float Brightness(const AudioClip& c) {
  int crossings = 0, audible = 0;
  for (size_t i = 1; i < c.data().size(); ++i) {
    // A pair is left out only when both samples are below 300 of 32768, about 1 percent, so faint
    // noise around zero does not count as brightness.
    if (std::abs(c.data()[i]) < 300 && std::abs(c.data()[i - 1]) < 300) continue;
    ++audible;
    crossings += (c.data()[i - 1] < 0) != (c.data()[i] < 0);
  }
  // Dividing by the audible pairs keeps pauses from lowering the rate: 100 crossings in 4410 pairs
  // at 44100 Hz give 1000 per second, as a 500 Hz tone would. A silent clip gives 0.
  return audible ? crossings * static_cast<float>(c.frequency()) / audible : 0.f;
}
// Share of the energy after `seconds`: how long a sound rings.
float Tail(const AudioClip& c, float seconds) {
  // Energy is the sum of the squared samples, so half the amplitude counts a quarter. The clip
  // must not be silent, or the share would be 0/0.
  double all = 0, late = 0;
  for (size_t i = 0; i < c.data().size(); ++i) {
    double v = c.data()[i] / 32768.0;
    all += v * v;
    if (static_cast<float>(i) / c.frequency() > seconds) late += v * v;
  }
  return static_cast<float>(late / all);
}

TEST(GeneratedSounds, EverySurfaceClipTheDataNamesExistsAndIsHeard) {
  std::vector<std::string> names = Content::GeneratedClipNames();
  for (const char* surface : {"grass", "dirt", "stone", "wood", "metal", "water", "sand", "flesh"})
    for (const char* kind : {"footstep_1", "footstep_4", "jump_2", "land_1", "chop_1", "hit_2", "bullet_impact_1"})
      names.push_back(std::string(surface) + "_" + kind);
  for (const std::string& name : names) {
    AudioClipRef clip = Content::GeneratedClip(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_GT(clip->length(), 0.02f) << name;
    int peak = 0;
    // Widened to int before abs, because 32768, the magnitude of the lowest sample, does not fit
    // in 16 bits.
    for (std::int16_t v : clip->data()) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 20000) << name << " is loud enough";
    EXPECT_EQ(Content::GeneratedClip(name), clip) << "made once";
  }
  // A name without its variant number or with an unknown surface yields null, not some other clip
  // in its place.
  EXPECT_FALSE(Content::GeneratedClip("grass_footstep"));
  EXPECT_FALSE(Content::GeneratedClip("lava_footstep_1"));
  EXPECT_NE(Content::GeneratedClip("grass_footstep_1")->data(), Content::GeneratedClip("grass_footstep_2")->data());
}

TEST(GeneratedSounds, SurfacesSoundLikeThemselves) {
  auto step = [](const char* surface) { return Content::GeneratedClip(std::string(surface) + "_footstep_1"); };
  EXPECT_GT(Brightness(*step("grass")), 1.5f * Brightness(*step("dirt"))) << "grass rustles, dirt thuds";
  // Compares shares of each clip's own energy, so a louder recording does not pass for a longer
  // ring.
  EXPECT_GT(Tail(*step("metal"), 0.1f), 4 * Tail(*step("dirt"), 0.1f)) << "metal rings on";
  EXPECT_GT(Brightness(*Content::GeneratedClip("birds")), 3000.f) << "birds chirp high";
  EXPECT_LT(Brightness(*Content::GeneratedClip("wind")), 1500.f) << "wind is a low rush";
}

TEST(GeneratedSounds, LoopsJoinWithoutASeam) {
  for (const char* name : {"wind", "birds", "fire"}) {
    // The reference outlives the pointer returned here, so it is valid only as long as the
    // generator itself keeps the clip.
    const auto& d = Content::GeneratedClip(name)->data();
    ASSERT_GT(d.size(), 1000u);
    // In a loop the first sample follows the last, so their difference is the jump heard at the
    // seam; 3000 is about 9 percent of full scale.
    EXPECT_LT(std::abs(d.front() - d.back()), 3000) << name;
    EXPECT_GT(Content::GeneratedClip(name)->length(), 3.f);
  }
}

TEST_F(ContentTest, EveryCopyOfABuildingPieceAndItsLookShareOneModel) {
  std::vector<const Mesh*> models;
  for (const Content::PieceKind& kind : Content::BuildingPieceKinds()) {
    SCOPED_TRACE(kind.kindKey);
    const auto model = [](GameObject* go) { return go->GetComponentInChildren<MeshFilter>(true)->sharedMesh.get(); };
    const Mesh* first = model(scene().Instantiate(*kind.tmpl));
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->vertexCount(), 0);
    // Compares addresses: a second copy, and the look built from the same template, must point at
    // the very same mesh and not at an equal one.
    EXPECT_EQ(model(scene().Instantiate(*kind.tmpl)), first);
    EXPECT_EQ(model(BuildPieceLook(scene(), kind.tmpl, kind.label)->gameObject()), first);
    EXPECT_EQ(std::find(models.begin(), models.end(), first), models.end()) << "each kind has a model of its own";
    models.push_back(first);
  }
}

}  // namespace
}  // namespace Thornvale
