#pragma once
// The floating 3D arrow of a tutorial step. While the step's final position
// is on screen the arrow flies there and looks straight at the target;
// while it is off screen the arrow waits beside the player's truck, at
// `offset` in the truck's frame, and turns only about the vertical axis to
// point towards the target. The model bobs along its local z for ever.
#include <string>

#include "game/flow/TutorialData.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"

class Transform;

class TutorialArrow : public Component {
 public:
  // The visible model: shown while a target is set, bobbing along local z.
  Ref<Transform> model;
  // The part turned towards the target.
  Ref<Transform> lookAtModel;
  // World units per second.
  float moveSpeed = 5;
  // Fraction of the remaining turn per second.
  float lookAtSpeed = 5;
  Ref<Transform> playerTruck;
  // Waiting place in the truck's frame: x right, y up, z forward.
  Vector3 offset;
  Ref<Transform> lookAtTarget;
  Ref<Transform> finalPositionTarget;

  // Takes the step's targets (followed from the next frame on) and shows its
  // message after its delay, or hides the tutorial panel for an empty one.
  void ShowTutorial(const TutorialData& data);
  // Whether finalPositionTarget projects strictly inside the follow camera's
  // viewport (depth not considered). False, after an error line, when the
  // camera or the final position is missing.
  bool TargetIsInView();

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  // One error line per problem: repeated every frame it would flood the log.
  bool Fail(const std::string& problem);
  std::string reported_;
};
