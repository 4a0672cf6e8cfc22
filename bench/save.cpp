// The global save of a late game: 20 full storage boxes, 5 stations, the inventory and 300
// building records, written by their owners and flushed as one transaction, against writing the
// same keys and values to a flat file with fsync and rename. And reading the store back against a
// raw read of its file.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ratio.h"
#include "core/game_controller.h"
#include "core/game_save.h"
#include "items/item_database.h"
#include "platform/data/json.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene.h"
#include "stations/anvil.h"
#include "stations/loot_object.h"
#include "stations/save.h"
#include "stations/smelting_station.h"

using namespace Thornvale;

namespace {

// LateGame looks up Wood, Stone and Iron Ingot by these exact names. The stack sizes bound the
// counts that ChangeEverything sets: up to 30 for Stone and up to 20 for Iron Ingot.
constexpr const char* kItems = R"({"categories":[{"name":"Materials","items":[
  {"name":"Wood","stackSize":30,"properties":[{"name":"Fuel Time","type":"Float","current":8,"default":8}]},
  {"name":"Stone","stackSize":30},
  {"name":"Iron Ore","stackSize":20,"properties":[{"name":"Burn Time","type":"Float","current":15,"default":15},
    {"name":"Burn Result","type":"String","value":"Iron Ingot"}]},
  {"name":"Iron Ingot","stackSize":20}]}]})";

// The process id keeps two runs at the same time off each other's files. Within one run the path
// is constant, so each LateGame reuses it and the flat file is named after it.
std::string StorePath() { return "/tmp/thornvale_bench_save_" + std::to_string(::getpid()) + ".db"; }

// SQLite in write-ahead mode keeps a log and a shared-memory file beside the database, so all
// three go together. A file that does not exist is simply passed over.
void RemoveStore(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

// The inventory and the buildings as their writers store them: plain keys.
void WriteInventoryAndBuildings() {
  for (int i = 0; i < 30; ++i) {
    std::string n = std::to_string(i);
    Prefs::SetString("EnvanterEsyalar_" + n, "Stone");
    // Amounts run from 20 to 29 and are the same on each save, so these keys are set again without
    // changing.
    Prefs::SetInt("EnvanterEsyalarAmount_" + n, 20 + i % 10);
  }
  for (int i = 0; i < 300; ++i) {
    std::string n = std::to_string(i);
    Prefs::SetString("Building_" + n, "Wooden Wall");
    Prefs::SetFloat("BuildingX_" + n, 1.5f * static_cast<float>(i));
    Prefs::SetFloat("BuildingZ_" + n, -0.5f * static_cast<float>(i));
  }
}

// A late game in a headless scene, its store on disk.
struct LateGame {
  Engine engine;
  std::string path = StorePath();
  GameObject* writers = nullptr;
  std::vector<LootObject*> boxes;
  std::vector<SmeltingStation*> stations;

  // Every stored stack gets another count, so a save has all of them to write.
  void ChangeEverything(int generation) {
    // Each holder must already have an item, since CurrentItem() is used unchecked; the
    // constructor fills them. Counts stay within 1 to 30: generation 29 gives 30 and generation 30
    // gives 1, so neighbouring generations always differ.
    for (LootObject* b : boxes)
      for (const auto& h : b->ItemHolders()) h->CurrentItem()->SetCurrentInStack(1 + generation % 30);
    for (SmeltingStation* s : stations)
      for (const auto& h : s->LootSlots()) h->CurrentItem()->SetCurrentInStack(1 + generation % 20);
  }

  LateGame() {
    Log::SetTerminalEnabled(false);
    // Each benchmark function builds its own LateGame on the same path, so leftovers must go
    // before the store is opened or Start would load them.
    RemoveStore(path);
    Prefs::Open(path);
    std::string err;
    std::vector<std::string> errors;
    auto db = ItemDatabase::FromJson(*JsonValue::Parse(kItems, err), "items.json", errors);
    Scene& scene = engine.scene();
    // The database is in place before the first Frame below, in which the stations and boxes
    // start.
    scene.CreateGameObject("Game Controller")->AddComponent<GameController>()->m_ItemDatabase = db;
    scene.CreateGameObject("Save")->AddComponent<Save>();
    for (int i = 0; i < 20; ++i) {
      auto* box = scene.CreateGameObject("Box " + std::to_string(i))->AddComponent<LootObject>();
      // Set before that Frame too, as Start is where a box loads and adds its writer. The object's
      // name is the front part of its keys, as in "Box 3Storage_0", so Snapshot must change with
      // it.
      box->StorageSave = true;
      boxes.push_back(box);
    }
    for (int i = 0; i < 5; ++i) {
      auto* s = scene.CreateGameObject("Station " + std::to_string(i))->AddComponent<SmeltingStation>();
      s->StorageSave = true;
      // Stations 0, 2 and 4 are furnaces, 1 and 3 campfires. The type is part of the key, and
      // Snapshot repeats the same odd-even rule.
      s->m_Type = i % 2 ? SmeltingStationType::Campfire : SmeltingStationType::Furnace;
      stations.push_back(s);
    }
    writers = scene.CreateGameObject("Inventory and buildings");
    GameSave::Writers().AddListener(Callback<void()>(writers, [] { WriteInventoryAndBuildings(); }));
    engine.Frame(0.001f);  // Start: the boxes and stations load (nothing yet) and add their writers
    // Filled after the Frame, so the load in Start has already run and cannot touch these items.
    // The counts 30, 12 and 7 are the ones Snapshot writes.
    for (LootObject* b : boxes)
      for (const auto& h : b->ItemHolders()) h->SetItem(SavableItem::Create(db->FindItem("Stone"), 30));
    for (SmeltingStation* s : stations) {
      s->FuelSlot()->SetItem(SavableItem::Create(db->FindItem("Wood"), 12));
      for (const auto& h : s->LootSlots()) h->SetItem(SavableItem::Create(db->FindItem("Iron Ingot"), 7));
    }
  }
  ~LateGame() {
    // Runs before the engine member is destroyed. The store is closed first so that its files are
    // no longer in use when they are removed.
    Prefs::Close();
    RemoveStore(path);
  }
};

// Every key and value the save writes, as text.
std::string Snapshot() {
  std::ostringstream out;
  for (int b = 0; b < 20; ++b)
    for (int i = 0; i < 8; ++i)
      out << "Box " << b << "Storage_" << i << "=Stone\nBox " << b << "StorageAmount_" << i << "=30\n";
  for (int s = 0; s < 5; ++s) {
    const char* p = s % 2 ? "Campfire" : "Furnace";
    out << "Station " << s << p << "FuelSlot=Wood\nStation " << s << p << "FuelAmount=12\n";
    for (int i = 0; i < 6; ++i)
      out << "Station " << s << p << "LootSlot_" << i << "=Iron Ingot\nStation " << s << p << "LootAmount_" << i
          << "=7\n";
  }
  // A fixed 25 has as many digits as the real amounts of 20 to 29, so the text is equally long.
  for (int i = 0; i < 30; ++i) out << "EnvanterEsyalar_" << i << "=Stone\nEnvanterEsyalarAmount_" << i << "=25\n";
  for (int i = 0; i < 300; ++i)
    out << "Building_" << i << "=Wooden Wall\nBuildingX_" << i << "=" << 1.5f * i << "\nBuildingZ_" << i << "="
        << -0.5f * i << "\n";
  out << "firstTime=1\nContinueBtn=1\n";
  return out.str();
}

void GlobalSave_Baseline(benchmark::State& state) {
  const std::string path = StorePath() + ".flat", tmp = path + ".tmp";
  int generation = 0;
  for (auto _ : state) {
    // The text is built inside the timing, as the store's writers also build their keys on each
    // save. The generation line makes every file differ from the one before.
    std::string text = Snapshot() + "generation=" + std::to_string(++generation) + "\n";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A short write counts as a failure. The sync comes before the rename, so the new name never
    // points at data still waiting to be written.
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0) {
      state.SkipWithError("flat write failed");
      break;
    }
    ::close(fd);
    std::rename(tmp.c_str(), path.c_str());
  }
  std::remove(path.c_str());
}

// Every box and station slot changed since the last save: the whole store is written.
void GlobalSave_StoreAllChanged(benchmark::State& state) {
  LateGame game;
  int generation = 0;
  for (auto _ : state) {
    game.ChangeEverything(++generation);
    if (!GameSave::SaveAll("bench")) {
      state.SkipWithError("save failed");
      break;
    }
  }
  state.counters["keys"] = Prefs::KeyCount();
}

// An autosave in play: a few things changed since the last one.
void GlobalSave_StoreFewChanged(benchmark::State& state) {
  LateGame game;
  // This untimed save stores everything once, leaving only the later changes for the loop.
  GameSave::SaveAll("bench");
  int generation = 0;
  for (auto _ : state) {
    ++generation;
    // One slot of one box changes per pass: generation 1 sets box 1 to 2, generation 20 sets box 0
    // to 21. A box comes round again after 20 generations, when its count has moved by 20 modulo
    // 30, so the value is always a new one.
    game.boxes[static_cast<size_t>(generation % 20)]->ItemHolders()[0]->CurrentItem()->SetCurrentInStack(1 + generation % 30);
    if (!GameSave::SaveAll("bench")) {
      state.SkipWithError("save failed");
      break;
    }
  }
}

std::vector<std::string> StoredKeys() {
  std::vector<std::string> keys;
  std::istringstream in(Snapshot());
  // The key is what stands before the first equals sign, so no key may contain one.
  for (std::string line; std::getline(in, line);) keys.push_back(line.substr(0, line.find('=')));
  return keys;
}

void Load_Baseline(benchmark::State& state) {
  LateGame game;
  GameSave::SaveAll("bench");
  Prefs::Close();
  for (auto _ : state) {
    size_t bytes = 0;
    // A log file that is absent after the close reads as zero bytes.
    for (const char* suffix : {"", "-wal"}) {
      std::ifstream f(game.path + suffix, std::ios::binary);
      std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      bytes += all.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  // Reopened for the destructor, which closes the store.
  Prefs::Open(game.path);
}

void Load_Store(benchmark::State& state) {
  LateGame game;
  GameSave::SaveAll("bench");
  const std::vector<std::string> keys = StoredKeys();
  Prefs::Close();
  for (auto _ : state) {
    Prefs::Open(game.path);
    size_t found = 0;
    // The list does not carry types, so each key is asked for both as text and as a number.
    // Summing the results keeps the lookups from being optimised away.
    for (const std::string& k : keys) found += Prefs::GetString(k).size() + static_cast<size_t>(Prefs::GetInt(k));
    benchmark::DoNotOptimize(found);
    // Closing is part of the timing here, and lets the next pass open the store from its file
    // again.
    Prefs::Close();
  }
  Prefs::Open(game.path);
}

}  // namespace

BENCHMARK(GlobalSave_Baseline)->Name("GlobalSave/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(GlobalSave_StoreAllChanged)->Name("GlobalSave/store_all_changed")->Unit(benchmark::kMicrosecond);
BENCHMARK(GlobalSave_StoreFewChanged)->Name("GlobalSave/store_few_changed")->Unit(benchmark::kMicrosecond);
BENCHMARK(Load_Baseline)->Name("Load/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(Load_Store)->Name("Load/store")->Unit(benchmark::kMicrosecond);

THORNVALE_BENCH_MAIN();
