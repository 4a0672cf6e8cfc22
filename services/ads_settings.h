#pragma once
// The advertising settings: the services' application key and unit identifiers, which build is
// allowed the mediation service's test suite, and how the desktop's house advertisements behave.
// They come from a settings file (assets/data/ads.json), never from code.
#include <string>
#include <vector>

namespace Thornvale {

class JsonValue;

struct AdsSettings {
  std::string ironSourceID;       // application key of the mediation service
  std::string Admob_OpenAppId;    // app-open advertisement unit
  std::string Admob_BannerId;     // banner unit
  std::string Admob_BigBannerId;  // unit of the big banner
  // The mediation service's integration test suite is for developer builds only.
  bool testSuite = false;
  // House advertisements (the desktop's stand-in): the share of requests that find an
  // advertisement, the seconds a load takes, and how long a video plays.
  float fill = 1;
  float latency = 0.5f;
  float videoSeconds = 5;

  static bool FromJson(const JsonValue& root, AdsSettings& out, std::vector<std::string>& errors);
  // assets/data/ads.json; the defaults above (with the errors logged) when it is missing or broken.
  static AdsSettings LoadDefault();
};

}  // namespace Thornvale
