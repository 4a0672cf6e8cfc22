// Parsing and printing of JsonValue through nlohmann-json.
#include <nlohmann/json.hpp>

#include "platform/data/json.h"

namespace Thornvale {
namespace {

using njson = nlohmann::ordered_json;

JsonValue FromN(const njson& j) {
  switch (j.type()) {
    case njson::value_t::null: return {};
    case njson::value_t::boolean: return JsonValue(j.get<bool>());
    case njson::value_t::number_integer: return JsonValue(j.get<std::int64_t>());
    case njson::value_t::number_unsigned: return JsonValue(static_cast<std::int64_t>(j.get<std::uint64_t>()));
    case njson::value_t::number_float: return JsonValue(j.get<double>());
    case njson::value_t::string: return JsonValue(j.get<std::string>());
    case njson::value_t::array: {
      JsonValue a = JsonValue::MakeArray();
      for (auto& e : j) a.push_back(FromN(e));
      return a;
    }
    case njson::value_t::object: {
      JsonValue o = JsonValue::MakeObject();
      for (auto it = j.begin(); it != j.end(); ++it) o.Set(it.key(), FromN(it.value()));
      return o;
    }
    default: return {};
  }
}

njson ToN(const JsonValue& v) {
  switch (v.type()) {
    case JsonValue::Type::Null: return nullptr;
    case JsonValue::Type::Bool: return v.asBool();
    case JsonValue::Type::Number:
      if (v.isInteger()) return static_cast<std::int64_t>(v.asDouble());
      return v.asDouble();
    case JsonValue::Type::String: return v.asString();
    case JsonValue::Type::Array: {
      njson a = njson::array();
      for (auto& e : v.items()) a.push_back(ToN(e));
      return a;
    }
    case JsonValue::Type::Object: {
      njson o = njson::object();
      for (auto& [k, e] : v.members()) o[k] = ToN(e);
      return o;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<JsonValue> JsonValue::Parse(std::string_view text, std::string& error) {
  try {
    return FromN(njson::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true));
  } catch (const njson::parse_error& e) {
    error = e.what();
    return std::nullopt;
  }
}

std::string JsonValue::Dump(int indent) const { return ToN(*this).dump(indent); }

}  // namespace Thornvale
