/*
 * Turns the command line into an Options struct and holds the help text. ParseOptions walks the
 * arguments once from left to right, matching each against a chain of names; an option with a
 * value takes the next argument, and numbers are range-checked before they are stored. The first
 * bad argument stops the walk with a message in error. Rules that concern two options are checked
 * after the walk, so their order on the command line does not matter. ParseNumber and ParseSeed do
 * the strict number reading.
 */
#include "game/options.h"

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/ui/canvas.h"

namespace Thornvale {

// One string literal joined from the lines, so the pointer stays valid for the whole run. Ranges
// such as 0.75 to 1.25 are typed out here and in the error messages, so a changed limit has to be
// changed in those places too.
const char* UsageText() {
  return "Usage: thornvale [options]\n"
         "  --headless          run without a window or sound card\n"
         "  --gles              draw with OpenGL ES 3.0, the phones' API (the default is desktop\n"
         "                      OpenGL 3.3, and ES 3.0 when that cannot be had)\n"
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
         "  --time HH:MM        start the world at this time of day (24-hour clock)\n"
         "  --seed N            seed of the game's random numbers\n"
         "  --autosave S        save every S seconds of play (0: only on quit and focus loss;\n"
         "                      default: the stored setting, 120)\n"
         "  --vitals H,F,W      start with health H, hunger F and thirst W (0-100)\n"
         "  --give ITEMS        start with these items in the inventory, as Name:count,Name:count\n"
         "                      (Hotbar/Name:count puts them in the hotbar)\n"
         "  --log-level L       lowest level shown and written: debug, info (default), warning, error\n"
         "  --ui-scale S        size of the HUD (bars, messages, hotbar), 0.75 to 1.25 (default 1); remembered\n"
         "  --plan FILE         print what a creature's brain queues for the planning problem in FILE\n"
         "                      (one JSON line), then quit\n"
         "  --plan-bench        with --plan: also print plans per second\n"
         "  --foliage-info FILE print what the foliage file FILE holds (one JSON line), then quit\n"
         "  --clock-offset S    move the calendar clock of energy and rewards by S seconds\n"
         "  --house-ads F,L     house advertisements: fill F (0-1) and L seconds per load\n"
         "  --offline           take the device as having no internet\n"
         "  --help              show this text\n";
}

namespace {
// NaN and infinities are not numbers here: every comparison below would let NaN through.
bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  // The whole text must be used up, so "12x" fails although strtod reads 12 from it. errno is
  // cleared before the call because strtod leaves it alone on success; "1e999" overflows and is
  // caught by it.
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Digits only, up to the largest 64-bit value: a seed is an exact number, never rounded.
bool ParseSeed(const std::string& text, unsigned long long& out) {
  // strtoull alone would take a minus sign and wrap "-1" to the largest value, and would skip
  // leading spaces; the digit test shuts both out. One above the largest value,
  // 18446744073709551616, passes here and is refused through errno.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}
}  // namespace

// Fields are written as the arguments are read, so after a false return out may hold part of the
// command line. An option given twice keeps the last value.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the current one and moves i past it, so the loop does not read it
    // as an option. Its form is not looked at: in "--report --headless" the file name becomes
    // "--headless". The reference a still names the option itself, which the messages need.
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
    } else if (a == "--gles") {
      out.gles = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      // The upper limit is tested on the double, because casting a value outside int's range is
      // undefined. "1e3" passes as 1000 and "2.5" fails the trunc test. A negative is refused,
      // since a negative frames field means run until quit.
      if (!ParseNumber(v, n) || n < 0 || n > std::numeric_limits<int>::max() || n != std::trunc(n)) {
        error = "--frames needs a whole number of frames, not '" + v + "'";
        return false;
      }
      out.frames = static_cast<int>(n);
    } else if (a == "--fixed-dt") {
      if (!value(v)) return false;
      // A tiny value such as 1e-60 is above 0 as a double but becomes 0 as a float, and the field
      // takes 0 or less as the default length; the last test refuses it.
      if (!ParseNumber(v, n) || n <= 0 || n > 1 || static_cast<float>(n) <= 0) {
        error = "--fixed-dt needs seconds between 0 and 1, not '" + v + "'";
        return false;
      }
      out.fixedDt = static_cast<float>(n);
    } else if (a == "--seed") {
      if (!value(v)) return false;
      unsigned long long seed = 0;
      if (!ParseSeed(v, seed)) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + v + "'";
        return false;
      }
      out.seed = seed;
    } else if (a == "--time") {
      if (!value(v)) return false;
      int hours = -1, minutes = -1;
      char tail = 0;
      // The %c catches text after the minutes: "12:30x" fills three fields and fails the test for
      // exactly two. One-digit parts pass, so "7:5" is 07:05.
      if (std::sscanf(v.c_str(), "%2d:%2d%c", &hours, &minutes, &tail) != 2 || hours < 0 || hours > 23 || minutes < 0 ||
          minutes > 59) {
        error = "--time needs a time of day as HH:MM (00:00 to 23:59), not '" + v + "'";
        return false;
      }
      // 13:45 becomes 13 + 45 / 60 = 13.75 hours.
      out.startHour = static_cast<float>(hours) + static_cast<float>(minutes) / 60.f;
    } else if (a == "--autosave") {
      if (!value(v)) return false;
      // 0 is a real setting and stays distinct from an option not given, because the field is an
      // optional.
      if (!ParseNumber(v, n) || n < 0 || n > 1e6) {
        error = "--autosave needs seconds (0 or more), not '" + v + "'";
        return false;
      }
      out.autosave = static_cast<float>(n);
    } else if (a == "--give") {
      // The item list is stored as typed; its names and counts are not checked here.
      if (!value(out.give)) return false;
    } else if (a == "--vitals") {
      if (!value(v)) return false;
      std::vector<float> parts;
      size_t start = 0;
      bool ok = true;
      // Lets start equal the size so that a trailing comma yields an empty last part: "80,50,"
      // gives a third part "" that ParseNumber refuses, while "80,50,20" gives 80, 50 and 20. A
      // failed part is still pushed, but ok ends the loop and the list is dropped.
      while (ok && start <= v.size()) {
        size_t comma = v.find(',', start);
        std::string part = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        ok = ParseNumber(part, n) && n >= 0 && n <= 100;
        parts.push_back(static_cast<float>(n));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      if (!ok || parts.size() != 3) {
        error = "--vitals needs health, hunger and thirst from 0 to 100 as H,F,W, not '" + v + "'";
        return false;
      }
      out.vitals = parts;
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
    } else if (a == "--plan") {
      if (!value(out.plan)) return false;
    } else if (a == "--plan-bench") {
      out.planBench = true;
    } else if (a == "--foliage-info") {
      if (!value(out.foliageInfo)) return false;
    } else if (a == "--clock-offset") {
      if (!value(v)) return false;
      // 1e9 seconds is about 31.7 years, and whole numbers of that size are exact in a double, so
      // the cast loses nothing.
      if (!ParseNumber(v, n) || std::fabs(n) > 1e9 || n != std::trunc(n)) {
        error = "--clock-offset needs whole seconds (up to about 30 years either way), not '" + v + "'";
        return false;
      }
      out.clockOffset = static_cast<long long>(n);
    } else if (a == "--house-ads") {
      if (!value(v)) return false;
      const size_t comma = v.find(',');
      double fill = 0, latency = 0;
      // Splits at the first comma: "0.5,2" gives fill 0.5 and latency 2. A second comma lands in
      // the latency text and makes ParseNumber fail.
      if (comma == std::string::npos || !ParseNumber(v.substr(0, comma), fill) ||
          !ParseNumber(v.substr(comma + 1), latency) || fill < 0 || fill > 1 || latency < 0 || latency > 60) {
        error = "--house-ads needs a fill from 0 to 1 and a latency of 0 to 60 seconds as F,L, not '" + v + "'";
        return false;
      }
      out.houseAds = std::make_pair(static_cast<float>(fill), static_cast<float>(latency));
    } else if (a == "--offline") {
      out.offline = true;
    } else if (a == "--scene") {
      if (!value(out.scene)) return false;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  // Refused now rather than after the whole session has played.
  if (out.headless && !out.screenshot.empty()) {
    error = "--screenshot needs the GL renderer, so it cannot be used with --headless "
            "(SDL_VIDEODRIVER=offscreen draws without a display)";
    return false;
  }
  if (out.planBench && out.plan.empty()) {
    error = "--plan-bench needs --plan FILE";
    return false;
  }
  // frames below 0 means no count was given, and then there is no known last frame to draw.
  if (out.drawLastOnly && (out.headless || out.frames < 0)) {
    error = "--draw-last-only needs a window and --frames";
    return false;
  }
  return true;
}

}  // namespace Thornvale
