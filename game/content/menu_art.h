#pragma once
// The pictures and music of the screens around play, made by code like the rest of the game's
// content: the backdrop of the splash and the menu (a dusk valley of pines under a moon), the
// logo's emblem, the menu and gameplay music and the level's result jingles.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/ui/sprite.h"

namespace Thornvale::Content {

// The backdrop, 16:9, registered with the renderer on first use.
std::shared_ptr<const Sprite> MenuBackdrop();
// Slow chords: "menu music" for the menus, "gameplay music" (quieter, sparser) for play.
AudioClipRef MenuMusic();
AudioClipRef GameplayMusic();
AudioClipRef LevelCompleteJingle();
AudioClipRef LevelFailedJingle();

}  // namespace Thornvale::Content
