/*
 * Turns the advertising settings in ads.json into an AdsSettings. LoadDefault loads the file and
 * passes its root to FromJson, which writes over the defaults already in the struct and puts
 * out-of-range numbers back to fixed ones. Problems are gathered as text and logged, and the
 * settings are returned either way, so the caller gets usable values.
 */
#include "services/ads_settings.h"

#include "platform/data/json.h"
#include "platform/device/paths.h"
#include "platform/log/log.h"

namespace Thornvale {

bool AdsSettings::FromJson(const JsonValue& root, AdsSettings& out, std::vector<std::string>& errors) {
  if (!root.isObject()) {
    errors.push_back("the advertising settings must be an object");
    return false;
  }
  // Each present value passes through its own fallback, so a key left out keeps what `out` held
  // before the call.
  out.ironSourceID = root["mediationAppKey"].asString(out.ironSourceID);
  out.Admob_OpenAppId = root["appOpenUnit"].asString(out.Admob_OpenAppId);
  out.Admob_BannerId = root["bannerUnit"].asString(out.Admob_BannerId);
  out.Admob_BigBannerId = root["bigBannerUnit"].asString(out.Admob_BigBannerId);
  out.testSuite = root["testSuite"].asBool(false);
  const JsonValue& house = root["houseAds"];
  out.fill = house["fill"].asFloat(out.fill);
  out.latency = house["latency"].asFloat(out.latency);
  out.videoSeconds = house["videoSeconds"].asFloat(out.videoSeconds);
  bool ok = true;
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. A fill
  // of 1.5 becomes 1 and the result false, yet the checks below still run.
  if (!(out.fill >= 0 && out.fill <= 1)) {
    errors.push_back("houseAds.fill must be between 0 and 1");
    out.fill = 1;
    ok = false;
  }
  if (!(out.latency >= 0 && out.latency <= 60)) {
    errors.push_back("houseAds.latency must be between 0 and 60 seconds");
    out.latency = 0.5f;
    ok = false;
  }
  if (!(out.videoSeconds > 0 && out.videoSeconds <= 120)) {
    errors.push_back("houseAds.videoSeconds must be between 0 and 120 seconds");
    out.videoSeconds = 5;
    ok = false;
  }
  return ok;
}

AdsSettings AdsSettings::LoadDefault() {
  AdsSettings settings;
  std::string error;
  const std::string path = Paths::DataAsset("ads.json");
  auto root = JsonValue::LoadFile(path, error, 1u << 16);
  std::vector<std::string> errors;
  if (!root)
    errors.push_back(error);
  else
    FromJson(*root, settings, errors);
  for (const std::string& e : errors) Log::Error(Paths::Abbreviated(path) + ": " + e);
  return settings;
}

}  // namespace Thornvale
