#pragma once
// The persistent key-value store: ints, floats and strings by key.
// Writes stay in memory until Save(), which commits them all in one transaction, so a crash
// leaves the stored file either wholly as before or wholly as after the save.
#include <memory>
#include <string>

namespace Thornvale {

class PrefsBackend;

class Prefs {
 public:
  // Opens (or creates) the store at `path`. A damaged or unreadable file is reported, moved
  // aside as "<path>.damaged-<n>", and the store starts empty. Returns false if even a fresh
  // store could not be created; the game then runs with an in-memory store.
  static bool Open(const std::string& path);
  static void OpenInMemory();
  static void Close();  // without saving
  static bool IsOpen();
  // What to tell the player when Open found the store damaged and set it aside; empty otherwise.
  static const std::string& DamageNotice();
  static const std::string& path();

  // A missing key, or a key stored with another type, reads as the default.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  // Keys the store holds now, saved or not.
  static int KeyCount();
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Flushes every change since the last save. Returns false (and logs) if the write failed;
  // the changes stay pending for the next attempt. A store found damaged by the save is moved
  // aside as at Open, and everything the game holds is written to a new one.
  static bool Save();
  static bool HasUnsavedChanges();
};

}  // namespace Thornvale
