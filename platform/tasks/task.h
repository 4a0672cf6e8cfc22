#pragma once
// Timed step sequences as C++20 coroutines.
//
//   Task C_Burn() {
//     while (m_IsBurning) {
//       co_await WaitForSeconds{0.1f};
//       ...
//     }
//   }
//   StartCoroutine(C_Burn());
//
// A task runs at once until its first wait, then resumes at the point of the frame its wait
// names. It belongs to the component that started it and stops with it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Thornvale {

class Component;
class TaskScheduler;

// Scaled game time.
struct WaitForSeconds {
  float seconds;
};
// Real time, unaffected by the time scale.
struct WaitForSecondsRealtime {
  float seconds;
};
// Resume after the next frame's Update.
struct NextFrame {};
// Resume after the next physics step.
struct WaitForFixedUpdate {};
// Resume at the end of the frame, after rendering.
struct WaitForEndOfFrame {};
// Resume once the predicate returns true (checked every frame after Update).
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};

// What a suspended task waits for.
struct TaskWait {
  enum class Kind : std::uint8_t { None, Frame, Seconds, Realtime, Fixed, EndOfFrame, Until, Child };
  Kind kind = Kind::None;
  double until = 0;  // Seconds / Realtime deadline
  std::function<bool()> predicate;
  std::uint64_t child = 0;

  TaskWait() = default;
  explicit TaskWait(Kind k, double deadline = 0, std::function<bool()> pred = {}, std::uint64_t childId = 0)
      : kind(k), until(deadline), predicate(std::move(pred)), child(childId) {}
};

// Identifies a running task so it can be stopped. Stays valid (and harmless) after the task ends.
struct Coroutine {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const Coroutine&) const = default;
};

class Task {
 public:
  struct promise_type {
    TaskWait wait;
    std::exception_ptr error;
    TaskScheduler* scheduler = nullptr;  // set once started
    std::uint64_t id = 0;

    Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct WaitAwaiter {
      promise_type& promise;
      TaskWait wait;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) { promise.wait = std::move(wait); }
      void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
      promise_type& promise;
      std::coroutine_handle<promise_type> child;
      bool await_ready() const noexcept { return false; }
      bool await_suspend(std::coroutine_handle<>);  // false: the child already finished
      void await_resume() const noexcept {}
    };

    WaitAwaiter await_transform(WaitForSeconds w);
    WaitAwaiter await_transform(WaitForSecondsRealtime w);
    WaitAwaiter await_transform(NextFrame) { return {*this, TaskWait{TaskWait::Kind::Frame}}; }
    WaitAwaiter await_transform(WaitForFixedUpdate) { return {*this, TaskWait{TaskWait::Kind::Fixed}}; }
    WaitAwaiter await_transform(WaitForEndOfFrame) { return {*this, TaskWait{TaskWait::Kind::EndOfFrame}}; }
    WaitAwaiter await_transform(WaitUntil w) {
      return {*this, TaskWait{TaskWait::Kind::Until, 0, std::move(w.predicate)}};
    }
    WaitAwaiter await_transform(WaitWhile w) {
      auto p = std::move(w.predicate);
      return {*this, TaskWait{TaskWait::Kind::Until, 0, [p] { return !p(); }}};
    }
    // Awaiting another task runs it as a child; the parent resumes when the child ends.
    ChildAwaiter await_transform(Task child);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : m_Handle(h) {}
  Task(Task&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (m_Handle) m_Handle.destroy();
      m_Handle = std::exchange(o.m_Handle, {});
    }
    return *this;
  }
  ~Task() {
    if (m_Handle) m_Handle.destroy();
  }
  Handle Release() { return std::exchange(m_Handle, {}); }
  explicit operator bool() const { return static_cast<bool>(m_Handle); }

 private:
  Handle m_Handle;
};

inline Task::promise_type::ChildAwaiter Task::promise_type::await_transform(Task child) {
  return {*this, child.Release()};
}

}  // namespace Thornvale
