#pragma once
// Fades one image in to a target alpha, holds, then fades it out: the blood overlay and the hit
// arrow. A new cycle replaces a running one and starts from the alpha the image has then.
#include "platform/scene/component.h"
#include "platform/tasks/task.h"

namespace Thornvale {

class Image;

class ImageFader {
 public:
  Ref<Image> m_Image;
  float m_MinAlpha = 0.4f;  // lowest alpha a cycle fades in to
  float m_FadeInSpeed = 25;  // interpolation rate per second
  float m_FadeOutSpeed = 0.3f;
  float m_FadeOutPause = 0.5f;  // seconds at the target before fading out

  bool Fading() const { return m_Fading; }
  // Runs the cycle as a timed sequence of `owner` (it stops with the owner).
  void DoFadeCycle(Component* owner, float targetAlpha);

 private:
  Task C_FadeCycle(float target);

  bool m_Fading = false;
  Ref<Component> m_Owner;
  Coroutine m_FadeHandler;
};

}  // namespace Thornvale
