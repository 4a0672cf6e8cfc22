/*
 * Answers whether the network can be reached and shows a panel while it cannot. Update asks at an
 * interval of real time and keeps the answer between checks; the question goes to an override if
 * one is set, otherwise to the system's routing table. A single checker is kept across scene
 * loads, and a later one destroys its own object in Awake.
 */
#include "services/internet_checker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/device/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "services/ads_manager.h"

namespace Thornvale {

namespace {
// The device's own answer, read without allocating (the check runs during play): online when
// the routing table has a route through anything but the loopback interface.
bool DeviceReachable() {
  const int fd = ::open("/proc/net/route", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Application::internetReachability() != NetworkReachability::NotReachable;
  char buf[4096];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  if (n <= 0) return false;
  const char* end = buf + n;
  const char* line = static_cast<const char*>(std::memchr(buf, '\n', static_cast<size_t>(n)));  // the header
  // Stepping past the newline lands on the next line's first character; a table holding only the
  // header ends here and gives false.
  while (line && ++line < end) {
    if (!(end - line >= 2 && line[0] == 'l' && line[1] == 'o') && *line != '\n') return true;
    line = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
  }
  return false;
}
}  // namespace

bool Reachability::Reachable() {
  if (s_Override) return *s_Override;
  return DeviceReachable();
}

void InternetChecker::Awake() {
  if (s_Instance && s_Instance.get() != this) {
    scene()->Destroy(gameObject());
    return;
  }
  s_Instance = this;
  scene()->DontDestroyOnLoad(gameObject());
}

void InternetChecker::OnDestroy() {
  // A duplicate destroyed by Awake also comes through here and must not clear the survivor's
  // reference.
  if (s_Instance.get() == this) s_Instance = nullptr;
}

void InternetChecker::Update() {
  const float now = Time::realtimeSinceStartup();
  if (now >= m_NextCheck) {
    // Counted from now, so a long stall is followed by one check, not a burst.
    m_NextCheck = now + checkInterval;
    m_Reachable = Reachability::Reachable();
  }
  const AdsManager* ads = AdsManager::instance();
  const bool show = !m_Reachable && (!onlyWhileAdvertising || (ads && ads->started()));
  if (internetPanel && internetPanel->activeSelf() != show) internetPanel->SetActive(show);
}

}  // namespace Thornvale
