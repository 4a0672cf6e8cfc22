#pragma once
// The user interface's place in the frame: tweens and panel animations advance and layouts are
// rebuilt before Update; the renderer collects the draw list after LateUpdate. The first canvas
// or event system of a run installs it in the engine.
#include <functional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/graphic.h"

namespace Thornvale {

class UISystem final : public EngineSystem {
 public:
  static UISystem* Ensure();

  void BeginFrame() override;

  // Places the children of every layout group of every enabled canvas.
  static void UpdateLayout();
  // Every graphic of every enabled canvas, back to front, with its clip and sorting order.
  // `visibleOnly` leaves out what canvas groups fade out entirely (drawing; hit tests see all).
  static void ForEachGraphic(const std::function<void(const Graphic&, const DrawContext&)>& visit,
                             bool visibleOnly = false);
  // The whole user interface as draw items, back to front (`out` is overwritten; its items'
  // storage is reused).
  static void CollectDrawItems(std::vector<UIDrawItem>& out);
};

}  // namespace Thornvale
