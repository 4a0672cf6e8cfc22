#pragma once
// Analytics: level events, design events and screen views, sent to the analytics service once
// it has started (after the privacy consent). Before that, and while collection is off, events
// are dropped, never kept for later.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/tasks/task.h"

namespace Thornvale {

class AnalyticsService {
 public:
  using Params = std::vector<std::pair<std::string, std::string>>;
  virtual ~AnalyticsService() = default;
  // Whether the service can run here; an empty answer means it can, else the reason.
  virtual std::string CheckDependencies() = 0;
  virtual void SetCollectionEnabled(bool enabled) = 0;
  virtual bool collectionEnabled() const = 0;
  // False, with `error` set, when the event could not be recorded.
  virtual bool LogEvent(const std::string& name, const Params& params, std::string& error) = 0;
};

// The desktop's analytics: one JSON object a line, appended to a file in the data folder
// ({"time": "...", "event": "...", "params": {...}}).
class JsonLinesAnalytics final : public AnalyticsService {
 public:
  explicit JsonLinesAnalytics(std::string path) : m_Path(std::move(path)) {}
  std::string CheckDependencies() override;
  void SetCollectionEnabled(bool enabled) override { m_Enabled = enabled; }
  bool collectionEnabled() const override { return m_Enabled; }
  bool LogEvent(const std::string& name, const Params& params, std::string& error) override;
  const std::string& path() const { return m_Path; }

 private:
  std::string m_Path;
  bool m_Enabled = false;
};

class CustomAnalytics {
 public:
  static constexpr const char* kEventsFile = "analytics.jsonl";

  // The service events go to (not owned by callers); null: analytics are not in this run.
  static void SetService(std::shared_ptr<AnalyticsService> service) { s_Service = std::move(service); }
  static AnalyticsService* service() { return s_Service.get(); }
  // Set by the analytics start once the service runs; events are sent only then.
  static bool started() { return s_Started; }
  static void SetStarted(bool started) { s_Started = started; }
  static void Reset() {
    s_Service.reset();
    s_Started = false;
  }

  static void logLevelStarted(const std::string& levelNo);
  static void logLevelFailed(const std::string& levelNo);
  static void logLevelCompleted(const std::string& levelNo);
  static void logDesignEvent(std::string name);
  static void logScreenViewEvent(const std::string& screenName);

 private:
  static bool Send(const std::string& name, const AnalyticsService::Params& params = {});
  static inline std::shared_ptr<AnalyticsService> s_Service;
  static inline bool s_Started = false;
};

// Starts the analytics service a moment after the scene starts, once the player has consented;
// withdrawing the consent switches collection off again. It leaves the log switch alone: the
// player's choice about the log stands.
class AnalyticsStarter : public Component {
 public:
  float startDelay = 2;  // seconds of real time
  bool firebaseInitialized = false;
  std::string dependencyStatus = "unavailable (other)";

  void Start() override;
  void OnDestroy() override;

 private:
  Task C_Start();
  void Stop();
  int m_ConsentListener = 0;
  bool m_Starting = false;
};

}  // namespace Thornvale
