/*
 * Builds boxes, tapered cylinders and lumpy balls as indexed triangles, and merges them into
 * larger models. Each shape fills a Builder of its own with vertices, joins them by index so that
 * front faces run clockwise from outside, and has Finish turn the arrays into a mesh. Flat faces
 * get vertices of their own to keep their edges hard, while curved sides share theirs to look
 * smooth.
 */
#include "game/content/meshes.h"

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/math/matrix.h"

namespace Thornvale::Content {

namespace {
// The four vertex arrays run in parallel: Add appends to each, so one index fits them all, and
// returns that index for use in idx.
struct Builder {
  std::vector<Vector3> v, n;
  std::vector<Color> c;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> idx;
  std::uint32_t Add(Vector3 p, Vector3 normal, Color col, Vector2 t = {}) {
    v.push_back(p);
    n.push_back(normal);
    c.push_back(col);
    uv.push_back(t);
    return static_cast<std::uint32_t>(v.size() - 1);
  }
  // Clockwise as seen from the side the normal faces.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t cc, std::uint32_t d) { idx.insert(idx.end(), {a, b, cc, a, cc, d}); }
  // Moves the arrays out, so it comes last and a Builder makes one mesh.
  std::shared_ptr<Mesh> Finish(const std::string& name) {
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetColors(std::move(c));
    m->SetUVs(std::move(uv));
    m->SetTriangles(std::move(idx));
    return m;
  }
};
}  // namespace

std::shared_ptr<Mesh> Box(const std::string& name, Vector3 size, Color color, Vector3 centre) {
  Builder b;
  const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float s : {1.f, -1.f}) {
      Vector3 nn = axes[a] * s, u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
      // u, w and the normal follow each other in cyclic order. Turning the normal round would
      // reverse the winding as seen from outside, and swapping the two axes restores it.
      if (s < 0) std::swap(u, w);
      // Faces toward the light read brighter even before lighting: a touch of baked shading.
      Color col = color * (a == 1 && s > 0 ? 1.f : 0.92f);
      // The shading is meant for the colour alone, so the caller's alpha is put back.
      col.a = color.a;
      std::uint32_t i[4];
      int k = 0;
      for (auto [x, y] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}})
        i[k++] = b.Add(centre + Vector3::Scale((nn + u * x + w * y) * 0.5f, size), nn, col, {x * 0.5f + 0.5f, y * 0.5f + 0.5f});
      // Clockwise seen from outside, like every front face of the world.
      b.idx.insert(b.idx.end(), {i[0], i[1], i[2], i[0], i[2], i[3]});
    }
  return b.Finish(name);
}

std::shared_ptr<Mesh> Cylinder(const std::string& name, float r0, float r1, float h, int sides, Color bottom, Color top,
                               float y0, bool closeBottom) {
  Builder b;
  sides = std::max(3, sides);
  // Tilts the side normals to match the taper: radii 0.2 and 0.1 over a height of 0.5 give 0.2,
  // leaning upwards; a shape that widens gives a negative slope. The max avoids dividing by a zero
  // height.
  float slope = (r0 - r1) / std::max(h, 1e-4f);
  // One column more than there are sides: the last repeats the first position with u = 1, so the
  // texture does not run backwards across the closing side. Eight sides make nine columns.
  for (int i = 0; i <= sides; ++i) {
    float a = 2 * Mathf::PI * static_cast<float>(i) / sides;
    Vector3 dir{std::cos(a), 0, std::sin(a)};
    Vector3 normal = (dir + Vector3(0, slope, 0)).normalized();
    b.Add(dir * r0 + Vector3(0, y0, 0), normal, bottom, {static_cast<float>(i) / sides, 0});
    b.Add(dir * r1 + Vector3(0, y0 + h, 0), normal, top, {static_cast<float>(i) / sides, 1});
  }
  for (int i = 0; i < sides; ++i) {
    // Each column added a bottom vertex and then a top one, so column i starts at 2i. For i = 1
    // the triangles are 2, 3, 5 and 2, 5, 4.
    auto a = static_cast<std::uint32_t>(i * 2);
    // Going round +X -> +Z is clockwise seen from outside when looking at the side.
    b.idx.insert(b.idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
  // The cap needs its own vertices, since those of the side have normals pointing outwards. A
  // cone's tip has no area to close.
  if (r1 > 1e-4f) {
    auto centre = b.Add({0, y0 + h, 0}, Vector3::up(), top);
    for (int i = 0; i < sides; ++i) {
      float a0 = 2 * Mathf::PI * i / sides, a1 = 2 * Mathf::PI * (i + 1) / sides;
      auto p0 = b.Add({std::cos(a0) * r1, y0 + h, std::sin(a0) * r1}, Vector3::up(), top);
      auto p1 = b.Add({std::cos(a1) * r1, y0 + h, std::sin(a1) * r1}, Vector3::up(), top);
      b.idx.insert(b.idx.end(), {centre, p1, p0});
    }
  }
  if (closeBottom && r0 > 1e-4f) {
    auto centre = b.Add({0, y0, 0}, Vector3::down(), bottom);
    for (int i = 0; i < sides; ++i) {
      float a0 = 2 * Mathf::PI * i / sides, a1 = 2 * Mathf::PI * (i + 1) / sides;
      auto p0 = b.Add({std::cos(a0) * r0, y0, std::sin(a0) * r0}, Vector3::down(), bottom);
      auto p1 = b.Add({std::cos(a1) * r0, y0, std::sin(a1) * r0}, Vector3::down(), bottom);
      // The opposite order to the top cap, because this face is seen from below.
      b.idx.insert(b.idx.end(), {centre, p0, p1});
    }
  }
  return b.Finish(name);
}

std::shared_ptr<Mesh> Blob(const std::string& name, float radius, int rings, int segments, float roughness, float flatten,
                           Color color, Random& random) {
  Builder b;
  rings = std::max(3, rings);
  segments = std::max(4, segments);
  // Picks a random window of the noise field. These are the only two draws, so an equal Random
  // state gives an equal blob.
  float ox = random.Range(0.f, 100.f), oz = random.Range(0.f, 100.f);
  for (int r = 0; r <= rings; ++r) {
    float phi = Mathf::PI * static_cast<float>(r) / rings;
    for (int s = 0; s <= segments; ++s) {
      // The modulo gives the closing column exactly the first one's angle, and so the same noise
      // and position. A rounded full turn could leave a crack.
      float theta = 2 * Mathf::PI * static_cast<float>(s % segments) / segments;
      Vector3 dir{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      // The noise has two dimensions, so the height is mixed into both coordinates; otherwise the
      // upper and lower halves would mirror each other.
      float noise = Mathf::PerlinNoise(ox + dir.x * 1.7f + dir.y, oz + dir.z * 1.7f - dir.y);
      // Noise of 0.5 leaves the radius alone. For noise from 0 to 1, a roughness of 0.2 gives 0.8
      // to 1.2 times the radius.
      float rr = radius * (1 + (noise - 0.5f) * 2 * roughness);
      Vector3 p{dir.x * rr, dir.y * rr * flatten, dir.z * rr};
      float shade = 0.85f + 0.3f * noise;
      Color c = color * shade;
      c.a = color.a;
      b.Add(p, dir, c);
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // a lies on this ring and d straight below it on the next. With 8 segments a row has 9
      // vertices, so r = 1, s = 2 gives 11 and 20.
      auto a = static_cast<std::uint32_t>(r * (segments + 1) + s);
      auto d = a + static_cast<std::uint32_t>(segments + 1);
      b.idx.insert(b.idx.end(), {a, a + 1, d + 1, a, d + 1, d});
    }
  auto m = b.Finish(name);
  // The directions stored as normals fit a perfect sphere only, not the pushed and flattened
  // surface.
  m->RecalculateNormals();
  return m;
}

// The part is scaled first, then rotated, then moved, so the offset is in the target's own units
// and is not affected by the scale.
void Merge(Mesh& into, const Mesh& part, Vector3 offset, Quaternion rotation, Vector3 scale) {
  into.Append(part, Matrix4x4::TRS(offset, rotation, scale), 0);
}

}  // namespace Thornvale::Content
