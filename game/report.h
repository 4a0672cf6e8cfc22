#pragma once
// The end state of a run as JSON (`thornvale --report FILE`): the contract the playtests check.
// Each subsystem adds its own member; keep a member's shape stable once a playtest reads it.
#include <string>

#include "platform/data/json.h"

namespace Thornvale {

class Engine;

JsonValue BuildReport(Engine& engine);
bool WriteReport(Engine& engine, const std::string& path, std::string& error);

}  // namespace Thornvale
