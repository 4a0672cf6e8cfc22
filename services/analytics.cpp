/*
 * Sends named events to one analytics service, here a file of JSON lines, and decides when that
 * may begin. The log helpers of CustomAnalytics go through Send, which drops events until the
 * shared started flag is set. AnalyticsStarter sets it after consent, a delay and a dependency
 * check, and clears it when consent is withdrawn.
 */
#include "services/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "economy/date_text.h"
#include "platform/data/json.h"
#include "platform/log/log.h"
#include "services/consent.h"

namespace Thornvale {

// Tests by really opening the file for appending: existing events stay untouched, and a missing
// file is created empty, readable and writable by its owner only.
std::string JsonLinesAnalytics::CheckDependencies() {
  const int fd = ::open(m_Path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return "the events file '" + m_Path + "' cannot be written";
  ::close(fd);
  return "";
}

// While collection is off the event is dropped and true returned, so the caller logs no warning
// for it.
bool JsonLinesAnalytics::LogEvent(const std::string& name, const Params& params, std::string& error) {
  if (!m_Enabled) return true;
  JsonValue line = JsonValue::MakeObject();
  line.Set("time", DateText::Write(WallClock::CurrentTime()));
  line.Set("event", name);
  JsonValue p = JsonValue::MakeObject();
  for (const auto& [key, value] : params) p.Set(key, value);
  line.Set("params", std::move(p));
  const std::string text = line.Dump() + "\n";
  const int fd = ::open(m_Path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "the events file cannot be opened";
    return false;
  }
  // One write of the whole line, so a crash never leaves half an event behind another.
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!ok) error = "the event could not be written";
  return ok;
}

bool CustomAnalytics::Send(const std::string& name, const AnalyticsService::Params& params) {
  if (!s_Service || !s_Started) {
    Log::Debug("Analytics: not started, dropped " + name);
    return false;
  }
  std::string error;
  if (!s_Service->LogEvent(name, params, error)) {
    Log::Warning("Analytics: Error in Analytics: " + error);
    return false;
  }
  return true;
}

// The level becomes part of the event name, with no parameters: "3" is sent as "level_started_3".
void CustomAnalytics::logLevelStarted(const std::string& levelNo) {
  Log::Debug("level  " + levelNo);
  Send("level_started_" + levelNo);
  Log::Debug("Analytics: level_started_" + levelNo);
  Log::Debug("Analytics: logLevelStarted::" + levelNo);
}

void CustomAnalytics::logLevelFailed(const std::string& levelNo) {
  Send("level_failed_" + levelNo);
  Log::Debug("Analytics: level_failed__" + levelNo);
}

void CustomAnalytics::logLevelCompleted(const std::string& levelNo) {
  Send("level_completed_" + levelNo);
  Log::Debug("Analytics: level_completed__" + levelNo);
}

// Taken by value because the spaces are replaced in place: "open big chest" is sent as
// "open_big_chest".
void CustomAnalytics::logDesignEvent(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '_');
  Send(name);
  Log::Debug("Analytics: " + name);
}

void CustomAnalytics::logScreenViewEvent(const std::string& screenName) {
  Send("screen_view", {{"screen_name", screenName}});
}

void AnalyticsStarter::Start() {
  Ref<AnalyticsStarter> self(this);
  m_ConsentListener = Consent::Listen([self](bool given) {
    if (!self) return;
    if (!given) {
      self->Stop();
    } else if (!self->m_Starting && !CustomAnalytics::started()) {
      self->m_Starting = true;
      self->StartCoroutine(self->C_Start(), "C_StartAnalytics");
    }
  });
  // The started flag is static and can outlive a starter, so a later one only copies the state.
  if (CustomAnalytics::started()) {
    firebaseInitialized = true;
    return;
  }
  if (Consent::Given()) {
    m_Starting = true;
    StartCoroutine(C_Start(), "C_StartAnalytics");
  }
}

// Listener numbers begin at 1, so the initial 0 removes nothing if Start never ran.
void AnalyticsStarter::OnDestroy() { Consent::Unlisten(m_ConsentListener); }

// A waiting C_Start is not cancelled here; it checks the consent itself. Withdrawn after 1 s and
// given again at 1.5 s, the first wait still starts the service at 2 s.
void AnalyticsStarter::Stop() {
  if (AnalyticsService* s = CustomAnalytics::service()) s->SetCollectionEnabled(false);
  CustomAnalytics::SetStarted(false);
  firebaseInitialized = false;
  Log::Info("Analytics stopped: the privacy consent was withdrawn.");
}

Task AnalyticsStarter::C_Start() {
  co_await WaitForSecondsRealtime{startDelay};
  // Cleared before the early exits, so that a later consent can try again after a failed start.
  m_Starting = false;
  // The consent may have been withdrawn while waiting.
  if (!Consent::Given()) co_return;
  AnalyticsService* s = CustomAnalytics::service();
  if (!s) {
    dependencyStatus = "unavailable (other)";
    Log::Info("Analytics are not part of this run.");
    co_return;
  }
  const std::string problem = s->CheckDependencies();
  dependencyStatus = problem.empty() ? "available" : problem;
  if (!problem.empty()) {
    Log::Warning("Analytics cannot start: " + problem);
    co_return;
  }
  s->SetCollectionEnabled(true);
  CustomAnalytics::SetStarted(true);
  firebaseInitialized = true;
  Log::Info("Analytics started.");
}

}  // namespace Thornvale
