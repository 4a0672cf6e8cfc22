#pragma once
#include <string>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace Thornvale {

class Graphic;
class Text;

// A line of text the player types into while it is selected.
class InputField : public Selectable, public ITextInputHandler, public ISubmitHandler, public IPointerClickHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, Password };

  ContentType contentType = ContentType::Standard;
  int characterLimit = 0;  // 0: no limit (counted in characters, not bytes)
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;  // shown while the text is empty
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;

  const std::string& text() const { return m_Text; }
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  bool isFocused() const { return m_Focused; }

  void OnTextInput(const std::string& text) override;
  void OnBackspace() override;
  void OnSubmit(BaseEventData& data) override;
  void OnPointerClick(PointerEventData& data) override {}
  void OnSelect(BaseEventData& data) override;
  void OnDeselect(BaseEventData& data) override;
  void Start() override { UpdateLabel(); }

 private:
  bool Accepts(char32_t cp, const std::u32string& current) const;
  void Assign(std::string text, bool notify);
  void UpdateLabel();
  std::string m_Text;
  bool m_Focused = false;
};

}  // namespace Thornvale
