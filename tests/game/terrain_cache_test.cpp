// The generated terrain kept in the content cache: a start from the cache has the very terrain a
// start that made it has (heights, ground textures, splat map, trees), and bytes that cannot be
// trusted are refused rather than half read.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "game/content/terrain_cache.h"
#include "game/content/world_content.h"
#include "platform/data/content_cache.h"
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

}  // namespace
}  // namespace Thornvale
