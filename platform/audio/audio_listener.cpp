#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <vector>

namespace Thornvale {
namespace {
// Enabled listeners in the order they were enabled; the oldest is the one heard from.
std::vector<AudioListener*>& Enabled() {
  static std::vector<AudioListener*> listeners;
  return listeners;
}
}  // namespace

AudioListener* AudioListener::Current() { return Enabled().empty() ? nullptr : Enabled().front(); }

void AudioListener::OnEnable() { Enabled().push_back(this); }

void AudioListener::OnDisable() {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace Thornvale
