#include "game/content/item_icons.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "items/item_database.h"
#include "platform/data/content_cache.h"
#include "platform/math/mathf.h"
#include "platform/ui/sprite.h"

namespace Thornvale::Content {

namespace {

// The view an item is photographed from. The camera looks along +Z; +Y is up in the picture.
Quaternion IconView(const std::string& name, const ItemModel& model) {
  const bool longAlongY = model.isHeldUpright || name == "New_Bow" || name == "Arrow";
  const bool gun = name == "Pistol" || name == "Shotgun";
  if (longAlongY)  // side on, so the blade or head shows its profile, laid across the diagonal
    return Quaternion::Euler(0, 0, -40) * Quaternion::Euler(0, -90, 0);
  if (gun) return Quaternion::Euler(0, 0, 8) * Quaternion::Euler(0, -90, 0);
  // Three-quarters from above for everything that lies on the ground.
  return Quaternion::Euler(35, 0, 0) * Quaternion::Euler(0, 35, 0);
}

struct Raster {
  int size;
  std::vector<Color> colour;
  std::vector<float> depth;
  explicit Raster(int n) : size(n), colour(static_cast<size_t>(n) * n, Color(0, 0, 0, 0)),
                           depth(static_cast<size_t>(n) * n, std::numeric_limits<float>::max()) {}

  void Triangle(const Vector3 (&p)[3], const Color (&c)[3]) {
    float minX = std::floor(std::min({p[0].x, p[1].x, p[2].x})), maxX = std::ceil(std::max({p[0].x, p[1].x, p[2].x}));
    float minY = std::floor(std::min({p[0].y, p[1].y, p[2].y})), maxY = std::ceil(std::max({p[0].y, p[1].y, p[2].y}));
    float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (std::fabs(area) < 1e-8f) return;
    int x0 = std::max(0, static_cast<int>(minX)), x1 = std::min(size - 1, static_cast<int>(maxX));
    int y0 = std::max(0, static_cast<int>(minY)), y1 = std::min(size - 1, static_cast<int>(maxY));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        float w0 = ((p[1].x - px) * (p[2].y - py) - (p[2].x - px) * (p[1].y - py)) / area;
        float w1 = ((p[2].x - px) * (p[0].y - py) - (p[0].x - px) * (p[2].y - py)) / area;
        float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        float z = w0 * p[0].z + w1 * p[1].z + w2 * p[2].z;
        size_t i = static_cast<size_t>(y) * size + x;
        if (z >= depth[i]) continue;
        depth[i] = z;
        colour[i] = c[0] * w0 + c[1] * w1 + c[2] * w2;
        colour[i].a = 1;
      }
  }
};

void Draw(Raster& r, const Mesh& mesh, const Quaternion& view, float scale, Vector3 offset, bool lit) {
  const Vector3 toLight = Vector3{-0.45f, 0.65f, -0.6f}.normalized();
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& col = mesh.colors();
  std::vector<Vector3> screen(v.size());
  std::vector<Color> shade(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    screen[i] = (view * v[i]) * scale + offset;
    Color base = i < col.size() ? col[i] : Color::white();
    if (lit && i < n.size()) {
      // Two-sided: the rasteriser does not cull, so light whichever side faces the camera.
      Vector3 nn = view * n[i];
      if (nn.z > 0) nn = -nn;
      float d = std::fmax(0.f, Vector3::Dot(nn, toLight));
      base = base * (0.45f + 0.75f * d);
    }
    shade[i] = base;
  }
  for (const SubMesh& sub : mesh.subMeshes())
    for (size_t t = 0; t + 2 < sub.indices.size(); t += 3) {
      std::uint32_t a = sub.indices[t], b = sub.indices[t + 1], c = sub.indices[t + 2];
      if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
      r.Triangle({screen[a], screen[b], screen[c]}, {shade[a], shade[b], shade[c]});
    }
}

}  // namespace

std::shared_ptr<Texture2D> RenderItemIcon(const std::string& itemName, const std::string& category, int size) {
  const ItemModel& model = GetItemModel(itemName, category);
  const Quaternion view = IconView(itemName, model);
  // Fit the turned model into the picture with a margin for the outline.
  Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const Mesh* m : {model.body.get(), model.glow.get()})
    if (m)
      for (const Vector3& p : m->vertices()) {
        lo = Vector3::Min(lo, view * p);
        hi = Vector3::Max(hi, view * p);
      }
  const int ss = 3;  // supersampling for smooth edges
  const int big = size * ss;
  float extent = std::fmax(hi.x - lo.x, hi.y - lo.y);
  float scale = extent > 0 ? big * 0.84f / extent : 1;
  Vector3 centre = (lo + hi) * 0.5f;
  Vector3 offset = Vector3{big * 0.5f, big * 0.5f, 0} - centre * scale;
  Raster r(big);
  Draw(r, *model.body, view, scale, offset, true);
  if (model.glow) Draw(r, *model.glow, view, scale, offset, false);

  auto tex = std::make_shared<Texture2D>(size, size, false, Color32{0, 0, 0, 0});
  tex->name = "Icon " + itemName;
  tex->wrapMode = TextureWrapMode::Clamp;
  std::vector<float> cover(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Color sum(0, 0, 0, 0);
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          const Color& c = r.colour[static_cast<size_t>(y * ss + sy) * big + x * ss + sx];
          sum = sum + Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
        }
      float a = sum.a / (ss * ss);
      cover[static_cast<size_t>(y) * size + x] = a;
      if (a > 0) tex->SetPixel(x, y, Color(sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, a));
    }
  // A dark outline lets light and dark items both read on any slot colour.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float a = cover[static_cast<size_t>(y) * size + x];
      if (a >= 1) continue;
      float around = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < size && ny < size) around = std::fmax(around, cover[static_cast<size_t>(ny) * size + nx]);
        }
      if (around <= a) continue;
      Color c = tex->GetPixel(x, y);
      float outline = (around - a) * 0.85f;
      float total = a + outline * (1 - a);
      Color dark(0.08f, 0.06f, 0.05f, 1);
      Color mixed = (c * a + dark * outline * (1 - a)) * (1 / std::fmax(total, 1e-4f));
      mixed.a = total;
      tex->SetPixel(x, y, mixed);
    }
  tex->Apply();
  return tex;
}

void AssignItemIcons(ItemDatabase& database, int cell) {
  std::vector<ItemData*> items;
  std::vector<std::string> categories;
  for (const ItemCategory& category : database.m_Categories)
    for (const ItemDataPtr& item : category.m_Items) {
      items.push_back(item.get());
      categories.push_back(category.Name());
    }
  if (items.empty()) return;
  const int columns = 8, rows = static_cast<int>((items.size() + columns - 1) / columns);
  auto atlas = std::make_shared<Texture2D>(columns * cell, rows * cell, false, Color32{0, 0, 0, 0});
  atlas->name = "Item Icons";
  atlas->wrapMode = TextureWrapMode::Clamp;
  atlas->ignoreTextureLimit = true;
  const Vector2 atlasSize{static_cast<float>(atlas->width()), static_cast<float>(atlas->height())};
  // The whole atlas comes from the content cache when a run before photographed the same items
  // with the same code; the key hashes the generating code, the cell size and every item.
  std::uint64_t key = ContentCache::Hash(THORNVALE_CONTENT_GENERATOR);
  key = ContentCache::Hash("icons rgba8 " + std::to_string(cell), key);
  for (size_t i = 0; i < items.size(); ++i) key = ContentCache::Hash(items[i]->Name() + '\n' + categories[i] + '\n', key);
  static_assert(sizeof(Color32) == 4, "the cached atlas is RGBA bytes");
  const size_t bytes = atlas->pixels().size() * sizeof(Color32);
  // Read straight into the atlas: a megabyte copied through two buffers of its own cost more of
  // the start than the rest of the icons.
  const std::span<Color32> pixels = atlas->writablePixels();
  const bool hit = ContentCache::Load("icons", key, std::span(reinterpret_cast<std::uint8_t*>(pixels.data()), bytes));
  // A failed read may have left part of an entry behind; the cells no item draws stay clear.
  if (!hit) atlas->Fill(Color32{0, 0, 0, 0});
  for (size_t i = 0; i < items.size(); ++i) {
    int cx = static_cast<int>(i % columns) * cell, cy = (rows - 1 - static_cast<int>(i / columns)) * cell;
    if (!hit) {
      auto icon = RenderItemIcon(items[i]->Name(), categories[i], cell);
      for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) atlas->SetPixel32(cx + x, cy + y, icon->GetPixel32(x, y));
    }
    items[i]->m_Icon = Sprite::FromTexture("Icon " + items[i]->Name(), atlas->name, atlasSize,
                                           Rect{static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cell),
                                                static_cast<float>(cell)});
  }
  if (!hit)
    ContentCache::Store("icons", key, std::span(reinterpret_cast<const std::uint8_t*>(atlas->pixels().data()), bytes));
  atlas->Apply();
  TextureLibrary::Register(atlas->name, atlas);
}

}  // namespace Thornvale::Content
