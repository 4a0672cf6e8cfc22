/*
 * Runs the first scene: a loading bar that ends in the main menu, held back until the privacy
 * policy is accepted. Both components read the same stored key at start. With consent already
 * stored the bar starts filling by itself; otherwise the policy panel is shown and the bar waits
 * until Isloading is set from outside Splash.
 */
#include "shell/splash.h"

#include <algorithm>

#include "platform/device/application.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/menu_hooks.h"
#include "shell/shell_texts.h"

namespace Thornvale {

void Splash::Start() { Isloading = Prefs::GetInt(kPrivacyPolicyKey) == 1; }

void Splash::Update() {
  // The bar shows only once the menu is on its way (not under the consent).
  if (loadingScreen && loadingScreen->activeSelf() != (Isloading || m_MenuRequested))
    loadingScreen->SetActive(Isloading || m_MenuRequested);
  if (!Isloading || m_MenuRequested) return;
  float fill = 1;
  if (Image* bar = LoadingImage.get()) {
    // The step is per frame, not per second, so the bar's time follows the frame rate: from empty,
    // 0.01 takes about 100 frames. The text cuts off fractions, so a fill of 0.5 reads "50%".
    bar->SetFillAmount(std::min(1.f, bar->fillAmount() + loading_time));
    fill = bar->fillAmount();
  }
  if (Text* text = loading_Text.get()) text->SetText(std::to_string(static_cast<int>(fill * 100)) + "%");
  if (fill >= 1) LoadMenu();
}

void Splash::load() { StartCoroutine(C_Load(), "C_Load"); }

Task Splash::C_Load() {
  co_await WaitForSeconds{3};
  LoadMenu();
}

void Splash::LoadMenu() {
  // The bar and C_Load can both arrive here; the flag lets only the first one load the scene.
  if (m_MenuRequested) return;
  m_MenuRequested = true;
  Isloading = false;
  SceneManager::LoadSceneAsync(kMainMenuScene);
}

void PolicyManager::Start() {
  if (Prefs::GetInt(kPrivacyPolicyKey) == 1) {
    OnAcceptPolicy.Invoke();
    if (PolicyPanel) PolicyPanel->SetActive(false);
    if (MenuHooks::ConsentChanged) MenuHooks::ConsentChanged(true);
  } else {
    Log::Debug(kPanelLog);
    if (PolicyPanel) PolicyPanel->SetActive(true);
  }
}

void PolicyManager::Update() {
  if (PolicyPanel && PolicyPanel->activeInHierarchy() &&
      (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)))
    AcceptOurPrivacyPolicy();
}

void PolicyManager::VisitWebsite() {
  if (Application::internetReachability() == NetworkReachability::NotReachable) {
    if (notice) notice->SetText(Tr("policy.offline"));
    return;
  }
  Application::OpenURL(url);
}

// The order matters to listeners: OnAcceptPolicy runs before the key is stored, while
// ConsentChanged runs after the save and can rely on the stored answer.
void PolicyManager::AcceptOurPrivacyPolicy() {
  OnAcceptPolicy.Invoke();
  Prefs::SetInt(kPrivacyPolicyKey, 1);
  // Kept at once: the consent is the player's answer, not something to ask again after a crash.
  Prefs::Save();
  if (PolicyPanel) PolicyPanel->SetActive(false);
  if (MenuHooks::ConsentChanged) MenuHooks::ConsentChanged(true);
}

}  // namespace Thornvale
