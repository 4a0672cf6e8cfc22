/*
 * Implements the JSON tree's checked reads, edits and comparison, and moves whole documents
 * between it and disk. Each value carries a type tag that decides which of its fields count, and
 * the readers test it before touching them. Lookups that find nothing return a shared null, so
 * chained reads need no checks between steps. LoadFile passes a file's text to Parse, while
 * SaveFile writes Dump's text through a temporary file.
 */
#include "platform/data/json.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

namespace Thornvale {

JsonValue JsonValue::MakeArray() {
  JsonValue v;
  v.m_Type = Type::Array;
  return v;
}

JsonValue JsonValue::MakeObject() {
  JsonValue v;
  v.m_Type = Type::Object;
  return v;
}

float JsonValue::asFloat(float def) const {
  if (!isNumber()) return def;
  if (std::isnan(m_Number)) return std::numeric_limits<float>::quiet_NaN();
  // Only finite values are refused: 1e39 gives the default, while an infinity passes through as a
  // float infinity.
  if (std::fabs(m_Number) > static_cast<double>(std::numeric_limits<float>::max()) && std::isfinite(m_Number)) return def;
  return static_cast<float>(m_Number);
}

// Both bounds are exclusive because the cast truncates: 2147483647.9 still fits as 2147483647. NaN
// fails both comparisons, so the negated test catches it too.
int JsonValue::asInt(int def) const {
  // Truncation keeps the fraction's old meaning (2.9 reads as 2); only the range is checked.
  if (!isNumber() || !(m_Number > -2147483649.0 && m_Number < 2147483648.0)) return def;
  return static_cast<int>(m_Number);
}

const std::string& JsonValue::asString() const {
  static const std::string empty;
  return isString() ? m_String : empty;
}

std::size_t JsonValue::size() const {
  if (isArray()) return m_Items.size();
  if (isObject()) return m_Members.size();
  return 0;
}

const JsonValue& JsonValue::operator[](std::size_t index) const {
  static const JsonValue null;
  return isArray() && index < m_Items.size() ? m_Items[index] : null;
}

// A null becomes an array on its first push; a value of any other type drops the item silently.
void JsonValue::push_back(JsonValue v) {
  if (isNull()) m_Type = Type::Array;
  if (isArray()) m_Items.push_back(std::move(v));
}

const JsonValue* JsonValue::find(std::string_view key) const {
  if (!isObject()) return nullptr;
  for (auto& m : m_Members)
    if (m.first == key) return &m.second;
  return nullptr;
}

const JsonValue& JsonValue::operator[](std::string_view key) const {
  static const JsonValue null;
  const JsonValue* v = find(key);
  return v ? *v : null;
}

// Replacing keeps the member's position. The returned reference lasts only until another member is
// added, which may move the vector's storage.
JsonValue& JsonValue::Set(std::string_view key, JsonValue v) {
  if (isNull()) m_Type = Type::Object;
  for (auto& m : m_Members)
    if (m.first == key) return m.second = std::move(v);
  m_Members.emplace_back(std::string(key), std::move(v));
  return m_Members.back().second;
}

bool JsonValue::operator==(const JsonValue& o) const {
  if (m_Type != o.m_Type) return false;
  switch (m_Type) {
    case Type::Null: return true;
    case Type::Bool: return m_Bool == o.m_Bool;
    case Type::Number: return m_Number == o.m_Number;
    case Type::String: return m_String == o.m_String;
    case Type::Array: return m_Items == o.m_Items;
    // Members compare in order, so the same keys in a different order are unequal. m_Integer isn't
    // compared: 1 equals 1.0.
    case Type::Object: return m_Members == o.m_Members;
  }
  return false;
}

const char* JsonValue::TypeName(Type t) {
  switch (t) {
    case Type::Null: return "null";
    case Type::Bool: return "a boolean";
    case Type::Number: return "a number";
    case Type::String: return "a string";
    case Type::Array: return "an array";
    case Type::Object: return "an object";
  }
  return "?";
}

std::optional<JsonValue> JsonValue::LoadFile(const std::string& path, std::string& error, std::size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open '" + path + "'";
    return std::nullopt;
  }
  in.seekg(0, std::ios::end);
  std::streamoff length = in.tellg();
  // A failed tellg gives -1, caught here before the cast could turn it into a huge size. The limit
  // is checked before any memory is reserved for the text.
  if (length < 0 || static_cast<std::size_t>(length) > maxBytes) {
    error = "'" + path + "' is too large to be a data file";
    return std::nullopt;
  }
  in.seekg(0);
  std::string text(static_cast<std::size_t>(length), '\0');
  in.read(text.data(), length);
  // A file that shrank since it was measured ends the read early, which sets the fail state.
  if (!in) {
    error = "cannot read '" + path + "'";
    return std::nullopt;
  }
  auto v = Parse(text, error);
  if (!v) error = path + ": " + error;
  return v;
}

bool JsonValue::SaveFile(const std::string& path, std::string& error, int indent) const {
  // Written beside the target, flushed to the disk, then renamed over it: a crash leaves either
  // the old file or the whole new one, never a torn one. Only the user may read what we write.
  const std::string tmp = path + ".tmp";
  const std::string text = Dump(indent) + '\n';
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot write '" + path + "'";
    return false;
  }
  bool ok = true;
  // A write may take only part of the text, so the loop resumes at done. An interrupted call is
  // retried; a zero result counts as failure instead of looping forever.
  for (std::size_t done = 0; ok && done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or the new name could survive a crash without
  // its contents.
  ok = ok && ::fsync(fd) == 0;
  // The close comes first in the expression so that the descriptor is released even after an
  // earlier failure.
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(tmp.c_str());
    error = "cannot write '" + path + "'";
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    error = "cannot replace '" + path + "'";
    return false;
  }
  // The rename itself lives in the folder; without this a power cut may forget it.
  std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.find_last_of('/'));
  // For '/a.json' the part before the last slash is empty, which means the root.
  if (folder.empty()) folder = "/";
  // Best effort: the new file is already in place, so a failure here doesn't change the result.
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace Thornvale
