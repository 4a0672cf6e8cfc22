#include "shell/player_profile.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "progression/level_keys.h"
#include "shell/main_menu_manager.h"
#include "shell/menu_hooks.h"
#include "shell/shell_texts.h"

namespace Thornvale {

void PlayerProfile::Start() {
  const std::string name = Prefs::GetString(kUsernameKey, kDefaultName);
  if (!Prefs::HasKey(kUsernameKey)) Log::Debug(kNotSavedLog);
  if (usernameInput) usernameInput->SetTextWithoutNotify(name);
  if (usernameText) usernameText->SetText(name);
  SavePlayerIcon(Prefs::GetInt("playerIcon"));
  RefreshStats();
}

void PlayerProfile::OnEnable() {
  RefreshStats();
  // The name field has the keys while the panel is up, so a player on the keyboard types the name
  // straight away (it took typed text only after a click into it). Selected once the panel's
  // widgets have woken too, which is after this.
  m_SelectNameField = true;
}

void PlayerProfile::Update() {
  if (!m_SelectNameField) return;
  m_SelectNameField = false;
  if (EventSystem* events = EventSystem::current(); events && usernameInput)
    events->SetSelectedGameObject(usernameInput->gameObject());
}

void PlayerProfile::SaveUsername() {
  std::string name = usernameInput ? usernameInput->text() : std::string();
  // An empty name would leave the badge blank; the default stands in.
  if (name.find_first_not_of(' ') == std::string::npos) name = kDefaultName;
  Prefs::SetString(kUsernameKey, name);
  if (usernameText) usernameText->SetText(name);
  if (usernameInput) usernameInput->SetTextWithoutNotify(name);
  Prefs::SetInt("profile", 1);
  Prefs::Save();
}

void PlayerProfile::SavePlayerIcon(int i) {
  if (playerSprites.empty()) return;
  // A stored index past the choices (a damaged store, fewer icons in this build) shows the first.
  if (i < 0 || i >= static_cast<int>(playerSprites.size())) i = 0;
  Prefs::SetInt("playerIcon", i);
  const Button* chosen = playerSprites[static_cast<size_t>(i)].get();
  const Image* source = chosen ? chosen->GetComponent<Image>() : nullptr;
  for (const Ref<Image>& icon : playerIcon)
    if (icon && source) {
      icon->sprite = source->sprite;
      icon->color = source->color;
    }
}

void PlayerProfile::RefreshStats() {
  const bool economy = MenuHooks::Rank && MenuHooks::CurrentXP && MenuHooks::TargetXP;
  if (rankText)
    rankText->SetText(economy ? ShellTexts::Format("profile.rank", {std::to_string(MenuHooks::Rank())})
                              : Tr("profile.no_economy"));
  if (xpText)
    xpText->SetText(economy ? ShellTexts::Format("profile.xp", {std::to_string(static_cast<int>(MenuHooks::CurrentXP())),
                                                                std::to_string(static_cast<int>(MenuHooks::TargetXP()))})
                            : "");
  if (xpBar) {
    if (GameObject* back = xpBar->transform()->parent() ? xpBar->transform()->parent()->gameObject() : nullptr)
      back->SetActive(economy);
    const float target = economy ? MenuHooks::TargetXP() : 0;
    xpBar->SetFillAmount(target > 0 ? MenuHooks::CurrentXP() / target : 0);
  }
  if (coinsText) coinsText->SetText(MenuHooks::Coins ? ShellTexts::Format("profile.coins", {std::to_string(MenuHooks::Coins())}) : "");
  if (gemsText) gemsText->SetText(MenuHooks::Gems ? ShellTexts::Format("profile.gems", {std::to_string(MenuHooks::Gems())}) : "");
}

void LevelSelection::Start() { ShowLocks(); }
void LevelSelection::OnEnable() { ShowLocks(); }

void LevelSelection::ShowLocks() {
  totalLevelsUnlocked = std::max(0, Prefs::GetInt(LevelKeys::kTotalLevelsUnlocked));
  for (size_t i = 0; i < Levels.size(); ++i) {
    GameObject* level = Levels[i].get();
    if (!level || level->transform()->childCount() == 0) continue;
    // The lock is the child named so (drawn over the caption), else the first child.
    Transform* lock = level->transform()->Find("Lock");
    if (!lock) lock = level->transform()->GetChild(0);
    lock->gameObject()->SetActive(!unlocked(static_cast<int>(i)));
  }
  if (UserCoinsText) UserCoinsText->SetText(MenuHooks::Coins ? std::to_string(MenuHooks::Coins()) : "-");
}

bool LevelSelection::unlocked(int i) const { return i >= 0 && i <= totalLevelsUnlocked; }

void LevelSelection::selectLevel(int i) {
  if (i < 0 || i >= static_cast<int>(Levels.size()) || !unlocked(i)) return;
  // Out of energy the choice is not written, so "Continue" still plays what it did.
  if (MenuHooks::CanStartLevel && !MenuHooks::CanStartLevel()) {
    if (MainMenu_Manager* menu = MainMenu_Manager::mmsh()) menu->Play();
    return;
  }
  Prefs::SetInt(LevelKeys::kSelectedLevel, std::max(1, i));
  // The tutorial is played again only when chosen; a numbered level needs it done.
  Prefs::SetInt(LevelKeys::kTutLevel, i == 0 ? 0 : 1);
  if (MainMenu_Manager* menu = MainMenu_Manager::mmsh()) menu->Play();
}

void LevelSelection::BackBtn() {
  if (MainMenu_Manager* menu = MainMenu_Manager::mmsh()) menu->CloseLevels();
}

}  // namespace Thornvale
