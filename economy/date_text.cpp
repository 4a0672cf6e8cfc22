/*
 * Converts between points in time and the text kept in Prefs. Writing knows one form, UTC with
 * milliseconds, while reading tries that form first and the older local ones after it. The two
 * readers only split the text into numbers and choose between UTC and local time; FromUtc and
 * FromLocal check the ranges and build the time. A failure travels up as an empty optional until
 * ReadStored turns it into the caller's fallback.
 */
#include "economy/date_text.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

namespace Thornvale::DateText {
namespace {

using std::chrono::milliseconds;

struct Fields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
};

// The year floor also turns away two-digit years: "24.12.26 10:00" gives year 26 and is refused.
// Second 60 passes because UTC allows leap seconds.
bool Valid(const Fields& f) {
  return f.year >= 1970 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= 31 &&
         f.hour >= 0 && f.hour <= 23 && f.minute >= 0 && f.minute <= 59 && f.second >= 0 && f.second <= 60;
}

std::tm ToTm(const Fields& f) {
  std::tm tm{};
  tm.tm_year = f.year - 1900;
  tm.tm_mon = f.month - 1;
  tm.tm_mday = f.day;
  tm.tm_hour = f.hour;
  tm.tm_min = f.minute;
  tm.tm_sec = f.second;
  // Minus one lets mktime work out whether daylight saving applies on that date; a fixed 0 would
  // read summer times as standard time.
  tm.tm_isdst = -1;
  return tm;
}

// The offset is what the text's zone is ahead of UTC, so it is subtracted: 00:45 at +01:00 becomes
// 23:45 UTC of the day before.
std::optional<WallTime> FromUtc(const Fields& f, int offsetMinutes) {
  if (!Valid(f)) return std::nullopt;
  std::tm tm = ToTm(f);
  const std::time_t t = timegm(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(t) + milliseconds(f.millis) - std::chrono::minutes(offsetMinutes);
}

std::optional<WallTime> FromLocal(const Fields& f) {
  if (!Valid(f)) return std::nullopt;
  std::tm tm = ToTm(f);
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(t) + milliseconds(f.millis);
}

// "2026-12-24T23:45:10.250Z", "...+01:00", or without a zone (local time).
std::optional<WallTime> ReadRoundTrip(const std::string& s) {
  Fields f;
  int used = 0;
  // The widths in the format are only upper limits, so "2026-1-2T3:4:5" would fill all six fields
  // too; demanding 19 characters read keeps such short forms out.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second,
                  &used) != 6 || used != 19)
    return std::nullopt;
  size_t i = static_cast<size_t>(used);
  if (i < s.size() && s[i] == '.') {
    // Any number of fraction digits; the first three are the milliseconds.
    int digits = 0, value = 0;
    for (++i; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, ++digits)
      if (digits < 3) value = value * 10 + (s[i] - '0');
    if (digits == 0) return std::nullopt;
    // Scales short fractions up to milliseconds: ".25" leaves value 25 after two digits and
    // becomes 250, while ".1234567" stopped at 123 and needs no scaling.
    for (int d = digits; d < 3; ++d) value *= 10;
    f.millis = value;
  }
  if (i == s.size()) return FromLocal(f);
  if (s[i] == 'Z' && i + 1 == s.size()) return FromUtc(f, 0);
  int oh = 0, om = 0, tail = 0;
  // A tail of 5 means hours and minutes had two digits each, so "+1:00" is refused, and the size
  // test refuses anything after the zone.
  if ((s[i] == '+' || s[i] == '-') && std::sscanf(s.c_str() + i + 1, "%2d:%2d%n", &oh, &om, &tail) == 2 &&
      i + 1 + static_cast<size_t>(tail) == s.size() && tail == 5 && oh <= 14 && om <= 59) {
    const int offset = (oh * 60 + om) * (s[i] == '-' ? -1 : 1);
    return FromUtc(f, offset);
  }
  return std::nullopt;
}

// The forms the device cultures wrote before, read as local time.
std::optional<WallTime> ReadOldLocal(const std::string& s) {
  int a = 0, b = 0, c = 0, h = 0, m = 0, sec = 0, used = 0;
  char sep1 = 0, sep2 = 0;
  if (std::sscanf(s.c_str(), "%d%c%d%c%d %d:%d%n", &a, &sep1, &b, &sep2, &c, &h, &m, &used) != 7 || sep1 != sep2)
    return std::nullopt;
  std::string rest = s.substr(static_cast<size_t>(used));
  int more = 0;
  // Seconds are optional. Without them sec stays 0 and rest still holds whatever followed the
  // minutes.
  if (std::sscanf(rest.c_str(), ":%d%n", &sec, &more) == 1) rest = rest.substr(static_cast<size_t>(more));
  // An AM / PM marker after the time (the US form).
  size_t k = rest.find_first_not_of(' ');
  std::string marker = k == std::string::npos ? std::string() : rest.substr(k);
  for (char& ch : marker) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const bool am = marker == "AM", pm = marker == "PM";
  if (!marker.empty() && !am && !pm) return std::nullopt;
  if (am || pm) {
    if (h < 1 || h > 12) return std::nullopt;
    // The remainder makes 12 the zero hour of its half day: 12 AM gives 0, 12 PM gives 12 and 11
    // PM gives 23.
    h = h % 12 + (pm ? 12 : 0);
  }
  Fields f;
  f.hour = h;
  f.minute = m;
  f.second = sec;
  if (a >= 1000) {  // year first: "2026/12/24", "2026-12-24"
    if (sep1 != '/' && sep1 != '-') return std::nullopt;
    f.year = a, f.month = b, f.day = c;
  } else if (sep1 == '.' || sep1 == '-') {  // "24.12.2026", "24-12-2026"
    f.day = a, f.month = b, f.year = c;
  } else if (sep1 == '/') {
    // The US form carries AM / PM and puts the month first; other slash forms put the day first,
    // unless the numbers allow only one reading.
    const bool monthFirst = (am || pm || b > 12) && a <= 12;
    f.year = c;
    // "12/24/2026" is month first because 24 cannot be a month; "03/04/2026" without a marker is 3
    // April, with PM it is March 4.
    f.month = monthFirst ? a : b;
    f.day = monthFirst ? b : a;
  } else {
    return std::nullopt;
  }
  return FromLocal(f);
}

}  // namespace

std::string Write(WallTime t) {
  const auto ms = std::chrono::duration_cast<milliseconds>(t.time_since_epoch()).count();
  long long secs = ms / 1000, rem = ms % 1000;
  // Division rounds toward zero, so a time before 1970 leaves a negative remainder: -250 ms
  // becomes second -1 plus 750 ms.
  if (rem < 0) rem += 1000, --secs;
  const std::time_t tt = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(rem));
  return buf;
}

std::optional<WallTime> Read(const std::string& text) {
  if (text.size() > 64) return std::nullopt;
  if (auto t = ReadRoundTrip(text)) return t;
  return ReadOldLocal(text);
}

WallTime ReadStored(const std::string& key, WallTime fallback) {
  const std::string text = Prefs::GetString(key);
  if (text.empty()) return fallback;
  if (auto t = Read(text)) return *t;
  Log::Warning("The stored date under \"" + key + "\" is not a date ('" + text + "'); counting from now.");
  return fallback;
}

}  // namespace Thornvale::DateText
