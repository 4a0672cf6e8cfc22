#pragma once
#include <cstdint>
#include <vector>

#include "platform/tasks/task.h"

namespace Thornvale {

// Runs the tasks of one scene. Tasks are resumed at fixed points of the frame; a task that is
// stopped while it runs (even by itself) ends when it next suspends, never mid-step.
class TaskScheduler {
 public:
  ~TaskScheduler();

  Coroutine Start(Component* owner, Task task, const char* name = nullptr);
  void Stop(Coroutine c);
  void StopAll(const Component* owner);
  bool IsRunning(Coroutine c) const;
  size_t Count() const;

  void ResumeFixed();
  void ResumeFrame(double scaledTime, double realTime);
  void ResumeEndOfFrame();
  void Clear();

 private:
  friend struct Task::promise_type;
  struct Entry {
    std::uint64_t id;
    Component* owner;
    Task::Handle handle;
    const char* name;
    std::uint64_t parent;
    bool stopped;
    bool running;
  };

  std::uint64_t Adopt(Component* owner, Task::Handle h, const char* name, std::uint64_t parent);
  // Resumes one entry; returns false when it is finished (and destroyed).
  void Step(size_t index);
  Entry* Find(std::uint64_t id);
  const Entry* Find(std::uint64_t id) const;
  void MarkStopped(std::uint64_t id);
  void Sweep();
  template <class Pred>
  void ResumeWhere(Pred ready);

  std::vector<Entry> m_Entries;
  std::uint64_t m_NextId = 1;
  int m_Depth = 0;  // >0 while a task is running
  double m_ScaledTime = 0, m_RealTime = 0;
};

}  // namespace Thornvale
