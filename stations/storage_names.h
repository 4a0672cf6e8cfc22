#pragma once
// The names boxes and stations store their slots under. A name must survive a restart (the object
// built again next run finds its keys) and must never be shared by two live objects (they would
// overwrite each other's keys). Objects the scene places carry their own fixed names; objects
// made at run time (placed by the player) draw a fresh one from a counter kept in the store, so a
// drawn name is never drawn again; building persistence keeps the drawn name with its record and
// gives it back before the object's first frame.
#include <string>

namespace Thornvale {

class Component;

class StorageNames {
 public:
  // The name `owner` stores under. `wanted` is kept when it is neither empty, nor the template's
  // default name (`defaultName`, "<defaultName>(Clone)", ...), nor in use by another live object;
  // otherwise a fresh "<freshPrefix> - <n>" is drawn.
  static std::string Claim(const std::string& defaultName, const std::string& freshPrefix, const std::string& wanted,
                           Component* owner);
  // Gives the name up (the owner is going away).
  static void Release(const std::string& name, const Component* owner);
  // Whether a live object other than `owner` holds the name.
  static bool InUse(const std::string& name, const Component* owner = nullptr);

  static constexpr const char* kCounterKey = "StorageNameCounter";
};

}  // namespace Thornvale
