/*
 * Keeps one process-wide map from name to holder. Claim tests the wanted name, draws counter names
 * until one is free, then records the owner; Release must get the string Claim returned, or the
 * entry stays.
 */
#include "stations/storage_names.h"

#include <map>

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/component.h"

namespace Thornvale {

namespace {
std::map<std::string, Ref<Component>>& Live() {
  static std::map<std::string, Ref<Component>> live;
  return live;
}

// For the prefix "Box", both "Box" and "Box(Clone)(Clone)" are defaults; "Box - 3" is not, as text
// remains.
bool IsDefaultName(const std::string& prefix, const std::string& name) {
  if (name.rfind(prefix, 0) != 0) return false;
  std::string rest = name.substr(prefix.size());
  while (rest.rfind("(Clone)", 0) == 0) rest = rest.substr(7);
  return rest.empty();
}
}  // namespace

bool StorageNames::InUse(const std::string& name, const Component* owner) {
  auto it = Live().find(name);
  if (it == Live().end()) return false;
  Component* holder = it->second.get();
  // An entry whose Ref reads null counts as free.
  return holder && holder != owner;
}

std::string StorageNames::Claim(const std::string& defaultName, const std::string& freshPrefix,
                                const std::string& wanted, Component* owner) {
  std::string name = wanted;
  if (!name.empty() && !IsDefaultName(defaultName, name) && InUse(name, owner)) {
    Log::Warning("Two storage objects were both named '" + name + "'; the second gets a name of its own.", owner);
    name.clear();
  }
  if (name.empty() || IsDefaultName(defaultName, name)) {
    do {
      int next = Prefs::GetInt(kCounterKey) + 1;
      // Stored before the name is tested, so a number that turns out taken is used up too.
      Prefs::SetInt(kCounterKey, next);
      name = freshPrefix + " - " + std::to_string(next);
    } while (InUse(name, owner));
  }
  Live()[name] = Ref<Component>(owner);
  return name;
}

void StorageNames::Release(const std::string& name, const Component* owner) {
  auto it = Live().find(name);
  // The owner test keeps a late Release from dropping a name since claimed by another component.
  if (it != Live().end() && (!it->second || it->second.get() == owner)) Live().erase(it);
}

}  // namespace Thornvale
