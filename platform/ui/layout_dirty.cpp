#include "platform/ui/layout_dirty.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_group.h"

namespace Thornvale::LayoutDirty {
namespace {

struct State {
  std::vector<Ref<GameObject>> marks;  // handles: a marked object may be destroyed before the pass
  bool all = true;                     // nothing has been laid out yet
  // Hierarchy changes reported through the hook since the last pass, and the version then: when
  // the version moved further, something changed that no hook told of.
  unsigned hooked = 0, structure = ~0u;
  Vector2 screen{-1, -1};
};

State& Get() {
  static State s;
  return s;
}

void OnHierarchyChange(GameObject* at) {
  ++Get().hooked;
  Mark(at);
}

// The highest element a change at `go` reaches: up while the parent places its children (a
// layout group) or sizes itself to them (a fitter). Only live ones count: a change under a hidden
// group waits for the group to be shown, which marks it.
GameObject* RootOf(GameObject* go) {
  for (GameObject* p = go->parentObject(); p && LayoutParticipant::ArrangesAt(p); p = p->parentObject()) go = p;
  return go;
}

// Asked only of active roots, whose canvases are live when enabled.
bool UnderCanvas(const GameObject* go) {
  for (; go; go = go->parentObject())
    if (Canvas::LiveOn(go)) return true;
  return false;
}

bool IsAncestor(const GameObject* a, const GameObject* b) {
  for (const GameObject* p = b->parentObject(); p; p = p->parentObject())
    if (p == a) return true;
  return false;
}

}  // namespace

void Mark(GameObject* changed) {
  State& s = Get();
  if (s.all || !changed) return;
  // A layout moving many children of one group marks them in a row; one mark of each is enough.
  if (!s.marks.empty() && s.marks.back().get() == changed) return;
  s.marks.emplace_back(changed);
}

void MarkAll() {
  State& s = Get();
  s.all = true;
  s.marks.clear();
}

void WatchHierarchy() { GameObject::SetStructureHook(&OnHierarchyChange); }

bool Take(std::vector<GameObject*>& roots, bool& all) {
  State& s = Get();
  const unsigned version = GameObject::structureVersion();
  if (version - s.structure != s.hooked) MarkAll();
  s.structure = version;
  s.hooked = 0;
  // Rectangles follow the screen; a new size reaches everything.
  if (const Vector2 screen = Canvas::screenSize(); screen != s.screen) {
    s.screen = screen;
    MarkAll();
  }
  roots.clear();
  all = s.all;
  if (s.all) {
    s.all = false;
    return true;
  }
  if (s.marks.empty()) return false;
  // In the order marked, each root once, and none inside another (it is laid out with that one).
  for (const Ref<GameObject>& m : s.marks) {
    GameObject* go = m.get();
    if (!go) continue;
    // A hidden child still reaches the group that placed it.
    GameObject* root = RootOf(go);
    if (!root->activeInHierarchy() || !UnderCanvas(root)) continue;
    if (std::any_of(roots.begin(), roots.end(), [&](const GameObject* r) { return r == root || IsAncestor(r, root); }))
      continue;
    std::erase_if(roots, [&](const GameObject* r) { return IsAncestor(root, r); });
    roots.push_back(root);
  }
  s.marks.clear();
  return true;
}

}  // namespace Thornvale::LayoutDirty
