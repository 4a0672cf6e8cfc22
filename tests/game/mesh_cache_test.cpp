// Meshes made by code kept in the content cache: a mesh read back is the mesh that was made, in
// every stream, sub-mesh and its bounds, and bytes that cannot be trusted read as nothing so the
// meshes are made again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/content/mesh_cache.h"
#include "platform/data/content_cache.h"

namespace Thornvale {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<Mesh> Sample(const std::string& name) {
  auto m = std::make_shared<Mesh>(name);
  m->SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 3}});
  m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}});
  m->SetTangents({{1, 0, 0, 1}, {1, 0, 0, -1}, {0, 1, 0, 1}, {0, 0, 1, 1}});
  m->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  m->SetUV2({{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.5f, 0}, {0, 0, 0, 0.5f}});
  m->SetColors({Color::white(), {0.1f, 0.2f, 0.3f, 0.4f}, Color::white(), {1, 0, 0, 1}});
  m->SetSubMeshCount(2);
  m->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  m->SetIndices({0, 1, 1, 2}, MeshTopology::Lines, 1);
  m->SetBounds(Bounds({1, 2, 3}, {4, 5, 6}));  // not the vertices' own: kept as it was set
  return m;
}

void ExpectSame(const Mesh& a, const Mesh& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.vertices(), b.vertices());
  EXPECT_EQ(a.normals(), b.normals());
  EXPECT_EQ(a.tangents(), b.tangents());
  EXPECT_EQ(a.uv(), b.uv());
  EXPECT_EQ(a.uv2(), b.uv2());
  EXPECT_EQ(a.uv3(), b.uv3());
  EXPECT_EQ(a.colors(), b.colors());
  ASSERT_EQ(a.subMeshCount(), b.subMeshCount());
  for (int s = 0; s < a.subMeshCount(); ++s) {
    EXPECT_EQ(a.GetTriangles(s), b.GetTriangles(s)) << s;
    EXPECT_EQ(a.GetTopology(s), b.GetTopology(s)) << s;
  }
  EXPECT_EQ(a.bounds().center, b.bounds().center);
  EXPECT_EQ(a.bounds().extents, b.bounds().extents);
}

class MeshCacheTest : public ::testing::Test {
 protected:
  MeshCacheTest() {
    folder = fs::path(::testing::TempDir()) / ("mesh-cache-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    ContentCache::SetFolder(folder.string());
  }
  ~MeshCacheTest() override {
    ContentCache::SetFolder({});
    fs::remove_all(folder);
  }
  fs::path folder;
};

TEST_F(MeshCacheTest, ASecondStartReadsTheMeshesThatTheFirstMade) {
  int made = 0;
  auto make = [&] {
    ++made;
    return Content::MeshList{Sample("A"), Sample("B")};
  };
  const Content::MeshList first = Content::CachedMeshes("meshes", 7, 2, make);
  const Content::MeshList second = Content::CachedMeshes("meshes", 7, 2, make);
  EXPECT_EQ(made, 1) << "the second set is read from the cache";
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NE(first[0], second[0]);
  ExpectSame(*first[0], *second[0]);
  ExpectSame(*first[1], *second[1]);
  // Another count than the caller's is not its entry: made again.
  EXPECT_EQ(Content::CachedMeshes("meshes", 7, 3, [&] {
              ++made;
              return Content::MeshList{Sample("A"), Sample("B"), Sample("C")};
            }).size(),
            3u);
  EXPECT_EQ(made, 2);
  // A count of 0 takes whatever was stored (an item's body, and its flame when it has one).
  EXPECT_EQ(Content::CachedMeshes("meshes", 7, 0, [&] {
              ++made;
              return Content::MeshList{Sample("D")};
            }).size(),
            3u);
  EXPECT_EQ(made, 2);
}

TEST_F(MeshCacheTest, BytesThatCannotBeTrustedReadAsNothing) {
  const std::vector<std::uint8_t> good = Content::SerializeMeshes({Sample("A")});
  ASSERT_TRUE(Content::DeserializeMeshes(good).has_value());
  // The first index of the first sub-mesh: after the header, the name and the seven streams.
  const std::size_t firstIndex = 8 + (4 + 1) + (4 + 4 * 12) * 2 + (4 + 4 * 16) + (4 + 4 * 8) + (4 + 4 * 16) + 4 +
                                 (4 + 4 * 16) + 4 + 1 + 4;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{9}, firstIndex, good.size() - 1})
    cases.push_back({"cut short", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)}});
  cases.push_back({"a byte more", good});
  cases.back().bytes.push_back(0);
  cases.push_back({"another layout", good});
  cases.back().bytes[0] ^= 0xff;
  cases.push_back({"an index past the vertices", good});
  cases.back().bytes[firstIndex] = 4;  // the mesh has four vertices
  cases.push_back({"a stream longer than the bytes", good});
  cases.back().bytes[8 + 5] = 0xff;  // the vertex count
  for (const Case& c : cases) EXPECT_FALSE(Content::DeserializeMeshes(c.bytes).has_value()) << c.name;

  // A spoilt entry in the cache is made again, and the good one stored over it.
  std::vector<std::uint8_t> spoilt = good;
  spoilt[firstIndex] = 200;
  ASSERT_TRUE(ContentCache::Store("meshes", 9, spoilt));
  int made = 0;
  auto make = [&] {
    ++made;
    return Content::MeshList{Sample("A")};
  };
  Content::CachedMeshes("meshes", 9, 1, make);
  Content::CachedMeshes("meshes", 9, 1, make);
  EXPECT_EQ(made, 1);
}

TEST_F(MeshCacheTest, ASharedMeshIsMadeForTheFirstCopyAndReadFromTheCacheInTheNextRun) {
  int made = 0;
  auto make = [&] {
    ++made;
    return Sample("Shared");
  };
  const auto first = Content::SharedMesh("station-model", 11, make);
  EXPECT_EQ(Content::SharedMesh("station-model", 11, make), first) << "every copy draws the one mesh";
  EXPECT_NE(Content::SharedMesh("station-model", 12, make), first) << "another key is another mesh";
  EXPECT_EQ(made, 2);
  // What the next run reads is the mesh this one made.
  std::vector<std::uint8_t> stored;
  ASSERT_TRUE(ContentCache::Load("station-model", 11, stored));
  const auto read = Content::DeserializeMeshes(stored);
  ASSERT_TRUE(read && read->size() == 1);
  ExpectSame(*first, *(*read)[0]);
}

}  // namespace
}  // namespace Thornvale
