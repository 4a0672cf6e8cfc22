// Any bytes as a JSON document: the reader answers with a tree or an error, never a crash, and
// what it accepts prints to text that reads back as the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/data/json.h"

using Thornvale::JsonValue;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto doc = JsonValue::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!doc) {
    if (error.empty()) std::abort();  // a refusal must say why
    return 0;
  }
  // Reading the tree the way loaders do must be safe for every value.
  const JsonValue& root = *doc;
  for (const JsonValue* v : {&root, &root[std::size_t{0}], &root["events"]}) {
    (void)v->asInt();
    (void)v->asFloat();
    (void)v->asString("");
    for (const auto& m : v->members()) (void)m.second.asInt(-1);
  }
  std::string text = doc->Dump();
  auto again = JsonValue::Parse(text, error);
  if (!again || !(*again == *doc)) std::abort();
  return 0;
}
