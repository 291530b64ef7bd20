/*
 * Forwards static preference calls to one shared store, opened on demand. Reads go through
 * Store(); changes go through Changing(), which also asks the engine for the module that saves on
 * pause and quit. Open() and Close() destroy the current store, so a reference from Store() must
 * not be kept across them.
 */
#include "platform/storage/Preferences.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/PreferencesModule.h"

namespace {
std::unique_ptr<PreferencesStore>& Current() {
  static std::unique_ptr<PreferencesStore> store;
  return store;
}

// A changed store has to reach the disk on pause and quit.
PreferencesStore& Changing() {
  PreferencesStore& store = Preferences::Store();
  Engine::Get().Module<PreferencesModule>();
  return store;
}
}  // namespace

PreferencesStore& Preferences::Store() {
  auto& store = Current();
  if (!store) Open(DataDirectory::Get());
  return *store;
}

// The old store is saved before the new one loads, so reopening the same folder reads back what
// that save wrote.
void Preferences::Open(const std::filesystem::path& directory) {
  auto& store = Current();
  if (store) store->Save();
  store = std::make_unique<PreferencesStore>(directory / PreferencesStore::FileName);
  store->Load();
}

void Preferences::Close() {
  auto& store = Current();
  if (!store) return;
  store->Save();
  store.reset();
}

bool Preferences::IsOpen() { return Current() != nullptr; }

int Preferences::GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void Preferences::SetInt(const std::string& key, int value) { Changing().SetInt(key, value); }
std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
  return Store().GetString(key, defaultValue);
}
void Preferences::SetString(const std::string& key, const std::string& value) { Changing().SetString(key, value); }
bool Preferences::HasKey(const std::string& key) { return Store().HasKey(key); }
void Preferences::DeleteKey(const std::string& key) { Changing().DeleteKey(key); }
void Preferences::DeleteAll() { Changing().DeleteAll(); }
// With no store open this opens one first, which is why PreferencesModule checks IsOpen() before
// calling it.
void Preferences::Save() { Store().Save(); }
