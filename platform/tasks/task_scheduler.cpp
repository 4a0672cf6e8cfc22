#include "platform/tasks/task_scheduler.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/time/time.h"

namespace Thornvale {

Task::promise_type::WaitAwaiter Task::promise_type::await_transform(WaitForSeconds w) {
  return {*this, TaskWait{TaskWait::Kind::Seconds, Time::timeAsDouble() + w.seconds}};
}
Task::promise_type::WaitAwaiter Task::promise_type::await_transform(WaitForSecondsRealtime w) {
  return {*this, TaskWait{TaskWait::Kind::Realtime, Time::realtimeSinceStartupAsDouble() + w.seconds}};
}

bool Task::promise_type::ChildAwaiter::await_suspend(std::coroutine_handle<>) {
  TaskScheduler* s = promise.scheduler;
  const TaskScheduler::Entry* self = s->Find(promise.id);
  Component* owner = self ? self->owner : nullptr;
  std::uint64_t childId = s->Adopt(owner, child, "child", promise.id);
  if (!s->IsRunning(Coroutine{childId})) return false;  // finished at once: carry on
  promise.wait = TaskWait{TaskWait::Kind::Child, 0, {}, childId};
  return true;
}

TaskScheduler::~TaskScheduler() { Clear(); }

void TaskScheduler::Clear() {
  for (auto& e : m_Entries)
    if (e.handle) e.handle.destroy();
  m_Entries.clear();
}

Coroutine TaskScheduler::Start(Component* owner, Task task, const char* name) {
  if (!task) return {};
  return Coroutine{Adopt(owner, task.Release(), name, 0)};
}

std::uint64_t TaskScheduler::Adopt(Component* owner, Task::Handle h, const char* name, std::uint64_t parent) {
  std::uint64_t id = m_NextId++;
  h.promise().scheduler = this;
  h.promise().id = id;
  m_Entries.push_back({id, owner, h, name ? name : "task", parent, false, false});
  Step(m_Entries.size() - 1);
  if (m_Depth == 0) Sweep();
  return id;
}

void TaskScheduler::Step(size_t index) {
  Task::Handle h = m_Entries[index].handle;
  m_Entries[index].running = true;
  h.promise().wait = TaskWait{};
  ++m_Depth;
  h.resume();
  --m_Depth;
  // Entries are only erased by Sweep outside of any running task, so the index still holds
  // (tasks started inside this one were appended after it).
  Entry* e = &m_Entries[index];
  e->running = false;
  if (h.done()) {
    if (h.promise().error) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& ex) {
        Log::Error(std::string("Task '") + e->name + "' failed: " + ex.what());
      } catch (...) {
        Log::Error(std::string("Task '") + e->name + "' failed.");
      }
    }
    e->stopped = true;
  }
}

TaskScheduler::Entry* TaskScheduler::Find(std::uint64_t id) {
  for (auto& e : m_Entries)
    if (e.id == id) return &e;
  return nullptr;
}
const TaskScheduler::Entry* TaskScheduler::Find(std::uint64_t id) const {
  for (auto& e : m_Entries)
    if (e.id == id) return &e;
  return nullptr;
}

bool TaskScheduler::IsRunning(Coroutine c) const {
  const Entry* e = Find(c.id);
  return e && !e->stopped;
}

size_t TaskScheduler::Count() const {
  return static_cast<size_t>(std::count_if(m_Entries.begin(), m_Entries.end(), [](auto& e) { return !e.stopped; }));
}

void TaskScheduler::MarkStopped(std::uint64_t id) {
  Entry* e = Find(id);
  if (!e || e->stopped) return;
  e->stopped = true;
  // Children die with their parent.
  for (size_t i = 0; i < m_Entries.size(); ++i)
    if (m_Entries[i].parent == id) MarkStopped(m_Entries[i].id);
}

void TaskScheduler::Stop(Coroutine c) {
  MarkStopped(c.id);
  if (m_Depth == 0) Sweep();
}

void TaskScheduler::StopAll(const Component* owner) {
  for (size_t i = 0; i < m_Entries.size(); ++i)
    if (m_Entries[i].owner == owner) MarkStopped(m_Entries[i].id);
  if (m_Depth == 0) Sweep();
}

void TaskScheduler::Sweep() {
  // Destroying a frame runs its destructors, which may stop other tasks: collect first.
  std::vector<Task::Handle> dead;
  std::erase_if(m_Entries, [&](Entry& e) {
    if (!e.stopped || e.running) return false;
    dead.push_back(e.handle);
    return true;
  });
  ++m_Depth;
  for (auto h : dead) h.destroy();
  --m_Depth;
}

template <class Pred>
void TaskScheduler::ResumeWhere(Pred ready) {
  // Only tasks that were waiting when the pass began take part; new ones wait their turn. The
  // pass counts as running so a predicate that starts or stops tasks cannot erase entries.
  ++m_Depth;
  size_t count = m_Entries.size();
  for (size_t i = 0; i < count; ++i) {
    if (m_Entries[i].stopped || m_Entries[i].running) continue;
    Task::Handle h = m_Entries[i].handle;
    if (ready(m_Entries[i], h.promise().wait)) Step(i);
  }
  --m_Depth;
  if (m_Depth == 0) Sweep();
}

void TaskScheduler::ResumeFixed() {
  ResumeWhere([](const Entry&, const TaskWait& w) { return w.kind == TaskWait::Kind::Fixed; });
}

void TaskScheduler::ResumeFrame(double scaledTime, double realTime) {
  m_ScaledTime = scaledTime;
  m_RealTime = realTime;
  ResumeWhere([this](const Entry&, const TaskWait& w) {
    switch (w.kind) {
      case TaskWait::Kind::Frame: return true;
      case TaskWait::Kind::Seconds: return m_ScaledTime >= w.until;
      case TaskWait::Kind::Realtime: return m_RealTime >= w.until;
      case TaskWait::Kind::Until: return w.predicate();
      case TaskWait::Kind::Child: return !IsRunning(Coroutine{w.child});
      default: return false;
    }
  });
}

void TaskScheduler::ResumeEndOfFrame() {
  ResumeWhere([](const Entry&, const TaskWait& w) { return w.kind == TaskWait::Kind::EndOfFrame; });
}

}  // namespace Thornvale
