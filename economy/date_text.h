#pragma once
// Dates kept as text in the store. They are written in one round-trip form that reads the same on
// every device, whatever its language: UTC, ISO 8601 to the millisecond
// ("2026-12-24T23:45:10.250Z"). Earlier versions of the game wrote the device's local date
// format ("12/24/2026 11:45:10 PM", "24.12.2026 23:45:10", ...); those are still read, as local
// time, so a player's waiting times survive the update.
#include <optional>
#include <string>

#include "economy/wall_clock.h"

namespace Thornvale::DateText {

std::string Write(WallTime t);
// The round-trip form, or one of the older local forms; nothing for anything else.
std::optional<WallTime> Read(const std::string& text);
// A stored date: empty reads as `fallback`; text that is no date is reported once and reads as
// `fallback` too.
WallTime ReadStored(const std::string& key, WallTime fallback);

}  // namespace Thornvale::DateText
