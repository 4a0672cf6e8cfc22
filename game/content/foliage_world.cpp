/*
 * Scatters pines and grass over the generated terrain and adds them to a FoliageData, leaving open
 * the camp, the levels' spawns, items and guide routes. GenerateGameplayFoliage builds the
 * terrain, then plants trees around random cluster centres, and last spreads grass by a density
 * worked out for each square metre. GameplayClearings is asked once for trees and once for grass,
 * since the two keep different distances. A single seeded Random runs through all of it, so
 * adding, removing or reordering one draw changes everything placed after it, identities included.
 */
#include "game/content/foliage_world.h"

#include <algorithm>
#include <cmath>

#include "foliage/foliage_cell.h"
#include "foliage/foliage_data_runtime.h"
#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "progression/level_data.h"

namespace Thornvale::Content {

namespace {

constexpr float kTau = 6.2831853f;

// The box around a transformed box (Arvo): each output axis gathers the smaller and the larger
// product of every input axis.
Bounds TransformBounds(const Bounds& box, const Matrix4x4& m) {
  const Vector3 lo = box.min(), hi = box.max();
  const float inMin[3] = {lo.x, lo.y, lo.z}, inMax[3] = {hi.x, hi.y, hi.z};
  // Both corners start at the translation, and the loop adds the rotated and scaled extents to it.
  float outMin[3] = {m(0, 3), m(1, 3), m(2, 3)}, outMax[3] = {m(0, 3), m(1, 3), m(2, 3)};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // A negative element swaps the ends: -2 over the range -1 to 3 gives 2 and -6, so the
      // minimum must take the second product.
      const float a = m(i, j) * inMin[j], b = m(i, j) * inMax[j];
      outMin[i] += std::min(a, b);
      outMax[i] += std::max(a, b);
    }
  Bounds out;
  out.SetMinMax({outMin[0], outMin[1], outMin[2]}, {outMax[0], outMax[1], outMax[2]});
  return out;
}

// Identities from the placement's own generator, so the same seed writes the same file.
Guid SeededGuid(Random& random) {
  Guid g;
  for (int i = 0; i < 16; i += 4) {
    const std::uint32_t v = random.NextU32();
    // Shifting the bytes out, low byte first, gives the same identity whatever the machine's byte
    // order.
    for (int j = 0; j < 4; ++j) g.bytes[i + j] = static_cast<std::uint8_t>(v >> (8 * j));
  }
  // These two bytes carry the version (4) and variant bits of a standard random UUID: 0xff becomes
  // 0x4f in the first and 0xbf in the second.
  g.bytes[6] = static_cast<std::uint8_t>((g.bytes[6] & 0x0f) | 0x40);
  g.bytes[8] = static_cast<std::uint8_t>((g.bytes[8] & 0x3f) | 0x80);
  return g;
}

// Projects p onto the line and clamps to the ends: for a = (0,0), b = (10,0) and p = (13,4), t is
// 1.3, clamped to 1, and the distance is 5. If a and b coincide, t is 0 and the result is the
// distance to that point.
float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  const float len2 = Vector2::Dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(Vector2::Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return Vector2::Distance(p, a + ab * t);
}

// Terrain queries in world metres.
struct Ground {
  // Only references are held, so the terrain and the settings must outlive this object.
  const TerrainData& data;
  const WorldSettings& world;
  Vector2 origin;  // world x, z of the terrain's corner

  Vector2 Normalised(Vector2 p) const { return {(p.x - origin.x) / world.size, (p.y - origin.y) / world.size}; }
  float Height(Vector2 p) const {
    const Vector2 n = Normalised(p);
    return data.GetInterpolatedHeight(n.x, n.y);
  }
  float Steepness(Vector2 p) const {
    const Vector2 n = Normalised(p);
    return data.GetSteepness(n.x, n.y);
  }
  float HeightNormalised(Vector2 p) const { return Height(p) / world.maxHeight; }
};

// Trunks kept apart: a grid of buckets as wide as the spacing.
class Spacing {
 public:
  // `spacing` must be above zero. The extra bucket gives a point exactly on the far rim a place of
  // its own: 99 m at 3 m spacing makes 34 buckets, and d = 99 falls into the last, 33.
  Spacing(Vector2 origin, float size, float spacing)
      : m_Origin(origin),
        m_Spacing(spacing),
        m_N(static_cast<int>(std::ceil(size / spacing)) + 1),
        m_Cells(static_cast<std::size_t>(m_N) * m_N) {}
  // Looking one bucket around is enough, because two points closer than the spacing can be at most
  // one bucket apart on each axis. A point exactly at the spacing counts as free.
  bool Free(Vector2 p) const {
    const int cx = Cell(p.x - m_Origin.x), cz = Cell(p.y - m_Origin.y);
    for (int z = cz - 1; z <= cz + 1; ++z)
      for (int x = cx - 1; x <= cx + 1; ++x) {
        if (x < 0 || z < 0 || x >= m_N || z >= m_N) continue;
        for (Vector2 q : m_Cells[static_cast<std::size_t>(z) * m_N + x])
          if (Vector2::Distance(p, q) < m_Spacing) return false;
      }
    return true;
  }
  void Add(Vector2 p) {
    const int cx = Cell(p.x - m_Origin.x), cz = Cell(p.y - m_Origin.y);
    m_Cells[static_cast<std::size_t>(cz) * m_N + cx].push_back(p);
  }

 private:
  // Points outside the square are put in the rim buckets, which keeps the index valid; Free
  // compares real distances, so its answer still holds for them.
  int Cell(float d) const { return std::clamp(static_cast<int>(d / m_Spacing), 0, m_N - 1); }
  Vector2 m_Origin;
  float m_Spacing;
  int m_N;
  std::vector<std::vector<Vector2>> m_Cells;
};

}  // namespace

bool FoliageClearings::Contains(Vector2 p) const {
  for (const auto& c : circles)
    if (Vector2::Distance(p, c.centre) < c.radius) return true;
  for (const auto& s : segments)
    if (DistanceToSegment(p, s.a, s.b) < s.halfWidth) return true;
  return false;
}

Bounds PineLocalBounds() {
  // Room for every level of the pine and for a billboard standing in for it far away: the widest
  // tier reaches 2.3 m from the trunk and the far level's single cone 9.3 m up (TreeTemplate); a
  // little more on every side keeps a crown from being culled while its tip is still in view.
  Bounds b;
  b.SetMinMax({-2.5f, 0, -2.5f}, {2.5f, 10, 2.5f});
  return b;
}

// All positions are world x and z with the world's centre at 0. Circles and segments may overlap
// freely, as Contains stops at the first hit.
FoliageClearings GameplayClearings(const WorldSettings& world, const FoliageWorldSettings& s, bool forTrees) {
  FoliageClearings out;
  // The camp lies on the middle line, 5% of the world's size south of the centre: (0, -50) in a
  // 1000 m world.
  const Vector2 start{world.size * 0.5f - world.size * 0.5f, world.size * 0.45f - world.size * 0.5f};
  out.circles.push_back({start, forTrees ? s.campClearing : s.campTrodden});
  // The world-edge scene sets the player down 25 m inside the southern rim, facing it.
  const Vector2 edgeStart{0, -world.size * 0.5f + 25};
  if (forTrees) {
    out.circles.push_back({edgeStart, s.pointClearing});
    out.segments.push_back({edgeStart, {0, -world.size * 0.5f}, s.routeTreeWidth});
  }
  std::string error;
  // Failing to read the levels is not fatal: what has been gathered so far is returned and
  // planting goes on.
  auto levels = LevelsFile::LoadDefault(error);
  if (!levels) {
    Log::Warning("The foliage keeps clear of the camp only: " + error);
    return out;
  }
  // These pointers reach into `levels`, which must stay alive and unchanged until the loop is
  // done.
  std::vector<const LevelData*> all{&levels->tutorial};
  for (const auto& l : levels->levels) all.push_back(&l);
  const float pointRadius = forTrees ? s.pointClearing : s.routeGrassWidth * 1.5f;
  // Contains measures from the segment's middle line, so the strip kept open is twice this wide.
  const float routeWidth = forTrees ? s.routeTreeWidth : s.routeGrassWidth;
  for (const LevelData* level : all) {
    Vector2 at = start + level->spawn;
    out.circles.push_back({at, pointRadius});
    for (const auto& task : level->tasks) {
      // A task without a guide leaves `at` alone, so the route runs on from the last guided place:
      // guides A, none, B give spawn to A, then A to B.
      if (!task.guide) continue;
      const Vector2 next = start + *task.guide;
      out.segments.push_back({at, next, routeWidth});
      out.circles.push_back({next, pointRadius});
      at = next;
    }
    for (const auto& item : level->items) out.circles.push_back({start + item.at, pointRadius});
  }
  return out;
}

// Adds to `out` without emptying it first. `progress` may be empty; otherwise it gets rising
// values that end at 1, with trees taking the first 0.3.
FoliageWorldStats GenerateGameplayFoliage(const WorldSettings& world, const FoliageWorldSettings& s, FoliageData& out,
                                          const std::function<void(float)>& progress) {
  auto report = [&](float f) {
    if (progress) progress(f);
  };
  FoliageWorldStats stats;
  const auto terrain = GenerateTerrain(world);
  const Ground ground{*terrain, world, {-world.size * 0.5f, -world.size * 0.5f}};
  Random random(s.seed);
  // Drawn once and used for both woods and grass, which read the same noise at different scales.
  const float noiseX = random.Range(0.f, 1000.f), noiseZ = random.Range(0.f, 1000.f);

  // ---- trees: clusters on gentle, dry ground ----
  const FoliageClearings treeClear = GameplayClearings(world, s, true);
  // Keeps 6% of the world's size free along each rim, 60 m in a 1000 m world. Used for cluster
  // centres and again for each single tree, since a tree can land far from its centre.
  auto treeGround = [&](Vector2 p) {
    const Vector2 n = ground.Normalised(p);
    if (n.x < 0.06f || n.y < 0.06f || n.x > 0.94f || n.y > 0.94f) return false;
    if (ground.HeightNormalised(p) < world.waterLevel + 0.02f || ground.Steepness(p) > 22) return false;
    return !treeClear.Contains(p);
  };
  auto woods = [&](Vector2 p) {
    const Vector2 n = ground.Normalised(p);
    return Mathf::PerlinNoise(noiseX + n.x * 7, noiseZ + n.y * 7);
  };
  struct Cluster {
    Vector2 centre;
    float sigma;
  };
  std::vector<Cluster> clusters;
  // About one wood for every 45 trees and at least one: 1000 trees give 22.
  const int clusterCount = std::max(1, s.trees / 45);
  // The cap on tries ends the search on terrain with little suitable ground. Fewer clusters may
  // then be found, and with none at all no trees are planted.
  for (int tries = 0; static_cast<int>(clusters.size()) < clusterCount && tries < clusterCount * 200; ++tries) {
    const Vector2 p{random.Range(-world.size * 0.44f, world.size * 0.44f),
                    random.Range(-world.size * 0.44f, world.size * 0.44f)};
    if (!treeGround(p) || woods(p) < 0.42f) continue;
    clusters.push_back({p, random.Range(5.f, 14.f)});
  }
  stats.clusters = static_cast<int>(clusters.size());

  Spacing spacing({-world.size * 0.5f, -world.size * 0.5f}, world.size, s.treeSpacing);
  const Bounds pineBounds = PineLocalBounds();
  // Expects a point that has already passed treeGround and Free; it checks neither.
  auto plant = [&](Vector2 p) {
    FoliageInstance tree;
    const float heightScale = random.Range(0.8f, 1.3f);
    const float width = heightScale * random.Range(0.85f, 1.1f);
    // Sunk a little so that the foot of the trunk does not hang in the air on the downhill side.
    tree.m_Position = {p.x, ground.Height(p) - 0.15f, p.y};
    tree.m_Rotation = Quaternion::Euler(0, random.Range(0.f, 360.f), 0);
    tree.m_Scale = {width, heightScale, width};
    // Must come after position, rotation and scale, because the world transform is made from them.
    tree.m_Bounds = TransformBounds(pineBounds, tree.GetWorldTransform());
    tree.m_UniqueId = SeededGuid(random);
    out.AddInstance(GameplayFoliageTypes::kPine, tree, false, std::string(FoliageGlobals::LABEL_TERRAIN_EXTRACTED));
    spacing.Add(p);
    ++stats.trees;
  };
  // Round the clusters one tree at a time, so that every wood fills out at its edges once its
  // middle is full; about one try in twelve is a tree standing alone between the woods.
  const int maxTries = s.trees * 80;
  // Stops after 80 tries per wanted tree, so crowded or small woods can end with fewer than
  // `s.trees`.
  for (int tries = 0; stats.trees < s.trees && tries < maxTries && !clusters.empty(); ++tries) {
    Vector2 p;
    if (tries % 12 == 11) {
      p = {random.Range(-world.size * 0.45f, world.size * 0.45f),
           random.Range(-world.size * 0.45f, world.size * 0.45f)};
    } else {
      // The floor inside the logarithm avoids log(0) and also limits the spread to about 5.3
      // sigma.
      const Cluster& c = clusters[static_cast<std::size_t>(tries) % clusters.size()];
      // A normal spread around the centre (Box-Muller).
      const float r = c.sigma * std::sqrt(-2.f * std::log(std::max(1e-6f, random.Value())));
      const float a = random.Range(0.f, kTau);
      p = c.centre + Vector2{std::cos(a), std::sin(a)} * r;
    }
    if (!treeGround(p) || !spacing.Free(p)) continue;
    plant(p);
    if (stats.trees % 500 == 0) report(0.3f * static_cast<float>(stats.trees) / static_cast<float>(s.trees));
  }
  report(0.3f);

  // ---- grass: by slope, height and the ground's grass layer, thinned in patches ----
  const FoliageClearings grassClear = GameplayClearings(world, s, false);
  // One density cell per whole metre; a fraction of a metre in the world's size is cut off and
  // that strip gets no grass.
  const int n = static_cast<int>(world.size);
  std::vector<float> density(static_cast<std::size_t>(n) * n, 0.f);
  double total = 0;
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      const Vector2 p{ground.origin.x + x + 0.5f, ground.origin.y + z + 0.5f};
      const Vector2 u = ground.Normalised(p);
      const float h = ground.HeightNormalised(p);
      if (h < world.waterLevel + 0.012f) continue;  // the lake and its sandy shore
      // Full grass up to a steepness of 16, half at 24, none from 32 on.
      const float slope = 1 - Mathf::SmoothStep(0, 1, (ground.Steepness(p) - 16) / 16);
      const float high = 1 - Mathf::SmoothStep(0, 1, (h - 0.42f) / 0.2f);
      const std::vector<float> layers = terrain->GetAlphamapWeights(u.x, u.y);
      // The second layer counts for a quarter: weights 0.6 and 0.4 give 0.7. With fewer than two
      // layers the ground counts as fully grassy.
      const float grassy = layers.size() >= 2 ? layers[0] + 0.25f * layers[1] : 1.f;
      // Runs from 0.35 to 1, so a patch thins the grass but does not bare the ground.
      const float patch =
          0.35f +
          0.65f * Mathf::SmoothStep(0, 1, (Mathf::PerlinNoise(noiseX + u.x * 31, noiseZ + u.y * 31) - 0.25f) / 0.45f);
      const float d = slope * high * grassy * patch;
      density[static_cast<std::size_t>(z) * n + x] = d;
      total += d;
    }
    if (z % 40 == 0) report(0.3f + 0.1f * z / n);
  }
  // Scales the densities so that they add up to about `s.grass` tufts. Those falling in clearings
  // are dropped below and not replaced, so the final count comes out lower.
  const double perUnit = total > 0 ? s.grass / total : 0;
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      const float want = static_cast<float>(density[static_cast<std::size_t>(z) * n + x] * perUnit);
      // Rounds at random so that the average is kept: 2.4 gives two tufts and, four times in ten,
      // a third. Plain truncation would leave thin areas empty.
      const int count = static_cast<int>(want) + (random.Value() < want - std::floor(want) ? 1 : 0);
      for (int i = 0; i < count; ++i) {
        // Braces fix the order of the two draws, x before z; as arguments of a function call they
        // could be drawn in either order and the same seed could give another world.
        const Vector2 p{ground.origin.x + x + random.Value(), ground.origin.y + z + random.Value()};
        if (grassClear.Contains(p)) continue;
        FoliageInstance grass;
        const float k = random.Range(0.75f, 1.3f);
        grass.m_Position = {p.x, ground.Height(p) - 0.02f, p.y};
        grass.m_Rotation = Quaternion::Euler(0, random.Range(0.f, 360.f), 0);
        grass.m_Scale = {k, k * random.Range(0.8f, 1.25f), k};
        out.AddInstance(GameplayFoliageTypes::kGrass, grass, true,
                        std::string(FoliageGlobals::LABEL_TERRAIN_DETAILS_EXTRACTED));
        ++stats.grass;
      }
    }
    if (z % 20 == 0) report(0.4f + 0.6f * z / n);
  }
  report(1);

  // Counts all cells in `out`, including those it held before this call.
  stats.cells = static_cast<int>(out.m_FoliageData.size());
  for (const auto& [key, cell] : out.m_FoliageData)
    stats.subdividedCells += static_cast<int>(cell.m_FoliageDataSubdivided.size());
  return stats;
}

}  // namespace Thornvale::Content
