// The quick JSON reader: every start reads tens of kilobytes of item, surface and level data, and
// the general parser spent about a hundred instructions a byte on them (an event per value, each
// value moved twice on its way into the tree). This one builds the tree in place in one pass. It
// reads only what is plainly valid and common in our files; whatever else it meets (comments,
// \u escapes, bytes beyond ASCII, whole numbers past 18 digits, numbers a double cannot hold,
// nesting past the cap, any error) it declines, and the full parser reads the document instead,
// so both give the same tree and the errors keep their wording.
#include <charconv>
#include <cstring>
#include <deque>

#include "platform/data/json.h"

namespace Thornvale {

class JsonPlainReader {
 public:
  explicit JsonPlainReader(std::string_view text) : m_At(text.data()), m_End(text.data() + text.size()) {}

  bool Document(JsonValue& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return m_At == m_End;
  }

 private:
  void SkipSpace() {
    while (m_At < m_End && (*m_At == ' ' || *m_At == '\n' || *m_At == '\r' || *m_At == '\t')) ++m_At;
  }

  bool Literal(const char* word, std::size_t n) {
    if (static_cast<std::size_t>(m_End - m_At) < n || std::memcmp(m_At, word, n) != 0) return false;
    m_At += n;
    return true;
  }

  bool Value(JsonValue& out, std::size_t depth) {
    if (m_At == m_End) return false;
    switch (*m_At) {
      case '{': return Object(out, depth + 1);
      case '[': return Array(out, depth + 1);
      case '"':
        out.m_Type = JsonValue::Type::String;
        return String(out.m_String);
      case 't':
        out.m_Type = JsonValue::Type::Bool;
        out.m_Bool = true;
        return Literal("true", 4);
      case 'f':
        out.m_Type = JsonValue::Type::Bool;
        out.m_Bool = false;
        return Literal("false", 5);
      case 'n': return Literal("null", 4);
      default: return Number(out);
    }
  }

  // A container's children are read into scratch room kept for its depth (containers of one
  // depth never hold each other), then moved once into storage of exactly their number: no
  // growing by doubling, no value moved more than once.
  template <class T>
  static std::vector<T>& Scratch(std::deque<std::vector<T>>& levels, std::size_t depth) {
    while (levels.size() <= depth) levels.emplace_back();
    std::vector<T>& room = levels[depth];
    room.clear();
    return room;
  }
  template <class T>
  static void MoveInto(std::vector<T>& room, std::vector<T>& out) {
    out.reserve(room.size());
    for (T& v : room) out.push_back(std::move(v));
    room.clear();
  }

  // The opening bracket is at m_At. Depth counts open containers, as the full parser's cap does.
  bool Array(JsonValue& out, std::size_t depth) {
    if (depth > JsonValue::kMaxDepth) return false;
    out.m_Type = JsonValue::Type::Array;
    ++m_At;
    SkipSpace();
    if (m_At < m_End && *m_At == ']') {
      ++m_At;
      return true;
    }
    std::vector<JsonValue>& items = Scratch(m_ItemRoom, depth);
    for (;;) {
      SkipSpace();
      if (!Value(items.emplace_back(), depth)) return false;
      SkipSpace();
      if (m_At == m_End) return false;
      if (*m_At == ',') {
        ++m_At;
        continue;
      }
      if (*m_At != ']') return false;
      ++m_At;
      MoveInto(items, out.m_Items);
      return true;
    }
  }

  bool Object(JsonValue& out, std::size_t depth) {
    if (depth > JsonValue::kMaxDepth) return false;
    out.m_Type = JsonValue::Type::Object;
    ++m_At;
    SkipSpace();
    if (m_At < m_End && *m_At == '}') {
      ++m_At;
      return true;
    }
    std::vector<JsonValue::Member>& members = Scratch(m_MemberRoom, depth);
    for (;;) {
      SkipSpace();
      if (m_At == m_End || *m_At != '"' || !String(m_Key)) return false;
      SkipSpace();
      if (m_At == m_End || *m_At != ':') return false;
      ++m_At;
      SkipSpace();
      // A repeated key replaces the earlier value in its place, as JsonValue::Set does.
      JsonValue* slot = nullptr;
      for (auto& m : members)
        if (m.first == m_Key) {
          m.second = JsonValue();
          slot = &m.second;
          break;
        }
      if (!slot) slot = &members.emplace_back(m_Key, JsonValue()).second;
      if (!Value(*slot, depth)) return false;
      SkipSpace();
      if (m_At == m_End) return false;
      if (*m_At == ',') {
        ++m_At;
        continue;
      }
      if (*m_At != '}') return false;
      ++m_At;
      MoveInto(members, out.m_Members);
      return true;
    }
  }

  // The opening quote is at m_At.
  bool String(std::string& out) {
    ++m_At;
    out.clear();
    for (;;) {
      const char* run = m_At;
      while (m_At < m_End && *m_At != '"' && *m_At != '\\' && static_cast<unsigned char>(*m_At) >= 0x20 &&
             static_cast<unsigned char>(*m_At) < 0x80)
        ++m_At;
      out.append(run, static_cast<std::size_t>(m_At - run));
      if (m_At == m_End) return false;
      if (*m_At == '"') {
        ++m_At;
        return true;
      }
      if (*m_At != '\\' || m_End - m_At < 2) return false;  // a control character or UTF-8: the full parser's
      char e = m_At[1];
      m_At += 2;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;  // \u and anything invalid
      }
    }
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  bool Number(JsonValue& out) {
    const char* start = m_At;
    const char* p = m_At;
    if (p < m_End && *p == '-') ++p;
    if (p == m_End || !Digit(*p)) return false;
    if (*p == '0')
      ++p;
    else
      while (p < m_End && Digit(*p)) ++p;
    bool whole = true;
    if (p < m_End && *p == '.') {
      whole = false;
      ++p;
      if (p == m_End || !Digit(*p)) return false;
      while (p < m_End && Digit(*p)) ++p;
    }
    if (p < m_End && (*p == 'e' || *p == 'E')) {
      whole = false;
      ++p;
      if (p < m_End && (*p == '+' || *p == '-')) ++p;
      if (p == m_End || !Digit(*p)) return false;
      while (p < m_End && Digit(*p)) ++p;
    }
    m_At = p;
    out.m_Type = JsonValue::Type::Number;
    if (whole) {
      // Up to 18 digits always fit an int64; longer ones take the full parser's rules.
      const char* digits = *start == '-' ? start + 1 : start;
      if (p - digits > 18) return false;
      std::int64_t v = 0;
      for (const char* d = digits; d < p; ++d) v = v * 10 + (*d - '0');
      out.m_Number = static_cast<double>(*start == '-' ? -v : v);
      out.m_Integer = true;
      return true;
    }
    // Correctly rounded, like strtod; out of range (either way) is left to the full parser.
    auto [end, ec] = std::from_chars(start, p, out.m_Number);
    return ec == std::errc() && end == p;
  }

  const char* m_At;
  const char* m_End;
  std::string m_Key;
  std::deque<std::vector<JsonValue>> m_ItemRoom;
  std::deque<std::vector<JsonValue::Member>> m_MemberRoom;
};

bool JsonValue::ParsePlain(std::string_view text, JsonValue& out) {
  out = JsonValue();
  JsonPlainReader reader(text);
  if (reader.Document(out)) return true;
  out = JsonValue();
  return false;
}

}  // namespace Thornvale
