#pragma once
// Playtests: the real binary plays a recorded replay on a scene and writes its end state
// (`--report`), which the test then checks as a player would ("the inventory is closed again",
// "he carries Wood x5"). Each run also saves a screenshot of its last frame into the shots
// folder, named after the test, so the end states can be looked at (not in sanitizer builds:
// the GL driver's own allocations would read as leaks there).
#include <string>

#include "platform/data/json.h"

namespace Thornvale::Playtest {

struct Run {
  std::string replay;          // file in tests/replays/; empty: no input at all
  int frames = 120;
  std::string scene = "Gameplay";
  std::string dataDir;         // saves and the log; empty: a fresh folder removed afterwards
  std::string extra;           // further options for the binary
  bool screenshot = true;      // save the last frame as <shots>/<Suite>.<Test>[-n].png
  bool coldCache = false;      // a content cache of its own, empty: meshes and terrain are made again
};

struct Result {
  int exitCode = -1;
  std::string output;          // what the binary printed (stdout and stderr)
  JsonValue report;            // null when the binary wrote none
  std::string reportText;      // the report file as written, byte for byte
  std::string shot;            // the screenshot's path, empty when none was taken
};

// Plays `run` at a fixed 1/60 s frame and reads its report.
Result Play(const Run& run);

// A data folder shared by several runs of one test (save, quit, continue); removed at the end.
class DataDir {
 public:
  DataDir();
  ~DataDir();
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;
  const std::string& path() const { return m_Path; }

 private:
  std::string m_Path;
};

// Where the screenshots go (created on demand).
std::string ShotsDir();

// Counts the stacks named `name` over a report's array of slots ("inventory", "hotbar"...).
int CountOf(const JsonValue& slots, const std::string& name);
// Counts `name` in the inventory and the hotbar together.
int Carried(const JsonValue& report, const std::string& name);

}  // namespace Thornvale::Playtest
