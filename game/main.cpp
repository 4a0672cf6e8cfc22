// thornvale: the game's binary.
#include <cstdio>
#include <string>
#include <vector>

#include "game/app.h"
#include "game/options.h"
#include "game/plan_command.h"
#include "game/startup_clock.h"

// Parse errors are handled before help, so "--help --bogus" answers 2 and not 0. A plan file is
// handled before RunGame and returns its own exit code, so no game starts for it.
int main(int argc, char** argv) {
  Thornvale::StartupClock::Begin();
  std::vector<std::string> args(argv + 1, argv + argc);
  Thornvale::Options options;
  std::string error;
  if (!Thornvale::ParseOptions(args, options, error)) {
    std::fprintf(stderr, "thornvale: %s\n\n%s", error.c_str(), Thornvale::UsageText());
    return 2;
  }
  if (options.help) {
    std::printf("%s", Thornvale::UsageText());
    return 0;
  }
  if (!options.plan.empty()) return Thornvale::RunPlanCommand(options);
  return Thornvale::RunGame(options);
}
