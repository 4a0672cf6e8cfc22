#pragma once
// The engine's log. Messages are fixed texts (rich-text colour tags included) with an optional
// context object; sinks decide where they go.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Thornvale {

class Object;

// Debug carries texts meant for developers; terminal and file show it only when asked for.
enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
  std::string context;  // name of the context object, empty if none
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogEntry& entry) = 0;
  // False when the sink would drop an entry of this level (the terminal below its minimum, say).
  virtual bool Wants(LogLevel) const { return true; }
};

class Log {
 public:
  static void Debug(std::string_view text, const Object* context = nullptr);
  static void Info(std::string_view text, const Object* context = nullptr);
  static void Warning(std::string_view text, const Object* context = nullptr);
  static void Error(std::string_view text, const Object* context = nullptr);
  static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

  // Sinks are not owned; remove a sink before it dies.
  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
  // The terminal sink is on by default; tests and quiet tools turn it off.
  static void SetTerminalEnabled(bool enabled);
  static void SetTerminalMinimumLevel(LogLevel level);
  // The lowest level the terminal and every file sink write (Info unless changed).
  static void SetMinimumLevel(LogLevel level);
  static LogLevel MinimumLevel();
  // Whether an entry of this level reaches any sink: a text put together only to be logged
  // (developers' debug lines in a frame) is worth making only then.
  static bool Wants(LogLevel level);
};

// Prints to the terminal: info to stdout, warnings and errors to stderr.
class TerminalLogSink : public LogSink {
 public:
  void Write(const LogEntry& entry) override;
  bool Wants(LogLevel level) const override { return level >= minimum; }
  LogLevel minimum = LogLevel::Info;
};

// Appends every entry to a text file, one line each.
class FileLogSink : public LogSink {
 public:
  explicit FileLogSink(const std::string& path);
  // Moves the logs of earlier runs one place up before a new one starts: "game.log" becomes
  // "game.1.log", "game.1.log" becomes "game.2.log" and so on; the log beyond the newest
  // `keep` runs (the one about to start included) is deleted. Answers false when a file could
  // not be moved; the new run then still appends to what is left.
  static bool Rotate(const std::string& path, int keep);
  // "game.log" -> "game.2.log" for n = 2; n = 0 is the path itself.
  static std::string RotatedPath(const std::string& path, int n);
  ~FileLogSink() override;
  bool ok() const { return m_File != nullptr; }
  void Write(const LogEntry& entry) override;
  bool Wants(LogLevel level) const override { return m_File && level >= Log::MinimumLevel(); }

 private:
  std::FILE* m_File = nullptr;
};

// Keeps every entry in memory for tests to assert on. Registers itself while alive.
class CaptureLogSink : public LogSink {
 public:
  CaptureLogSink();
  ~CaptureLogSink() override;
  void Write(const LogEntry& entry) override { entries.push_back(entry); }

  bool Contains(std::string_view text, LogLevel level) const;
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear() { entries.clear(); }

  std::vector<LogEntry> entries;
};

const char* ToString(LogLevel level);
// "debug", "info", "warning" or "error"; false for anything else.
bool ParseLogLevel(std::string_view text, LogLevel& out);

}  // namespace Thornvale
