#pragma once
// Barrels into a container: the cart's counting rule on one detector. The
// scene must hold a tutorial arrow manager to show the progress.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Collider;
class CraneTriggerDetector;

class ChemicalBarrelTrigger : public Component {
 public:
  int requiredBarrels = 3;
  int triggeredItems = 0;
  // The container's volume.
  Ref<CraneTriggerDetector> detector;

  void OnCreate() override;

 private:
  void UpdateBarrelsCount(bool add);
  void OnItemEntered(Collider* other);
};
