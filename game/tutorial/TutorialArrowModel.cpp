#include "game/tutorial/TutorialArrowModel.h"

#include "game/tutorial/TutorialArrow.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Color.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"

namespace {
constexpr float kLength = 1.4f;
// A warm orange that stands out against grass, road and sky alike.
const Color kArrowColor{1.0f, 0.55f, 0.05f, 1.0f};
}  // namespace

namespace TutorialArrowModel {
void Build(Transform* root, TutorialArrow& arrow) {
  SceneObject* lookAt = SceneObject::Create("LookAt", root);
  SceneObject* model = SceneObject::Create("Model", lookAt->transform());
  SceneObject* mesh = SceneObject::Create("ArrowMesh", model->transform());
  // The mesh runs from its tail at z = 0 to its tip at z = length: pulled
  // back by its length, the tip sits on the model's origin.
  mesh->transform()->SetLocalPosition({0, 0, -kLength});
  mesh->AddComponent<MeshFilter>([](MeshFilter& f) { f.SetMesh(Meshes::Arrow(kLength, 0.11f, 0.3f, 0.5f, 16)); });
  mesh->AddComponent<MeshRenderer>([](MeshRenderer& r) {
    r.material.color = kArrowColor;
    r.castShadows = false;  // a guide, not a thing in the world
  });
  arrow.lookAtModel = lookAt->transform();
  arrow.model = model->transform();
}
}  // namespace TutorialArrowModel
