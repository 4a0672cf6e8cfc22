#pragma once
// The camp by the start: a rolled-out sleeping bag, a wooden bed and a lantern post, each with a
// box collider so the view ray finds it and the player cannot walk through it.
#include "platform/scene/template.h"

namespace Thornvale::Content {

TemplateRef SleepingBagTemplate();
TemplateRef BedTemplate();
// A lantern on a wooden post that lights itself at dusk and can be switched by hand.
TemplateRef LanternPostTemplate();

}  // namespace Thornvale::Content
