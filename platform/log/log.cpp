/*
 * Builds a LogEntry from a text and an optional context object, then hands it to the terminal sink
 * and to the registered sinks. The static Log methods share one process-wide LogState holding the
 * sinks, the terminal switch and the minimum levels. Sinks are asked through Wants first, so an
 * entry that none would take is not built. Rotate has to run before a FileLogSink opens the path,
 * or the sink's open file would be moved with the old logs.
 */
#include "platform/log/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/device/paths.h"
#include "platform/scene/object.h"

namespace Thornvale {
namespace {

struct LogState {
  std::vector<LogSink*> sinks;
  TerminalLogSink terminal;
  bool terminalEnabled = true;
  LogLevel minimum = LogLevel::Info;
};
// Built on the first call, so logging also works from constructors of static objects in other
// source files.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

// Matches the exact lowercase names given by ToString; on failure out keeps its old value.
bool ParseLogLevel(std::string_view text, LogLevel& out) {
  for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
    if (text == ToString(level)) {
      out = level;
      return true;
    }
  return false;
}

bool Log::Wants(LogLevel level) {
  const LogState& s = State();
  if (s.terminalEnabled && s.terminal.Wants(level)) return true;
  return std::any_of(s.sinks.begin(), s.sinks.end(), [level](const LogSink* sink) { return sink->Wants(level); });
}

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
  if (!Wants(level)) return;
  // Logs end up in bug reports: the user's home folder is written as "~".
  LogEntry entry{level, Paths::Abbreviated(text), context ? context->name() : std::string()};
  LogState& s = State();
  if (s.terminalEnabled) s.terminal.Write(entry);
  // A sink may remove itself while writing; walk a copy.
  auto sinks = s.sinks;
  for (LogSink* sink : sinks) sink->Write(entry);
}

void Log::Debug(std::string_view text, const Object* context) { Write(LogLevel::Debug, text, context); }
void Log::Info(std::string_view text, const Object* context) { Write(LogLevel::Info, text, context); }
void Log::Warning(std::string_view text, const Object* context) { Write(LogLevel::Warning, text, context); }
void Log::Error(std::string_view text, const Object* context) { Write(LogLevel::Error, text, context); }

void Log::AddSink(LogSink* sink) { State().sinks.push_back(sink); }
void Log::RemoveSink(LogSink* sink) { std::erase(State().sinks, sink); }
void Log::SetTerminalEnabled(bool enabled) { State().terminalEnabled = enabled; }
void Log::SetTerminalMinimumLevel(LogLevel level) { State().terminal.minimum = level; }
// Replaces a level set through SetTerminalMinimumLevel, so a different level for the terminal has
// to be set after this call.
void Log::SetMinimumLevel(LogLevel level) {
  State().minimum = level;
  State().terminal.minimum = level;
}
LogLevel Log::MinimumLevel() { return State().minimum; }

void TerminalLogSink::Write(const LogEntry& e) {
  // Log::Write passes the entry on once any sink wants it, so a Debug entry taken by a capture
  // sink still has to be dropped here.
  if (e.level < minimum) return;
  std::FILE* out = e.level <= LogLevel::Info ? stdout : stderr;
  if (e.context.empty())
    std::fprintf(out, "[%s] %s\n", ToString(e.level), e.text.c_str());
  else
    std::fprintf(out, "[%s] %s (%s)\n", ToString(e.level), e.text.c_str(), e.context.c_str());
}

std::string FileLogSink::RotatedPath(const std::string& path, int n) {
  if (n <= 0) return path;
  std::filesystem::path p(path);
  std::filesystem::path rotated = p;
  rotated.replace_filename(p.stem().string() + "." + std::to_string(n) + p.extension().string());
  return rotated.string();
}

bool FileLogSink::Rotate(const std::string& path, int keep) {
  namespace fs = std::filesystem;
  std::error_code ec;
  bool ok = true;
  // With keep at 1 the only slot is the path itself: it is deleted and the loop below does not
  // run.
  if (keep < 1) keep = 1;
  // The oldest kept slot is keep - 1 (the new run takes slot 0); what would move past it goes.
  fs::remove(RotatedPath(path, keep - 1), ec);
  // Goes from the oldest slot down so that the next name is free: keep = 3 deletes game.2.log,
  // then moves game.1.log to game.2.log and game.log to game.1.log.
  for (int n = keep - 2; n >= 0; --n) {
    const std::string from = RotatedPath(path, n);
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, RotatedPath(path, n + 1), ec);
    if (ec) ok = false;
  }
  return ok;
}

// Created readable by the user only: the log names the player's files and what he did.
FileLogSink::FileLogSink(const std::string& path) {
  // The mode applies only when open creates the file; an existing log keeps its permissions.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  m_File = ::fdopen(fd, "a");
  // After a successful fdopen the descriptor belongs to m_File and fclose closes it; after a
  // failed one it has to be closed here.
  if (!m_File) ::close(fd);
}
FileLogSink::~FileLogSink() {
  if (m_File) std::fclose(m_File);
}
void FileLogSink::Write(const LogEntry& e) {
  if (!m_File || e.level < Log::MinimumLevel()) return;
  std::fprintf(m_File, "[%s] %s%s%s\n", ToString(e.level), e.text.c_str(), e.context.empty() ? "" : " @ ",
               e.context.c_str());
  // Flushed per entry so that the last lines before a crash are not lost in the stdio buffer.
  std::fflush(m_File);
}

CaptureLogSink::CaptureLogSink() { Log::AddSink(this); }
CaptureLogSink::~CaptureLogSink() { Log::RemoveSink(this); }

bool CaptureLogSink::Contains(std::string_view text, LogLevel level) const {
  // Compares the whole text as stored, with the home folder already shortened by Log::Write.
  return std::any_of(entries.begin(), entries.end(), [&](auto& e) { return e.level == level && e.text == text; });
}
bool CaptureLogSink::Contains(std::string_view text) const { return Count(text) > 0; }
int CaptureLogSink::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](auto& e) { return e.text == text; }));
}
int CaptureLogSink::Count(LogLevel level) const {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](auto& e) { return e.level == level; }));
}

}  // namespace Thornvale
