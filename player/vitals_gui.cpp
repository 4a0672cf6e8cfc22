/*
 * Copies the local player's vitals into the fill bars and its defense into a text. Each Start
 * looks the player up and subscribes, and the handlers then read the current value from the player
 * stored there.
 */
#include "player/vitals_gui.h"

#include "core/game_controller.h"
#include "platform/text/format.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Thornvale {
namespace {
// Maps a value of 0 to 100 onto a fill of 0 to 1, so 45 gives 0.45. An unassigned bar is skipped.
void Fill(const Ref<Image>& bar, float value) {
  if (bar) bar->SetFillAmount(value / 100.f);
}
}  // namespace

// The bars keep their look from the scene until the first change.
void PlayerVitalsGUI::Start() {
  m_Player = GameController::LocalPlayer();
  PlayerEventHandler* p = m_Player.get();
  if (!p) return;
  p->Health.AddChangeListener(this, &PlayerVitalsGUI::OnChanged_Health);
  p->Stamina.AddChangeListener(this, &PlayerVitalsGUI::OnChanged_Stamina);
  p->Thirst.AddChangeListener(this, &PlayerVitalsGUI::OnChanged_Thirst);
  p->Hunger.AddChangeListener(this, &PlayerVitalsGUI::OnChanged_Hunger);
}

void PlayerVitalsGUI::OnChanged_Health() { Fill(m_HealthBar, m_Player->Health.Get()); }
void PlayerVitalsGUI::OnChanged_Stamina() { Fill(m_StaminaBar, m_Player->Stamina.Get()); }
void PlayerVitalsGUI::OnChanged_Thirst() { Fill(m_ThirstBar, m_Player->Thirst.Get()); }
void PlayerVitalsGUI::OnChanged_Hunger() { Fill(m_HungerBar, m_Player->Hunger.Get()); }

// Only subscribes: the text keeps its scene content until the defense first changes.
void PlayerStatsGUI::Start() {
  m_Player = GameController::LocalPlayer();
  if (m_Player) m_Player->Defense.AddChangeListener(this, &PlayerStatsGUI::OnChanged_Defense);
}

void PlayerStatsGUI::OnChanged_Defense() {
  if (m_DefenseText) m_DefenseText->SetText(Format("{0}%", m_Player->Defense.Get()));
}

}  // namespace Thornvale
