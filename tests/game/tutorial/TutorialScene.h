#pragma once
// Pieces of a level that teaches: the UI manager with only its tutorial
// banner (left disabled, so the start-up wiring of the full canvas never
// runs; its banner calls work all the same), and the tutorial arrow with its
// steps, the follow camera and the player's truck.
//
// The camera sits at the origin looking along +z, orthographic with half
// height 5 and aspect 1, so the viewport spans x and y from -5 to 5 and the
// view bounds fall on exact numbers.
#include <utility>
#include <vector>

#include "game/flow/TutorialData.h"
#include "game/tutorial/TutorialArrow.h"
#include "game/tutorial/TutorialArrowManager.h"
#include "game/tutorial/TutorialArrowModel.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPanel.h"
#include "game/vehicle/CameraController.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

struct TutorialUI {
  UIManager* ui = nullptr;
  UIPanel* panel = nullptr;
  Text* text = nullptr;
};

// The banner starts hidden, as the canvas has it before the first message.
inline TutorialUI MakeTutorialUI() {
  TutorialUI t;
  auto* rt = SceneObject::Create("TutorialPanel")->AddComponent<UIRect>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  t.panel = rt->sceneObject->AddComponent<UIPanel>([](UIPanel& p) { p.transitionTime = 0.25f; });
  t.panel->TogglePanel(0, false);
  auto* label = SceneObject::Create("TutorialText", rt->transform)->AddComponent<UIRect>();
  t.text = label->sceneObject->AddComponent<Text>();
  t.ui = SceneObject::Create("UIManager")->AddComponent<UIManager>([&](UIManager& u) {
    u.SetEnabled(false);
    u.tutorialPanel = t.panel;
    u.tutorialText = t.text;
  });
  return t;
}

struct ArrowRig {
  Camera* camera = nullptr;
  Transform* truck = nullptr;
  TutorialArrow* arrow = nullptr;
  TutorialArrowManager* manager = nullptr;
};

inline Camera* MakeFollowCamera() {
  SceneObject* rig = SceneObject::Create("FollowCamera");
  Camera* cam = rig->AddComponent<Camera>([](Camera& c) {
    c.orthographic = true;
    c.orthographicSize = 5;
  });
  cam->SetAspect(1);
  rig->AddComponent<CameraController>();
  return cam;
}

// The arrow object at `at` with the given steps; with a follow camera and a
// truck at the origin unless told otherwise.
inline ArrowRig MakeArrowRig(std::vector<TutorialData> steps, Vector3 at = {}, bool withCamera = true) {
  ArrowRig r;
  if (withCamera) r.camera = MakeFollowCamera();
  r.truck = SceneObject::Create("Truck")->transform();
  SceneObject* go = SceneObject::Create("TutorialArrow");
  go->transform()->SetPosition(at);
  r.arrow = go->AddComponent<TutorialArrow>([&](TutorialArrow& a) {
    TutorialArrowModel::Build(go->transform(), a);
    a.playerTruck = r.truck;
  });
  r.manager =
      go->AddComponent<TutorialArrowManager>([&](TutorialArrowManager& m) { m.tutorialDatas = std::move(steps); });
  return r;
}

// A plain marker object at a world position.
inline Transform* Marker(const char* name, Vector3 at) {
  Transform* t = SceneObject::Create(name)->transform();
  t->SetPosition(at);
  return t;
}
