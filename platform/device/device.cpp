/*
 * Holds the process-wide screen, quality and application settings and answers questions about the
 * machine. The state lives in static members, so setters validate or clamp a value, store it, and
 * then pass it to the display backend if one is set. Without a backend the stored values are the
 * answer. Frame rate and quitting are forwarded to the engine, and machine facts are read from the
 * system at each call.
 */
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "platform/device/application.h"
#include "platform/device/quality.h"
#include "platform/device/screen.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace Thornvale {

// ---- Screen ----

void Screen::SetResolution(int width, int height, bool fullScreen) {
  // A refused size returns before anything is stored, so the old size and full-screen flag stay
  // together.
  if (width < 1 || height < 1) {
    Log::Error("Screen resolution must be at least 1x1");
    return;
  }
  s_Width = width;
  s_Height = height;
  s_FullScreen = fullScreen;
  if (s_Backend) s_Backend->ApplyResolution(width, height, fullScreen);
}

Resolution Screen::currentResolution() {
  // In full screen the desktop's mode is reported, not the stored size, which may differ from it.
  if (s_Backend && s_FullScreen) return s_Backend->DesktopResolution();
  return {s_Width, s_Height, 60};
}

std::vector<Resolution> Screen::resolutions() {
  if (s_Backend) return s_Backend->ListResolutions();
  return {{1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}};
}

// Only records the size and never calls the backend, so a resize reported by the window does not
// trigger another one.
void Screen::NotifySize(int width, int height) {
  if (width > 0 && height > 0) {
    s_Width = width;
    s_Height = height;
  }
}

// ---- Quality ----

const std::vector<QualityLevel>& QualitySettings::levels() {
  static const std::vector<QualityLevel> kLevels = {
      {"Low", false, 0, 1024, 250, 2, 0.5f, 2},
      {"Medium", true, 40, 1024, 500, 1, 0.75f, 4},
      {"High", true, 80, 2048, 1000, 0, 1.0f, 8},
  };
  return kLevels;
}

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (auto& l : levels()) out.push_back(l.name);
  return out;
}

void QualitySettings::SetQualityLevel(int level) {
  // With three levels, 7 becomes 2 and -1 becomes 0. current() indexes the table unchecked and
  // relies on this.
  s_Level = std::clamp(level, 0, static_cast<int>(levels().size()) - 1);
}

const QualityLevel& QualitySettings::current() { return levels()[s_Level]; }

void QualitySettings::SetVSyncCount(int count) {
  s_VSync = std::clamp(count, 0, 2);
  if (auto* b = Screen::backend()) b->ApplyVSync(s_VSync);
}

// ---- Application ----

int Application::targetFrameRate() { return Engine::targetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { Engine::SetTargetFrameRate(fps); }

void Application::Quit() {
  if (Engine* e = Engine::Instance()) e->RequestQuit();
}

bool OpenURLOnDesktop(const std::string& url);  // backends/sdl

bool Application::OpenURL(const std::string& url) {
  // Only web addresses: a file path or another scheme could start a program on the machine.
  bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise be negative
  // and count as control characters.
  bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x21 || c == 0x7f || c == '"' || c == '\'' || c == '\\';
  });
  if (!web || !clean) {
    Log::Error("Refused to open the address: " + url);
    return false;
  }
  // Recorded before the headless branch, so both kinds of run update it; a refused address leaves
  // the previous one.
  s_LastURL = url;
  if (s_Headless) {
    Log::Info("Would open " + url);
    return true;
  }
  return OpenURLOnDesktop(url);
}

NetworkReachability Application::internetReachability() {
  // A desktop is taken as online when it has any non-loopback route.
  std::ifstream routes("/proc/net/route");
  std::string line;
  // The first row holds column titles and is dropped. If the file cannot be opened, the loop reads
  // nothing and the result is NotReachable.
  std::getline(routes, line);
  while (std::getline(routes, line))
    if (line.rfind("lo", 0) != 0 && !line.empty()) return NetworkReachability::ReachableViaLocalAreaNetwork;
  return NetworkReachability::NotReachable;
}

// ---- SystemInfo ----

int SystemInfo::systemMemorySize() {
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Widened before multiplying so a 32-bit long cannot overflow: 4194304 pages of 4096 bytes give
  // 16384 megabytes.
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

// hardware_concurrency() may return 0 when the count is unknown, hence the minimum of 1.
int SystemInfo::processorCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

std::string SystemInfo::deviceModel() {
  std::ifstream f("/sys/devices/virtual/dmi/id/product_name");
  std::string name;
  if (std::getline(f, name) && !name.empty()) return name;
  return "PC";
}

std::string SystemInfo::graphicsDeviceName() { return s_Gpu; }

}  // namespace Thornvale
