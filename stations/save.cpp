/*
 * Registers itself as the current Save and adds its markers to the writers GameSave runs;
 * SaveTimer counts the seconds since they were last written.
 */
#include "stations/save.h"

#include "core/game_save.h"
#include "platform/prefs/prefs.h"
#include "platform/time/time.h"

namespace Thornvale {

void Save::Awake() {
  s_Instance.Reset(this);
  GameSave::Writers().AddListener(this, &Save::WriteMarkers);
}

void Save::OnDestroy() {
  // Clears the reference only if it is still this object's, so a newer Save stays registered.
  if (s_Instance.get() == this) s_Instance.Reset();
}

void Save::Update() { SaveTimer += Time::deltaTime(); }

void Save::WriteMarkers() {
  SaveTimer = 0;
  Prefs::SetInt("firstTime", 1);
  Prefs::SetInt("ContinueBtn", 1);
}

bool Save::SaveGame(const std::string& reason) { return GameSave::SaveAll(reason); }

}  // namespace Thornvale
