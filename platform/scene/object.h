#pragma once
// Base of everything that lives in a scene, and the weak handle that reads as null once
// its target is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Thornvale {

// Shared by an object and every handle to it; `alive` drops to false when the object is
// destroyed, so handles never dangle.
struct ObjectHandle {
  bool alive = true;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return m_Name; }
  virtual void SetName(std::string name) { m_Name = std::move(name); }
  std::uint64_t instanceId() const { return m_InstanceId; }

  // Still present in the scene (true until its destruction takes effect at the end of a frame).
  bool IsAlive() const { return m_Handle->alive; }
  const std::shared_ptr<ObjectHandle>& handle() const { return m_Handle; }

 protected:
  void MarkDestroyed() { m_Handle->alive = false; }

 private:
  std::string m_Name;
  std::uint64_t m_InstanceId;
  std::shared_ptr<ObjectHandle> m_Handle;
};

// A weak reference to a scene object or component. Reads as null once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U>
  Ref(const Ref<U>& other) : m_Ptr(other.m_Ptr), m_Handle(other.m_Handle) {}

  void Reset(T* target = nullptr) {
    m_Ptr = target;
    if (target)
      m_Handle = static_cast<const Object*>(target)->handle();
    else
      m_Handle.reset();
  }

  T* get() const { return m_Handle && m_Handle->alive ? m_Ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  template <class U>
  friend class Ref;
  T* m_Ptr = nullptr;
  std::shared_ptr<ObjectHandle> m_Handle;
};

// Drops the handles whose targets are gone, keeping the order of the rest.
template <class T>
void EraseDestroyed(std::vector<Ref<T>>& refs) {
  std::erase_if(refs, [](const Ref<T>& r) { return !r; });
}

// Whether `target` is among `refs` (destroyed handles never match).
template <class T>
bool Contains(const std::vector<Ref<T>>& refs, const T* target) {
  if (!target) return false;
  for (const Ref<T>& r : refs)
    if (r.get() == target) return true;
  return false;
}

}  // namespace Thornvale
