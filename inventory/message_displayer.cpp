#include "inventory/message_displayer.h"

#include <algorithm>

#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Thornvale {

void MessageDisplayer::PushMessage(const std::string& message, Color color, float lineHeight) {
  GameObject* line = nullptr;
  if (m_MessageTemplate) {
    line = scene()->Instantiate(*m_MessageTemplate, transform());
  } else {
    line = scene()->CreateGameObject("Message", transform());
    line->AddComponent<Text>();
  }
  Text* text = line->GetComponentInChildren<Text>(true);
  if (!text) text = line->AddComponent<Text>();
  line->SetActive(true);
  line->transform()->SetAsLastSibling();
  RectTransform::Of(line)->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, lineHeight);

  text->SetText(message);
  text->color = color.a <= 0 ? m_BaseMessageColor : color;
  text->SetAlpha(1);

  std::erase_if(m_Lines, [](const Ref<Text>& t) { return !t || !t->gameObject()->IsAlive(); });
  m_Lines.emplace_back(text);
  while (m_MaxLines > 0 && static_cast<int>(m_Lines.size()) > m_MaxLines) {
    // The line object is the text's own or an ancestor of it under this displayer.
    Transform* oldest = m_Lines.front()->transform();
    while (oldest->parent() && oldest->parent() != transform()) oldest = oldest->parent();
    scene()->Destroy(oldest->gameObject());
    m_Lines.erase(m_Lines.begin());
  }
  StartCoroutine(C_FadeAndDestroy(line, text), "C_FadeAndDestroy");
}

std::vector<Text*> MessageDisplayer::Lines() const {
  std::vector<Text*> out;
  for (const Ref<Text>& t : m_Lines)
    if (t && t->gameObject()->IsAlive()) out.push_back(t.get());
  return out;
}

Task MessageDisplayer::C_FadeAndDestroy(Ref<GameObject> line, Ref<Text> text) {
  co_await WaitForSeconds{m_FadeDelay};
  // A line that cannot fade (speed 0) simply goes when its time is up.
  while (text && m_FadeSpeed > 0 && text->alpha() > 0) {
    text->SetAlpha(std::max(0.f, text->alpha() - m_FadeSpeed * Time::deltaTime()));
    co_await NextFrame{};
  }
  if (line) scene()->Destroy(line.get());
}

}  // namespace Thornvale
