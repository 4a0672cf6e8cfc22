// Saves of the key-value store against a flat file holding the same keys, written, synced and
// renamed into place, measured in the same run; loads against a raw read of the same rows.
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <string>

#include "bench/ratio.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_backend.h"

using namespace Thornvale;

namespace {

namespace fs = std::filesystem;

// A folder of this run on the disk (not a memory file system: syncing is part of the cost).
struct Folder {
  fs::path path;
  Folder() {
    path = fs::current_path() / ("bench-save-" + std::to_string(::getpid()));
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};
const fs::path& Dir() {
  static Folder f;
  return f.path;
}

std::string Key(int i) { return "Inventory_Slot_" + std::to_string(i) + "_Amount"; }

// What a save holds, the kinds mixed as the game's are.
void SetKey(int i, int generation) {
  switch (i % 3) {
    case 0: Prefs::SetInt(Key(i), i + generation); break;
    case 1: Prefs::SetFloat(Key(i), static_cast<float>(i) * 0.5f + static_cast<float>(generation)); break;
    default: Prefs::SetString(Key(i), "Item_" + std::to_string(i) + "_" + std::to_string(generation)); break;
  }
}

// The flat file a store without SQLite would write: every key with its type and value, as text.
void AppendFlatLine(std::string& data, int i, int generation) {
  char number[32];
  data += Key(i);
  switch (i % 3) {
    case 0: {
      data += "\ti\t";
      auto end = std::to_chars(number, number + sizeof number, i + generation).ptr;
      data.append(number, end);
      break;
    }
    case 1: {
      data += "\tf\t";
      auto end =
          std::to_chars(number, number + sizeof number, static_cast<float>(i) * 0.5f + static_cast<float>(generation))
              .ptr;
      data.append(number, end);
      break;
    }
    default: data += "\ts\t" + ("Item_" + std::to_string(i) + "_" + std::to_string(generation)); break;
  }
  data += '\n';
}

bool SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The same keys and values a save holds, written whole to a new file, synced, renamed over the old
// one and the folder synced: the rename is only durable once the folder is, and without it a power
// cut could bring the old file back after the store had reported the save done.
template <int keys>
void FlatFileWrite(benchmark::State& state) {
  state.SetLabel("wall clock");
  const fs::path target = Dir() / "flat.txt", temp = Dir() / "flat.txt.tmp";
  std::string data;
  int generation = 0;
  for (auto _ : state) {
    data.clear();
    ++generation;
    for (int i = 0; i < keys; ++i) AppendFlatLine(data, i, generation);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()) || ::fsync(fd) != 0) {
      state.SkipWithError("the flat file could not be written");
      if (fd >= 0) ::close(fd);
      return;
    }
    ::close(fd);
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec || !SyncFolder(Dir())) {
      state.SkipWithError("the flat file could not be renamed into place");
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(data.size());
}

// Every writer sets all its keys on a save, as the game's do; `changedPercent` of them differ.
void PrefsSave(benchmark::State& state, int keys, int changedPercent) {
  state.SetLabel("wall clock");
  Log::SetTerminalEnabled(false);
  const fs::path db = Dir() / ("save-" + std::to_string(keys) + "-" + std::to_string(changedPercent) + ".db");
  Prefs::Open(db.string());
  for (int i = 0; i < keys; ++i) SetKey(i, 0);
  Prefs::Save();
  const int changed = keys * changedPercent / 100;
  int generation = 0, start = 0;
  for (auto _ : state) {
    ++generation;
    for (int i = 0; i < keys; ++i) {
      bool differs = (i - start + keys) % keys < changed;
      SetKey(i, differs ? generation : 0);
    }
    start = (start + changed) % keys;
    if (!Prefs::Save()) {
      state.SkipWithError("the save failed");
      break;
    }
    // Back to generation 0 for the keys that differed, outside the measurement.
    state.PauseTiming();
    for (int i = 0; i < keys; ++i) SetKey(i, 0);
    Prefs::Save();
    state.ResumeTiming();
  }
  Prefs::Close();
}

template <int keys>
void Save_10Percent(benchmark::State& s) {
  PrefsSave(s, keys, 10);
}
template <int keys>
void Save_All(benchmark::State& s) {
  PrefsSave(s, keys, 100);
}

std::string FilledStore(int keys) {
  const fs::path db = Dir() / ("load-" + std::to_string(keys) + ".db");
  if (!fs::exists(db)) {
    Prefs::Open(db.string());
    for (int i = 0; i < keys; ++i) SetKey(i, 0);
    Prefs::Save();
    Prefs::Close();
  }
  return db.string();
}

template <int keys>
void RawRead(benchmark::State& state) {
  state.SetLabel("wall clock");
  const std::string db = FilledStore(keys);
  for (auto _ : state) benchmark::DoNotOptimize(ReadSqliteRowsRaw(db));
}

template <int keys>
void PrefsLoad(benchmark::State& state) {
  state.SetLabel("wall clock");
  Log::SetTerminalEnabled(false);
  const std::string db = FilledStore(keys);
  for (auto _ : state) {
    Prefs::Open(db);
    benchmark::DoNotOptimize(Prefs::KeyCount());
    state.PauseTiming();
    Prefs::Close();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK_TEMPLATE(FlatFileWrite, 1000)->Name("Save1000/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Save_10Percent, 1000)->Name("Save1000/prefs_10pct_changed")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Save_All, 1000)->Name("Save1000/prefs_all_changed")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(FlatFileWrite, 5000)->Name("Save5000/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Save_10Percent, 5000)->Name("Save5000/prefs_10pct_changed")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Save_All, 5000)->Name("Save5000/prefs_all_changed")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(RawRead, 5000)->Name("Load5000/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(PrefsLoad, 5000)->Name("Load5000/prefs_open")->Unit(benchmark::kMicrosecond);

THORNVALE_BENCH_MAIN();
