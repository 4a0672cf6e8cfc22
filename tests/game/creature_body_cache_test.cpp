// The creatures' bodies kept in the content cache: a body read back is the very body that was
// made (every part, pivot and mesh stream), and an entry that cannot be trusted is made again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "game/content/creature_models.h"
#include "platform/data/content_cache.h"
#include "platform/render/renderer.h"
#include "platform/scene/transform.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

namespace fs = std::filesystem;

// Runs each test against an empty cache folder of its own, with no creature bodies held in memory.
// Both the folder setting and the kept bodies are shared by the whole process, so they are cleared
// before and after.
class CreatureBodyCacheTest : public Testing::EngineTest {
 protected:
  CreatureBodyCacheTest() {
    folder = fs::path(::testing::TempDir()) / ("creature-cache-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    ContentCache::SetFolder(folder.string());
    Content::ForgetCreatureBodies();
  }
  ~CreatureBodyCacheTest() override {
    Content::ForgetCreatureBodies();
    ContentCache::SetFolder({});
    fs::remove_all(folder);
  }
  // The parts of a new creature of `kind`, depth first.
  std::vector<GameObject*> Parts(std::string_view kind) {
    GameObject* go = Create("Creature");
    Content::BuildCreatureVisual(*go, kind);
    std::vector<GameObject*> parts;
    // Only objects with a mesh are listed; a pivot without one shows up only as the parent of a
    // part.
    for (MeshFilter* f : go->GetComponentsInChildren<MeshFilter>()) parts.push_back(f->gameObject());
    return parts;
  }
  // The ASSERTs leave only this function, and the calling test goes on. All comparisons are exact,
  // with no tolerance, because a stored body must come back bit for bit.
  static void ExpectSame(const std::vector<GameObject*>& a, const std::vector<GameObject*>& b) {
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i]->name(), b[i]->name());
      EXPECT_EQ(a[i]->transform()->localPosition(), b[i]->transform()->localPosition()) << a[i]->name();
      // Parents are compared by name, as the two creatures are separate objects. Every part must
      // have a parent.
      EXPECT_EQ(a[i]->transform()->parent()->gameObject()->name(), b[i]->transform()->parent()->gameObject()->name());
      const Mesh &ma = *a[i]->GetComponent<MeshFilter>()->sharedMesh, &mb = *b[i]->GetComponent<MeshFilter>()->sharedMesh;
      EXPECT_EQ(ma.name, mb.name);
      EXPECT_EQ(ma.vertices(), mb.vertices()) << ma.name;
      EXPECT_EQ(ma.normals(), mb.normals()) << ma.name;
      EXPECT_EQ(ma.colors(), mb.colors()) << ma.name;
      EXPECT_EQ(ma.uv(), mb.uv()) << ma.name;
      EXPECT_EQ(ma.tangents(), mb.tangents()) << ma.name;
      ASSERT_EQ(ma.subMeshCount(), mb.subMeshCount());
      for (int s = 0; s < ma.subMeshCount(); ++s) {
        EXPECT_EQ(ma.GetTriangles(s), mb.GetTriangles(s)) << ma.name;
        EXPECT_EQ(ma.GetTopology(s), mb.GetTopology(s));
      }
      EXPECT_EQ(ma.bounds().center, mb.bounds().center) << ma.name;
      EXPECT_EQ(ma.bounds().extents, mb.bounds().extents) << ma.name;
    }
  }
  fs::path folder;
};

TEST_F(CreatureBodyCacheTest, EveryKindReadBackIsTheBodyThatWasMade) {
  for (std::string_view kind : Content::kCreatureKinds) {
    // The counters run on through the whole process, so each kind is measured from its own
    // starting values.
    const int stores = ContentCache::stats().stores, hits = ContentCache::stats().hits;
    const std::vector<GameObject*> made = Parts(kind);
    EXPECT_EQ(ContentCache::stats().stores, stores + 1) << kind << ": made and kept";
    EXPECT_EQ(Parts(kind).size(), made.size()) << "the second of a kind shares the first one's body";
    // Drops the bodies in memory; without this the next creature would share the one just made and
    // the cache would never be read.
    Content::ForgetCreatureBodies();
    const std::vector<GameObject*> read = Parts(kind);
    EXPECT_EQ(ContentCache::stats().hits, hits + 1) << kind << ": read back";
    // Different mesh objects show that the body really was rebuilt, so the comparison below is not
    // of a mesh with itself.
    EXPECT_NE(made[0]->GetComponent<MeshFilter>()->sharedMesh, read[0]->GetComponent<MeshFilter>()->sharedMesh);
    ExpectSame(made, read);
  }
}

TEST_F(CreatureBodyCacheTest, ASpoiltEntryIsMadeAgain) {
  const std::vector<GameObject*> made = Parts("boar");
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("creature-", 0) == 0) entries.push_back(e.path());
  // One boar was built in an empty folder, so exactly one entry may be there, and it is the one to
  // spoil.
  ASSERT_EQ(entries.size(), 1u);
  {
    std::fstream f(entries[0], std::ios::in | std::ios::out | std::ios::binary);
    // Overwrites a single byte in the middle and keeps the length, so the file's size cannot give
    // the damage away: in a 1000-byte entry it is the byte at offset 500.
    f.seekp(static_cast<std::streamoff>(fs::file_size(entries[0]) / 2));
    f.put('\x5a');
  }
  Content::ForgetCreatureBodies();
  const int misses = ContentCache::stats().misses, stores = ContentCache::stats().stores;
  const std::vector<GameObject*> again = Parts("boar");
  // A spoilt entry has to count as a miss, just as an absent one would, and lead to a new store.
  EXPECT_EQ(ContentCache::stats().misses, misses + 1);
  EXPECT_EQ(ContentCache::stats().stores, stores + 1) << "made again and kept again";
  ExpectSame(made, again);
}

}  // namespace
}  // namespace Thornvale
