#pragma once

namespace Thornvale {

// Which of a surface's sound sets plays.
enum class SoundType {
  Footstep = 0,
  BulletImpact = 1,
  Chop = 2,
  Hit = 3,
  Jump = 4,
  Land = 5,
  SpearPenetration = 6,
  ArrowPenetration = 7,
};

}  // namespace Thornvale
