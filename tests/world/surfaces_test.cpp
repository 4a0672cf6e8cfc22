/*
 * Checks how a surface is found and what it then plays and spawns, using the shipped database and
 * small JSON texts. A texture or clip asked for twice by name is the same object, so the database
 * and the tests hold equal pointers, and that is what lets a lookup match. Lookups start from a
 * texture, from a terrain collider with a point, or from a mesh collider with a triangle, and fall
 * back to the default surface when nothing matches. Refusals and missing content are read from the
 * log, so a test that counts messages after provoking some clears it first.
 */
#include "platform/audio/audio_source.h"
#include "platform/data/json.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh.h"
#include "platform/render/terrain.h"
#include "tests/world/world_fixture.h"
#include "world/surface_identity.h"

namespace Thornvale {
namespace {

// The base constructor has already made the game controller, which LoadShippedSurfaces() writes
// to. A failed load leaves db null, so the first test asserts it before using it.
class SurfacesTest : public Testing::WorldTest {
 protected:
  SurfacesTest() { db = LoadShippedSurfaces(); }
  std::shared_ptr<SurfaceDatabase> db;
};

TEST_F(SurfacesTest, TheShippedDatabaseHasEveryGroundKind) {
  ASSERT_TRUE(db);
  for (const char* name : {"grass", "dirt", "stone", "wood", "metal", "water", "sand"}) {
    SurfaceData* s = db->FindByName(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_FALSE(s->m_Textures.empty()) << name;
    // Spear and arrow penetration are not in this list, so a surface without those two sets still
    // passes.
    for (SoundType t : {SoundType::Footstep, SoundType::Jump, SoundType::Land, SoundType::Hit, SoundType::Chop,
                        SoundType::BulletImpact})
      EXPECT_FALSE(s->Sounds(t)->empty()) << name << " " << static_cast<int>(t);
    EXPECT_FALSE(s->m_HitFX.empty()) << name;
  }
  // Other tests read "dirt" as the sign that nothing matched, so changing the default surface in
  // the data changes their expected names too.
  EXPECT_EQ(db->m_DefaultSurface->Name(), "dirt");
  EXPECT_TRUE(db->FindByName("wood")->IsPenetrable());
  EXPECT_FALSE(db->FindByName("stone")->IsPenetrable());
  // The log is not cleared beforehand, so whatever it has recorded up to here counts, not just
  // messages from the lines above.
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}

TEST_F(SurfacesTest, TexturesMatchByIdentityElseTheDefault) {
  // TextureNamed() returns the cached object that the loader was given for the same name, so the
  // two pointers are equal.
  EXPECT_EQ(db->GetSurfaceData(TextureNamed("Stone").get())->Name(), "stone");
  EXPECT_EQ(db->GetSurfaceData(TextureNamed("Bark").get())->Name(), "wood");
  // Made directly and not through TextureNamed(), so it shares only the name with the real stone
  // texture; a match by name would wrongly give "stone".
  Texture2D lookalike(2, 2);
  lookalike.name = "Stone";
  EXPECT_EQ(db->GetSurfaceData(&lookalike)->Name(), "dirt");
  // The cast gives the null pointer a texture type, so it is the lookup by texture that gets
  // called.
  EXPECT_EQ(db->GetSurfaceData(static_cast<const Texture*>(nullptr))->Name(), "dirt");
}

TEST_F(SurfacesTest, BadDataFilesAreRefusedWithReasons) {
  // The error is a fragment that may stand anywhere in the logged message, so the wording around
  // it can change freely.
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"([1, 2])", "expected an object with a \"surfaces\" list"},
      {R"({"surfaces": [{"textures": []}]})", "surfaces[0] needs a name"},
      {R"({"surfaces": [{"name": "a"}, {"name": "a"}]})", "surface 'a' is listed twice"},
      {R"({"surfaces": [{"name": "a"}], "defaultSurface": "b"})", "defaultSurface 'b' is not one of the surfaces"},
      {R"({"surfaces": [{"name": "a", "hitSounds": {"clips": "x"}}]})", "must list its clips"},
      {R"({"surfaces": [{"name": "a", "hitSounds": {"clips": [], "volume": [1]}}]})", "must be [min, max]"},
      {R"({"surfaces": [{"name": "a", "isPenetrable": "yes"}]})", "isPenetrable must be true or false"},
  };
  for (auto& c : cases) {
    // Cleared for each case, or an error left by an earlier one could satisfy the search below.
    log.Clear();
    std::string error;
    auto json = JsonValue::Parse(c.json, error);
    // Each text must be valid JSON; otherwise the parser would turn it down and FromJson() would
    // never be tested.
    ASSERT_TRUE(json) << error;
    EXPECT_FALSE(SurfaceDatabase::FromJson(*json, Assets())) << c.json;
    bool found = false;
    for (auto& e : log.entries) found |= e.level == LogLevel::Error && e.text.find(c.error) != std::string::npos;
    EXPECT_TRUE(found) << c.json;
  }
  EXPECT_FALSE(SurfaceDatabase::Load("/nonexistent/surfaces.json", Assets()));

  // A name the content does not have is left out with a warning; the rest of the surface works.
  std::string error;
  // Here the sound set is a bare list of clip names, while the cases above write it as an object
  // with "clips".
  auto json = JsonValue::Parse(R"({"surfaces": [{"name": "a", "hitSounds": ["known", "unknown"]}]})", error);
  SurfaceDatabase::Assets partial = Assets();
  // Just the clip finder is replaced. It returns null for "unknown", which is how a missing asset
  // is reported to the loader.
  partial.clip = [this](const std::string& n) { return n == "known" ? ClipNamed(n) : nullptr; };
  log.Clear();
  auto ok = SurfaceDatabase::FromJson(*json, partial);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->FindByName("a")->m_HitSounds.m_Sounds.size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// --- terrain -----------------------------------------------------------------------------------

TEST_F(SurfacesTest, TerrainPointsTakeTheirDominantLayer) {
  TerrainData data;
  data.SetSize({100, 20, 100});
  TerrainLayer grass, stone;
  grass.diffuseTexture = std::static_pointer_cast<Texture2D>(TextureNamed("Grass"));
  stone.diffuseTexture = std::static_pointer_cast<Texture2D>(TextureNamed("Stone"));
  data.SetTerrainLayers({grass, stone});
  // Four cells across 100 units make each cell 25 units wide.
  data.SetAlphamapResolution(4);
  // Indexed by row, column and layer; the row goes with z and the column with x. Columns 0 and 1
  // are all grass, columns 2 and 3 all stone.
  AlphaMap map(4, 4, 2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      map(y, x, 0) = x < 2 ? 1.f : 0.f;
      map(y, x, 1) = x < 2 ? 0.f : 1.f;
    }
  map(3, 0, 0) = map(3, 0, 1) = 0.5f;  // a tie
  data.SetAlphamaps(0, 0, map);
  // Centres the terrain on zero, so world x from -50 to 50 covers the map. For x = 30 the offset
  // is 80, and 80 / 25 = 3.2 lands in column 3, which is stone.
  const Vector3 origin{-50, 0, -50};

  auto index = [&](Vector3 p) {
    return SurfaceDatabase::GetTerrainTextureIndex(p, SurfaceDatabase::GetTerrainTextureMix(p, data, origin));
  };
  EXPECT_EQ(index({-40, 0, -40}), 0);
  EXPECT_EQ(index({30, 0, -40}), 1);
  EXPECT_EQ(index({-40, 0, 30}), 0);  // 0.5 against 0.5: the lower index
  // The far edge and points past it read the last cell instead of running off the map.
  EXPECT_EQ(index({50, 0, 50}), 1);
  // Here x is past the high edge and z is before the low one, so both ends of the range are
  // tested: column 3, row 0.
  EXPECT_EQ(index({500, 0, -500}), 1);
  // Index 0 is also the answer for weights that are all zero and for an empty mix, so it does not
  // prove that a layer exists.
  EXPECT_EQ(SurfaceDatabase::GetTerrainTextureIndex({}, {0, 0, 0}), 0);
  EXPECT_EQ(SurfaceDatabase::GetTerrainTextureIndex({}, {}), 0);
  TerrainData bare;
  // With no extent, a position cannot be turned into a share of the terrain's width; the mix must
  // come back empty.
  bare.SetSize({0, 0, 0});
  EXPECT_TRUE(SurfaceDatabase::GetTerrainTextureMix({1, 0, 1}, bare, {}).empty());

  GameObject* go = Create("Terrain");
  // The lookup through the collider is given no origin, so the object must stand where the map was
  // laid out for the same points to hit the same cells.
  go->transform()->SetPosition(origin);
  auto* terrain = go->AddComponent<Terrain>();
  terrain->terrainData = std::make_shared<TerrainData>(data);
  auto heights = std::make_shared<TerrainHeights>();
  heights->resolutionX = heights->resolutionZ = 2;
  heights->size = {100, 20, 100};
  // Two by two samples, all zero: flat ground. The collider has its own height data, apart from
  // the layers held by the Terrain component.
  heights->heights.assign(4, 0.f);
  auto* collider = go->AddComponent<TerrainCollider>();
  collider->SetTerrainData(heights);
  EXPECT_EQ(db->GetSurfaceData(collider, {30, 0, -40}, -1)->Name(), "stone");
  EXPECT_EQ(db->GetSurfaceData(collider, {-40, 0, -40}, -1)->Name(), "grass");
}

// --- meshes ------------------------------------------------------------------------------------

class MeshSurfacesTest : public SurfacesTest {
 protected:
  // Two quads: the first drawn with wood, the second with metal.
  GameObject* Crate(bool convex) {
    GameObject* go = Create("Crate");
    auto mesh = std::make_shared<Mesh>();
    // Vertices 0 to 3 form the first quad; the second reuses 1 and 2 as its left edge and adds 4
    // and 5.
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles({0, 2, 1, 0, 3, 2}, 0);
    mesh->SetTriangles({1, 5, 4, 1, 2, 5}, 1);
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<MeshRenderer>()->SetSharedMaterials({MaterialWith("Wood"), MaterialWith("Metal")});
    auto physics = std::make_shared<PhysicsMesh>();
    physics->vertices = mesh->vertices();
    // The same triangles in submesh order, so a physics triangle number can be traced to a
    // material: 0 and 1 are wood, 2 and 3 are metal. Reordering either list breaks that link.
    physics->indices = {0, 2, 1, 0, 3, 2, 1, 5, 4, 1, 2, 5};
    auto* collider = go->AddComponent<MeshCollider>();
    collider->SetConvex(convex);
    collider->SetMesh(physics);
    return go;
  }
};

TEST_F(MeshSurfacesTest, TheHitTriangleChoosesTheMaterial) {
  Collider* c = Crate(false)->GetComponent<Collider>();
  // Triangles 1 and 2 lie on either side of the border between the submeshes, where an error of
  // one would show.
  EXPECT_EQ(db->GetSurfaceData(c, {}, 1)->Name(), "wood");
  EXPECT_EQ(db->GetSurfaceData(c, {}, 2)->Name(), "metal");
  // Triangles the mesh does not have, or no triangle at all, find no material: the default.
  EXPECT_EQ(db->GetSurfaceData(c, {}, 4)->Name(), "dirt");
  EXPECT_EQ(db->GetSurfaceData(c, {}, -1)->Name(), "dirt");
  // A convex collider is one solid: the first material.
  Collider* convex = Crate(true)->GetComponent<Collider>();
  // Triangle 3 would be metal if the number were used, so "wood" shows that it is ignored.
  EXPECT_EQ(db->GetSurfaceData(convex, {}, 3)->Name(), "wood");
}

TEST_F(MeshSurfacesTest, AMarkerOverridesTheMaterials) {
  GameObject* go = Crate(false);
  go->AddComponent<SurfaceIdentity>()->m_Texture = TextureNamed("Stone");
  // Triangle 2 is metal by its material, so "stone" can come from the marker alone.
  EXPECT_EQ(db->GetSurfaceData(go->GetComponent<Collider>(), {}, 2)->Name(), "stone");
  GameObject* plain = Create("Plain");
  plain->AddComponent<BoxCollider>();
  // A box with no mesh, renderer or marker has no texture to offer, and the lookup below then ends
  // at the default.
  EXPECT_EQ(SurfaceDatabase::GetMeshTexture(plain->GetComponent<Collider>(), -1), nullptr);
  EXPECT_EQ(db->GetSurfaceData(plain->GetComponent<Collider>(), {}, -1)->Name(), "dirt");
}

// --- sounds and effects -------------------------------------------------------------------------

TEST_F(SurfacesTest, SoundTypesPlayTheirOwnSets) {
  SurfaceData* stone = db->FindByName("stone");
  GameObject* go = Create("Ears");
  auto* source = go->AddComponent<AudioSource>();
  stone->PlaySound(ItemSelectionMethod::InSequence, SoundType::Chop, 1.f, source);
  stone->PlaySound(ItemSelectionMethod::InSequence, SoundType::Land, 1.f, Vector3{0, 1, 0});
  // A value outside the enumeration has no sound set, so this call adds no third name to the list
  // below.
  stone->PlaySound(ItemSelectionMethod::InSequence, static_cast<SoundType>(42), 1.f, source);
  // Both names end in 2: the first in-sequence pick from an unused set is not the clip numbered 1.
  EXPECT_EQ(Played(), (std::vector<std::string>{"stone_chop_2", "stone_land_2"}));
}

TEST_F(SurfacesTest, EffectsSpawnAndMissingOnesAreReported) {
  SurfaceData* wood = db->FindByName("wood");
  GameObject* fx = wood->CreateChopFX({1, 2, 3}, Quaternion::Euler({0, 90, 0}));
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->name(), "wood_chop_fx(Clone)");
  EXPECT_EQ(fx->transform()->position(), (Vector3{1, 2, 3}));

  // With a null as the sole entry, the random draw cannot miss it.
  wood->m_HitFX = {nullptr};
  EXPECT_EQ(wood->CreateHitFX({}, {}), nullptr);
  EXPECT_TRUE(log.Contains("[(wood) SurfaceData] - A hit FX prefab was found null, please check the surface "
                           "database for missing effects.",
                           LogLevel::Error));
  wood->m_BulletDecals = {nullptr};
  wood->CreateBulletDecal({}, {});
  EXPECT_TRUE(log.Contains("[(wood) SurfaceData] - A decal object was found null, please check the surface "
                           "database for missing decals.",
                           LogLevel::Error));
  // Removes the two errors provoked above, which the count at the end would otherwise include.
  log.Clear();
  wood->m_ChopFX.clear();  // nothing to draw from: nothing, and nothing to report
  EXPECT_EQ(wood->CreateChopFX({}, {}), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace Thornvale
