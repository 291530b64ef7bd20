#pragma once
// Gems into a cart: counts the status reports of the cart's detectors up
// and down, shows "count/required" through the tutorial arrow, pops at every
// arriving gem and wins the level each time the count lands on requiredGems
// (the game manager acts on the first win only).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Collider;
class CraneTriggerDetector;

class CartGemsTrigger : public Component {
 public:
  int requiredGems = 3;
  int triggeredItems = 0;
  // The cart's volumes; their masks accept the gems' layer.
  std::vector<Ref<CraneTriggerDetector>> detectors;

  void OnCreate() override;

 private:
  void UpdateGemsCount(bool add);
  void OnItemEntered(Collider* other);
};
