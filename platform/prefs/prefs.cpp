#include "platform/prefs/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "platform/device/paths.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_backend.h"

namespace Thornvale {
namespace {

// Keys live in blocks that never move, so the table can be keyed by views of them: a load of
// thousands of keys then allocates a few blocks instead of a string per key. A deleted key's bytes
// stay until the store is emptied or closed.
class KeyArena {
 public:
  std::string_view Copy(std::string_view key) {
    if (key.empty()) return {};
    if (key.size() > m_Left) {
      std::size_t size = std::max(kBlock, key.size());
      m_Blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
      m_Next = m_Blocks.back().get();
      m_Left = size;
    }
    std::memcpy(m_Next, key.data(), key.size());
    std::string_view copy(m_Next, key.size());
    m_Next += key.size();
    m_Left -= key.size();
    return copy;
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> m_Blocks;
  char* m_Next = nullptr;
  std::size_t m_Left = 0;
};

struct Entry {
  PrefValue value;
  std::uint64_t storedDigest = 0;  // of the row the store holds, when `stored`
  bool live = true;                // false: deleted, until the save removes the row
  bool stored = false;
  bool dirty = false;  // in PrefsState::dirty
};
// Keys are looked up on every read and write of the game; they are short, so a word at a time.
struct KeyHash {
  std::size_t operator()(std::string_view key) const noexcept {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
    std::size_t i = 0;
    auto mix = [&h](std::uint64_t w) { h = (h ^ w) * 0xFF51AFD7ED558CCDull, h ^= h >> 32; };
    for (; i + 8 <= key.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, key.data() + i, 8);
      mix(w);
    }
    std::uint64_t tail = 0;
    for (; i < key.size(); ++i) tail = tail << 8 | static_cast<unsigned char>(key[i]);
    mix(tail);
    return static_cast<std::size_t>(h);
  }
};
using Table = std::pmr::unordered_map<std::string_view, Entry, KeyHash>;
using Node = Table::value_type;  // its address stays while it is in the table

// The table's nodes, all of one size, come from blocks kept here, and a node given back is the
// next one handed out: a load of thousands of keys costs a few blocks instead of an allocation per
// key. Anything else the table asks for (its bucket array) comes from the heap.
class NodePool final : public std::pmr::memory_resource {
 private:
  static constexpr std::size_t kBlock = 64 * 1024, kLargest = 256, kAlign = alignof(std::max_align_t);
  static std::size_t Rounded(std::size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }
  bool Pooled(std::size_t bytes, std::size_t align) {
    if (align > kAlign || bytes > kLargest) return false;
    if (m_Size == 0) m_Size = Rounded(bytes);
    return Rounded(bytes) == m_Size;
  }
  void* do_allocate(std::size_t bytes, std::size_t align) override {
    if (!Pooled(bytes, align)) return ::operator new(bytes, std::align_val_t(align));
    if (m_Free) {
      void* p = m_Free;
      m_Free = *static_cast<void**>(p);
      return p;
    }
    if (m_Left < m_Size) {
      m_Blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlock));
      m_Next = m_Blocks.back().get();
      m_Left = kBlock;
    }
    void* p = m_Next;
    m_Next += m_Size;
    m_Left -= m_Size;
    return p;
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t align) override {
    if (!Pooled(bytes, align)) return ::operator delete(p, std::align_val_t(align));
    *static_cast<void**>(p) = m_Free;
    m_Free = p;
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  std::vector<std::unique_ptr<std::byte[]>> m_Blocks;
  std::byte* m_Next = nullptr;
  std::size_t m_Left = 0, m_Size = 0;
  void* m_Free = nullptr;
};

// The keys and their values.
struct Values {
  NodePool pool;
  KeyArena keys;
  Table table{&pool};
};

// A save of more than this share of the keys writes the whole table anew, in key order, which
// costs SQLite about half of writing the same rows one by one.
constexpr std::size_t kRewriteShare = 2;  // more than half
constexpr std::size_t kRewriteMinimum = 64;

struct PrefsState {
  std::unique_ptr<PrefsBackend> backend;
  std::string path;
  std::unique_ptr<Values> values = std::make_unique<Values>();
  std::size_t liveKeys = 0;
  std::vector<Node*> dirty;  // changed since the last save, in the order of the change
  std::vector<Node*> order;  // every node in key order, while `orderKnown`
  bool orderKnown = true;
  bool deleteAll = false;    // the next save empties the store first
  std::string damageNotice;  // for the player: the store was set aside at open
};

PrefsState& S() {
  static PrefsState s;
  return s;
}

void ClearValues(PrefsState& s) {
  s.values = std::make_unique<Values>();
  s.liveKeys = 0;
  s.dirty.clear();
  s.order.clear();
  s.orderKnown = true;
}

class TableLoader final : public PrefsLoadSink {
 public:
  explicit TableLoader(PrefsState& s) : m_S(s) {}
  void Reserve(std::size_t rows) override {
    m_S.values->table.reserve(rows);
    m_S.order.reserve(rows);
  }
  void Row(std::string_view key, PrefValue&& value, std::uint64_t digest) override {
    auto [it, added] =
        m_S.values->table.try_emplace(m_S.values->keys.Copy(key), Entry{std::move(value), digest, true, true, false});
    if (!added) return;
    ++m_S.liveKeys;
    m_S.order.push_back(&*it);
  }

 private:
  PrefsState& m_S;
};

void MarkDirty(PrefsState& s, Node& node) {
  if (node.second.dirty) return;
  node.second.dirty = true;
  s.dirty.push_back(&node);
}

Entry* Find(const std::string& key) {
  PrefsState& s = S();
  auto it = s.values->table.find(std::string_view(key));
  return it != s.values->table.end() && it->second.live ? &it->second : nullptr;
}

// Moves a damaged store (and its journal files) out of the way, keeping it for inspection.
std::string MoveAside(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    std::string target = path + ".damaged-" + std::to_string(n);
    if (fs::exists(target, ec)) continue;
    fs::rename(path, target, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
      fs::rename(path + suffix, target + suffix, ec);
      ec.clear();
    }
    return target;
  }
  return {};
}

// SQLite creates its journal files with the store's own mode, so a store made 0600 here keeps
// every file of the save readable by the user only.
void CreatePrivately(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

bool TryOpen(const std::string& path, std::string& error) {
  PrefsState& s = S();
  CreatePrivately(path);
  s.backend = OpenSqlitePrefs(path, error);
  if (!s.backend) return false;
  ClearValues(s);
  TableLoader loader(s);
  if (!s.backend->LoadAll(loader, error)) {
    s.backend.reset();
    ClearValues(s);
    return false;
  }
  return true;
}

template <class T>
void Write(const std::string& key, const T& value) {
  PrefsState& s = S();
  auto it = s.values->table.find(std::string_view(key));
  if (it == s.values->table.end()) {
    it = s.values->table.try_emplace(s.values->keys.Copy(key), Entry{PrefValue(std::in_place_type<T>, value)}).first;
    ++s.liveKeys;
    s.orderKnown = false;
    MarkDirty(s, *it);
    return;
  }
  Entry& e = it->second;
  if (e.live) {
    // Writing what the key already holds changes nothing, so the next save need not carry it.
    if (const T* held = std::get_if<T>(&e.value); held && *held == value) return;
  } else {
    e.live = true;
    ++s.liveKeys;
  }
  e.value.template emplace<T>(value);
  MarkDirty(s, *it);
}

template <class T>
T Read(const std::string& key, T def) {
  const Entry* e = Find(key);
  if (!e) return def;
  if (const T* v = std::get_if<T>(&e->value)) return *v;
  return def;
}

}  // namespace

bool Prefs::Open(const std::string& path) {
  PrefsState& s = S();
  s = PrefsState{};
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) Paths::CreatePrivateDirectories(parent.string());

  std::string error;
  if (TryOpen(path, error)) {
    s.path = path;
    return true;
  }
  std::string aside = MoveAside(path);
  Log::Error("The saved data at '" + path + "' could not be read (" + error + "). " +
             (aside.empty() ? std::string("It could not be moved aside.") : "It was moved to '" + aside + "'.") +
             " Starting with default settings.");
  s.damageNotice = aside.empty()
                       ? "The saved game could not be read; a new game has started."
                       : "The saved game could not be read; it was kept as '" +
                             std::filesystem::path(aside).filename().string() + "' and a new game has started.";
  if (!aside.empty() && TryOpen(path, error)) {
    s.path = path;
    return true;
  }
  Log::Error("A new save file could not be created at '" + path + "' (" + error +
             "). Progress will not be kept after quitting.");
  OpenInMemory();
  return false;
}

const std::string& Prefs::DamageNotice() { return S().damageNotice; }

void Prefs::OpenInMemory() {
  PrefsState& s = S();
  s = PrefsState{};
  std::string error;
  s.backend = OpenSqlitePrefs(":memory:", error);
  s.path = ":memory:";
}

void Prefs::Close() { S() = PrefsState{}; }
bool Prefs::IsOpen() { return static_cast<bool>(S().backend); }
const std::string& Prefs::path() { return S().path; }

int Prefs::GetInt(const std::string& key, int def) { return Read<int>(key, def); }
float Prefs::GetFloat(const std::string& key, float def) { return Read<float>(key, def); }
std::string Prefs::GetString(const std::string& key, const std::string& def) { return Read<std::string>(key, def); }
void Prefs::SetInt(const std::string& key, int value) { Write(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Write(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { Write(key, value); }
bool Prefs::HasKey(const std::string& key) { return Find(key) != nullptr; }
int Prefs::KeyCount() { return static_cast<int>(S().liveKeys); }

void Prefs::DeleteKey(const std::string& key) {
  PrefsState& s = S();
  auto it = s.values->table.find(std::string_view(key));
  if (it == s.values->table.end() || !it->second.live) return;
  it->second.live = false;
  --s.liveKeys;
  MarkDirty(s, *it);
}

void Prefs::DeleteAll() {
  PrefsState& s = S();
  ClearValues(s);
  s.deleteAll = true;
}

namespace {

// Every node in key order, sorted again only after keys came or went.
const std::vector<Node*>& Ordered(PrefsState& s) {
  if (!s.orderKnown) {
    s.order.clear();
    s.order.reserve(s.values->table.size());
    for (Node& node : s.values->table) s.order.push_back(&node);
    std::sort(s.order.begin(), s.order.end(), [](const Node* a, const Node* b) { return a->first < b->first; });
    s.orderKnown = true;
  }
  return s.order;
}

void AddRow(PrefsChanges& changes, std::vector<Node*>& nodes, Node& node) {
  Entry& e = node.second;
  if (!e.live && !e.stored) return;  // made and deleted again since the last save
  PrefsRow row;
  row.key = node.first;
  row.changed = e.dirty;
  row.stored = e.stored;
  row.storedDigest = e.storedDigest;
  if (e.live) {
    row.value = &e.value;
    row.digest = e.dirty ? PrefsRowDigest(node.first, e.value) : e.storedDigest;
  }
  changes.rows.push_back(row);
  nodes.push_back(&node);
}

}  // namespace

namespace {

class NoRows final : public PrefsLoadSink {
 public:
  void Reserve(std::size_t) override {}
  void Row(std::string_view, PrefValue&&, std::uint64_t) override {}
};

// The store was found damaged where a load does not look (pages it keeps free for later rows): a
// save cannot go in, but what the game holds is whole. The damaged file is set aside, as a damaged
// store is at open, and everything is written to a new one in its place.
bool SaveAnew(PrefsState& s, const std::string& damage, PrefsChanges& changes, std::vector<Node*>& nodes) {
  s.backend.reset();
  const std::string aside = MoveAside(s.path);
  std::string error;
  if (!aside.empty()) CreatePrivately(s.path);
  s.backend = OpenSqlitePrefs(s.path, error);
  NoRows none;
  if (aside.empty() || !s.backend || !s.backend->LoadAll(none, error)) {
    Log::Error("The saved data at '" + s.path + "' is damaged (" + damage + ") and " +
               (aside.empty() ? std::string("could not be moved aside") : "no new file could be made (" + error + ")") +
               "; the changes are kept and will be saved with the next save.");
    return false;
  }
  changes = PrefsChanges{};
  changes.complete = true;
  nodes.clear();
  for (Node* node : Ordered(s)) {
    Entry& e = node->second;
    e.stored = false;
    if (!e.live) continue;
    PrefsRow row;
    row.key = node->first;
    row.value = &e.value;
    row.digest = PrefsRowDigest(node->first, e.value);
    row.changed = true;
    changes.rows.push_back(row);
    nodes.push_back(node);
  }
  if (!s.backend->Commit(changes, error)) {
    Log::Error("Saving failed (" + error + "); the changes are kept and will be saved with the next save.");
    return false;
  }
  Log::Error("The saved data at '" + s.path + "' was found damaged while saving (" + damage + "). It was moved to '" +
             aside + "' and everything was saved to a new file.");
  return true;
}

}  // namespace

bool Prefs::Save() {
  PrefsState& s = S();
  if (s.dirty.empty() && !s.deleteAll) return true;
  if (!s.backend) {
    Log::Error("The key-value store is not open; changes were not saved.");
    return false;
  }
  PrefsChanges changes;
  std::vector<Node*> nodes;  // of each row
  changes.deleteAll = s.deleteAll;
  changes.complete = !s.deleteAll && s.liveKeys >= kRewriteMinimum && s.dirty.size() * kRewriteShare > s.liveKeys;
  if (changes.complete) {
    changes.rows.reserve(s.values->table.size());
    nodes.reserve(s.values->table.size());
    for (Node* node : Ordered(s)) AddRow(changes, nodes, *node);
  } else {
    changes.rows.reserve(s.dirty.size());
    nodes.reserve(s.dirty.size());
    for (Node* node : s.dirty) AddRow(changes, nodes, *node);
  }
  std::string error;
  const bool nothingToWrite = changes.rows.empty() && !changes.deleteAll;  // keys made and deleted again
  if (!nothingToWrite && !s.backend->Commit(changes, error)) {
    const bool damaged = error.rfind("damaged: ", 0) == 0 && s.path != ":memory:";
    if (!damaged) {
      Log::Error("Saving failed (" + error + "); the changes are kept and will be saved with the next save.");
      return false;
    }
    if (!SaveAnew(s, error, changes, nodes)) return false;
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!changes.rows[i].changed || !changes.rows[i].value) continue;
    nodes[i]->second.stored = true;
    nodes[i]->second.storedDigest = changes.rows[i].digest;
  }
  for (Node* node : s.dirty) {
    node->second.dirty = false;
    if (node->second.live) continue;
    s.orderKnown = false;
    const std::string_view key = node->first;  // the node's own key goes with it
    s.values->table.erase(key);
  }
  s.dirty.clear();
  s.deleteAll = false;
  return true;
}

bool Prefs::HasUnsavedChanges() { return !S().dirty.empty() || S().deleteAll; }

}  // namespace Thornvale
