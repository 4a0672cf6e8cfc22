/*
 * Moves an image's alpha in, holds it and moves it out, as a coroutine on the owner. DoFadeCycle
 * settles the target and stops the previous cycle first, since two at once would both write the
 * alpha.
 */
#include "player/vitals/image_fader.h"

#include <cmath>

#include "platform/log/log.h"
#include "platform/math/mathf.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"

namespace Thornvale {

void ImageFader::DoFadeCycle(Component* owner, float targetAlpha) {
  if (!m_Image) {
    Log::Error("[ImageFader] - The image to fade is not assigned!");
    return;
  }
  if (!owner) return;
  // With the default minimum of 0.4, a request of -0.1 becomes 0.4, and -1.5 is cut to 1.
  const float target = Mathf::Clamp(std::fmax(std::fabs(targetAlpha), m_MinAlpha), 0.f, 1.f);
  if (m_FadeHandler && m_Owner) m_Owner->StopCoroutine(m_FadeHandler);
  m_Owner = owner;
  m_FadeHandler = owner->StartCoroutine(C_FadeCycle(target), "C_FadeCycle");
}

Task ImageFader::C_FadeCycle(float target) {
  m_Fading = true;
  // Each step covers a share of the remaining gap, so the alpha nears the target ever more slowly;
  // within 0.01 it is set outright.
  while (m_Image && std::fabs(m_Image->alpha() - target) > 0.01f) {
    m_Image->SetAlpha(Mathf::Lerp(m_Image->alpha(), target, m_FadeInSpeed * Time::deltaTime()));
    co_await NextFrame{};
  }
  if (m_Image) m_Image->SetAlpha(target);
  if (m_FadeOutPause > 0) co_await WaitForSeconds{m_FadeOutPause};
  while (m_Image && m_Image->alpha() > 0.01f) {
    m_Image->SetAlpha(Mathf::Lerp(m_Image->alpha(), 0.f, m_FadeOutSpeed * Time::deltaTime()));
    co_await NextFrame{};
  }
  if (m_Image) m_Image->SetAlpha(0);
  m_Fading = false;
}

}  // namespace Thornvale
