#include "platform/audio/audio_names.h"

#include <mutex>
#include <set>
#include <string>

namespace Thornvale::AudioNames {
namespace {
struct Pool {
  std::mutex mutex;
  std::set<std::string, std::less<>> names;  // nodes stay put, so views of them do too
};
// Never destroyed: log entries and clips that outlive static destruction still read their names.
Pool& ThePool() {
  static Pool* pool = new Pool();
  return *pool;
}
}  // namespace

std::string_view Intern(std::string_view name) {
  if (name.empty()) return {};
  Pool& pool = ThePool();
  const std::lock_guard lock(pool.mutex);
  auto it = pool.names.find(name);
  if (it == pool.names.end()) it = pool.names.emplace(name).first;
  return *it;
}

}  // namespace Thornvale::AudioNames
