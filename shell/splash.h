#pragma once
// The first scene: the logo, the privacy-policy consent asked once, and the loading bar that
// leads to the main menu. Advertising and analytics are told of the consent (MenuHooks) and must
// not start before it.
#include <string>

#include "platform/scene/component.h"
#include "platform/tasks/task.h"
#include "platform/ui/ui_event.h"

namespace Thornvale {

class GameObject;
class Image;
class Text;

class Splash : public Component {
 public:
  static constexpr const char* kMainMenuScene = "MainMenu";
  Ref<GameObject> logo, loadingPanels, loadingScreen;
  float loadingScreenDisplayTime = 3;
  Ref<Image> LoadingImage;
  bool Isloading = false;
  Ref<Text> loading_Text;
  // Fill added per frame. A fill of 0.003 kept a returning player looking at the bar for five
  // and a half seconds; 0.01 shows the logo for under two.
  float loading_time = 0.01f;

  void Start() override;
  void Update() override;
  void load();
  void isLoadtrue() { Isloading = true; }
  bool menuRequested() const { return m_MenuRequested; }

 private:
  Task C_Load();
  void LoadMenu();
  bool m_MenuRequested = false;
};

class PolicyManager : public Component {
 public:
  static constexpr const char* kPanelLog = "Privacy Policy Panel Calling here:green;";
  static constexpr const char* kDefaultURL = "https://thornvale.example/privacy";
  Ref<GameObject> PolicyPanel;
  std::string url = kDefaultURL;
  UIEvent<> OnAcceptPolicy;
  // Says when the policy page cannot be opened (no internet).
  Ref<Text> notice;

  void Start() override;
  void Update() override;
  void VisitWebsite();
  void AcceptOurPrivacyPolicy();
};

}  // namespace Thornvale
