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
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto doc = JsonValue::Parse(input, error);
  // What the quick reader takes, the full parser (made to read it by a leading comment) reads
  // as the same tree.
  if (JsonValue quick; JsonValue::ParsePlain(input, quick)) {
    auto full = JsonValue::Parse("/**/" + std::string(input), error);
    if (!full || !(*full == quick) || full->Dump() != quick.Dump()) std::abort();
  }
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
