#pragma once
// Quality levels: "Low", "Medium", "High". A level sets shadows, draw distance, texture size
// limit and level-of-detail bias; vsync and the frame rate are separate.
#include <string>
#include <vector>

namespace Thornvale {

struct QualityLevel {
  std::string name;
  bool shadows = true;
  float shadowDistance = 60;
  int shadowResolution = 2048;
  float drawDistance = 1000;   // cameras see at most this far
  int masterTextureLimit = 0;  // textures are halved this many times at upload
  float lodBias = 1;
  int pixelLightCount = 8;
};

class QualitySettings {
 public:
  static const std::vector<QualityLevel>& levels();
  static std::vector<std::string> names();
  static int GetQualityLevel() { return s_Level; }
  // Out-of-range levels are clamped.
  static void SetQualityLevel(int level);
  static const QualityLevel& current();

  static bool shadows() { return current().shadows; }
  static float shadowDistance() { return current().shadowDistance; }
  static float drawDistance() { return current().drawDistance; }
  static int masterTextureLimit() { return current().masterTextureLimit; }
  static float lodBias() { return current().lodBias; }

  // 0: off, 1: every vertical blank, 2: every second.
  static int vSyncCount() { return s_VSync; }
  static void SetVSyncCount(int count);

 private:
  static inline int s_Level = 2;
  static inline int s_VSync = 1;
};

}  // namespace Thornvale
