#include "content/Content.h"

#include "platform/core/Core.h"

namespace {
// Until the real scenes exist: a boot scene that hands over to a second one
// after a short wait, so the frame loop, routines and scene loads run.
class BootProbe : public Component {
 public:
  void Start() override { StartCoroutine(Run()); }
  Routine Run() {
    for (int i = 0; i < 6; ++i) co_await NextFrame{};
    co_await WaitForSeconds{1.f};
    Debug::Log("Loading scene 1");
    SceneManager::LoadSceneAsync(1);
  }
};

class HelloProbe : public Component {
 public:
  void Start() override { Debug::Log("Scene '" + SceneManager::GetActiveScene().name + "' started"); }
};
}  // namespace

void RegisterContent(const ContentOptions&) {
  SceneManager::RegisterScene(0, "Boot", [] { GameObject::Create("Boot")->AddComponent<BootProbe>(); });
  SceneManager::RegisterScene(1, "Hello", [] { GameObject::Create("Hello")->AddComponent<HelloProbe>(); });
}
