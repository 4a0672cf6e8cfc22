// thornvale_foliage_tool: writes the gameplay world's foliage file from the terrain the game
// generates, and says what it wrote.
//   thornvale_foliage_tool [--out FILE] [--seed N] [--trees N] [--grass N] [--quiet]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foliage/foliage_data_serializer.h"
#include "game/content/foliage_world.h"
#include "platform/log/log.h"

using namespace Thornvale;

namespace {

// Returns the exit code for a bad command line, so main() can return the call itself. 2 keeps it
// apart from 1, a file that could not be written.
int Usage(const char* error) {
  std::fprintf(stderr,
               "thornvale_foliage_tool: %s\nUsage: thornvale_foliage_tool [--out FILE] [--seed N] [--trees N] "
               "[--grass N] [--quiet]\n",
               error);
  return 2;
}

// Accepts text that is a decimal number to its very end, from 0 to max: "12x" stops at the x and
// fails. A number too large for strtoll() comes back as the largest long long, which is above both
// limits used here. out is written even on failure.
bool ParseCount(const char* text, long long max, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end && *end == '\0' && out >= 0 && out <= max;
}

}  // namespace

int main(int argc, char** argv) {
  Content::WorldSettings world;
  Content::FoliageWorldSettings settings;
  std::string out = FoliageDataSerializer::StreamingAssetsPath() + "/" + Content::kGameplayFoliageFile;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i on to the value, so the loop does not read it again as an option; null when the line
    // has ended.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    long long n = 0;
    if (a == "--out") {
      const char* v = next();
      if (!v) return Usage("--out needs a file");
      out = v;
    } else if (a == "--seed" || a == "--trees" || a == "--grass") {
      const char* v = next();
      // The limit of 20000000 fits an int, so the narrowing casts for trees and grass lose
      // nothing.
      if (!v || !ParseCount(v, a == "--seed" ? (1ll << 62) : 20000000, n)) return Usage(("bad value for " + a).c_str());
      if (a == "--seed") settings.seed = static_cast<std::uint64_t>(n);
      if (a == "--trees") settings.trees = static_cast<int>(n);
      if (a == "--grass") settings.grass = static_cast<int>(n);
    } else if (a == "--quiet") {
      quiet = true;
    } else {
      return Usage(("unknown option '" + a + "'").c_str());
    }
  }
  // Set before the work starts, so lesser log messages do not break up the progress line, which is
  // redrawn in place.
  Log::SetTerminalMinimumLevel(LogLevel::Warning);

  const auto start = std::chrono::steady_clock::now();
  int shown = -1;
  FoliageData data;
  const auto stats = Content::GenerateGameplayFoliage(world, settings, data, [&](float f) {
    const int percent = static_cast<int>(f * 100);
    // Prints once per ten percent: after 31, 37 is skipped (3 and 3) and 40 is shown. Since -1 /
    // 10 is 0, nothing is shown below 10.
    if (quiet || percent / 10 == shown / 10) return;
    shown = percent;
    std::fprintf(stderr, "\rthornvale_foliage_tool: placing foliage %3d%%", percent);
    if (percent >= 100) std::fprintf(stderr, "\n");
  });

  std::error_code ec;
  const auto folder = std::filesystem::path(out).parent_path();
  // A bare file name has no folder to make. With ec this does not throw; if the folder is missing,
  // the save below fails and reports it.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (!FoliageDataSerializer::SaveToPath(out, data)) {
    std::fprintf(stderr, "thornvale_foliage_tool: could not write %s\n", out.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "thornvale_foliage_tool: wrote %s (%ju bytes) in %.1f s: %d cells, %d subdivided cells, %d trees "
      "(type %d, in %d woods), %d grass (type %d)\n",
      out.c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(out, ec)), seconds, stats.cells,
      stats.subdividedCells, stats.trees, Content::GameplayFoliageTypes::kPine, stats.clusters, stats.grass,
      Content::GameplayFoliageTypes::kGrass);
  return 0;
}
