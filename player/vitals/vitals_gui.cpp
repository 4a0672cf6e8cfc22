#include "player/vitals/vitals_gui.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "core/player_event_handler.h"
#include "platform/text/format.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Thornvale {
namespace {
int Shown(float value) {
  float shown = std::round(std::clamp(value, 0.f, 100.f));
  if (shown == 0 && value > 0) shown = 1;
  return static_cast<int>(shown);
}

void Fill(const Ref<Image>& bar, const Ref<Text>& number, float value) {
  if (bar) bar->SetFillAmount(value / 100.f);
  if (!number) return;
  // Hunger and thirst move every frame but their number about once a minute: the text is made
  // only when the number it shows changed, so a steady frame allocates nothing.
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, Shown(value)).ptr;
  number->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
}
}  // namespace

std::string PlayerVitalsGUI::ValueText(float value) { return Format("{0}", Shown(value)); }

// The bars keep their look from the scene until the first change.
void PlayerVitalsGUI::Start() {
  PlayerEventHandler* p = Player();
  if (!p) return;
  p->Health.AddChangeListener(this, &PlayerVitalsGUI::OnChanged_Health);
  p->Stamina.AddChangeListener(this, &PlayerVitalsGUI::OnChanged_Stamina);
  p->Thirst.AddChangeListener(this, &PlayerVitalsGUI::OnChanged_Thirst);
  p->Hunger.AddChangeListener(this, &PlayerVitalsGUI::OnChanged_Hunger);
}

void PlayerVitalsGUI::OnChanged_Health() { Fill(m_HealthBar, m_HealthValue, Player()->Health.Get()); }
void PlayerVitalsGUI::OnChanged_Stamina() { Fill(m_StaminaBar, m_StaminaValue, Player()->Stamina.Get()); }
void PlayerVitalsGUI::OnChanged_Thirst() { Fill(m_ThirstBar, m_ThirstValue, Player()->Thirst.Get()); }
void PlayerVitalsGUI::OnChanged_Hunger() { Fill(m_HungerBar, m_HungerValue, Player()->Hunger.Get()); }

// Unlike the bars, the readout starts from the current defense: armour of a saved game may be
// counted before the HUD listens, and the text would otherwise stay blank until the next change.
void PlayerStatsGUI::Start() {
  PlayerEventHandler* p = Player();
  if (!p) return;
  p->Defense.AddChangeListener(this, &PlayerStatsGUI::OnChanged_Defense);
  OnChanged_Defense();
}

void PlayerStatsGUI::OnChanged_Defense() {
  if (m_DefenseText) m_DefenseText->SetText(Format("{0}%", Player()->Defense.Get()));
}

}  // namespace Thornvale
