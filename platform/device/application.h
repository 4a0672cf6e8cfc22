#pragma once
// The running application: frame rate, quitting, web pages, the device it runs on.
#include <cstdint>
#include <string>

namespace Thornvale {

enum class NetworkReachability : std::uint8_t { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
 public:
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);  // <= 0: as fast as possible (or vsync)
  // Ends the run after the current frame.
  static void Quit();
  // Opens an http(s) address in the desktop's browser without a shell; anything else is refused
  // with an error. Headless runs only log it.
  static bool OpenURL(const std::string& url);
  static NetworkReachability internetReachability();
  static bool isMobilePlatform() { return false; }
  static const char* platformName() { return "Linux"; }
  static bool isHeadless() { return s_Headless; }
  static void SetHeadless(bool headless) { s_Headless = headless; }
  // Headless runs and tests never start a browser; this records what would have opened.
  static const std::string& lastOpenedURL() { return s_LastURL; }

 private:
  static inline bool s_Headless = true;
  static inline std::string s_LastURL;
};

class SystemInfo {
 public:
  static int systemMemorySize();  // megabytes
  static int processorCount();
  static std::string deviceModel();
  static std::string graphicsDeviceName();
  static void SetGraphicsDeviceName(std::string name) { s_Gpu = std::move(name); }

 private:
  static inline std::string s_Gpu = "Recording device";
};

class Handheld {
 public:
  // Desktop machines cannot vibrate; counted so tests can see the request.
  static void Vibrate() { ++s_Vibrations; }
  static int vibrationCount() { return s_Vibrations; }

 private:
  static inline int s_Vibrations = 0;
};

}  // namespace Thornvale
