/*
 * Shows short messages as lines that age, fade and are then reused. PushMessage takes a line from
 * TakeLine, resets it and appends it to m_Lines, so that list runs from oldest to newest. Update
 * ages the lines and hands finished ones to Retire, which hides them in m_Spare for the next
 * message.
 */
#include "inventory/message_displayer.h"

#include <algorithm>

#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Thornvale {

GameObject* MessageDisplayer::TakeLine() {
  // Spares destroyed in the meantime are discarded on the way. The one returned is still hidden;
  // PushMessage shows it.
  while (!m_Spare.empty()) {
    Ref<GameObject> spare = m_Spare.back();
    m_Spare.pop_back();
    if (spare && spare->IsAlive()) return spare.get();
  }
  // A new line: the lists it will pass through get their room with it.
  const std::size_t room = static_cast<std::size_t>(std::max(m_MaxLines, 0)) + 1;
  m_Lines.reserve(std::max(room, m_Lines.size() + 1));
  m_Spare.reserve(std::max(room, m_Spare.size() + 1));
  if (m_MessageTemplate) return scene()->Instantiate(*m_MessageTemplate, transform());
  GameObject* line = scene()->CreateGameObject("Message", transform());
  line->AddComponent<Text>();
  return line;
}

// Leaves the entry in m_Lines; the caller erases it right after, or the same line would be both
// shown and spare.
void MessageDisplayer::Retire(const Shown& shown) {
  if (!shown.line || !shown.line->IsAlive()) return;
  shown.line->SetActive(false);
  m_Spare.emplace_back(shown.line);
}

void MessageDisplayer::PushMessage(const std::string& message, Color color, float lineHeight) {
  GameObject* line = TakeLine();
  Text* text = line->GetComponentInChildren<Text>(true);
  if (!text) text = line->AddComponent<Text>();
  line->SetActive(true);
  // A reused line still has its old place among its siblings, so it is moved to the end like a new
  // one.
  line->transform()->SetAsLastSibling();
  RectTransform::Of(line)->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, lineHeight);

  text->SetText(message);
  text->color = color.a <= 0 ? m_BaseMessageColor : color;
  // A spare may have faded to 0. This also makes a partly transparent colour start fully opaque.
  text->SetAlpha(1);

  // Dead lines go first, so they do not count towards the limit and push out a live one. A limit
  // of 0 or less means no limit.
  std::erase_if(m_Lines, [](const Shown& s) { return !s.text || !s.text->gameObject()->IsAlive(); });
  m_Lines.push_back({line, text, 0});
  while (m_MaxLines > 0 && static_cast<int>(m_Lines.size()) > m_MaxLines) {
    Retire(m_Lines.front());
    m_Lines.erase(m_Lines.begin());
  }
}

std::vector<Text*> MessageDisplayer::Lines() const {
  std::vector<Text*> out;
  for (const Shown& s : m_Lines)
    if (s.text && s.text->gameObject()->IsAlive()) out.push_back(s.text.get());
  return out;
}

void MessageDisplayer::Update() {
  // Each line stays m_FadeDelay seconds, then fades at m_FadeSpeed per second and goes once it
  // is clear; a line that cannot fade (speed 0) simply goes when its time is up.
  const float dt = Time::deltaTime();
  for (std::size_t i = 0; i < m_Lines.size();) {
    Shown& s = m_Lines[i];
    if (!s.text || !s.line || !s.line->IsAlive()) {
      m_Lines.erase(m_Lines.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Tested before the frame's time is added. With a delay of 2, a speed of 1 and frames of 0.5
    // s, four frames only age the line, the fifth and sixth bring alpha to 0.5 and 0, and the
    // seventh retires it.
    const bool fading = s.age >= m_FadeDelay;
    s.age += dt;
    if (!fading) {
      ++i;
      continue;
    }
    if (m_FadeSpeed > 0 && s.text->alpha() > 0) {
      s.text->SetAlpha(std::max(0.f, s.text->alpha() - m_FadeSpeed * dt));
      ++i;
      continue;
    }
    Retire(s);
    // The next line moves into index i, so i is not advanced.
    m_Lines.erase(m_Lines.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace Thornvale
