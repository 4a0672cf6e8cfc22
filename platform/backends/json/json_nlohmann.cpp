// Parsing and printing of JsonValue through nlohmann-json.
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/data/json.h"

namespace Thornvale {
namespace {

using njson = nlohmann::ordered_json;

// Builds the tree straight from the parser's events: no intermediate document, no recursion, so
// a hostile file can neither overflow the stack nor abort with an exception.
class TreeBuilder final : public nlohmann::json_sax<njson> {
 public:
  std::optional<JsonValue> root;
  std::string error;

  bool null() override { return Add(JsonValue()); }
  bool boolean(bool v) override { return Add(JsonValue(v)); }
  bool number_integer(number_integer_t v) override { return Add(JsonValue(static_cast<std::int64_t>(v))); }
  bool number_unsigned(number_unsigned_t v) override {
    // Beyond int64 a whole number is kept as the nearest double, not wrapped to a negative.
    if (v > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
      return Add(JsonValue(static_cast<double>(v)));
    return Add(JsonValue(static_cast<std::int64_t>(v)));
  }
  bool number_float(number_float_t v, const string_t&) override { return Add(JsonValue(static_cast<double>(v))); }
  bool string(string_t& v) override { return Add(JsonValue(std::move(v))); }
  bool binary(binary_t&) override { return Add(JsonValue()); }

  bool start_object(std::size_t) override { return Open(JsonValue::MakeObject()); }
  bool key(string_t& k) override {
    m_Keys.back() = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(JsonValue::MakeArray()); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // "[json.exception.parse_error.101] parse error at line 2, ..." reads as "parse error at ...".
    error = e.what();
    if (!error.empty() && error.front() == '[') {
      size_t close = error.find("] ");
      if (close != std::string::npos) error.erase(0, close + 2);
    }
    return false;
  }

 private:
  bool Add(JsonValue v) {
    if (m_Open.empty()) {
      root = std::move(v);
      return true;
    }
    JsonValue& parent = m_Open.back();
    if (parent.isArray())
      parent.push_back(std::move(v));
    else
      parent.Set(m_Keys.back(), std::move(v));
    return true;
  }
  bool Open(JsonValue container) {
    if (m_Open.size() >= JsonValue::kMaxDepth) {
      error = "the document nests deeper than " + std::to_string(JsonValue::kMaxDepth) + " levels";
      return false;
    }
    m_Open.push_back(std::move(container));
    m_Keys.emplace_back();
    return true;
  }
  bool Close() {
    JsonValue done = std::move(m_Open.back());
    m_Open.pop_back();
    m_Keys.pop_back();
    return Add(std::move(done));
  }

  std::vector<JsonValue> m_Open;
  std::vector<std::string> m_Keys;
};

njson ToN(const JsonValue& v, std::size_t depth) {
  if (depth > JsonValue::kMaxDepth) return nullptr;  // a tree built in code that deep is a bug; never recurse on
  switch (v.type()) {
    case JsonValue::Type::Null: return nullptr;
    case JsonValue::Type::Bool: return v.asBool();
    case JsonValue::Type::Number: {
      double d = v.asDouble();
      // 2^63 itself does not fit: the bound is exclusive.
      if (v.isInteger() && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return static_cast<std::int64_t>(d);
      return d;  // NaN and infinities print as null
    }
    case JsonValue::Type::String: return v.asString();
    case JsonValue::Type::Array: {
      njson a = njson::array();
      for (auto& e : v.items()) a.push_back(ToN(e, depth + 1));
      return a;
    }
    case JsonValue::Type::Object: {
      njson o = njson::object();
      for (auto& [k, e] : v.members()) o[k] = ToN(e, depth + 1);
      return o;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<JsonValue> JsonValue::Parse(std::string_view text, std::string& error) {
  if (JsonValue plain; ParsePlain(text, plain)) return plain;
  TreeBuilder builder;
  bool ok = false;
  try {
    ok = njson::sax_parse(text.begin(), text.end(), &builder, njson::input_format_t::json, /*strict=*/true,
                          /*ignore_comments=*/true);
  } catch (const std::exception& e) {
    // The parser reports through parse_error; anything else the library throws is a bad file too.
    builder.error = e.what();
  }
  if (!ok || !builder.root) {
    error = builder.error.empty() ? "the document is not valid JSON" : builder.error;
    return std::nullopt;
  }
  return std::move(builder.root);
}

std::string JsonValue::Dump(int indent) const {
  // Invalid UTF-8 in a string is replaced rather than thrown on: a report must always be written.
  return ToN(*this, 0).dump(indent, ' ', false, njson::error_handler_t::replace);
}

}  // namespace Thornvale
