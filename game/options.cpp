#include "game/options.h"

#include <cerrno>
#include <cstdlib>

#include "platform/ui/canvas.h"

namespace Thornvale {

const char* UsageText() {
  return "Usage: thornvale [options]\n"
         "  --headless          run without a window or sound card\n"
         "  --frames N          stop after N frames\n"
         "  --fixed-dt S        length of every frame in seconds (headless runs; default 1/60)\n"
         "  --replay FILE       play recorded input from FILE\n"
         "  --record FILE       record live input to FILE\n"
         "  --screenshot FILE   save what the world camera saw after the last frame (PNG)\n"
         "  --draw-last-only    with a window and --frames: play the frames unpaced and draw only the\n"
         "                      last one (quick end-state screenshots)\n"
         "  --report FILE       write the end state (player, vitals, inventory, open screen...) as JSON\n"
         "  --data-dir DIR      keep saves and the log in DIR instead of the user data folder\n"
         "  --scene NAME        start in the scene NAME\n"
         "  --seed N            seed of the game's random numbers\n"
         "  --log-level L       lowest level shown and written: debug, info (default), warning, error\n"
         "  --ui-scale S        size of the interface, 0.75 to 1.25 (default 1); remembered\n"
         "  --help              show this text\n";
}

namespace {
bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  return errno == 0 && end && *end == '\0';
}
}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& dest) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      dest = args[++i];
      return true;
    };
    std::string v;
    double n = 0;
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseNumber(v, n) || n < 0 || n != static_cast<int>(n)) {
        error = "--frames needs a whole number of frames, not '" + v + "'";
        return false;
      }
      out.frames = static_cast<int>(n);
    } else if (a == "--fixed-dt") {
      if (!value(v)) return false;
      if (!ParseNumber(v, n) || n <= 0 || n > 1) {
        error = "--fixed-dt needs seconds between 0 and 1, not '" + v + "'";
        return false;
      }
      out.fixedDt = static_cast<float>(n);
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!ParseNumber(v, n) || n < 0) {
        error = "--seed needs a whole number, not '" + v + "'";
        return false;
      }
      out.seed = static_cast<unsigned long long>(n);
    } else if (a == "--log-level") {
      if (!value(v)) return false;
      if (!ParseLogLevel(v, out.logLevel)) {
        error = "--log-level needs debug, info, warning or error, not '" + v + "'";
        return false;
      }
    } else if (a == "--ui-scale") {
      if (!value(v)) return false;
      if (!ParseNumber(v, n) || n < Canvas::kMinUIScale || n > Canvas::kMaxUIScale) {
        error = "--ui-scale needs a size between 0.75 and 1.25, not '" + v + "'";
        return false;
      }
      out.uiScale = static_cast<float>(n);
    } else if (a == "--replay") {
      if (!value(out.replay)) return false;
    } else if (a == "--record") {
      if (!value(out.record)) return false;
    } else if (a == "--screenshot") {
      if (!value(out.screenshot)) return false;
    } else if (a == "--draw-last-only") {
      out.drawLastOnly = true;
    } else if (a == "--report") {
      if (!value(out.report)) return false;
    } else if (a == "--data-dir") {
      if (!value(out.dataDir)) return false;
    } else if (a == "--scene") {
      if (!value(out.scene)) return false;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  if (out.drawLastOnly && (out.headless || out.frames < 0)) {
    error = "--draw-last-only needs a window and --frames";
    return false;
  }
  return true;
}

}  // namespace Thornvale
