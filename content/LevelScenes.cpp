// Scenes 2 ... 7: levels 1 to 6. Until the level content is built each one
// holds a camera, the sun, a ground plane, a crate and the level's game
// manager, so the road from the boot to a level and its outcome runs end to
// end.
#include <string>

#include "content/Scenes.h"
#include "game/flow/GameManager.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"

namespace {
void BuildLevel(int level) {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->transform()->SetPositionAndRotation({0, 8, -12}, Quaternion::Euler(30, 0, 0));
  camera->AddComponent<Camera>();

  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform()->SetRotation(Quaternion::Euler(50, -30, 0));
  sun->AddComponent<Light>();

  GameObject* ground = GameObject::Create("Ground");
  ground->AddComponent<MeshFilter>([](MeshFilter& f) { f.SetMesh(Meshes::Plane({40, 40})); });
  ground->AddComponent<MeshRenderer>([level](MeshRenderer& r) {
    // A slightly different green per level, so a level switch shows.
    r.material.color = Color(0.35f + 0.04f * level, 0.62f, 0.32f, 1.f);
  });

  // A crate at the centre, so the ground has something to stand out against.
  GameObject* crate = GameObject::Create("Crate");
  crate->transform()->SetPosition({0, 0.5f, 0});
  crate->AddComponent<MeshFilter>([](MeshFilter& f) { f.SetMesh(Meshes::Box()); });
  crate->AddComponent<MeshRenderer>([](MeshRenderer& r) { r.material.color = Color(0.85f, 0.55f, 0.2f, 1.f); });

  GameObject::Create("GameManager")->AddComponent<GameManager>();
}
}  // namespace

namespace content {
void RegisterLevelScenes() {
  for (int level = 1; level <= kTotalLevels; ++level)
    SceneManager::RegisterScene(level + 1, "Level " + std::to_string(level), [level] { BuildLevel(level); });
}
}  // namespace content
