/*
 * Shared steps by which objectives count, show progress and win. CountItem moves the caller's own
 * count and, when it lands on the target, asks DeclareWin, which lets a live goal set judge first
 * and otherwise ends the game through the manager. A false answer sends CountItem on to the arrow.
 */
#include "game/objectives/ObjectiveSupport.h"

#include <utility>

#include "game/flow/GameManager.h"
#include "game/flow/LevelTutorial.h"
#include "game/flow/Live.h"
#include "game/objectives/GoalSet.h"
#include "game/objectives/ParticlesManager.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace objectives {
bool DeclareWin(const Component& by) {
  // A set that has no goal for `by` refuses the claim, and the win then goes straight to the game
  // manager.
  if (GoalSet* set = Live(GoalSet::Instance); set && set->Claim(by)) return set->AllMet();
  if (GameManager* gm = Live(GameManager::Instance)) gm->GameOver(true);
  return true;
}

void PopAt(const Vector3& position) {
  // The manager reports a missing template itself.
  if (ParticlesManager* particles = ParticlesManager::Instance()) particles->SpawnParticle("Pop", position);
}

void PopAtItem(const Component& objective, const char* type, Collider* other) {
  Rigidbody* body = other ? other->attachedRigidbody() : nullptr;
  if (!body) {
    Report::Error({type, objective.sceneObject}, "",
                  "the entering collider '" + (other ? other->sceneObject->name : "") + "' has no rigid body; no pop");
    return;
  }
  PopAt(body->transform->position());
}

std::string Progress(int count, int required) { return std::to_string(count) + "/" + std::to_string(required); }

void CountItem(const Component& objective, const char* type, int& count, bool add, int required, bool arrowRequired) {
  // The test is for equality: with required 3, both 2 going up and 4 coming down land on 3 and
  // declare a win, while 4 itself shows "4/3".
  count += add ? 1 : -1;
  // (In a set with goals still to meet, the count shows, full.)
  if (count == required && DeclareWin(objective)) return;
  const std::string message = Progress(count, required);
  LevelTutorial* arrow = LevelTutorial::Current();
  if (!arrow) {
    if (arrowRequired)
      Report::Error({type, objective.sceneObject}, "TutorialArrowManager.Instance",
                    "is missing; progress " + std::string(message) + " not shown");
    return;
  }
  arrow->ShowTutorial(TutorialData(nullptr, nullptr, message, 0));
}

Routine HoldTimer(float limit, std::function<void()> action) {
  float timer = 0;
  // With limit 1 and steps of 0.4 the sum runs 0.4, 0.8, 1.2, and action runs one frame after the
  // third step. A limit of zero or less runs it without waiting.
  while (timer < limit) {
    // Inside a trigger report the first step is the physics step.
    timer += Time::deltaTime();
    co_await NextFrame{};
  }
  action();
}
}  // namespace objectives
