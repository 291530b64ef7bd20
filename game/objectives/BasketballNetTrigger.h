#pragma once
// A basketball net: wins the level when a ball passes from the rim's volume
// into the one below while its entry at the top is still the last thing the
// top reported. A ball coming up from below cannot score on the way up.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CraneTriggerDetector;

class BasketballNetTrigger : public Component {
 public:
  // The volume at the rim.
  Ref<CraneTriggerDetector> topDetector;
  // The volume below the rim.
  Ref<CraneTriggerDetector> bottomDetector;

  void OnCreate() override;

 private:
  void TopDetected(bool enter);
  void BottomDetected(bool enter);

  bool topIsTriggered = false;
  bool bottomIsTriggered = false;
};
