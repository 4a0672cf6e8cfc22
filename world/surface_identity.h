#pragma once
// Names the surface of an object whose material does not tell it (a rock drawn with a generic
// material, a wooden crate).
#include <memory>

#include "platform/scene/component.h"

namespace Thornvale {

class Texture;

class SurfaceIdentity : public Component {
 public:
  std::shared_ptr<Texture> m_Texture;  // the texture that stands for the object
};

}  // namespace Thornvale
