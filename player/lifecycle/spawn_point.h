#pragma once
// A one-shot placer in a level's data: on its first frame it puts the player where it stands,
// then goes away.
#include "platform/scene/component.h"

namespace Thornvale {

class SpawnPoint : public Component {
 public:
  Ref<GameObject> player;

  void Start() override;
};

}  // namespace Thornvale
