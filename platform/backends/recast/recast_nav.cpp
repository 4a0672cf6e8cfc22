// The navigation mesh on Recast (voxelising the geometry into walkable polygons) and Detour
// (tiles, queries, the crowd).
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_mesh.h"

namespace Thornvale {

namespace {

// Set on walkable polygons in BuildTile. A polygon left with flags 0 fails the query filter even
// though the filter includes every bit, because Detour wants at least one shared bit.
constexpr unsigned short kWalkableFlag = 1;
// Size of the query's node pool. A search that runs out of nodes gives the best route found so
// far, which CalculatePath then reports as partial.
constexpr int kMaxNodes = 4096;
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCrowdAgents = 128;
// Given to the crowd at init to size its neighbour grid, so no agent may be larger; ToDetour caps
// each radius to it.
constexpr float kMaxCrowdAgentRadius = 2.f;
// Directions sampled per ring at each avoidance quality: odd, see NavMeshData::Crowd.
constexpr int kAvoidanceDivisions[4] = {5, 5, 7, 7};
static_assert(kAvoidanceDivisions[0] % 2 == 1 && kAvoidanceDivisions[1] % 2 == 1 &&
              kAvoidanceDivisions[2] % 2 == 1 && kAvoidanceDivisions[3] % 2 == 1);
// How far from a point a path end looks for the mesh: a standing player's feet, a marker on a
// rock.
constexpr float kPathSearchExtents[3] = {4.f, 8.f, 4.f};

// One deleter for three owners: the overload is picked by pointer type, so each object goes back
// through Detour's own free function.
struct NavMeshDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

}  // namespace

// A mesh with what is needed to query it and walk agents on it. Members are destroyed in reverse
// order, so the crowd and the query, which both keep a raw pointer to the mesh, go before it. Keep
// mesh declared first.
class NavMeshData {
 public:
  std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query;
  std::unique_ptr<dtCrowd, NavMeshDeleter> crowd;  // made when the first agent joins
  dtQueryFilter filter;

  // Needs mesh to be set already, since the query keeps its pointer. The builders and Deserialize
  // call it last, and drop the whole object when it fails.
  bool Init() {
    query.reset(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxNodes))) return false;
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(0);
    return true;
  }

  // Makes the crowd on first use, so a mesh without agents never pays for one. Null means it could
  // not be made; the next call tries again.
  dtCrowd* Crowd() {
    if (!crowd) {
      crowd.reset(dtAllocCrowd());
      if (!crowd || !crowd->init(kMaxCrowdAgents, kMaxCrowdAgentRadius, mesh.get())) {
        // Drops the half-made crowd, or the next call would take it for a working one.
        crowd.reset();
        return nullptr;
      }
      // Quality levels 0..3: more sampled directions cost more and steer more smoothly. The
      // number of directions stays odd: with an even one Detour's adaptive sampling leaves one
      // sample of each ring unwritten and scores whatever its stack held, so creatures steered
      // by leftover bytes and the same replay walked them differently from run to run.
      for (int q = 0; q < 4; ++q) {
        // Starts from Detour's current values so that the fields not named here keep them. Quality
        // 0 tries 2 rings of 5 directions in one pass, quality 3 tries 3 rings of 7 in four
        // passes.
        dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(q);
        p.velBias = 0.5f;
        p.adaptiveDivs = static_cast<unsigned char>(kAvoidanceDivisions[q]);
        p.adaptiveRings = static_cast<unsigned char>(q >= 2 ? 3 : 2);
        p.adaptiveDepth = static_cast<unsigned char>(1 + q);
        crowd->setObstacleAvoidanceParams(q, &p);
      }
    }
    return crowd.get();
  }
};

namespace {

// Hands a vector to Recast and Detour as three floats in a row, so x, y and z must stay adjacent
// and in this order. The pointer lives only as long as v does.
const float* F(const Vector3& v) { return &v.x; }
Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }

// Eight bytes a step: the geometry and the serialized mesh run to megabytes, and a byte at a time
// cost more at start-up than reading the cached mesh.
std::uint64_t Fnv(const void* data, size_t size, std::uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  // Whole words first, then the tail byte by byte: 13 bytes take one word step and five byte
  // steps. Passing an earlier result as h chains several blocks into one hash.
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t w;
    // Copied rather than cast because p need not be aligned to 8. The word is in the machine's
    // byte order, so the hash depends on it too.
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 1099511628211ull;
    // A multiplication carries changes only towards the high bits; this folds them back down so
    // that the top bytes of a word also affect the low bits. Changing any step here makes meshes
    // serialized earlier fail their checksum.
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

rcConfig ConfigFor(const NavMeshBuildSettings& s) {
  rcConfig c{};
  c.cs = s.cellSize;
  c.ch = s.cellHeight;
  c.walkableSlopeAngle = s.agentMaxSlope;
  c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
  c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / c.ch));
  c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
  c.maxEdgeLen = static_cast<int>(s.edgeMaxLength / c.cs);
  c.maxSimplificationError = s.edgeMaxError;
  // Region sizes are given as the side of a square and Recast wants an area: a side of 8 means 64
  // cells.
  c.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  c.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  // The most vertices Detour accepts per polygon; a larger value makes dtCreateNavMeshData fail.
  c.maxVertsPerPoly = 6;
  // The distance is given in cells and passed on in world units. Below 0.9 it becomes 0, which
  // turns height sampling inside polygons off.
  c.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : c.cs * s.detailSampleDistance;
  c.detailSampleMaxError = c.ch * s.detailSampleMaxError;
  return c;
}

// Recast's objects, freed together.
struct RecastWork {
  rcHeightfield* hf = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  // Runs on every return from BuildTile, so stages not reached yet are still null, which Recast's
  // free functions accept.
  ~RecastWork() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// A tile's packed bytes, or null when it has nothing walkable. There is no destructor: whoever
// holds it must give the bytes to a mesh with DT_TILE_FREE_DATA or call dtFree.
struct TileData {
  unsigned char* data = nullptr;
  int size = 0;
};

// Voxelises the given triangles inside cfg's box and turns the walkable voxels into Detour's tile
// data. Empty when nothing walkable is in the box; false on a Recast failure.
bool BuildTile(rcContext& ctx, const rcConfig& cfg, const NavMeshBuildSettings& s, const float* verts, int nverts,
               const std::vector<int>& tris, int tx, int ty, TileData& out, std::string& error) {
  RecastWork w;
  const int ntris = static_cast<int>(tris.size() / 3);
  w.hf = rcAllocHeightfield();
  if (!w.hf || !rcCreateHeightfield(&ctx, *w.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "could not make the voxel field";
    return false;
  }
  // Zero means not walkable. Only triangles below the slope limit get marked, but the steep ones
  // are voxelised too, so walls still block the space they fill.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *w.hf, cfg.walkableClimb)) {
    error = "could not voxelise the geometry";
    return false;
  }
  // The filters work on the solid field, so they come before compacting. The first can make a low
  // step walkable again, and the next two must judge that result: they take away spans beside a
  // drop and spans without headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.hf);
  w.chf = rcAllocCompactHeightfield();
  if (!w.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.hf, *w.chf)) {
    error = "could not compact the voxel field";
    return false;
  }
  // The compact field holds all that later stages read. Freeing the solid one now lowers the peak
  // while several tiles build at once, and the null keeps the destructor from freeing it twice.
  rcFreeHeightField(w.hf);
  w.hf = nullptr;
  // Erosion comes first, pulling the walkable area in by the agent's radius so that a path can
  // treat the agent as a point. The regions are grown from the distance field, so that must exist
  // before them.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.chf) || !rcBuildDistanceField(&ctx, *w.chf) ||
      !rcBuildRegions(&ctx, *w.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "could not find the walkable regions";
    return false;
  }
  w.cset = rcAllocContourSet();
  if (!w.cset || !rcBuildContours(&ctx, *w.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.cset)) {
    error = "could not trace the regions' outlines";
    return false;
  }
  // Success with out.data still null: the callers take that as an empty tile, not as an error.
  if (w.cset->nconts == 0) return true;
  w.pmesh = rcAllocPolyMesh();
  w.dmesh = rcAllocPolyMeshDetail();
  if (!w.pmesh || !rcBuildPolyMesh(&ctx, *w.cset, cfg.maxVertsPerPoly, *w.pmesh) || !w.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *w.pmesh, *w.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *w.dmesh)) {
    error = "could not make polygons of the regions";
    return false;
  }
  if (w.pmesh->npolys == 0) return true;
  for (int i = 0; i < w.pmesh->npolys; ++i)
    w.pmesh->flags[i] = w.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  // Only borrows the arrays in w. dtCreateNavMeshData copies them into one block of its own, so w
  // can be freed on return while out.data lives on.
  dtNavMeshCreateParams p{};
  p.verts = w.pmesh->verts;
  p.vertCount = w.pmesh->nverts;
  p.polys = w.pmesh->polys;
  p.polyAreas = w.pmesh->areas;
  p.polyFlags = w.pmesh->flags;
  p.polyCount = w.pmesh->npolys;
  p.nvp = w.pmesh->nvp;
  p.detailMeshes = w.dmesh->meshes;
  p.detailVerts = w.dmesh->verts;
  p.detailVertsCount = w.dmesh->nverts;
  p.detailTris = w.dmesh->tris;
  p.detailTriCount = w.dmesh->ntris;
  // These three are in world units, unlike the voxel counts of the same names in cfg.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  p.tileX = tx;
  p.tileY = ty;
  p.tileLayer = 0;
  // Recast has already taken the border off this box, so it lies on the tile grid and neighbouring
  // tiles meet at their edges.
  rcVcopy(p.bmin, w.pmesh->bmin);
  rcVcopy(p.bmax, w.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  // Fails among other cases when the tile's vertices no longer fit 16-bit indices.
  if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
    error = "could not pack a tile (too many polygons in one tile?)";
    return false;
  }
  return true;
}

// The smallest number of bits whose power of two reaches v: 12 gives 4, since 16 is the first
// power not below it; 0 and 1 give 0.
int NextPow2Bits(unsigned v) {
  int bits = 0;
  while ((1u << bits) < v) ++bits;
  return bits;
}

}  // namespace

// The tile size is stored as a float so that the array is one plain run of bytes. The thread count
// is left out: tiles are added in index order, so it does not change the mesh. The order of the
// fields is part of the hash.
std::uint64_t NavMeshBuildSettings::Hash() const {
  const float f[] = {cellSize, cellHeight, agentHeight, agentRadius, agentMaxClimb, agentMaxSlope,
                     regionMinSize, regionMergeSize, edgeMaxLength, edgeMaxError, detailSampleDistance,
                     detailSampleMaxError, static_cast<float>(tileSize)};
  return Fnv(f, sizeof f);
}

// The vertex hash seeds the index hash, so a change in either list changes the result.
std::uint64_t NavMeshSource::Hash() const {
  std::uint64_t h = Fnv(vertices.data(), vertices.size() * sizeof(Vector3));
  return Fnv(indices.data(), indices.size() * sizeof(std::uint32_t), h);
}

// Cuts the area into square tiles, builds them on worker threads, then adds them to one mesh on
// the calling thread. Null comes with error filled. A mesh in which no tile is walkable still
// counts as built, whereas BuildSingleTile reports that as an error.
NavMeshDataRef NavMesh::Build(const NavMeshSource& source, const NavMeshBuildSettings& s,
                              const std::function<bool(float)>& progress, std::string& error) {
  if (source.empty()) {
    error = "there is no geometry to walk on";
    return nullptr;
  }
  const Bounds b = source.bounds();
  // A unit of room below and above gives even flat ground a box with height: ground at y 0 spans
  // -1 to 1.
  float bmin[3] = {b.min().x, b.min().y - 1, b.min().z}, bmax[3] = {b.max().x, b.max().y + 1, b.max().z};
  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, s.cellSize, &gw, &gh);
  const int ts = std::max(16, s.tileSize);
  // Rounded up so that the last, partly filled tile is counted: 100 cells in tiles of 32 make 4.
  const int tw = (gw + ts - 1) / ts, th = (gh + ts - 1) / ts;
  const float tcs = ts * s.cellSize;
  // A 32-bit polygon reference shares its bits between tile, polygon and a salt that needs at
  // least 10, which leaves 22 for the first two. 12 tiles take 4 bits, room for 16, and leave 18
  // bits for polygons. At the cap of 14 bits there are 16384 tiles of at most 256 polygons.
  const int tileBits = std::min(NextPow2Bits(static_cast<unsigned>(tw * th)), 14);
  if (tw * th > (1 << tileBits)) {
    error = "the area needs more tiles than one mesh holds; use larger tiles";
    return nullptr;
  }

  dtNavMeshParams np{};
  // Tile (0, 0) starts here. The workers measure their boxes from the same corner, and both must
  // agree or lookups would search the wrong tile.
  rcVcopy(np.orig, bmin);
  np.tileWidth = np.tileHeight = tcs;
  np.maxTiles = 1 << tileBits;
  np.maxPolys = 1 << (22 - tileBits);
  auto data = std::make_shared<NavMeshData>();
  data->mesh.reset(dtAllocNavMesh());
  if (!data->mesh || dtStatusFailed(data->mesh->init(&np))) {
    error = "could not set up the mesh";
    return nullptr;
  }

  // Triangles per tile: those whose bounds meet the tile's box with its border.
  const float* verts = F(source.vertices.front());
  const int nverts = static_cast<int>(source.vertices.size());
  std::vector<int> allTris(source.indices.begin(), source.indices.end());
  // No height: a tile covers the full height of the area, so only x and z decide which triangles
  // it gets.
  struct TriBox {
    float minx, minz, maxx, maxz;
  };
  // Worked out once, because every tile with work to do tests all triangles against its box.
  std::vector<TriBox> boxes(allTris.size() / 3);
  for (size_t t = 0; t < boxes.size(); ++t) {
    const Vector3 &a = source.vertices[allTris[t * 3]], &c1 = source.vertices[allTris[t * 3 + 1]],
                  &c2 = source.vertices[allTris[t * 3 + 2]];
    boxes[t] = {std::min({a.x, c1.x, c2.x}), std::min({a.z, c1.z, c2.z}), std::max({a.x, c1.x, c2.x}),
                std::max({a.z, c1.z, c2.z})};
  }

  rcConfig base = ConfigFor(s);
  base.tileSize = ts;
  // Extra cells around each tile let erosion see walls just outside it, so that neighbours agree
  // along their shared edge. A radius of 2 gives a border of 5, and a tile of 32 cells is
  // voxelised as 42 by 42.
  base.borderSize = base.walkableRadius + 3;
  base.width = base.height = ts + base.borderSize * 2;

  const int tileCount = tw * th;
  // A worker writes only the slot of the tile it took, and the vector is not resized while threads
  // run, so the slots need no lock.
  std::vector<TileData> tiles(static_cast<size_t>(tileCount));
  std::atomic<int> next{0}, done{0};
  std::atomic<bool> stop{false};
  std::mutex errorLock;
  std::string firstError;

  auto worker = [&] {
    // Each worker has its own context, with logging and timing off.
    rcContext ctx(false);
    std::vector<int> tris;
    while (!stop) {
      // Hands each index to exactly one worker. Tiles run row by row: with 4 per row, index 6 is
      // tile (2, 1).
      const int i = next.fetch_add(1);
      if (i >= tileCount) break;
      const int tx = i % tw, ty = i / tw;
      rcConfig cfg = base;
      cfg.bmin[0] = bmin[0] + tx * tcs - cfg.borderSize * cfg.cs;
      cfg.bmin[1] = bmin[1];
      cfg.bmin[2] = bmin[2] + ty * tcs - cfg.borderSize * cfg.cs;
      cfg.bmax[0] = bmin[0] + (tx + 1) * tcs + cfg.borderSize * cfg.cs;
      cfg.bmax[1] = bmax[1];
      cfg.bmax[2] = bmin[2] + (ty + 1) * tcs + cfg.borderSize * cfg.cs;
      tris.clear();
      for (size_t t = 0; t < boxes.size(); ++t) {
        const TriBox& tb = boxes[t];
        // Touching the box counts as inside, and a triangle across several tiles goes to each of
        // them.
        if (tb.maxx < cfg.bmin[0] || tb.minx > cfg.bmax[0] || tb.maxz < cfg.bmin[2] || tb.minz > cfg.bmax[2]) continue;
        tris.insert(tris.end(), {allTris[t * 3], allTris[t * 3 + 1], allTris[t * 3 + 2]});
      }
      std::string tileError;
      // A tile without triangles is not built: its data stays null, yet it counts as done below.
      if (!tris.empty() && !BuildTile(ctx, cfg, s, verts, nverts, tris, tx, ty, tiles[static_cast<size_t>(i)], tileError)) {
        // Several workers can fail at once; the first message is kept. The others finish the tile
        // they are on and leave at the next check of stop.
        std::lock_guard lock(errorLock);
        if (firstError.empty()) firstError = "tile (" + std::to_string(tx) + ", " + std::to_string(ty) + "): " + tileError;
        stop = true;
      }
      ++done;
    }
  };

  // At least one worker even when the setting is 0 or negative, and no more than there are tiles.
  const int threadCount = std::clamp(s.threads, 1, std::max(1, tileCount));
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(threadCount));
  for (int i = 0; i < threadCount; ++i) threads.emplace_back(worker);
  // This thread reports progress and passes a stop on to the workers.
  for (int last = -1; done < tileCount && !stop;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const int d = done;
    // Called on the building thread only, and just when the count has changed. Returning false
    // stops the build.
    if (d != last && progress && !progress(static_cast<float>(d) / tileCount)) {
      std::lock_guard lock(errorLock);
      if (firstError.empty()) firstError = "the build was stopped";
      stop = true;
    }
    last = d;
  }
  // The workers hold references to the locals above, so all must have ended before the function
  // goes on. After this the tiles and the message can be read without the lock.
  for (auto& t : threads) t.join();

  bool ok = firstError.empty();
  for (TileData& t : tiles) {
    if (!t.data) continue;
    // Once added, the mesh owns the bytes and frees them. A tile it refuses is still ours, as are
    // those after a failure, so they are freed below.
    if (ok && dtStatusFailed(data->mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      firstError = "could not add a tile to the mesh";
      ok = false;
    }
    if (!ok) dtFree(t.data);
  }
  if (!ok) {
    error = firstError;
    return nullptr;
  }
  if (!data->Init()) {
    error = "could not set up queries on the mesh";
    return nullptr;
  }
  // The answer is ignored, as there is nothing left to stop.
  if (progress) progress(1.f);
  return data;
}

// Builds the whole area as tile (0, 0) on the calling thread. The border stays 0 because there are
// no neighbours to match, and the tile size and thread settings are not used.
NavMeshDataRef NavMesh::BuildSingleTile(const NavMeshSource& source, const NavMeshBuildSettings& s, std::string& error) {
  if (source.empty()) {
    error = "there is no geometry to walk on";
    return nullptr;
  }
  const Bounds b = source.bounds();
  rcConfig cfg = ConfigFor(s);
  cfg.bmin[0] = b.min().x;
  cfg.bmin[1] = b.min().y - 1;
  cfg.bmin[2] = b.min().z;
  cfg.bmax[0] = b.max().x;
  cfg.bmax[1] = b.max().y + 1;
  cfg.bmax[2] = b.max().z;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  rcContext ctx(false);
  std::vector<int> tris(source.indices.begin(), source.indices.end());
  TileData tile;
  if (!BuildTile(ctx, cfg, s, F(source.vertices.front()), static_cast<int>(source.vertices.size()), tris, 0, 0, tile,
                 error))
    return nullptr;
  if (!tile.data) {
    error = "nothing in the geometry is walkable";
    return nullptr;
  }
  auto data = std::make_shared<NavMeshData>();
  data->mesh.reset(dtAllocNavMesh());
  // This form of init takes the mesh's parameters from the tile itself and adds it. When it fails
  // the bytes are still ours to free.
  if (!data->mesh || dtStatusFailed(data->mesh->init(tile.data, tile.size, DT_TILE_FREE_DATA))) {
    dtFree(tile.data);
    error = "could not set up the mesh";
    return nullptr;
  }
  if (!data->Init()) {
    error = "could not set up queries on the mesh";
    return nullptr;
  }
  return data;
}

// The bytes: "TVNM", a version, the mesh's parameters, the tile count, then each tile's size and
// bytes, and last an FNV-1a checksum of everything before it.
namespace {
constexpr char kMagic[4] = {'T', 'V', 'N', 'M'};
constexpr std::uint32_t kVersion = 1;

void PutBytes(std::vector<std::uint8_t>& out, const void* bytes, size_t size) {
  const size_t at = out.size();
  out.resize(at + size);
  std::memcpy(out.data() + at, bytes, size);
}
// Writes the value's memory as it stands, so T must be plain data and the bytes follow this
// machine's layout and byte order.
template <class T>
void Put(std::vector<std::uint8_t>& out, const T& v) {
  PutBytes(out, &v, sizeof(T));
}

// Reads values in the order Serialize wrote them. The position never passes end, so the
// subtraction in Get cannot wrap; a failed read leaves the position and the value as they were.
struct Reader {
  std::span<const std::uint8_t> bytes;
  size_t at = 0;
  size_t end;
  template <class T>
  bool Get(T& v) {
    if (end - at < sizeof(T)) return false;
    std::memcpy(&v, bytes.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
  }
};
}  // namespace

std::vector<std::uint8_t> NavMesh::Serialize(const NavMeshData& data) {
  std::vector<std::uint8_t> out;
  PutBytes(out, kMagic, sizeof kMagic);
  Put(out, kVersion);
  const dtNavMesh& m = *data.mesh;
  Put(out, *m.getParams());
  // Counted with the same test the writing loop uses. If the two differed, the reader would expect
  // more or fewer tiles than follow.
  std::uint32_t count = 0;
  for (int i = 0; i < m.getMaxTiles(); ++i)
    if (const dtMeshTile* t = m.getTile(i); t && t->header && t->dataSize > 0) ++count;
  Put(out, count);
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* t = m.getTile(i);
    if (!t || !t->header || t->dataSize <= 0) continue;
    Put(out, static_cast<std::uint32_t>(t->dataSize));
    PutBytes(out, t->data, static_cast<size_t>(t->dataSize));
  }
  // The sum is worked out before Put grows the buffer, so it covers everything but itself.
  Put(out, Fnv(out.data(), out.size()));
  return out;
}

// Checks the length and the magic, then the checksum, and only then reads fields. On any failure
// the partly filled mesh frees the tiles it has already taken.
NavMeshDataRef NavMesh::Deserialize(std::span<const std::uint8_t> bytes, std::string& error) {
  std::uint64_t sum = 0;
  // The smallest possible stream has no tiles: 4 bytes of magic, 4 of version, 28 of parameters, 4
  // of count and 8 of checksum make 48.
  if (bytes.size() < 4 + sizeof(kVersion) + sizeof(dtNavMeshParams) + 4 + sizeof sum ||
      std::memcmp(bytes.data(), kMagic, 4) != 0) {
    error = "not a navigation mesh";
    return nullptr;
  }
  std::memcpy(&sum, bytes.data() + bytes.size() - sizeof sum, sizeof sum);
  if (sum != Fnv(bytes.data(), bytes.size() - sizeof sum)) {
    error = "the navigation mesh is damaged (its checksum does not match)";
    return nullptr;
  }
  // Starts past the magic and ends before the checksum, so a tile's size cannot reach into it.
  Reader r{bytes, 4, bytes.size() - sizeof sum};
  std::uint32_t version = 0, count = 0;
  dtNavMeshParams np{};
  if (!r.Get(version) || version != kVersion || !r.Get(np) || !r.Get(count) || np.maxTiles <= 0 ||
      count > static_cast<std::uint32_t>(np.maxTiles)) {
    error = "the navigation mesh is of another version or damaged";
    return nullptr;
  }
  auto data = std::make_shared<NavMeshData>();
  data->mesh.reset(dtAllocNavMesh());
  if (!data->mesh || dtStatusFailed(data->mesh->init(&np))) {
    error = "could not set up the mesh";
    return nullptr;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    // addTile reads the header at once, so a tile must hold at least that much, and no more than
    // the bytes left.
    if (!r.Get(size) || size < sizeof(dtMeshHeader) || r.end - r.at < size) {
      error = "the navigation mesh is cut short";
      return nullptr;
    }
    // The mesh needs its own copy in Detour's memory: it writes links into the tile and later
    // frees it with dtFree. The caller's bytes can go after the call.
    auto* tile = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    std::memcpy(tile, bytes.data() + r.at, size);
    r.at += size;
    if (dtStatusFailed(data->mesh->addTile(tile, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(tile);
      error = "a tile of the navigation mesh does not fit";
      return nullptr;
    }
  }
  if (!data->Init()) {
    error = "could not set up queries on the mesh";
    return nullptr;
  }
  return data;
}

bool NavMesh::SamplePosition(NavMeshData& data, Vector3 source, NavMeshHit& hit, float maxDistance) {
  hit = {};
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(data.query->findNearestPoly(F(source), ext, &data.filter, &ref, nearest)) || !ref) return false;
  const Vector3 p = V(nearest);
  const float d = (p - source).magnitude();
  // The search covers a box, whose corners lie farther out than maxDistance. With 4, a point 3
  // away in both x and z is inside the box but 4.24 away, and is refused.
  if (d > maxDistance) return false;
  hit = {p, d, true};
  return true;
}

// Finds the polygons between the two points first, then pulls a straight line through them to get
// the corners. False means that an end is off the mesh or no route came back, and the path then
// has no corners.
bool NavMesh::CalculatePath(NavMeshData& data, Vector3 from, Vector3 to, NavMeshPath& path) {
  path.ClearCorners();
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  dtNavMeshQuery& q = *data.query;
  if (dtStatusFailed(q.findNearestPoly(F(from), kPathSearchExtents, &data.filter, &startRef, start)) || !startRef ||
      dtStatusFailed(q.findNearestPoly(F(to), kPathSearchExtents, &data.filter, &endRef, end)) || !endRef)
    return false;
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  if (dtStatusFailed(q.findPath(startRef, endRef, start, end, &data.filter, polys, &npolys, kMaxPathPolys)) || npolys == 0)
    return false;
  // Detour succeeds even when the goal cannot be reached and returns the route to the nearest
  // polygon it found. A route longer than the buffer is cut short and counts as partial too.
  const bool partial = polys[npolys - 1] != endRef;
  // Brings the end onto the last polygon reached, so that the corners stop there.
  if (partial) q.closestPointOnPoly(polys[npolys - 1], end, end, nullptr);
  float straight[kMaxPathPolys * 3];
  int nstraight = 0;
  if (dtStatusFailed(q.findStraightPath(start, end, polys, npolys, straight, nullptr, nullptr, &nstraight, kMaxPathPolys)) ||
      nstraight == 0)
    return false;
  path.corners.reserve(static_cast<size_t>(nstraight));
  for (int i = 0; i < nstraight; ++i) path.corners.push_back(V(straight + i * 3));
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

// Writes three points per triangle without sharing any, from the detail meshes that follow the
// ground's height more closely than the polygons do.
void NavMesh::Triangulation(const NavMeshData& data, std::vector<Vector3>& out) {
  out.clear();
  const dtNavMesh& m = *data.mesh;
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* tile = m.getTile(i);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      // These links have no surface and no entry in detailMeshes.
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      const dtPolyDetail& pd = tile->detailMeshes[p];
      for (int j = 0; j < pd.triCount; ++j) {
        const unsigned char* t = &tile->detailTris[(pd.triBase + j) * 4];
        for (int k = 0; k < 3; ++k) {
          // Indices below vertCount mean the polygon's own corners, the rest its extra detail
          // vertices. In a polygon of 5 corners, index 6 is the second detail vertex after
          // vertBase.
          const float* v = t[k] < poly.vertCount ? &tile->verts[poly.verts[t[k]] * 3]
                                                 : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
          out.push_back(V(v));
        }
      }
    }
  }
}

int NavMesh::polygonCount(const NavMeshData& data) {
  int n = 0;
  const dtNavMesh& m = *data.mesh;
  for (int i = 0; i < m.getMaxTiles(); ++i)
    if (const dtMeshTile* tile = m.getTile(i); tile && tile->header) n += tile->header->polyCount;
  return n;
}

namespace NavCrowd {

namespace {
// The ranges follow the capped radius: 0.5 looks for neighbours within 6 units, while a radius of
// 3 becomes 2 and looks within 24.
dtCrowdAgentParams ToDetour(const AgentParams& a) {
  dtCrowdAgentParams p{};
  p.radius = std::min(a.radius, kMaxCrowdAgentRadius);
  p.height = a.height;
  p.maxAcceleration = a.maxAcceleration;
  p.maxSpeed = a.maxSpeed;
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (a.avoidance) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  // Picks one of the four parameter sets written in NavMeshData::Crowd, so it must stay within 0
  // to 3.
  p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(a.avoidanceQuality, 0, 3));
  p.separationWeight = 2;
  return p;
}
}  // namespace

// Gives the agent's index, or -1 when there is no crowd, no mesh within 4 units or no free slot.
// Slots are used again after Remove, so an old index may later mean another agent.
int Add(NavMeshData& mesh, Vector3 position, const AgentParams& params) {
  dtCrowd* crowd = mesh.Crowd();
  if (!crowd) return -1;
  NavMeshHit hit;
  if (!NavMesh::SamplePosition(mesh, position, hit, 4.f)) return -1;
  dtCrowdAgentParams p = ToDetour(params);
  return crowd->addAgent(F(hit.position), &p);
}

void Remove(NavMeshData& mesh, int agent) {
  if (mesh.crowd && agent >= 0) mesh.crowd->removeAgent(agent);
}

void SetParams(NavMeshData& mesh, int agent, const AgentParams& params) {
  if (!mesh.crowd || agent < 0) return;
  dtCrowdAgentParams p = ToDetour(params);
  mesh.crowd->updateAgentParameters(agent, &p);
}

// snapped is written once the goal is found on the mesh, even if the crowd then refuses the
// request. True means only that the request was taken: the route is planned during later calls of
// Update, and GetState tells how far it is.
bool SetTarget(NavMeshData& mesh, int agent, Vector3 target, Vector3& snapped) {
  if (!mesh.crowd || agent < 0) return false;
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(mesh.query->findNearestPoly(F(target), kPathSearchExtents, &mesh.filter, &ref, nearest)) || !ref)
    return false;
  snapped = V(nearest);
  return mesh.crowd->requestMoveTarget(agent, ref, nearest);
}

void ResetTarget(NavMeshData& mesh, int agent) {
  if (mesh.crowd && agent >= 0) mesh.crowd->resetMoveTarget(agent);
}

// Moves all agents at once. A zero or negative step does nothing.
void Update(NavMeshData& mesh, float dt) {
  if (mesh.crowd && dt > 0) mesh.crowd->update(dt, nullptr);
}

// False for an unknown or removed agent, and out is then left untouched.
bool GetState(const NavMeshData& mesh, int agent, AgentState& out) {
  if (!mesh.crowd || agent < 0) return false;
  const dtCrowdAgent* a = mesh.crowd->getAgent(agent);
  if (!a || !a->active) return false;
  out.position = V(a->npos);
  out.velocity = V(a->vel);
  out.desiredVelocity = V(a->dvel);
  switch (a->targetState) {
    case DT_CROWDAGENT_TARGET_NONE: out.target = TargetState::None; break;
    case DT_CROWDAGENT_TARGET_FAILED: out.target = TargetState::Failed; break;
    case DT_CROWDAGENT_TARGET_VALID: out.target = TargetState::Valid; break;
    case DT_CROWDAGENT_TARGET_REQUESTING: out.target = TargetState::Requesting; break;
    // Detour's two kinds of waiting are one state to the caller.
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH: out.target = TargetState::WaitingForPath; break;
    case DT_CROWDAGENT_TARGET_VELOCITY: out.target = TargetState::Velocity; break;
    default: out.target = TargetState::None; break;
  }
  // Clearing keeps the memory, so a state reused from call to call allocates once.
  out.corners.clear();
  // Room for the most corners an agent keeps, once, rather than growing as its path bends.
  out.corners.reserve(DT_CROWDAGENT_MAX_CORNERS);
  for (int i = 0; i < a->ncorners; ++i) out.corners.push_back(V(&a->cornerVerts[i * 3]));
  // The agent knows just its next few corners, so the last one is the goal only when it carries
  // the end flag.
  out.cornersReachEnd = a->ncorners > 0 && (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END);
  // Judged only once the target is valid, as before that the corridor may not lead to it yet. A
  // corridor ending on another polygon than the target's stops short of it.
  out.partial = a->targetState == DT_CROWDAGENT_TARGET_VALID && a->corridor.getPathCount() > 0 &&
                a->corridor.getLastPoly() != a->targetRef;
  return true;
}

// getAgentCount gives the number of slots, used or not, so the active ones are counted one by one.
int agentCount(const NavMeshData& mesh) {
  if (!mesh.crowd) return 0;
  int n = 0;
  for (int i = 0; i < mesh.crowd->getAgentCount(); ++i)
    if (mesh.crowd->getAgent(i)->active) ++n;
  return n;
}

}  // namespace NavCrowd

}  // namespace Thornvale
