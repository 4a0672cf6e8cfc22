#pragma once
// A JSON document tree for data assets, replays and reports. Objects keep their key order.
// Reads are forgiving (a missing member reads as null, a wrong type as the default) so loaders
// can check what they need and report errors in their own words.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Thornvale {

class JsonValue {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };
  using Member = std::pair<std::string, JsonValue>;

  JsonValue() = default;
  JsonValue(std::nullptr_t) {}
  JsonValue(bool b) : m_Type(Type::Bool), m_Bool(b) {}
  JsonValue(int v) : m_Type(Type::Number), m_Number(v), m_Integer(true) {}
  JsonValue(std::int64_t v) : m_Type(Type::Number), m_Number(static_cast<double>(v)), m_Integer(true) {}
  JsonValue(double v) : m_Type(Type::Number), m_Number(v) {}
  JsonValue(float v) : m_Type(Type::Number), m_Number(v) {}
  JsonValue(std::string s) : m_Type(Type::String), m_String(std::move(s)) {}
  JsonValue(std::string_view s) : m_Type(Type::String), m_String(s) {}
  JsonValue(const char* s) : m_Type(Type::String), m_String(s) {}
  static JsonValue MakeArray();
  static JsonValue MakeObject();

  // No data file of ours nests anywhere near this; deeper documents are refused, not recursed.
  static constexpr std::size_t kMaxDepth = 256;

  // Parse errors carry the line and column. Never throws: a number beyond a double, nesting
  // deeper than kMaxDepth or bad UTF-8 is an error like any other.
  static std::optional<JsonValue> Parse(std::string_view text, std::string& error);
  // The quick reader Parse tries first: plain ASCII documents without comments or \u escapes
  // (all of our data files) are read straight into the tree. Anything else it declines, and so
  // does every fault: false means "read it with the full parser", which also words the error.
  static bool ParsePlain(std::string_view text, JsonValue& out);
  // Reads at most `maxBytes`; a larger file is an error, not a truncated read.
  static std::optional<JsonValue> LoadFile(const std::string& path, std::string& error,
                                           std::size_t maxBytes = 64u << 20);
  std::string Dump(int indent = -1) const;
  bool SaveFile(const std::string& path, std::string& error, int indent = 2) const;

  Type type() const { return m_Type; }
  bool isNull() const { return m_Type == Type::Null; }
  bool isBool() const { return m_Type == Type::Bool; }
  bool isNumber() const { return m_Type == Type::Number; }
  bool isInteger() const { return m_Type == Type::Number && m_Integer; }
  bool isString() const { return m_Type == Type::String; }
  bool isArray() const { return m_Type == Type::Array; }
  bool isObject() const { return m_Type == Type::Object; }

  bool asBool(bool def = false) const { return isBool() ? m_Bool : def; }
  double asDouble(double def = 0) const { return isNumber() ? m_Number : def; }
  // A number a float or an int cannot hold (or NaN for an int) reads as the default, like a
  // wrong type: converting it would be undefined.
  float asFloat(float def = 0) const;
  int asInt(int def = 0) const;
  const std::string& asString() const;
  std::string asString(std::string_view def) const { return isString() ? m_String : std::string(def); }

  // Arrays.
  std::size_t size() const;
  const JsonValue& operator[](std::size_t index) const;
  const std::vector<JsonValue>& items() const { return m_Items; }
  void push_back(JsonValue v);

  // Objects.
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  const JsonValue* find(std::string_view key) const;
  const JsonValue& operator[](std::string_view key) const;
  const JsonValue& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  const std::vector<Member>& members() const { return m_Members; }
  // Inserts (or replaces) a member, turning a null value into an object.
  JsonValue& Set(std::string_view key, JsonValue v);

  bool operator==(const JsonValue& o) const;

  static const char* TypeName(Type t);

 private:
  friend class JsonPlainReader;
  Type m_Type = Type::Null;
  bool m_Bool = false;
  double m_Number = 0;
  bool m_Integer = false;
  std::string m_String;
  std::vector<JsonValue> m_Items;
  std::vector<Member> m_Members;
};

}  // namespace Thornvale
