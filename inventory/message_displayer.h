#pragma once
// The short lines on the HUD ("Picked up ...", "Gathered ..."): each appears at once, stays a
// moment, fades out and is removed.
#include <string>
#include <vector>

#include "core/mono_singleton.h"
#include "platform/math/color.h"
#include "platform/scene/template.h"

namespace Thornvale {

class Text;

class MessageDisplayer : public MonoSingleton<MessageDisplayer> {
 public:
  // A line: any template with a Text on its root or below. None: a plain text line.
  TemplateRef m_MessageTemplate;
  Color m_BaseMessageColor = Color::white();
  float m_FadeDelay = 2.f;
  float m_FadeSpeed = 1.f;
  // Lines shown at most; a new line beyond them takes the oldest away at once, so a burst of
  // pickups or a long chop never stacks up the screen.
  int m_MaxLines = 4;

  // A fully transparent colour (the default) means the base colour.
  void PushMessage(const std::string& message, Color color = Color::clear(), float lineHeight = 16);

  // The lines still shown, oldest first.
  std::vector<Text*> Lines() const;

  void Update() override;

 private:
  struct Shown {
    Ref<GameObject> line;
    Ref<Text> text;
    float age = 0;  // seconds of game time since it appeared
  };
  // A line that went, kept hidden for the next message: messages come all through play (every
  // pickup and every swing that gathers), and a kept line costs no new objects.
  void Retire(const Shown& shown);
  GameObject* TakeLine();

  std::vector<Shown> m_Lines;
  std::vector<Ref<GameObject>> m_Spare;
};

}  // namespace Thornvale
