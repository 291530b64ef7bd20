/*
 * Recognises a ball falling through a net from the order of two detectors' events. TopDetected
 * arms the net and BottomDetected wins only while it is armed; the two flags carry the state
 * between events.
 */
#include "game/objectives/BasketballNetTrigger.h"

#include "game/objectives/CraneTriggerDetector.h"
#include "game/objectives/ObjectiveSupport.h"
#include "platform/core/Report.h"
#include "platform/core/SceneObject.h"

void BasketballNetTrigger::OnCreate() {
  if (CraneTriggerDetector* top = topDetector.Get())
    top->OnTriggerStatusChanged.Add(this, &BasketballNetTrigger::TopDetected);
  else
    Report::Error({"BasketballNetTrigger", sceneObject}, "topDetector", "is missing; no ball can score");
  if (CraneTriggerDetector* bottom = bottomDetector.Get())
    bottom->OnTriggerStatusChanged.Add(this, &BasketballNetTrigger::BottomDetected);
  else
    Report::Error({"BasketballNetTrigger", sceneObject}, "bottomDetector", "is missing; no ball can score");
}

void BasketballNetTrigger::TopDetected(bool enter) {
  // A second entry, an exit, or anything at the top once scored clears it.
  topIsTriggered = enter && !topIsTriggered && !bottomIsTriggered;
}

void BasketballNetTrigger::BottomDetected(bool enter) {
  // An exit at the top disarms the net, so the ball must reach the lower volume before it has left
  // the upper one.
  if (enter && !bottomIsTriggered && topIsTriggered) {
    objectives::DeclareWin(*this);
    bottomIsTriggered = true;
    return;
  }
  bottomIsTriggered = false;
}
