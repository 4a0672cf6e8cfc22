// The generated terrain kept in the content cache: a start from the cache has the very terrain a
// start that made it has (heights, ground textures, splat map, trees), and bytes that cannot be
// trusted are refused rather than half read.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "game/content/terrain_cache.h"
#include "game/content/world_content.h"
#include "platform/data/content_cache.h"
#include "platform/render/mesh.h"
#include "platform/render/terrain_renderer.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

namespace fs = std::filesystem;

class TerrainCacheTest : public Testing::EngineTest {
 protected:
  TerrainCacheTest() {
    folder = fs::path(::testing::TempDir()) / ("terrain-cache-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    ContentCache::SetFolder(folder.string());
  }
  ~TerrainCacheTest() override {
    ContentCache::SetFolder({});
    fs::remove_all(folder);
  }
  static void ExpectSame(const TerrainData& a, const TerrainData& b) {
    EXPECT_EQ(a.size(), b.size());
    EXPECT_EQ(a.heightmapResolution(), b.heightmapResolution());
    EXPECT_EQ(a.heights(), b.heights());
    ASSERT_EQ(a.terrainLayers().size(), b.terrainLayers().size());
    for (size_t i = 0; i < a.terrainLayers().size(); ++i) {
      const TerrainLayer &la = a.terrainLayers()[i], &lb = b.terrainLayers()[i];
      EXPECT_EQ(la.name, lb.name);
      EXPECT_EQ(la.tileSize, lb.tileSize);
      ASSERT_TRUE(la.diffuseTexture && lb.diffuseTexture);
      EXPECT_EQ(la.diffuseTexture->name, lb.diffuseTexture->name);
      EXPECT_EQ(la.diffuseTexture->mipmaps(), lb.diffuseTexture->mipmaps());
      EXPECT_TRUE(la.diffuseTexture->pixels() == lb.diffuseTexture->pixels()) << la.name;
    }
    EXPECT_EQ(a.alphamapResolution(), b.alphamapResolution());
    EXPECT_EQ(a.alphamaps().values(), b.alphamaps().values());
    EXPECT_EQ(a.treeInstances(), b.treeInstances());
    EXPECT_EQ(a.treePrototypes().size(), b.treePrototypes().size());
  }
  fs::path folder;
};

TEST_F(TerrainCacheTest, ASecondStartReadsTheSameTerrainFromTheCache) {
  Content::WorldSettings settings;
  const int storesBefore = ContentCache::stats().stores, hitsBefore = ContentCache::stats().hits;
  std::shared_ptr<TerrainData> made = Content::GenerateTerrain(settings);
  EXPECT_EQ(ContentCache::stats().stores, storesBefore + 1) << "made and kept";
  std::shared_ptr<TerrainData> read = Content::GenerateTerrain(settings);
  EXPECT_EQ(ContentCache::stats().hits, hitsBefore + 1) << "read back";
  ASSERT_NE(made, read);
  ExpectSame(*made, *read);
  EXPECT_EQ(read->treePrototypes().size(), 1u) << "the pines' template is set again";

  // Other settings are another terrain, not the cached one.
  settings.seed += 1;
  std::shared_ptr<TerrainData> other = Content::GenerateTerrain(settings);
  EXPECT_NE(other->heights(), made->heights());
}

TEST_F(TerrainCacheTest, BytesCutShortOrWithWildCountsAreRefused) {
  std::shared_ptr<TerrainData> made = Content::GenerateTerrain({});
  const std::vector<std::uint8_t> bytes = Content::SerializeTerrain(*made);
  std::vector<TreePrototype> prototypes = made->treePrototypes();
  std::shared_ptr<TerrainData> again = Content::DeserializeTerrain(bytes, prototypes);
  ASSERT_TRUE(again);
  ExpectSame(*made, *again);

  std::vector<std::vector<std::uint8_t>> bad = {
      {},
      std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)),
      std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1),
  };
  std::vector<std::uint8_t> longer = bytes;
  longer.push_back(0);
  bad.push_back(longer);
  std::vector<std::uint8_t> otherFormat = bytes;
  otherFormat[0] ^= 0xff;
  bad.push_back(otherFormat);
  // The heightmap's resolution (after the format and the size): one past the engine's limit, and
  // one within it whose heights would run past the end of the bytes.
  for (std::int32_t res : {4098, 4000}) {
    std::vector<std::uint8_t> grid = bytes;
    std::memcpy(grid.data() + 4 + 12, &res, sizeof res);
    bad.push_back(grid);
  }
  for (size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(Content::DeserializeTerrain(bad[i], prototypes)) << "case " << i;
}

// The chunk meshes of the terrain's first draw come from the cache with it: a world built from a
// warm cache hands the renderer exactly the meshes it would build, and only while the heights
// they were made for are unchanged.
TEST_F(TerrainCacheTest, TheWorldBringsTheChunkMeshesTheRendererWouldBuild) {
  Content::World first = Content::BuildWorld(scene(), {});
  bool kept = false;
  for (const auto& e : fs::directory_iterator(folder)) kept |= e.path().filename().string().rfind("terrain-chunks-", 0) == 0;
  EXPECT_TRUE(kept) << "the chunk meshes are stored with the terrain";
  Content::World second = Content::BuildWorld(scene(), {});
  ASSERT_NE(first.data, second.data);
  const std::vector<std::shared_ptr<Mesh>>* read = second.data->chunkMeshes();
  ASSERT_TRUE(read);
  const std::vector<std::shared_ptr<Mesh>> built = TerrainRenderer::BuildChunkMeshes(*second.data);
  ASSERT_EQ(read->size(), built.size());
  EXPECT_EQ(built.size(), TerrainRenderer::ChunkCount(*second.data));
  for (size_t i = 0; i < built.size(); ++i) {
    const Mesh &a = *(*read)[i], &b = *built[i];
    EXPECT_TRUE(a.vertices() == b.vertices()) << "chunk " << i;
    EXPECT_TRUE(a.normals() == b.normals()) << "chunk " << i;
    EXPECT_TRUE(a.uv() == b.uv()) << "chunk " << i;
    EXPECT_TRUE(a.colors() == b.colors()) << "chunk " << i;
    EXPECT_EQ(a.GetTriangles(0), b.GetTriangles(0)) << "chunk " << i;
    EXPECT_EQ(a.bounds().center, b.bounds().center) << "chunk " << i;
    EXPECT_EQ(a.bounds().extents, b.bounds().extents) << "chunk " << i;
  }
  // Heights changed after the meshes were made leave them out of date: the renderer builds its own.
  second.data->SetHeights(0, 0, 1, 1, {0.5f});
  EXPECT_FALSE(second.data->chunkMeshes());
}

// A cached terrain's grids are taken whole, with the checks the piecewise setters make.
TEST_F(TerrainCacheTest, WholeGridsThatDoNotFitAreRefused) {
  TerrainData data;
  data.SetTerrainLayers({TerrainLayer{}, TerrainLayer{}});
  EXPECT_FALSE(data.SetHeightmap(3, std::vector<float>(8)));
  EXPECT_FALSE(data.SetHeightmap(1, std::vector<float>(1)));
  EXPECT_TRUE(data.SetHeightmap(3, {0, 0.5f, 2, -1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(data.heights()[2], 1.f) << "clamped like SetHeights";
  EXPECT_EQ(data.heights()[3], 0.f);
  EXPECT_FALSE(data.SetAlphamaps(AlphaMap(4, 4, 3))) << "another number of layers";
  EXPECT_FALSE(data.SetAlphamaps(AlphaMap(4, 2, 2))) << "not square";
  EXPECT_FALSE(data.SetAlphamaps(AlphaMap(4, 4, 2, std::vector<float>(31)))) << "values short of the size";
  EXPECT_EQ(data.alphamapResolution(), 16) << "unchanged";
  EXPECT_TRUE(data.SetAlphamaps(AlphaMap(4, 4, 2, std::vector<float>(32, 0.5f))));
  EXPECT_EQ(data.alphamapResolution(), 4);
  EXPECT_EQ(data.alphamaps()(3, 3, 1), 0.5f);
}

}  // namespace
}  // namespace Thornvale
