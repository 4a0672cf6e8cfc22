#pragma once
// The command line of the thornvale binary.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/log.h"

namespace Thornvale {

struct Options {
  bool headless = false;
  bool gles = false;          // OpenGL ES 3.0 instead of desktop OpenGL 3.3
  int frames = -1;           // <0: until quit
  float fixedDt = -1;        // frame length in headless runs; <=0: 1/60 s
  std::string replay;        // scripted input to play
  std::string record;        // where to write live input
  std::string screenshot;    // save the picture after the last frame
  std::string report;        // write the end state as JSON
  bool drawLastOnly = false;  // windowed: draw only the last frame, as fast as headless
  std::string dataDir;       // overrides the user data folder
  std::string scene;         // scene to start in
  std::optional<unsigned long long> seed;
  std::optional<float> startHour;  // --time HH:MM, in hours (0 <= h < 24)
  std::optional<float> autosave;  // seconds of play between autosaves for this run; 0: none
  // Health, hunger and thirst the player starts with (trying survival without the wait).
  std::optional<std::vector<float>> vitals;
  // Items put into the inventory at the start, as "Name:count,Name:count" (trying things out).
  std::string give;
  LogLevel logLevel = LogLevel::Info;  // lowest level the terminal and the log file show
  std::optional<float> uiScale;        // sets (and remembers) the size of the HUD
  std::string plan;          // print the plan for the planning problem in this file, then quit
  bool planBench = false;    // with --plan: also measure plans per second
  std::string foliageInfo;   // print what this foliage file holds, then quit
  bool help = false;
  // The economy's clock moved by this many seconds (energy and reward waits without waiting).
  std::optional<long long> clockOffset;
  // House advertisements: the share of loads that find one, and seconds per load.
  std::optional<std::pair<float, float>> houseAds;
  bool offline = false;  // the device is taken as having no internet
};

// Returns false with `error` set for unknown options or bad values.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* UsageText();

}  // namespace Thornvale
