#pragma once
// The screen the game draws to: size, resolution, full screen, vsync. Headless runs keep the
// values they are given (1280x720 by default); a window applies them.
#include <vector>

namespace Thornvale {

struct Resolution {
  int width = 0, height = 0, refreshRate = 60;
  bool operator==(const Resolution&) const = default;
};

// What a window does for the screen; the headless screen has none.
class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  virtual void ApplyResolution(int width, int height, bool fullScreen) = 0;
  virtual void ApplyVSync(int count) = 0;
  virtual std::vector<Resolution> ListResolutions() const = 0;
  virtual Resolution DesktopResolution() const = 0;
};

class Screen {
 public:
  static int width() { return s_Width; }
  static int height() { return s_Height; }
  static bool fullScreen() { return s_FullScreen; }
  static void SetFullScreen(bool on) { SetResolution(s_Width, s_Height, on); }
  // Sizes below 1 are refused.
  static void SetResolution(int width, int height, bool fullScreen);
  static Resolution currentResolution();
  static std::vector<Resolution> resolutions();
  static float dpi() { return s_Dpi; }
  // Seconds of no input before a phone dims (-1: never); kept for the settings, unused on desktop.
  static int sleepTimeout() { return s_SleepTimeout; }
  static void SetSleepTimeout(int seconds) { s_SleepTimeout = seconds; }

  // Called by the window when the drawable size changes (user resize, full screen).
  static void NotifySize(int width, int height);
  static void SetBackend(DisplayBackend* backend) { s_Backend = backend; }
  static DisplayBackend* backend() { return s_Backend; }

 private:
  static inline int s_Width = 1280, s_Height = 720;
  static inline bool s_FullScreen = false;
  static inline float s_Dpi = 96;
  static inline int s_SleepTimeout = -1;
  static inline DisplayBackend* s_Backend = nullptr;
};

}  // namespace Thornvale
