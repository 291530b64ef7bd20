#include "game/tutorial/TutorialArrow.h"

#include "game/flow/GameManager.h"
#include "game/flow/Live.h"
#include "game/tutorial/TutorialArrowManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIPanel.h"
#include "game/vehicle/CameraController.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Scalar.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"

namespace {
// Bobbing: from where the model stands to this local z and back.
constexpr float kBobLocalZ = -0.365f;
constexpr float kBobTime = 1.5f;
}  // namespace

bool TutorialArrow::Fail(const std::string& problem) {
  if (problem != reported_) {
    Report::Error({"TutorialArrow", sceneObject}, "", problem);
    reported_ = problem;
  }
  return false;
}

void TutorialArrow::OnFirstFrame() {
  Transform* m = model.Get();
  if (!m) {
    Fail("model is missing; the arrow cannot bob or show");
    return;
  }
  Tweens::MoveLocalZ(m->sceneObject, kBobLocalZ, kBobTime).setEase(Ease::InOutSine).setLoopPingPong();
}

void TutorialArrow::ShowTutorial(const TutorialData& data) {
  lookAtTarget = data.lookAtTarget;
  finalPositionTarget = data.finalPositionTarget;
  reported_.clear();  // a new step may have mended what the last one lacked

  if (!data.tutorialMessage.empty()) {
    // Owned by the arrow's object: a level unloaded before the delay is over
    // does not show its message over the next one. A hidden (inactive)
    // arrow still shows it, but not once the level is over or the tutorial
    // has been dismissed: the banner would sit over the outcome card.
    Ref<SceneObject> owner(sceneObject);
    Tweens::DelayedCall(sceneObject, data.messageDelay, [owner, msg = data.tutorialMessage] {
      if (GameManager* gm = Live(GameManager::Instance); gm && gm->gameOverInvoked) return;
      if (SceneObject* go = owner.Get())
        if (TutorialArrowManager* manager = go->GetComponent<TutorialArrowManager>(); manager && !manager->enabled())
          return;
      if (UIManager* ui = Live(UIManager::Instance)) ui->ShowTutorial(msg);
    });
    return;
  }
  if (UIManager* ui = Live(UIManager::Instance)) {
    if (UIPanel* panel = ui->tutorialPanel.Get())
      panel->TogglePanel(false);
    else
      Report::Error({"TutorialArrow", sceneObject}, "UIManager.tutorialPanel",
                    "is missing; the tutorial panel stays as it is");
  }
}

bool TutorialArrow::TargetIsInView() {
  Transform* place = finalPositionTarget.Get();
  if (!place) return Fail("finalPositionTarget is missing for a step with a lookAtTarget");
  CameraController* follow = Live(CameraController::Instance);
  if (!follow) return Fail("CameraController.Instance is missing; the arrow needs the follow camera");
  Camera* cam = follow->mainCam.Get();
  if (!cam) return Fail("CameraController.mainCam is missing; the arrow needs the follow camera");
  const Vector3 v = cam->WorldToViewportPoint(place->position());
  return v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
}

void TutorialArrow::OnFrame() {
  Transform* m = model.Get();
  if (!m) {
    Fail("model is missing; the arrow cannot bob or show");
    return;
  }
  Transform* target = lookAtTarget.Get();
  m->sceneObject->SetActive(target != nullptr);
  if (!target) return;

  Transform* turner = lookAtModel.Get();
  if (!turner) {
    Fail("lookAtModel is missing; the arrow cannot turn");
    return;
  }
  // The view test fails with its own line when the camera or the final
  // position is missing; without them the arrow stays where it is.
  if (!finalPositionTarget || !Live(CameraController::Instance) || !CameraController::Instance->mainCam) {
    TargetIsInView();
    return;
  }

  const Vector3 T = target->position();
  const Vector3 L = turner->position();
  Vector3 goal;
  Vector3 look;
  if (TargetIsInView()) {
    goal = finalPositionTarget->position();
    look = T - L;
  } else {
    Transform* truck = playerTruck.Get();
    if (!truck) {
      Fail("playerTruck is missing; the arrow cannot wait beside it");
      return;
    }
    goal = truck->position() + truck->forward() * offset.z + truck->right() * offset.x + truck->up() * offset.y;
    look = Vector3(T.x - L.x, 0, T.z - L.z);  // level: turn about the vertical only
  }
  reported_.clear();

  const float dt = Time::deltaTime();
  transform->SetPosition(Vector3::MoveTowards(transform->position(), goal, moveSpeed * dt));
  const Quaternion facing = Quaternion::LookRotation(look.normalized(), Vector3::up());
  turner->SetRotation(Quaternion::Slerp(turner->rotation(), facing, Scalar::Min(lookAtSpeed * dt, 1.0f)));
}
