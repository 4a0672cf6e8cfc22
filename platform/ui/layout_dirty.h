#pragma once
// Which parts of the user interface need their layout run again. Whatever a layout reads marks
// the object it changed at: a placement, a text, a layout group's or fitter's fields, a child
// shown, hidden, moved or reordered. A pass then lays out only the subtrees that hold the marks,
// from the highest element whose layout the change reaches (up through the layout groups and
// fitters that place or size by their children). What cannot be pinned to an object (the
// screen's or a canvas's scale, components added or removed) marks everything.
#include <vector>

namespace Thornvale {

class GameObject;

namespace LayoutDirty {

void Mark(GameObject* changed);
void MarkAll();
// Takes the marks made since the last call: `all`, or the roots of the subtrees to lay out
// (alive, active, under a canvas, none inside another), in `roots`, a buffer the caller keeps.
// False when nothing was marked.
bool Take(std::vector<GameObject*>& roots, bool& all);
// Installs the scene's hook that reports changes of the hierarchy here.
void WatchHierarchy();

}  // namespace LayoutDirty
}  // namespace Thornvale
