/*
 * Forwards static calls to a single preferences store that opens on first use. Reads go through
 * Store; changes go through Changing, which also adds the module that saves on pause and quit.
 * Open and Close both save the current store before letting it go.
 */
#include "platform/storage/PlayerPrefs.h"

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
  PreferencesStore& store = PlayerPrefs::Store();
  Engine::Get().Module<PreferencesModule>();
  return store;
}
}  // namespace

PreferencesStore& PlayerPrefs::Store() {
  auto& store = Current();
  // Open fills the same slot this reference names, so it is set by the time it is dereferenced.
  if (!store) Open(DataDirectory::Get());
  return *store;
}

void PlayerPrefs::Open(const std::filesystem::path& directory) {
  auto& store = Current();
  // Saving comes before the new store loads, so reopening the same folder reads back the latest
  // values.
  if (store) store->Save();
  store = std::make_unique<PreferencesStore>(directory / PreferencesStore::FileName);
  store->Load();
}

void PlayerPrefs::Close() {
  auto& store = Current();
  if (!store) return;
  store->Save();
  // The next use asks DataDirectory for the folder again, so it may open a different one.
  store.reset();
}

// Looks at the slot directly, because going through Store would open it.
bool PlayerPrefs::IsOpen() { return Current() != nullptr; }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void PlayerPrefs::SetInt(const std::string& key, int value) { Changing().SetInt(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Changing().SetString(key, value); }
bool PlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Changing().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Changing().DeleteAll(); }
// With no store open, this opens and loads one first.
void PlayerPrefs::Save() { Store().Save(); }
