#pragma once
// One step of the tutorial arrow: what it points at, where it flies while
// that place is on screen, and the message of the tutorial panel. Copied
// when passed; the targets are checked references, so a target destroyed
// since the step was set reads as empty.
#include <string>
#include <utility>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

struct TutorialData {
  // Empty hides the arrow model.
  Ref<Transform> lookAtTarget;
  // Needed whenever lookAtTarget is set.
  Ref<Transform> finalPositionTarget;
  // Empty hides the tutorial panel instead of showing a message.
  std::string tutorialMessage;
  // Seconds before the message is shown.
  float messageDelay = 0;

  TutorialData() = default;
  TutorialData(Transform* _l, Transform* _f, std::string _msg, float _delay)
      : lookAtTarget(_l), finalPositionTarget(_f), tutorialMessage(std::move(_msg)), messageDelay(_delay) {}
};
