#pragma once
// Every text the screens around play show, in one table: the menus, the settings, the splash,
// the profile, the pause menu, the tutorial's hints and dialogues. The English table is built
// in; a language file (assets/data/texts/<language>.json, an object of id -> text) replaces the
// entries it has, so a translation needs no code. An unknown id shows as itself, so a missing
// entry is seen at once rather than drawing nothing.
#include <string>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace Thornvale {

struct ShellTexts {
  static constexpr const char* kLanguageKey = "Language";
  static constexpr const char* kDefaultLanguage = "en";

  static const std::string& Get(std::string_view id);
  // Placeholders "{0}", "{1}" replaced in order.
  static std::string Format(std::string_view id, std::initializer_list<std::string> args);
  // Back to the built-in English table, then the stored language's file over it (when the file
  // exists; a broken file is reported and leaves English in place).
  static void UseStoredLanguage();
  // Answers false with `error` set for a missing or broken file; the table is left as it was.
  static bool LoadLanguageFile(const std::string& path, std::string& error);
  static void UseBuiltIn();
  // The languages offered: English and every file in the texts folder.
  static std::vector<std::string> Languages();
  static const std::string& language();
};

inline const std::string& Tr(std::string_view id) { return ShellTexts::Get(id); }

}  // namespace Thornvale
