/*
 * Sets up building in a gameplay scene and reads its state back for the report. BuildBuilding
 * gives SaveBuildings its storage name hooks and a template per kind key, then puts a
 * PlayerBuilder and a BuildingWheel on the player and fills both from the content lists. The
 * wheel's window comes last and only where there is a canvas; its slots report clicks back to the
 * wheel. BuildingReport changes nothing: it walks the scene's pieces and holders, then looks up
 * the builder and wheel on the object tagged "Player".
 */
#include "game/scenes/building_world.h"

#include <cmath>
#include <map>

#include "building/building_holder.h"
#include "building/building_piece.h"
#include "core/entity_event_handler.h"
#include "building/building_wheel.h"
#include "building/piece_look.h"
#include "building/player_builder.h"
#include "building/save_buildings.h"
#include "game/content/building_models.h"
#include "game/content/sounds.h"
#include "game/scenes/player_template.h"
#include "platform/audio/audio_source.h"
#include "platform/math/mathf.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "stations/anvil.h"
#include "stations/loot_object.h"
#include "stations/smelting_station.h"

namespace Thornvale {

namespace {

// Stations and boxes keep their contents under a name; the record keeps that name with the piece.
void StorageNameHooks() {
  // Both hooks are static and capture nothing, so they hold no pointer into this scene and can
  // simply be assigned again for the next one. The first component found supplies the name; a
  // piece with none of the three yields an empty string.
  SaveBuildings::GetStorageName = [](GameObject& go) -> std::string {
    if (auto* box = go.GetComponent<LootObject>()) return box->SaveName();
    if (auto* station = go.GetComponent<SmeltingStation>()) return station->SaveName();
    if (auto* anvil = go.GetComponent<Anvil>()) return anvil->SaveName();
    return {};
  };
  // Unlike the getter, this does not stop at the first match: whichever of the three components
  // are present all receive the name.
  SaveBuildings::SetStorageName = [](GameObject& go, const std::string& name) {
    if (auto* box = go.GetComponent<LootObject>()) box->SetSaveName(name);
    if (auto* station = go.GetComponent<SmeltingStation>()) station->SetSaveName(name);
    if (auto* anvil = go.GetComponent<Anvil>()) anvil->SetSaveName(name);
  };
}

Text* Label(Scene& scene, Transform* parent, const char* name, Vector2 at, Vector2 size, float fontSize) {
  GameObject* go = scene.CreateGameObject(name, parent);
  RectTransform* rt = RectTransform::Of(go);
  // Both anchors sit at the parent's middle, so `at` is an offset from that centre.
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetAnchoredPosition(at);
  rt->SetSizeDelta(size);
  auto* text = go->AddComponent<Text>();
  text->fontSize = fontSize;
  text->alignment = TextAnchor::MiddleCenter;
  return text;
}

// A ring of eight slots around the middle of the view, the category or piece name in its centre.
void BuildWheelWindow(Scene& scene, Transform* canvas, BuildingWheel& wheel) {
  GameObject* window = scene.CreateGameObject("Building Wheel", canvas);
  RectTransform::Of(window)->StretchToParent();
  GameObject* disc = scene.CreateGameObject("Disc", window->transform());
  RectTransform* drt = RectTransform::Of(disc);
  drt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  drt->SetSizeDelta({300, 120});
  disc->AddComponent<Image>()->color = Color{0, 0, 0, 0.55f};
  wheel.m_CategoryName = Label(scene, window->transform(), "Category Name", {0, 22}, {290, 40}, 26);
  wheel.m_PieceName = Label(scene, window->transform(), "Piece Name", {0, -22}, {290, 36}, 20);
  // The click listeners hold this Ref instead of the plain reference, because the buttons live
  // under the canvas and the wheel on the player. Each click checks that the wheel still exists.
  Ref<BuildingWheel> self(&wheel);
  for (int i = 0; i < BuildingWheel::kSlots; ++i) {
    // Slot 0 sits at m_Offset degrees and each later slot m_Spacing degrees less. With an offset
    // of 90 and a spacing of 45, slot 2 would land at 0 degrees, straight to the right.
    const float a = (wheel.m_Offset - wheel.m_Spacing * static_cast<float>(i)) * Mathf::Deg2Rad;
    GameObject* slot = scene.CreateGameObject("Slot", window->transform());
    RectTransform* rt = RectTransform::Of(slot);
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The ring is stretched sideways by a quarter because slots are much wider (170) than tall
    // (52).
    rt->SetAnchoredPosition({std::cos(a) * wheel.m_Distance * 1.25f, std::sin(a) * wheel.m_Distance});
    rt->SetSizeDelta({170, 52});
    auto* image = slot->AddComponent<Image>();
    image->color = BuildingWheel::kDefaultColor;
    auto* button = slot->AddComponent<Button>();
    button->onClick.AddListener([self, i] {
      if (BuildingWheel* w = self.get()) w->OnSlot(i);
    });
    Text* text = Label(scene, slot->transform(), "Label", {0, 0}, {166, 48}, 19);
    RectTransform::Of(text->gameObject())->StretchToParent();
    // Images and texts are appended in slot order, so the index passed to OnSlot also finds that
    // slot's entry in both lists.
    wheel.m_SlotImages.emplace_back(image);
    wheel.m_SlotTexts.emplace_back(text);
  }
  wheel.m_Window.Reset(window);
}

}  // namespace

void BuildBuilding(Scene& scene, const PlayerParts& player, Transform* canvas) {
  StorageNameHooks();
  auto* save = scene.CreateGameObject(SaveBuildings::kObjectName)->AddComponent<SaveBuildings>();
  for (const Content::PieceKind& kind : Content::BuildingPieceKinds()) save->SetTemplate(kind.kindKey, kind.tmpl);
  for (const Content::PlaceableKind& kind : Content::PlaceableKinds()) save->SetTemplate(kind.kindKey, kind.tmpl);

  // What the wheel offers and placeables stand for: looks kept asleep under an inactive root,
  // each made when the player first picks or equips it.
  GameObject* catalogue = scene.CreateGameObject("Building Catalogue");
  catalogue->SetActive(false);
  auto* builder = player.root->AddComponent<PlayerBuilder>();
  builder->m_AudioSource = player.root->AddComponent<AudioSource>();
  for (const Content::PlaceableKind& kind : Content::PlaceableKinds())
    builder->m_Placeables[kind.worldObject] = LazyPieceLook(kind.tmpl, kind.worldObject, catalogue->transform());

  auto* wheel = player.root->AddComponent<BuildingWheel>();
  wheel->m_RefreshAudio = SoundPlayer({Content::GeneratedClip("ui_click")});
  wheel->m_SelectPieceAudio = SoundPlayer({Content::GeneratedClip("ui_click")});
  // The "none" entry has no pieces and must go in before the loop, which takes its indices from
  // the list's size: the first real category gets index 1.
  BuildingCategory none;
  none.m_CategoryName = BuildingWheel::kNone;
  wheel->m_Categories.push_back(none);
  std::map<std::string, size_t> byName;
  for (const Content::PieceKind& kind : Content::BuildingPieceKinds()) {
    // The current size is the index the push below will fill. Kinds with categories A, B, A give A
    // index 1 and B index 2, and the third kind joins A again. Categories therefore keep the order
    // of first appearance, not the map's sorted order.
    auto [it, fresh] = byName.try_emplace(kind.category, wheel->m_Categories.size());
    if (fresh) {
      BuildingCategory c;
      c.m_CategoryName = kind.category;
      wheel->m_Categories.push_back(c);
    }
    // Taken only after the push, which may move the list's elements, and fetched anew for each
    // kind.
    BuildingCategory& c = wheel->m_Categories[it->second];
    // m_Pieces and m_PieceNames grow together, so one index serves both.
    c.m_Pieces.emplace_back(kind.tmpl, kind.label, catalogue->transform());
    c.m_PieceNames.push_back(kind.label);
  }
  if (canvas) BuildWheelWindow(scene, canvas, *wheel);
}

}  // namespace Thornvale

namespace Thornvale {

JsonValue BuildingReport(Scene& scene) {
  JsonValue out = JsonValue::MakeObject();
  JsonValue pieces = JsonValue::MakeArray();
  JsonValue counts = JsonValue::MakeObject();
  int groups = 0;
  for (BuildingPiece* piece : scene.FindObjectsOfType<BuildingPiece>()) {
    const std::string& name = piece->gameObject()->name();
    const int kind = SaveBuildings::KindOf(name);
    // A negative kind means the name is not a known piece, and must be ruled out before it is used
    // as an index. Objects on the preview layer are left out here; the builder's current one is
    // described under "preview".
    if (kind < 0 || piece->gameObject()->layer() == LayerMask::Preview) continue;
    const std::string key = SaveBuildings::Kinds()[static_cast<size_t>(kind)].key;
    const size_t bar = key.rfind('_');
    // Only a "Wood" or "Stone" ending counts as a material. "Wall_Wood" would split into "Wall"
    // and "Wood", while "Storage_Box" would stay whole with an empty material.
    const bool material = bar != std::string::npos && (key.substr(bar + 1) == "Wood" || key.substr(bar + 1) == "Stone");
    auto* hub = piece->GetComponent<EntityEventHandler>();
    // Without an event handler a piece has no health to run out: it is never reported as destroyed
    // and shows 100 below.
    const bool dead = hub && hub->Health.Get() <= 0;
    // Zero health outranks the placement state, and any state other than Placed reads as
    // "Preview".
    const char* state = dead ? "Destroyed" : piece->State() == PieceState::Placed ? "Placed" : "Preview";
    JsonValue p = JsonValue::MakeObject();
    p.Set("kind", material ? key.substr(0, bar) : key);
    p.Set("material", material ? key.substr(bar + 1) : std::string());
    p.Set("state", state);
    const Vector3 at = piece->transform()->position();
    JsonValue pos = JsonValue::MakeArray();
    pos.push_back(at.x);
    pos.push_back(at.y);
    pos.push_back(at.z);
    p.Set("position", pos);
    p.Set("health", hub ? hub->Health.Get() : 100.f);
    p.Set("attached", piece->AttachedOn() != nullptr);
    p.Set("grouped", piece->Building() != nullptr);
    p.Set("on", piece->AttachedOn() ? piece->AttachedOn()->gameObject()->name() : std::string());
    pieces.push_back(p);
    // Counts use the full key, material included, so wood and stone versions are tallied apart, as
    // in "Wall_Wood:Placed". A key not seen before starts from 0.
    const std::string countKey = key + ":" + state;
    counts.Set(countKey, counts[countKey].asInt(0) + 1);
  }
  // Holders that have no pieces left do not count as groups.
  for (BuildingHolder* h : scene.FindObjectsOfType<BuildingHolder>()) groups += h->Pieces().empty() ? 0 : 1;
  out.Set("pieces", pieces);
  out.Set("counts", counts);
  out.Set("groups", groups);
  // Stays null without a player, builder or current preview piece, so the "preview" member is
  // always written; "wheelOpen" below is left out when there is no wheel.
  JsonValue preview = nullptr;
  if (GameObject* player = scene.FindWithTag("Player"))
    if (auto* builder = player->GetComponent<PlayerBuilder>())
      if (const BuildingPiece* p = builder->m_BuildingHelpers.CurrentPreviewPiece()) {
        preview = JsonValue::MakeObject();
        preview.Set("piece", p->Name());
        preview.Set("allowed", builder->CanPlace());
        preview.Set("snapped", builder->m_BuildingHelpers.HasSocket());
      }
  out.Set("preview", preview);
  if (GameObject* player = scene.FindWithTag("Player"))
    if (auto* wheel = player->GetComponent<BuildingWheel>()) out.Set("wheelOpen", wheel->IsOpen());
  return out;
}

}  // namespace Thornvale
