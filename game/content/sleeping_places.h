#pragma once
// Places to sleep: a rolled-out sleeping bag and a wooden bed, each with a box collider so the
// view ray finds it and the player cannot walk through it.
#include "platform/scene/template.h"

namespace Thornvale::Content {

TemplateRef SleepingBagTemplate();
TemplateRef BedTemplate();

}  // namespace Thornvale::Content
