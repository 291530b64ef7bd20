#pragma once
// Scenes by build index. Each scene is a builder function registered by the
// content; loading a scene replaces every loaded scene, keeping only the
// objects kept alive across loads.
#include <functional>
#include <string>

#include "platform/core/Callback.h"

class SceneObject;
class Transform;

// A background load: spans several frames, reports progress from 0 to 1.
class BackgroundLoad {
 public:
  float progress = 0;
  bool isDone = false;
  int buildIndex = -1;
  Callback<> completed;
};

struct Scene {
  int buildIndex = -1;
  std::string name;
  bool IsValid() const { return buildIndex >= 0; }
};

namespace SceneLoader {
void RegisterScene(int buildIndex, std::string name, std::function<void()> build);
bool IsRegistered(int buildIndex);
int RegisteredSceneCount();
// Direct load: inside a frame it happens at the end of that frame, outside a
// frame at once. An unregistered index logs one error and changes nothing.
void LoadScene(int buildIndex);
std::shared_ptr<BackgroundLoad> LoadInBackground(int buildIndex);
Scene ActiveScene();
// Raised after a scene has been built, with its build index.
Callback<int>& sceneLoaded();
}  // namespace SceneLoader

// Templates by name: the resources packed with the game.
namespace Templates {
void Register(std::string name, std::function<SceneObject*(Transform* parent)> build);
bool Exists(const std::string& name);
// Builds the template under the parent; a missing name logs one error and
// returns null.
SceneObject* Spawn(const std::string& name, Transform* parent = nullptr);
}  // namespace Templates
