// Pieces, sockets, support and the collapse chain; placement; the record of what was built.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "building/building_holder.h"
#include "building/building_piece.h"
#include "building/piece_look.h"
#include "building/player_builder.h"
#include "building/save_buildings.h"
#include "building/socket.h"
#include "core/entity_event_handler.h"
#include "core/game_controller.h"
#include "core/game_save.h"
#include "core/level_events.h"
#include "core/player_event_handler.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "platform/data/json.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "player/vitals/entity_vitals.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// A square slab 3 m wide and 1 m high standing on its base, probing just below it, with one socket
// on its +Z edge that takes a "Post" (and, when asked, a second offset for the same post).
void SlabParts(GameObject& root, float resistance = 0.25f) {
  // The pieces meet exactly: the body fills y 0 to 1 and the socket sits at (0, 1, 1.5). With the
  // post's offset of -0.2 on Z, a post belongs at (0, 1, 1.3), the position the tests below use
  // for one that stands on a slab at the origin.
  root.SetLayer(LayerMask::Building);
  auto* box = root.AddComponent<BoxCollider>();
  box->SetCenter({0, 0.5f, 0});
  box->SetSize({3, 1, 3});
  root.AddComponent<EntityEventHandler>();
  root.AddComponent<PieceVitals>()->m_Resistance = resistance;
  root.AddComponent<PieceDeathHandler>();
  GameObject* s = root.scene()->CreateGameObject("Edge", root.transform());
  s->SetLayer(LayerMask::Socket);
  s->transform()->SetLocalPosition({0, 1, 1.5f});
  auto* socket = s->AddComponent<Socket>();
  socket->m_Radius = 0.5f;
  Socket::PieceOffset post;
  post.m_Piece = "Post";
  post.m_PositionOffset = {0, 0, -0.2f};
  socket->m_PieceOffsets = {post};
  auto* piece = root.AddComponent<BuildingPiece>();
  piece->m_PieceName = "Slab";
  piece->m_Bounds = {{0, 0.5f, 0}, {3, 1, 3}};
  piece->m_StabilityCheckMask = LayerMask::Of(LayerMask::Default) | LayerMask::Of(LayerMask::Building);
  // With centre and size as in m_Bounds, the probe spans y -0.2 to 0.1, so it reaches the ground
  // below and also overlaps the slab's own body by 0.1. It is 2.8 wide instead of 3, so it stays
  // inside the slab's edges.
  piece->m_StabilityBoxes = {{{0, -0.05f, 0}, {2.8f, 0.3f, 2.8f}}};
  piece->m_NeededSpace = BuildingSpace::Foundation;
  piece->m_SpacesToOccupy = {BuildingSpace::Foundation};
  piece->m_EnableTP = true;
}

// A post 0.3 m square and 2 m high that stands on what is under it.
void PostParts(GameObject& root) {
  // The post has no child objects and no socket of its own. The object count in the placement
  // tests relies on that: a preview made from it adds exactly one object.
  root.SetLayer(LayerMask::Building);
  auto* box = root.AddComponent<BoxCollider>();
  box->SetCenter({0, 1, 0});
  box->SetSize({0.3f, 2, 0.3f});
  root.AddComponent<EntityEventHandler>();
  root.AddComponent<PieceVitals>();
  root.AddComponent<PieceDeathHandler>();
  auto* piece = root.AddComponent<BuildingPiece>();
  piece->m_PieceName = "Post";
  piece->m_Bounds = {{0, 1, 0}, {0.3f, 2, 0.3f}};
  piece->m_StabilityCheckMask = LayerMask::Of(LayerMask::Default) | LayerMask::Of(LayerMask::Building);
  // This probe spans y -0.1 to 0.1 around the foot, so a post at y 1 touches the top face of a
  // slab at the origin, and a post at y 3 touches the top of a post standing at y 1.
  piece->m_StabilityBoxes = {{{0, 0, 0}, {0.4f, 0.2f, 0.4f}}};
  piece->m_NeededSpace = BuildingSpace::Pillar;
  // It needs only the pillar space but takes the wall space too, so the socket test can check that
  // both are occupied and both are freed.
  piece->m_SpacesToOccupy = {BuildingSpace::Pillar, BuildingSpace::Wall};
  piece->m_RequiresSockets = true;
  piece->m_RequiredItems = {RequiredItem("Wood", 2)};
}

// The common ground for the piece, placement and record tests. The ground box is 1 m thick and
// centred at y -0.5, so its top face is at y 0, and a piece spawned at y 0 stands on it.
class BuildingTest : public Testing::EngineTest {
 protected:
  BuildingTest() {
    GameObject* ground = Create("Ground");
    auto* box = ground->AddComponent<BoxCollider>();
    box->SetCenter({0, -0.5f, 0});
    box->SetSize({100, 1, 100});
    slabTemplate = MakeTemplate("Foundation_Wood", [](GameObject& r) { SlabParts(r); });
    postTemplate = MakeTemplate("Pillar_Wood", PostParts);
  }

  // Creates a bare copy with no group, no attachment and no state set here. Tests that need a
  // placed piece go through Place or make those calls themselves.
  BuildingPiece* Spawn(const TemplateRef& t, Vector3 at) {
    GameObject* go = scene().Instantiate(*t, at);
    return go->GetComponent<BuildingPiece>();
  }
  // Placed on its own in a new group, as a piece placed in the open is.
  BuildingPiece* Place(const TemplateRef& t, Vector3 at, BuildingPiece* on = nullptr) {
    BuildingPiece* p = Spawn(t, at);
    // A piece put on another joins that piece's group, so `on` must already have one, as
    // everything returned by Place does. Without `on`, each call makes a new group.
    BuildingHolder* group = on ? on->Building() : Create(BuildingHolder::kObjectName)->AddComponent<BuildingHolder>();
    p->transform()->SetParent(group->transform(), true);
    p->SetAttachedOn(on);
    p->SetState(PieceState::Placed);
    p->SetBuilding(group);
    group->AddPiece(p);
    return p;
  }
  static float Health(BuildingPiece* p) { return p->GetComponent<EntityEventHandler>()->Health.Get(); }

  TemplateRef slabTemplate, postTemplate;
};

// ---- pieces, support and the collapse chain ----

TEST_F(BuildingTest, DestroyingAFoundationBringsDownWhatStandsOnItButNotWhatDoesNotFollow) {
  // Builds a tower in one group: the slab fills y 0 to 1, the post 1 to 3, and the top post starts
  // at 3. Only the slab will be hit, so whatever else dies does so through the chain.
  BuildingPiece* slab = Place(slabTemplate, {0, 0, 0});
  BuildingPiece* post = Place(postTemplate, {0, 1, 1.3f}, slab);
  BuildingPiece* top = Place(postTemplate, {0, 3, 1.3f}, post);
  // This piece is attached to the slab like the post but has its stability check switched off
  // before it is placed. It joins no group, so the attachment is its only tie to the slab.
  BuildingPiece* loose = Spawn(postTemplate, {1, 1, 0});
  loose->m_CheckStability = false;
  loose->SetAttachedOn(slab);
  loose->SetState(PieceState::Placed);
  Step();
  // A frame passes before the blow to show that the tower stands by itself. Otherwise a post that
  // fell for lack of support would look like a successful collapse.
  ASSERT_EQ(Health(post), 100.f);
  // The raw pointers may dangle after the collapse. A Ref turns false once its object is
  // destroyed, so only these are examined afterwards.
  Ref<BuildingPiece> a(post), b(top), c(loose);

  // Pieces have 100 health, so a change of -1000 leaves plenty of margin for the slab's resistance
  // of 0.25.
  HealthEventData blow(-1000);
  slab->GetComponent<EntityEventHandler>()->ChangeHealth.Try(blow);
  Step();
  EXPECT_FALSE(a) << "the post on the slab fell with it";
  EXPECT_FALSE(b) << "and the post on that post, in the same frame";
  EXPECT_TRUE(c) << "a piece that does not check its stability stays";
}

TEST_F(BuildingTest, ThePieceAttachedOnIsKilledEvenWhenNothingCanHurtIt) {
  // Resistance 1 turns an infinite blow into NaN, which never reaches 0: the kill is direct.
  auto tough = MakeTemplate("Slab", [](GameObject& r) { SlabParts(r, 1.f); });
  BuildingPiece* slab = Place(slabTemplate, {0, 0, 0});
  BuildingPiece* onTop = Place(tough, {0, 1, 0}, slab);
  Ref<BuildingPiece> watch(onTop);
  // The notice of the support's death is delivered by hand, so the slab below stays alive. The
  // upper piece must die from the notice alone, although it still has solid ground under it.
  onTop->On_SocketDeath();
  Step();
  EXPECT_FALSE(watch);
  // Reading the slab's health also relies on it having survived: the kill goes to the attached
  // piece and not down to what carries it.
  EXPECT_FALSE(std::isnan(Health(slab)));
}

TEST_F(BuildingTest, APieceWithNothingSolidUnderItFallsAndOneOnTheGroundStands) {
  struct Case {
    const char* what;
    Vector3 at;
    bool trigger;  // a trigger fills the probe instead of nothing
    bool stands;
  } cases[] = {{"on the ground", {0, 0, 0}, false, true},
               {"in the air", {0, 10, 0}, false, false},
               {"in the air over a trigger", {0, 20, 0}, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.trigger) {
      GameObject* t = Create("Trigger");
      // The sphere is centred on the slab's origin with radius 0.5, so it overlaps the probe at y
      // 19.8 to 20.1. The slab must still fall, because a trigger is not solid.
      t->transform()->SetPosition(c.at);
      auto* s = t->AddComponent<SphereCollider>();
      s->SetRadius(0.5f);
      s->SetTrigger(true);
    }
    // Held as a Ref because two of the three pieces are gone after the frames that follow.
    Ref<BuildingPiece> piece(Place(slabTemplate, c.at));
    Step(2);
    EXPECT_EQ(static_cast<bool>(piece), c.stands);
  }
}

TEST_F(BuildingTest, ItsOwnCollidersNeverHoldAPieceUp) {
  // No frame is run in this test. The post hangs in the air and would fall, so HasSupport is asked
  // directly while the piece still exists.
  BuildingPiece* post = Place(postTemplate, {0, 10, 0});
  // The probe reaches into the post's own body.
  post->m_StabilityBoxes = {{{0, 1, 0}, {0.2f, 0.5f, 0.2f}}};
  std::vector<Collider*> found;
  EXPECT_FALSE(post->HasSupport(found));
  EXPECT_TRUE(found.empty());
}

TEST_F(BuildingTest, TerrainProtectionOffNeverBlocksAndAPreviewHasNoCollisionAndNoSockets) {
  // At y -50 the slab is far below the ground box, which spans y -1 to 0. With m_EnableTP off the
  // answer must be false wherever the piece is.
  BuildingPiece* slab = Spawn(slabTemplate, {0, -50, 0});
  slab->m_EnableTP = false;
  EXPECT_FALSE(slab->IsBlockedByTerrain());
  slab->SetState(PieceState::Preview);
  // Colliders are disabled as components, while sockets are switched off as whole game objects.
  // That is why the two loops ask different questions, and why going to Placed has to activate the
  // socket objects again.
  for (const Ref<Collider>& c : slab->Colliders()) EXPECT_FALSE(c->enabled());
  for (const Ref<Socket>& s : slab->Sockets()) EXPECT_FALSE(s->gameObject()->activeSelf());
  slab->SetState(PieceState::Placed);
  for (const Ref<Socket>& s : slab->Sockets()) EXPECT_TRUE(s->gameObject()->activeSelf());
}

// ---- sockets ----

TEST_F(BuildingTest, ASocketTakesAPieceOnlyWhileItsSpaceIsFreeAndFreesEverySpaceItsPieceTook) {
  BuildingPiece* slab = Place(slabTemplate, {0, 0, 0});
  Socket* socket = slab->Sockets().front().get();
  // The second offset copies the first and differs only in Z, 0.2 against -0.2, so the position
  // that comes back tells which of the two entries was chosen.
  Socket::PieceOffset second = socket->m_PieceOffsets.front();
  second.m_PositionOffset = {0, 0, 0.2f};
  socket->m_PieceOffsets.push_back(second);  // two offsets for the same piece
  // This post is only the question put to the socket. It is never placed, and it stands far away
  // so that it takes no part in the occupancy or support checks around the slab.
  BuildingPiece* look = Spawn(postTemplate, {50, 0, 50});
  EXPECT_TRUE(socket->SupportsPiece(*look));
  Socket::PieceOffset found;
  ASSERT_TRUE(socket->GetPieceOffsetByName("Post", found));
  EXPECT_EQ(found.PositionOffset(), second.PositionOffset()) << "the last matching entry";
  EXPECT_FALSE(socket->GetPieceOffsetByName("Roof", found));
  // A failed lookup still writes to its output: the offset becomes (1, 1, 1) and does not keep the
  // previous result. Callers have to go by the return value.
  EXPECT_EQ(found.PositionOffset(), (Vector3{1, 1, 1}));

  // A post placed through the socket fills its space (and the wall space it also takes).
  BuildingPiece* post = Spawn(postTemplate, {0, 1, 1.3f});
  post->transform()->SetParent(slab->Building()->transform(), true);
  // The steps of Place are written out here because OccupyNeighbours has to be called on the
  // socket too, with the post already attached and in the Placed state. Place alone does not make
  // that call.
  post->SetAttachedOn(slab);
  post->SetState(PieceState::Placed);
  socket->OccupyNeighbours(LayerMask::kAllLayers, LayerMask::Of(LayerMask::Building), post);
  post->SetBuilding(slab->Building());
  slab->Building()->AddPiece(post);
  Step();
  // The spaces are compared in order, so they must be listed as in the post's m_SpacesToOccupy,
  // with none entered twice.
  EXPECT_EQ(socket->OccupiedSpaces(), (std::vector<BuildingSpace>{BuildingSpace::Pillar, BuildingSpace::Wall}));
  EXPECT_FALSE(socket->SupportsPiece(*look));

  HealthEventData blow(-1000);
  post->GetComponent<EntityEventHandler>()->ChangeHealth.Try(blow);
  Step();
  // The socket belongs to the slab, so reading it here also relies on the slab outliving the post.
  // Death travels from a support to what stands on it, not back.
  EXPECT_TRUE(socket->OccupiedSpaces().empty()) << "both spaces free again";
  EXPECT_TRUE(socket->SupportsPiece(*look));
}

// ---- previews ----

TEST_F(BuildingTest, APreviewIsALookWithoutLifeAndTheCopyItWasReadFromIsGone) {
  // A full copy would be three objects: the root, its Model child and the Edge socket child. The
  // look keeps two of them, since the socket child has nothing to show.
  auto station = MakeTemplate("Storage Box", [](GameObject& r) {
    r.SetTag("storageBox");
    GameObject* model = r.scene()->CreateGameObject("Model", r.transform());
    model->AddComponent<MeshFilter>()->sharedMesh = std::make_shared<Mesh>("Box");
    model->AddComponent<MeshRenderer>();
    SlabParts(r);
  });
  const size_t before = scene().objectCount();
  BuildingPiece* look = BuildPieceLook(scene(), station, "Preview Storage Box");
  ASSERT_NE(look, nullptr);
  GameObject* go = look->gameObject();
  EXPECT_EQ(scene().objectCount(), before + 2) << "the look and its one model, nothing else";
  EXPECT_EQ(go->tag(), "Untagged");
  EXPECT_EQ(go->GetComponent<EntityEventHandler>(), nullptr);
  // Passing true searches inactive children as well, so a collider or socket that was merely
  // switched off would still be found and fail the test.
  EXPECT_EQ(go->GetComponentInChildren<Collider>(true), nullptr);
  EXPECT_EQ(go->GetComponentInChildren<Socket>(true), nullptr);
  EXPECT_EQ(go->GetComponentsInChildren<MeshRenderer>().size(), 1u);
  // The name is the m_PieceName set in SlabParts, not the template's name "Storage Box". The link
  // back to the template is kept separately in m_Template.
  EXPECT_EQ(look->Name(), "Slab");
  EXPECT_EQ(look->m_Template, station);
  // The full copy carried this tag and the look is untagged, so an empty result shows that no copy
  // is left where a search by tag could find it.
  EXPECT_TRUE(scene().FindGameObjectsWithTag("storageBox").empty());
}

TEST_F(BuildingTest, LooksAreMadeWhenAskedForAndATemplateIsBuiltOnlyForItsFirstLook) {
  // Counts the runs of the template's build function. The lambda holds it by reference, so it must
  // outlive every use of the template.
  int built = 0;
  auto station = MakeTemplate("Storage Box", [&built](GameObject& r) {
    ++built;
    GameObject* model = r.scene()->CreateGameObject("Model", r.transform());
    // The position and scale are unusual on purpose: if the look dropped the model's local
    // transform, the default values would not match the checks below.
    model->transform()->SetLocalPosition({0, 0.5f, 0.25f});
    model->transform()->SetLocalScale({2, 1, 1});
    model->AddComponent<MeshFilter>()->sharedMesh = std::make_shared<Mesh>("Box");
    model->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(nullptr, "Wood"));
    SlabParts(r);
    r.GetComponent<BuildingPiece>()->m_RequiredItems = {{"Wood", 4}};
  });
  GameObject* catalogue = Create("Catalogue");
  catalogue->SetActive(false);
  LazyPieceLook entry(station, "Storage Box Entry", catalogue->transform());
  // Taken after the catalogue and the entry exist, so the next comparison sees only what
  // constructing the LazyPieceLook itself may have added.
  const size_t before = scene().objectCount();
  EXPECT_FALSE(entry.Made());
  EXPECT_EQ(scene().objectCount(), before) << "nothing is made until it is asked for";
  EXPECT_EQ(built, 0);
  BuildingPiece* look = entry.Get();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(entry.Get(), look) << "made once";
  EXPECT_EQ(look->transform()->parent(), catalogue->transform());
  EXPECT_FALSE(look->isActiveAndEnabled()) << "asleep under its inactive parent";
  BuildingPiece* again = BuildPieceLook(scene(), station, "Preview Storage Box");
  EXPECT_EQ(built, 1) << "the second look is made from what the first read";
  // Both looks go through the same checks, because one came from reading the built template and
  // the other from what that reading kept. Losing a property on the second path would otherwise go
  // unnoticed.
  for (BuildingPiece* l : {look, again}) {
    EXPECT_EQ(l->Name(), "Slab");
    EXPECT_EQ(l->m_Template, station);
    ASSERT_EQ(l->RequiredItems().size(), 1u);
    EXPECT_EQ(l->RequiredItems()[0].Amount(), 4);
    EXPECT_EQ(l->gameObject()->layer(), LayerMask::Preview);
    EXPECT_EQ(l->GetComponentInChildren<Collider>(true), nullptr);
    EXPECT_EQ(l->GetComponentInChildren<Socket>(true), nullptr);
    const auto parts = l->GetComponentsInChildren<MeshRenderer>(true);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->transform()->localPosition(), (Vector3{0, 0.5f, 0.25f}));
    EXPECT_EQ(parts[0]->transform()->localScale(), (Vector3{2, 1, 1}));
    EXPECT_EQ(parts[0]->sharedMaterials().at(0)->name(), "Wood");
    EXPECT_EQ(parts[0]->shadowCastingMode, ShadowCastingMode::Off);
  }
  // The pointers are compared, so both looks must share one mesh and not hold equal copies of it.
  EXPECT_EQ(look->GetComponentInChildren<MeshFilter>(true)->sharedMesh,
            again->GetComponentInChildren<MeshFilter>(true)->sharedMesh);
  // Without its parent there is nowhere to make it.
  LazyPieceLook orphan(station, "Orphan", Create("Gone")->transform());
  // The parent dies after the entry was constructed and before the first Get. The entry therefore
  // has to notice a dead parent at the time it is asked, and then returns null.
  scene().DestroyImmediate(scene().Find("Gone"));
  EXPECT_EQ(orphan.Get(), nullptr);
  EXPECT_EQ(LazyPieceLook(nullptr, "Nothing", nullptr).Get(), nullptr);
}

// ---- placement ----

constexpr const char* kItems = R"({"categories":[
  {"name":"Materials","items":[{"name":"Wood","stackSize":50}]},
  {"name":"Tools","items":[{"name":"Building Plan","properties":[{"name":"Allows Building","type":"Bool","value":true}]}]},
  {"name":"Placeables","items":[{"name":"Post","stackSize":5,"worldObject":"Post Kit",
    "properties":[{"name":"Is Placeable","type":"Bool","value":true}]}]}]})";

// Adds a player, a camera and an item database to the ground and templates made by the base class.
// Tests equip an item, let a frame pass so the builder can react, and then try to place.
class PlacementTest : public BuildingTest {
 protected:
  PlacementTest() {
    std::string err;
    std::vector<std::string> errors;
    // The parse result is dereferenced at once, so kItems has to remain valid JSON.
    database = ItemDatabase::FromJson(*JsonValue::Parse(kItems, err), "items.json", errors);
    auto* gc = Create("Game Controller")->AddComponent<GameController>();
    gc->m_ItemDatabase = database;
    GameObject* p = Create("Player");
    p->SetTag("Player");
    p->transform()->SetPosition({0, 0, -4});
    player = p->AddComponent<PlayerEventHandler>();
    GameObject* eye = Create("World Camera", p->transform());
    eye->transform()->SetLocalPosition({0, 1.7f, 0});
    // Tilted down by 25 degrees from a height of 1.7, the view meets the ground about 1.7 / tan 25
    // = 3.6 m ahead. From z -4 that is near z -0.35, well inside the ground box.
    eye->transform()->SetLocalRotation(Quaternion::Euler(25, 0, 0));
    eye->AddComponent<Camera>();
    builder = p->AddComponent<PlayerBuilder>();
    GameObject* catalogue = Create("Catalogue");
    catalogue->SetActive(false);
    // A placeable stands anywhere: no sockets needed.
    auto kit = MakeTemplate("Pillar_Wood", [](GameObject& r) {
      PostParts(r);
      r.GetComponent<BuildingPiece>()->m_RequiresSockets = false;
    });
    // The key has to equal the item's "worldObject" in kItems, since the item itself is called
    // "Post". The look is made here and handed over finished, so equipping later adds only the
    // preview to the object count.
    builder->m_Placeables["Post Kit"] = LazyPieceLook(BuildPieceLook(scene(), kit, "Post Kit", catalogue->transform()));
    Step();
  }
  void Equip(const char* item, int count = 1) {
    // The item comes straight from the database, so its name must occur in kItems. The frame after
    // the change gives the builder time to make or drop its preview.
    player->EquippedItem.Set(SavableItem::Create(database->FindItem(item), count));
    Step();
  }
  int Posts() {
    int n = 0;
    // The preview and the catalogue look are also named "Post", so the name alone is not enough.
    // Only the Placed state marks a piece that was really built.
    for (BuildingPiece* p : scene().FindObjectsOfType<BuildingPiece>())
      n += p->Name() == "Post" && p->State() == PieceState::Placed ? 1 : 0;
    return n;
  }

  std::shared_ptr<ItemDatabase> database;
  PlayerEventHandler* player = nullptr;
  PlayerBuilder* builder = nullptr;
};

TEST_F(PlacementTest, EachPlacementMakesExactlyOnePieceAndUsesUpOneUnit) {
  Equip("Post", 3);
  ASSERT_TRUE(builder->m_BuildingHelpers.PreviewExists());
  int destroyed = 0;
  // The tryer counts requests to destroy the held item and approves them. With three units, one
  // placement leaves two, so the item must not be asked to go.
  player->DestroyEquippedItem.SetTryer(Callback<bool()>([&] { return ++destroyed > 0; }));
  ASSERT_TRUE(player->PlaceObject.Try());
  Step();
  EXPECT_EQ(Posts(), 1);
  EXPECT_EQ(player->EquippedItem.Get()->CurrentInStack(), 2);
  EXPECT_EQ(destroyed, 0);
  // The post was placed in the open, so it gets a group of its own; a second one would mean the
  // placement ran twice.
  EXPECT_EQ(scene().FindObjectsOfType<BuildingHolder>().size(), 1u);
}

TEST_F(PlacementTest, EquippingAPlaceableSpawnsNoCopyAndItsPreviewIsNotAPiece) {
  const size_t before = scene().objectCount();
  Equip("Post");
  // The preview's look and its parts: no far-away copy of the item's object.
  const BuildingPiece* preview = builder->m_BuildingHelpers.CurrentPreviewPiece();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->gameObject()->layer(), LayerMask::Preview);
  EXPECT_EQ(preview->GetComponent<EntityEventHandler>(), nullptr);
  EXPECT_EQ(scene().objectCount(), before + 1);
  player->EquippedItem.Set(nullptr);
  Step();
  EXPECT_EQ(scene().objectCount(), before) << "the preview goes with the item";
}

TEST_F(PlacementTest, RotationFollowsFrameTimeNotFrameCount) {
  Equip("Post");
  for (float dt : {1.f / 30, 1.f / 120}) {
    SCOPED_TRACE(dt);
    builder->m_BuildingHelpers.SetRotationOffset(0);
    // Half a second is 15 frames at 1/30 and 60 frames at 1/120. Rounding is needed because the
    // float quotient can land just under the whole number, and a plain cast would lose a frame.
    const int frames = static_cast<int>(std::round(0.5f / dt));
    for (int i = 0; i < frames; ++i) {
      // The frame runs before the rotation so that the attempt sees this pass's dt. One frame
      // turns 4 degrees at 1/30 and 1 degree at 1/120; the tolerance of 1 would catch a frame too
      // many at the slower rate.
      Step(1, dt);
      player->RotateObject.Try(1);
    }
    EXPECT_NEAR(builder->m_BuildingHelpers.RotationOffset(), 60, 1) << "half a second at 120 degrees a second";
  }
  player->ViewLocked.Set(true);
  EXPECT_FALSE(player->RotateObject.Try(1));
}

TEST_F(PlacementTest, WithoutTheMaterialsNothingIsPlacedAndThePlayerIsToldWhatItTakes) {
  BuildingPiece* entry = BuildPieceLook(scene(), postTemplate, "Post Entry", Create("Off")->transform());
  entry->gameObject()->transform()->parent()->gameObject()->SetActive(false);
  Equip("Building Plan");
  player->SelectedBuildable.Set(Ref<BuildingPiece>(entry));
  Step();
  ASSERT_TRUE(builder->m_BuildingHelpers.PreviewExists());
  std::string told;
  // The callback is global and writes to a local string, so it must be reset before the test ends.
  LevelEvents::NotEnoughResources = [&](const std::string& m) { told = m; };
  // No socket to stand on: a post that needs one is refused outright.
  EXPECT_FALSE(player->PlaceObject.Try());
  EXPECT_TRUE(told.empty());
  // Only the preview is changed, which removes the socket condition and leaves the materials as
  // the reason to refuse. The frame after it lets the builder judge the preview again.
  builder->m_BuildingHelpers.CurrentPreviewPiece()->m_RequiresSockets = false;
  Step();
  EXPECT_FALSE(player->PlaceObject.Try());
  EXPECT_EQ(told, "You don't have all the required materials: <color=yellow>Wood</color> x 2, ");
  EXPECT_EQ(Posts(), 0);
  LevelEvents::Reset();
}

// ---- the record ----

class RecordTest : public BuildingTest {
 protected:
  // The "Saved" key is what allows a record to be built again, so it is set before the first scene
  // is made. The member `save` is still null at this point, and NewScene then skips the removal.
  RecordTest() {
    Prefs::SetInt("Saved", 1);
    NewScene();
  }
  void NewScene() {
    if (save) scene().DestroyImmediate(save->gameObject());
    scene().BeginBuild();
    save = Create(SaveBuildings::kObjectName)->AddComponent<SaveBuildings>();
    scene().EndBuild();
    // Templates belong to the component, so each new scene has to register them again. This comes
    // before the next Step, the frame in which the record is rebuilt.
    save->SetTemplate("Foundation_Wood", slabTemplate);
    save->SetTemplate("Pillar_Wood", postTemplate);
  }
  // Removes every piece, as leaving the scene does.
  void ClearPieces() {
    // Destroying a group takes the pieces parented to it along, and the second search finds those
    // that had no group. No health changes are involved, so this is not a collapse and the stored
    // record stays as it was.
    for (BuildingHolder* h : scene().FindObjectsOfType<BuildingHolder>()) scene().DestroyImmediate(h->gameObject());
    for (BuildingPiece* p : scene().FindObjectsOfType<BuildingPiece>()) scene().DestroyImmediate(p->gameObject());
  }
  BuildingPiece* PlaceAndRecord(const TemplateRef& t, Vector3 at, BuildingPiece* on = nullptr) {
    BuildingPiece* p = Place(t, at, on);
    // Save comes last, when the group, the attachment and the Placed state are already set on the
    // piece.
    p->Save();
    return p;
  }
  SaveBuildings* save = nullptr;
};

TEST_F(RecordTest, ABuildingComesBackGroupedAttachedAndPlacedAndADestroyedPieceDoesNot) {
  BuildingPiece* slab = PlaceAndRecord(slabTemplate, {0, 0, 0});
  PlaceAndRecord(postTemplate, {0, 1, 1.3f}, slab);
  BuildingPiece* gone = PlaceAndRecord(postTemplate, {-1, 1, 0}, slab);
  PlaceAndRecord(postTemplate, {1, 1, 0}, slab);
  Step();
  HealthEventData blow(-1000);
  gone->GetComponent<EntityEventHandler>()->ChangeHealth.Try(blow);
  Step();
  GameSave::SaveAll("test");
  EXPECT_EQ(Prefs::GetInt("Pillar_Wood_Count"), 2);
  EXPECT_FALSE(Prefs::HasKey("Pillar_Wood_X_3")) << "the dead piece's entry is gone";
  // The posts were recorded with X 0, -1 and 1, numbered from 1. Removing the second moves the
  // third into slot 2, so X_2 reads 1, the count drops to 2 and slot 3 disappears.
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Pillar_Wood_X_2"), 1) << "the last one moved down into its place";

  ClearPieces();
  NewScene();
  Step();
  std::vector<BuildingPiece*> pieces = scene().FindObjectsOfType<BuildingPiece>();
  ASSERT_EQ(pieces.size(), 3u);
  BuildingPiece* loadedSlab = nullptr;
  for (BuildingPiece* p : pieces) {
    EXPECT_EQ(p->State(), PieceState::Placed);
    EXPECT_NE(p->Building(), nullptr);
    if (p->Name() == "Slab") loadedSlab = p;
  }
  ASSERT_NE(loadedSlab, nullptr);
  for (BuildingPiece* p : pieces)
    if (p != loadedSlab) {
      EXPECT_EQ(p->AttachedOn(), loadedSlab);
      EXPECT_EQ(p->Building(), loadedSlab->Building());
    }

  // Destroying the loaded foundation collapses what it holds, and the collapse is what is saved.
  HealthEventData crush(-1000);
  // Only the foundation is hit. The two posts can fall with it only if loading restored their
  // attachment, so this tests the links in use as well as their values.
  loadedSlab->GetComponent<EntityEventHandler>()->ChangeHealth.Try(crush);
  Step();
  EXPECT_TRUE(scene().FindObjectsOfType<BuildingPiece>().empty());
  GameSave::SaveAll("test");
  EXPECT_EQ(Prefs::GetInt("Pillar_Wood_Count"), 0);
  EXPECT_EQ(Prefs::GetInt("Foundation_Wood_Count"), 0);
  EXPECT_FALSE(Prefs::HasKey("Foundation_Wood_Y_1"));
}

TEST_F(RecordTest, StationsAndBoxesGetTheirStoredNameBackBeforeTheirFirstFrame) {
  // Stands in for a box: it claims its name in Start, as boxes and stations do.
  struct Named : Component {
    std::string name, seenAtStart;
    // Start keeps a copy of the name as it was at that moment. A name restored later would still
    // reach `name`, but seenAtStart would be empty.
    void Start() override { seenAtStart = name; }
  };
  auto box = MakeTemplate("Storage Box", [](GameObject& r) {
    SlabParts(r);
    r.AddComponent<Named>();
  });
  save->SetTemplate("Storage_Box", box);
  // Both hooks are static and outlast the scene change, which is why they are cleared at the end
  // of the test. Pieces without a name give an empty string.
  SaveBuildings::GetStorageName = [](GameObject& go) { return go.GetComponent<Named>() ? std::string("Storage - 7") : ""; };
  SaveBuildings::SetStorageName = [](GameObject& go, const std::string& n) {
    if (auto* named = go.GetComponent<Named>()) named->name = n;
  };
  PlaceAndRecord(box, {0, 0, 0});
  GameSave::SaveAll("test");
  EXPECT_EQ(Prefs::GetString("Storage_Box_Name_1"), "Storage - 7");
  ClearPieces();
  NewScene();
  // NewScene registers only the foundation and the pillar, so the box has to be added again before
  // the Step that rebuilds it.
  save->SetTemplate("Storage_Box", box);
  Step();
  Named* loaded = scene().FindObjectOfType<Named>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->seenAtStart, "Storage - 7");
  SaveBuildings::GetStorageName = nullptr;
  SaveBuildings::SetStorageName = nullptr;
}

TEST_F(RecordTest, ADamagedCounterIsCappedWithAWarningAndAFreshGameBuildsNothing) {
  Prefs::SetInt("Wall_Wood_Count", 50000000);
  NewScene();
  Step();
  EXPECT_TRUE(log.Contains("The saved count of Wall_Wood (50000000) is not believable; only 2000 are built again."));
  EXPECT_TRUE(scene().FindObjectsOfType<BuildingPiece>().empty());

  // This also removes the "Saved" key set in the constructor. The count of 2 has a registered
  // template, so the missing key is the only thing that keeps the foundations from being
  // considered.
  Prefs::DeleteAll();
  Prefs::SetInt("Foundation_Wood_Count", 2);
  NewScene();
  Step();
  EXPECT_TRUE(scene().FindObjectsOfType<BuildingPiece>().empty()) << "no \"Saved\" key, nothing saved";
}

TEST_F(RecordTest, KindsAreRecognisedByTheirObjectNameUpToTwoCopies) {
  // KindOf returns the index of a kind, or -1 when the name is unknown. At most two "(Clone)"
  // endings are stripped, so a name with three still ends in one and matches nothing.
  EXPECT_EQ(SaveBuildings::KindOf("Wall_Wood"), 1);
  EXPECT_EQ(SaveBuildings::KindOf("Wall_Wood(Clone)(Clone)"), 1);
  EXPECT_EQ(SaveBuildings::KindOf("Wall_Wood(Clone)(Clone)(Clone)"), -1);
  EXPECT_EQ(SaveBuildings::KindOf("L Shaped Stairs_Wood(Clone)"), 3);
  EXPECT_EQ(SaveBuildings::KindOf("Sleeping Bag"), 14);
  EXPECT_EQ(SaveBuildings::KindOf("Wooden Bed(Clone)"), 15);
}

}  // namespace
}  // namespace Thornvale
