#pragma once
// Scenes by build index. Each scene is a builder function registered by the
// content; loading a scene replaces every loaded scene, keeping only the
// objects kept alive across loads.
#include <functional>
#include <string>

#include "platform/core/Callback.h"

class GameObject;
class Transform;

// A background load: spans several frames, reports progress from 0 to 1.
class AsyncOperation {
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

namespace SceneManager {
void RegisterScene(int buildIndex, std::string name, std::function<void()> build);
bool IsRegistered(int buildIndex);
int sceneCountInBuildSettings();
// Direct load: inside a frame it happens at the end of that frame, outside a
// frame at once. An unregistered index logs one error and changes nothing.
void LoadScene(int buildIndex);
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
Scene GetActiveScene();
// Raised after a scene has been built, with its build index.
Callback<int>& sceneLoaded();
}  // namespace SceneManager

// Templates by name: the resources packed with the game.
namespace Resources {
void Register(std::string name, std::function<GameObject*(Transform* parent)> build);
bool Exists(const std::string& name);
// Builds the template under the parent; a missing name logs one error and
// returns null.
GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
}  // namespace Resources
