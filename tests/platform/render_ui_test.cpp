// The UI batcher: draw items become quads in top-left screen pixels with fills, clips, sprite
// shapes and glyphs from the font atlas, batched as long as texture and clip stay the same.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/device/screen.h"
#include "platform/render/recording_device.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/render/ui_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

constexpr int kW = 400, kH = 300;

UIDrawItem Box(float x, float y, float w, float h, Color c = Color::white()) {
  UIDrawItem it;
  it.corners[0] = {x, y};
  it.corners[1] = {x, y + h};
  it.corners[2] = {x + w, y + h};
  it.corners[3] = {x + w, y};
  it.color = c;
  return it;
}

UIDrawItem TextItem(std::string text, Vector2 origin, float size, Color c, FontRef font) {
  UIDrawItem it = Box(origin.x, origin.y - 4, 100, size);
  it.kind = UIDrawItem::Kind::Text;
  it.text = std::move(text);
  it.origin = origin;
  it.fontSize = size;
  it.color = c;
  it.font = std::move(font);
  return it;
}

// Area covered by the triangles of one batch, in pixels.
float BatchArea(const UIDrawList& ui, const UIBatch& b) {
  float area = 0;
  for (std::uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; i += 3) {
    Vector2 a = ui.vertices[ui.indices[i]].position, p = ui.vertices[ui.indices[i + 1]].position,
            q = ui.vertices[ui.indices[i + 2]].position;
    area += std::fabs((p.x - a.x) * (q.y - a.y) - (q.x - a.x) * (p.y - a.y)) * 0.5f;
  }
  return area;
}

class UIRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const std::shared_ptr<UIFont> shared = UIFont::LoadDefault();
    font = shared;
    ASSERT_TRUE(font) << "DejaVuSans.ttf is needed (./scripts/setup installs fonts-dejavu-core)";
    ui.SetFont(font);
  }
  std::shared_ptr<UIFont> font;
  UIRenderer ui;
  UIDrawList out;
};

// Font files are mapped, not read: one that is missing, empty, not a font or a folder is refused
// with the reason, and a good one keeps drawing once the loader has returned.
TEST(UIFontFileTest, FilesThatAreNoFontAreRefusedWithTheReason) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("thornvale-font-" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder.ttf");
  std::ofstream(dir / "empty.ttf").flush();
  std::ofstream(dir / "text.ttf") << "plainly not a TrueType font";
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"missing.ttf", "cannot read the font file"},
      {"folder.ttf", "cannot read the font file"},
      {"empty.ttf", "too short to be a font"},
      {"text.ttf", "not a TrueType font"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(UIFont::Load((dir / c.file).string(), "", error)) << c.file;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << ": " << error;
  }
  const std::vector<std::string> dirs = UIFont::SearchDirectories();
  ASSERT_FALSE(dirs.empty());
  std::string error;
  std::shared_ptr<UIFont> font = UIFont::Load(dirs.front() + "/DejaVuSans.ttf", (dir / "missing.ttf").string(), error);
  ASSERT_TRUE(font) << error;
  EXPECT_GT(font->Advance(U'W', 20, false), font->Advance(U'i', 20, false));
  const UIFont::Glyph& glyph = font->GetGlyph(U'W', 20, false);
  EXPECT_TRUE(glyph.visible);
  EXPECT_GT(glyph.width, 10);
  fs::remove_all(dir);
}

TEST_F(UIRenderTest, RealMetricsTellNarrowFromWideGlyphs) {
  EXPECT_GT(font->Advance(U'W', 20, false), 2 * font->Advance(U'i', 20, false));
  EXPECT_GT(font->Advance(U'W', 20, true), font->Advance(U'W', 20, false)) << "bold is its own face";
  EXPECT_NEAR(font->Advance(U'a', 40, false), 2 * font->Advance(U'a', 20, false), 0.01f);
  EXPECT_GT(font->LineHeight(20), 20.f);
  EXPECT_GT(font->Ascent(20), 10.f);
  EXPECT_LT(font->Ascent(20), font->LineHeight(20));
  // A code point the face lacks advances like the replacement glyph instead of vanishing.
  EXPECT_GT(font->Advance(U'\U0001F600', 20, false), 0.f);
}

TEST_F(UIRenderTest, QuadIsFlippedToTopLeftPixels) {
  std::vector<UIDrawItem> items{Box(10, 20, 100, 30, Color(1, 0, 0))};
  ui.Build(items, kW, kH, out);
  ASSERT_EQ(out.batches.size(), 1u);
  EXPECT_FLOAT_EQ(BatchArea(out, out.batches[0]), 3000.f);
  float minY = 1e9f, maxY = -1e9f;
  for (auto& v : out.vertices) {
    minY = std::fmin(minY, v.position.y);
    maxY = std::fmax(maxY, v.position.y);
    EXPECT_EQ(v.color, (Color32{255, 0, 0, 255}));
  }
  EXPECT_FLOAT_EQ(minY, kH - 50.f);
  EXPECT_FLOAT_EQ(maxY, kH - 20.f);
}

struct FillCase {
  FillMethod method;
  int origin;
  float amount;
};

class UIFillTest : public UIRenderTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(UIFillTest, FilledImageCoversItsFillAmount) {
  const FillCase c = GetParam();
  UIDrawItem bar = Box(50, 50, 200, 100);
  bar.imageType = ImageType::Filled;
  bar.fillMethod = c.method;
  bar.fillOrigin = c.origin;
  bar.fillAmount = c.amount;
  std::vector<UIDrawItem> items{bar};
  ui.Build(items, kW, kH, out);
  // Pies fill by angle; at quarter turns that is also the share of the area.
  float area = out.batches.empty() ? 0 : BatchArea(out, out.batches[0]);
  EXPECT_NEAR(area, 20000.f * c.amount, 1.f);
  if (c.method == FillMethod::Horizontal && c.amount > 0) {
    float minX = 1e9f, maxX = -1e9f;
    for (auto& v : out.vertices) minX = std::fmin(minX, v.position.x), maxX = std::fmax(maxX, v.position.x);
    EXPECT_FLOAT_EQ(c.origin == 0 ? minX : maxX, c.origin == 0 ? 50.f : 250.f) << "grows from its origin";
  }
}

INSTANTIATE_TEST_SUITE_P(Fills, UIFillTest,
                         ::testing::Values(FillCase{FillMethod::Horizontal, 0, 0.5f},
                                           FillCase{FillMethod::Horizontal, 1, 0.3f},
                                           FillCase{FillMethod::Vertical, 0, 0.75f},
                                           FillCase{FillMethod::Horizontal, 0, 0.f},
                                           FillCase{FillMethod::Radial360, 0, 0.25f},
                                           FillCase{FillMethod::Radial360, 2, 0.5f},
                                           FillCase{FillMethod::Radial360, 3, 0.75f},
                                           FillCase{FillMethod::Radial360, 1, 1.f}));

TEST_F(UIRenderTest, TextQuadsAndShapesShareOneBatchUntilTheClipChanges) {
  auto shape = Sprite::FromShape("Icon", SpriteShape{SpriteShape::Kind::Circle, Color(0, 0, 1), "Ax", Color::white()});
  UIDrawItem icon = Box(10, 10, 64, 64);
  icon.sprite = shape;
  UIDrawItem clipped = Box(100, 100, 50, 50);
  clipped.hasClip = true;
  clipped.clip = Rect{100, 100, 20, 20};
  UIDrawItem hidden = Box(100, 100, 50, 50);
  hidden.hasClip = true;
  hidden.clip = Rect{500, 500, 20, 20};  // off screen: nothing of it shows
  std::vector<UIDrawItem> items{Box(0, 0, 400, 40, Color(0, 0, 0, 0.5f)), TextItem("Health", {10, 12}, 16, Color::white(), font),
                                icon, clipped, hidden};
  ui.Build(items, kW, kH, out);
  ASSERT_EQ(out.batches.size(), 2u);
  EXPECT_EQ(out.batches[0].texture, font->atlas().get());
  EXPECT_TRUE(out.batches[0].alphaTexture);
  EXPECT_LE(out.batches[0].clip.width, 0.f);
  // Background quad + 6 glyphs + icon + its two letters.
  EXPECT_EQ(out.batches[0].indexCount, (1 + 6 + 1 + 2) * 6u);
  EXPECT_EQ(out.batches[1].clip, (Rect{100, kH - 120.f, 20, 20})) << "clip in top-left pixels";
  EXPECT_EQ(out.batches[1].indexCount, 6u);
  // The icon is tinted by its shape's fill; its letters are white.
  EXPECT_EQ(out.vertices[4 + 6 * 4].color, (Color32{0, 0, 255, 255}));
  EXPECT_EQ(out.vertices[4 + 7 * 4].color, (Color32{255, 255, 255, 255}));
}

// A selection frame is an outline: covered along its edges, see-through in the middle, so the
// icon it surrounds stays in view.
TEST_F(UIRenderTest, AFrameShapeIsOpenInTheMiddle) {
  SpriteShape outline;
  outline.kind = SpriteShape::Kind::Frame;
  UIDrawItem frame = Box(10, 10, 96, 96);
  frame.sprite = Sprite::FromShape("Frame", outline);
  std::vector<UIDrawItem> items{frame};
  ui.Build(items, kW, kH, out);
  ASSERT_EQ(out.vertices.size(), 4u);
  // Corners in order bottom-left, top-left, top-right, bottom-right: (s, t) over the quad.
  const Vector2 uv0 = out.vertices[0].uv, uv2 = out.vertices[2].uv;
  auto coverage = [&](float s, float t) {
    return font->atlas()->GetPixelBilinear(uv0.x + (uv2.x - uv0.x) * s, uv0.y + (uv2.y - uv0.y) * t).a;
  };
  EXPECT_LT(coverage(0.5f, 0.5f), 0.05f) << "the middle shows what lies below";
  EXPECT_LT(coverage(0.3f, 0.7f), 0.05f);
  for (Vector2 edge : {Vector2{0.03f, 0.5f}, Vector2{0.97f, 0.5f}, Vector2{0.5f, 0.03f}, Vector2{0.5f, 0.97f}})
    EXPECT_GT(coverage(edge.x, edge.y), 0.9f) << edge.x << ", " << edge.y;
}

TEST_F(UIRenderTest, SlicedSpriteKeepsItsCornersAtPixelSize) {
  auto frame = std::make_shared<Texture2D>(32, 32);
  TextureLibrary::Register("Frame", frame);
  UIDrawItem panel = Box(0, 0, 200, 100);
  panel.sprite = Sprite::FromTexture("Panel", "Frame", {32, 32}, Rect{0, 0, 32, 32}, Vector4{8, 8, 8, 8});
  panel.uv = panel.sprite->uv();
  panel.imageType = ImageType::Sliced;
  std::vector<UIDrawItem> items{panel};
  ui.Build(items, kW, kH, out);
  TextureLibrary::Register("Frame", nullptr);
  ASSERT_EQ(out.batches.size(), 1u);
  EXPECT_EQ(out.batches[0].texture, frame.get());
  ASSERT_EQ(out.vertices.size(), 9 * 4u);
  // The bottom-left corner piece: 8 x 8 pixels showing the first quarter of the texture.
  EXPECT_FLOAT_EQ(out.vertices[2].position.x, 8.f);
  EXPECT_FLOAT_EQ(out.vertices[2].position.y, kH - 8.f);
  EXPECT_FLOAT_EQ(out.vertices[2].uv.x, 0.25f);
  EXPECT_FLOAT_EQ(BatchArea(out, out.batches[0]), 20000.f);
}

TEST_F(UIRenderTest, GlyphsFollowTheLayoutAdvanceAndLandOnTheBaseline) {
  auto fixed = std::make_shared<FixedAdvanceFont>(1.0f);
  std::vector<UIDrawItem> items{TextItem("HH", {20, 100}, 20, Color::white(), fixed)};
  ui.Build(items, kW, kH, out);
  ASSERT_EQ(out.vertices.size(), 8u);
  // The pen moves by the text's own metrics (20 px per glyph here), so layouts stay true.
  EXPECT_NEAR(out.vertices[4].position.x - out.vertices[0].position.x, 20.f, 0.01f);
  // Capital H sits on the baseline (y = 100 from the bottom) and rises about 0.73 of the size.
  float bottom = kH - out.vertices[0].position.y, top = kH - out.vertices[1].position.y;
  EXPECT_NEAR(bottom, 100.f, 1.f);
  EXPECT_NEAR(top - bottom, 14.6f, 1.5f);
}

TEST_F(UIRenderTest, InvisibleItemsAndBlankGlyphsAddNothing) {
  std::vector<UIDrawItem> items{Box(0, 0, 10, 10, Color(1, 1, 1, 0)), TextItem("   ", {0, 50}, 14, Color::white(), font)};
  ui.Build(items, kW, kH, out);
  EXPECT_TRUE(out.indices.empty());
}

// The glyph cache: the same glyph comes out whatever was drawn before it (a larger glyph whose
// bitmap room it reuses, a cache that grew past the room it was made with), and a glyph asked for
// again is the one first placed.
TEST_F(UIRenderTest, AGlyphIsTheSameWhateverCameBeforeItAndWhenAskedAgain) {
  struct Drawn {
    UIFont::Glyph glyph;
    std::vector<std::uint8_t> coverage;  // the atlas under the glyph, row by row
  };
  auto draw = [](UIFont& f, char32_t cp, int px, bool bold) {
    Drawn d{f.GetGlyph(cp, px, bold), {}};
    const auto& atlas = *f.atlas();
    const int x0 = static_cast<int>(std::lround(d.glyph.uv.x * atlas.width()));
    const int y0 = static_cast<int>(std::lround(d.glyph.uv.y * atlas.height()));
    for (int y = 0; y < static_cast<int>(d.glyph.height); ++y)
      for (int x = 0; x < static_cast<int>(d.glyph.width); ++x)
        d.coverage.push_back(atlas.GetPixel32(x0 + x, y0 + y).a);
    return d;
  };
  const struct {
    char32_t cp;
    int px;
    bool bold;
  } cases[] = {{U'g', 14, false}, {U'W', 20, true}, {U'é', 31, false}, {U'.', 9, false}};

  std::shared_ptr<UIFont> fresh = UIFont::LoadDefault(), busy = UIFont::LoadDefault();
  ASSERT_TRUE(fresh && busy);
  // The busy font draws the largest glyph there is first, then more glyphs than its cache was made for.
  busy->GetGlyph(U'W', 160, true);
  const std::size_t made = busy->glyphCapacity();
  std::vector<std::pair<std::uint64_t, UIFont::Glyph>> early;
  for (int px = 4; busy->glyphCount() <= made; ++px)
    for (char32_t cp = U'!'; cp <= U'~'; ++cp) {
      const UIFont::Glyph& g = busy->GetGlyph(cp, px, px % 2 == 0);
      if (px < 6) early.push_back({(std::uint64_t{cp} << 8) | static_cast<std::uint64_t>(px), g});
    }
  ASSERT_GT(busy->glyphCapacity(), made) << "the cache grew";

  for (const auto& c : cases) {
    Drawn a = draw(*fresh, c.cp, c.px, c.bold), b = draw(*busy, c.cp, c.px, c.bold);
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c.cp) << std::dec << " at " << c.px);
    ASSERT_TRUE(a.glyph.visible && b.glyph.visible);
    EXPECT_EQ(a.glyph.width, b.glyph.width);
    EXPECT_EQ(a.glyph.height, b.glyph.height);
    EXPECT_EQ(a.glyph.left, b.glyph.left);
    EXPECT_EQ(a.glyph.top, b.glyph.top);
    EXPECT_EQ(a.coverage, b.coverage);
  }
  for (const auto& [key, g] : early) {
    const UIFont::Glyph& again =
        busy->GetGlyph(static_cast<char32_t>(key >> 8), static_cast<int>(key & 0xFF), (key & 0xFF) % 2 == 0);
    EXPECT_EQ(again.uv, g.uv) << static_cast<char>(key >> 8) << " at " << (key & 0xFF);
  }
}

// The render system draws the canvases of the scene without being told to.
class UIRenderSystemTest : public Testing::EngineTest {};

TEST_F(UIRenderSystemTest, CanvasesReachTheDeviceWithRichTextColoursAndMasks) {
  Screen::NotifySize(kW, kH);
  Canvas::SetScreenSize({kW, kH});
  auto dev = std::make_unique<RecordingDevice>();
  RecordingDevice* device = dev.get();
  engine().AddSystem(std::make_unique<RenderSystem>(std::move(dev)));
  GameObject* root = Create("Canvas");
  root->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  auto place = [&](GameObject* go, float x, float y, float w, float h) {
    auto* rt = RectTransform::Of(go);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
  };
  GameObject* label = Create("Label", root->transform());
  place(label, 10, 200, 300, 40);
  auto* text = label->AddComponent<Text>();
  text->fontSize = 20;
  text->SetText("a <color=#FF0000>b</color>");
  GameObject* view = Create("Viewport", root->transform());
  place(view, 10, 10, 100, 50);
  view->AddComponent<RectMask2D>();
  GameObject* content = Create("Content", view->transform());
  place(content, 0, 0, 100, 300);
  content->AddComponent<Image>()->color = Color(0, 1, 0);
  Step();

  const UIDrawList& ui = device->ui();
  ASSERT_EQ(ui.batches.size(), 2u);
  int red = 0, white = 0;
  for (std::uint32_t i = 0; i < ui.batches[0].indexCount; i += 6) {
    Color32 c = ui.vertices[ui.indices[i]].color;
    red += c == Color32{255, 0, 0, 255};
    white += c == Color32{255, 255, 255, 255};
  }
  EXPECT_EQ(red, 1) << "the tagged letter is red";
  EXPECT_EQ(white, 1);
  EXPECT_EQ(ui.batches[1].clip, (Rect{10, kH - 60.f, 100, 50})) << "the scroll content is clipped to its viewport";

  // Fading the text fades its tagged letters with it: a half-faded line is half-faded throughout.
  text->SetAlpha(0.5f);
  Step();
  red = white = 0;
  for (std::uint32_t i = 0; i < device->ui().batches[0].indexCount; i += 6) {
    Color32 c = device->ui().vertices[device->ui().indices[i]].color;
    red += c.r == 255 && c.g == 0 && c.a == 128;
    white += c.r == 255 && c.g == 255 && c.a == 128;
  }
  EXPECT_EQ(red, 1) << "the tagged letter fades with the line";
  EXPECT_EQ(white, 1);
}

TEST_F(UIRenderSystemTest, AnUnchangedUIKeepsItsListAndAChangedOneIsBuiltAgain) {
  Canvas::SetScreenSize({kW, kH});
  GameObject* root = Create("Canvas");
  root->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  GameObject* go = Create("Box", root->transform());
  RectTransform::Place(go, {0, 0}, {0, 0}, {10, 10}, {50, 20});
  auto* image = go->AddComponent<Image>();
  UIRenderer renderer;
  UIDrawList list;
  renderer.BuildFromCanvases(kW, kH, list);
  ASSERT_FALSE(list.vertices.empty());
  const Color32 white = list.vertices[0].color;
  list.vertices[0].color = Color32{1, 2, 3, 4};  // marks the list: a rebuild would overwrite it
  renderer.BuildFromCanvases(kW, kH, list);
  EXPECT_EQ(list.vertices[0].color, (Color32{1, 2, 3, 4})) << "nothing changed, the list was kept";
  image->color = Color::red();
  renderer.BuildFromCanvases(kW, kH, list);
  EXPECT_NE(list.vertices[0].color, white);
  EXPECT_EQ(list.vertices[0].color.r, 255);
  EXPECT_EQ(list.vertices[0].color.g, 0);
}

TEST_F(UIRenderSystemTest, AListBuiltFromPartlyChangedItemsEqualsOneBuiltAfresh) {
  Canvas::SetScreenSize({kW, kH});
  GameObject* root = Create("Canvas");
  root->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  std::vector<Image*> bars;
  std::vector<Text*> labels;
  for (int i = 0; i < 3; ++i) {
    GameObject* bar = Create("Bar", root->transform());
    RectTransform::Place(bar, {0, 0}, {0, 0}, {10, 10 + 40.f * i}, {100, 12});
    bars.push_back(bar->AddComponent<Image>());
    bars.back()->type = ImageType::Filled;
    GameObject* label = Create("Label", root->transform());
    RectTransform::Place(label, {0, 0}, {0, 0}, {120, 10 + 40.f * i}, {200, 20});
    labels.push_back(label->AddComponent<Text>());
    labels.back()->SetText("Thirst " + std::to_string(i));
  }
  UIRenderer incremental;
  UIDrawList list;
  auto expectSameAsAfresh = [&](const char* step) {
    SCOPED_TRACE(step);
    std::vector<UIDrawItem> items;
    UISystem::CollectDrawItems(items);
    UIDrawList expected;  // the same renderer, so glyphs sit at the same places of its atlas
    incremental.Build(items, kW, kH, expected);
    ASSERT_EQ(list.vertices.size(), expected.vertices.size());
    for (size_t i = 0; i < expected.vertices.size(); ++i) {
      EXPECT_EQ(list.vertices[i].position, expected.vertices[i].position) << i;
      EXPECT_EQ(list.vertices[i].uv, expected.vertices[i].uv) << i;
      EXPECT_EQ(list.vertices[i].color, expected.vertices[i].color) << i;
    }
    EXPECT_EQ(list.indices, expected.indices);
    ASSERT_EQ(list.batches.size(), expected.batches.size());
    for (size_t i = 0; i < expected.batches.size(); ++i) {
      EXPECT_EQ(list.batches[i].texture, expected.batches[i].texture);
      EXPECT_EQ(list.batches[i].firstIndex, expected.batches[i].firstIndex);
      EXPECT_EQ(list.batches[i].indexCount, expected.batches[i].indexCount);
    }
  };
  incremental.BuildFromCanvases(kW, kH, list);
  // One bar drains, one label changes length, one bar disappears: what follows them moves in the
  // list while reading as before.
  bars[0]->SetFillAmount(0.4f);
  labels[0]->SetText("Hunger");
  bars[1]->color.a = 0;
  incremental.BuildFromCanvases(kW, kH, list);
  expectSameAsAfresh("some items changed");
  bars[1]->color.a = 1;
  incremental.BuildFromCanvases(kW, kH, list);
  expectSameAsAfresh("a hidden item came back");
}

}  // namespace
}  // namespace Thornvale
