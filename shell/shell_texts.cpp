/*
 * Keeps one table from text id to shown text, and beside it the name of the language the table is
 * in. UseStoredLanguage refills the table with English and lays the chosen language's file over
 * it; Get and Format then read from it. Both pieces of state live in function statics shared by
 * every caller, and a first Get or LoadLanguageFile on an empty table fills in the English by
 * itself, so no set-up call is required. Changing language goes through UseStoredLanguage, which
 * reads the name from the preferences, so the new name must be stored before the call.
 */
#include "shell/shell_texts.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/data/json.h"
#include "platform/device/paths.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

namespace Thornvale {
namespace {

// Two pointers to string literals, which lets the English list be a compile-time constant;
// UseBuiltIn copies the texts into the table, where a language file can replace them.
struct Entry {
  const char* id;
  const char* text;
};

// The English texts. Ids name the screen first, then the element.
constexpr Entry kEnglish[] = {
    {"game.title", "THORNVALE"},
    {"game.tagline", "Survive the woods. Level by level."},
    // Splash and the privacy consent.
    {"splash.loading", "Loading"},
    {"policy.title", "Your privacy"},
    {"policy.body",
     "Thornvale shows advertisements and counts how the game is played, to keep it free and make it "
     "better. Nothing starts until you agree. You can read the policy first, and change your mind "
     "later in Settings."},
    {"policy.accept", "Accept (Enter)"},
    {"policy.read", "Read the policy"},
    {"policy.offline", "No internet connection: the policy opens once you are online."},
    // Main menu.
    {"menu.new_game", "New game (N)"},
    {"menu.continue", "Continue (C)"},
    {"menu.levels", "Levels (L)"},
    {"menu.shop", "Shop"},
    {"menu.profile", "Profile"},
    {"menu.settings", "Settings (S)"},
    {"menu.rewards", "Daily reward"},
    {"menu.reward_box", "Reward box"},
    {"menu.characters", "Characters"},
    {"menu.privacy", "Privacy"},
    {"menu.more_games", "More games"},
    {"menu.rate", "Rate us"},
    {"menu.exit", "Exit"},
    {"menu.energy", "Energy {0}/{1}"},
    {"menu.energy_timer", "Next in {0}"},
    {"menu.energy_unknown", "Energy: not available"},
    {"menu.coins", "{0}"},
    {"menu.not_available", "{0} is not available in this version."},
    {"menu.link_offline", "No internet connection: the page cannot be opened now."},
    {"menu.link_opened", "Opened in your browser."},
    {"menu.loading", "Loading the woods..."},
    {"reset.title", "Start a new game?"},
    {"reset.body", "Your saved game, your progress and the coins you earned will be lost. Your settings stay."},
    {"reset.confirm", "Start over (Y)"},
    {"reset.cancel", "Keep my game (Esc)"},
    {"energy.title", "Out of energy"},
    {"energy.body",
     "You need one energy to start a level. One comes back every ten minutes, also while the game is "
     "closed; in the shop, \"+1 Energy: watch a video\" gives one at once."},
    {"energy.ok", "OK (Esc)"},
    {"common.back", "Back (Esc)"},
    {"common.close", "Close (Esc)"},
    {"common.on", "On"},
    {"common.off", "Off"},
    // Settings.
    {"settings.title", "Settings"},
    {"settings.tab.audio", "Sound"},
    {"settings.tab.graphics", "Graphics"},
    {"settings.tab.controls", "Controls"},
    {"settings.tab.game", "Game"},
    {"settings.music", "Music"},
    {"settings.sfx", "Effects"},
    {"settings.sound", "Sound"},
    {"settings.vibration", "Vibration"},
    {"settings.quality", "Quality"},
    {"settings.quality.low", "Low"},
    {"settings.quality.medium", "Medium"},
    {"settings.quality.high", "High"},
    {"settings.fullscreen", "Full screen"},
    {"settings.resolution", "Resolution"},
    {"settings.vsync", "Vertical sync"},
    {"settings.fov", "Field of view"},
    {"settings.native", "Native"},
    {"settings.sensitivity", "Mouse sensitivity"},
    {"settings.invert", "Invert look"},
    {"settings.bindings", "Keys"},
    {"settings.press_key", "Press a key (Esc cancels)"},
    {"settings.key_taken", "{0} was on {1}; the two swapped."},
    {"settings.reset_keys", "Default keys"},
    {"settings.ui_scale", "Interface size"},
    {"settings.language", "Language"},
    {"settings.consent", "Ads and analytics"},
    {"settings.policy", "Privacy policy"},
    // Profile.
    {"profile.title", "Profile"},
    {"profile.name", "Name"},
    {"profile.save", "Save"},
    {"profile.keys", "Enter keeps this name, Esc closes."},
    {"profile.icon", "Icon"},
    {"profile.rank", "Rank {0}"},
    {"profile.xp", "{0} / {1} XP"},
    {"profile.coins", "Coins {0}"},
    {"profile.gems", "Gems {0}"},
    {"profile.no_economy", "Rank, coins and gems are not available in this version."},
    // Level selection.
    {"levels.title", "Choose a level"},
    {"levels.level", "Level {0}"},
    {"levels.locked", "Locked"},
    // Pause menu.
    {"pause.title", "Paused"},
    {"pause.body", "The level waits for you."},
    {"pause.resume", "Resume (P)"},
    {"pause.settings", "Settings (S)"},
    {"pause.restart", "Restart (R)"},
    {"pause.home", "Home (M)"},
    // Tutorial hints and dialogues.
    {"tut.hint.0", "Look at the axe at the camp and press E to pick it up."},
    {"tut.hint.1", "Wood lies by the camp. Pick it up with E - or chop a pine with the axe."},
    {"tut.hint.2", "Open the inventory with Tab to see what you carry."},
    {"tut.hint.3", "Follow the golden trail to the post."},
    {"tut.hint.4", "Welcome! Walk with WASD and look around with the mouse."},
    {"tut.hint.craft", "Pick a recipe, then press Craft: the materials are taken at once."},
    {"tut.hand", "Drag an item to move it to another slot."},
    {"tut.slot", "Click a slot to see what it holds."},
    {"tut.campfire.0", "Open the inventory (Tab) and choose the Campfire recipe."},
    {"tut.campfire.1", "Place the campfire near the camp and light it."},
    {"tut.campfire.2", "Press Craft to build the campfire."},
    {"tut.bone.0", "Open the crafting list to make a bone tool."},
    {"tut.furnace.0", "Open the crafting list to build a furnace."},
    {"dialogue.next", "Got it (Enter)"},
    {"dialogue.2.title", "The camp"},
    {"dialogue.2.body", "You woke at an empty camp. Someone left an axe and some wood. Take them: the night will be cold."},
    {"dialogue.5.title", "Well done"},
    {"dialogue.5.body", "You have what you need. A golden trail leads away from the camp - follow it to the post."},
    {"dialogue.l1.1.title", "Level 1"},
    {"dialogue.l1.1.body", "The woods are yours now. Gather what the task list asks for."},
    {"dialogue.l1.2.title", "Keep going"},
    {"dialogue.l1.2.body", "Good. The next task is on the list at the top."},
};

// Built on first use, so a caller running during static initialisation finds a constructed table.
// The transparent std::less<> lets Get search with a string_view without making a std::string for
// each lookup.
std::map<std::string, std::string, std::less<>>& Table() {
  static std::map<std::string, std::string, std::less<>> table;
  return table;
}

// Names the language last put in place in full: UseBuiltIn sets it to the default, and
// UseStoredLanguage changes it after a file has loaded. LoadLanguageFile on its own does not set
// it to the file's language.
std::string& Language() {
  static std::string language = ShellTexts::kDefaultLanguage;
  return language;
}

std::string TextsFolder() { return Paths::DataAsset("texts"); }

// Language names are file names; anything but letters, digits, '-' and '_' is refused, so a
// stored value can never point outside the texts folder.
bool IsLanguageName(const std::string& name) {
  // Between 1 and 16 characters: "pt-BR" passes, while "../x" fails at its first dot. The explicit
  // ASCII ranges keep the answer independent of the C locale.
  return !name.empty() && name.size() <= 16 &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
         });
}

}  // namespace

// Clearing drops the entries of an earlier language as well as the unknown ids Get remembered, so
// those warn again when next asked for. It also ends the life of every reference Get has handed
// out; screens must fetch their texts again afterwards.
void ShellTexts::UseBuiltIn() {
  auto& table = Table();
  table.clear();
  for (const Entry& e : kEnglish) table.emplace(e.id, e.text);
  Language() = kDefaultLanguage;
}

// The reference points into the table. Map entries do not move when others are added, so it holds
// until UseBuiltIn clears the table; loading a language file over the table changes the text
// behind it in place.
const std::string& ShellTexts::Get(std::string_view id) {
  auto& table = Table();
  if (table.empty()) UseBuiltIn();
  auto it = table.find(id);
  if (it != table.end()) return it->second;
  // Remembered as itself, so the warning is given once and the reference stays valid.
  Log::Warning("No text for '" + std::string(id) + "'.");
  return table.emplace(std::string(id), std::string(id)).first->second;
}

// Works on a copy, so the table keeps its placeholders. Format("settings.key_taken", {"E",
// "Jump"}) looks for "{0}", then "{1}", and gives "E was on Jump; the two swapped." A mark with no
// argument stays in the text, and an argument with no mark is ignored, so a translation may leave
// one out or change their order.
std::string ShellTexts::Format(std::string_view id, std::initializer_list<std::string> args) {
  std::string out = Get(id);
  int n = 0;
  for (const std::string& arg : args) {
    const std::string mark = "{" + std::to_string(n++) + "}";
    // A mark may occur several times. The search goes on behind the inserted argument, because an
    // argument containing its own mark would otherwise be found again and the loop would not end.
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + arg.size()))
      out.replace(at, mark.size(), arg);
  }
  return out;
}

// Works in two passes, checking every entry before writing the first, which is what keeps a file
// with one bad entry from leaving a half-translated table.
bool ShellTexts::LoadLanguageFile(const std::string& path, std::string& error) {
  auto doc = JsonValue::LoadFile(path, error, 1u << 20);
  if (!doc) return false;
  if (!doc->isObject()) {
    error = path + ": a texts file is an object of id -> text";
    return false;
  }
  for (const auto& [id, text] : doc->members())
    if (!text.isString()) {
      error = path + ": the text of '" + id + "' is not a string";
      return false;
    }
  auto& table = Table();
  // The English must be in place first: Get fills the table when it finds it empty, so a table
  // holding just the file's entries would show bare ids for all the others.
  if (table.empty()) UseBuiltIn();
  // Assigning replaces a known text and adds an unknown id, including one that Get had remembered
  // as itself.
  for (const auto& [id, text] : doc->members()) table[id] = text.asString();
  return true;
}

// Starts from English each time, so that ids missing from the new file show in English and not in
// the language used before. Every early way out therefore leaves a complete table with "en" as its
// language.
void ShellTexts::UseStoredLanguage() {
  UseBuiltIn();
  const std::string stored = Prefs::GetString(kLanguageKey, kDefaultLanguage);
  if (stored == kDefaultLanguage) return;
  // The name is checked before it becomes part of a path, since the preferences may hold any
  // string.
  if (!IsLanguageName(stored)) {
    Log::Warning("The stored language '" + stored + "' is not a language name; showing English.");
    return;
  }
  std::string error;
  // The language is named after its file has loaded; with "fr" stored and a broken fr.json,
  // language() goes on answering "en", matching what is shown.
  if (LoadLanguageFile(TextsFolder() + "/" + stored + ".json", error))
    Language() = stored;
  else
    Log::Warning("The texts for '" + stored + "' could not be loaded (" + error + "); showing English.");
}

// With de.json, fr.json and en.json in the folder the answer is en, de, fr. The files are not
// opened here, so a listed language can still fail to load.
std::vector<std::string> ShellTexts::Languages() {
  std::vector<std::string> out{kDefaultLanguage};
  std::error_code ec;
  // With the error code given, a folder that is missing or cannot be opened yields an empty range
  // instead of an exception, and English alone is offered.
  for (const auto& entry : std::filesystem::directory_iterator(TextsFolder(), ec)) {
    const std::filesystem::path& p = entry.path();
    const std::string stem = p.stem().string();
    // The same name test as in UseStoredLanguage, so that a listed language is not refused when
    // chosen: "fr.old.json" has the stem "fr.old" and is skipped for its dot. en.json is skipped
    // because English is already first.
    if (p.extension() == ".json" && IsLanguageName(stem) && stem != kDefaultLanguage) out.push_back(stem);
  }
  // Directory order is unspecified, so the names are sorted for a steady list. Sorting starts
  // behind the first element, which always exists, to keep English at the front.
  std::sort(out.begin() + 1, out.end());
  return out;
}

const std::string& ShellTexts::language() { return Language(); }

}  // namespace Thornvale
