/*
 * Thin functions over the Engine's two tables of builders: scenes by build index and templates by
 * name. Scene loads are only passed on to the engine as requests, while a template is built during
 * the Spawn call itself, between BeginBuild and EndBuild. Registering an index or name a second
 * time replaces the earlier builder.
 */
#include "platform/core/SceneLoader.h"

#include "platform/core/Engine.h"
#include "platform/core/Report.h"

namespace SceneLoader {
void RegisterScene(int buildIndex, std::string name, std::function<void()> build) {
  if (buildIndex < 0) {
    Report::Error(Subject::Named("Scene", name), "buildIndex", "must be 0 or more, not " + std::to_string(buildIndex));
    return;
  }
  Engine::Get().scenes[buildIndex] = {std::move(name), std::move(build)};
}
bool IsRegistered(int buildIndex) { return Engine::Get().scenes.count(buildIndex) != 0; }
int RegisteredSceneCount() { return static_cast<int>(Engine::Get().scenes.size()); }
void LoadScene(int buildIndex) { Engine::Get().RequestLoad(buildIndex); }
std::shared_ptr<BackgroundLoad> LoadInBackground(int buildIndex) { return Engine::Get().RequestLoadAsync(buildIndex); }
Scene ActiveScene() {
  auto& e = Engine::Get();
  return {e.activeScene, e.activeSceneName};
}
Callback<int>& sceneLoaded() {
  static Callback<int> c;
  return c;
}
}  // namespace SceneLoader

namespace Templates {
void Register(std::string name, std::function<SceneObject*(Transform*)> build) {
  Engine::Get().templates[std::move(name)] = std::move(build);
}
bool Exists(const std::string& name) { return Engine::Get().templates.count(name) != 0; }
SceneObject* Spawn(const std::string& name, Transform* parent) {
  auto& e = Engine::Get();
  auto it = e.templates.find(name);
  if (it == e.templates.end()) {
    Report::Error("Resource template '" + name + "' is not registered");
    return nullptr;
  }
  // Registering this same name during the build would otherwise assign over the function that is
  // running.
  auto build = it->second;  // the builder may register templates itself
  e.BeginBuild();
  SceneObject* go = nullptr;
  try {
    go = build(parent);
  } catch (...) {
    // Keeps BeginBuild and EndBuild paired when the builder throws; the exception still reaches
    // the caller.
    e.EndBuild();
    throw;
  }
  e.EndBuild();
  if (!go) Report::Error(Subject::Named("Resource template", name), "", "built nothing");
  return go;
}
}  // namespace Templates
