#include "services/consent.h"

#include <algorithm>

#include "platform/prefs/prefs.h"

namespace Thornvale {

bool Consent::Given() { return Prefs::GetInt(kKey) == 1; }

void Consent::Set(bool given) {
  if (given != Given()) {
    if (given)
      Prefs::SetInt(kKey, 1);
    else
      Prefs::DeleteKey(kKey);
    Prefs::Save();
  }
  // Told even when the store had it already (the policy screen stores it first); the
  // listeners start or stop only once.
  // A listener may remove itself while being told.
  const std::vector<Entry> listeners = s_Listeners;
  for (const Entry& e : listeners)
    if (e.fn) e.fn(given);
}

int Consent::Listen(std::function<void(bool)> listener) {
  s_Listeners.push_back({s_NextId, std::move(listener)});
  return s_NextId++;
}

void Consent::Unlisten(int id) {
  std::erase_if(s_Listeners, [id](const Entry& e) { return e.id == id; });
}

}  // namespace Thornvale
