#pragma once
// A headless scene with audio, the scene's sound component and a surface database whose
// textures, sounds and effects are made on demand by name.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/audio_utils.h"
#include "core/game_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "tests/support/fixture.h"
#include "world/surface_database.h"

namespace Thornvale::Testing {

class WorldTest : public EngineTest {
 protected:
  WorldTest() {
    audio = AudioSystem::Instance();
    if (!audio) audio = engine().AddSystem(AudioSystem::CreateHeadless());
    GameObject* gc = Create("Game Controller");
    controller = gc->AddComponent<GameController>();
    gc->AddComponent<AudioUtils>();
  }

  std::shared_ptr<Texture> TextureNamed(const std::string& name) {
    auto& t = textures[name];
    if (!t) {
      t = std::make_shared<Texture2D>(2, 2);
      t->name = name;
    }
    return t;
  }
  AudioClipRef ClipNamed(const std::string& name) {
    auto& c = clips[name];
    if (!c) {
      std::vector<float> samples(100, 0.1f);
      c = AudioClip::Create(name, samples, 1, 1000);
    }
    return c;
  }
  SurfaceDatabase::Assets Assets() {
    return {[this](const std::string& n) { return TextureNamed(n); },
            [this](const std::string& n) { return ClipNamed(n); },
            [](const std::string& n) { return MakeTemplate(n, [](GameObject&) {}); }};
  }
  // The shipped database, installed on the game controller.
  std::shared_ptr<SurfaceDatabase> LoadShippedSurfaces() {
    auto db = SurfaceDatabase::Load(std::string(THORNVALE_SOURCE_DIR) + "/assets/data/surfaces.json", Assets());
    controller->m_SurfaceDatabase = db;
    return db;
  }
  std::shared_ptr<Material> MaterialWith(const std::string& textureName) {
    auto m = Material::Create("Standard", textureName);
    m->SetMainTexture(TextureNamed(textureName));
    return m;
  }
  // Clip names played so far, in order, optionally only from one source.
  std::vector<std::string> Played(std::string_view source = {}) const {
    std::vector<std::string> out;
    for (const AudioLogEntry* e : audio->Played({}, source)) out.emplace_back(e->clip);
    return out;
  }

  AudioSystem* audio = nullptr;
  GameController* controller = nullptr;
  std::map<std::string, std::shared_ptr<Texture>> textures;
  std::map<std::string, AudioClipRef> clips;
};

}  // namespace Thornvale::Testing
